// The operations of bench/jni-calls made straight through the C interface, so
// that the cost of the Java binding shows as the difference: a trivial call,
// and a 20000 x 20000 matrix with 10 elements per row built row by row, from
// triplets and read back row by row; and the simplex method on the MPS file
// named by OVIX_BENCH_MPS (bench/jni-calls --solve FILE times it from Java).

#include <benchmark/benchmark.h>

#include "ovxlpx.h"
#include "ovxmps.h"
#include "ovxspx.h"

#include <stdlib.h>

#include <vector>

namespace {

constexpr int M = 20000, N = 20000, K = 10;

int col(int i, int t) {
    return (int)((i * 7919LL + t * 104729LL) % N) + 1;
}

LPX *shape() {
    LPX *lp = lpx_create_prob();
    lpx_add_rows(lp, M);
    lpx_add_cols(lp, N);
    return lp;
}

void set_rows(LPX *lp) {
    int ndx[K + 1];
    double val[K + 1];
    for (int i = 1; i <= M; i++) {
        for (int t = 1; t <= K; t++) {
            ndx[t] = col(i, t);
            val[t] = t;
        }
        lpx_set_mat_row(lp, i, K, ndx, val);
    }
}

void BM_GetNumRows(benchmark::State &state) {
    LPX *lp = shape();
    for (auto _ : state) benchmark::DoNotOptimize(lpx_get_num_rows(lp));
    lpx_delete_prob(lp);
}

void BM_SetMatRowAllRows(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        LPX *lp = shape();
        state.ResumeTiming();
        set_rows(lp);
        state.PauseTiming();
        lpx_delete_prob(lp);
        state.ResumeTiming();
    }
}

void BM_LoadMat3(benchmark::State &state) {
    std::vector<int> rn{0}, cn{0};
    std::vector<double> a{0};
    for (int i = 1; i <= M; i++)
        for (int t = 1; t <= K; t++) {
            rn.push_back(i);
            cn.push_back(col(i, t));
            a.push_back(t);
        }
    for (auto _ : state) {
        state.PauseTiming();
        LPX *lp = shape();
        state.ResumeTiming();
        lpx_load_mat3(lp, M * K, rn.data(), cn.data(), a.data());
        state.PauseTiming();
        lpx_delete_prob(lp);
        state.ResumeTiming();
    }
}

void BM_GetMatRowAllRows(benchmark::State &state) {
    LPX *lp = shape();
    set_rows(lp);
    std::vector<int> ndx(N + 1);
    std::vector<double> val(N + 1);
    for (auto _ : state)
        for (int i = 1; i <= M; i++)
            benchmark::DoNotOptimize(lpx_get_mat_row(lp, i, ndx.data(), val.data()));
    lpx_delete_prob(lp);
}

void BM_SimplexMps(benchmark::State &state) {
    const char *path = getenv("OVIX_BENCH_MPS");
    if (path == nullptr) {
        state.SkipWithError("set OVIX_BENCH_MPS to an MPS file");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        LPX *lp = lpx_read_mps(path);
        if (lp == nullptr) {
            state.SkipWithError("cannot read OVIX_BENCH_MPS");
            state.ResumeTiming();
            break;
        }
        lpx_set_int_parm(lp, LPX_K_MSGLEV, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(lpx_simplex(lp));
        state.PauseTiming();
        lpx_delete_prob(lp);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_GetNumRows);
BENCHMARK(BM_SetMatRowAllRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMat3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetMatRowAllRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimplexMps)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
