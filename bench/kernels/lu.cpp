// Sparse LU and basis inverse kernels on random sparse matrices with about 5
// non-zeros per column and a strong diagonal: one factorization, one solve
// with A or A', one simplex-like iteration (ftran with the new column,
// update, btran; refactorization every 50 updates, amortized), and the solves
// of a simplex iteration on sparse vectors: ftran of a column of B, btran of a
// unit vector.
//
// Arguments of every benchmark: order n, then band (0 = off-diagonal elements
// in any row; b > 0 = within b rows of the diagonal).  Uniformly random
// structure fills in badly (the fill grows with n squared), so the large
// orders use the banded family.

#include <benchmark/benchmark.h>

#include "lu/lu_matrix.h"
#include "ovxinv.h"
#include "ovxlib.h"
#include "ovxluf.h"

#include <random>

using lutest::Matrix;

namespace {

Matrix make_matrix(benchmark::State &state) {
    int n = (int)state.range(0), band = (int)state.range(1);
    return lutest::random_matrix(n, 5, 12345u + n, band);
}

void report_sizes(benchmark::State &state, const LUF *luf) {
    state.counters["a_nz"] = luf->a_nz;
    state.counters["f_nz"] = luf->f_nz;
    state.counters["v_nz"] = luf->v_nz;
}

// Factorizes until the SVA is large enough, so that the timed runs see the
// steady state that sv_next_size gives.
void warm_up(LUF *luf, Matrix &a, LUFWA *wa) {
    do {
        if (luf_decomp(luf, &a, Matrix::col, wa) != 0) abort();
    } while (luf->sv_next_size != 0);
}

void BM_Decomp(benchmark::State &state) {
    Matrix a = make_matrix(state);
    LUF *luf = luf_create(a.n, 0);
    LUFWA *wa = luf_alloc_wa(luf);
    warm_up(luf, a, wa);
    for (auto _ : state) {
        int ret = luf_decomp(luf, &a, Matrix::col, wa);
        benchmark::DoNotOptimize(ret);
    }
    report_sizes(state, luf);
    luf_free_wa(wa);
    luf_delete(luf);
}

void solve(benchmark::State &state, int tr) {
    Matrix a = make_matrix(state);
    LUF *luf = luf_create(a.n, 0);
    warm_up(luf, a, nullptr);
    std::vector<double> b = lutest::random_vector(a.n, 99), x(a.n + 1);
    for (auto _ : state) {
        x = b;
        luf_solve(luf, tr, x.data());
        benchmark::DoNotOptimize(x.data());
    }
    report_sizes(state, luf);
    luf_delete(luf);
}

void BM_Solve(benchmark::State &state) {
    solve(state, 0);
}

void BM_SolveTr(benchmark::State &state) {
    solve(state, 1);
}

void BM_UpdateCycle(benchmark::State &state) {
    Matrix b = make_matrix(state);
    const int m = b.n, band = (int)state.range(1);
    INV *inv = inv_create(m, 50);
    warm_up(inv->luf, b, nullptr);
    if (inv_decomp(inv, &b, Matrix::col) != 0) abort();
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> pick(1, m);
    std::uniform_real_distribution<double> val(-1.0, 1.0);
    std::vector<double> x(m + 1), y(m + 1);
    std::vector<std::pair<int, double>> col;
    int refactorizations = 0;
    for (auto _ : state) {
        int j = pick(gen);
        // the new column: column j with its values perturbed and one more
        // element nearby, so that B stays regular as in a simplex run
        col = b.cols[j - 1];
        for (auto &e : col) e.second *= 1.0 + 0.5 * val(gen);
        int lo = band == 0 ? 1 : std::max(1, j - band);
        int hi = band == 0 ? m : std::min(m, j + band);
        int extra = std::uniform_int_distribution<int>(lo, hi)(gen);
        bool dup = false;
        for (auto &e : col) dup = dup || e.first == extra;
        if (!dup) col.push_back({extra, val(gen) + 2.0});
        std::fill(x.begin(), x.end(), 0.0);
        for (auto &e : col) x[e.first] = e.second;
        inv_ftran(inv, x.data(), 1);
        int ret = inv_update(inv, j);
        if (ret == 0) b.cols[j - 1] = col;
        if (ret != 0 || inv->h_count == inv->max_upd) {
            if (inv_decomp(inv, &b, Matrix::col) != 0) abort();
            refactorizations++;
        }
        std::fill(y.begin(), y.end(), 0.0);
        y[pick(gen)] = 1.0;
        inv_btran(inv, y.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.counters["refact"] = refactorizations;
    report_sizes(state, inv->luf);
    inv_delete(inv);
}

// The solves of a simplex iteration on sparse vectors, after 20 updates of
// the factorization of a basis with about 3 non-zeros per column:
// inv_ftran_sparse of a column of B (a random one each time) and
// inv_btran_sparse of a unit vector.  Third argument: 0 = the list
// of the non-zeros (the search over the reachable part where it pays), 1 =
// every position listed (the solve over all positions, for comparison).
void sparse_solves(benchmark::State &state, bool ftran) {
    // about 3 non-zeros per column, as in the bases of sparse LPs
    int n = (int)state.range(0), band = (int)state.range(1);
    Matrix b = lutest::random_matrix(n, 3, 12345u + n, band);
    const int m = b.n;
    const bool all = state.range(2) != 0;
    INV *inv = inv_create(m, 50);
    warm_up(inv->luf, b, nullptr);
    if (inv_decomp(inv, &b, Matrix::col) != 0) abort();
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> pick(1, m);
    std::vector<double> x(m + 1, 0.0);
    std::vector<int> ind(m + 1);
    for (int t = 0; t < 20; t++) {
        int j = pick(gen);
        for (auto &e : b.cols[j - 1]) x[e.first] = e.second;
        inv_ftran(inv, x.data(), 1);
        if (inv_update(inv, j) != 0) abort();
        std::fill(x.begin(), x.end(), 0.0);
    }
    long nz = 0, solves = 0;
    for (auto _ : state) {
        int nnz = 0;
        if (ftran) {
            for (auto &e : b.cols[pick(gen) - 1]) x[e.first] = e.second, ind[++nnz] = e.first;
        } else {
            int i = pick(gen);
            x[i] = 1.0, ind[++nnz] = i;
        }
        if (all) {
            nnz = 0;
            for (int k = 1; k <= m; k++) ind[++nnz] = k;
        }
        nnz = ftran ? inv_ftran_sparse(inv, x.data(), ind.data(), nnz, 0)
                    : inv_btran_sparse(inv, x.data(), ind.data(), nnz);
        nz += nnz, solves++;
        for (int t = 1; t <= nnz; t++) x[ind[t]] = 0.0;
    }
    state.counters["result_nz"] = (double)nz / (solves > 0 ? solves : 1);
    report_sizes(state, inv->luf);
    inv_delete(inv);
}

void BM_FtranSparse(benchmark::State &state) {
    sparse_solves(state, true);
}

void BM_BtranSparse(benchmark::State &state) {
    sparse_solves(state, false);
}

void orders(benchmark::internal::Benchmark *b) {
    b->Args({1000, 0})->Args({3000, 0});
    b->Args({1000, 50})->Args({10000, 50})->Args({50000, 50});
    b->ArgNames({"n", "band"})->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_Decomp)->Apply(orders);
BENCHMARK(BM_Solve)->Apply(orders);
BENCHMARK(BM_SolveTr)->Apply(orders);
// a fixed count of iterations, so that the refactorizations are amortized
BENCHMARK(BM_UpdateCycle)->Apply(orders)->Iterations(200);
BENCHMARK(BM_FtranSparse)
    ->ArgsProduct({{10000, 50000}, {10, 200}, {0, 1}})
    ->ArgNames({"n", "band", "all"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BtranSparse)
    ->ArgsProduct({{10000, 50000}, {10, 200}, {0, 1}})
    ->ArgNames({"n", "band", "all"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
