// Problem-object kernels: loading a sparse matrix, replacing rows and columns
// (which moves lists in the shared area and compacts it), deleting marked
// rows, and scaling a Netlib problem.
//
// Argument of the matrix benchmarks: order n of a square random matrix with
// 8 non-zeros per row.

#include <benchmark/benchmark.h>

#include "ovxlib.h"
#include "ovxlpx.h"
#include "ovxmps.h"

#include <stdlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Triplets {
    std::vector<int> rn{0}, cn{0};
    std::vector<double> a{0};
};

Triplets random_matrix(int n, unsigned seed) {
    std::mt19937 rng(seed);
    Triplets t;
    for (int i = 1; i <= n; i++) {
        std::vector<int> cols;
        while (cols.size() < 8) {
            int j = 1 + (int)(rng() % n);
            bool seen = false;
            for (int c : cols) seen = seen || c == j;
            if (!seen) cols.push_back(j);
        }
        for (int j : cols) {
            t.rn.push_back(i);
            t.cn.push_back(j);
            t.a.push_back(1.0 + (double)(rng() % 1000));
        }
    }
    return t;
}

LPX *square_problem(int n, const Triplets &t) {
    LPX *lp = lpx_create_prob();
    lpx_add_rows(lp, n);
    lpx_add_cols(lp, n);
    lpx_load_mat3(lp, (int)t.rn.size() - 1, t.rn.data(), t.cn.data(), t.a.data());
    return lp;
}

void BM_LoadMat(benchmark::State &state) {
    int n = (int)state.range(0);
    Triplets t = random_matrix(n, 1);
    LPX *lp = square_problem(n, t);
    for (auto _ : state)
        lpx_load_mat3(lp, (int)t.rn.size() - 1, t.rn.data(), t.cn.data(), t.a.data());
    state.SetItemsProcessed(state.iterations() * (int64_t)(t.rn.size() - 1));
    lpx_delete_prob(lp);
}

// One row and one column replaced per iteration, each by 8 new elements.
void BM_SetMatRowCol(benchmark::State &state) {
    int n = (int)state.range(0);
    LPX *lp = square_problem(n, random_matrix(n, 2));
    std::mt19937 rng(3);
    int ndx[9];
    double val[9];
    for (auto _ : state) {
        for (int pass = 0; pass < 2; pass++) {
            int num = 1 + (int)(rng() % n);
            for (int t = 1; t <= 8; t++) {
                int x;
                bool seen;
                do {
                    x = 1 + (int)(rng() % n);
                    seen = false;
                    for (int s = 1; s < t; s++) seen = seen || ndx[s] == x;
                } while (seen);
                ndx[t] = x;
                val[t] = 1.0 + t;
            }
            if (pass == 0)
                lpx_set_mat_row(lp, num, 8, ndx, val);
            else
                lpx_set_mat_col(lp, num, 8, ndx, val);
        }
    }
    state.counters["sva_size"] = lp->A->size;
    lpx_delete_prob(lp);
}

// Deletes every tenth row of a freshly loaded problem.
void BM_DelItems(benchmark::State &state) {
    int n = (int)state.range(0);
    Triplets t = random_matrix(n, 4);
    for (auto _ : state) {
        state.PauseTiming();
        LPX *lp = square_problem(n, t);
        for (int i = 1; i <= n; i += 10) lpx_mark_row(lp, i, 1);
        state.ResumeTiming();
        lpx_del_items(lp);
        state.PauseTiming();
        lpx_delete_prob(lp);
        state.ResumeTiming();
    }
}

int quiet(void *, const char *) {
    return 1;
}

// Scaling of a Netlib problem by the method given as argument (1 to 3).
void BM_ScaleNetlib(benchmark::State &state, const char *file) {
    const char *dir = getenv("OVIX_TEST_DATA");
    std::string path = std::string(dir != nullptr ? dir : "../shared/data") + "/netlib/" + file;
    lib_set_print_hook(nullptr, quiet);
    LPX *lp = lpx_read_mps(path.c_str());
    if (lp == nullptr) {
        lib_set_print_hook(nullptr, nullptr);
        state.SkipWithError(("cannot read " + path).c_str());
        return;
    }
    lpx_set_int_parm(lp, LPX_K_SCALE, (int)state.range(0));
    for (auto _ : state) lpx_scale_prob(lp);
    lib_set_print_hook(nullptr, nullptr);
    state.counters["nz"] = lpx_get_num_nz(lp);
    lpx_delete_prob(lp);
}

} // namespace

BENCHMARK(BM_LoadMat)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetMatRowCol)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DelItems)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScaleNetlib, pilot87, "pilot87.mps")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
