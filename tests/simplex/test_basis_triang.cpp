// The search for a triangular part of a sparse pattern.

#include "testutil.h"

#include "ovxkkt.h"

#include <set>
#include <utility>
#include <vector>

namespace {

// A sparse pattern given as a list of (row, column) elements.
struct Pattern {
    int m, n;
    std::vector<std::pair<int, int>> elems;
    int calls = 0;

    static int mat(void *info, int k, int ndx[]) {
        Pattern *p = static_cast<Pattern *>(info);
        p->calls++;
        int len = 0;
        for (auto &e : p->elems) {
            if (k > 0 && e.first == k) ndx[++len] = e.second;
            if (k < 0 && e.second == -k) ndx[++len] = e.first;
        }
        return len;
    }
};

// Checks the triangle property independently of the routine's self-check.
void expect_triangle(const Pattern &p, const std::vector<int> &rn, const std::vector<int> &cn,
                     int size) {
    std::set<int> rpos(rn.begin() + 1, rn.end()), cpos(cn.begin() + 1, cn.end());
    ASSERT_EQ((int)rpos.size(), p.m);
    ASSERT_EQ((int)cpos.size(), p.n);
    EXPECT_EQ(*rpos.begin(), 1);
    EXPECT_EQ(*rpos.rbegin(), p.m);
    EXPECT_EQ(*cpos.rbegin(), p.n);
    for (int d = 1; d <= size; d++) {
        bool diag = false;
        for (auto &e : p.elems) {
            if (rn[e.first] != d) continue;
            int c = cn[e.second];
            EXPECT_FALSE(c > d && c <= size) << "element above the diagonal at " << d;
            if (c == d) diag = true;
        }
        EXPECT_TRUE(diag) << "empty diagonal at " << d;
    }
}

} // namespace

TEST(Triang, FindsTriangles) {
    struct Case {
        const char *what;
        Pattern p;
        int size;
    } cases[] = {
        {"identity", {3, 3, {{1, 1}, {2, 2}, {3, 3}}}, 3},
        {"lower triangle", {3, 3, {{1, 1}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {3, 3}}}, 3},
        {"upper triangle", {3, 3, {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}}}, 3},
        {"dense 2x2", {2, 2, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}}, 1},
        {"empty", {2, 3, {}}, 0},
        {"wide", {2, 4, {{1, 1}, {1, 3}, {2, 2}, {2, 4}, {1, 4}}}, 2},
        {"tall", {4, 2, {{1, 1}, {2, 1}, {3, 2}, {4, 2}}}, 2},
        {"empty row and column", {3, 3, {{1, 1}, {3, 3}, {1, 3}}}, 2},
    };
    for (auto &c : cases) {
        std::vector<int> rn(1 + c.p.m, -1), cn(1 + c.p.n, -1);
        int size = triang(c.p.m, c.p.n, &c.p, Pattern::mat, rn.data(), cn.data());
        EXPECT_EQ(size, c.size) << c.what;
        expect_triangle(c.p, rn, cn, size);
    }
}

TEST(Triang, SetsLongestLowestNumberedColumnAsideFirst) {
    // No row singleton at the start: column 2 (longest, 3 elements) goes to
    // the last position; then rows 1 and 3 become singletons.
    Pattern p{3, 3, {{1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 2}, {3, 3}, {2, 1}}};
    std::vector<int> rn(4), cn(4);
    // Column lengths: 1 -> 2, 2 -> 3, 3 -> 2.
    int size = triang(3, 3, &p, Pattern::mat, rn.data(), cn.data());
    EXPECT_EQ(cn[2], 3);
    EXPECT_EQ(size, 2);
    expect_triangle(p, rn, cn, size);
}

TEST(Triang, PositionsOfRowsOutsideTheTriangleFollowRowNumbers) {
    // Rows 1 and 3 are empty and must come after the triangle in row order.
    Pattern p{3, 1, {{2, 1}}};
    std::vector<int> rn(4), cn(2);
    EXPECT_EQ(triang(3, 1, &p, Pattern::mat, rn.data(), cn.data()), 1);
    EXPECT_EQ(rn[2], 1);
    EXPECT_EQ(rn[1], 2);
    EXPECT_EQ(rn[3], 3);
    EXPECT_EQ(cn[1], 1);
}

TEST(TriangDeath, Faults) {
    Pattern p{1, 1, {}};
    int rn[2], cn[2];
    EXPECT_FAULT(triang(0, 1, &p, Pattern::mat, rn, cn), "triang: m = 0; n = 1; invalid dimension");
    EXPECT_FAULT(triang(2, -1, &p, Pattern::mat, rn, cn),
                 "triang: m = 2; n = -1; invalid dimension");
    // A callback that reports a column longer than m is caught.
    auto too_long = [](void *, int k, int[]) { return k < 0 ? 2 : 0; };
    EXPECT_INSIST(triang(1, 1, nullptr, too_long, rn, cn), "0 <= len && len <= m");
    // A row pattern with a column number beyond n is caught before it is used.
    auto bad_column = [](void *, int k, int ndx[]) {
        if (k < 0) return 0;
        ndx[1] = 5;
        return 1;
    };
    EXPECT_INSIST(triang(1, 1, nullptr, bad_column, rn, cn), "1 <= jt && jt <= n");
}
