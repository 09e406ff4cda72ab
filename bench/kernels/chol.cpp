// Cholesky kernels of the interior-point method on the normal matrices of
// Netlib problems: S = A*D*A' for A = (A_netlib | I) with a fixed spread of
// D, as an iteration of the method sees it.  Timed: the numeric product
// (aat_numb), the numeric factorization (decomp_chol, which permutes S and
// back around chol_numb) and one solve (solve_chol).
//
// Argument: index into the problem list below.  The files come from
// $OVIX_TEST_DATA/netlib (default ../shared/data/netlib); a missing one
// skips its benchmarks.

#include <benchmark/benchmark.h>

#include "ovxchol.h"
#include "ovxlib.h"
#include "ovxlpx.h"
#include "ovxmat.h"
#include "ovxmps.h"

#include <math.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

const char *const problems[] = {"25fv47", "bnl1", "degen2", "pilotnov", "80bau3b", "pilot87"};

std::string data_dir() {
    const char *d = getenv("OVIX_TEST_DATA");
    return std::string(d != nullptr ? d : "../shared/data") + "/netlib/";
}

// A, S and the factorization of one problem, built once per benchmark.
struct Normal {
    MAT *A = nullptr;
    ADAT *adat = nullptr;
    std::vector<double> D, x;
    int nz_u = 0;

    bool load(const char *name) {
        lib_set_print_hook(nullptr, [](void *, const char *) { return 1; });
        LPX *lp = lpx_read_mps((data_dir() + name + ".mps").c_str());
        lib_set_print_hook(nullptr, nullptr);
        if (lp == nullptr) return false;
        const int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
        A = create_mat(m, n + m);
        std::vector<int> ndx(1 + n);
        std::vector<double> val(1 + n);
        for (int i = 1; i <= m; i++) {
            int len = lpx_get_mat_row(lp, i, ndx.data(), val.data());
            for (int t = 1; t <= len; t++) new_elem(A, i, ndx[t], val[t]);
            new_elem(A, i, n + i, 1.0);
        }
        lpx_delete_prob(lp);
        // a spread of D as the later iterations have it
        D.resize(1 + n + m);
        for (int j = 1; j <= n + m; j++) D[j] = pow(10.0, 6.0 * sin(1.3 * j));
        x.resize(1 + m);
        adat = create_adat(A);
        decomp_adat(adat, A, D.data());
        nz_u = count_nz(adat->chol->U, 0);
        return true;
    }
    ~Normal() {
        if (adat != nullptr) delete_adat(adat);
        if (A != nullptr) delete_mat(A);
    }
};

bool setup(benchmark::State &state, Normal &p) {
    const char *name = problems[state.range(0)];
    state.SetLabel(name);
    if (!p.load(name)) {
        state.SkipWithError("problem file not found");
        return false;
    }
    state.counters["nz_S"] = count_nz(p.adat->S, 0);
    state.counters["nz_U"] = p.nz_u;
    return true;
}

void BM_AatNumb(benchmark::State &state) {
    Normal p;
    if (!setup(state, p)) return;
    for (auto _ : state) aat_numb(p.adat->S, p.A, p.D.data(), nullptr);
}

void BM_DecompChol(benchmark::State &state) {
    Normal p;
    if (!setup(state, p)) return;
    for (auto _ : state) decomp_chol(p.adat->chol, p.adat->S);
}

void BM_SolveChol(benchmark::State &state) {
    Normal p;
    if (!setup(state, p)) return;
    for (auto _ : state) {
        for (int i = 1; i <= p.adat->m; i++) p.x[i] = 1.0;
        solve_chol(p.adat->chol, p.x.data(), nullptr);
        benchmark::DoNotOptimize(p.x.data());
    }
}

constexpr int n_problems = sizeof problems / sizeof problems[0];

} // namespace

BENCHMARK(BM_AatNumb)->DenseRange(0, n_problems - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompChol)->DenseRange(0, n_problems - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveChol)->DenseRange(0, n_problems - 1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
