// The implicit enumeration suite: master set, nodes, freezing and revival,
// the current node problem, faults; randomized sequences against snapshots.

#include "testutil.h"
#include "ovxmip.h"

#include <limits.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Fault messages contain addresses that differ from run to run, so the expected text is formatted
// at run time with the same %p.
std::string with_ptr(const char *fmt, const void *p) {
    char buf[256];
    snprintf(buf, sizeof buf, fmt, p);
    return buf;
}

// The format must take the integer first and the pointer second, as the arguments are passed in
// that order.
std::string with_int_ptr(const char *fmt, int k, const void *p) {
    char buf[256];
    snprintf(buf, sizeof buf, fmt, k, p);
    return buf;
}

// A tree whose root is current, with master rows r[1..3] (bounds 1..3) and
// columns c[1..2] with elements a(i,j) = i + 10 j, not yet in the problem.
struct Fixture {
    // Position 0 of the item arrays stays unused because the library counts from 1. The tree
    // belongs to the fixture, which deletes it, so tests must not do so.
    IES *t;
    IESNODE *root;
    IESITEM *r[4], *c[3];
    Fixture() {
        t = ies_create_tree();
        root = ies_create_node(t, nullptr);
        // Rows and columns can be added to the master set without a current node, but putting them
        // into a problem needs one, so the root is made current here.
        ies_revive_node(t, root);
        for (int i = 1; i <= 3; i++) {
            std::string name = "r" + std::to_string(i);
            r[i] = ies_add_master_row(t, name.c_str(), LPX_UP, 0, i, 0, 0, nullptr, nullptr);
        }
        for (int j = 1; j <= 2; j++) {
            // The rows must exist before the columns, since the elements are given with the
            // columns. For example, a(2,1) = 12 and a(3,2) = 23.
            IESITEM *rows[4] = {nullptr, r[1], r[2], r[3]};
            double val[4] = {0, 1.0 + 10 * j, 2.0 + 10 * j, 3.0 + 10 * j};
            c[j] = ies_add_master_col(t, nullptr, LPX_DB, 0, 5, -j, 3, rows, val);
        }
    }
    ~Fixture() { ies_delete_tree(t); }
    // The arrays are filled backwards because the add functions take them from the end. That makes
    // r[i] row i and c[j] column j of the problem, which the tests using this rely on.
    void add_all() {
        IESITEM *rows[4] = {nullptr, r[3], r[2], r[1]};
        ies_add_rows(t, 3, rows);
        IESITEM *cols[3] = {nullptr, c[2], c[1]};
        ies_add_cols(t, 2, cols);
    }
};

TEST(Ies, AddRowsTakesTheArrayFromItsEnd) {
    Fixture f;
    IESITEM *rows[4] = {nullptr, f.r[1], f.r[2], f.r[3]};
    ies_add_rows(f.t, 3, rows);
    EXPECT_EQ(ies_get_ith_row(f.t, 1), f.r[3]);
    EXPECT_EQ(ies_get_ith_row(f.t, 3), f.r[1]);
    EXPECT_EQ(ies_get_row_bind(f.t, f.r[3]), 1);
    LPX *lp = ies_get_lp_object(f.t);
    // The name given to the master row must follow it into the LP problem at its new position.
    EXPECT_STREQ(lpx_get_row_name(lp, 1), "r3");
    IESITEM *cols[3] = {nullptr, f.c[1], f.c[2]};
    ies_add_cols(f.t, 2, cols);
    // column 1 is c[2]: its elements 21, 22, 23 at rows r1, r2, r3 = 3, 2, 1
    int ndx[4];
    double val[4];
    ASSERT_EQ(lpx_get_mat_col(lp, 1, ndx, val), 3);
    std::map<int, double> col;
    // Collected in a map because the order in which the elements are returned is not part of what
    // is tested.
    for (int t = 1; t <= 3; t++) col[ndx[t]] = val[t];
    EXPECT_EQ(col, (std::map<int, double>{{1, 23}, {2, 22}, {3, 21}}));
    // The coefficient -2 belongs to c[2], a second sign that the column order was turned round.
    EXPECT_EQ(lpx_get_col_coef(lp, 1), -2);
}

TEST(Ies, ManyColumnsAtOnceGiveTheSameMatrix) {
    // 200 columns are set one by one, 201 reload the whole matrix
    for (int ncs : {200, 201}) {
        // Both sizes build the same kind of matrix, so the two ways of loading it are held to one
        // set of expectations.
        IES *t = ies_create_tree();
        ies_revive_node(t, ies_create_node(t, nullptr));
        IESITEM *rows[3] = {nullptr};
        for (int i = 1; i <= 2; i++)
            rows[i] = ies_add_master_row(t, nullptr, LPX_FR, 0, 0, 0, 0, nullptr, nullptr);
        ies_add_rows(t, 2, rows);
        std::vector<IESITEM *> cols(1 + ncs);
        for (int j = 1; j <= ncs; j++) {
            // Column j has j in rows[1] and -j in rows[2]; every third column has length 1 and so
            // lacks the second element.
            double val[3] = {0, (double)j, -(double)j};
            cols[j] =
                ies_add_master_col(t, nullptr, LPX_LO, 0, 0, 0, j % 3 == 0 ? 1 : 2, rows, val);
        }
        ies_add_cols(t, ncs, cols.data());
        LPX *lp = ies_get_lp_object(t);
        // Two elements per column less one for every third: 400 - 66 = 334 for 200 columns and 402
        // - 67 = 335 for 201.
        EXPECT_EQ(lpx_get_num_nz(lp), 2 * ncs - ncs / 3);
        int ndx[3];
        double val[3];
        for (int j = 1; j <= ncs; j++) {
            // column j of the problem is master column ncs + 1 - j
            int k = ncs + 1 - j;
            int len = lpx_get_mat_col(lp, j, ndx, val);
            ASSERT_EQ(len, k % 3 == 0 ? 1 : 2);
            for (int s = 1; s <= len; s++)
                EXPECT_EQ(val[s], ndx[s] == 2 ? k : -k); // rows[1] is row 2
        }
        ies_delete_tree(t);
    }
}

TEST(Ies, CurrentProblemAttributes) {
    Fixture f;
    f.add_all();
    IES *t = f.t;
    LPX *lp = ies_get_lp_object(t);
    // a column absent from the problem: its master coefficient when no row
    // is present; else c_j + sum a_ij (c_i - d_i)
    IESITEM *rows[2] = {nullptr, f.r[1]};
    double val[2] = {0, 4};
    // Created after add_all, so this column is in the master set but not in the node problem, and
    // its reduced cost has to be worked out from the row duals.
    IESITEM *c3 = ies_add_master_col(t, nullptr, LPX_LO, 0, 0, 7, 1, rows, val);
    ASSERT_EQ(ies_solve_node(t), LPX_E_OK);
    double d1;
    ies_get_row_info(t, f.r[1], nullptr, nullptr, &d1);
    // The only element is 4 in row 1, whose own coefficient is 0, so the formula comes down to 7 -
    // 4 d1.
    EXPECT_DOUBLE_EQ(ies_eval_red_cost(t, c3), 7 + 4 * (0 - d1));
    double dj;
    lpx_get_col_info(lp, ies_get_col_bind(t, f.c[1]), nullptr, nullptr, &dj);
    // For a column that is in the problem the value must be the LP's own, hence the exact
    // comparison.
    EXPECT_EQ(ies_eval_red_cost(t, f.c[1]), dj);
    IESITEM *lone = ies_add_master_col(t, nullptr, LPX_LO, 0, 0, 5, 0, nullptr, nullptr);
    // Without elements there is nothing to add to the coefficient, and 5 comes back unchanged.
    EXPECT_EQ(ies_eval_red_cost(t, lone), 5);
    // after a solution tagx holds the final statuses
    for (int k = 1; k <= 5; k++) EXPECT_EQ(t->tagx[k], lp->tagx[k]);
    // a status is stored as the problem maps it
    ies_set_col_stat(t, f.c[1], LPX_NF);
    int tagx;
    ies_get_col_info(t, f.c[1], &tagx, nullptr, nullptr);
    EXPECT_EQ(tagx, LPX_NU);
    // The tree's arrays hold the rows first and then the columns, so column j stands at 3 + j
    // here.
    EXPECT_EQ(t->tagx[3 + ies_get_col_bind(t, f.c[1])], LPX_NU);
    // new bounds put a non-basic column back on its default status
    ies_set_col_bnds(t, f.c[1], LPX_FX, 2, 9);
    int typx;
    double lb, ub;
    ies_get_col_bnds(t, f.c[1], &typx, &lb, &ub);
    EXPECT_EQ(typx, LPX_FX);
    EXPECT_EQ(lb, 2);
    EXPECT_EQ(ub, 2);
    ies_get_col_info(t, f.c[1], &tagx, nullptr, nullptr);
    EXPECT_EQ(tagx, LPX_NS);
}

TEST(Ies, NodesFreezeOnceAndPruneUpwards) {
    Fixture f;
    f.add_all();
    IES *t = f.t;
    IESNODE *a = ies_create_node(t, f.root);
    IESNODE *b = ies_create_node(t, f.root);
    EXPECT_EQ(ies_get_node_count(t, f.root), 2);
    // A count of -1 marks a node that is still active, whereas a frozen node reports how many
    // children it has.
    EXPECT_EQ(ies_get_node_count(t, a), -1);
    EXPECT_EQ(ies_get_node_count(t, b), -1);
    // the root's add-diff names its five items once each
    int diffs = 0;
    for (IESDIFF *d = f.root->add_them; d != nullptr; d = d->next) diffs++;
    // Three rows and two columns. The root has two children by now, so freezing it again for the
    // second one would have doubled the list and the use count of r[1].
    EXPECT_EQ(diffs, 5);
    EXPECT_EQ(f.r[1]->count, 1);
    // a chain below b; pruning its leaf deletes it up to the root, which
    // still has a
    ies_revive_node(t, b);
    // Reviving the node that is already current must change nothing.
    ies_revive_node(t, b);
    EXPECT_EQ(ies_get_this_node(t), b);
    IESNODE *b1 = ies_create_node(t, b);
    IESNODE *b2 = ies_create_node(t, b1);
    // The root is level 0, so the chain b, b1, b2 reaches level 3.
    EXPECT_EQ(ies_get_node_level(t, b2), 3);
    ies_prune_branch(t, b2);
    // Removing b2 leaves b1 without children, and then b, so all three go. The root stops the
    // chain because a still hangs on it, which leaves two nodes.
    EXPECT_EQ(t->size, 2);
    // Passing a null pointer starts a walk: next gives the first node and prev the last.
    EXPECT_EQ(ies_get_next_node(t, nullptr), f.root);
    EXPECT_EQ(ies_get_prev_node(t, nullptr), a);
    EXPECT_EQ(ies_get_node_count(t, f.root), 1);
    // the items stay: the root uses them
    EXPECT_EQ(t->nmrs, 3);
    // Now the last leaf goes and takes the root with it. With no node left to use them, the master
    // rows disappear too.
    ies_prune_branch(t, a);
    EXPECT_EQ(t->size, 0);
    EXPECT_EQ(t->nmrs, 0);
    EXPECT_EQ(ies_next_master_row(t, nullptr), nullptr);
}

TEST(Ies, DeletedItemsAreCollectedPastATenth) {
    IES *t = ies_create_tree();
    std::vector<IESITEM *> rows;
    // All rows share one name, which the master set accepts. No node is needed, as these rows are
    // never put into a problem.
    for (int i = 0; i < 100; i++)
        rows.push_back(ies_add_master_row(t, "r", LPX_FR, 0, 0, 0, 0, nullptr, nullptr));
    IESITEM *cols[2] = {nullptr, nullptr};
    double val[2] = {0, 1};
    // 10 deleted of 100 is not yet more than a tenth; 11 of 100 is
    for (int i = 0; i < 10; i++) ies_del_master_row(t, rows[i]);
    EXPECT_EQ(t->ndrs, 10);
    ies_del_master_row(t, rows[10]);
    // At the eleventh deletion 11 * 10 exceeds 100, so the waiting rows are released at once and
    // 89 remain. The pointers rows[0] to rows[10] must not be used after this.
    EXPECT_EQ(t->ndrs, 0);
    EXPECT_EQ(t->nmrs, 89);
    EXPECT_EQ(ies_next_master_row(t, nullptr), rows[11]);
    IESITEM *r2[2] = {nullptr, rows[20]};
    cols[1] = ies_add_master_col(t, nullptr, LPX_FR, 0, 0, 0, 1, r2, val);
    // A row that survived the collection must still accept elements; the head of its list now
    // leads to the new column.
    EXPECT_EQ(rows[20]->ptr->col, cols[1]);
    ies_delete_tree(t);
}

// The same tree goes through all the expected faults, and the steps between them change its state
// on purpose: a child freezes the root, then no node is current, then the child is.
TEST(IesDeath, MisuseFaults) {
    Fixture f;
    f.add_all();
    IES *t = f.t;
    EXPECT_FAULT(ies_create_node(t, nullptr), "ies_create_node: root node already exists");
    IESITEM *dup[2] = {nullptr, f.r[2]};
    EXPECT_FAULT(
        ies_add_rows(t, 1, dup),
        with_int_ptr("ies_add_rows: row[%d] = %p; master row already included", 1, f.r[2]));
    EXPECT_FAULT(ies_add_rows(t, 0, dup), "ies_add_rows: nrs = 0; invalid parameter");
    // m + nrs would wrap around
    EXPECT_FAULT(ies_add_rows(t, INT_MAX - 2, dup),
                 "ies_add_rows: nrs = 2147483645; invalid parameter");
    // The same wrap-around for columns: the two already present plus INT_MAX cannot be held in an
    // int.
    EXPECT_FAULT(ies_add_cols(t, INT_MAX, dup),
                 "ies_add_cols: ncs = 2147483647; invalid parameter");
    // The item exists but is a row, so the check has to look at the kind of an item and not only
    // at whether it is known.
    EXPECT_FAULT(
        ies_add_cols(t, 1, dup),
        with_int_ptr("ies_add_cols: col[%d] = %p; invalid master column pointer", 1, f.r[2]));
    EXPECT_FAULT(ies_set_col_stat(t, f.c[1], 139), "ies_set_col_stat: stat = 139; invalid status");
    EXPECT_FAULT(ies_set_row_bnds(t, f.r[1], 99, 0, 0),
                 "ies_set_row_bnds: typx = 99; invalid row type");
    EXPECT_FAULT(ies_get_ith_row(t, 4), "ies_get_ith_row: i = 4; row number out of range");
    IESITEM *cols[3] = {nullptr, f.c[1], f.c[1]};
    double val[3] = {0, 1, 2};
    EXPECT_FAULT(ies_add_master_row(t, nullptr, LPX_FR, 0, 0, 0, 2, cols, val),
                 with_int_ptr("ies_add_master_row: col[%d] = %p; duplicate column pointer not "
                              "allowed",
                              2, f.c[1]));
    // There are only two master columns, so a length of 3 is impossible. It must be refused before
    // cols[3], which lies past the array, is read.
    EXPECT_FAULT(ies_add_master_row(t, nullptr, LPX_FR, 0, 0, 0, 3, cols, val),
                 "ies_add_master_row: len = 3; invalid row length");
    val[1] = 0;
    EXPECT_FAULT(ies_add_master_col(t, nullptr, LPX_FR, 0, 0, 0, 1, cols, val),
                 with_int_ptr("ies_add_master_col: row[%d] = %p; invalid row pointer", 1, f.c[1]));
    EXPECT_FAULT(ies_add_master_row(t, "a b", LPX_FR, 0, 0, 0, 0, cols, val),
                 "ies_add_master_row: invalid row name");
    // The root is using this row in its problem, so it cannot leave the master set.
    EXPECT_FAULT(ies_del_master_row(t, f.r[1]),
                 with_ptr("ies_del_master_row: row = %p; attempt to delete row used in some node "
                          "problem(s)",
                          f.r[1]));
    // Creating a child freezes the root although it stays current. From here on its problem may be
    // read but not modified.
    IESNODE *child = ies_create_node(t, f.root);
    EXPECT_FAULT(ies_set_obj_c0(t, 1), "ies_set_obj_c0: attempt to modify inactive node problem");
    EXPECT_FAULT(ies_delete_node(t, f.root),
                 with_ptr("ies_delete_node: node = %p; attempt to delete node problem with "
                          "existing child nodes",
                          f.root));
    // the root is frozen now: its rows are used by a node problem
    ies_revive_node(t, nullptr);
    // Reviving a null node leaves no current problem at all, and calls that need one must fault.
    EXPECT_FAULT(ies_get_num_rows(t), "ies_get_num_rows: current node problem not exist");
    EXPECT_FAULT(ies_del_master_col(t, f.c[2]),
                 with_ptr("ies_del_master_col: col = %p; attempt to delete column used in some "
                          "node problem(s)",
                          f.c[2]));
    ies_revive_node(t, child);
    // enough live items that the deleted one waits for collection
    for (int k = 0; k < 20; k++)
        ies_add_master_row(t, nullptr, LPX_FR, 0, 0, 0, 0, nullptr, nullptr);
    IESITEM *gone = ies_add_master_row(t, nullptr, LPX_FR, 0, 0, 0, 0, nullptr, nullptr);
    ies_del_master_row(t, gone);
    ASSERT_EQ(t->ndrs, 1);
    EXPECT_FAULT(ies_what_item(t, gone),
                 with_ptr("ies_what_item: item = %p; invalid item pointer", gone));
    // The item is alive but is a column, so a walk over the rows may not start from it.
    EXPECT_FAULT(ies_next_master_row(t, f.c[1]),
                 with_ptr("ies_next_master_row: row = %p; invalid row pointer", f.c[1]));
    EXPECT_FAULT(ies_get_row_bnds(t, gone, nullptr, nullptr, nullptr),
                 with_ptr("ies_get_row_bnds: row = %p; invalid row pointer", gone));
    // In the master set but never added to the node problem, so there is no column from which
    // status and values could be read.
    IESITEM *absent = ies_add_master_col(t, nullptr, LPX_FR, 0, 0, 0, 0, nullptr, nullptr);
    EXPECT_FAULT(ies_get_col_info(t, absent, nullptr, nullptr, nullptr),
                 with_ptr("ies_get_col_info: col = %p; master column missing in current node "
                          "problem",
                          absent));
}

// ---- randomized sequences ----

// What the working problem holds, in terms of master items.
struct Snapshot {
    struct Item {
        IESITEM *item;
        int typx, tagx;
        double lb, ub, coef;
        // Doubles are compared exactly, because revival has to bring back stored values and not
        // recompute them.
        bool operator==(const Item &o) const {
            return std::tie(item, typx, tagx, lb, ub, coef) ==
                   std::tie(o.item, o.typx, o.tagx, o.lb, o.ub, o.coef);
        }
    };
    std::vector<Item> rows, cols;
    double c0 = 0.0;
    // A set, so that the order of elements within a row makes no difference when two snapshots are
    // compared.
    std::set<std::tuple<IESITEM *, IESITEM *, double>> mat;
    bool operator==(const Snapshot &o) const {
        return rows == o.rows && cols == o.cols && c0 == o.c0 && mat == o.mat;
    }
};

// Reads the working problem and checks it against the tree's own arrays.
Snapshot take(IES *t) {
    LPX *lp = ies_get_lp_object(t);
    Snapshot s;
    int m = ies_get_num_rows(t), n = ies_get_num_cols(t);
    EXPECT_EQ(lpx_get_num_rows(lp), m);
    EXPECT_EQ(lpx_get_num_cols(lp), n);
    EXPECT_EQ(ies_get_this_node(t)->m, m);
    EXPECT_EQ(ies_get_this_node(t)->n, n);
    s.c0 = lpx_get_obj_c0(lp);
    EXPECT_EQ(s.c0, t->coef[0]);
    for (int k = 1; k <= m + n; k++) {
        // k runs over rows and then columns, as in the tree's arrays: with m = 3, k = 5 is column
        // 2.
        bool row = k <= m;
        int num = row ? k : k - m;
        IESITEM *item = row ? ies_get_ith_row(t, num) : ies_get_jth_col(t, num);
        // An item's bind must lead back to the position at which it was found.
        EXPECT_EQ(item->bind, num);
        Snapshot::Item it{item, 0, 0, 0, 0, 0};
        if (row) {
            lpx_get_row_bnds(lp, num, &it.typx, &it.lb, &it.ub);
            it.coef = lpx_get_row_coef(lp, num);
            lpx_get_row_info(lp, num, &it.tagx, nullptr, nullptr);
        } else {
            lpx_get_col_bnds(lp, num, &it.typx, &it.lb, &it.ub);
            it.coef = lpx_get_col_coef(lp, num);
            lpx_get_col_info(lp, num, &it.tagx, nullptr, nullptr);
        }
        EXPECT_EQ(it.typx, t->typx[k]);
        EXPECT_EQ(it.lb, t->lb[k]);
        EXPECT_EQ(it.ub, t->ub[k]);
        EXPECT_EQ(it.coef, t->coef[k]);
        EXPECT_EQ(it.tagx, t->tagx[k]);
        (row ? s.rows : s.cols).push_back(it);
    }
    std::vector<int> ndx(1 + n);
    std::vector<double> val(1 + n);
    // Indices are turned into item addresses. The LP counts from 1 and the vectors from 0, hence
    // the minus one in both lookups.
    for (int i = 1; i <= m; i++) {
        int len = lpx_get_mat_row(lp, i, ndx.data(), val.data());
        for (int q = 1; q <= len; q++)
            s.mat.insert({s.rows[i - 1].item, s.cols[ndx[q] - 1].item, val[q]});
    }
    return s;
}

// Drives a tree with random operations while keeping a simple model beside it: a snapshot for each
// node that is not current, the items each node added, and the active leaves.
struct RandomRun {
    IES *t = ies_create_tree();
    std::mt19937 rng;
    std::map<IESNODE *, Snapshot> snap;              // every node that is not current
    std::map<IESNODE *, std::vector<IESITEM *>> own; // items a node added itself
    std::vector<IESNODE *> active;
    int hooked_items = 0;

    explicit RandomRun(unsigned seed) : rng(seed) {
        // Deleting a leaf can remove ancestors as well. The hook names each deleted node, which
        // keeps the model in step without the test having to work out how far the pruning went.
        ies_set_node_hook(t, this, [](void *info, IESNODE *node) {
            auto *r = static_cast<RandomRun *>(info);
            r->snap.erase(node);
            r->own.erase(node);
            r->active.erase(std::remove(r->active.begin(), r->active.end(), node), r->active.end());
        });
        ies_set_item_hook(
            t, this, [](void *info, IESITEM *) { static_cast<RandomRun *>(info)->hooked_items++; });
    }
    // The body runs before the members are destroyed, so a hook called during the deletion still
    // finds the maps alive.
    ~RandomRun() { ies_delete_tree(t); }

    // Gives 0 to n - 1; n must be at least 1, or the distribution has an empty range.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // Fresh master items, each with elements at random partners.
    std::vector<IESITEM *> fresh(bool rows, int cnt) {
        std::vector<IESITEM *> partners, made{nullptr};
        for (IESITEM *p = rows ? ies_next_master_col(t, nullptr) : ies_next_master_row(t, nullptr);
             p != nullptr; p = rows ? ies_next_master_col(t, p) : ies_next_master_row(t, p))
            partners.push_back(p);
        for (int q = 0; q < cnt; q++) {
            std::vector<IESITEM *> with{nullptr};
            std::vector<double> val{0.0};
            // Each partner is used with a chance of one in four. Values run from 1 to 9, so a zero
            // element is never passed.
            for (IESITEM *p : partners)
                if (pick(4) == 0) with.push_back(p), val.push_back(1 + pick(9));
            // Relies on the five bound types having consecutive values from LPX_FR on. ub may
            // equal lb here, as pick(4) can give 0.
            int typx = LPX_FR + pick(5);
            double lb = pick(5) - 2, ub = lb + pick(4);
            std::string name = std::string(rows ? "r" : "c") + std::to_string(pick(1000));
            int len = (int)with.size() - 1;
            made.push_back(rows ? ies_add_master_row(t, name.c_str(), typx, lb, ub, 0, len,
                                                     with.data(), val.data())
                                : ies_add_master_col(t, nullptr, typx, lb, ub, pick(7) - 3, len,
                                                     with.data(), val.data()));
        }
        return made;
    }

    IESNODE *curr() { return ies_get_this_node(t); }

    // Leaves the current node for `node` (which must have a snapshot).
    void revive(IESNODE *node) {
        IESNODE *old = curr();
        // The current node has no snapshot, so going on to the comparison would fail.
        if (old == node) return;
        // After a pruning there may be no current node, and then nothing has to be saved.
        if (old != nullptr) snap[old] = take(t);
        ies_revive_node(t, node);
        // Looking up a missing node with [] would insert an empty snapshot and blur the failure,
        // so its presence is asserted first.
        ASSERT_TRUE(snap.count(node));
        EXPECT_TRUE(take(t) == snap[node]) << "node at level " << ies_get_node_level(t, node);
        // From now on the node's problem may change, and an old snapshot would be wrong.
        snap.erase(node);
    }

    // One random operation. On entry the current node must exist and be active, and each branch of
    // the switch has to leave it so for the next step.
    void step() {
        IESNODE *n = curr();
        switch (pick(9)) {
        case 0:
        case 1: {
            bool rows = pick(2) == 0;
            int cnt = 1 + pick(3);
            // Partners come from the whole master set, so new items can have elements at items
            // that this node's problem does not contain.
            std::vector<IESITEM *> items = fresh(rows, cnt);
            if (rows)
                ies_add_rows(t, cnt, items.data());
            else
                ies_add_cols(t, cnt, items.data());
            own[n].insert(own[n].end(), items.begin() + 1, items.end());
            break;
        }
        case 2: {
            int m = ies_get_num_rows(t), nn = ies_get_num_cols(t);
            if (m + nn == 0) break;
            int k = 1 + pick(m + nn);
            int typx = LPX_FR + pick(5);
            // ub exceeds lb by 1 to 3, so the two never coincide here.
            double lb = pick(5) - 2, ub = lb + 1 + pick(3);
            if (k <= m)
                ies_set_row_bnds(t, ies_get_ith_row(t, k), typx, lb, ub);
            else
                ies_set_col_bnds(t, ies_get_jth_col(t, k - m), typx, lb, ub);
            // A status is drawn without regard to the bound type, which exercises the mapping of
            // statuses that do not fit.
            if (pick(2) == 0) {
                if (k <= m)
                    ies_set_row_stat(t, ies_get_ith_row(t, k), LPX_BS + pick(5));
                else
                    ies_set_col_stat(t, ies_get_jth_col(t, k - m), LPX_BS + pick(5));
            }
            if (pick(3) == 0) ies_set_obj_c0(t, pick(10));
            break;
        }
        case 3: {
            // remove some of the items this node added itself
            std::vector<IESITEM *> &mine = own[n];
            if (mine.empty()) break;
            LPX *lp = ies_get_lp_object(t);
            std::vector<IESITEM *> keep;
            for (IESITEM *item : mine) {
                if (pick(2) == 0) {
                    keep.push_back(item);
                    continue;
                }
                // Marks are set in the LP problem by position, so the item's current bind is
                // looked up first. ies_del_items then removes the marked ones together.
                if (ies_what_item(t, item) == 'R')
                    lpx_mark_row(lp, ies_get_row_bind(t, item), 1);
                else
                    lpx_mark_col(lp, ies_get_col_bind(t, item), 1);
            }
            mine = keep;
            ies_del_items(t);
            break;
        }
        case 4:
        case 5: {
            // branch: the node freezes, its children start as copies
            IESNODE *a = ies_create_node(t, n);
            IESNODE *b = ies_create_node(t, n);
            // The working problem is still that of n, which the children inherit, so one snapshot
            // serves both.
            Snapshot s = take(t);
            snap[a] = snap[b] = s;
            // n is frozen now and may not be modified again, so it can no longer be drawn as the
            // current node.
            active.erase(std::remove(active.begin(), active.end(), n), active.end());
            active.push_back(a);
            active.push_back(b);
            revive(pick(2) ? a : b);
            break;
        }
        case 6:
        case 7:
            revive(active[pick((int)active.size())]);
            break;
        case 8: {
            // With a single leaf, pruning would delete the whole tree and leave no node to go on
            // with.
            if (active.size() < 2) break;
            IESNODE *leaf = active[pick((int)active.size())];
            ies_prune_branch(t, leaf);
            // The pruned leaf may have been the current node, so another active one takes its
            // place before the next step.
            if (curr() == nullptr) revive(active[pick((int)active.size())]);
            break;
        }
        }
    }

    void run(int steps) {
        IESNODE *root = ies_create_node(t, nullptr);
        ies_revive_node(t, root);
        active.push_back(root);
        // The rows are made while there are no columns and start without elements; the columns
        // then bring the elements. These items are not entered in own, so step never removes them
        // from the root.
        std::vector<IESITEM *> rows = fresh(true, 4), cols = fresh(false, 5);
        ies_add_rows(t, 4, rows.data());
        ies_add_cols(t, 5, cols.data());
        // Stops at the first failure, since later steps on a damaged state would only add noise.
        for (int s = 0; s < steps && !::testing::Test::HasFailure(); s++) step();
        // pruning every leaf empties the tree and the master set
        while (!active.empty()) ies_prune_branch(t, active.back());
        EXPECT_EQ(t->size, 0);
        EXPECT_EQ(t->nmrs + t->nmcs, 0);
        // With no nodes left, a remaining entry in one of these pools would be a leak.
        EXPECT_EQ(t->diff_pool->count + t->bnds_pool->count + t->coef_pool->count +
                      t->stat_pool->count + t->node_pool->count,
                  0);
        // Deleted items may still be waiting for collection, so the item and element pools can be
        // expected to be empty only after this call.
        ies_clean_master_set(t);
        EXPECT_EQ(t->item_pool->count + t->elem_pool->count, 0);
    }
};

// Twelve seeds with 300 steps each. The seed is part of the trace, so a failing sequence can be
// run again by itself.
TEST(IesRandom, RevivalRestoresEveryNodeAsItWasLeft) {
    for (unsigned seed = 1; seed <= 12; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomRun r(seed);
        r.run(300);
        // Makes sure the item hook was called at all during the run.
        EXPECT_GT(r.hooked_items, 0);
    }
}

} // namespace
