// ovxiet -- the implicit enumeration tree: nodes frozen as differences from
// their parents, revival of a node as the current subproblem, and editing of
// the current subproblem.

#include "ios/ovxieti.h"

#include <limits.h>
#include <math.h>
#include <string.h>

#include <initializer_list>

using ovx::alloc_array;

namespace {

// Number of node slots a new tree starts with. grow_slots doubles it whenever the free list has
// run out, so the array goes 20, 40, 80 and so on.
constexpr int SLOTS_INIT = 20;
// Starting capacities of row[] and col[]. They must stay above zero, because reserve finds a
// larger capacity by doubling and would loop forever from zero.
constexpr int M_MAX_INIT = 50;
constexpr int N_MAX_INIT = 100;

template <typename T>
T *atom(DMP *pool) {
    // The atom's contents are not relied on: new_node clears its node with memset, and the other
    // callers assign the fields one by one. A field added to a record therefore needs an
    // assignment wherever that record is made.
    return static_cast<T *>(dmp_get_atom(pool));
}

// ---- rows and columns seen through one interface ----

struct ColSide;

// What differs between the row and the column side of the tree.  The item
// records (IETROW, IETCOL) share their field names, so the algorithms reach
// them directly; the rest goes through these accessors.
struct RowSide {
    using Glob = IETRGD;
    using Item = IETROW;
    using Other = ColSide;
    static constexpr int del_event = IET_RD;
    // An untouched row is free and basic, with zero bounds. Since new_item copies the defaults
    // into the old_ fields too, a row left like this produces no bounds or status entry when its
    // node is frozen.
    static constexpr int def_type = IET_FR;
    static constexpr int def_stat = IET_BS;
    static IETROW **&items(IET *t) { return t->row; }
    static int &count(IET *t) { return t->m; }
    static int &cap(IET *t) { return t->m_max; }
    static DMP *glob_pool(IET *t) { return t->rgd_pool; }
    static DMP *item_pool(IET *t) { return t->row_pool; }
    // The number has two uses. While a node is current it is the position in row[], or 0 for a row
    // the subproblem lacks; inside number_globs it serves for a while as a +1/-1 presence flag.
    static int &num(IETRGD *g) { return g->i; }
    // The list accessors return references so that the shared algorithms can replace the list head
    // as well as read it.
    static IETRGD *&add_list(IETNPD *n) { return n->r_add; }
    static IETDQE *&del_list(IETNPD *n) { return n->r_del; }
    static IETBQE *&bnds_list(IETNPD *n) { return n->r_bnds; }
    static IETAQE *&mat_list(IETNPD *n) { return n->r_mat; }
    static IETSQE *&stat_list(IETNPD *n) { return n->r_stat; }
    static IETRGD *&glob(IETAIJ *a) { return a->row; }
    static IETAIJ *&prev(IETAIJ *a) { return a->r_prev; }
    static IETAIJ *&next(IETAIJ *a) { return a->r_next; }
    static void init_item(IETROW *) {}
    // Empty because rows have no objective coefficient; ColSide saves one here. The shared code
    // can then call it for both sides without a test.
    static void keep_old(IETROW *) {}
    // texts
    static constexpr bool is_row = true;
    static constexpr const char *cnt_name = "nrs";
    static constexpr const char *range = "%s: i = %d; row number out of range";
    static constexpr const char *bad_name = "%s: i = %d; invalid name";
    static constexpr const char *bad_type = "%s: i = %d; type = %d; invalid row type";
    static constexpr const char *bad_bnds = "%s: i = %d; lb = %.*g; ub = %.*g; invalid row bounds";
    static constexpr const char *bad_stat = "%s: i = %d; stat = %d; invalid row status";
    static constexpr const char *bad_len = "%s: i = %d; len = %d; invalid row length";
    static constexpr const char *ind_range = "%s: i = %d; ind[%d] = %d; column index out of range";
    static constexpr const char *ind_dup =
        "%s: i = %d; ind[%d] = %d; duplicate column indices not allowed";
    static constexpr const char *ind_zero = "%s: i = %d; ind[%d] = %d; zero element not allowed";
    static constexpr const char *del_range = "%s: num[%d] = %d; row number out of range";
    static constexpr const char *del_dup = "%s: num[%d] = %d; duplicate row numbers not allowed";
};

struct ColSide {
    using Glob = IETCGD;
    using Item = IETCOL;
    using Other = RowSide;
    static constexpr int del_event = IET_CD;
    // A new column is fixed at zero and non-basic, so it adds nothing to the solution until its
    // bounds are set.
    static constexpr int def_type = IET_FX;
    static constexpr int def_stat = IET_NS;
    static IETCOL **&items(IET *t) { return t->col; }
    static int &count(IET *t) { return t->n; }
    static int &cap(IET *t) { return t->n_max; }
    static DMP *glob_pool(IET *t) { return t->cgd_pool; }
    static DMP *item_pool(IET *t) { return t->col_pool; }
    static int &num(IETCGD *g) { return g->j; }
    static IETCGD *&add_list(IETNPD *n) { return n->c_add; }
    static IETDQE *&del_list(IETNPD *n) { return n->c_del; }
    static IETBQE *&bnds_list(IETNPD *n) { return n->c_bnds; }
    static IETAQE *&mat_list(IETNPD *n) { return n->c_mat; }
    static IETSQE *&stat_list(IETNPD *n) { return n->c_stat; }
    static IETCGD *&glob(IETAIJ *a) { return a->col; }
    static IETAIJ *&prev(IETAIJ *a) { return a->c_prev; }
    static IETAIJ *&next(IETAIJ *a) { return a->c_next; }
    // Starts the current and the saved coefficient equal, so that iet_freeze_node records an
    // objective entry only if the coefficient is changed.
    static void init_item(IETCOL *c) { c->coef = c->old_coef = 0.0; }
    static void keep_old(IETCOL *c) { c->old_coef = c->coef; }
    static constexpr bool is_row = false;
    static constexpr const char *cnt_name = "ncs";
    static constexpr const char *range = "%s: j = %d; column number out of range";
    static constexpr const char *bad_name = "%s: j = %d; invalid name";
    static constexpr const char *bad_type = "%s: j = %d; type = %d; invalid column type";
    static constexpr const char *bad_bnds =
        "%s: j = %d; lb = %.*g; ub = %.*g; invalid column bounds";
    static constexpr const char *bad_stat = "%s: j = %d; stat = %d; invalid column status";
    static constexpr const char *bad_len = "%s: j = %d; len = %d; invalid column length";
    static constexpr const char *ind_range = "%s: j = %d; ind[%d] = %d; row index out of range";
    static constexpr const char *ind_dup =
        "%s: j = %d; ind[%d] = %d; duplicate row indices now allowed";
    static constexpr const char *ind_zero = "%s: j = %d; ind[%d] = %d; zero element not allowed";
    static constexpr const char *del_range = "%s: num[%d] = %d; column number out of range";
    static constexpr const char *del_dup = "%s: num[%d] = %d; duplicate column numbers not allowed";
};

// The item of the current subproblem that glob g stands for (g present).
template <typename S>
typename S::Item *item_of(IET *iet, typename S::Glob *g) {
    // With a number of 0 this would read the unused element items[0], so callers working from
    // frozen entries test the number first.
    return S::items(iet)[S::num(g)];
}

// ---- slots and the active list ----

void grow_slots(IET *iet) {
    // Slots are numbered from 1, leaving 0 free to mean "no node" and to end the free list. The
    // first call gives slots 1 to 20; a later one with 20 in use adds 21 to 40 and copies the old
    // ones across, so existing reference numbers keep their meaning.
    int nslots = iet->nslots;
    int size = nslots == 0 ? SLOTS_INIT : nslots + nslots;
    IETSLOT *slot = alloc_array<IETSLOT>(1 + size);
    if (iet->slot != nullptr) {
        memcpy(slot + 1, iet->slot + 1, (size_t)nslots * sizeof(IETSLOT));
        lib_ufree(iet->slot);
    }
    // the new slots enter the free list so that the lowest is taken first
    for (int p = size; p > nslots; p--) {
        slot[p].node = nullptr;
        slot[p].next = iet->avail;
        iet->avail = p;
    }
    iet->slot = slot;
    iet->nslots = size;
    xassert(iet->nslots > nslots);
}

// Adds the node at the tail, so the active list runs in order of creation. The node must not be in
// the list already, since both its links are overwritten.
void append_active(IET *iet, IETNPD *node) {
    node->prev = iet->tail;
    node->next = nullptr;
    if (iet->tail == nullptr)
        iet->head = node;
    else
        iet->tail->next = node;
    iet->tail = node;
    iet->a_cnt++;
}

// Takes the node out from any position, moving head or tail when it was at an end. The cleared
// links keep a removed node from leading back into the list.
void remove_active(IET *iet, IETNPD *node) {
    if (node->prev == nullptr)
        iet->head = node->next;
    else
        node->prev->next = node->next;
    if (node->next == nullptr)
        iet->tail = node->prev;
    else
        node->next->prev = node->prev;
    node->prev = node->next = nullptr;
    iet->a_cnt--;
}

// Creates an active node below `up` in the first free slot.
IETNPD *new_node(IET *iet, IETNPD *up) {
    // Only an empty free list makes the array grow, so slots given back by delete_one are used up
    // first.
    if (iet->avail == 0) grow_slots(iet);
    int p = iet->avail;
    iet->avail = iet->slot[p].next;
    IETNPD *node = atom<IETNPD>(iet->npd_pool);
    // Zeroing leaves every difference list empty and the child count at 0. An empty node describes
    // the same subproblem as its parent, and a zero count is what marks a node as active.
    memset(node, 0, sizeof *node);
    node->p = p;
    node->up = up;
    // Levels grow by one on the way down, so on one path no two nodes share a level. replay
    // depends on this when it compares where a row and a column were last set.
    node->level = up == nullptr ? 0 : up->level + 1;
    iet->slot[p].node = node;
    iet->slot[p].next = 0;
    append_active(iet, node);
    iet->n_cnt++;
    // n_cnt falls again when a node is deleted, but t_cnt does not: it counts the nodes ever
    // created.
    iet->t_cnt++;
    return node;
}

// The node in slot p, or null when p names none.
IETNPD *find_node(IET *iet, int p) {
    if (!(1 <= p && p <= iet->nslots)) return nullptr;
    return iet->slot[p].node;
}

// Like find_node, but reports an unknown number as a fault under the caller's name. Callers use
// the result at once, so they depend on lib_fault not returning.
IETNPD *node_of(IET *iet, int p, const char *fn) {
    IETNPD *node = find_node(iet, p);
    if (node == nullptr) lib_fault("%s: p = %d; invalid subproblem reference number", fn, p);
    return node;
}

// ---- capacities ----

// Grows row[] (or col[]) to hold `need` items, doubling the capacity.
template <typename S>
void reserve(IET *iet, int need) {
    int cap = S::cap(iet);
    if (need <= cap) return;
    // The doubling is done in a wider type so that it cannot overflow. A capacity of 50 with 120
    // needed goes 50, 100, 200; the limit below keeps 1 + c within an int.
    long long c = cap;
    while (c < need) c += c;
    if (c > INT_MAX - 1) c = INT_MAX - 1;
    typename S::Item **items = alloc_array<typename S::Item *>(1 + (int)c);
    int cnt = S::count(iet);
    // Only the items in use are moved. Positions do not change, so the numbers stored in the globs
    // remain right.
    if (cnt > 0) memcpy(items + 1, S::items(iet) + 1, (size_t)cnt * sizeof(items[0]));
    lib_ufree(S::items(iet));
    S::items(iet) = items;
    S::cap(iet) = (int)c;
}

// ---- elements ----

template <typename S>
void push_front(typename S::Item *item, IETAIJ *aij) {
    // Both links of this side are overwritten, so the element must not be in another list of the
    // same side. The links of the other side are untouched, which lets order_lists walk one side
    // while building the other.
    S::prev(aij) = nullptr;
    S::next(aij) = item->ptr;
    if (item->ptr != nullptr) S::prev(item->ptr) = aij;
    item->ptr = aij;
}

template <typename S>
void unlink(typename S::Item *item, IETAIJ *aij) {
    // A null prev means the element heads the list, and then the item's own pointer has to move.
    // Only side S is changed; the element stays in its list on the other side.
    if (S::prev(aij) == nullptr)
        item->ptr = S::next(aij);
    else
        S::next(S::prev(aij)) = S::next(aij);
    if (S::next(aij) != nullptr) S::prev(S::next(aij)) = S::prev(aij);
}

// Takes every element out of item k's list and out of the other side's
// lists; frees those the current node owns (set at it through the row or the
// column), leaves those of ancestors alone.
template <typename S>
void clear_line(IET *iet, typename S::Item *item) {
    using O = typename S::Other;
    IETAIJ *aij = item->ptr;
    while (aij != nullptr) {
        // Read before the element may be freed below.
        IETAIJ *next = S::next(aij);
        typename O::Item *other = item_of<O>(iet, O::glob(aij));
        // Only the other side's list needs repair element by element. The item's own list is
        // dropped as a whole after the loop.
        unlink<O>(other, aij);
        // The test uses mat_node as it stood before the edit, so set_mat may assign the new
        // mat_node only after this call. Otherwise elements still held by an ancestor's matrix
        // entry would be freed here.
        if (item->mat_node == iet->curr || other->mat_node == iet->curr)
            dmp_free_atom(iet->aij_pool, aij);
        iet->nz--;
        aij = next;
    }
    item->ptr = nullptr;
}

// Puts rows' and columns' element lists into increasing index order: column
// lists are rebuilt from the rows taken last to first, then row lists from
// the columns.  Elements need only be in the row lists beforehand.
void order_lists(IET *iet) {
    // The old column heads are dropped without being read, since replay links elements into row
    // lists alone. With rows 1 and 3 in a column, row 3 is pushed first and row 1 then goes in
    // front of it, which gives the order 1, 3.
    for (int j = 1; j <= iet->n; j++) iet->col[j]->ptr = nullptr;
    for (int i = iet->m; i >= 1; i--)
        for (IETAIJ *aij = iet->row[i]->ptr; aij != nullptr; aij = aij->r_next)
            push_front<ColSide>(iet->col[aij->col->j], aij);
    // The row heads can be cleared now because the column lists hold every element; doing it
    // before the first pass would lose them.
    for (int i = 1; i <= iet->m; i++) iet->row[i]->ptr = nullptr;
    for (int j = iet->n; j >= 1; j--)
        for (IETAIJ *aij = iet->col[j]->ptr; aij != nullptr; aij = aij->c_next)
            push_front<RowSide>(iet->row[aij->row->i], aij);
}

// ---- reviving ----

// A fresh item with the defaults, standing for glob g.
template <typename S>
typename S::Item *new_item(IET *iet, typename S::Glob *g, IETNPD *mat_node) {
    typename S::Item *item = atom<typename S::Item>(S::item_pool(iet));
    item->glob = g;
    // Current and saved values start equal, so the item differs from its parent's state only after
    // a change.
    item->type = item->old_type = S::def_type;
    item->lb = item->ub = item->old_lb = item->old_ub = 0.0;
    S::init_item(item);
    item->mat_node = mat_node;
    item->ptr = nullptr;
    item->stat = item->old_stat = S::def_stat;
    // The locl pointer lives in the item and is not stored by freezing, so it is null again after
    // each revival. The link pointer is kept in the glob and lasts.
    item->locl = nullptr;
    item->mark = 0;
    return item;
}

// Steps 2 and 3 of a revival for one side: marks the globs created along the
// path present and those deleted along it absent, then numbers the present
// ones in creation order.
template <typename S>
void number_globs(IET *iet, IETNPD *root) {
    using G = typename S::Glob;
    // Globs are chained through temp in the order they appear on the path. A deleted glob stays in
    // the chain and is passed over when the numbers are given out.
    G *order = nullptr, *last = nullptr;
    int cnt = 0;
    for (IETNPD *nd = root; nd != nullptr; nd = nd->temp) {
        for (G *g = S::add_list(nd); g != nullptr; g = g->next) {
            // Numbers must be 0 outside the current subproblem, which release_items and del_items
            // see to. A stale one would fail here.
            xassert(S::num(g) == 0);
            S::num(g) = +1;
            g->temp = nullptr;
            if (last == nullptr)
                order = g;
            else
                last->temp = g;
            last = g;
            cnt++;
        }
        for (IETDQE *dqe = S::del_list(nd); dqe != nullptr; dqe = dqe->next) {
            G *g = static_cast<G *>(dqe->glob);
            // A deletion entry refers to a glob added higher up the path and not deleted since, so
            // it must be marked present.
            xassert(S::num(g) == +1);
            S::num(g) = -1;
            cnt--;
        }
    }
    // The capacity is made ready once, when the final count is known, before any item is stored.
    reserve<S>(iet, cnt);
    int k = 0;
    for (G *g = order; g != nullptr; g = g->temp) {
        if (S::num(g) == +1) {
            // If the root adds three rows and a child deletes the second and adds another, the
            // first gets 1, the third 2 and the new one 3, while the deleted one returns to 0.
            // Rows of the deepest node therefore always come last, which add_items uses.
            S::num(g) = ++k;
            xassert(k <= S::cap(iet));
            // The creating node is taken as the place where the matrix line was last set, until
            // find_mat_nodes finds a deeper one.
            S::items(iet)[k] = new_item<S>(iet, g, g->host);
        } else
            S::num(g) = 0;
    }
    S::count(iet) = k;
}

// Step 4: the deepest node of the path with a matrix entry of an item
// becomes the item's mat_node.
template <typename S>
void find_mat_nodes(IET *iet, IETNPD *root) {
    // The path is walked from the root down, so a later assignment overrides an earlier one and
    // the deepest node wins.
    for (IETNPD *nd = root; nd != nullptr; nd = nd->temp)
        for (IETAQE *aqe = S::mat_list(nd); aqe != nullptr; aqe = aqe->next) {
            auto *g = static_cast<typename S::Glob *>(aqe->glob);
            if (S::num(g) > 0) item_of<S>(iet, g)->mat_node = nd;
        }
}

template <typename S>
void keep_old_values(IET *iet) {
    // Called just before the node's own entries are replayed, so the saved values are those
    // inherited from the parent. If the parent has an upper bound of 10 and this node sets 5,
    // old_ub holds 10 and freezing sees the change.
    for (int k = 1; k <= S::count(iet); k++) {
        typename S::Item *item = S::items(iet)[k];
        item->old_type = item->type;
        item->old_lb = item->lb;
        item->old_ub = item->ub;
        item->old_stat = item->stat;
        S::keep_old(item);
    }
}

// Step 5 for one node and one side: bounds, matrix and status entries.
template <typename S>
void replay(IET *iet, IETNPD *nd) {
    using G = typename S::Glob;
    using O = typename S::Other;
    for (IETBQE *bqe = S::bnds_list(nd); bqe != nullptr; bqe = bqe->next) {
        G *g = static_cast<G *>(bqe->glob);
        // The glob was deleted further down the path, so this entry has no item to apply to.
        if (S::num(g) == 0) continue;
        typename S::Item *item = item_of<S>(iet, g);
        // An entry carries the type and both bounds together and replaces all three. Since nodes
        // are replayed from the root down, the deepest entry is the one that remains.
        item->type = bqe->type;
        item->lb = bqe->lb;
        item->ub = bqe->ub;
    }
    for (IETAQE *aqe = S::mat_list(nd); aqe != nullptr; aqe = aqe->next) {
        G *g = static_cast<G *>(aqe->glob);
        // A line set again deeper in the path replaces this entry as a whole, so its elements are
        // skipped. For a row set at levels 1 and 3, only the level 3 entry is used.
        if (S::num(g) == 0 || item_of<S>(iet, g)->mat_node != nd) continue;
        for (IETAIJ *aij = aqe->ptr; aij != nullptr; aij = aij->link) {
            xassert(S::glob(aij) == g);
            auto *og = O::glob(aij);
            // The element also drops out if its other line was set again deeper. For a row set at
            // level 1 whose column was set at level 2, the column's entry alone decides what
            // stands there. At equal levels the element is kept, as it is stored in just one of
            // the two entries.
            if (O::num(og) == 0 || item_of<O>(iet, og)->mat_node->level > nd->level) continue;
            // linked into the row lists only; order_lists builds the rest
            push_front<RowSide>(iet->row[aij->row->i], aij);
            iet->nz++;
        }
    }
    for (IETSQE *sqe = S::stat_list(nd); sqe != nullptr; sqe = sqe->next) {
        G *g = static_cast<G *>(sqe->glob);
        if (S::num(g) != 0) item_of<S>(iet, g)->stat = sqe->stat;
    }
}

template <typename T>
void free_list(DMP *pool, T *&head) {
    while (head != nullptr) {
        // The successor is read before the atom goes back to the pool. The caller's head ends up
        // null, so freeing the same list again does nothing.
        T *next = head->next;
        dmp_free_atom(pool, head);
        head = next;
    }
}

// Frees a node's bounds, objective, matrix and status entries; the elements
// of the matrix entries too when free_elements is set.
void free_entries(IET *iet, IETNPD *nd, bool free_elements) {
    free_list(iet->bqe_pool, nd->r_bnds);
    free_list(iet->bqe_pool, nd->c_bnds);
    free_list(iet->cqe_pool, nd->c_obj);
    // Elements hang on the matrix entries, so they have to be freed before the entries are. On a
    // revival they are spared, because the live row and column lists are using them.
    for (IETAQE **list : {&nd->r_mat, &nd->c_mat}) {
        if (free_elements)
            for (IETAQE *aqe = *list; aqe != nullptr; aqe = aqe->next)
                while (aqe->ptr != nullptr) {
                    IETAIJ *next = aqe->ptr->link;
                    dmp_free_atom(iet->aij_pool, aqe->ptr);
                    aqe->ptr = next;
                }
        free_list(iet->aqe_pool, *list);
    }
    free_list(iet->sqe_pool, nd->r_stat);
    free_list(iet->sqe_pool, nd->c_stat);
}

// ---- freezing ----

template <typename S>
void freeze_side(IET *iet, IETNPD *node) {
    using O = typename S::Other;
    for (int k = 1; k <= S::count(iet); k++) {
        typename S::Item *item = S::items(iet)[k];
        // The comparison is exact and made with the inherited values. A bound changed from 10 to 5
        // and back to 10 leaves no entry.
        if (item->type != item->old_type || item->lb != item->old_lb || item->ub != item->old_ub) {
            IETBQE *bqe = atom<IETBQE>(iet->bqe_pool);
            bqe->glob = item->glob;
            bqe->type = item->type;
            bqe->lb = item->lb;
            bqe->ub = item->ub;
            bqe->next = S::bnds_list(node);
            S::bnds_list(node) = bqe;
        }
        // An entry is written even if the line has no elements. It is the only record that the
        // line was emptied here; without it a revival would bring back the ancestor's elements.
        if (item->mat_node == node) {
            // an element set at this node through both its row and its
            // column is held by the row's entry only
            IETAQE *aqe = atom<IETAQE>(iet->aqe_pool);
            aqe->glob = item->glob;
            aqe->ptr = nullptr;
            for (IETAIJ *aij = item->ptr; aij != nullptr; aij = S::next(aij)) {
                // Storing the element in both entries would make delete_one free it twice and
                // replay link it twice.
                if (!S::is_row && item_of<O>(iet, O::glob(aij))->mat_node == node) continue;
                aij->link = aqe->ptr;
                aqe->ptr = aij;
            }
            aqe->next = S::mat_list(node);
            S::mat_list(node) = aqe;
        }
        if (item->stat != item->old_stat) {
            IETSQE *sqe = atom<IETSQE>(iet->sqe_pool);
            sqe->glob = item->glob;
            sqe->stat = item->stat;
            sqe->next = S::stat_list(node);
            S::stat_list(node) = sqe;
        }
    }
}

template <typename S>
void release_items(IET *iet) {
    for (int k = 1; k <= S::count(iet); k++) {
        typename S::Item *item = S::items(iet)[k];
        // Checks that numbers and positions still agree, then resets the number to 0 as
        // number_globs expects at the next revival.
        xassert(S::num(item->glob) == k);
        S::num(item->glob) = 0;
        dmp_free_atom(S::item_pool(iet), item);
    }
    S::count(iet) = 0;
}

// ---- deleting ----

// Hook event of a row or column that disappears for good, then its glob and
// name are freed.  The name goes to the hook from a buffer of its own.
template <typename S>
void destroy_glob(IET *iet, typename S::Glob *g) {
    // The hook runs while the glob still exists, so the link it receives is the one stored there.
    // The name is valid only during the call, and iet->name_buf is left alone, so a name returned
    // earlier by a query keeps its text.
    if (iet->hook != nullptr) {
        char name[IET_NAME_MAX + 1];
        iet->hook(iet->info, S::del_event, g->name == nullptr ? nullptr : get_str(name, g->name),
                  g->link);
    }
    if (g->name != nullptr) delete_str(g->name);
    dmp_free_atom(S::glob_pool(iet), g);
}

// Deletes one childless node (already out of the active list).
void delete_one(IET *iet, IETNPD *node) {
    // Rows and columns created at this node belong to it and go with it, each with its own hook
    // event. The head is advanced first because destroy_glob frees the record.
    while (node->r_add != nullptr) {
        IETRGD *g = node->r_add;
        node->r_add = g->next;
        destroy_glob<RowSide>(iet, g);
    }
    while (node->c_add != nullptr) {
        IETCGD *g = node->c_add;
        node->c_add = g->next;
        destroy_glob<ColSide>(iet, g);
    }
    // Only the deletion records are freed here. The rows and columns they name belong to
    // ancestors.
    free_list(iet->dqe_pool, node->r_del);
    free_list(iet->dqe_pool, node->c_del);
    free_entries(iet, node, true);
    int p = node->p;
    xassert(iet->slot[p].node == node);
    // The slot goes to the front of the free list, so the next node created takes over this
    // reference number. A number kept by a caller after the deletion may then name a different
    // node.
    iet->slot[p].node = nullptr;
    iet->slot[p].next = iet->avail;
    iet->avail = p;
    if (iet->hook != nullptr) iet->hook(iet->info, IET_ND, nullptr, node->link);
    dmp_free_atom(iet->npd_pool, node);
    iet->n_cnt--;
}

// ---- editing the current subproblem ----

template <typename S>
typename S::Item *item_at(IET *iet, int k, const char *fn) {
    // Tested before the range, so that a missing current subproblem is reported as such and not as
    // a bad number.
    iet::need_curr(iet, fn);
    if (!(1 <= k && k <= S::count(iet))) lib_fault(S::range, fn, k);
    return S::items(iet)[k];
}

template <typename S>
void add_items(IET *iet, int cnt, const char *fn) {
    iet::need_curr(iet, fn);
    int have = S::count(iet);
    // cnt > INT_MAX - have would wrap the new count around
    if (cnt < 1 || cnt > INT_MAX - have)
        lib_fault("%s: %s = %d; invalid parameter", fn, S::cnt_name, cnt);
    // May move the array, so S::items is read again afterwards and no earlier pointer to it is
    // kept.
    reserve<S>(iet, have + cnt);
    IETNPD *node = iet->curr;
    // the rows created at the current node are the last rows of the subproblem
    typename S::Glob *tail = nullptr;
    // The last item tells whether the node has created anything yet, since numbering puts its own
    // rows after the inherited ones and del_items keeps that order. New globs are chained after
    // that one.
    if (have > 0 && S::items(iet)[have]->glob->host == node) {
        tail = S::items(iet)[have]->glob;
        xassert(tail->next == nullptr);
    } else
        xassert(S::add_list(node) == nullptr);
    for (int k = have + 1; k <= have + cnt; k++) {
        auto *g = atom<typename S::Glob>(S::glob_pool(iet));
        g->host = node;
        g->name = nullptr;
        // Numbers continue from the present count: with 3 rows in place, adding 2 gives 4 and 5.
        S::num(g) = k;
        g->link = nullptr;
        g->temp = g->next = nullptr;
        if (tail == nullptr)
            S::add_list(node) = g;
        else
            tail->next = g;
        tail = g;
        // The new item counts as set at the current node, so freezing writes a matrix entry for it
        // even if no elements are added.
        S::items(iet)[k] = new_item<S>(iet, g, node);
    }
    S::count(iet) = have + cnt;
}

template <typename S>
void set_name(IET *iet, int k, const char *name, const char *fn) {
    typename S::Item *item = item_at<S>(iet, k, fn);
    auto *g = item->glob;
    // Null erases the name. The name is stored in the glob and not in the node's differences, so a
    // change shows in every subproblem that has this row or column.
    if (name == nullptr) {
        if (g->name != nullptr) {
            delete_str(g->name);
            g->name = nullptr;
        }
        return;
    }
    if (iet_check_name(name)) lib_fault(S::bad_name, fn, k);
    // The string object is made on first use and then reused when the name is replaced.
    if (g->name == nullptr) g->name = create_str(iet->str_pool);
    set_str(g->name, name);
}

// Keeps the bounds type `type` has (0 for the others) and gives a non-basic
// status the one the type allows: false for an unknown type.  A double bound
// must have lb < ub (the caller checks).
bool fit_bounds(int type, double &lb, double &ub, int &stat) {
    int fit;
    switch (type) {
    case IET_FR:
        lb = ub = 0.0;
        fit = IET_NF;
        break;
    case IET_LO:
        ub = 0.0;
        fit = IET_NL;
        break;
    case IET_UP:
        lb = 0.0;
        fit = IET_NU;
        break;
    case IET_DB:
        // A status already at one of the two bounds is kept. Otherwise the bound nearer to zero is
        // chosen: -1 and 8 give the lower one, -8 and 1 the upper one, and a tie gives the lower.
        fit = stat == IET_NL || stat == IET_NU ? stat : fabs(ub) >= fabs(lb) ? IET_NL : IET_NU;
        break;
    case IET_FX:
        // A fixed item takes its value from lb; the ub passed in is ignored.
        ub = lb;
        fit = IET_NS;
        break;
    default:
        return false;
    }
    // A basic status is valid with any bounds type and is left as it is.
    if (stat != IET_BS) stat = fit;
    return true;
}

template <typename S>
void set_bnds(IET *iet, int k, int type, double lb, double ub, const char *fn) {
    typename S::Item *item = item_at<S>(iet, k, fn);
    // The status is adjusted in a local copy and the item is written only after both checks have
    // passed.
    int stat = item->stat;
    // Written as a negation so that a NaN bound is rejected as well as equal or crossed bounds.
    // The two 15s are the digits printed for each bound.
    if (type == IET_DB && !(lb < ub)) lib_fault(S::bad_bnds, fn, k, 15, lb, 15, ub);
    if (!fit_bounds(type, lb, ub, stat)) lib_fault(S::bad_type, fn, k, type);
    item->type = type;
    item->lb = lb;
    item->ub = ub;
    item->stat = stat;
}

template <typename S>
void set_stat(IET *iet, int k, int stat, const char *fn) {
    typename S::Item *item = item_at<S>(iet, k, fn);
    if (!(IET_BS <= stat && stat <= IET_NS)) lib_fault(S::bad_stat, fn, k, stat);
    // Any non-basic request is turned into the status the bounds type allows: asking for the upper
    // bound on an item with only a lower one gives IET_NL. With a double bound, everything except
    // IET_NU becomes IET_NL.
    if (stat != IET_BS) switch (item->type) {
        case IET_FR:
            stat = IET_NF;
            break;
        case IET_LO:
            stat = IET_NL;
            break;
        case IET_UP:
            stat = IET_NU;
            break;
        case IET_FX:
            stat = IET_NS;
            break;
        default:
            if (stat != IET_NU) stat = IET_NL;
        }
    item->stat = stat;
}

template <typename S>
void set_mat(IET *iet, int k, int len, const int ind[], const double val[], const char *fn) {
    using O = typename S::Other;
    typename S::Item *item = item_at<S>(iet, k, fn);
    // The old elements go before the new ones are looked at, so the call replaces the line and
    // does not add to it. A len of 0 leaves it empty.
    clear_line<S>(iet, item);
    int n = O::count(iet);
    if (!(0 <= len && len <= n)) lib_fault(S::bad_len, fn, k, len);
    typename O::Item **others = O::items(iet);
    for (int t = 1; t <= len; t++) {
        int q = ind[t];
        if (!(1 <= q && q <= n)) lib_fault(S::ind_range, fn, k, t, q);
        typename O::Item *other = others[q];
        // The mark finds a repeated index in one step, without searching the elements already
        // added.
        if (other->mark) lib_fault(S::ind_dup, fn, k, t, q);
        if (val[t] == 0.0) lib_fault(S::ind_zero, fn, k, t, q);
        other->mark = 1;
        IETAIJ *aij = atom<IETAIJ>(iet->aij_pool);
        S::glob(aij) = item->glob;
        O::glob(aij) = other->glob;
        aij->val = val[t];
        aij->link = nullptr;
        // Each element joins both lists at the front, so the line reads back in reverse: indices
        // 3, 1 are returned as 1, 3. The next revival sorts the lists by index.
        push_front<S>(item, aij);
        push_front<O>(other, aij);
        iet->nz++;
    }
    // Marks have to be zero between calls, because del_items and the next set_mat use the same
    // field.
    for (int t = 1; t <= len; t++) others[ind[t]]->mark = 0;
    // Makes this node the line's latest setter, so that freezing stores its elements and replay
    // ignores those of ancestors.
    item->mat_node = iet->curr;
}

template <typename S>
void del_items(IET *iet, int cnt, const int num[], const char *fn) {
    iet::need_curr(iet, fn);
    typename S::Item **items = S::items(iet);
    int have = S::count(iet);
    if (!(1 <= cnt && cnt <= have))
        lib_fault("%s: %s = %d; invalid parameter", fn, S::cnt_name, cnt);
    // All numbers are checked and marked before anything is removed, so they refer to the
    // numbering in force when the call was made.
    for (int t = 1; t <= cnt; t++) {
        int k = num[t];
        if (!(1 <= k && k <= have)) lib_fault(S::del_range, fn, t, k);
        if (items[k]->mark) lib_fault(S::del_dup, fn, t, k);
        items[k]->mark = 1;
    }
    IETNPD *node = iet->curr;
    typename S::Glob *gone = nullptr; // globs hosted here, chained through temp
    int kept = 0;
    for (int k = 1; k <= have; k++) {
        typename S::Item *item = items[k];
        if (!item->mark) {
            // Survivors move down in place, which is possible because kept never passes k.
            // Deleting 2 and 4 out of 5 leaves 1, 3 and 5 as the new 1, 2 and 3.
            items[++kept] = item;
            S::num(item->glob) = kept;
            continue;
        }
        // Must come before the item is freed, since the elements have to leave the lists of the
        // other side.
        clear_line<S>(iet, item);
        auto *g = item->glob;
        S::num(g) = 0;
        // A glob created here is known to no other node, because the current node has no children,
        // so it can be destroyed. One created by an ancestor may be present in other branches, so
        // only its deletion is recorded.
        if (g->host == node) {
            g->temp = gone;
            gone = g;
        } else {
            IETDQE *dqe = atom<IETDQE>(iet->dqe_pool);
            dqe->glob = g;
            dqe->next = S::del_list(node);
            S::del_list(node) = dqe;
        }
        dmp_free_atom(S::item_pool(iet), item);
    }
    S::count(iet) = kept;
    // the rows this node hosts, in their new order
    typename S::Glob *tail = nullptr;
    // The list is rebuilt from the surviving items, which removes the globs about to be destroyed
    // and keeps the order of the numbers.
    S::add_list(node) = nullptr;
    for (int k = 1; k <= kept; k++) {
        auto *g = items[k]->glob;
        if (g->host != node) continue;
        if (tail == nullptr)
            S::add_list(node) = g;
        else
            tail->next = g;
        tail = g;
    }
    if (tail != nullptr) tail->next = nullptr;
    // Destroying is left to the end so that the hook runs after the lists, numbers and count are
    // settled. The chain was built at the front, so the highest number is reported first: 5 before
    // 2.
    while (gone != nullptr) {
        auto *g = gone;
        gone = g->temp;
        destroy_glob<S>(iet, g);
    }
}

template <typename S>
int get_mat(IET *iet, int k, int ind[], double val[], const char *fn) {
    using O = typename S::Other;
    typename S::Item *item = item_at<S>(iet, k, fn);
    int len = 0;
    for (IETAIJ *aij = item->ptr; aij != nullptr; aij = S::next(aij)) {
        // Results are stored from position 1, leaving ind[0] and val[0] unused. Passing null for
        // both arrays just gives the length.
        len++;
        if (ind != nullptr) ind[len] = O::num(O::glob(aij));
        if (val != nullptr) val[len] = aij->val;
    }
    return len;
}

template <typename S>
int get_bnds(IET *iet, int k, double *lb, double *ub, const char *fn) {
    typename S::Item *item = item_at<S>(iet, k, fn);
    // A bound the type lacks comes back as 0, and a fixed item gives the same value twice, since
    // fit_bounds stored them that way.
    if (lb != nullptr) *lb = item->lb;
    if (ub != nullptr) *ub = item->ub;
    return item->type;
}

template <typename S>
const char *get_name(IET *iet, int k, const char *fn) {
    typename S::Item *item = item_at<S>(iet, k, fn);
    // The text is placed in one buffer shared by rows and columns, so it lasts only until the next
    // name query. An item without a name gives null.
    return item->glob->name == nullptr ? nullptr : get_str(iet->name_buf, item->glob->name);
}

} // namespace

// ---- helpers for the suite object ----

namespace iet {

// Callers use iet->curr directly after this, so they depend on lib_fault not returning. The
// functions of this namespace take fn so that a fault names the outer operation.
void need_curr(IET *iet, const char *fn) {
    if (iet->curr == nullptr) lib_fault("%s: current subproblem does not exist", fn);
}

IETROW *row_of(IET *iet, int i, const char *fn) {
    return item_at<RowSide>(iet, i, fn);
}

IETCOL *col_of(IET *iet, int j, const char *fn) {
    return item_at<ColSide>(iet, j, fn);
}

void set_row_name(IET *iet, int i, const char *name, const char *fn) {
    set_name<RowSide>(iet, i, name, fn);
}

void set_col_name(IET *iet, int j, const char *name, const char *fn) {
    set_name<ColSide>(iet, j, name, fn);
}

void set_row_bnds(IET *iet, int i, int type, double lb, double ub, const char *fn) {
    set_bnds<RowSide>(iet, i, type, lb, ub, fn);
}

void set_col_bnds(IET *iet, int j, int type, double lb, double ub, const char *fn) {
    set_bnds<ColSide>(iet, j, type, lb, ub, fn);
}

void set_mat_row(IET *iet, int i, int len, const int ind[], const double val[], const char *fn) {
    set_mat<RowSide>(iet, i, len, ind, val, fn);
}

void set_mat_col(IET *iet, int j, int len, const int ind[], const double val[], const char *fn) {
    set_mat<ColSide>(iet, j, len, ind, val, fn);
}

const char *get_row_name(IET *iet, int i, const char *fn) {
    return get_name<RowSide>(iet, i, fn);
}

const char *get_col_name(IET *iet, int j, const char *fn) {
    return get_name<ColSide>(iet, j, fn);
}

int get_row_bnds(IET *iet, int i, double *lb, double *ub, const char *fn) {
    return get_bnds<RowSide>(iet, i, lb, ub, fn);
}

int get_col_bnds(IET *iet, int j, double *lb, double *ub, const char *fn) {
    return get_bnds<ColSide>(iet, j, lb, ub, fn);
}

int get_mat_row(IET *iet, int i, int ind[], double val[], const char *fn) {
    return get_mat<RowSide>(iet, i, ind, val, fn);
}

int get_mat_col(IET *iet, int j, int ind[], double val[], const char *fn) {
    return get_mat<ColSide>(iet, j, ind, val, fn);
}

// Writes a column's new bounds straight into a frozen, childless node without reviving it. The
// entries are differences from the parent, so `was` has to show the column as the parent leaves
// it; p must be valid, as it is not checked.
void put_col_bnds(IET *iet, int p, const IETCOL *was, int type, double lb, double ub) {
    IETNPD *node = iet->slot[p].node;
    xassert(node != NULL && node->count == 0 && node != iet->curr);
    // The entries below are stored as whole lists, so anything already there would be lost.
    xassert(node->c_bnds == NULL && node->c_stat == NULL);
    int stat = was->stat;
    xassert(type != IET_DB || lb < ub);
    // Works on the local copies of the bounds and status, giving the same result as set_bnds would
    // on a current node.
    bool known = fit_bounds(type, lb, ub, stat);
    xassert(known);
    // Unchanged values leave no entry, as in freeze_side. Narrowing 0..10 to 0..3 writes one
    // bounds entry and no status entry.
    if (type != was->type || lb != was->lb || ub != was->ub) {
        IETBQE *bqe = atom<IETBQE>(iet->bqe_pool);
        bqe->glob = was->glob;
        bqe->type = type;
        bqe->lb = lb;
        bqe->ub = ub;
        bqe->next = nullptr;
        node->c_bnds = bqe;
    }
    // Happens when the new type no longer allows the old status: a column at its lower bound that
    // becomes fixed goes from IET_NL to IET_NS.
    if (stat != was->stat) {
        IETSQE *sqe = atom<IETSQE>(iet->sqe_pool);
        sqe->glob = was->glob;
        sqe->stat = stat;
        sqe->next = nullptr;
        node->c_stat = sqe;
    }
}

void set_row_stat(IET *iet, int i, int stat, const char *fn) {
    set_stat<RowSide>(iet, i, stat, fn);
}

void set_col_stat(IET *iet, int j, int stat, const char *fn) {
    set_stat<ColSide>(iet, j, stat, fn);
}

} // namespace iet

// ---- tree and nodes ----

IET *iet_create_tree(void) {
    IET *iet = static_cast<IET *>(lib_umalloc(sizeof(IET)));
    iet->npd_pool = dmp_create_pool(sizeof(IETNPD));
    iet->rgd_pool = dmp_create_pool(sizeof(IETRGD));
    iet->cgd_pool = dmp_create_pool(sizeof(IETCGD));
    iet->dqe_pool = dmp_create_pool(sizeof(IETDQE));
    iet->bqe_pool = dmp_create_pool(sizeof(IETBQE));
    iet->cqe_pool = dmp_create_pool(sizeof(IETCQE));
    iet->aqe_pool = dmp_create_pool(sizeof(IETAQE));
    iet->aij_pool = dmp_create_pool(sizeof(IETAIJ));
    iet->sqe_pool = dmp_create_pool(sizeof(IETSQE));
    iet->row_pool = dmp_create_pool(sizeof(IETROW));
    iet->col_pool = dmp_create_pool(sizeof(IETCOL));
    iet->str_pool = create_str_pool();
    iet->name_buf = alloc_array<char>(IET_NAME_MAX + 1);
    // These three have to be set before grow_slots, which reads them to decide the size and
    // whether there is an old array to copy.
    iet->nslots = 0;
    iet->avail = 0;
    iet->slot = nullptr;
    grow_slots(iet);
    iet->head = iet->tail = nullptr;
    iet->a_cnt = iet->n_cnt = iet->t_cnt = 0;
    iet->hook = nullptr;
    iet->info = nullptr;
    iet->curr = nullptr;
    iet->m_max = M_MAX_INIT;
    iet->n_max = N_MAX_INIT;
    iet->m = iet->n = iet->nz = 0;
    iet->c0 = iet->c0_old = 0.0;
    iet->row = alloc_array<IETROW *>(1 + iet->m_max);
    iet->col = alloc_array<IETCOL *>(1 + iet->n_max);
    // The tree starts with its root as the only active node, with reference number 1. Nothing is
    // current yet, so the root must be revived before rows or columns can be added.
    new_node(iet, nullptr);
    return iet;
}

void iet_install_hook(IET *iet, IETHOOK hook, void *info) {
    // A null hook turns the events off. The info pointer is handed back as the first argument of
    // each event.
    iet->hook = hook;
    iet->info = info;
}

void iet_revive_node(IET *iet, int p) {
    IETNPD *node = node_of(iet, p, "iet_revive_node");
    // A node with children is closed to change, because their stored differences are taken against
    // it.
    if (node->count > 0)
        lib_fault("iet_revive_node: p = %d; reviving inactive subproblem not allowed", p);
    if (iet->curr != nullptr) lib_fault("iet_revive_node: current subproblem already exists");
    // 1. the path from the root down to p, through temp
    IETNPD *root = node;
    node->temp = nullptr;
    while (root->up != nullptr) {
        // The tree has only parent links, so the way down is noted in temp. Later steps follow it
        // from the root to this node.
        root->up->temp = root;
        root = root->up;
    }
    xassert(root == iet->slot[1].node);
    // 2, 3. which rows and columns exist, and their numbers
    number_globs<RowSide>(iet, root);
    number_globs<ColSide>(iet, root);
    // 4. the node where each matrix row and column was last set
    find_mat_nodes<RowSide>(iet, root);
    find_mat_nodes<ColSide>(iet, root);
    // 5. replay the differences, root first
    iet->c0 = 0.0;
    iet->nz = 0;
    for (IETNPD *nd = root; nd != nullptr; nd = nd->temp) {
        // At this point the items hold what the parent passes on. Freezing compares with this
        // copy, so it has to be taken before the node's own entries are applied.
        if (nd == node) {
            keep_old_values<RowSide>(iet);
            keep_old_values<ColSide>(iet);
            iet->c0_old = iet->c0;
        }
        replay<RowSide>(iet, nd);
        replay<ColSide>(iet, nd);
        for (IETCQE *cqe = nd->c_obj; cqe != nullptr; cqe = cqe->next) {
            // An entry without a glob holds the constant term of the objective. A column number of
            // 0 means the column was deleted further down.
            if (cqe->glob == nullptr)
                iet->c0 = cqe->coef;
            else if (cqe->glob->j != 0)
                iet->col[cqe->glob->j]->coef = cqe->coef;
        }
    }
    order_lists(iet);
    // 6. the node's own entries are recomputed when it is frozen; its
    // deletion entries stay, since freezing does not record deletions
    free_entries(iet, node, false);
    // The node stays in the active list while it is current. It must be frozen before it can be
    // cloned or deleted.
    iet->curr = node;
}

void iet_freeze_node(IET *iet) {
    IETNPD *node = iet->curr;
    if (node == nullptr) lib_fault("iet_freeze_node: current subproblem does not exist");
    xassert(node->r_bnds == NULL);
    xassert(node->c_bnds == NULL);
    xassert(node->c_obj == NULL);
    xassert(node->r_mat == NULL);
    xassert(node->c_mat == NULL);
    xassert(node->r_stat == NULL);
    xassert(node->c_stat == NULL);
    // Both sides are frozen before either is released, since the column pass looks up rows to see
    // which elements the row entries already hold.
    freeze_side<RowSide>(iet, node);
    freeze_side<ColSide>(iet, node);
    for (int j = 1; j <= iet->n; j++) {
        IETCOL *col = iet->col[j];
        // An unchanged coefficient is inherited from the parent at the next revival and needs no
        // entry.
        if (col->coef == col->old_coef) continue;
        IETCQE *cqe = atom<IETCQE>(iet->cqe_pool);
        cqe->glob = col->glob;
        cqe->coef = col->coef;
        cqe->next = node->c_obj;
        node->c_obj = cqe;
    }
    if (iet->c0 != iet->c0_old) {
        IETCQE *cqe = atom<IETCQE>(iet->cqe_pool);
        cqe->glob = nullptr;
        cqe->coef = iet->c0;
        cqe->next = node->c_obj;
        node->c_obj = cqe;
    }
    // Only the working items are freed. The matrix elements live on in the node's entries or in
    // those of its ancestors.
    release_items<RowSide>(iet);
    release_items<ColSide>(iet);
    iet->nz = 0;
    iet->c0 = iet->c0_old = 0.0;
    iet->curr = nullptr;
}

void iet_clone_node(IET *iet, int p, int nnn) {
    IETNPD *node = node_of(iet, p, "iet_clone_node");
    if (node->count > 0)
        lib_fault("iet_clone_node: p = %d; cloning inactive subproblem not allowed", p);
    if (node == iet->curr)
        lib_fault("iet_clone_node: p = %d; cloning current subproblem not allowed", p);
    if (nnn < 1) lib_fault("iet_clone_node: nnn = %d; invalid number of clone subproblems", nnn);
    // With children the node stops being active and can no longer be revived. The clones join the
    // tail of the active list with no differences, so each starts as the same subproblem as this
    // node.
    remove_active(iet, node);
    node->count = nnn;
    for (int k = 1; k <= nnn; k++) new_node(iet, node);
}

void iet_delete_node(IET *iet, int p) {
    IETNPD *node = node_of(iet, p, "iet_delete_node");
    if (node->count > 0)
        lib_fault("iet_delete_node: p = %d; deleting inactive subproblem not allowed", p);
    if (node == iet->curr)
        lib_fault("iet_delete_node: p = %d; deleting current subproblem not allowed", p);
    remove_active(iet, node);
    while (node != nullptr) {
        // Read first because delete_one frees the node.
        IETNPD *up = node->up;
        delete_one(iet, node);
        node = nullptr;
        if (up != nullptr) {
            xassert(up->count > 0);
            // A parent left without children is deleted as well. With a root cloned into two,
            // deleting the first clone lowers its count to 1, and deleting the second removes the
            // root too. Such parents are not in the active list, so remove_active is called once
            // only.
            if (--up->count == 0) node = up;
        }
    }
}

void iet_delete_tree(IET *iet) {
    if (iet->curr != nullptr) lib_fault("iet_delete_tree: current subproblem still exists");
    while (iet->tail != nullptr) iet_delete_node(iet, iet->tail->p);
    xassert(iet->a_cnt == 0);
    xassert(iet->n_cnt == 0);
    // Every record should be back in its pool by now, so a count other than zero points to an
    // entry that was not freed.
    xassert(iet->npd_pool->count == 0);
    xassert(iet->rgd_pool->count == 0);
    xassert(iet->cgd_pool->count == 0);
    xassert(iet->dqe_pool->count == 0);
    xassert(iet->bqe_pool->count == 0);
    xassert(iet->cqe_pool->count == 0);
    xassert(iet->aqe_pool->count == 0);
    xassert(iet->aij_pool->count == 0);
    xassert(iet->sqe_pool->count == 0);
    xassert(iet->row_pool->count == 0);
    xassert(iet->col_pool->count == 0);
    xassert(iet->str_pool->count == 0);
    for (DMP *pool :
         {iet->npd_pool, iet->rgd_pool, iet->cgd_pool, iet->dqe_pool, iet->bqe_pool, iet->cqe_pool,
          iet->aqe_pool, iet->aij_pool, iet->sqe_pool, iet->row_pool, iet->col_pool, iet->str_pool})
        dmp_delete_pool(pool);
    lib_ufree(iet->name_buf);
    lib_ufree(iet->slot);
    lib_ufree(iet->row);
    lib_ufree(iet->col);
    lib_ufree(iet);
}

void iet_get_tree_size(IET *iet, int *a_cnt, int *n_cnt, int *t_cnt) {
    if (a_cnt != nullptr) *a_cnt = iet->a_cnt;
    if (n_cnt != nullptr) *n_cnt = iet->n_cnt;
    if (t_cnt != nullptr) *t_cnt = iet->t_cnt;
}

int iet_get_curr_node(IET *iet) {
    // Zero can stand for "none" because slots start at 1.
    return iet->curr == nullptr ? 0 : iet->curr->p;
}

namespace {

IETNPD *active_node(IET *iet, int p, const char *fn) {
    IETNPD *node = node_of(iet, p, fn);
    // Nodes with children are outside the active list and have null links, so stepping from one
    // would look like the end of the list.
    if (node->count != 0) lib_fault("%s: p = %d; subproblem not in the active list", fn, p);
    return node;
}

} // namespace

int iet_get_next_node(IET *iet, int p) {
    // Passing 0 starts at the head, and 0 comes back at the end, so a loop can begin and finish
    // with the same value. If the node may be deleted during the loop, its successor must be
    // fetched first.
    IETNPD *node = p == 0 ? iet->head : active_node(iet, p, "iet_get_next_node")->next;
    return node == nullptr ? 0 : node->p;
}

int iet_get_prev_node(IET *iet, int p) {
    IETNPD *node = p == 0 ? iet->tail : active_node(iet, p, "iet_get_prev_node")->prev;
    return node == nullptr ? 0 : node->p;
}

int iet_get_up_node(IET *iet, int p) {
    IETNPD *node = node_of(iet, p, "iet_get_up_node");
    return node->up == nullptr ? 0 : node->up->p;
}

int iet_get_node_lev(IET *iet, int p) {
    // An unused number gives -1 and no fault, so this also serves to test whether a node exists.
    IETNPD *node = find_node(iet, p);
    return node == nullptr ? -1 : node->level;
}

int iet_get_node_cnt(IET *iet, int p) {
    IETNPD *node = find_node(iet, p);
    return node == nullptr ? -1 : node->count;
}

void iet_set_node_link(IET *iet, int p, void *link) {
    node_of(iet, p, "iet_set_node_link")->link = link;
}

void *iet_get_node_link(IET *iet, int p) {
    return node_of(iet, p, "iet_get_node_link")->link;
}

int iet_pseudo_root(IET *iet) {
    // Any active node would do, since all of them lie below the node sought. The climb to the root
    // leaves the way back down in temp.
    IETNPD *node = iet->head;
    if (node == nullptr) return 0;
    node->temp = nullptr;
    while (node->up != nullptr) {
        node->up->temp = node;
        node = node->up;
    }
    while (node->count == 1) node = node->temp;
    return node->p;
}

// ---- the current subproblem ----

void iet_add_rows(IET *iet, int nrs) {
    add_items<RowSide>(iet, nrs, "iet_add_rows");
}

void iet_add_cols(IET *iet, int ncs) {
    add_items<ColSide>(iet, ncs, "iet_add_cols");
}

int iet_check_name(const char *name) {
    int len = 0;
    for (; name[len] != '\0'; len++) {
        unsigned char c = (unsigned char)name[len];
        // Only printable ASCII characters other than the space are accepted. A character at index
        // IET_NAME_MAX means the name is too long, while one of exactly that length passes. An
        // empty name is invalid too, so names are removed by passing null.
        if (!(0x21 <= c && c <= 0x7E) || len == IET_NAME_MAX) return 1;
    }
    return len == 0 ? 1 : 0;
}

void iet_set_row_name(IET *iet, int i, const char *name) {
    set_name<RowSide>(iet, i, name, "iet_set_row_name");
}

void iet_set_col_name(IET *iet, int j, const char *name) {
    set_name<ColSide>(iet, j, name, "iet_set_col_name");
}

void iet_set_row_link(IET *iet, int i, void *link) {
    // Stored in the glob, so the link is the same in every subproblem with this row, and the hook
    // receives it when the row is destroyed.
    item_at<RowSide>(iet, i, "iet_set_row_link")->glob->link = link;
}

void iet_set_col_link(IET *iet, int j, void *link) {
    item_at<ColSide>(iet, j, "iet_set_col_link")->glob->link = link;
}

void iet_set_row_bnds(IET *iet, int i, int type, double lb, double ub) {
    set_bnds<RowSide>(iet, i, type, lb, ub, "iet_set_row_bnds");
}

void iet_set_col_bnds(IET *iet, int j, int type, double lb, double ub) {
    set_bnds<ColSide>(iet, j, type, lb, ub, "iet_set_col_bnds");
}

void iet_set_obj_coef(IET *iet, int j, double coef) {
    // Needed here because the constant term, j = 0, does not go through item_at.
    iet::need_curr(iet, "iet_set_obj_coef");
    if (j == 0)
        iet->c0 = coef;
    else
        item_at<ColSide>(iet, j, "iet_set_obj_coef")->coef = coef;
}

void iet_set_mat_row(IET *iet, int i, int len, const int ind[], const double val[]) {
    set_mat<RowSide>(iet, i, len, ind, val, "iet_set_mat_row");
}

void iet_set_mat_col(IET *iet, int j, int len, const int ind[], const double val[]) {
    set_mat<ColSide>(iet, j, len, ind, val, "iet_set_mat_col");
}

void iet_set_row_stat(IET *iet, int i, int stat) {
    set_stat<RowSide>(iet, i, stat, "iet_set_row_stat");
}

void iet_set_col_stat(IET *iet, int j, int stat) {
    set_stat<ColSide>(iet, j, stat, "iet_set_col_stat");
}

void iet_set_row_locl(IET *iet, int i, void *locl) {
    // Kept in the working item only, so it is gone once the node is frozen. Data that must last
    // belongs in the row link.
    item_at<RowSide>(iet, i, "iet_set_row_locl")->locl = locl;
}

void iet_set_col_locl(IET *iet, int j, void *locl) {
    item_at<ColSide>(iet, j, "iet_set_col_locl")->locl = locl;
}

void iet_del_rows(IET *iet, int nrs, const int num[]) {
    // The remaining rows are renumbered, so row numbers held by the caller are out of date after
    // this call.
    del_items<RowSide>(iet, nrs, num, "iet_del_rows");
}

void iet_del_cols(IET *iet, int ncs, const int num[]) {
    del_items<ColSide>(iet, ncs, num, "iet_del_cols");
}

int iet_get_num_rows(IET *iet) {
    iet::need_curr(iet, "iet_get_num_rows");
    return iet->m;
}

int iet_get_num_cols(IET *iet) {
    iet::need_curr(iet, "iet_get_num_cols");
    return iet->n;
}

int iet_get_num_nz(IET *iet) {
    iet::need_curr(iet, "iet_get_num_nz");
    // A running count: revival adds the elements it links, set_mat those it creates, and
    // clear_line subtracts those it removes.
    return iet->nz;
}

const char *iet_get_row_name(IET *iet, int i) {
    return get_name<RowSide>(iet, i, "iet_get_row_name");
}

const char *iet_get_col_name(IET *iet, int j) {
    return get_name<ColSide>(iet, j, "iet_get_col_name");
}

void *iet_get_row_link(IET *iet, int i) {
    return item_at<RowSide>(iet, i, "iet_get_row_link")->glob->link;
}

void *iet_get_col_link(IET *iet, int j) {
    return item_at<ColSide>(iet, j, "iet_get_col_link")->glob->link;
}

int iet_get_row_bnds(IET *iet, int i, double *lb, double *ub) {
    return get_bnds<RowSide>(iet, i, lb, ub, "iet_get_row_bnds");
}

int iet_get_col_bnds(IET *iet, int j, double *lb, double *ub) {
    return get_bnds<ColSide>(iet, j, lb, ub, "iet_get_col_bnds");
}

double iet_get_obj_coef(IET *iet, int j) {
    iet::need_curr(iet, "iet_get_obj_coef");
    // Column 0 stands for the constant term, as in iet_set_obj_coef.
    if (j == 0) return iet->c0;
    return item_at<ColSide>(iet, j, "iet_get_obj_coef")->coef;
}

int iet_get_mat_row(IET *iet, int i, int ind[], double val[]) {
    return get_mat<RowSide>(iet, i, ind, val, "iet_get_mat_row");
}

int iet_get_mat_col(IET *iet, int j, int ind[], double val[]) {
    return get_mat<ColSide>(iet, j, ind, val, "iet_get_mat_col");
}

int iet_get_row_stat(IET *iet, int i) {
    // May differ from the value last set, since a non-basic status is fitted to the bounds type
    // both when it is set and when the bounds change.
    return item_at<RowSide>(iet, i, "iet_get_row_stat")->stat;
}

int iet_get_col_stat(IET *iet, int j) {
    return item_at<ColSide>(iet, j, "iet_get_col_stat")->stat;
}

void *iet_get_row_locl(IET *iet, int i) {
    return item_at<RowSide>(iet, i, "iet_get_row_locl")->locl;
}

void *iet_get_col_locl(IET *iet, int j) {
    return item_at<ColSide>(iet, j, "iet_get_col_locl")->locl;
}
