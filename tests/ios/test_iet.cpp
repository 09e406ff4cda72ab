// The enumeration tree: nodes, slots, revival and freezing against
// snapshots, deletion events, editing, and the faults.

#include "testutil.h"

#include "ovxiet.h"
#include "ovxlib.h"

#include <stdint.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Rows and columns are told apart by ids kept in their links.
void *tag(intptr_t id) {
    return reinterpret_cast<void *>(id);
}
// The inverse of tag: gives back the number stored in a link.
intptr_t id_of(void *link) {
    return reinterpret_cast<intptr_t>(link);
}

// One row or column as a caller sees it. The comparison is exact, without a tolerance, since
// freezing and reviving a node must give back the stored numbers and not recompute them.
struct Item {
    intptr_t id;
    std::string name;
    int type;
    double lb, ub, coef;
    int stat;
    bool operator==(const Item &o) const {
        return id == o.id && name == o.name && type == o.type && lb == o.lb && ub == o.ub &&
               coef == o.coef && stat == o.stat;
    }
};

// Everything a caller can see of the current subproblem.
struct Snapshot {
    // Kept in index order, so a revival that permutes the rows or columns is also found unequal.
    std::vector<Item> rows, cols;
    double c0 = 0.0;
    std::map<std::pair<intptr_t, intptr_t>, double> a; // (row id, column id) -> value
    bool operator==(const Snapshot &o) const {
        return rows == o.rows && cols == o.cols && c0 == o.c0 && a == o.a;
    }
};

// Reads the current subproblem; checks that rows and columns list the same
// elements, nz counts them, and (when `ordered`) that every list is in
// increasing index order.
Snapshot snapshot(IET *iet, bool ordered) {
    Snapshot s;
    int m = iet_get_num_rows(iet), n = iet_get_num_cols(iet);
    // The same buffers take rows of up to n and columns of up to m elements. Elements start at
    // index 1, hence the extra slot.
    std::vector<int> ind(1 + std::max(m, n));
    std::vector<double> val(1 + std::max(m, n));
    for (int i = 1; i <= m; i++) {
        Item r;
        r.id = id_of(iet_get_row_link(iet, i));
        const char *name = iet_get_row_name(iet, i);
        // An unnamed row is stored as an empty string. This cannot hide a named one, because an
        // empty name is not valid.
        r.name = name == nullptr ? "" : name;
        r.type = iet_get_row_bnds(iet, i, &r.lb, &r.ub);
        // Rows have no objective coefficient; a fixed 0 keeps the comparison of items well
        // defined.
        r.coef = 0.0;
        r.stat = iet_get_row_stat(iet, i);
        s.rows.push_back(r);
    }
    for (int j = 1; j <= n; j++) {
        Item c;
        c.id = id_of(iet_get_col_link(iet, j));
        const char *name = iet_get_col_name(iet, j);
        c.name = name == nullptr ? "" : name;
        c.type = iet_get_col_bnds(iet, j, &c.lb, &c.ub);
        c.coef = iet_get_obj_coef(iet, j);
        c.stat = iet_get_col_stat(iet, j);
        s.cols.push_back(c);
    }
    s.c0 = iet_get_obj_coef(iet, 0);
    int nz = 0;
    for (int i = 1; i <= m; i++) {
        int len = iet_get_mat_row(iet, i, ind.data(), val.data());
        nz += len;
        for (int t = 1; t <= len; t++) {
            EXPECT_NE(val[t], 0.0);
            // The first element has no predecessor, so the order check starts at the second.
            if (ordered && t > 1) {
                EXPECT_LT(ind[t - 1], ind[t]);
            }
            // Indices are replaced by ids, which stay with a row or column when deletions shift
            // the numbering.
            s.a[{s.rows[i - 1].id, s.cols[ind[t] - 1].id}] = val[t];
        }
    }
    // The total length of the row lists must agree with the tree's own count of non-zeros.
    EXPECT_EQ(nz, iet_get_num_nz(iet));
    std::map<std::pair<intptr_t, intptr_t>, double> by_cols;
    for (int j = 1; j <= n; j++) {
        int len = iet_get_mat_col(iet, j, ind.data(), val.data());
        for (int t = 1; t <= len; t++) {
            if (ordered && t > 1) {
                EXPECT_LT(ind[t - 1], ind[t]);
            }
            // The key is again (row id, column id), although the walk is by columns, so the two
            // maps can be compared directly.
            by_cols[{s.rows[ind[t] - 1].id, s.cols[j - 1].id}] = val[t];
        }
    }
    // Equal maps show that the row lists and the column lists hold the same elements with the same
    // values. An element linked into just one of them would appear here.
    EXPECT_EQ(by_cols, s.a);
    return s;
}

// Records the tree's hook events as text.
struct Events {
    std::vector<std::string> seen;
    // Called by the tree with the kind of object, its name or null, and its link; info is the
    // Events object given at installation. Events are appended, so seen keeps their order.
    static void hook(void *info, int what, const char *name, void *link) {
        auto *ev = static_cast<Events *>(info);
        std::string text = what == IET_ND ? "node" : what == IET_RD ? "row" : "col";
        text += " " + std::to_string(id_of(link));
        if (name != nullptr) text += " " + std::string(name);
        ev->seen.push_back(text);
    }
};

// Returns a tree whose root holds 2 rows and 3 columns: row 1 is 2 x1 - 1.5 x3, row 2 is empty,
// column 2 lies in [0, 4], and the objective is 7 x3 + 1.25. The root is frozen and no node is
// current, so the caller can clone at once. The caller also has to delete the tree.
IET *root_with_problem() {
    IET *iet = iet_create_tree();
    // The editing routines work on the current subproblem, so the root is revived before anything
    // is added.
    iet_revive_node(iet, 1);
    iet_add_rows(iet, 2);
    iet_add_cols(iet, 3);
    int ind[] = {0, 1, 3};
    double val[] = {0, 2.0, -1.5};
    iet_set_mat_row(iet, 1, 2, ind, val);
    iet_set_col_bnds(iet, 2, IET_DB, 0.0, 4.0);
    iet_set_obj_coef(iet, 3, 7.0);
    iet_set_obj_coef(iet, 0, 1.25);
    // The current node can be neither cloned nor left in place when the tree is deleted, so it is
    // frozen here.
    iet_freeze_node(iet);
    return iet;
}

} // namespace

TEST(Tree, NewTreeAndNodeQueries) {
    // The block count before the tree exists; the last check expects it again, so a block left
    // behind by any operation between them fails the test.
    int blocks = lib_env_ptr()->mem_count;
    IET *iet = iet_create_tree();
    int a, n, t;
    iet_get_tree_size(iet, &a, &n, &t);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(t, 1);
    // Each of the three outputs may be null when the caller does not want it.
    iet_get_tree_size(iet, nullptr, nullptr, nullptr);
    // 0 means that no node is current: a new tree has a root, but the root must be revived first.
    EXPECT_EQ(iet_get_curr_node(iet), 0);
    // Asking for the neighbour of 0 gives the first or the last node of the active list. With one
    // node both answers are 1.
    EXPECT_EQ(iet_get_next_node(iet, 0), 1);
    EXPECT_EQ(iet_get_prev_node(iet, 0), 1);
    EXPECT_EQ(iet_get_next_node(iet, 1), 0);
    EXPECT_EQ(iet_get_up_node(iet, 1), 0);
    EXPECT_EQ(iet_pseudo_root(iet), 1);
    EXPECT_EQ(iet_get_node_lev(iet, 1), 0);
    // A number that names no node gives -1 here and does not raise a fault. Both 0 and 21, which
    // lies beyond the 20 slots, are tried.
    EXPECT_EQ(iet_get_node_lev(iet, 0), -1);
    EXPECT_EQ(iet_get_node_cnt(iet, 21), -1);
    iet_set_node_link(iet, 1, tag(5));
    EXPECT_EQ(iet_get_node_link(iet, 1), tag(5));
    // clones are appended in order; the pseudo-root follows single children
    iet_clone_node(iet, 1, 1);
    // Node 1 has the single child 2, and node 2 now has the children 3 and 4. A cloned node leaves
    // the active list, so only 3 and 4 remain in it.
    iet_clone_node(iet, 2, 2);
    EXPECT_EQ(iet_get_node_cnt(iet, 1), 1);
    EXPECT_EQ(iet_get_node_lev(iet, 4), 2);
    EXPECT_EQ(iet_get_next_node(iet, 0), 3);
    EXPECT_EQ(iet_get_next_node(iet, 3), 4);
    EXPECT_EQ(iet_get_prev_node(iet, 4), 3);
    EXPECT_EQ(iet_get_up_node(iet, 4), 2);
    // The walk goes down from the root while a node has exactly one child: from 1 to 2, where it
    // stops because 2 has two children.
    EXPECT_EQ(iet_pseudo_root(iet), 2);
    iet_delete_node(iet, 3);
    // With node 3 gone, node 2 has one child left, so the walk continues to node 4.
    EXPECT_EQ(iet_pseudo_root(iet), 4);
    iet_delete_tree(iet);
    EXPECT_EQ(lib_env_ptr()->mem_count, blocks);
}

TEST(Tree, SlotTableDoublesAndFreedSlotsComeFirst) {
    IET *iet = iet_create_tree();
    iet_clone_node(iet, 1, 19); // 20 nodes in slots 1..20
    EXPECT_EQ(iet->nslots, 20);
    // The 20 slots are full, so one more node doubles the table.
    iet_clone_node(iet, 20, 1);
    EXPECT_EQ(iet->nslots, 40);
    EXPECT_EQ(iet_get_prev_node(iet, 0), 21);
    iet_delete_node(iet, 5);
    iet_delete_node(iet, 3);
    iet_clone_node(iet, 21, 2); // the last freed slot is taken first
    // Node 5 was freed first and node 3 after it. The first clone therefore takes 3 and the second
    // takes 5, which puts 5 at the end of the active list with 3 before it.
    EXPECT_EQ(iet_get_prev_node(iet, 0), 5);
    EXPECT_EQ(iet_get_prev_node(iet, 5), 3);
    iet_delete_tree(iet);
}

TEST(Tree, ChildrenSeeTheRootAndNotEachOther) {
    IET *iet = root_with_problem();
    // Creates nodes 2 and 3, which both inherit the root's problem. The test changes node 2 and
    // then looks at it from node 3.
    iet_clone_node(iet, 1, 2);
    iet_revive_node(iet, 2);
    EXPECT_EQ(iet_get_num_rows(iet), 2);
    EXPECT_EQ(iet_get_num_cols(iet), 3);
    EXPECT_EQ(iet_get_num_nz(iet), 2);
    int ind[4];
    double val[4], lb, ub;
    ASSERT_EQ(iet_get_mat_row(iet, 1, ind, val), 2);
    EXPECT_EQ(ind[1], 1);
    EXPECT_EQ(val[1], 2.0);
    EXPECT_EQ(ind[2], 3);
    EXPECT_EQ(val[2], -1.5);
    EXPECT_EQ(iet_get_col_bnds(iet, 2, &lb, &ub), IET_DB);
    EXPECT_EQ(ub, 4.0);
    // The status was never set: a column with bounds [0, 4] rests at its lower bound by default.
    EXPECT_EQ(iet_get_col_stat(iet, 2), IET_NL);
    EXPECT_EQ(iet_get_obj_coef(iet, 3), 7.0);
    EXPECT_EQ(iet_get_obj_coef(iet, 0), 1.25);
    // This change belongs to node 2 and must be seen neither in node 3 nor in the root.
    iet_set_col_bnds(iet, 2, IET_FX, 3.0, 3.0);
    // replacing a row set at the root leaves the root's elements alone
    int ind2[] = {0, 2};
    double val2[] = {0, 9.0};
    iet_set_mat_row(iet, 1, 1, ind2, val2);
    iet_freeze_node(iet);
    // Only one node can be current, so node 2 had to be frozen before its sibling is revived.
    iet_revive_node(iet, 3);
    EXPECT_EQ(iet_get_col_bnds(iet, 2, &lb, &ub), IET_DB);
    EXPECT_EQ(ub, 4.0);
    ASSERT_EQ(iet_get_mat_row(iet, 1, ind, val), 2);
    EXPECT_EQ(val[2], -1.5);
    iet_freeze_node(iet);
    // Back in node 2 both changes must have survived the freeze, although another node was current
    // in between.
    iet_revive_node(iet, 2);
    EXPECT_EQ(iet_get_col_bnds(iet, 2, &lb, &ub), IET_FX);
    EXPECT_EQ(lb, 3.0);
    ASSERT_EQ(iet_get_mat_row(iet, 1, ind, val), 1);
    EXPECT_EQ(ind[1], 2);
    // The new row 1 has one element where the inherited one had two, and row 2 is still empty, so
    // the count falls from 2 to 1.
    EXPECT_EQ(iet_get_num_nz(iet), 1);
    iet_freeze_node(iet);
    iet_delete_tree(iet);
}

TEST(Tree, DeletionEventsInOrder) {
    Events ev;
    IET *iet = iet_create_tree();
    iet_install_hook(iet, Events::hook, &ev);
    iet_set_node_link(iet, 1, tag(100));
    iet_revive_node(iet, 1);
    iet_add_rows(iet, 1);
    // Row 1 is created in the root, which makes the root its host. The rows and the column added
    // further down belong to node 2.
    iet_set_row_link(iet, 1, tag(1));
    iet_freeze_node(iet);
    iet_clone_node(iet, 1, 2);
    iet_set_node_link(iet, 2, tag(200));
    iet_set_node_link(iet, 3, tag(300));
    iet_revive_node(iet, 2);
    iet_add_rows(iet, 2);
    iet_set_row_link(iet, 2, tag(2));
    iet_set_row_name(iet, 2, "cut2");
    iet_set_row_link(iet, 3, tag(3));
    iet_add_cols(iet, 1);
    iet_set_col_link(iet, 1, tag(4));
    // a row created here goes at once; one of the root only leaves node 2
    int num[] = {0, 3, 1};
    iet_del_rows(iet, 2, num);
    EXPECT_EQ(ev.seen, std::vector<std::string>({"row 3"}));
    EXPECT_EQ(iet_get_num_rows(iet), 1);
    // The old rows 1 and 3 are gone, so the old row 2 has moved up to number 1 and kept its link.
    EXPECT_EQ(id_of(iet_get_row_link(iet, 1)), 2);
    iet_freeze_node(iet);
    // Reviving the node again shows that the removal of the inherited row is stored with node 2
    // and not forgotten.
    iet_revive_node(iet, 2);
    EXPECT_EQ(iet_get_num_rows(iet), 1);
    EXPECT_STREQ(iet_get_row_name(iet, 1), "cut2");
    iet_freeze_node(iet);
    // Node 2 still hangs below the root, so this deletion takes only node 3, which hosts no rows
    // or columns.
    iet_delete_node(iet, 3);
    // Node 2 is the last child. Its removal leaves the root childless, so the root goes with it,
    // and the tree reports row 1 and node 100 without a further call.
    iet_delete_node(iet, 2);
    EXPECT_EQ(ev.seen, std::vector<std::string>({"row 3", "node 300", "row 2 cut2", "col 4",
                                                 "node 200", "row 1", "node 100"}));
    int a, n;
    iet_get_tree_size(iet, &a, &n, nullptr);
    // The tree is now empty but still exists, and the pseudo-root is 0. The tree itself must still
    // be deleted.
    EXPECT_EQ(a, 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(iet_pseudo_root(iet), 0);
    iet_delete_tree(iet);
}

TEST(Tree, BoundsAndStatusRules) {
    IET *iet = iet_create_tree();
    iet_revive_node(iet, 1);
    iet_add_rows(iet, 1);
    iet_add_cols(iet, 1);
    double lb, ub;
    // A bound the type does not use is stored as 0, and a fixed column copies lb into ub: (1, 2)
    // becomes (1, 1). A nonbasic status moves to a bound the new type has. For a double-bounded
    // column that was fixed, the bound nearer to zero is taken: the upper one for [-5, 2], the
    // lower one for [-1, 2]. A basic column stays basic.
    struct Case {
        int type;
        double lb, ub;
        int stat_before, stat_after;
        double lb_after, ub_after;
    } cases[] = {
        {IET_FR, 1, 2, IET_NS, IET_NF, 0, 0},   {IET_LO, 1, 2, IET_NS, IET_NL, 1, 0},
        {IET_UP, 1, 2, IET_NS, IET_NU, 0, 2},   {IET_FX, 1, 2, IET_NL, IET_NS, 1, 1},
        {IET_DB, -5, 2, IET_NS, IET_NU, -5, 2}, {IET_DB, -1, 2, IET_NS, IET_NL, -1, 2},
        {IET_DB, -5, 2, IET_NU, IET_NU, -5, 2}, {IET_DB, 1, 2, IET_BS, IET_BS, 1, 2},
    };
    for (const Case &c : cases) {
        // Starting from basic keeps the status left by the previous case out of this one.
        iet_set_col_stat(iet, 1, IET_BS);
        if (c.stat_before != IET_BS) {
            // The starting status must be possible for the type: IET_NU needs an upper bound next
            // to a lower one, hence the double-bounded type.
            iet_set_col_bnds(iet, 1, c.stat_before == IET_NU ? IET_DB : IET_FX, 0, 1);
            iet_set_col_stat(iet, 1, c.stat_before);
        }
        iet_set_col_bnds(iet, 1, c.type, c.lb, c.ub);
        EXPECT_EQ(iet_get_col_bnds(iet, 1, &lb, &ub), c.type);
        EXPECT_EQ(iet_get_col_stat(iet, 1), c.stat_after) << c.type;
        EXPECT_EQ(lb, c.lb_after);
        EXPECT_EQ(ub, c.ub_after);
    }
    // statuses adapt to the type
    iet_set_row_bnds(iet, 1, IET_DB, 0, 1);
    iet_set_row_stat(iet, 1, IET_NF);
    // A double-bounded row cannot be nonbasic free, so the request is not refused but turned into
    // the lower bound.
    EXPECT_EQ(iet_get_row_stat(iet, 1), IET_NL);
    iet_set_row_stat(iet, 1, IET_NU);
    EXPECT_EQ(iet_get_row_stat(iet, 1), IET_NU);
    iet_set_row_bnds(iet, 1, IET_UP, 0, 1);
    iet_set_row_stat(iet, 1, IET_NL);
    // A row with only an upper bound has just one bound to rest at, so the lower status becomes
    // the upper one.
    EXPECT_EQ(iet_get_row_stat(iet, 1), IET_NU);
    // The check returns 0 for a valid name and 1 for an invalid one.
    EXPECT_EQ(iet_check_name("x[1,2]"), 0);
    EXPECT_EQ(iet_check_name(""), 1);
    EXPECT_EQ(iet_check_name("a b"), 1);
    // The limit lies between these two calls: 255 characters are accepted and 256 are not.
    EXPECT_EQ(iet_check_name(std::string(255, 'n').c_str()), 0);
    EXPECT_EQ(iet_check_name(std::string(256, 'n').c_str()), 1);
    iet_set_col_name(iet, 1, "x");
    // Passing null removes the name, and the query then returns null again.
    iet_set_col_name(iet, 1, nullptr);
    EXPECT_EQ(iet_get_col_name(iet, 1), nullptr);
    iet_freeze_node(iet);
    iet_delete_tree(iet);
}

// Records deletions as "item <id>" and "node <serial>", sorting the items
// reported together (their order among themselves is not fixed).
struct Deletions {
    std::vector<std::string> seen;
    static void hook(void *info, int what, const char *, void *link) {
        auto *d = static_cast<Deletions *>(info);
        // Rows and columns get the same label, since their ids are drawn from one sequence and
        // cannot clash.
        d->seen.push_back((what == IET_ND ? "node " : "item ") + std::to_string(id_of(link)));
    }
    // Sorts each run of item entries that ends at a node entry and leaves the node entries where
    // they are. For example, item 7, item 3, node 1 becomes item 3, item 7, node 1. An item
    // reported after its host would still be in the wrong run and be noticed. Both logs are sorted
    // as text, so the order 10 before 9 does no harm.
    static std::vector<std::string> grouped(std::vector<std::string> v) {
        for (size_t a = 0; a < v.size();) {
            size_t b = a;
            while (b < v.size() && v[b][0] == 'i') b++;
            std::sort(v.begin() + a, v.begin() + b);
            // b stands on a node entry or at the end; either way the next run starts one place
            // further.
            a = b + 1;
        }
        return v;
    }
};

// Random sequences of tree operations, each revival compared with the
// snapshot taken when the node was last frozen (a new child starts from its
// parent's), and every row or column that disappears for good reported once,
// before its host node.
TEST(Tree, RandomOperationsAgainstSnapshots) {
    int blocks = lib_env_ptr()->mem_count;
    for (int seed = 1; seed <= 12; seed++) {
        // One generator per seed, so the seed and the step in a failure message are enough to find
        // the case again.
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        Deletions del;
        IET *iet = iet_create_tree();
        iet_install_hook(iet, Deletions::hook, &del);
        intptr_t next_id = 1000, serial = 1;
        // The key is a serial number kept in the node's link and not the node number, because
        // slots are reused and a number can come to mean another node.
        std::map<intptr_t, Snapshot> frozen; // by node serial
        std::map<intptr_t, intptr_t> host;   // item id -> serial of its host, while it exists
        iet_set_node_link(iet, 1, tag(serial));
        frozen[1] = Snapshot();
        int revivals = 0;
        for (int step = 0; step < 150 && iet_get_next_node(iet, 0) != 0; step++) {
            std::vector<int> active;
            for (int p = iet_get_next_node(iet, 0); p != 0; p = iet_get_next_node(iet, p))
                active.push_back(p);
            int p = active[pick(0, (int)active.size() - 1)];
            intptr_t s = id_of(iet_get_node_link(iet, p));
            std::vector<std::string> expected;
            // The log is emptied for each step, so the comparison at the end of the loop sees the
            // events of this step alone.
            del.seen.clear();
            // Values 0 to 4 revive and edit a node, 5 to 7 clone one, and 8 and 9 delete one.
            int op = pick(0, 9);
            if (op < 5) {
                iet_revive_node(iet, p);
                revivals++;
                // Directly after a revival the element lists must also be in increasing index
                // order. After edits this is not required, so the later snapshots pass false.
                ASSERT_TRUE(snapshot(iet, true) == frozen[s])
                    << "seed " << seed << " step " << step;
                for (int e = pick(0, 8); e > 0; e--) {
                    // Read again for each edit, since the edit before may have changed the size.
                    int m = iet_get_num_rows(iet), n = iet_get_num_cols(iet);
                    int what = pick(0, 9);
                    // With no rows, rows are added whatever was drawn, and the next branch does
                    // the same for columns. The branches below can therefore count on m and n
                    // being at least 1.
                    if (what == 0 || m == 0) {
                        int k = pick(1, 3);
                        iet_add_rows(iet, k);
                        for (int i = m + 1; i <= m + k; i++) {
                            // The node that creates a row is its host: the row exists until it is
                            // deleted in this node or the node itself goes.
                            host[next_id] = s;
                            iet_set_row_link(iet, i, tag(next_id));
                            iet_set_row_name(iet, i, ("r" + std::to_string(next_id++)).c_str());
                        }
                    } else if (what == 1 || n == 0) {
                        int k = pick(1, 3);
                        iet_add_cols(iet, k);
                        for (int j = n + 1; j <= n + k; j++) {
                            host[next_id] = s;
                            iet_set_col_link(iet, j, tag(next_id++));
                        }
                    } else if (what == 2 || what == 3) {
                        bool by_row = what == 2;
                        int k = by_row ? pick(1, m) : pick(1, n), other = by_row ? n : m;
                        // A shuffled permutation gives distinct indices in random order, as a
                        // repeated index is a fault.
                        std::vector<int> perm(other);
                        for (int q = 0; q < other; q++) perm[q] = q + 1;
                        std::shuffle(perm.begin(), perm.end(), rng);
                        int len = pick(0, other);
                        std::vector<int> ind(1 + len);
                        std::vector<double> val(1 + len);
                        // The values run from 1 to 9 because a zero element is a fault. A length
                        // of 0 is possible and clears the row or column.
                        for (int t = 1; t <= len; t++) ind[t] = perm[t - 1], val[t] = pick(1, 9);
                        if (by_row)
                            iet_set_mat_row(iet, k, len, ind.data(), val.data());
                        else
                            iet_set_mat_col(iet, k, len, ind.data(), val.data());
                    } else if (what == 4) {
                        int type = pick(IET_FR, IET_FX);
                        double lb = pick(-3, 3);
                        // The upper bound is at least 1 above the lower one, because a
                        // double-bounded type with equal bounds is refused.
                        if (pick(0, 1))
                            iet_set_row_bnds(iet, pick(1, m), type, lb, lb + pick(1, 2));
                        else
                            iet_set_col_bnds(iet, pick(1, n), type, lb, lb + pick(1, 2));
                    } else if (what == 5) {
                        if (pick(0, 1))
                            iet_set_row_stat(iet, pick(1, m), pick(IET_BS, IET_NS));
                        else
                            iet_set_col_stat(iet, pick(1, n), pick(IET_BS, IET_NS));
                    } else if (what == 6) {
                        // Index 0 is included and sets the constant term.
                        iet_set_obj_coef(iet, pick(0, n), pick(-5, 5));
                    } else if (what == 7 || what == 8) {
                        bool rows = what == 7;
                        int have = rows ? m : n;
                        std::vector<int> num = {0, pick(1, have)};
                        // The second number must differ from the first: it is the last one if the
                        // first is 1, and 1 otherwise. With five rows, {1} becomes {1, 5} and {4}
                        // becomes {4, 1}.
                        if (have > 1 && pick(0, 1)) num.push_back(num[1] == 1 ? have : 1);
                        int cnt = (int)num.size() - 1;
                        for (int t = 1; t <= cnt; t++) {
                            // The links are read before the deletion, because the numbers shift
                            // afterwards.
                            intptr_t id = id_of(rows ? iet_get_row_link(iet, num[t])
                                                     : iet_get_col_link(iet, num[t]));
                            // Only an item created in this node disappears for good and is
                            // reported. An inherited one just leaves this node's view and stays
                            // with its host.
                            if (host[id] == s) {
                                expected.push_back("item " + std::to_string(id));
                                host.erase(id);
                            }
                        }
                        if (rows)
                            iet_del_rows(iet, cnt, num.data());
                        else
                            iet_del_cols(iet, cnt, num.data());
                    } else {
                        // Reading in the middle of the edits checks that the row lists, the column
                        // lists and the count agree at that point too.
                        snapshot(iet, false);
                    }
                }
                // Taken while the node is still current, since the queries need a current
                // subproblem; the next revival is compared with it.
                frozen[s] = snapshot(iet, false);
                iet_freeze_node(iet);
            } else if (op < 8 || active.size() < 3) {
                int nnn = pick(1, 3);
                iet_clone_node(iet, p, nnn);
                // the clones are the last nnn nodes of the active list
                int q = iet_get_prev_node(iet, 0);
                for (int c = 0; c < nnn; c++, q = iet_get_prev_node(iet, q)) {
                    EXPECT_EQ(iet_get_up_node(iet, q), p);
                    iet_set_node_link(iet, q, tag(++serial));
                    // A new child sees exactly what its parent had when it was last frozen.
                    frozen[serial] = frozen[s];
                }
            } else {
                // p and every ancestor left childless go, each after its items
                for (int q = p; q != 0;) {
                    intptr_t qs = id_of(iet_get_node_link(iet, q));
                    // An item is expected with its host, so the entries of this node are collected
                    // and removed from the map before the node's own entry.
                    for (auto it = host.begin(); it != host.end();)
                        if (it->second == qs) {
                            expected.push_back("item " + std::to_string(it->first));
                            it = host.erase(it);
                        } else
                            ++it;
                    expected.push_back("node " + std::to_string(qs));
                    frozen.erase(qs);
                    int up = iet_get_up_node(iet, q);
                    // Climb only if q is the parent's one remaining child. If node 2 has the
                    // children 3 and 4, deleting 3 stops there, while deleting 4 later takes node
                    // 2 as well.
                    q = up != 0 && iet_get_node_cnt(iet, up) == 1 ? up : 0;
                }
                // The expected list is complete before this call, as the links and parents of the
                // removed nodes cannot be read afterwards.
                iet_delete_node(iet, p);
            }
            // Runs after each kind of step. Reviving, adding and cloning leave expected empty, so
            // an event reported without a deletion fails as well.
            ASSERT_EQ(Deletions::grouped(del.seen), Deletions::grouped(expected))
                << "seed " << seed << " step " << step;
        }
        // Makes sure that the random mix compared enough revivals with their snapshots.
        EXPECT_GT(revivals, 10);
        iet_delete_tree(iet);
    }
    // The count covers all twelve trees, so a block lost with any of them shows up here.
    EXPECT_EQ(lib_env_ptr()->mem_count, blocks);
}

TEST(Tree, CapacityGrowsAndCountsCannotWrap) {
    IET *iet = iet_create_tree();
    iet_revive_node(iet, 1);
    iet_add_rows(iet, 60);
    iet_add_cols(iet, 250);
    EXPECT_EQ(iet->m_max, 100);
    EXPECT_EQ(iet->n_max, 400);
    // 60 rows exist, and 60 + (INT_MAX - 59) is one more than an int can hold. The request must be
    // refused before such a sum can wrap to a negative size.
    EXPECT_FAULT(iet_add_rows(iet, INT_MAX - 59),
                 "iet_add_rows: nrs = 2147483588; invalid parameter");
    EXPECT_FAULT(iet_add_cols(iet, INT_MAX), "iet_add_cols: ncs = 2147483647; invalid parameter");
    // The node is still current, and a tree with a current subproblem may not be deleted.
    iet_freeze_node(iet);
    iet_delete_tree(iet);
}

TEST(TreeDeathTest, Faults) {
    struct Case {
        std::function<void(IET *)> call;
        const char *msg;
    };
    // These arrays feed several calls: ind repeats index 1, ind0 holds an index beyond the two
    // rows and columns, and val0 begins with a zero. Where a length of 3 is passed, the length
    // must be refused before the arrays are read, as they end at index 2.
    int ind[] = {0, 1, 1};
    double val[] = {0, 1.0, 0.0};
    int ind0[] = {0, 2, 9};
    double val0[] = {0, 0.0, 1.0};
    // Calls made while no node is current. Node 1 has been cloned and is inactive, nodes 2 and 3
    // are active. A number such as 4, which lies inside the slot table but is unused, must give
    // the same message as one far outside it.
    const Case no_curr[] = {
        {[](IET *t) { iet_add_rows(t, 1); }, "iet_add_rows: current subproblem does not exist"},
        {[](IET *t) { iet_get_num_nz(t); }, "iet_get_num_nz: current subproblem does not exist"},
        {[](IET *t) { iet_freeze_node(t); }, "iet_freeze_node: current subproblem does not exist"},
        {[](IET *t) { iet_revive_node(t, 4); },
         "iet_revive_node: p = 4; invalid subproblem reference number"},
        {[](IET *t) { iet_revive_node(t, 1); },
         "iet_revive_node: p = 1; reviving inactive subproblem not allowed"},
        {[](IET *t) { iet_clone_node(t, 0, 1); },
         "iet_clone_node: p = 0; invalid subproblem reference number"},
        {[](IET *t) { iet_clone_node(t, 1, 1); },
         "iet_clone_node: p = 1; cloning inactive subproblem not allowed"},
        {[](IET *t) { iet_clone_node(t, 2, 0); },
         "iet_clone_node: nnn = 0; invalid number of clone subproblems"},
        {[](IET *t) { iet_delete_node(t, 1); },
         "iet_delete_node: p = 1; deleting inactive subproblem not allowed"},
        {[](IET *t) { iet_delete_node(t, 99); },
         "iet_delete_node: p = 99; invalid subproblem reference number"},
        {[](IET *t) { iet_get_next_node(t, 1); },
         "iet_get_next_node: p = 1; subproblem not in the active list"},
        {[](IET *t) { iet_get_prev_node(t, 1); },
         "iet_get_prev_node: p = 1; subproblem not in the active list"},
        {[](IET *t) { iet_get_next_node(t, 41); },
         "iet_get_next_node: p = 41; invalid subproblem reference number"},
        {[](IET *t) { iet_get_prev_node(t, -1); },
         "iet_get_prev_node: p = -1; invalid subproblem reference number"},
        {[](IET *t) { iet_get_up_node(t, 7); },
         "iet_get_up_node: p = 7; invalid subproblem reference number"},
        {[](IET *t) { iet_set_node_link(t, 1000000, nullptr); },
         "iet_set_node_link: p = 1000000; invalid subproblem reference number"},
        {[](IET *t) { iet_get_node_link(t, 0); },
         "iet_get_node_link: p = 0; invalid subproblem reference number"},
    };
    for (const Case &c : no_curr) {
        // Each case gets its own tree, so one fault cannot influence the next.
        IET *iet = iet_create_tree();
        iet_clone_node(iet, 1, 2);
        SCOPED_TRACE(c.msg);
        EXPECT_FAULT(c.call(iet), c.msg);
        // Deleting the tree after the fault also shows that the refused call left it usable.
        iet_delete_tree(iet);
    }
    // Calls made while node 2 is current with two rows and two columns. Some break the rules about
    // the current node itself, the others pass a bad number, name, bound, status or element.
    const Case with_curr[] = {
        {[](IET *t) { iet_revive_node(t, 3); },
         "iet_revive_node: current subproblem already exists"},
        {[](IET *t) { iet_clone_node(t, 2, 1); },
         "iet_clone_node: p = 2; cloning current subproblem not allowed"},
        {[](IET *t) { iet_delete_node(t, 2); },
         "iet_delete_node: p = 2; deleting current subproblem not allowed"},
        {[](IET *t) { iet_delete_tree(t); }, "iet_delete_tree: current subproblem still exists"},
        {[](IET *t) { iet_add_rows(t, 0); }, "iet_add_rows: nrs = 0; invalid parameter"},
        {[](IET *t) { iet_add_cols(t, -2); }, "iet_add_cols: ncs = -2; invalid parameter"},
        {[](IET *t) { iet_set_row_name(t, 3, "a"); },
         "iet_set_row_name: i = 3; row number out of range"},
        {[](IET *t) { iet_set_row_name(t, 1, "a b"); }, "iet_set_row_name: i = 1; invalid name"},
        {[](IET *t) { iet_get_col_stat(t, 0); },
         "iet_get_col_stat: j = 0; column number out of range"},
        {[](IET *t) { iet_set_row_bnds(t, 1, IET_DB, 2.5, 2.5); },
         "iet_set_row_bnds: i = 1; lb = 2.5; ub = 2.5; invalid row bounds"},
        {[](IET *t) { iet_set_col_bnds(t, 1, 410, 0, 0); },
         "iet_set_col_bnds: j = 1; type = 410; invalid column type"},
        {[](IET *t) { iet_set_row_stat(t, 2, 426); },
         "iet_set_row_stat: i = 2; stat = 426; invalid row status"},
        {[](IET *t) { iet_set_obj_coef(t, 3, 1.0); },
         "iet_set_obj_coef: j = 3; column number out of range"},
        {[&](IET *t) { iet_set_mat_row(t, 1, 3, ind, val); },
         "iet_set_mat_row: i = 1; len = 3; invalid row length"},
        {[&](IET *t) { iet_set_mat_row(t, 1, 2, ind, val); },
         "iet_set_mat_row: i = 1; ind[2] = 1; duplicate column indices not allowed"},
        {[&](IET *t) { iet_set_mat_row(t, 1, 2, ind0, val); },
         "iet_set_mat_row: i = 1; ind[2] = 9; column index out of range"},
        {[&](IET *t) { iet_set_mat_col(t, 1, 2, ind, val); },
         "iet_set_mat_col: j = 1; ind[2] = 1; duplicate row indices now allowed"},
        {[&](IET *t) { iet_set_mat_col(t, 2, 1, ind0, val0); },
         "iet_set_mat_col: j = 2; ind[1] = 2; zero element not allowed"},
        {[&](IET *t) { iet_set_mat_col(t, 2, 2, ind0, val); },
         "iet_set_mat_col: j = 2; ind[2] = 9; row index out of range"},
        {[&](IET *t) { iet_del_rows(t, 3, ind); }, "iet_del_rows: nrs = 3; invalid parameter"},
        {[&](IET *t) { iet_del_rows(t, 2, ind); },
         "iet_del_rows: num[2] = 1; duplicate row numbers not allowed"},
        {[&](IET *t) { iet_del_cols(t, 2, ind0); },
         "iet_del_cols: num[2] = 9; column number out of range"},
    };
    for (const Case &c : with_curr) {
        IET *iet = iet_create_tree();
        iet_clone_node(iet, 1, 2);
        iet_revive_node(iet, 2);
        iet_add_rows(iet, 2);
        iet_add_cols(iet, 2);
        SCOPED_TRACE(c.msg);
        EXPECT_FAULT(c.call(iet), c.msg);
        // Also for the case that tries to delete the tree: the call was refused, so node 2 is
        // still current and has to be frozen first.
        iet_freeze_node(iet);
        iet_delete_tree(iet);
    }
}
