// ovxies1 -- the implicit enumeration suite: the tree, the master set of rows
// and columns with its garbage collection, and the node list.

#include "ovxiesi.h"

#include <math.h>
#include <string.h>

using ies::atom_free;
using ies::get;
using ies::live;

namespace {

// Starting capacities. Both must stay positive, because ensure_capacity grows them by doubling and
// a zero would never grow.
constexpr int INIT_M_MAX = 50, INIT_N_MAX = 100;

// One side of the master set: rows or columns.
struct Side {
    // Code letter stored in IESITEM::what. The members below are pointers to members, so
    // tree->*s.first reaches the row list or the column list from one body of code.
    int what;
    int IES::*live_cnt;
    // Items marked deleted that still sit in the list until ies_clean_master_set gives them back.
    int IES::*del_cnt;
    IESITEM *IES::*first;
    IESITEM *IES::*last;
};
constexpr Side ROWS = {'R', &IES::nmrs, &IES::ndrs, &IES::first_row, &IES::last_row};
constexpr Side COLS = {'C', &IES::nmcs, &IES::ndcs, &IES::first_col, &IES::last_col};

// Everything except 'R' counts as a column, so this must be asked before release_item overwrites
// the letter.
const Side &side_of(const IESITEM *item) {
    return item->what == 'R' ? ROWS : COLS;
}

// Sizes come from m_max and n_max, which must be set first. Rows and columns share one index range
// with slot 0 in front: capacities 50 and 100 give 151 slots.
void alloc_arrays(IES *tree) {
    int nk = 1 + tree->m_max + tree->n_max;
    using ovx::alloc_array;
    tree->item = alloc_array<IESITEM *>(nk);
    tree->w_item = alloc_array<IESITEM *>(nk);
    tree->typx = alloc_array<int>(nk);
    tree->lb = alloc_array<double>(nk);
    tree->ub = alloc_array<double>(nk);
    tree->coef = alloc_array<double>(nk);
    tree->tagx = alloc_array<int>(nk);
    tree->w_typx = alloc_array<int>(nk);
    tree->w_lb = alloc_array<double>(nk);
    tree->w_ub = alloc_array<double>(nk);
    tree->w_coef = alloc_array<double>(nk);
    tree->w_tagx = alloc_array<int>(nk);
    // These two hold indices and values along one dimension only, so the larger capacity is
    // enough: 101 slots for 50 and 100.
    int nv = 1 + (tree->m_max > tree->n_max ? tree->m_max : tree->n_max);
    tree->w_ndx = alloc_array<int>(nv);
    tree->w_val = alloc_array<double>(nv);
}

// Must name each array that alloc_arrays makes. It takes them from the structure passed in, which
// may be a mere copy of the tree, as in ensure_capacity.
void free_arrays(IES *tree) {
    void *arrays[] = {tree->item,   tree->w_item, tree->typx,   tree->lb,   tree->ub,
                      tree->coef,   tree->tagx,   tree->w_typx, tree->w_lb, tree->w_ub,
                      tree->w_coef, tree->w_tagx, tree->w_ndx,  tree->w_val};
    for (void *p : arrays) lib_ufree(p);
}

// Copies raw bytes, so T must be trivially copyable and the two arrays must not overlap.
template <typename T>
void copy_array(T *p, const T *old, int len) {
    memcpy(p, old, (size_t)len * sizeof(T));
}

// Appends to the tail of its side's list, so master order is order of creation. The item starts
// with no elements, no node references (count 0) and no position in the current problem (bind 0).
IESITEM *new_item(IES *tree, const Side &s, const char *name, int typx, double lb, double ub,
                  double coef) {
    IESITEM *item = get<IESITEM>(tree->item_pool);
    item->what = s.what;
    item->name = nullptr;
    if (name != nullptr) item->name = set_str(create_str(tree->str_pool), name);
    ies::normal_bounds(typx, lb, ub);
    item->typx = typx;
    item->lb = lb;
    item->ub = ub;
    item->coef = coef;
    item->ptr = nullptr;
    item->count = 0;
    item->bind = 0;
    item->link = nullptr;
    item->next = nullptr;
    item->prev = tree->*s.last;
    if (item->prev != nullptr)
        item->prev->next = item;
    else
        tree->*s.first = item;
    tree->*s.last = item;
    tree->*s.live_cnt += 1;
    return item;
}

// Texts of one master-item creation routine.
struct AddMsgs {
    const char *bad_name, *bad_type, *bad_len, *bad_partner, *zero, *dup;
};
constexpr AddMsgs ADD_ROW = {
    "ies_add_master_row: invalid row name",
    "ies_add_master_row: typx = %d; invalid row type",
    "ies_add_master_row: len = %d; invalid row length",
    "ies_add_master_row: col[%d] = %p; invalid column pointer",
    "ies_add_master_row: val[%d] = 0; zero coefficient not allowed",
    "ies_add_master_row: col[%d] = %p; duplicate column pointer not allowed"};
constexpr AddMsgs ADD_COL = {"ies_add_master_col: invalid column name",
                             "ies_add_master_col: typx = %d; invalid column type",
                             "ies_add_master_col: len = %d; invalid column length",
                             "ies_add_master_col: row[%d] = %p; invalid row pointer",
                             "ies_add_master_col: val[%d] = 0; zero coefficient not allowed",
                             "ies_add_master_col: row[%d] = %p; duplicate row pointer not allowed"};

// Creates the item, then threads one element per partner into both the item's list and the
// partner's. The arrays partner and val are read from index 1 to len. Elements are pushed at the
// head, so the item's own list runs in reverse of the input.
IESITEM *add_master(IES *tree, const Side &s, const Side &other, const AddMsgs &msg,
                    const char *name, int typx, double lb, double ub, double coef, int len,
                    IESITEM *partner[], const double val[]) {
    ies::collect_if_due(tree);
    if (name != nullptr && lpx_check_name(name)) lib_fault("%s", msg.bad_name);
    if (!(LPX_FR <= typx && typx <= LPX_FX)) lib_fault(msg.bad_type, typx);
    // Duplicates are refused, so a valid list cannot be longer than the number of live items on
    // the other side.
    if (!(0 <= len && len <= tree->*other.live_cnt)) lib_fault(msg.bad_len, len);
    IESITEM *item = new_item(tree, s, name, typx, lb, ub, coef);
    bool is_row = s.what == 'R';
    for (int t = 1; t <= len; t++) {
        IESITEM *p = partner[t];
        if (!live(p, other.what)) lib_fault(msg.bad_partner, t, (void *)p);
        if (val[t] == 0.0) lib_fault(msg.zero, t);
        // Finds duplicates without a search. Each new element becomes the head of its partner's
        // list, so a partner already met in this call has a head that belongs to item. With
        // partners c1, c2, c1, the third step finds the element of the first at the head of c1.
        IESELEM *head = p->ptr;
        if (head != nullptr && (is_row ? head->row : head->col) == item)
            lib_fault(msg.dup, t, (void *)p);
        IESELEM *e = get<IESELEM>(tree->elem_pool);
        e->row = is_row ? item : p;
        e->col = is_row ? p : item;
        e->val = val[t];
        // r_next links the elements of one row and c_next those of one column, so which link
        // belongs to the new item depends on its side.
        if (is_row) {
            e->r_next = item->ptr;
            e->c_next = p->ptr;
        } else {
            e->c_next = item->ptr;
            e->r_next = p->ptr;
        }
        item->ptr = e;
        p->ptr = e;
    }
    return item;
}

// A negative count marks a deleted item. Such items stay linked until the next collection and have
// to be skipped.
IESITEM *next_live(IESITEM *item) {
    while (item != nullptr && item->count < 0) item = item->next;
    return item;
}

// Leaves the counters and the item's own links alone. It reads item->what through side_of, so it
// has to run before release_item.
void unlink_item(IES *tree, IESITEM *item) {
    const Side &s = side_of(item);
    if (item->prev != nullptr)
        item->prev->next = item->next;
    else
        tree->*s.first = item->next;
    if (item->next != nullptr)
        item->next->prev = item->prev;
    else
        tree->*s.last = item->prev;
}

// The letter '?' stands for neither a row nor a column. The item must already be out of its list.
void release_item(IES *tree, IESITEM *item) {
    item->what = '?';
    atom_free(tree->item_pool, item);
}

// Texts of one master-item deletion routine.
struct DelMsgs {
    const char *bad, *used;
};

// Refuses an item that a node refers to or that the current problem holds. A nonzero bind without
// a current problem is only a leftover and does not block deletion. The collection at the end may
// free the item at once, so the caller must not use the pointer afterwards.
void del_master(IES *tree, IESITEM *item, int what, const DelMsgs &msg) {
    if (!live(item, what)) lib_fault(msg.bad, (void *)item);
    if (item->count > 0 || (tree->this_node != nullptr && item->bind != 0))
        lib_fault(msg.used, (void *)item);
    ies::mark_deleted(tree, item);
    ies::collect_if_due(tree);
}

// The successor is read before the element goes back to the pool. The caller must reset its own
// head pointer.
template <typename T>
void release_list(DMP *pool, T *list) {
    while (list != nullptr) {
        T *next = list->next;
        atom_free(pool, list);
        list = next;
    }
}

void unlink_node(IES *tree, IESNODE *node) {
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else
        tree->first_node = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    else
        tree->last_node = node->prev;
}

} // namespace

// ---- helpers of the suite ----

namespace ies {

// A current node with a negative count is still open to changes; from zero upwards it is frozen.
// With modify false its mere existence is enough.
void need_current(const IES *tree, const char *fn, bool modify) {
    if (tree->this_node == nullptr) lib_fault("%s: current node problem not exist", fn);
    if (modify && tree->this_node->count >= 0)
        lib_fault("%s: attempt to modify inactive node problem", fn);
}

// Only marks the item; its memory and elements remain until ies_clean_master_set. The hook runs
// first, while the name, position and count are still intact. The count is overwritten at the end,
// so callers must first make sure that no node refers to the item.
void mark_deleted(IES *tree, IESITEM *item) {
    if (tree->item_hook != nullptr) tree->item_hook(tree->item_info, item);
    if (item->bind != 0) {
        // a position left over from the last current problem
        int k = item_k(tree, item);
        // The leftover position may be out of range or taken by another item by now, so the slot
        // is cleared only if it still points to this one.
        if (1 <= k && k <= tree->m + tree->n && tree->item[k] == item) tree->item[k] = nullptr;
        item->bind = 0;
    }
    if (item->name != nullptr) {
        delete_str(item->name);
        item->name = nullptr;
    }
    const Side &s = side_of(item);
    tree->*s.live_cnt -= 1;
    tree->*s.del_cnt += 1;
    item->count = -1;
}

// Called when the last node reference is gone. The item survives if the current problem holds it
// or if the filter returns nonzero; without a filter it is marked deleted.
void drop_unused(IES *tree, IESITEM *item) {
    xassert(item->count == 0);
    if (tree->this_node != nullptr && item->bind != 0) return;
    if (tree->item_filt != nullptr && tree->item_filt(tree->filt_info, item)) return;
    mark_deleted(tree, item);
}

// Collects once the deleted items exceed a tenth of all items, in integer arithmetic. With 90 live
// and 10 deleted, 10 < 10 fails and nothing happens; with 90 and 11, 10 < 11 starts the
// collection. Below ten items in total a single deletion is enough.
void collect_if_due(IES *tree) {
    int deleted = tree->ndrs + tree->ndcs;
    if ((tree->nmrs + tree->nmcs + deleted) / 10 < deleted) ies_clean_master_set(tree);
}

// Doubles each capacity until it fits: a need of 120 rows takes m_max from 50 to 100 to 200. All
// arrays are then replaced, so pointers into them go stale, and the contents of the w_ arrays are
// not carried over.
void ensure_capacity(IES *tree, int m_need, int n_need) {
    if (m_need <= tree->m_max && n_need <= tree->n_max) return;
    int m_max = tree->m_max, n_max = tree->n_max;
    while (m_max < m_need) m_max += m_max;
    while (n_max < n_need) n_max += n_max;
    // A shallow copy that keeps the old array pointers, so that they can be copied from and freed
    // after alloc_arrays has replaced those in the tree.
    IES old = *tree;
    tree->m_max = m_max;
    tree->n_max = n_max;
    alloc_arrays(tree);
    // m and n must still hold the sizes in use before the growth; larger values would read past
    // the end of the old arrays.
    int len = 1 + tree->m + tree->n;
    copy_array(tree->item, old.item, len);
    copy_array(tree->typx, old.typx, len);
    copy_array(tree->lb, old.lb, len);
    copy_array(tree->ub, old.ub, len);
    copy_array(tree->coef, old.coef, len);
    copy_array(tree->tagx, old.tagx, len);
    free_arrays(&old);
}

} // namespace ies

// ---- tree ----

IES *ies_create_tree(void) {
    IES *tree = static_cast<IES *>(lib_umalloc((int)sizeof(IES)));
    tree->item_pool = dmp_create_pool((int)sizeof(IESITEM));
    tree->elem_pool = dmp_create_pool((int)sizeof(IESELEM));
    tree->node_pool = dmp_create_pool((int)sizeof(IESNODE));
    tree->diff_pool = dmp_create_pool((int)sizeof(IESDIFF));
    tree->bnds_pool = dmp_create_pool((int)sizeof(IESBNDS));
    tree->coef_pool = dmp_create_pool((int)sizeof(IESCOEF));
    tree->stat_pool = dmp_create_pool((int)sizeof(IESSTAT));
    tree->str_pool = create_str_pool();
    tree->nmrs = tree->nmcs = 0;
    tree->ndrs = tree->ndcs = 0;
    tree->first_row = tree->last_row = nullptr;
    tree->first_col = tree->last_col = nullptr;
    tree->filt_info = nullptr;
    tree->item_filt = nullptr;
    tree->item_info = nullptr;
    tree->item_hook = nullptr;
    tree->size = 0;
    tree->first_node = tree->last_node = nullptr;
    tree->this_node = nullptr;
    tree->node_info = nullptr;
    tree->node_hook = nullptr;
    tree->m_max = INIT_M_MAX;
    tree->n_max = INIT_N_MAX;
    tree->m = tree->n = 0;
    alloc_arrays(tree);
    // Slot 0 belongs to no row or column. ensure_capacity carries it along because its copy length
    // starts from 1.
    tree->coef[0] = 0.0;
    tree->lp = lpx_create_prob();
    return tree;
}

// Drops whole pools without visiting items or nodes, so neither the item hook nor the node hook is
// called. The structure itself goes last, since the other handles are read from it.
void ies_delete_tree(IES *tree) {
    DMP *pools[] = {tree->item_pool, tree->elem_pool, tree->node_pool, tree->diff_pool,
                    tree->bnds_pool, tree->coef_pool, tree->stat_pool};
    for (DMP *pool : pools) ies::pool_delete(pool);
    dmp_delete_pool(tree->str_pool);
    free_arrays(tree);
    lpx_delete_prob(tree->lp);
    lib_ufree(tree);
}

// The tree keeps ownership: ies_delete_tree deletes this object.
LPX *ies_get_lp_object(IES *tree) {
    return tree->lp;
}

// ---- master set ----

IESITEM *ies_add_master_row(IES *tree, const char *name, int typx, double lb, double ub,
                            double coef, int len, IESITEM *col[], const double val[]) {
    // col and val are read from index 1, and each col[t] must be a live column that appears once.
    return add_master(tree, ROWS, COLS, ADD_ROW, name, typx, lb, ub, coef, len, col, val);
}

IESITEM *ies_add_master_col(IES *tree, const char *name, int typx, double lb, double ub,
                            double coef, int len, IESITEM *row[], const double val[]) {
    return add_master(tree, COLS, ROWS, ADD_COL, name, typx, lb, ub, coef, len, row, val);
}

// Null starts the walk, and null is returned at its end. The row passed in must still be live, so
// a loop that deletes rows has to fetch the successor first.
IESITEM *ies_next_master_row(IES *tree, IESITEM *row) {
    if (row == nullptr) return next_live(tree->first_row);
    if (!live(row, 'R'))
        lib_fault("ies_next_master_row: row = %p; invalid row pointer", (void *)row);
    return next_live(row->next);
}

IESITEM *ies_next_master_col(IES *tree, IESITEM *col) {
    if (col == nullptr) return next_live(tree->first_col);
    if (!live(col, 'C'))
        lib_fault("ies_next_master_col: col = %p; invalid column pointer", (void *)col);
    return next_live(col->next);
}

int ies_what_item(IES *tree, IESITEM *item) {
    if (!ies::live_any(item))
        lib_fault("ies_what_item: item = %p; invalid item pointer", (void *)item);
    return item->what;
}

// The suite stores the pointer without freeing it on deletion. The item hook is the last chance to
// release what it refers to.
void ies_set_item_link(IES *tree, IESITEM *item, void *link) {
    if (!ies::live_any(item))
        lib_fault("ies_set_item_link: item = %p; invalid item pointer", (void *)item);
    item->link = link;
}

void *ies_get_item_link(IES *tree, IESITEM *item) {
    if (!ies::live_any(item))
        lib_fault("ies_get_item_link: item = %p; invalid item pointer", (void *)item);
    return item->link;
}

// A nonzero answer from filt keeps an item that no node uses any more. A null filt lets all such
// items go.
void ies_set_item_filt(IES *tree, void *info, IES_ITEM_FILT filt) {
    tree->filt_info = info;
    tree->item_filt = filt;
}

// The hook is called from mark_deleted, before the item loses its name.
void ies_set_item_hook(IES *tree, void *info, IES_ITEM_HOOK hook) {
    tree->item_info = info;
    tree->item_hook = hook;
}

void ies_del_master_row(IES *tree, IESITEM *row) {
    del_master(
        tree, row, 'R',
        {"ies_del_master_row: row = %p; invalid row pointer",
         "ies_del_master_row: row = %p; attempt to delete row used in some node problem(s)"});
}

void ies_del_master_col(IES *tree, IESITEM *col) {
    del_master(
        tree, col, 'C',
        {"ies_del_master_col: col = %p; invalid column pointer",
         "ies_del_master_col: col = %p; attempt to delete column used in some node problem(s)"});
}

void ies_clean_master_set(IES *tree) {
    // deleted rows go with their elements; live rows lose the elements of
    // deleted columns
    for (IESITEM *row = tree->first_row, *next; row != nullptr; row = next) {
        next = row->next;
        // Rows are handled before any column is released, because the test below reads
        // e->col->count and so needs deleted columns still in memory.
        if (row->count < 0) {
            for (IESELEM *e = row->ptr, *en; e != nullptr; e = en) {
                en = e->r_next;
                atom_free(tree->elem_pool, e);
            }
            unlink_item(tree, row);
            release_item(tree, row);
            continue;
        }
        // link is the address of the pointer that leads to the current element, so the first
        // element is cut out the same way as a later one.
        IESELEM **link = &row->ptr;
        while (*link != nullptr) {
            IESELEM *e = *link;
            if (e->col->count < 0) {
                *link = e->r_next;
                atom_free(tree->elem_pool, e);
            } else {
                link = &e->r_next;
            }
        }
    }
    for (IESITEM *col = tree->first_col, *next; col != nullptr; col = next) {
        next = col->next;
        // The elements of a deleted column went back to the pool in the row pass, so its list must
        // not be walked here.
        if (col->count < 0) {
            unlink_item(tree, col);
            release_item(tree, col);
        } else {
            // The old list may lead through freed elements, so it is discarded and built anew
            // below.
            col->ptr = nullptr;
        }
    }
    // the column lists again, from the rows in master order
    for (IESITEM *row = tree->first_row; row != nullptr; row = row->next) {
        for (IESELEM *e = row->ptr; e != nullptr; e = e->r_next) {
            // Pushing at the head reverses the order: a column with elements in rows r1, r2, r3
            // ends up listed as r3, r2, r1.
            e->c_next = e->col->ptr;
            e->col->ptr = e;
        }
    }
    tree->ndrs = tree->ndcs = 0;
}

// Rows are basic and columns nonbasic, which gives exactly one basic variable per row.
int ies_default_tagx(IESITEM *item) {
    if (item->what == 'R') return LPX_BS;
    switch (item->typx) {
    case LPX_LO:
        return LPX_NL;
    case LPX_UP:
        return LPX_NU;
    case LPX_FR:
        return LPX_NF;
    case LPX_FX:
        return LPX_NS;
    case LPX_DB:
        // A column with two bounds rests at the one nearer to zero, and a tie goes to the lower.
        // Bounds -5 and 3 give LPX_NU; -2 and 2 give LPX_NL.
        return fabs(item->ub) >= fabs(item->lb) ? LPX_NL : LPX_NU;
    default:
        lib_insist("item->typx != item->typx", OVX_FILE, __LINE__);
    }
}

// ---- node problems ----

IESNODE *ies_create_node(IES *tree, IESNODE *parent) {
    // A null parent asks for the root, which is possible only while the tree is empty.
    if (parent == nullptr) {
        if (tree->size != 0) lib_fault("ies_create_node: root node already exists");
    } else if (parent->count < 0) {
        // An open parent is closed before it gets a child. If it is the current problem it is
        // frozen first, and its count then goes from -1 to 0 so that the increment at the end
        // counts children correctly.
        if (parent == tree->this_node) ies::freeze_current(tree);
        parent->count = 0;
    }
    IESNODE *node = get<IESNODE>(tree->node_pool);
    node->up = parent;
    node->level = parent == nullptr ? 0 : parent->level + 1;
    // -1 means open to changes, 0 closed without children, and a positive value is the number of
    // children.
    node->count = -1;
    // The child starts with its parent's sizes and empty difference lists, so it begins as the
    // same problem.
    node->m = parent == nullptr ? 0 : parent->m;
    node->n = parent == nullptr ? 0 : parent->n;
    node->link = nullptr;
    node->temp = nullptr;
    node->del_them = node->add_them = nullptr;
    node->bnds_patch = nullptr;
    node->coef_patch = nullptr;
    node->stat_patch = nullptr;
    node->next = nullptr;
    node->prev = tree->last_node;
    if (node->prev != nullptr)
        node->prev->next = node;
    else
        tree->first_node = node;
    tree->last_node = node;
    tree->size++;
    if (parent != nullptr) parent->count++;
    return node;
}

namespace ies {

// Only add_them holds references, so only that list lowers item counts. With drop false, items
// that reach zero stay in the master set. Unused items are merely marked here, which keeps the
// item pointers valid throughout the loop; collection is left to the caller.
void release_diffs(IES *tree, IESNODE *node, bool drop) {
    for (IESDIFF *d = node->add_them; d != nullptr; d = d->next) {
        IESITEM *item = d->item;
        xassert(item->count > 0);
        item->count--;
        if (drop && item->count == 0) drop_unused(tree, item);
    }
    release_list(tree->diff_pool, node->add_them);
    release_list(tree->diff_pool, node->del_them);
    release_list(tree->bnds_pool, node->bnds_patch);
    release_list(tree->coef_pool, node->coef_patch);
    release_list(tree->stat_pool, node->stat_patch);
    // Cleared so that the node can be filled again or released once more without touching freed
    // elements.
    node->add_them = node->del_them = nullptr;
    node->bnds_patch = nullptr;
    node->coef_patch = nullptr;
    node->stat_patch = nullptr;
}

} // namespace ies

// Accepts only nodes without children. The hook sees the node while it is still complete and
// linked.
void ies_delete_node(IES *tree, IESNODE *node) {
    if (node->count > 0)
        lib_fault("ies_delete_node: node = %p; attempt to delete node problem with existing child "
                  "nodes",
                  (void *)node);
    if (tree->node_hook != nullptr) tree->node_hook(tree->node_info, node);
    // Has to come before release_diffs, because drop_unused keeps items bound to the current
    // problem as long as this_node is set.
    if (node == tree->this_node) ies_revive_node(tree, nullptr);
    // every reference goes before any item is released, so that no pass
    // reads an item that the collection has given back
    ies::release_diffs(tree, node, true);
    ies::collect_if_due(tree);
    // The parent may drop to 0 but not back to -1, so losing its last child does not reopen it.
    if (node->up != nullptr) node->up->count--;
    tree->size--;
    unlink_node(tree, node);
    atom_free(tree->node_pool, node);
}

// Deletes the node and then each ancestor left without children. If B is the only child of A, and
// the root also has a child C, pruning B removes B and A and stops at the root, whose count is
// then 1.
void ies_prune_branch(IES *tree, IESNODE *node) {
    if (node->count > 0)
        lib_fault("ies_prune_branch: node = %p; attempt to delete node problem with existing "
                  "child nodes",
                  (void *)node);
    while (node != nullptr) {
        // Read before the deletion, which frees the node.
        IESNODE *up = node->up;
        ies_delete_node(tree, node);
        if (up == nullptr || up->count != 0) break;
        node = up;
    }
}

void ies_set_node_hook(IES *tree, void *info, IES_NODE_HOOK hook) {
    tree->node_info = info;
    tree->node_hook = hook;
}

int ies_get_node_level(IES *tree, IESNODE *node) {
    return node->level;
}

int ies_get_node_count(IES *tree, IESNODE *node) {
    return node->count;
}

// Null gives the first node. The order is that of creation, so a parent comes before its children.
// Fetch the successor before deleting a node.
IESNODE *ies_get_next_node(IES *tree, IESNODE *node) {
    return node == nullptr ? tree->first_node : node->next;
}

// The predecessor may be an ancestor, which ies_prune_branch can delete too, so one fetched before
// pruning may be gone afterwards.
IESNODE *ies_get_prev_node(IES *tree, IESNODE *node) {
    return node == nullptr ? tree->last_node : node->prev;
}

IESNODE *ies_get_this_node(IES *tree) {
    return tree->this_node;
}

// The pointer is only stored. The node hook is the place to release what it refers to, since it
// runs before the node is freed.
void ies_set_node_link(IES *tree, IESNODE *node, void *link) {
    node->link = link;
}

void *ies_get_node_link(IES *tree, IESNODE *node) {
    return node->link;
}
