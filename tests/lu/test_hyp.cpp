// Solves with sparse right-hand sides: the sparse entry points and the dense
// ones against a plain transcription of the dense algorithms, operation for
// operation, on factors whose reach is small, large and everything between,
// before and after column replacements; faults.

#include "testutil.h"
#include "lu_matrix.h"

#include "ovxinv.h"
#include "ovxlib.h"
#include "ovxluf.h"

#include <random>
#include <string>

using lutest::Matrix;

namespace {

using Vec = std::vector<double>;

// ---- the dense algorithms, written out plainly on the records' fields ----

void ref_f(const LUF *l, const int *p_row, int tr, Vec &x) {
    const int n = l->n;
    for (int s = 1; s <= n; s++) {
        int p = p_row[tr == 0 ? s : n + 1 - s];
        if (x[p] == 0.0) continue;
        int ptr = tr == 0 ? l->fc_ptr[p] : l->fr_ptr[p];
        int len = tr == 0 ? l->fc_len[p] : l->fr_len[p];
        for (int t = ptr; t < ptr + len; t++) x[l->sv_ind[t]] -= l->sv_val[t] * x[p];
    }
}

void ref_v(const LUF *l, int tr, Vec &x) {
    const int n = l->n;
    Vec b = x;
    std::fill(x.begin(), x.end(), 0.0);
    for (int s = 1; s <= n; s++) {
        int k = tr == 0 ? n + 1 - s : s;
        int i = l->p_row[k], j = l->q_col[k];
        double bk = b[tr == 0 ? i : j];
        if (bk == 0.0) continue;
        double y = bk / l->vr_piv[i];
        x[tr == 0 ? j : i] = y;
        int ptr = tr == 0 ? l->vc_ptr[j] : l->vr_ptr[i];
        int len = tr == 0 ? l->vc_len[j] : l->vr_len[i];
        for (int t = ptr; t < ptr + len; t++) b[l->sv_ind[t]] -= l->sv_val[t] * y;
    }
}

void ref_h(const INV *inv, int tr, Vec &x) {
    const LUF *l = inv->luf;
    for (int s = 1; s <= inv->h_count; s++) {
        int k = tr == 0 ? s : inv->h_count + 1 - s;
        int i = inv->h_row[k];
        int beg = inv->h_ptr[k], end = beg + inv->h_len[k];
        if (tr == 0) {
            double sum = x[i];
            for (int t = beg; t < end; t++) sum -= l->sv_val[t] * x[l->sv_ind[t]];
            x[i] = sum;
        } else if (x[i] != 0.0) {
            for (int t = beg; t < end; t++) x[l->sv_ind[t]] -= l->sv_val[t] * x[i];
        }
    }
}

// inv_ftran; spike receives the prepared column as (row, value) pairs.
void ref_ftran(const INV *inv, Vec &x, std::vector<std::pair<int, double>> *spike) {
    ref_f(inv->luf, inv->p0_row, 0, x);
    ref_h(inv, 0, x);
    if (spike != nullptr) {
        spike->clear();
        for (int i = 1; i <= inv->m; i++)
            if (x[i] != 0.0 && fabs(x[i]) >= inv->luf->eps_tol) spike->push_back({i, x[i]});
    }
    ref_v(inv->luf, 0, x);
}

void ref_btran(const INV *inv, Vec &x) {
    ref_v(inv->luf, 1, x);
    ref_h(inv, 1, x);
    ref_f(inv->luf, inv->p0_row, 1, x);
}

// ---- right-hand sides ----

// A sparse vector: the dense array and the list given with it.
struct Rhs {
    std::string name;
    Vec x;
    std::vector<int> ind;
};

// Right-hand sides of order n: empty, unit vectors at both ends and in the
// middle, a few random non-zeros listed with a repeat and a listed zero, and a
// full vector; the full one comes between the sparse ones, so that the solves
// see the density estimates rise and fall again.
std::vector<Rhs> right_hand_sides(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> pos(1, n);
    std::uniform_real_distribution<double> val(-2.0, 2.0);
    std::vector<Rhs> list;
    auto unit = [&](int k) {
        Rhs r{"unit " + std::to_string(k), Vec(n + 1, 0.0), {k}};
        r.x[k] = 1.0;
        return r;
    };
    list.push_back({"empty", Vec(n + 1, 0.0), {}});
    list.push_back(unit(1));
    list.push_back(unit(n));
    // listed more than once is allowed, as long as the list fits n entries
    Rhs few{"few, a repeat and a listed zero", Vec(n + 1, 0.0), {}};
    for (int t = 0; t < 3 && (int)few.ind.size() < n - 2; t++) {
        int k = pos(gen);
        if (few.x[k] != 0.0) continue;
        few.x[k] = val(gen) + 3.0;
        few.ind.push_back(k);
    }
    if (!few.ind.empty()) few.ind.push_back(few.ind[0]);
    int z = pos(gen);
    if (few.x[z] == 0.0 && (int)few.ind.size() < n) few.ind.push_back(z);
    Rhs full{"full", lutest::random_vector(n, seed + 1), {}};
    for (int k = 1; k <= n; k++) full.ind.push_back(k);
    for (int round = 0; round < 3; round++) list.push_back(full);
    list.push_back(unit((n + 1) / 2));
    list.push_back(few);
    list.push_back(unit(n));
    return list;
}

// x and y equal entry for entry (0 and -0 alike), and ind[1..nnz] lists the
// non-zeros of x in increasing order.
void expect_same(const Vec &x, const Vec &y, const int *ind, int nnz) {
    int n = (int)x.size() - 1, cnt = 0, diff = 0;
    for (int k = 1; k <= n; k++) {
        if (!(x[k] == y[k])) diff++;
        if (x[k] != 0.0) {
            cnt++;
            if (ind != nullptr && cnt <= nnz) {
                EXPECT_EQ(ind[cnt], k) << "list entry " << cnt;
            }
        }
    }
    EXPECT_EQ(diff, 0) << "entries that differ from the dense algorithm";
    if (ind != nullptr) {
        EXPECT_EQ(nnz, cnt);
    }
}

// Runs one sparse solve on rhs r: the routine's result against the reference.
template <typename Sparse, typename Ref>
void check_sparse(const Rhs &r, Sparse sparse, Ref ref) {
    SCOPED_TRACE(r.name);
    Vec x = r.x, y = r.x;
    std::vector<int> ind(x.size());
    std::copy(r.ind.begin(), r.ind.end(), ind.begin() + 1);
    int nnz = sparse(x.data(), ind.data(), (int)r.ind.size());
    ref(y);
    expect_same(x, y, ind.data(), nnz);
}

template <typename Dense, typename Ref>
void check_dense(const Rhs &r, Dense dense, Ref ref) {
    SCOPED_TRACE(r.name + " (dense entry)");
    Vec x = r.x, y = r.x;
    dense(x.data());
    ref(y);
    expect_same(x, y, nullptr, 0);
}

// An upper bidiagonal matrix: the V solve of e_n and the V' solve of e_1 reach
// every position.
Matrix bidiagonal(int n) {
    Matrix a(n);
    for (int j = 1; j <= n; j++) {
        a.set(j, j, 2.0);
        if (j > 1) a.set(j - 1, j, -1.0);
    }
    return a;
}

using Column = std::vector<std::pair<int, double>>;

// A column of B with its values perturbed and one element more within band
// rows (any row if band = 0).
Column perturbed(std::mt19937 &gen, const Matrix &b, int j, int band) {
    std::uniform_real_distribution<double> val(-1.0, 1.0);
    Column col = b.cols[j - 1];
    for (auto &e : col) e.second *= 1.0 + 0.5 * val(gen);
    int lo = band == 0 ? 1 : std::max(1, j - band), hi = band == 0 ? b.n : std::min(b.n, j + band);
    int extra = std::uniform_int_distribution<int>(lo, hi)(gen);
    bool dup = false;
    for (auto &e : col) dup = dup || e.first == extra;
    if (!dup) col.push_back({extra, val(gen) + 2.0});
    return col;
}

} // namespace

TEST(Hyp, LufSolvesMatchTheDenseAlgorithm) {
    struct {
        const char *name;
        Matrix a;
    } cases[] = {
        {"banded 2000", lutest::random_matrix(2000, 5, 11, 5)},
        {"uniform 300", lutest::random_matrix(300, 5, 12)},
        {"uniform 120 dense", lutest::random_matrix(120, 20, 13)},
        {"bidiagonal 500", bidiagonal(500)},
        {"order 1", Matrix::dense(1, {-3.0})},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = c.a.n;
        LUF *luf = luf_create(n, 0);
        ASSERT_EQ(luf_decomp(luf, &c.a, Matrix::col, nullptr), 0);
        for (const Rhs &r : right_hand_sides(n, 5u + n)) {
            for (int tr = 0; tr <= 1; tr++) {
                SCOPED_TRACE(tr);
                check_sparse(
                    r,
                    [&](double *x, int *ind, int nnz) {
                        return luf_f_solve_sparse(luf, tr, x, ind, nnz);
                    },
                    [&](Vec &y) { ref_f(luf, luf->p_row, tr, y); });
                check_sparse(
                    r,
                    [&](double *x, int *ind, int nnz) {
                        return luf_v_solve_sparse(luf, tr, x, ind, nnz);
                    },
                    [&](Vec &y) { ref_v(luf, tr, y); });
                check_dense(
                    r, [&](double *x) { luf_f_solve(luf, tr, x); },
                    [&](Vec &y) { ref_f(luf, luf->p_row, tr, y); });
                check_dense(
                    r, [&](double *x) { luf_v_solve(luf, tr, x); },
                    [&](Vec &y) { ref_v(luf, tr, y); });
                check_dense(
                    r, [&](double *x) { luf_solve(luf, tr, x); },
                    [&](Vec &y) {
                        if (tr == 0)
                            ref_f(luf, luf->p_row, 0, y), ref_v(luf, 0, y);
                        else
                            ref_v(luf, 1, y), ref_f(luf, luf->p_row, 1, y);
                    });
            }
        }
        // the work space is left clean: the marks are all 0
        for (int k = 1; k <= n; k++) ASSERT_EQ(luf->mark[k], 0);
        luf_delete(luf);
    }
}

TEST(Hyp, InvSolvesMatchTheDenseAlgorithmThroughUpdates) {
    struct {
        const char *name;
        int m, band;
    } cases[] = {{"banded 1500", 1500, 8}, {"uniform 200", 200, 0}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int m = c.m;
        Matrix b = lutest::random_matrix(m, 4, 21u + m, c.band);
        INV *inv = inv_create(m, 20);
        ASSERT_EQ(inv_decomp(inv, &b, Matrix::col), 0);
        std::mt19937 gen(31 + m);
        for (int step = 0; step < 45; step++) {
            SCOPED_TRACE(step);
            // the new column goes in through inv_ftran_sparse with save;
            // its prepared spike is the one of the dense algorithm
            int j = std::uniform_int_distribution<int>(1, m)(gen);
            Column col = perturbed(gen, b, j, c.band);
            Rhs r{"new column", Vec(m + 1, 0.0), {}};
            for (auto &e : col) r.x[e.first] = e.second, r.ind.push_back(e.first);
            std::vector<std::pair<int, double>> spike;
            check_sparse(
                r,
                [&](double *x, int *ind, int nnz) { return inv_ftran_sparse(inv, x, ind, nnz, 1); },
                [&](Vec &y) { ref_ftran(inv, y, &spike); });
            ASSERT_EQ(inv->spike_len, (int)spike.size());
            for (int t = 1; t <= inv->spike_len; t++) {
                ASSERT_EQ(inv->spike_ind[t], spike[t - 1].first);
                ASSERT_EQ(inv->spike_val[t], spike[t - 1].second);
            }
            int ret = inv_update(inv, j);
            if (ret == 0) b.cols[j - 1] = col;
            if (ret != 0 || inv->h_count == inv->max_upd) {
                ASSERT_EQ(inv_decomp(inv, &b, Matrix::col), 0);
            }
            if (step % 5 != 4) continue;
            for (const Rhs &q : right_hand_sides(m, 100u + step)) {
                check_sparse(
                    q,
                    [&](double *x, int *ind, int nnz) {
                        return inv_ftran_sparse(inv, x, ind, nnz, 0);
                    },
                    [&](Vec &y) { ref_ftran(inv, y, nullptr); });
                check_sparse(
                    q,
                    [&](double *x, int *ind, int nnz) {
                        return inv_btran_sparse(inv, x, ind, nnz);
                    },
                    [&](Vec &y) { ref_btran(inv, y); });
                for (int tr = 0; tr <= 1; tr++)
                    check_sparse(
                        q,
                        [&](double *x, int *ind, int nnz) {
                            return inv_h_solve_sparse(inv, tr, x, ind, nnz);
                        },
                        [&](Vec &y) { ref_h(inv, tr, y); });
                check_dense(
                    q, [&](double *x) { inv_ftran(inv, x, 0); },
                    [&](Vec &y) { ref_ftran(inv, y, nullptr); });
                check_dense(
                    q, [&](double *x) { inv_btran(inv, x); }, [&](Vec &y) { ref_btran(inv, y); });
            }
        }
        EXPECT_GT(inv->h_count, 0);
        for (int k = 1; k <= m; k++) ASSERT_EQ(inv->luf->mark[k], 0);
        inv_delete(inv);
    }
}

TEST(HypDeathTest, FaultsOfTheCaller) {
    using lutest::failed_inv;
    using lutest::failed_luf;
    double x[4] = {0, 1, 1, 0};
    int ind[4] = {0, 1, 2, 0};
    EXPECT_FAULT(luf_f_solve_sparse(failed_luf(), 0, x, ind, 2),
                 "luf_f_solve_sparse: LU-factorization is not valid");
    EXPECT_FAULT(luf_v_solve_sparse(failed_luf(), 1, x, ind, 2),
                 "luf_v_solve_sparse: LU-factorization is not valid");
    EXPECT_FAULT(inv_ftran_sparse(failed_inv(), x, ind, 2, 0),
                 "inv_ftran_sparse: the factorization is not valid");
    EXPECT_FAULT(inv_btran_sparse(failed_inv(), x, ind, 2),
                 "inv_btran_sparse: the factorization is not valid");
    EXPECT_FAULT(inv_h_solve_sparse(failed_inv(), 0, x, ind, 2),
                 "inv_h_solve_sparse: the factorization is not valid");
    EXPECT_FAULT(luf_f_solve_sparse(luf_create(2, 0), 0, x, ind, -1),
                 "luf_f_solve_sparse: nnz = -1; invalid parameter");
    EXPECT_FAULT(luf_v_solve_sparse(luf_create(2, 0), 0, x, ind, 3),
                 "luf_v_solve_sparse: nnz = 3; invalid parameter");
    int bad[3] = {0, 2, 3};
    EXPECT_FAULT(inv_ftran_sparse(inv_create(2, 5), x, bad, 2, 1),
                 "inv_ftran_sparse: ind[2] = 3; invalid position");
    bad[1] = 0;
    EXPECT_FAULT(inv_btran_sparse(inv_create(2, 5), x, bad, 1),
                 "inv_btran_sparse: ind[1] = 0; invalid position");
}
