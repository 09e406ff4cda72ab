// Translator kernel: a transportation model of n sources and n destinations
// (n * n variables, 3 n^2 terms: the objective, n supply rows, n demand rows)
// with its data in a separate file, timed in three steps: reading the model
// and the data, generating the model, and lpx_read_model end to end (read,
// generate, build the problem object).
//
// Argument: n.  The counter "terms" is 3 n^2 and "terms/s" its rate, so the
// rate stays flat when the cost grows linearly with the number of terms.
// The files are written to $MODELGEN_DIR (default /tmp) as
// transport.mod and transport-<n>.dat, and kept for bench/model-gen.

#include <benchmark/benchmark.h>

#include "ovix.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

namespace {

const char *model_text = "set I;\nset J;\n"
                         "param supply{i in I} >= 0;\nparam demand{j in J} >= 0;\n"
                         "param cost{i in I, j in J} >= 0;\n"
                         "var x{i in I, j in J} >= 0;\n"
                         "minimize total: sum{i in I, j in J} cost[i,j] * x[i,j];\n"
                         "s.t. out{i in I}: sum{j in J} x[i,j] <= supply[i];\n"
                         "s.t. into{j in J}: sum{i in I} x[i,j] >= demand[j];\n"
                         "end;\n";

std::string dir() {
    const char *d = getenv("MODELGEN_DIR");
    return d != nullptr && *d != '\0' ? d : "/tmp";
}

bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Sources s1..sn, destinations d1..dn; supplies exceed the demands; costs
// 1..99 from a small linear congruential sequence.
void write_data(const std::string &path, int n) {
    std::ofstream out(path);
    out << "data;\nset I :=";
    for (int i = 1; i <= n; i++) out << " s" << i;
    out << ";\nset J :=";
    for (int j = 1; j <= n; j++) out << " d" << j;
    out << ";\nparam supply :=";
    for (int i = 1; i <= n; i++) out << " s" << i << " " << 100 + i % 7 * 10;
    out << ";\nparam demand :=";
    for (int j = 1; j <= n; j++) out << " d" << j << " " << 80 + j % 5 * 10;
    out << ";\nparam cost :";
    for (int j = 1; j <= n; j++) out << " d" << j;
    out << " :=\n";
    unsigned seed = 12345;
    for (int i = 1; i <= n; i++) {
        out << "s" << i;
        for (int j = 1; j <= n; j++) {
            seed = seed * 1103515245u + 12345u;
            out << " " << 1 + (seed >> 16) % 99;
        }
        out << "\n";
    }
    out << ";\nend;\n";
}

struct Files {
    std::string model, data;
};

Files files(int n) {
    Files f{dir() + "/transport.mod", dir() + "/transport-" + std::to_string(n) + ".dat"};
    if (!exists(f.model)) std::ofstream(f.model) << model_text;
    if (!exists(f.data)) write_data(f.data, n);
    return f;
}

int quiet(void *, const char *) {
    return 1;
}

void count_terms(benchmark::State &state, int n) {
    double terms = 3.0 * n * n;
    state.counters["terms"] = terms;
    state.counters["terms/s"] =
        benchmark::Counter(terms * (double)state.iterations(), benchmark::Counter::kIsRate);
}

// Reading the model file and the data file.
void BM_Read(benchmark::State &state) {
    int n = (int)state.range(0);
    Files f = files(n);
    lib_set_print_hook(nullptr, quiet);
    for (auto _ : state) {
        MPL *mpl = mpl_initialize();
        bool ok =
            mpl_read_model(mpl, f.model.c_str(), 1) == 1 && mpl_read_data(mpl, f.data.c_str()) == 2;
        state.PauseTiming();
        mpl_terminate(mpl);
        state.ResumeTiming();
        if (!ok) state.SkipWithError("model or data not read");
    }
    lib_set_print_hook(nullptr, nullptr);
    count_terms(state, n);
}

// Generating the model that was read (rows, columns and terms).
void BM_Generate(benchmark::State &state) {
    int n = (int)state.range(0);
    Files f = files(n);
    lib_set_print_hook(nullptr, quiet);
    for (auto _ : state) {
        state.PauseTiming();
        MPL *mpl = mpl_initialize();
        bool ok =
            mpl_read_model(mpl, f.model.c_str(), 1) == 1 && mpl_read_data(mpl, f.data.c_str()) == 2;
        state.ResumeTiming();
        ok = ok && mpl_generate(mpl, nullptr) == 3;
        state.PauseTiming();
        mpl_terminate(mpl);
        state.ResumeTiming();
        if (!ok) state.SkipWithError("model not generated");
    }
    lib_set_print_hook(nullptr, nullptr);
    count_terms(state, n);
}

// lpx_read_model: reading, generating, building the problem object.
void BM_LpxReadModel(benchmark::State &state) {
    int n = (int)state.range(0);
    Files f = files(n);
    lib_set_print_hook(nullptr, quiet);
    for (auto _ : state) {
        LPX *lp = lpx_read_model(f.model.c_str(), f.data.c_str(), nullptr);
        if (lp == nullptr) {
            state.SkipWithError("model not read");
            break;
        }
        state.PauseTiming();
        lpx_delete_prob(lp);
        state.ResumeTiming();
    }
    lib_set_print_hook(nullptr, nullptr);
    count_terms(state, n);
}

void sizes(benchmark::internal::Benchmark *b) {
    b->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

BENCHMARK(BM_Read)->Apply(sizes);
BENCHMARK(BM_Generate)->Apply(sizes);
BENCHMARK(BM_LpxReadModel)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
