// Reading and writing speed of problem files: every Netlib problem as fixed
// MPS and as CPLEX LP (written once by lpx_write_lpt into a scratch folder),
// read with lpx_read_mps / lpx_read_lpt and written with lpx_write_mps /
// lpx_write_lpt.  Bytes/s count the bytes of the files read or written.
//
//   build-bench/bench/bench_lpfiles [--benchmark_repetitions=5]

#include <benchmark/benchmark.h>

#include "ovix.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

int quiet(void *, const char *) {
    return 1;
}

struct Problem {
    std::string mps, lp; // paths of the two files
    long mps_bytes, lp_bytes;
};

long file_size(const std::string &path) {
    struct stat st;
    // A path that cannot be examined counts as 0 bytes, which lowers the reported rate but stops
    // nothing.
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : 0;
}

std::string scratch() {
    // The initializer runs on the first call only, so every caller gets the same folder. mkdtemp
    // overwrites the X characters in place, hence a writable array and not a pointer to a literal.
    static std::string dir = [] {
        char tmpl[] = "/tmp/ovix-bench-lpfiles-XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    return dir;
}

// The Netlib files of the MANIFEST, with their LP twins.
const std::vector<Problem> &problems() {
    // Built on the first call and kept, so the benchmarks and the cleanup in main walk the same
    // entries.
    static std::vector<Problem> list = [] {
        std::vector<Problem> v;
        const char *env = getenv("OVIX_TEST_DATA");
        std::string dir = std::string(env != nullptr ? env : "../shared/data") + "/netlib/";
        std::ifstream manifest(dir + "MANIFEST.tsv");
        std::string line;
        std::getline(manifest, line); // header
        // The hook is not reset here, so it stays installed during the timed reads and writes too.
        lib_set_print_hook(nullptr, quiet);
        while (std::getline(manifest, line)) {
            // The file name is the second tab-separated field: in "afiro<TAB>afiro.mps<TAB>27" a
            // is 5 and b is 15, so 9 characters from position 6 are taken. A line with fewer than
            // two tabs is skipped.
            size_t a = line.find('\t'), b = line.find('\t', a + 1);
            if (a == std::string::npos || b == std::string::npos) continue;
            std::string file = line.substr(a + 1, b - a - 1);
            Problem p{dir + file, scratch() + "/" + file + ".lp", 0, 0};
            LPX *lp = lpx_read_mps(p.mps.c_str());
            if (lp == nullptr) continue;
            lpx_set_int_parm(lp, LPX_K_LPTORIG, 1);
            // A problem enters the list only once its LP twin is written, so both formats are
            // timed over the same set. The sizes are taken here, which keeps stat out of the timed
            // read loop.
            if (lpx_write_lpt(lp, p.lp.c_str()) == 0) {
                p.mps_bytes = file_size(p.mps);
                p.lp_bytes = file_size(p.lp);
                v.push_back(p);
            }
            lpx_delete_prob(lp);
        }
        return v;
    }();
    return list;
}

template <bool LP>
void read_all(benchmark::State &state) {
    long bytes = 0;
    for (auto _ : state)
        for (const Problem &p : problems()) {
            LPX *lp = LP ? lpx_read_lpt(p.lp.c_str()) : lpx_read_mps(p.mps.c_str());
            if (lp == nullptr) state.SkipWithError("a file did not read");
            lpx_delete_prob(lp);
            bytes += LP ? p.lp_bytes : p.mps_bytes;
        }
    state.SetBytesProcessed(bytes);
}

template <bool LP>
void write_all(benchmark::State &state) {
    // The problems are loaded before the timed loop, so parsing is not part of the writing time.
    std::vector<LPX *> lps;
    for (const Problem &p : problems()) {
        lps.push_back(lpx_read_mps(p.mps.c_str()));
        lpx_set_int_parm(lps.back(), LPX_K_LPTORIG, 1);
    }
    std::string out = scratch() + (LP ? "/out.lp" : "/out.mps");
    long bytes = 0;
    for (auto _ : state)
        for (LPX *lp : lps) {
            if ((LP ? lpx_write_lpt(lp, out.c_str()) : lpx_write_mps(lp, out.c_str())) != 0)
                state.SkipWithError("a file was not written");
            // Each write replaces the same output file, so its size must be added before the next
            // problem is written.
            bytes += file_size(out);
        }
    for (LPX *lp : lps) lpx_delete_prob(lp);
    state.SetBytesProcessed(bytes);
}

BENCHMARK_TEMPLATE(read_all, false)->Name("ReadNetlib/mps")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(read_all, true)->Name("ReadNetlib/lp")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(write_all, false)->Name("WriteNetlib/mps")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(write_all, true)->Name("WriteNetlib/lp")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // Leaving here needs no cleanup, as the scratch folder is first created by a later call.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // rmdir removes only an empty folder, so the files go first. An output file whose benchmark
    // was filtered out does not exist, and the failed unlink is ignored.
    for (const Problem &p : problems()) unlink(p.lp.c_str());
    unlink((scratch() + "/out.lp").c_str());
    unlink((scratch() + "/out.mps").c_str());
    rmdir(scratch().c_str());
    return 0;
}
