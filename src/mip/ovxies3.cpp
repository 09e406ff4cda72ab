// ovxies3 -- the implicit enumeration suite: reading and changing the current
// node problem, solving its LP, reduced costs of master columns.

#include "ovxiesi.h"
#include "lpx/ovxlpxi.h"
#include "ovxspx.h"

#include <limits.h>
#include <string.h>

using ies::item_k;
using ies::live;
using ies::need_current;
using ovx::shift_up;

namespace {

// Position k of an item of kind `what` that the current problem includes;
// faults with `bad` or `missing` (each takes the pointer).
int included_k(IES *tree, IESITEM *item, int what, const char *bad, const char *missing) {
    // The kind and liveness test must come before bind is read. A bind of 0 means the item exists
    // in the master set but not in the current problem, so it has no position to return.
    if (!live(item, what)) lib_fault(bad, (void *)item);
    if (item->bind == 0) lib_fault(missing, (void *)item);
    return item_k(tree, item);
}

// Texts of ies_add_rows or ies_add_cols.
struct AddMsgs {
    // fn goes to need_current; the others are lib_fault formats. bad_cnt takes the count, while
    // bad_item and included take the index in the caller's array and then the pointer.
    const char *fn, *bad_cnt, *bad_item, *included;
};

// Appends cnt master items of one kind after those already included, first in the tree's arrays
// and then in the LP. The caller's array is 1-based: items[1] to items[cnt] are read, items[0] is
// not.
void add_items(IES *tree, int what, int cnt, IESITEM *items[], const AddMsgs &msg) {
    need_current(tree, msg.fn, true);
    int m = tree->m, n = tree->n;
    bool rows = what == 'R';
    int have = rows ? m : n;
    // The upper limit keeps have + cnt from overflowing an int before it is used as a size.
    if (cnt < 1 || cnt > INT_MAX - have) lib_fault(msg.bad_cnt, cnt);
    ies::ensure_capacity(tree, rows ? m + cnt : m, rows ? n : n + cnt);
    // With m = 2, n = 3 and cnt = 2, the columns at positions 3 to 5 move to 5 to 7, freeing 3 and
    // 4. The parallel arrays must move together. The columns' bind values stay as they are,
    // because they count columns and not positions.
    if (rows) {
        // the columns move up to make room for the new rows
        shift_up(tree->item, m + 1, m + n, cnt);
        shift_up(tree->typx, m + 1, m + n, cnt);
        shift_up(tree->lb, m + 1, m + n, cnt);
        shift_up(tree->ub, m + 1, m + n, cnt);
        shift_up(tree->coef, m + 1, m + n, cnt);
        shift_up(tree->tagx, m + 1, m + n, cnt);
    }
    // from the last to the first: items[cnt] becomes number have + 1
    int base = rows ? m : m + n;
    for (int t = cnt, k = 1; t >= 1; t--, k++) {
        IESITEM *item = items[t];
        if (!live(item, what)) lib_fault(msg.bad_item, t, (void *)item);
        // Since bind is set as each item is placed, this also catches a pointer listed twice in
        // items.
        if (item->bind != 0) lib_fault(msg.included, t, (void *)item);
        int pos = base + k;
        // bind counts within the kind and pos across rows and columns together. The first column
        // added to a problem with m = 4 and n = 2 gets bind 3 and position 7.
        item->bind = have + k;
        tree->item[pos] = item;
        // The new item starts from its master attributes; any later change for this node is made
        // in these arrays and leaves the item itself alone.
        tree->typx[pos] = item->typx;
        tree->lb[pos] = item->lb;
        tree->ub[pos] = item->ub;
        tree->coef[pos] = item->coef;
        tree->tagx[pos] = ies_default_tagx(item);
    }
    if (rows)
        tree->m += cnt;
    else
        tree->n += cnt;
    // m and n still hold the old sizes. For the kind not being added, the first new number lies
    // past its size, so the loops over it below do nothing: adding rows with n = 3 gives c0 = 4.
    int r0 = m + 1, c0 = n + 1; // the first new row or column
    // The LP needs its new rows or columns before it can take their attributes or elements.
    // set_new_matrix finds element positions through bind, so the numbering above must be complete
    // by then.
    ies::add_to_lp(tree, r0, c0);
    for (int t = 1; t <= cnt; t++) ies::pass_item(tree, base + t);
    ies::set_new_matrix(tree, r0, c0);
    // freeze_current and ies_revive_node both assert that the node's sizes match the tree's, so
    // they are updated with every change of size.
    tree->this_node->m = tree->m;
    tree->this_node->n = tree->n;
}

// Texts of the bounds setters.
struct BndsMsgs {
    const char *fn, *bad, *missing, *bad_type;
};

void set_bnds(IES *tree, IESITEM *item, int what, int typx, double lb, double ub,
              const BndsMsgs &msg) {
    need_current(tree, msg.fn, true);
    int k = included_k(tree, item, what, msg.bad, msg.missing);
    if (!(LPX_FR <= typx && typx <= LPX_FX)) lib_fault(msg.bad_type, typx);
    // This runs before the bounds are stored, so the tree and the LP receive the same pair.
    // freeze_current later compares the stored values exactly to decide whether the node needs a
    // patch.
    ies::normal_bounds(typx, lb, ub);
    tree->typx[k] = typx;
    tree->lb[k] = lb;
    tree->ub[k] = ub;
    // A basic item stays basic whatever its new bounds. A nonbasic one gives up its old status,
    // which may not suit the new type, and starts again from the default.
    if (tree->tagx[k] != LPX_BS) tree->tagx[k] = ies_default_tagx(item);
    LPX *lp = tree->lp;
    if (what == 'R') {
        lpx_set_row_bnds(lp, k, typx, lb, ub);
        lpx_set_row_stat(lp, k, tree->tagx[k]);
    } else {
        lpx_set_col_bnds(lp, k - tree->m, typx, lb, ub);
        lpx_set_col_stat(lp, k - tree->m, tree->tagx[k]);
    }
    // The status is read back from the LP, so the tree agrees with what the LP actually stored.
    tree->tagx[k] = lp->tagx[k];
}

// Texts of the status setters.
struct StatMsgs {
    const char *fn, *bad_stat, *bad, *missing;
};

// Only the LP is given the requested status; the tree then copies the LP's result. freeze_current
// saves the tree's copy, so the two must not drift apart.
void set_stat(IES *tree, IESITEM *item, int what, int stat, const StatMsgs &msg) {
    need_current(tree, msg.fn, true);
    if (!(LPX_BS <= stat && stat <= LPX_NS)) lib_fault(msg.bad_stat, stat);
    int k = included_k(tree, item, what, msg.bad, msg.missing);
    if (what == 'R')
        lpx_set_row_stat(tree->lp, k, stat);
    else
        lpx_set_col_stat(tree->lp, k - tree->m, stat);
    tree->tagx[k] = tree->lp->tagx[k];
}

} // namespace

int ies_get_num_rows(IES *tree) {
    need_current(tree, "ies_get_num_rows");
    return tree->m;
}

int ies_get_num_cols(IES *tree) {
    need_current(tree, "ies_get_num_cols");
    return tree->n;
}

IESITEM *ies_get_ith_row(IES *tree, int i) {
    need_current(tree, "ies_get_ith_row");
    if (!(1 <= i && i <= tree->m)) lib_fault("ies_get_ith_row: i = %d; row number out of range", i);
    return tree->item[i];
}

IESITEM *ies_get_jth_col(IES *tree, int j) {
    need_current(tree, "ies_get_jth_col");
    if (!(1 <= j && j <= tree->n))
        lib_fault("ies_get_jth_col: j = %d; column number out of range", j);
    return tree->item[tree->m + j];
}

int ies_get_row_bind(IES *tree, IESITEM *row) {
    need_current(tree, "ies_get_row_bind");
    if (!live(row, 'R')) lib_fault("ies_get_row_bind: row = %p; invalid row pointer", (void *)row);
    // For a row outside the current problem this returns 0 and does not fault.
    return row->bind;
}

int ies_get_col_bind(IES *tree, IESITEM *col) {
    need_current(tree, "ies_get_col_bind");
    if (!live(col, 'C'))
        lib_fault("ies_get_col_bind: col = %p; invalid column pointer", (void *)col);
    // This is the column number without the row offset: with m = 4, the column at position 7 gives
    // 3. It is 0 when the column is not in the current problem.
    return col->bind;
}

namespace {

// A null output pointer means the caller does not want that value.
void get_bnds(IES *tree, int k, int *typx, double *lb, double *ub) {
    if (typx != nullptr) *typx = tree->typx[k];
    if (lb != nullptr) *lb = tree->lb[k];
    if (ub != nullptr) *ub = tree->ub[k];
}

} // namespace

void ies_get_row_bnds(IES *tree, IESITEM *row, int *typx, double *lb, double *ub) {
    need_current(tree, "ies_get_row_bnds");
    int k = included_k(tree, row, 'R', "ies_get_row_bnds: row = %p; invalid row pointer",
                       "ies_get_row_bnds: row = %p; master row missing in current node problem");
    // These are the current node's bounds, which may differ from those of the master row.
    get_bnds(tree, k, typx, lb, ub);
}

void ies_get_col_bnds(IES *tree, IESITEM *col, int *typx, double *lb, double *ub) {
    need_current(tree, "ies_get_col_bnds");
    int k = included_k(tree, col, 'C', "ies_get_col_bnds: col = %p; invalid master column pointer",
                       "ies_get_col_bnds: col = %p; master column missing in current node problem");
    get_bnds(tree, k, typx, lb, ub);
}

void ies_get_row_info(IES *tree, IESITEM *row, int *tagx, double *vx, double *dx) {
    need_current(tree, "ies_get_row_info");
    int k = included_k(tree, row, 'R', "ies_get_row_info: row = %p; invalid row pointer",
                       "ies_get_row_info: row = %p; master row missing in current node problem");
    lpx_get_row_info(tree->lp, k, tagx, vx, dx);
}

void ies_get_col_info(IES *tree, IESITEM *col, int *tagx, double *vx, double *dx) {
    need_current(tree, "ies_get_col_info");
    int k = included_k(tree, col, 'C', "ies_get_col_info: col = %p; invalid master column pointer",
                       "ies_get_col_info: col = %p; master column missing in current node problem");
    lpx_get_col_info(tree->lp, k - tree->m, tagx, vx, dx);
}

// Works for any live master column, included or not, so a caller can price a column before adding
// it. For an included column the LP's own value is returned.
double ies_eval_red_cost(IES *tree, IESITEM *col) {
    need_current(tree, "ies_eval_red_cost");
    if (!live(col, 'C'))
        lib_fault("ies_eval_red_cost: col = %p; invalid master column pointer", (void *)col);
    double dj;
    if (col->bind != 0) {
        lpx_get_col_info(tree->lp, col->bind, nullptr, nullptr, &dj);
        return dj;
    }
    // An absent column has no coefficient in this node, so the sum starts from its master one.
    // Each included row then adds its element times the row's multiplier.
    dj = col->coef;
    for (IESELEM *e = col->ptr; e != nullptr; e = e->c_next) {
        IESITEM *row = e->row;
        // An absent row has no reduced cost to read, so its multiplier would be just its own
        // coefficient. The assertion requires that to be zero, which is why the element can be
        // skipped.
        if (row->bind == 0) {
            double pi = row->coef;
            xassert(pi == 0.0);
            continue;
        }
        double di;
        lpx_get_row_info(tree->lp, row->bind, nullptr, nullptr, &di);
        // The multiplier is the row's coefficient in this node minus its reduced cost. With a
        // column coefficient of 5 and one element 2 in a row with coefficient 0 and reduced cost
        // 3, the result is 5 + 2 * (0 - 3) = -1. Rows come first in the arrays, so bind serves
        // directly as the index.
        dj += e->val * (tree->coef[row->bind] - di);
    }
    return dj;
}

void ies_add_rows(IES *tree, int nrs, IESITEM *row[]) {
    add_items(tree, 'R', nrs, row,
              {"ies_add_rows", "ies_add_rows: nrs = %d; invalid parameter",
               "ies_add_rows: row[%d] = %p; invalid master row pointer",
               "ies_add_rows: row[%d] = %p; master row already included"});
}

void ies_add_cols(IES *tree, int ncs, IESITEM *col[]) {
    add_items(tree, 'C', ncs, col,
              {"ies_add_cols", "ies_add_cols: ncs = %d; invalid parameter",
               "ies_add_cols: col[%d] = %p; invalid master column pointer",
               "ies_add_cols: col[%d] = %p; master column already included"});
}

// Removes the rows and columns marked in the LP from the current problem. The master items survive
// as long as some frozen node still lists them.
void ies_del_items(IES *tree) {
    need_current(tree, "ies_del_items", true);
    LPX *lp = tree->lp;
    int m = tree->m, n = tree->n;
    // the remaining items close up; the removed ones wait in w_item
    int kept = 0, gone = 0, m_new = 0;
    // Compaction is done in place: kept never exceeds k, so no entry is overwritten before it is
    // read. With m = 3, n = 2 and marks at 2 and 4, positions 1, 3 and 5 become 1, 2 and 3,
    // leaving two rows and one column.
    for (int k = 1; k <= m + n; k++) {
        IESITEM *item = tree->item[k];
        if (lp->mark[k] != 0) {
            item->bind = 0;
            tree->w_item[++gone] = item;
            continue;
        }
        kept++;
        if (k <= m) m_new++;
        tree->item[kept] = item;
        tree->typx[kept] = tree->typx[k];
        tree->lb[kept] = tree->lb[k];
        tree->ub[kept] = tree->ub[k];
        tree->coef[kept] = tree->coef[k];
        tree->tagx[kept] = tree->tagx[k];
    }
    if (gone == 0) return;
    tree->m = m_new;
    tree->n = kept - m_new;
    for (int i = 1; i <= tree->m; i++) tree->item[i]->bind = i;
    for (int j = 1; j <= tree->n; j++) tree->item[tree->m + j]->bind = j;
    tree->this_node->m = tree->m;
    tree->this_node->n = tree->n;
    // The marks live in the LP and were needed by the loop above, so the LP deletes its items only
    // now.
    lpx_del_items(lp);
    for (int t = 1; t <= gone; t++) {
        IESITEM *item = tree->w_item[t];
        // freeze_current raises count when it puts an item in a node's add list, so zero means no
        // frozen node needs it. By now the item has left both the arrays and the LP.
        if (item->count == 0) ies::drop_unused(tree, item);
    }
    ies::collect_if_due(tree);
}

void ies_set_row_bnds(IES *tree, IESITEM *row, int typx, double lb, double ub) {
    set_bnds(tree, row, 'R', typx, lb, ub,
             {"ies_set_row_bnds", "ies_set_row_bnds: row = %p; invalid master row pointer",
              "ies_set_row_bnds: row = %p; master row missing in current node problem",
              "ies_set_row_bnds: typx = %d; invalid row type"});
}

void ies_set_col_bnds(IES *tree, IESITEM *col, int typx, double lb, double ub) {
    set_bnds(tree, col, 'C', typx, lb, ub,
             {"ies_set_col_bnds", "ies_set_col_bnds: col = %p; invalid master column pointer",
              "ies_set_col_bnds: col = %p; master column missing in current node problem",
              "ies_set_col_bnds: typx = %d; invalid column type"});
}

void ies_set_obj_c0(IES *tree, double c0) {
    need_current(tree, "ies_set_obj_c0", true);
    // Position 0 holds the constant term of the objective; freeze_current saves a change to it as
    // a patch with a null item.
    tree->coef[0] = c0;
    lpx_set_obj_c0(tree->lp, c0);
}

void ies_set_row_stat(IES *tree, IESITEM *row, int stat) {
    set_stat(tree, row, 'R', stat,
             {"ies_set_row_stat", "ies_set_row_stat: stat = %d; invalid status",
              "ies_set_row_stat: row = %p; invalid master row pointer",
              "ies_set_row_stat: row = %p; master row missing in current node problem"});
}

void ies_set_col_stat(IES *tree, IESITEM *col, int stat) {
    set_stat(tree, col, 'C', stat,
             {"ies_set_col_stat", "ies_set_col_stat: stat = %d; invalid status",
              "ies_set_col_stat: col = %p; invalid master column pointer",
              "ies_set_col_stat: col = %p; master column missing in current node problem"});
}

int ies_solve_node(IES *tree) {
    need_current(tree, "ies_solve_node", true);
    LPX *lp = tree->lp;
    int ret = lpx_simplex(lp);
    int nk = tree->m + tree->n;
    // Statuses are copied whatever the solver returned. They are what freeze_current saves, so a
    // revived node starts from the basis left here. Both arrays are used from index 1.
    memcpy(tree->tagx + 1, lp->tagx + 1, (size_t)nk * sizeof(int));
    return ret;
}
