// Translator kernels: reading the model section of a generated model (sets,
// parameters with domains and conditions, variables, constraints with
// iterated sums and with long written-out sums, comments), and reading a
// generated data file (a set, a table, a tabbing block).
//
// Argument: the size of the model text in kilobytes; bytes per second show
// whether reading stays linear in the length of the text.

#include <benchmark/benchmark.h>

#include "ovxlib.h"
#include "ovxmpl.h"

#include <stdio.h>
#include <unistd.h>

#include <string>

namespace {

// A model of about `kb` kilobytes.
std::string generate(int kb) {
    std::string text = "# generated model\nset I := 1..100;\nset J within I;\n"
                       "param p{i in I} >= 0, default i * 2 + 1;\nvar x{i in I} >= 0, <= p[i];\n";
    for (int k = 1; text.size() < (size_t)kb * 1024; k++) {
        std::string s = std::to_string(k);
        text += "param a" + s + "{i in I, j in J : i <> j} := if i < j then p[i] + " + s +
                " else abs(p[j] - " + s + ") / 2;\n";
        text += "s.t. r" + s + "{i in I}: sum{j in J : a" + s + "[i, j] > 0} a" + s +
                "[i, j] * x[j] <= p[i] + " + s + ";  /* row family " + s + " */\n";
        text += "w" + s + ": ";
        for (int t = 1; t <= 50; t++) {
            if (t > 1) text += " + ";
            text += std::to_string(t % 7 + 1) + " * x[" + std::to_string((t * k) % 100 + 1) + "]";
        }
        text += " >= " + s + ";\n";
        text += "check{i in I}: p[i] >= 0 or exists{j in J} a" + s + "[i, j] < 0;\n";
    }
    text += "minimize cost: sum{i in I} p[i] * x[i];\nend;\n";
    return text;
}

int quiet(void *, const char *) {
    return 1;
}

void BM_ReadModel(benchmark::State &state) {
    std::string text = generate((int)state.range(0));
    char path[] = "/tmp/ovix_bench_mpl_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0 || write(fd, text.data(), text.size()) != (ssize_t)text.size()) {
        state.SkipWithError("cannot write the model file");
        return;
    }
    close(fd);
    lib_set_print_hook(nullptr, quiet);
    for (auto _ : state) {
        MPL *mpl = mpl_initialize();
        int phase = mpl_read_model(mpl, path, 1);
        mpl_terminate(mpl);
        if (phase != 1) state.SkipWithError("model not read");
    }
    lib_set_print_hook(nullptr, nullptr);
    unlink(path);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_ReadModel)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// A data section of about `kb` kilobytes for the model below: a set, a table
// of n x n entries and a tabbing block that fills a second set and two
// parameters.
const char *DATA_MODEL = "set I; param c{I, I}; set K; param a{K}; param b{K};\nend;\n";

std::string generate_data(int kb) {
    int n = 1;
    while ((size_t)(n + 1) * (n + 1) * 4 * 2 < (size_t)kb * 1024) n++;
    std::string text = "set I :=";
    for (int i = 1; i <= n; i++) text += " i" + std::to_string(i);
    text += ";\nparam c :";
    for (int j = 1; j <= n; j++) text += " i" + std::to_string(j);
    text += " :=\n";
    for (int i = 1; i <= n; i++) {
        text += "i" + std::to_string(i);
        for (int j = 1; j <= n; j++) text += " " + std::to_string((i * 7 + j) % 100);
        text += "\n";
    }
    text += ";\nparam : K : a b :=\n";
    for (int k = 1; text.size() < (size_t)kb * 1024; k++)
        text += "k" + std::to_string(k) + " " + std::to_string(k % 1000) + " " +
                std::to_string(k % 37) + ".5\n";
    text += ";\nend;\n";
    return text;
}

bool write_temp(char *path, const std::string &text) {
    int fd = mkstemp(path);
    if (fd < 0) return false;
    bool ok = write(fd, text.data(), text.size()) == (ssize_t)text.size();
    close(fd);
    return ok;
}

void BM_ReadData(benchmark::State &state) {
    std::string text = generate_data((int)state.range(0));
    char mod[] = "/tmp/ovix_bench_mpl_XXXXXX";
    char dat[] = "/tmp/ovix_bench_dat_XXXXXX";
    if (!write_temp(mod, DATA_MODEL) || !write_temp(dat, text)) {
        state.SkipWithError("cannot write the files");
        return;
    }
    lib_set_print_hook(nullptr, quiet);
    for (auto _ : state) {
        MPL *mpl = mpl_initialize();
        int phase = mpl_read_model(mpl, mod, 1);
        if (phase == 1) phase = mpl_read_data(mpl, dat);
        mpl_terminate(mpl);
        if (phase != 2) state.SkipWithError("data not read");
    }
    lib_set_print_hook(nullptr, nullptr);
    unlink(mod);
    unlink(dat);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_ReadData)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
