// ovxios1 -- the integer optimization suite object: its tree and nodes, the
// deletion handler, and the rows and columns of the current subproblem with
// the application's data.

#include "ios/ovxiosi.h"

#include <limits.h>
#include <math.h>
#include <string.h>

#include <initializer_list>

using ios::need_curr;

namespace {

// Takes an atom from the pool and clears sizeof(T) bytes, so T must be the type whose size the
// pool was created with, and plain data for which all-zero bytes are a valid start. Callers rely
// on the clearing: a new node record starts with bound 0 and a new solution record with zero
// values.
template <typename T>
T *zeroed_atom(DMP *pool) {
    T *p = static_cast<T *>(dmp_get_atom(pool));
    memset(p, 0, sizeof *p);
    return p;
}

// The tree's deletion events become the suite's: the application sees the
// item's name and record, then the record is freed.  The event in progress
// (a deletion may happen during IOS_V_SELECT or IOS_V_BRANCH) is restored
// afterwards, so that the application's own selection or branching still
// finds it.
void delete_handler(void *info, int what, const char *name, void *link) {
    IOS *ios = static_cast<IOS *>(info);
    int event = ios->event;
    ios->event = what == IET_ND ? IOS_V_DELNODE : what == IET_RD ? IOS_V_DELROW : IOS_V_DELCOL;
    ios->hook_name = name;
    // Stored through npd whatever the kind of item; row_glob and col_glob read the same pointer
    // back as rgd or cgd while the hook runs.
    ios->hook_link.npd = static_cast<IOSNPD *>(link);
    if (ios->hook != nullptr) ios->hook(ios, ios->info);
    ios->event = event;
    // An item that never got a record has nothing to give back. The free comes after the hook
    // because the application may still read the record inside it, and the pool must match the
    // kind of item, since each pool serves one record size.
    if (link != nullptr) {
        DMP *pool = what == IET_ND ? ios->npd_pool : what == IET_RD ? ios->rgd_pool : ios->cgd_pool;
        dmp_free_atom(pool, link);
    }
    // Cleared so that no pointer to the freed record outlives the event.
    ios->hook_name = nullptr;
    ios->hook_link.npd = nullptr;
}

// A negative level from the tree is the sign that p names no node. The test has to come before
// slot[p] is read, because p is an unchecked number from the caller.
IETNPD *valid_node(IOS *ios, int p, const char *fn) {
    if (iet_get_node_lev(ios->iet, p) < 0)
        lib_fault("%s: p = %d; invalid subproblem reference number", fn, p);
    return ios->iet->slot[p].node;
}

// A node with a positive count has children and is therefore inactive. The what argument completes
// the fault text: with p = 3 and "reviving inactive" it reads "p = 3; reviving inactive subproblem
// not allowed".
IETNPD *active_node(IOS *ios, int p, const char *fn, const char *what) {
    IETNPD *node = valid_node(ios, p, fn);
    if (node->count > 0) lib_fault("%s: p = %d; %s subproblem not allowed", fn, p, what);
    return node;
}

// Same test as active_node, worded for walks along the active list: a node with children has no
// neighbours there to return.
IETNPD *listed_node(IOS *ios, int p, const char *fn) {
    IETNPD *node = valid_node(ios, p, fn);
    if (node->count > 0) lib_fault("%s: p = %d; subproblem not in the active list", fn, p);
    return node;
}

// Attaches zeroed solution records to rows from..m and columns from..n.
void attach_values(IOS *ios, int i_from, int j_from) {
    IET *iet = ios->iet;
    for (int i = i_from; i <= iet->m; i++) iet->row[i]->locl = zeroed_atom<IOSROW>(ios->row_pool);
    for (int j = j_from; j <= iet->n; j++) iet->col[j]->locl = zeroed_atom<IOSCOL>(ios->col_pool);
}

// Exact test with no tolerance: 3.0 passes, 2.9999999 does not. An infinite value passes and a NaN
// fails.
bool integral(double x) {
    return x == floor(x);
}

// An integer column's bounds must be integral: faults under routine fn.
void check_int_bounds(int j, int type, double lb, double ub, const char *fn) {
    if ((type == IET_LO || type == IET_DB) && !integral(lb))
        lib_fault("%s: j = %d; lb = %.*g; integer column needs integer lower bound", fn, j, 15, lb);
    if ((type == IET_UP || type == IET_DB) && !integral(ub))
        lib_fault("%s: j = %d; ub = %.*g; integer column needs integer upper bound", fn, j, 15, ub);
    if (type == IET_FX && !integral(lb))
        lib_fault("%s: j = %d; fx = %.*g; integer column needs integer fixed value", fn, j, 15, lb);
}

// Depends on the type codes being consecutive, with IET_FR the lowest and IET_FX the highest.
bool valid_type(int type) {
    return IET_FR <= type && type <= IET_FX;
}

bool valid_stat(int stat) {
    return IET_BS <= stat && stat <= IET_NS;
}

// Row number 0 stands for the row being deleted, but only while the hook handles IOS_V_DELROW; its
// record then comes from hook_link, because the row can no longer be reached by number. In other
// cases the number goes through the usual range check. The mark and link getters use this, the
// setters do not.
IOSRGD *row_glob(IOS *ios, int i, const char *fn) {
    if (i == 0 && ios->event == IOS_V_DELROW) {
        xassert(ios->hook_link.rgd != NULL);
        return ios->hook_link.rgd;
    }
    return static_cast<IOSRGD *>(iet::row_of(ios->iet, i, fn)->glob->link);
}

// Column twin of row_glob, with 0 meaning the column being deleted during IOS_V_DELCOL. It also
// serves the kind getter.
IOSCGD *col_glob(IOS *ios, int j, const char *fn) {
    if (j == 0 && ios->event == IOS_V_DELCOL) {
        xassert(ios->hook_link.cgd != NULL);
        return ios->hook_link.cgd;
    }
    return ios::col_glob(ios, j, fn);
}

} // namespace

// ---- the suite object and its tree ----

IOS *ios_create_tree(IOSHOOK hook, void *info) {
    // The memory comes uninitialised, so every field that is read later must be given a value in
    // this routine.
    IOS *ios = static_cast<IOS *>(lib_umalloc(sizeof(IOS)));
    ios->npd_pool = dmp_create_pool(sizeof(IOSNPD));
    ios->rgd_pool = dmp_create_pool(sizeof(IOSRGD));
    ios->cgd_pool = dmp_create_pool(sizeof(IOSCGD));
    ios->row_pool = dmp_create_pool(sizeof(IOSROW));
    ios->col_pool = dmp_create_pool(sizeof(IOSCOL));
    ios->iet = iet_create_tree();
    // The handler gets the suite object back as its info pointer, and needs its pools and hook
    // fields to be set up by the time a deletion is reported.
    iet_install_hook(ios->iet, delete_handler, ios);
    ios->hook_name = nullptr;
    ios->hook_link.npd = nullptr;
    ios->dir = IOS_MIN;
    ios->int_obj = 0;
    ios->row_gen = ios->col_gen = ios->cut_gen = 0;
    ios->found = 0;
    ios->best = 0.0;
    ios->p_stat = ios->d_stat = IOS_UNDEF;
    ios->lp_obj = ios->lp_sum = 0.0;
    ios->ii_cnt = 0;
    ios->ii_sum = 0.0;
    ios->msg_lev = 2;
    ios->init_lp = 1;
    ios->scale = 0;
    ios->tol_int = 1e-5;
    ios->tol_obj = 1e-7;
    ios->out_frq = 5.0;
    ios->out_dly = 10.0;
    ios->it_cnt = 0;
    ios->tm_beg = lib_get_time();
    ios->tm_lpt = 0.0;
    ios->hook = hook;
    ios->info = info;
    ios->event = IOS_V_NONE;
    ios->reopt = ios->branched = ios->selected = 0;
    // Node 1 already exists in the new tree and gets its record here, since ios_clone_node reads
    // the bound of the node it clones. Later nodes get theirs when they are cloned.
    iet_set_node_link(ios->iet, 1, zeroed_atom<IOSNPD>(ios->npd_pool));
    return ios;
}

void ios_revive_node(IOS *ios, int p) {
    active_node(ios, p, "ios_revive_node", "reviving inactive");
    if (ios->iet->curr != nullptr) lib_fault("ios_revive_node: current subproblem already exists");
    iet_revive_node(ios->iet, p);
    // Must follow the tree's revival, which is what brings back the rows and columns. They carry
    // no solution values yet, hence the zeroed records and the undefined statuses below.
    attach_values(ios, 1, 1);
    ios->p_stat = ios->d_stat = IOS_UNDEF;
    ios->lp_obj = 0.0;
    ios->ii_cnt = 0;
    ios->ii_sum = 0.0;
}

// Solution records live only while their subproblem is current. They are returned to the suite's
// pools before the tree freezes the node, while rows and columns can still be reached; the marks,
// links and kinds kept under glob are not touched. ios_delete_tree relies on both pools being
// empty after this.
void ios_freeze_node(IOS *ios) {
    IET *iet = ios->iet;
    if (iet->curr == nullptr) lib_fault("ios_freeze_node: current subproblem does not exist");
    for (int i = 1; i <= iet->m; i++) {
        dmp_free_atom(ios->row_pool, iet->row[i]->locl);
        iet->row[i]->locl = nullptr;
    }
    for (int j = 1; j <= iet->n; j++) {
        dmp_free_atom(ios->col_pool, iet->col[j]->locl);
        iet->col[j]->locl = nullptr;
    }
    iet_freeze_node(iet);
}

void ios_clone_node(IOS *ios, int p, int nnn, int ref[]) {
    IETNPD *node = active_node(ios, p, "ios_clone_node", "cloning inactive");
    if (node == ios->iet->curr)
        lib_fault("ios_clone_node: p = %d; cloning current subproblem not allowed", p);
    if (nnn < 1) lib_fault("ios_clone_node: nnn = %d; invalid number of clone subproblems", nnn);
    // Each clone starts with the bound of the node it was made from.
    double bound = ios::node_data(ios, p)->bound;
    iet_clone_node(ios->iet, p, nnn);
    // the clones are the last nnn nodes of the active list
    IETNPD *clone = ios->iet->tail;
    // Walks back from the tail, so ref keeps the list order. With nnn = 2 and a list ending in
    // nodes 5 and 6, ref[2] = 6 is stored first, then ref[1] = 5. Element 0 is unused, so ref
    // needs nnn + 1 places.
    for (int k = nnn; k >= 1; k--, clone = clone->prev) {
        IOSNPD *npd = zeroed_atom<IOSNPD>(ios->npd_pool);
        npd->bound = bound;
        clone->link = npd;
        ref[k] = clone->p;
    }
}

// The node's record is not freed here: delete_handler does that when the tree reports the
// deletion, after the application has seen it.
void ios_delete_node(IOS *ios, int p) {
    IETNPD *node = active_node(ios, p, "ios_delete_node", "deleting inactive");
    if (node == ios->iet->curr)
        lib_fault("ios_delete_node: p = %d; deleting current subproblem not allowed", p);
    iet_delete_node(ios->iet, p);
}

void ios_delete_tree(IOS *ios) {
    if (ios->iet->curr != nullptr) lib_fault("ios_delete_tree: current subproblem still exists");
    // Has to run while the suite object and its pools still exist, because the deletions it
    // reports call the application's hook and return records to the pools. The assertions then
    // check that no record was left behind; the row and column pools were emptied by freezing.
    iet_delete_tree(ios->iet);
    xassert(ios->npd_pool->count == 0);
    xassert(ios->rgd_pool->count == 0);
    xassert(ios->cgd_pool->count == 0);
    xassert(ios->row_pool->count == 0);
    xassert(ios->col_pool->count == 0);
    for (DMP *pool : {ios->npd_pool, ios->rgd_pool, ios->cgd_pool, ios->row_pool, ios->col_pool})
        dmp_delete_pool(pool);
    lib_ufree(ios);
}

int ios_get_curr_node(IOS *ios) {
    return iet_get_curr_node(ios->iet);
}

int ios_get_next_node(IOS *ios, int p) {
    // Zero is not a node number, so it skips the check and is passed to the tree as it is.
    if (p != 0) listed_node(ios, p, "ios_get_next_node");
    return iet_get_next_node(ios->iet, p);
}

int ios_get_prev_node(IOS *ios, int p) {
    if (p != 0) listed_node(ios, p, "ios_get_prev_node");
    return iet_get_prev_node(ios->iet, p);
}

int ios_get_up_node(IOS *ios, int p) {
    valid_node(ios, p, "ios_get_up_node");
    return iet_get_up_node(ios->iet, p);
}

// Does not fault on a bad number: the result is then negative, which is what valid_node tests for.
int ios_get_node_lev(IOS *ios, int p) {
    return iet_get_node_lev(ios->iet, p);
}

int ios_get_node_cnt(IOS *ios, int p) {
    return iet_get_node_cnt(ios->iet, p);
}

int ios_pseudo_root(IOS *ios) {
    return iet_pseudo_root(ios->iet);
}

// ---- the current subproblem ----

void ios_set_obj_dir(IOS *ios, int dir) {
    need_curr(ios, "ios_set_obj_dir");
    if (!(dir == IOS_MIN || dir == IOS_MAX))
        lib_fault("ios_set_obj_dir: dir = %d; invalid parameter", dir);
    ios->dir = dir;
}

int ios_get_obj_dir(IOS *ios) {
    need_curr(ios, "ios_get_obj_dir");
    return ios->dir;
}

int ios_add_rows(IOS *ios, int nrs) {
    need_curr(ios, "ios_add_rows");
    IET *iet = ios->iet;
    int m = iet->m;
    // Written as a subtraction so that m + nrs cannot overflow: with m = 10 the largest nrs
    // accepted is INT_MAX - 10.
    if (nrs < 1 || nrs > INT_MAX - m)
        lib_fault("ios_add_rows: nrs = %d; invalid number of rows", nrs);
    iet_add_rows(iet, nrs);
    for (int i = m + 1; i <= iet->m; i++)
        iet->row[i]->glob->link = zeroed_atom<IOSRGD>(ios->rgd_pool);
    attach_values(ios, m + 1, iet->n + 1);
    // The new total is also the number of the last new row: adding 2 rows to 3 returns 5, and the
    // new ones are 4 and 5.
    return iet->m;
}

int ios_add_cols(IOS *ios, int ncs) {
    need_curr(ios, "ios_add_cols");
    IET *iet = ios->iet;
    int n = iet->n;
    if (ncs < 1 || ncs > INT_MAX - n)
        lib_fault("ios_add_cols: ncs = %d; invalid number of columns", ncs);
    iet_add_cols(iet, ncs);
    for (int j = n + 1; j <= iet->n; j++) {
        IOSCGD *cgd = zeroed_atom<IOSCGD>(ios->cgd_pool);
        // New columns start as continuous, so their bounds need not be integral until
        // ios_set_col_kind makes them integer.
        cgd->kind = IOS_CONT;
        iet->col[j]->glob->link = cgd;
    }
    attach_values(ios, iet->m + 1, n + 1);
    return iet->n;
}

int ios_check_name(const char *name) {
    return iet_check_name(name);
}

void ios_set_row_name(IOS *ios, int i, const char *name) {
    iet::set_row_name(ios->iet, i, name, "ios_set_row_name");
}

void ios_set_col_name(IOS *ios, int j, const char *name) {
    iet::set_col_name(ios->iet, j, name, "ios_set_col_name");
}

void ios_set_row_attr(IOS *ios, int i, int mark, void *link) {
    IOSRGD *rgd = static_cast<IOSRGD *>(iet::row_of(ios->iet, i, "ios_set_row_attr")->glob->link);
    rgd->mark = mark;
    rgd->link = link;
}

void ios_set_col_attr(IOS *ios, int j, int mark, void *link) {
    IOSCGD *cgd = ios::col_glob(ios, j, "ios_set_col_attr");
    cgd->mark = mark;
    cgd->link = link;
}

void ios_set_col_kind(IOS *ios, int j, int kind) {
    IETCOL *col = iet::col_of(ios->iet, j, "ios_set_col_kind");
    if (!(kind == IOS_CONT || kind == IOS_INT))
        lib_fault("ios_set_col_kind: j = %d; kind = %d; invalid column kind", j, kind);
    // Bounds set while the column was continuous are checked before it turns integer. With the
    // matching check in ios_set_col_bnds this keeps the bounds of an integer column integral,
    // whichever of the two is called first.
    if (kind == IOS_INT) check_int_bounds(j, col->type, col->lb, col->ub, "ios_set_col_kind");
    static_cast<IOSCGD *>(col->glob->link)->kind = kind;
}

void ios_set_row_bnds(IOS *ios, int i, int type, double lb, double ub) {
    // Called only for its faults, so that a missing subproblem or a bad row number is reported
    // ahead of a bad type.
    iet::row_of(ios->iet, i, "ios_set_row_bnds");
    if (!valid_type(type))
        lib_fault("ios_set_row_bnds: i = %d; type = %d; invalid row type", i, type);
    iet::set_row_bnds(ios->iet, i, type, lb, ub, "ios_set_row_bnds");
}

void ios_set_col_bnds(IOS *ios, int j, int type, double lb, double ub) {
    IOSCGD *cgd = ios::col_glob(ios, j, "ios_set_col_bnds");
    if (!valid_type(type))
        lib_fault("ios_set_col_bnds: j = %d; type = %d; invalid column type", j, type);
    // Comes after the type check, because the type decides which bounds are examined.
    if (cgd->kind == IOS_INT) check_int_bounds(j, type, lb, ub, "ios_set_col_bnds");
    iet::set_col_bnds(ios->iet, j, type, lb, ub, "ios_set_col_bnds");
}

void ios_set_obj_coef(IOS *ios, int j, double coef) {
    need_curr(ios, "ios_set_obj_coef");
    // Number 0 addresses the constant term of the objective, which belongs to no column and so
    // must bypass the range check in col_of.
    if (j == 0)
        ios->iet->c0 = coef;
    else
        iet::col_of(ios->iet, j, "ios_set_obj_coef")->coef = coef;
}

void ios_set_mat_row(IOS *ios, int i, int len, const int ind[], const double val[]) {
    iet::row_of(ios->iet, i, "ios_set_mat_row");
    // A length of 0 is accepted; the upper limit is the number of columns, as a row has at most
    // one element in each.
    if (!(0 <= len && len <= ios->iet->n))
        lib_fault("ios_set_mat_row: i = %d; len = %d; invalid row length", i, len);
    iet::set_mat_row(ios->iet, i, len, ind, val, "ios_set_mat_row");
}

void ios_set_mat_col(IOS *ios, int j, int len, const int ind[], const double val[]) {
    iet::col_of(ios->iet, j, "ios_set_mat_col");
    if (!(0 <= len && len <= ios->iet->m))
        lib_fault("ios_set_mat_col: j = %d; len = %d; invalid column length", j, len);
    iet::set_mat_col(ios->iet, j, len, ind, val, "ios_set_mat_col");
}

void ios_set_row_stat(IOS *ios, int i, int stat) {
    iet::row_of(ios->iet, i, "ios_set_row_stat");
    if (!valid_stat(stat))
        lib_fault("ios_set_row_stat: i = %d; stat = %d; invalid row status", i, stat);
    iet::set_row_stat(ios->iet, i, stat, "ios_set_row_stat");
}

void ios_set_col_stat(IOS *ios, int j, int stat) {
    iet::col_of(ios->iet, j, "ios_set_col_stat");
    if (!valid_stat(stat))
        lib_fault("ios_set_col_stat: j = %d; stat = %d; invalid column status", j, stat);
    iet::set_col_stat(ios->iet, j, stat, "ios_set_col_stat");
}

void ios_del_rows(IOS *ios, int nrs, const int num[]) {
    need_curr(ios, "ios_del_rows");
    IET *iet = ios->iet;
    if (!(1 <= nrs && nrs <= iet->m))
        lib_fault("ios_del_rows: nrs = %d; invalid number of rows", nrs);
    // each row's solution record is detached as it is listed
    for (int t = 1; t <= nrs; t++) {
        int i = num[t];
        if (!(1 <= i && i <= iet->m))
            lib_fault("ios_del_rows: num[%d] = %d; row number out of range", t, i);
        IETROW *row = iet->row[i];
        // A null record doubles as the mark of a row already listed, since every row of the
        // current subproblem otherwise has one. With num[1..3] = 4, 2, 4 the first step frees the
        // record of row 4 and the third finds it null and faults. No separate array of flags is
        // needed.
        if (row->locl == nullptr)
            lib_fault("ios_del_rows: num[%d] = %d; duplicate row numbers are not allowed", t, i);
        dmp_free_atom(ios->row_pool, row->locl);
        row->locl = nullptr;
    }
    // Comes last because the numbers in num refer to the numbering before the deletion.
    iet_del_rows(iet, nrs, num);
}

void ios_del_cols(IOS *ios, int ncs, const int num[]) {
    need_curr(ios, "ios_del_cols");
    IET *iet = ios->iet;
    if (!(1 <= ncs && ncs <= iet->n))
        lib_fault("ios_del_cols: ncs = %d; invalid number of columns", ncs);
    for (int t = 1; t <= ncs; t++) {
        int j = num[t];
        if (!(1 <= j && j <= iet->n))
            lib_fault("ios_del_cols: num[%d] = %d; column number out of range", t, j);
        IETCOL *col = iet->col[j];
        // The null record marks a repeated column in the same way as in ios_del_rows.
        if (col->locl == nullptr)
            lib_fault("ios_del_cols: num[%d] = %d; duplicate column indices are not allowed", t, j);
        dmp_free_atom(ios->col_pool, col->locl);
        col->locl = nullptr;
    }
    iet_del_cols(iet, ncs, num);
}

int ios_get_num_rows(IOS *ios) {
    need_curr(ios, "ios_get_num_rows");
    return ios->iet->m;
}

int ios_get_num_cols(IOS *ios) {
    need_curr(ios, "ios_get_num_cols");
    return ios->iet->n;
}

int ios_get_num_nz(IOS *ios) {
    need_curr(ios, "ios_get_num_nz");
    return ios->iet->nz;
}

const char *ios_get_row_name(IOS *ios, int i) {
    return iet::get_row_name(ios->iet, i, "ios_get_row_name");
}

const char *ios_get_col_name(IOS *ios, int j) {
    return iet::get_col_name(ios->iet, j, "ios_get_col_name");
}

int ios_get_row_mark(IOS *ios, int i) {
    return row_glob(ios, i, "ios_get_row_mark")->mark;
}

void *ios_get_row_link(IOS *ios, int i) {
    return row_glob(ios, i, "ios_get_row_link")->link;
}

int ios_get_col_mark(IOS *ios, int j) {
    return col_glob(ios, j, "ios_get_col_mark")->mark;
}

void *ios_get_col_link(IOS *ios, int j) {
    return col_glob(ios, j, "ios_get_col_link")->link;
}

int ios_get_col_kind(IOS *ios, int j) {
    return col_glob(ios, j, "ios_get_col_kind")->kind;
}

int ios_get_row_bnds(IOS *ios, int i, double *lb, double *ub) {
    return iet::get_row_bnds(ios->iet, i, lb, ub, "ios_get_row_bnds");
}

int ios_get_col_bnds(IOS *ios, int j, double *lb, double *ub) {
    return iet::get_col_bnds(ios->iet, j, lb, ub, "ios_get_col_bnds");
}

double ios_get_obj_coef(IOS *ios, int j) {
    need_curr(ios, "ios_get_obj_coef");
    if (j == 0) return ios->iet->c0;
    return iet::col_of(ios->iet, j, "ios_get_obj_coef")->coef;
}

int ios_get_mat_row(IOS *ios, int i, int ind[], double val[]) {
    return iet::get_mat_row(ios->iet, i, ind, val, "ios_get_mat_row");
}

int ios_get_mat_col(IOS *ios, int j, int ind[], double val[]) {
    return iet::get_mat_col(ios->iet, j, ind, val, "ios_get_mat_col");
}

int ios_p_status(IOS *ios) {
    need_curr(ios, "ios_p_status");
    return ios->p_stat;
}

int ios_d_status(IOS *ios) {
    need_curr(ios, "ios_d_status");
    return ios->d_stat;
}

// Either pointer may be null when that value is not wanted. The values come from the solution
// record and are zero after a revival until a solution is stored, while the returned status
// belongs to the row itself and is meaningful before that.
int ios_get_row_soln(IOS *ios, int i, double *prim, double *dual) {
    IETROW *row = iet::row_of(ios->iet, i, "ios_get_row_soln");
    const IOSROW *data = static_cast<IOSROW *>(row->locl);
    if (prim != nullptr) *prim = data->prim;
    if (dual != nullptr) *dual = data->dual;
    return row->stat;
}

int ios_get_col_soln(IOS *ios, int j, double *prim, double *dual) {
    IETCOL *col = iet::col_of(ios->iet, j, "ios_get_col_soln");
    const IOSCOL *data = static_cast<IOSCOL *>(col->locl);
    if (prim != nullptr) *prim = data->prim;
    if (dual != nullptr) *dual = data->dual;
    return col->stat;
}

double ios_get_row_pi(IOS *ios, int i) {
    return ios::row_data(ios, i, "ios_get_row_pi")->pi;
}

// The flag sits in the column's solution record, so it reads 0 for a column just revived or added
// and is lost on freezing.
int ios_is_col_frac(IOS *ios, int j) {
    return ios::col_data(ios, j, "ios_is_col_frac")->frac;
}
