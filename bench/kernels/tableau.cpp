// Tableau kernels on the optimal basis of a Netlib problem: every row of the
// simplex table (one per basic variable), every column (one per non-basic
// variable), the sensitivity report, and for comparison the solve itself.

#include <benchmark/benchmark.h>

#include "ovix.h"

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

int quiet(void *, const char *) {
    return 1;
}

// The problem read, scaled and solved; null (after SkipWithError) when the
// file is missing or has no optimum.
LPX *solved(benchmark::State &state, const char *file) {
    const char *dir = getenv("OVIX_TEST_DATA");
    std::string path = std::string(dir != nullptr ? dir : "../shared/data") + "/netlib/" + file;
    lib_set_print_hook(nullptr, quiet);
    LPX *lp = lpx_read_mps(path.c_str());
    if (lp != nullptr) {
        lpx_set_int_parm(lp, LPX_K_MSGLEV, 0);
        lpx_scale_prob(lp);
        lpx_simplex(lp);
        if (lpx_get_status(lp) != LPX_OPT) {
            lpx_delete_prob(lp);
            lp = nullptr;
        }
    }
    lib_set_print_hook(nullptr, nullptr);
    if (lp == nullptr) state.SkipWithError(("no optimum of " + path).c_str());
    return lp;
}

// Variables with the status wanted (basic or not).
std::vector<int> variables(LPX *lp, bool basic) {
    int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    std::vector<int> ks;
    for (int k = 1; k <= m + n; k++) {
        int tag;
        if (k <= m)
            lpx_get_row_info(lp, k, &tag, nullptr, nullptr);
        else
            lpx_get_col_info(lp, k - m, &tag, nullptr, nullptr);
        if ((tag == LPX_BS) == basic) ks.push_back(k);
    }
    return ks;
}

void BM_TabRows(benchmark::State &state, const char *file) {
    LPX *lp = solved(state, file);
    if (lp == nullptr) return;
    std::vector<int> ks = variables(lp, true);
    int n = lpx_get_num_cols(lp);
    std::vector<int> ndx(1 + n);
    std::vector<double> val(1 + n);
    long nz = 0;
    for (auto _ : state)
        for (int k : ks) nz += lpx_eval_tab_row(lp, k, ndx.data(), val.data());
    state.SetItemsProcessed(state.iterations() * (int64_t)ks.size());
    state.counters["nz_per_row"] = (double)nz / (double)(state.iterations() * ks.size());
    lpx_delete_prob(lp);
}

void BM_TabCols(benchmark::State &state, const char *file) {
    LPX *lp = solved(state, file);
    if (lp == nullptr) return;
    std::vector<int> ks = variables(lp, false);
    int m = lpx_get_num_rows(lp);
    std::vector<int> ndx(1 + m);
    std::vector<double> val(1 + m);
    for (auto _ : state)
        for (int k : ks) benchmark::DoNotOptimize(lpx_eval_tab_col(lp, k, ndx.data(), val.data()));
    state.SetItemsProcessed(state.iterations() * (int64_t)ks.size());
    lpx_delete_prob(lp);
}

void BM_SensReport(benchmark::State &state, const char *file) {
    LPX *lp = solved(state, file);
    if (lp == nullptr) return;
    lib_set_print_hook(nullptr, quiet);
    for (auto _ : state) lpx_print_sens_bnds(lp, "/dev/null");
    lib_set_print_hook(nullptr, nullptr);
    lpx_delete_prob(lp);
}

// Scaling and the simplex method from the standard basis, for scale.
void BM_Solve(benchmark::State &state, const char *file) {
    LPX *lp = solved(state, file);
    if (lp == nullptr) return;
    for (auto _ : state) {
        lpx_std_basis(lp);
        lpx_simplex(lp);
    }
    lpx_delete_prob(lp);
}

} // namespace

#define TABLEAU_BENCHMARKS(name, file)                                                             \
    BENCHMARK_CAPTURE(BM_TabRows, name, file)->Unit(benchmark::kMillisecond);                      \
    BENCHMARK_CAPTURE(BM_TabCols, name, file)->Unit(benchmark::kMillisecond);                      \
    BENCHMARK_CAPTURE(BM_SensReport, name, file)->Unit(benchmark::kMillisecond);                   \
    BENCHMARK_CAPTURE(BM_Solve, name, file)->Unit(benchmark::kMillisecond)

TABLEAU_BENCHMARKS(afiro, "afiro.mps");
TABLEAU_BENCHMARKS(25fv47, "25fv47.mps");
TABLEAU_BENCHMARKS(pilot87, "pilot87.mps");

BENCHMARK_MAIN();
