// Sparse matrix storage: loading, replacement, moving and compaction of
// lists, deletion with renumbering, and the structure check.

#include "testutil.h"

#include "ovxspm.h"

#include <map>
#include <utility>
#include <vector>

namespace {

// One nonzero element with 1-based row i and column j, the same numbering the matrix lists use.
struct Elem {
    int i, j;
    double v;
};

// Element callback over a list of elements; on the second and later runs
// `second` replaces them when given, and `extra` more follow.
struct Source {
    std::vector<Elem> elems;
    size_t pos = 0;
    // Counts finished passes. One spm_load_data call makes two, so 0 means the first pass is still
    // running and 1 means the second is.
    int runs = 0;
    std::vector<Elem> extra;
    std::vector<Elem> second;
};

double next_elem(void *info, int *i, int *j) {
    Source *s = static_cast<Source *>(info);
    // The list is rebuilt on every call, so the switch to `second` takes effect as soon as runs
    // leaves 0. An empty `second` means the first list is repeated, and `extra` is appended to
    // whichever list was picked.
    std::vector<Elem> all = s->runs > 0 && !s->second.empty() ? s->second : s->elems;
    if (s->runs > 0) all.insert(all.end(), s->extra.begin(), s->extra.end());
    // The end of the sequence is signalled by i = j = 0. Rewinding pos at the same moment lets the
    // same Source feed the next pass without a reset by the caller.
    if (s->pos == all.size()) {
        s->pos = 0;
        s->runs++;
        *i = *j = 0;
        return 0.0;
    }
    const Elem &e = all[s->pos++];
    *i = e.i;
    *j = e.j;
    return e.v;
}

// Zero counts are skipped because spm_add_rows faults on nrs = 0. The caller owns the result and
// releases it with spm_delete.
SPM *matrix(int m, int n) {
    SPM *A = spm_create();
    if (m > 0) spm_add_rows(A, m);
    if (n > 0) spm_add_cols(A, n);
    return A;
}

// List k as a map from index to value.
std::map<int, double> list(const SPM *A, int k) {
    // Rows are lists 1..m and columns are lists m+1..m+n, so column j is read as k = m + j. The
    // map makes comparisons independent of storage order, but a repeated index would keep just its
    // last value.
    std::map<int, double> out;
    for (int p = A->ptr[k]; p < A->ptr[k] + A->len[k]; p++) out[A->ndx[p]] = A->val[p];
    return out;
}

void check(SPM *A) {
    ovxtest::PrintCapture quiet;
    spm_check_data(A);
}

} // namespace

TEST(Spm, CreateAndAddKeepStorageListAndRenumberColumns) {
    SPM *A = spm_create();
    EXPECT_EQ(A->m_max, 50);
    EXPECT_EQ(A->n_max, 100);
    EXPECT_EQ(A->size, 500);
    EXPECT_EQ(A->used, 0);
    EXPECT_EQ(A->head, 0);
    // Columns come first while m = 0, so they start out as k = 1..3. That gives the later row
    // additions something to renumber.
    spm_add_cols(A, 3);
    double v[] = {0, 7};
    int ndx[] = {0, 2};
    spm_set_col(A, 2, 0, ndx, v, nullptr, nullptr);
    spm_add_rows(A, 2); // columns 1..3 become k = 3..5
    int rn[] = {0, 2};
    // Slot 0 of the index and value arrays is unused. This puts 7 at row 2, column 2, after the
    // first shift of the columns.
    spm_set_col(A, 2, 1, rn, v, nullptr, nullptr);
    spm_add_rows(A, 60); // capacity doubles, links to columns move up again
    EXPECT_EQ(A->m_max, 100);
    EXPECT_EQ(A->m, 62);
    // With 62 rows, column 2 is list 64. Both copies of the element carry index 2: the row number
    // in the column list and the column number in the row list.
    EXPECT_EQ(list(A, 62 + 2), (std::map<int, double>{{2, 7.0}}));
    EXPECT_EQ(list(A, 2), (std::map<int, double>{{2, 7.0}}));
    check(A);
    // The total becomes 3 + 201 = 204 columns. One doubling gives 200, which is still too small,
    // so a second one gives 400.
    spm_add_cols(A, 201); // 100 doubled twice
    EXPECT_EQ(A->n_max, 400);
    check(A);
    spm_delete(A);
}

TEST(Spm, LoadLaysOutFullListsWithSortedColumns) {
    SPM *A = matrix(3, 2);
    Source src;
    src.elems = {{3, 1, 1.5}, {1, 2, -2.0}, {1, 1, 4.0}, {2, 2, 8.0}};
    spm_load_data(A, &src, next_elem);
    // Two passes are expected: the row pattern must be known before the elements can be placed, so
    // a callback has to repeat its sequence.
    EXPECT_EQ(src.runs, 2);
    // Each element is stored twice, once in its row and once in its column, so 4 elements take 8
    // locations. Lists have no spare capacity after a load and are chained in order of k, with 0
    // ending the chain.
    EXPECT_EQ(A->used, 8);
    EXPECT_EQ(A->size, 500); // large enough, kept
    for (int k = 1; k <= 5; k++) {
        EXPECT_EQ(A->len[k], A->cap[k]);
        EXPECT_EQ(A->next[k], k == 5 ? 0 : k + 1);
    }
    // columns come out in increasing row order
    int col1 = A->ptr[4];
    // Column 1 is list 3 + 1 = 4. Its elements were supplied as row 3 and then row 1, yet they are
    // stored as 1, 3.
    EXPECT_EQ(A->ndx[col1], 1);
    EXPECT_EQ(A->ndx[col1 + 1], 3);
    EXPECT_EQ(list(A, 1), (std::map<int, double>{{1, 4.0}, {2, -2.0}}));
    check(A);
    // an empty sequence empties the matrix
    Source none;
    spm_load_data(A, &none, next_elem);
    EXPECT_EQ(A->used, 0);
    check(A);
    spm_delete(A);
}

TEST(Spm, LoadReplacesASmallArea) {
    SPM *A = matrix(20, 20);
    Source src;
    for (int i = 1; i <= 20; i++)
        for (int j = 1; j <= 20; j++) src.elems.push_back({i, j, (double)(i + j)});
    spm_load_data(A, &src, next_elem);
    // 20 * 20 elements stored twice need 800 locations, more than the initial 500, and the new
    // area is exactly that size.
    EXPECT_EQ(A->size, 800);
    EXPECT_EQ(A->used, 800);
    check(A);
    spm_delete(A);
}

TEST(SpmDeath, LoadFaults) {
    struct Case {
        std::vector<Elem> elems, extra;
        const char *msg;
        std::vector<Elem> second = {};
    };
    // All cases load into a 3 by 3 matrix. Four elements in row 1 or column 1 exceed the possible
    // length and are reported as such even though they also repeat a position. In the pattern
    // cases the first pass is valid and the second disagrees with it: `extra` adds an element to
    // row 2, which was counted as empty, while `second` gives column 2 two elements where one was
    // counted.
    const Case cases[] = {
        {{{2, 3, 1.0}, {2, 3, 2.0}},
         {},
         "spm_load_data: i = 2; j = 3; duplicate elements not allowed"},
        {{{1, 1, 1.0}}, {{2, 2, 1.0}}, "spm_load_data: i = 2; invalid row pattern"},
        {{{4, 1, 1.0}}, {}, "spm_load_data: i = 4; invalid row number"},
        {{{1, 0, 1.0}}, {}, "spm_load_data: j = 0; invalid column number"},
        {{{1, 1, 0.0}}, {}, "spm_load_data: i = 1; j = 1; zero element not allowed"},
        {{{1, 1, 1.0}, {1, 1, 1.0}, {1, 1, 1.0}, {1, 1, 1.0}},
         {},
         "spm_load_data: i = 1; row too long"},
        {{{1, 1, 1.0}, {2, 1, 1.0}, {3, 1, 1.0}, {1, 1, 1.0}},
         {},
         "spm_load_data: j = 1; column too long"},
        // the same row lengths, but the second run moves an element
        {{{1, 1, 1.0}, {2, 2, 1.0}},
         {},
         "spm_load_data: j = 2; invalid column pattern",
         {{1, 2, 1.0}, {2, 2, 1.0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.msg);
        // The matrix and the Source are built inside the tested statement, so pos and runs start
        // at 0 for each case.
        EXPECT_FAULT(
            {
                SPM *A = matrix(3, 3);
                Source src;
                src.elems = c.elems;
                src.extra = c.extra;
                src.second = c.second;
                spm_load_data(A, &src, next_elem);
            },
            c.msg);
    }
}

TEST(Spm, SetRowReplacesAndScales) {
    SPM *A = matrix(2, 5);
    int ndx[] = {0, 4, 1, 5};
    double val[] = {0, 1.0, 2.0, 3.0};
    double R[] = {0, 2.0, 3.0};
    double S[] = {0, 10, 20, 30, 40, 50};
    // Each value is multiplied by R[i] * S[j]. For row 2, R is 3: column 4 gets 1 * 3 * 40 = 120,
    // column 1 gets 2 * 3 * 10 = 60 and column 5 gets 3 * 3 * 50 = 450.
    spm_set_row(A, 2, 3, ndx, val, R, S);
    EXPECT_EQ(list(A, 2), (std::map<int, double>{{1, 60.0}, {4, 120.0}, {5, 450.0}}));
    EXPECT_EQ(list(A, 2 + 4), (std::map<int, double>{{2, 120.0}}));
    check(A);
    // length 0 empties the row and takes its elements out of the columns
    spm_set_row(A, 2, 0, ndx, val, nullptr, nullptr);
    EXPECT_EQ(A->len[2], 0);
    for (int j = 1; j <= 5; j++) EXPECT_EQ(A->len[2 + j], 0);
    check(A);
    int rows[] = {0, 2, 1};
    // Here the column factor is fixed, S[3] = 30. Row 2 gets 1 * 3 * 30 = 90 and row 1 gets 2 * 2
    // * 30 = 120.
    spm_set_col(A, 3, 2, rows, val, R, S);
    EXPECT_EQ(list(A, 1), (std::map<int, double>{{3, 120.0}}));
    EXPECT_EQ(list(A, 2), (std::map<int, double>{{3, 90.0}}));
    check(A);
    spm_delete(A);
}

TEST(SpmDeath, SetRowAndColumnFaults) {
    int dup[] = {0, 4, 2, 4};
    int bad[] = {0, 1, 6};
    int rdup[] = {0, 2, 2};
    int rbad[] = {0, 3};
    double val[] = {0, 1.0, 2.0, 3.0};
    double zero[] = {0, 1.0, 0.0};
    struct Case {
        // Rows and columns are set through the same signature, so one table can drive both
        // functions.
        void (*op)(SPM *, int, int, const int *, const double *, const double *, const double *);
        int num, len;
        const int *ndx;
        const double *val;
        const char *msg;
    };
    // The matrix has 2 rows and 5 columns. The order of the checks matters in some cases: a bad
    // length is reported although the arrays are shorter than that length, and rdup with a zero
    // second value is reported as a zero coefficient, not as a duplicate.
    const Case cases[] = {
        {spm_set_row, 1, 3, dup, val, "spm_set_row: j = 4; duplicate column indices not allowed"},
        {spm_set_row, 1, 2, bad, val, "spm_set_row: ndx[2] = 6; column index out of range"},
        {spm_set_row, 1, 2, dup, zero, "spm_set_row: val[2] = 0; zero coefficient not allowed"},
        {spm_set_row, 3, 0, bad, val, "spm_set_row: i = 3; row number out of range"},
        {spm_set_row, 1, 6, bad, val, "spm_set_row: len = 6; invalid row length"},
        {spm_set_col, 1, 2, rdup, val, "spm_set_col: i = 2; duplicate row indices not allowed"},
        {spm_set_col, 1, 1, rbad, val, "spm_set_col: ndx[1] = 3; row index out of range"},
        {spm_set_col, 1, 2, rdup, zero, "spm_set_col: val[2] = 0; zero coefficient not allowed"},
        {spm_set_col, 0, 0, rbad, val, "spm_set_col: j = 0; column number out of range"},
        {spm_set_col, 1, 3, rbad, val, "spm_set_col: len = 3; invalid column length"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.msg);
        EXPECT_FAULT(
            {
                SPM *A = matrix(2, 5);
                c.op(A, c.num, c.len, c.ndx, c.val, nullptr, nullptr);
            },
            c.msg);
    }
    EXPECT_FAULT(spm_add_rows(spm_create(), 0), "spm_add_rows: nrs = 0; invalid parameter");
    EXPECT_FAULT(spm_add_cols(spm_create(), -1), "spm_add_cols: ncs = -1; invalid parameter");
}

TEST(Spm, EnlargeDefragmentsBeforeGrowing) {
    SPM *A = matrix(1, 1);
    int ndx[] = {0, 1};
    double val[] = {0, 5.0};
    spm_set_row(A, 1, 1, ndx, val, nullptr, nullptr);
    // row 1 (k = 1) and column 1 (k = 2) each hold the element (1, 1)
    EXPECT_EQ(spm_enlarge_cap(A, 1, 200), 0);
    // Row 1 was relocated to the end of the area, so it is now the last list in the storage chain.
    EXPECT_EQ(A->tail, 1);
    // Kept to show that the next call compacts in place and does not replace the array.
    int *old_ndx = A->ndx;
    // fewer than 300 free: compaction frees enough, the arrays stay
    ASSERT_LT(A->size - A->used, 300);
    EXPECT_EQ(spm_enlarge_cap(A, 1, 300), 0);
    EXPECT_EQ(A->ndx, old_ndx);
    EXPECT_EQ(A->size, 500);
    // compacted to 2 locations, then row 1 moved out: its old location went
    // to its predecessor, the column
    EXPECT_EQ(A->used, 2 + 300);
    EXPECT_EQ(A->cap[2], 2);
    check(A);
    // a request beyond the area: doubled until m + n + 600 + 100 are free
    EXPECT_EQ(spm_enlarge_cap(A, 2, 600), 1);
    EXPECT_EQ(A->size, 1000);
    EXPECT_EQ(A->cap[2], 600);
    EXPECT_EQ(list(A, 1), (std::map<int, double>{{1, 5.0}}));
    EXPECT_EQ(list(A, 2), (std::map<int, double>{{1, 5.0}}));
    check(A);
    // Compaction also trims each capacity to the list's length, so the spare room given to both
    // lists is lost.
    spm_defrag_sva(A);
    EXPECT_EQ(A->used, 2);
    EXPECT_EQ(A->cap[1], 1);
    check(A);
    spm_delete(A);
}

TEST(Spm, ManyReplacementsKeepTheStructureSound) {
    SPM *A = matrix(30, 30);
    std::vector<int> ndx(31);
    std::vector<double> val(31);
    for (int round = 0; round < 200; round++) {
        // Rows are visited in turn with lengths that jump around, including 0. Round 5, for
        // example, sets row 6 with 35 % 31 = 4 elements.
        int i = 1 + round % 30, len = (round * 7) % 31;
        for (int t = 1; t <= len; t++) {
            ndx[t] = 1 + (t * 11 + round) % 30;
            val[t] = t + round;
        }
        // distinct columns: 11 is invertible modulo 30 only with t < 30
        if (len == 30) len = 29;
        spm_set_row(A, i, len, ndx.data(), val.data(), nullptr, nullptr);
        // 13 has no common factor with 30, so 30 successive rounds reach every column once.
        int j = 1 + (round * 13) % 30;
        for (int t = 1; t <= 5; t++) {
            // The five row numbers are 5 apart modulo 30 and therefore distinct, as spm_set_col
            // requires. The values -t are never zero.
            ndx[t] = 1 + (j + t * 5) % 30;
            val[t] = -t;
        }
        spm_set_col(A, j, 5, ndx.data(), val.data(), nullptr, nullptr);
    }
    check(A);
    spm_delete(A);
}

TEST(Spm, DeleteRowsAndColumnsRenumbers) {
    SPM *A = matrix(4, 3);
    Source src;
    for (int i = 1; i <= 4; i++)
        for (int j = 1; j <= 3; j++) src.elems.push_back({i, j, 10.0 * i + j});
    // The value 10 * i + j records the original position, so after renumbering it still shows
    // where an element came from.
    spm_load_data(A, &src, next_elem);
    int rflag[] = {0, 1, 0, 1, 0};
    spm_del_rows(A, rflag); // rows 2 and 4 become 1 and 2
    EXPECT_EQ(A->m, 2);
    // Two rows remain, so column 1 has moved from list 5 to list 3. Its surviving elements 21 and
    // 41 now carry row numbers 1 and 2.
    EXPECT_EQ(list(A, 2 + 1), (std::map<int, double>{{1, 21.0}, {2, 41.0}}));
    EXPECT_EQ(list(A, 2), (std::map<int, double>{{1, 41.0}, {2, 42.0}, {3, 43.0}}));
    check(A);
    int cflag[] = {0, 0, 1, 0};
    spm_del_cols(A, cflag); // column 3 becomes 2
    EXPECT_EQ(A->n, 2);
    EXPECT_EQ(list(A, 1), (std::map<int, double>{{1, 21.0}, {2, 23.0}}));
    EXPECT_EQ(list(A, 2 + 2), (std::map<int, double>{{1, 23.0}, {2, 43.0}}));
    check(A);
    int all[] = {0, 1, 1};
    spm_clear_cols(A, all);
    // Lists 1 and 2 are the rows. Clearing the columns must remove the elements from them too.
    EXPECT_EQ(A->len[1] + A->len[2], 0);
    check(A);
    spm_delete(A);
}

namespace {

// One element whose copy in the column list has a different value.
void check_mismatched_copy() {
    SPM *A = matrix(1, 1);
    int ndx[] = {0, 1};
    double val[] = {0, 5.0};
    spm_set_row(A, 1, 1, ndx, val, nullptr, nullptr);
    // With one row, list 2 is column 1. Overwriting its value leaves 5 in the row and 6 in the
    // column, which the structure check must notice.
    A->val[A->ptr[2]] = 6.0;
    spm_check_data(A);
}

} // namespace

TEST(SpmDeath, CheckCatchesAMismatchedCopy) {
    EXPECT_INSIST(check_mismatched_copy(), "A->val[p] == tval[t]");
}
