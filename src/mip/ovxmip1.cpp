// ovxmip1 -- the branch-and-bound driver: the search tree over the implicit
// enumeration suite, the node loop with its events, bound tests, branching
// and pruning.

#include "ovxiesi.h"
#include "ovxspx.h"

#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

using ovx::alloc_array;

// The driver's records come from plain pools, which a hook that adds rows
// shares (it takes their MIPROW records from row_pool).
template <typename T>
T *get(DMP *pool) {
    // Differs from ies::get, which may put a header before the atom under AddressSanitizer.
    // Records taken here must go back through dmp_free_atom, as the hooks below do.
    return static_cast<T *>(dmp_get_atom(pool));
}

namespace {

bool has_lower(int typx) {
    return typx == LPX_LO || typx == LPX_DB || typx == LPX_FX;
}

bool has_upper(int typx) {
    return typx == LPX_UP || typx == LPX_DB || typx == LPX_FX;
}

// A bound of an integer column is integral when within 1e-12 * (1 + |b|) of
// the nearest integer.
bool near_integer(double b) {
    // For b = 3 the tolerance is 4e-12. The floor of b + 0.5 rounds to the nearest integer for
    // negative values too.
    return fabs(b - floor(b + 0.5)) <= 1e-12 * (1.0 + fabs(b));
}

// The bound of an integer column snapped to the nearest integer.
double snapped(double b) {
    double temp = floor(b + 0.5);
    xassert(fabs(b - temp) <= 1e-12 * (1.0 + fabs(b)));
    return temp;
}

MIPNODE *mip_node(IESNODE *node) {
    return static_cast<MIPNODE *>(node->link);
}

void active_append(MIPTREE *tree, MIPNODE *p) {
    // Appending at the tail keeps the list in creation order, on which oldest-first selection and
    // the breaking of ties depend.
    p->act_next = nullptr;
    p->act_prev = tree->act_last;
    if (p->act_prev != nullptr)
        p->act_prev->act_next = p;
    else
        tree->act_first = p;
    tree->act_last = p;
}

void active_remove(MIPTREE *tree, MIPNODE *p) {
    if (p->act_prev != nullptr)
        p->act_prev->act_next = p->act_next;
    else
        tree->act_first = p->act_next;
    if (p->act_next != nullptr)
        p->act_next->act_prev = p->act_prev;
    else
        tree->act_last = p->act_prev;
    // Only the links change here; callers adjust an_cnt and nd_cnt themselves.
    p->act_prev = p->act_next = nullptr;
}

// A new active node of the suite with its record.
MIPNODE *new_node(MIPTREE *tree, IESNODE *parent, double lp_obj) {
    IESNODE *node = ies_create_node(tree->tree, parent);
    MIPNODE *p = get<MIPNODE>(tree->node_pool);
    p->node = node;
    // Until the node's own LP is solved, its bound is the value passed in, for a child the
    // objective of its parent. That is what lets prune_hopeless discard nodes that were not solved
    // yet.
    p->lp_obj = lp_obj;
    p->temp = 0.0;
    p->child[0] = p->child[1] = nullptr;
    active_append(tree, p);
    // From here on mip_node works for this node, and node_hook can find the record when the suite
    // deletes it. The active counter is not touched: the root is counted in mip_create_tree,
    // children in branch.
    ies_set_node_link(tree->tree, node, p);
    return p;
}

// Item hook: the record of a deleted master item returns to its pool.
void item_hook(void *info, IESITEM *item) {
    auto *tree = static_cast<MIPTREE *>(info);
    if (item->link == nullptr) return;
    dmp_free_atom(item->what == 'R' ? tree->row_pool : tree->col_pool, item->link);
    // Clearing the link makes a second call for the same item harmless, since an item without a
    // record is skipped above.
    item->link = nullptr;
}

// Node hook: a deleted active node counts as closed; its record returns to
// its pool.
void node_hook(void *info, IESNODE *node) {
    auto *tree = static_cast<MIPTREE *>(info);
    MIPNODE *p = mip_node(node);
    // Only active nodes are on the active list. A branched node left it in branch and was counted
    // as closed by search, so counting it again here would be wrong.
    if (node->count < 0) {
        if (tree->nn_lim > 0) tree->nn_lim--;
        tree->an_cnt--;
        tree->nd_cnt++;
        active_remove(tree, p);
    }
    if (node->up != nullptr) {
        MIPNODE *up = mip_node(node->up);
        // The parent forgets the child, so that find_highest, walking down a one-child chain,
        // picks the child that is still there.
        for (MIPNODE *&c : up->child)
            if (c == p) c = nullptr;
    }
    // These pointers would otherwise refer to a record that has gone back to the pool; search
    // takes a null curr as a request to select a node.
    if (tree->curr == p) tree->curr = nullptr;
    if (tree->highest == p) tree->highest = nullptr;
    dmp_free_atom(tree->node_pool, p);
}

void raise(MIPTREE *tree, int event) {
    tree->event = event;
    tree->hook(tree->info, tree);
    // The event is set only while the hook runs, so code called outside raise sees MIP_V_NONE.
    tree->event = MIP_V_NONE;
}

void no_hook(void *, MIPTREE *) {}

// The highest node that has not exactly one child.
void find_highest(MIPTREE *tree) {
    IESNODE *node = ies_get_next_node(tree->tree, nullptr);
    if (node == nullptr) {
        tree->highest = nullptr;
        return;
    }
    // A node with one child left adds nothing to the bound of the whole tree, so the walk goes on
    // to that child. If the root's down child was pruned, child[0] is null and child[1] is
    // followed. Active nodes have a negative count and end the walk.
    MIPNODE *p = mip_node(node);
    while (p->node->count == 1) p = p->child[0] != nullptr ? p->child[0] : p->child[1];
    tree->highest = p;
}

void show_progress(MIPTREE *tree) {
    char mip[32], bound[32];
    if (tree->found)
        snprintf(mip, sizeof mip, "%17.9e", tree->best[0]);
    else
        snprintf(mip, sizeof mip, "%s", "not found yet");
    if (tree->highest != nullptr)
        snprintf(bound, sizeof bound, "%17.9e", tree->highest->lp_obj);
    else
        snprintf(bound, sizeof bound, "%s", "tree is empty");
    lib_print("+%6d: mip = %17s; lp = %17s (%d, %d)", tree->tree->lp->it_cnt, mip, bound,
              tree->an_cnt, tree->nd_cnt);
    // Restarts the delay, so a report forced by a new incumbent also postpones the next periodic
    // one.
    tree->tm_last = lib_get_time();
}

// Can a node whose objective bound is z still lead to a better solution?
bool may_improve(const MIPTREE *tree, double z) {
    if (!tree->found) return true;
    double best = tree->best[0];
    // An improvement must exceed a relative margin: with best = 13 and tol_obj = 1e-7, eps is
    // 1.4e-6.
    double eps = tree->tol_obj * (1.0 + fabs(best));
    if (tree->int_obj) {
        // With int_obj set, the bound is first moved to the next integer on its worse side. When
        // minimizing with best = 13, z = 12.3 becomes 13 and the node is rejected, though 12.3
        // itself would have passed. A value within tol_int of an integer is taken as that integer,
        // so 12.0000001 counts as 12 and not 13.
        double near = floor(z + 0.5);
        if (fabs(z - near) <= tree->tol_int)
            z = near;
        else
            z = tree->dir == LPX_MIN ? ceil(z) : floor(z);
    }
    return tree->dir == LPX_MIN ? z <= best - eps : z >= best + eps;
}

// Capacity of row and del: the suite's row capacity, and room for a hook to
// add as many rows as the current problem has.
void fit_row_arrays(MIPTREE *tree) {
    IES *ies = tree->tree;
    int cap = ies->m_max;
    // The INT_MAX test keeps the doubling from overflowing. With m = 30 and a suite capacity of 50
    // the arrays get room for 60 rows.
    if (ies->m <= INT_MAX / 2 && cap < 2 * ies->m) cap = 2 * ies->m;
    if (cap <= tree->m_max) return;
    MIPROW **row = alloc_array<MIPROW *>(1 + cap);
    // The row pointers are carried over, but the flags in del are not: search clears them before
    // each call of the hook that may set them.
    memcpy(row, tree->row, (size_t)(1 + tree->m_max) * sizeof(MIPROW *));
    lib_ufree(tree->row);
    lib_ufree(tree->del);
    tree->row = row;
    tree->del = alloc_array<int>(1 + cap);
    tree->m_max = cap;
}

// row[] and col[] from the links of the current problem's items, each
// record told its place.
void rebuild_maps(MIPTREE *tree) {
    IES *ies = tree->tree;
    // Comes first because the current problem may have more rows than row[] can hold.
    fit_row_arrays(tree);
    int m = ies->m, n = ies->n;
    // Hooks may add and remove rows, but the set of columns is the same in every node.
    xassert(n == tree->orig_n);
    for (int i = 1; i <= m; i++) {
        // Every row must carry a MIPROW in its link, including those a hook adds; a null link
        // would be dereferenced here.
        auto *r = static_cast<MIPROW *>(ies->item[i]->link);
        r->i = i;
        tree->row[i] = r;
    }
    for (int j = 1; j <= n; j++) {
        auto *c = static_cast<MIPCOL *>(ies->item[m + j]->link);
        c->j = j;
        tree->col[j] = c;
    }
}

// Sets the parameters of a node LP.
void prepare_node_lp(MIPTREE *tree) {
    LPX *lp = tree->tree->lp;
    lpx_set_int_parm(lp, LPX_K_MSGLEV, tree->msg_lev < 2 ? tree->msg_lev : 2);
    // Branching changes only bounds, which leaves the inherited optimal basis dual feasible, so
    // the dual simplex can go on from it.
    lpx_set_int_parm(lp, LPX_K_DUAL, 1);
    // Both limits are reset first, then the one matching the direction is set to the incumbent.
    // The dual simplex can thus stop as soon as the node is known to be worse, which classify sees
    // as LPX_E_OBJLOW or LPX_E_OBJUPP.
    lpx_set_real_parm(lp, LPX_K_OBJLL, -DBL_MAX);
    lpx_set_real_parm(lp, LPX_K_OBJUL, +DBL_MAX);
    if (tree->found)
        lpx_set_real_parm(lp, tree->dir == LPX_MIN ? LPX_K_OBJUL : LPX_K_OBJLL, tree->best[0]);
    lpx_set_real_parm(lp, LPX_K_OUTDLY, 10.0);
}

// Step 7 of the node loop: the node's objective and whether it may improve.
void classify(MIPTREE *tree) {
    LPX *lp = tree->tree->lp;
    double obj;
    switch (tree->ret) {
    case LPX_E_OK:
        switch (lpx_get_status(lp)) {
        case LPX_OPT:
            obj = lpx_get_obj_val(lp);
            tree->improve = may_improve(tree, obj);
            break;
        case LPX_NOFEAS:
            // An infeasible node gets the worst possible objective for the direction.
            obj = tree->dir == LPX_MIN ? +DBL_MAX : -DBL_MAX;
            tree->improve = 0;
            break;
        default:
            lib_insist("status != status", OVX_FILE, __LINE__);
        }
        break;
    case LPX_E_OBJLOW:
        // prepare_node_lp sets a finite lower limit only when maximizing, and a finite upper one
        // only when minimizing, so the other direction cannot end this way.
        xassert(tree->dir == LPX_MAX);
        obj = lpx_get_obj_val(lp);
        tree->improve = 0;
        break;
    case LPX_E_OBJUPP:
        xassert(tree->dir == LPX_MIN);
        obj = lpx_get_obj_val(lp);
        tree->improve = 0;
        break;
    default:
        lib_insist("ret != ret", OVX_FILE, __LINE__);
    }
    // Replaces the bound inherited from the parent; the children created by branch start from this
    // value.
    tree->curr->lp_obj = obj;
}

// Step 8: the integer columns whose values are fractional.
void count_infeasibilities(MIPTREE *tree) {
    IES *ies = tree->tree;
    tree->ii_cnt = 0;
    tree->ii_sum = 0.0;
    for (int j = 1; j <= tree->orig_n; j++) {
        MIPCOL *c = tree->col[j];
        if (!c->intvar) continue;
        // Cleared before the early exits below, so no flag is left over from an earlier LP or
        // another node.
        c->infeas = 0;
        int typx, tagx;
        double lb, ub, x;
        ies_get_col_bnds(ies, c->col, &typx, &lb, &ub);
        if (typx == LPX_FX) continue;
        ies_get_col_info(ies, c->col, &tagx, &x, nullptr);
        // A nonbasic column sits at one of its bounds, and bounds of integer columns are integral.
        if (tagx != LPX_BS) continue;
        // A value at or slightly outside a bound counts as integral. With lb = 2, x = 1.9999995 is
        // accepted; branching on it would ask for an upper bound of 1, below the lower one.
        if (has_lower(typx) && snapped(lb) + tree->tol_int >= x) continue;
        if (has_upper(typx) && snapped(ub) - tree->tol_int <= x) continue;
        if (fabs(x - floor(x + 0.5)) <= tree->tol_int) continue;
        c->infeas = 1;
        tree->ii_cnt++;
        double dn = x - floor(x), up = ceil(x) - x;
        // The distance to the nearest integer: 2.3 adds 0.3 and 2.8 adds 0.2.
        tree->ii_sum += dn < up ? dn : up;
    }
}

// Step 9: removes the rows the hook flagged and adds the rows it placed at
// row[m+1..m+nrs]; returns false when it asked for neither.
bool apply_row_changes(MIPTREE *tree) {
    IES *ies = tree->tree;
    int m = ies->m, nrs = tree->nrs;
    xassert(nrs >= 0);
    // The hook writes straight into row[], so it may add no more rows than the room provided by
    // fit_row_arrays.
    xassert(m + nrs <= tree->m_max);
    int ndel = 0;
    for (int i = 1; i <= m; i++) {
        if (!tree->del[i]) continue;
        // A hook may remove neither the caller's rows nor rows that belong to another node, only
        // those recorded as the current node's own.
        xassert(i > tree->orig_m);
        xassert(tree->row[i]->node == tree->curr);
        lpx_mark_row(ies->lp, i, 1);
        ndel++;
    }
    if (ndel == 0 && nrs == 0) return false;
    // the new rows in row[] order; ies_add_rows takes them from the last
    ovx::TempArray<IESITEM *> add(1 + nrs);
    // The items are saved now because rebuild_maps later overwrites row[]. With nrs = 3, row[m+1]
    // goes to add[3] and so receives the lowest new number.
    for (int t = 1; t <= nrs; t++) add[nrs + 1 - t] = tree->row[m + t]->row;
    if (ndel > 0) ies_del_items(ies);
    if (nrs > 0) ies_add_rows(ies, nrs, add);
    // Deletion and addition shift row numbers, so the maps and the place kept in each record are
    // renewed before anything uses them.
    rebuild_maps(tree);
    // removing a non-basic row leaves one basic variable too many: the node
    // LP then starts from the standard basis instead
    m = ies->m;
    int n = ies->n, basic = 0;
    for (int k = 1; k <= m + n; k++) basic += ies->tagx[k] == LPX_BS;
    if (basic != m) {
        // With every row basic and every column nonbasic there are exactly m basic variables,
        // whatever rows were removed.
        for (int i = 1; i <= m; i++) ies_set_row_stat(ies, ies->item[i], LPX_BS);
        for (int j = 1; j <= n; j++)
            ies_set_col_stat(ies, ies->item[m + j], ies_default_tagx(ies->item[m + j]));
    }
    return true;
}

// Step 10 for an integral node that improves: the incumbent.
void store_incumbent(MIPTREE *tree) {
    IES *ies = tree->tree;
    tree->found = 1;
    tree->best[0] = tree->curr->lp_obj;
    int m = tree->orig_m;
    // Rows added by hooks come after the original ones and are left out; best has room only for
    // the caller's rows and columns.
    for (int i = 1; i <= m; i++)
        ies_get_row_info(ies, tree->row[i]->row, nullptr, &tree->best[i], nullptr);
    for (int j = 1; j <= tree->orig_n; j++) {
        MIPCOL *c = tree->col[j];
        double x;
        ies_get_col_info(ies, c->col, nullptr, &x, nullptr);
        // LP values of integer columns may be off by up to tol_int, so they are stored as exact
        // integers.
        tree->best[m + j] = c->intvar ? floor(x + 0.5) : x;
    }
}

// Gives the column of the current node a new lower (up) or upper bound b.
void apply_bound(IES *ies, IESITEM *col, bool up, double b) {
    int typx;
    double lb, ub;
    ies_get_col_bnds(ies, col, &typx, &lb, &ub);
    // Snapping makes the comparisons with b and the test lb == ub exact.
    if (has_lower(typx)) lb = snapped(lb);
    if (has_upper(typx)) ub = snapped(ub);
    double bound = b;
    xassert(bound == floor(bound));
    if (up) {
        switch (typx) {
        case LPX_FR:
            typx = LPX_LO;
            break;
        case LPX_LO:
            // The new bound must cut off at least one unit, or the child would repeat its parent's
            // problem.
            xassert(bound >= lb + 1.0);
            break;
        case LPX_UP:
            xassert(bound <= ub);
            typx = LPX_DB;
            break;
        case LPX_DB:
            xassert(bound >= lb + 1.0);
            xassert(bound <= ub);
            break;
        default:
            lib_insist("typx != typx", OVX_FILE, __LINE__);
        }
        lb = bound;
        // Branching can leave a single value: with bounds [4, 5] and x = 4.6 the up child gets [5,
        // 5] and becomes fixed, so it is no longer a candidate for branching.
        if (typx == LPX_DB && lb == ub) typx = LPX_FX;
    } else {
        switch (typx) {
        case LPX_FR:
            typx = LPX_UP;
            break;
        case LPX_LO:
            xassert(bound >= lb);
            typx = LPX_DB;
            break;
        case LPX_UP:
            xassert(bound <= ub - 1.0);
            break;
        case LPX_DB:
            xassert(bound >= lb);
            xassert(bound <= ub - 1.0);
            break;
        default:
            lib_insist("typx != typx", OVX_FILE, __LINE__);
        }
        ub = bound;
        // a type that has just become a double bound is fixed as well
        if (typx == LPX_DB && lb == ub) typx = LPX_FX;
    }
    ies_set_col_bnds(ies, col, typx, lb, ub);
}

// Branches the current node on column j_br: a down child with the upper
// bound floor(x), an up child with the lower bound ceil(x).
void branch(MIPTREE *tree) {
    IES *ies = tree->tree;
    MIPCOL *c = tree->col[tree->j_br];
    xassert(c->intvar && c->infeas);
    double x;
    // Read before any child is revived, while the current problem still holds this node's
    // solution.
    ies_get_col_info(ies, c->col, nullptr, &x, nullptr);
    MIPNODE *curr = tree->curr;
    double obj = curr->lp_obj;
    // The node is about to have children and so stops being active; search has already moved it to
    // the closed count.
    active_remove(tree, curr);
    MIPNODE *dn = new_node(tree, curr->node, obj);
    MIPNODE *up = new_node(tree, curr->node, obj);
    curr->child[0] = dn;
    curr->child[1] = up;
    // Bounds are set in the current problem, so each child has to be made current before it gets
    // its own.
    ies_revive_node(ies, dn->node);
    apply_bound(ies, c->col, false, floor(x));
    ies_revive_node(ies, up->node);
    apply_bound(ies, c->col, true, ceil(x));
    // With the one that search took off for the parent, the net change is one more active node.
    tree->an_cnt += 2;
    switch (tree->heir) {
    case 0:
        tree->curr = nullptr;
        break;
    case 1:
        // The up child was revived last and is still current, so only the down child needs to be
        // revived again. Heir 0 leaves the choice to the next selection event.
        ies_revive_node(ies, dn->node);
        tree->curr = dn;
        break;
    case 2:
        tree->curr = up;
        break;
    default:
        lib_insist("heir != heir", OVX_FILE, __LINE__);
    }
}

// After a better solution: every active node that can no longer improve.
void prune_hopeless(MIPTREE *tree) {
    for (MIPNODE *p = tree->act_first, *next; p != nullptr; p = next) {
        // Taken before the pruning, which releases p. Nodes on this list have no children, so
        // pruning p does not remove the next one.
        next = p->act_next;
        if (!may_improve(tree, p->lp_obj)) ies_prune_branch(tree->tree, p->node);
    }
}

int search(MIPTREE *tree, double t0) {
    IES *ies = tree->tree;
    LPX *lp = ies->lp;
    for (;;) {
        if (ies->size == 0) {
            xassert(tree->an_cnt == 0);
            // Every record goes back to its pool through the hooks when its node or item is
            // deleted, so an empty tree must leave the pools empty.
            xassert(tree->row_pool->count == 0);
            xassert(tree->col_pool->count == 0);
            xassert(tree->node_pool->count == 0);
            return MIP_E_OK;
        }
        // Zero means exhausted and a negative limit means none. The limits are tested before each
        // LP, so one LP may overrun them.
        if (tree->it_lim == 0) return MIP_E_ITLIM;
        if (tree->nn_lim == 0) return MIP_E_NNLIM;
        if (tree->tm_lim >= 0.0 && lib_get_time() - t0 >= tree->tm_lim) return MIP_E_TMLIM;
        if (tree->msg_lev >= 2 && lib_get_time() - tree->tm_last >= tree->out_dly - 0.001)
            show_progress(tree);
        if (tree->curr == nullptr) {
            raise(tree, MIP_V_SELECT);
            // Fallback when the hook made no choice: the last node in the suite's order.
            if (tree->curr == nullptr) tree->curr = mip_node(ies_get_prev_node(ies, nullptr));
        }
        xassert(tree->curr->node->count < 0);
        // solved counts the LPs of the current node. When a hook has changed rows the node is
        // still current and its maps are fresh, so this is skipped and MIP_V_ENTER is not raised
        // again.
        if (ies_get_this_node(ies) != tree->curr->node || tree->solved == 0) {
            ies_revive_node(ies, tree->curr->node);
            rebuild_maps(tree);
        }
        if (tree->solved == 0) raise(tree, MIP_V_ENTER);
        raise(tree, MIP_V_BEFORELP);
        prepare_node_lp(tree);
        int it0 = lp->it_cnt;
        tree->ret = ies_solve_node(ies);
        if (tree->it_lim >= 0) {
            tree->it_lim -= lp->it_cnt - it0;
            // Without the clamp an overrun would turn into no limit at all: 100 left and 130 used
            // gives -30, which must become 0.
            if (tree->it_lim < 0) tree->it_lim = 0;
        }
        tree->solved++;
        if (!(tree->ret == LPX_E_OK || tree->ret == LPX_E_OBJLOW || tree->ret == LPX_E_OBJUPP))
            return MIP_E_ERROR;
        classify(tree);
        count_infeasibilities(tree);
        int m = ies->m;
        // The hook marks rows for removal in del and counts new ones in nrs, so both start from
        // zero at each LP.
        for (int i = 1; i <= m; i++) tree->del[i] = 0;
        tree->nrs = 0;
        raise(tree, MIP_V_AFTERLP);
        // The same node is solved again with its new rows, for as long as the hook keeps changing
        // them or until a limit is hit.
        if (apply_row_changes(tree)) continue;
        bool better = false;
        if (!tree->improve) {
            raise(tree, MIP_V_FATHOM);
        } else if (tree->ii_cnt > 0) {
            // Zero lets the code below detect that the hook chose no column; the first fractional
            // one is then taken.
            tree->j_br = tree->heir = 0;
            raise(tree, MIP_V_BRANCH);
            if (tree->j_br == 0) {
                for (int j = 1; j <= tree->orig_n; j++) {
                    if (tree->col[j]->infeas) {
                        tree->j_br = j;
                        break;
                    }
                }
            }
        } else {
            store_incumbent(tree);
            better = true;
            if (tree->msg_lev >= 2) show_progress(tree);
            raise(tree, MIP_V_BETTER);
        }
        // Raised before branching or pruning, while the hook can still look at the current node.
        raise(tree, MIP_V_ENDNODE);
        tree->solved = 0;
        if (tree->improve && tree->ii_cnt > 0) {
            // The closed count is kept here because branch takes the node off the active list
            // itself; in the other case node_hook does it.
            tree->an_cnt--;
            tree->nd_cnt++;
            if (tree->nn_lim >= 1) tree->nn_lim--;
            branch(tree);
        } else {
            ies_prune_branch(ies, tree->curr->node);
            tree->curr = nullptr;
            // Only a new incumbent tightens the test, so the other active nodes are checked only
            // then.
            if (better) prune_hopeless(tree);
        }
        find_highest(tree);
    }
}

} // namespace

MIPTREE *mip_create_tree(LPX *lp, void *info, MIP_HOOK hook) {
    int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    if (m == 0 || n == 0) lib_fault("mip_create_tree: problem has no rows/columns");
    if (lpx_get_class(lp) != LPX_MIP) lib_fault("mip_create_tree: problem is not of MIP class");
    for (int i = 1; i <= m; i++) {
        double coef = lpx_get_row_coef(lp, i);
        if (coef != 0.0)
            lib_fault("mip_create_tree: i = %d; coef = %g; non-zero obj. coeff. at auxiliary "
                      "variable not allowed",
                      i, coef);
    }
    for (int j = 1; j <= n; j++) {
        if (lpx_get_col_kind(lp, j) != LPX_IV) continue;
        int typx;
        double lb, ub;
        lpx_get_col_bnds(lp, j, &typx, &lb, &ub);
        if ((typx == LPX_LO || typx == LPX_DB || typx == LPX_FX) && !near_integer(lb))
            lib_fault("mip_create_tree: j = %d; lb = %g; integer variable has non-integer lower "
                      "bound",
                      j, lb);
        if ((typx == LPX_UP || typx == LPX_DB) && !near_integer(ub))
            lib_fault("mip_create_tree: j = %d; ub = %g; integer variable has non-integer upper "
                      "bound",
                      j, ub);
    }
    // The root takes its bound and starting basis from this solution.
    if (lpx_get_status(lp) != LPX_OPT)
        lib_fault("mip_create_tree: optimal solution of initial LP relaxation required");

    MIPTREE *tree = static_cast<MIPTREE *>(lib_umalloc((int)sizeof(MIPTREE)));
    tree->row_pool = dmp_create_pool((int)sizeof(MIPROW));
    tree->col_pool = dmp_create_pool((int)sizeof(MIPCOL));
    tree->node_pool = dmp_create_pool((int)sizeof(MIPNODE));
    tree->orig_m = m;
    tree->orig_n = n;
    tree->dir = lpx_get_obj_dir(lp);
    // Stays 1 only if each column with a nonzero coefficient is an integer one and that
    // coefficient is integral; may_improve then rounds bounds.
    tree->int_obj = 1;
    for (int j = 1; j <= n; j++) {
        double c = lpx_get_col_coef(lp, j);
        if (c == 0.0) continue;
        if (lpx_get_col_kind(lp, j) != LPX_IV || fabs(c - floor(c + 0.5)) > 1e-12) {
            tree->int_obj = 0;
            break;
        }
    }
    tree->info = info;
    tree->hook = hook != nullptr ? hook : no_hook;
    tree->event = MIP_V_NONE;
    IES *ies = tree->tree = ies_create_tree();
    // Both hooks are in place before the first node and item exist, so no deletion can miss its
    // record.
    ies_set_item_hook(ies, tree, item_hook);
    ies_set_node_hook(ies, tree, node_hook);
    tree->highest = tree->curr = nullptr;
    tree->act_first = tree->act_last = nullptr;
    tree->solved = 0;
    tree->ret = LPX_E_OK;
    tree->improve = 0;
    tree->ii_cnt = 0;
    tree->ii_sum = 0.0;
    tree->nrs = 0;
    tree->j_br = tree->heir = 0;
    tree->found = 0;
    tree->msg_lev = 3;
    tree->tol_int = 1e-6;
    tree->tol_obj = 1e-7;
    // Negative values switch the iteration, node and time limits off.
    tree->it_lim = -1;
    tree->nn_lim = -1;
    tree->tm_lim = -1.0;
    tree->out_dly = 5.0;
    tree->an_cnt = 1;
    tree->nd_cnt = 0;
    // Makes the first periodic report due at once.
    tree->tm_last = -DBL_MAX;

    LPX *wlp = ies->lp;
    lpx_set_prob_name(wlp, lpx_get_prob_name(lp));
    lpx_set_obj_name(wlp, lpx_get_obj_name(lp));
    lpx_set_obj_dir(wlp, tree->dir);
    MIPNODE *root = new_node(tree, nullptr, lpx_get_obj_val(lp));
    // The root has to be the current problem before rows, columns and statuses can be put into it.
    ies_revive_node(ies, root->node);

    // the master set: rows without elements, then columns with theirs
    ovx::TempArray<IESITEM *> items(1 + (m > n ? m : n));
    ovx::TempArray<IESITEM *> mrow(1 + m);
    ovx::TempArray<int> ndx(1 + m);
    ovx::TempArray<double> val(1 + m);
    tree->col = alloc_array<MIPCOL *>(1 + n);
    // Rows are created first because each column's elements refer to row items; the matrix itself
    // comes in with the columns.
    for (int i = 1; i <= m; i++) {
        int typx;
        double lb, ub;
        lpx_get_row_bnds(lp, i, &typx, &lb, &ub);
        IESITEM *row = ies_add_master_row(ies, lpx_get_row_name(lp, i), typx, lb, ub, 0.0, 0,
                                          nullptr, nullptr);
        MIPROW *r = get<MIPROW>(tree->row_pool);
        r->i = i;
        r->row = row;
        r->node = root;
        ies_set_item_link(ies, row, r);
        mrow[i] = row;
    }
    for (int j = 1; j <= n; j++) {
        int typx;
        double lb, ub;
        lpx_get_col_bnds(lp, j, &typx, &lb, &ub);
        int len = lpx_get_mat_col(lp, j, ndx, val);
        // Turns the caller's row numbers into items: with ndx[1] = 4, items[1] is the item of row
        // 4.
        for (int t = 1; t <= len; t++) items[t] = mrow[ndx[t]];
        IESITEM *col = ies_add_master_col(ies, lpx_get_col_name(lp, j), typx, lb, ub,
                                          lpx_get_col_coef(lp, j), len, items, val);
        MIPCOL *c = get<MIPCOL>(tree->col_pool);
        c->j = j;
        c->col = col;
        c->intvar = lpx_get_col_kind(lp, j) == LPX_IV;
        c->infeas = 0;
        ies_set_item_link(ies, col, c);
        tree->col[j] = c;
    }
    // the root problem: ies_add_rows takes the array from its end, so the
    // reversed order gives every row and column the caller's number
    for (int i = 1; i <= m; i++) items[m + 1 - i] = mrow[i];
    ies_add_rows(ies, m, items);
    for (int j = 1; j <= n; j++) items[n + 1 - j] = tree->col[j]->col;
    ies_add_cols(ies, n, items);
    ies_set_obj_c0(ies, lpx_get_obj_c0(lp));
    // The caller's optimal basis is copied, so the first LP starts from a solved point instead of
    // from scratch.
    for (int i = 1; i <= m; i++) {
        int tagx;
        lpx_get_row_info(lp, i, &tagx, nullptr, nullptr);
        ies_set_row_stat(ies, mrow[i], tagx);
    }
    for (int j = 1; j <= n; j++) {
        int tagx;
        lpx_get_col_info(lp, j, &tagx, nullptr, nullptr);
        ies_set_col_stat(ies, tree->col[j]->col, tagx);
    }
    tree->m_max = ies->m_max;
    tree->row = alloc_array<MIPROW *>(1 + tree->m_max);
    tree->del = alloc_array<int>(1 + tree->m_max);
    tree->best = alloc_array<double>(1 + m + n);
    // May enlarge row and del at once, to leave a hook as many free places as there are rows.
    rebuild_maps(tree);
    find_highest(tree);
    return tree;
}

int mip_driver(MIPTREE *tree) {
    double t0 = lib_get_time();
    if (tree->msg_lev >= 2) show_progress(tree);
    int ret = search(tree, t0);
    if (tree->msg_lev >= 2) show_progress(tree);
    if (tree->tm_lim >= 0.0) {
        // The unused time goes back to the tree. It is cut at zero because a negative value would
        // mean no limit.
        tree->tm_lim -= lib_get_time() - t0;
        if (tree->tm_lim < 0.0) tree->tm_lim = 0.0;
    }
    switch (ret) {
    case MIP_E_ITLIM:
        if (tree->msg_lev >= 3) lib_print("ITERATIONS LIMIT EXCEEDED; SEARCH TERMINATED");
        break;
    case MIP_E_NNLIM:
        if (tree->msg_lev >= 3) lib_print("SUBPROBLEMS LIMIT EXCEEDED; SEARCH TERMINATED");
        break;
    case MIP_E_TMLIM:
        if (tree->msg_lev >= 3) lib_print("TIME LIMIT EXCEEDED; SEARCH TERMINATED");
        break;
    case MIP_E_ERROR:
        if (tree->msg_lev >= 1)
            lib_print("mip_driver: unable to solve LP relaxation of current subproblem");
        break;
    case MIP_E_OK:
        if (tree->msg_lev >= 3)
            lib_print("%s", tree->found ? "INTEGER OPTIMAL SOLUTION FOUND"
                                        : "PROBLEM HAS NO INTEGER FEASIBLE SOLUTION");
        break;
    }
    return ret;
}

void mip_delete_tree(MIPTREE *tree) {
    // Whole pools are released, so records still tied to open nodes after an early stop need no
    // separate freeing.
    dmp_delete_pool(tree->row_pool);
    dmp_delete_pool(tree->col_pool);
    dmp_delete_pool(tree->node_pool);
    ies_delete_tree(tree->tree);
    lib_ufree(tree->row);
    lib_ufree(tree->col);
    lib_ufree(tree->del);
    lib_ufree(tree->best);
    lib_ufree(tree);
}
