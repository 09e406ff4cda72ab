// Free-format MPS over the test sets.  First a check: every Netlib and MIPLIB
// problem, as the fixed reader reads it, is written by lpx_write_freemps and
// read back by lpx_read_freemps, and the two problem objects are compared
// (names, bounds, kinds, objective, every element bit for bit); a file that
// the fixed reader refuses (MIPLIB's tabs in comment cards) starts from the
// free reader's problem instead.  Then the speed: reading all of Netlib as
// the original fixed files (lpx_read_mps) and as the written free ones
// (lpx_read_freemps), and writing it both ways.  Bytes/s count the bytes of
// the files; a free file lacks the fixed layout's padding, so the time for
// the whole set compares the readers' work.
//
//   build-bench/bench/bench_freemps [--benchmark_repetitions=5]

#include <benchmark/benchmark.h>

#include "ovix.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

int quiet(void *, const char *) {
    return 1;
}

struct File {
    std::string name, fixed, free; // problem name, original file, written free file
    long fixed_bytes, free_bytes;
    bool netlib;
};

long file_size(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : 0;
}

std::string scratch() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/ovix-bench-freemps-XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    return dir;
}

std::string str(const char *s) {
    return s == nullptr ? "" : s;
}

bool same_bits(double a, double b) {
    return memcmp(&a, &b, sizeof a) == 0;
}

// The first difference between two problem objects, "" when there is none.
std::string difference(LPX *a, LPX *b) {
    char buf[160];
    if (str(lpx_get_prob_name(a)) != str(lpx_get_prob_name(b))) return "problem name";
    if (str(lpx_get_obj_name(a)) != str(lpx_get_obj_name(b))) return "objective name";
    if (lpx_get_obj_dir(a) != lpx_get_obj_dir(b)) return "direction";
    if (!same_bits(lpx_get_obj_c0(a), lpx_get_obj_c0(b))) return "constant term";
    if (lpx_get_class(a) != lpx_get_class(b)) return "class";
    int m = lpx_get_num_rows(a), n = lpx_get_num_cols(a);
    if (m != lpx_get_num_rows(b) || n != lpx_get_num_cols(b)) return "size";
    if (lpx_get_num_nz(a) != lpx_get_num_nz(b)) return "non-zeros";
    for (int i = 1; i <= m; i++) {
        int ta, tb;
        double la, ua, lb, ub;
        lpx_get_row_bnds(a, i, &ta, &la, &ua);
        lpx_get_row_bnds(b, i, &tb, &lb, &ub);
        if (str(lpx_get_row_name(a, i)) != str(lpx_get_row_name(b, i)) || ta != tb ||
            !same_bits(la, lb) || !same_bits(ua, ub) ||
            !same_bits(lpx_get_row_coef(a, i), lpx_get_row_coef(b, i))) {
            snprintf(buf, sizeof buf, "row %d (%s): [%.17g, %.17g] vs [%.17g, %.17g]", i,
                     str(lpx_get_row_name(a, i)).c_str(), la, ua, lb, ub);
            return buf;
        }
    }
    bool mip = lpx_get_class(a) == LPX_MIP;
    std::vector<int> ia(1 + m), ib(1 + m);
    std::vector<double> va(1 + m), vb(1 + m);
    for (int j = 1; j <= n; j++) {
        int ta, tb;
        double la, ua, lb, ub;
        lpx_get_col_bnds(a, j, &ta, &la, &ua);
        lpx_get_col_bnds(b, j, &tb, &lb, &ub);
        if (str(lpx_get_col_name(a, j)) != str(lpx_get_col_name(b, j)) || ta != tb ||
            !same_bits(la, lb) || !same_bits(ua, ub) ||
            !same_bits(lpx_get_col_coef(a, j), lpx_get_col_coef(b, j)) ||
            (mip && lpx_get_col_kind(a, j) != lpx_get_col_kind(b, j))) {
            snprintf(buf, sizeof buf, "column %d (%s)", j, str(lpx_get_col_name(a, j)).c_str());
            return buf;
        }
        int len = lpx_get_mat_col(a, j, ia.data(), va.data());
        if (len != lpx_get_mat_col(b, j, ib.data(), vb.data())) return "column length";
        for (int k = 1; k <= len; k++)
            if (ia[k] != ib[k] || !same_bits(va[k], vb[k])) {
                snprintf(buf, sizeof buf, "element (%d, %d): %.17g vs %.17g", ia[k], j, va[k],
                         vb[k]);
                return buf;
            }
    }
    return "";
}

// The files of both test sets' manifests, each written once as free MPS,
// after the round-trip check (printed).
const std::vector<File> &files() {
    static std::vector<File> list = [] {
        std::vector<File> v;
        const char *env = getenv("OVIX_TEST_DATA");
        std::string data = env != nullptr ? env : "../shared/data";
        lib_set_print_hook(nullptr, quiet);
        int checked = 0, exact = 0, from_free = 0;
        for (const char *set : {"netlib", "miplib"}) {
            std::string dir = data + "/" + set + "/";
            std::ifstream manifest(dir + "MANIFEST.tsv");
            std::string line;
            std::getline(manifest, line); // header
            while (std::getline(manifest, line)) {
                size_t a = line.find('\t'), b = line.find('\t', a + 1);
                if (a == std::string::npos || b == std::string::npos) continue;
                std::string file = line.substr(a + 1, b - a - 1);
                File f{file, dir + file, scratch() + "/" + set + "-" + file,
                       0,    0,          strcmp(set, "netlib") == 0};
                LPX *orig = lpx_read_mps(f.fixed.c_str());
                if (orig == nullptr) {
                    orig = lpx_read_freemps(f.fixed.c_str());
                    from_free++;
                }
                if (orig == nullptr) {
                    printf("%s: not read\n", f.fixed.c_str());
                    continue;
                }
                checked++;
                LPX *back = nullptr;
                std::string why = "not written";
                if (lpx_write_freemps(orig, f.free.c_str()) == 0) {
                    back = lpx_read_freemps(f.free.c_str());
                    why = back == nullptr ? "not read back" : difference(orig, back);
                }
                if (why.empty())
                    exact++;
                else
                    printf("%s: %s\n", f.fixed.c_str(), why.c_str());
                f.fixed_bytes = file_size(f.fixed);
                f.free_bytes = file_size(f.free);
                if (back != nullptr) {
                    lpx_delete_prob(back);
                    v.push_back(f);
                }
                lpx_delete_prob(orig);
            }
        }
        printf("free MPS round trip: %d of %d problems the same bit for bit "
               "(%d read from the original by the free reader)\n",
               exact, checked, from_free);
        fflush(stdout);
        return v;
    }();
    return list;
}

template <bool FREE>
void read_netlib(benchmark::State &state) {
    long bytes = 0;
    for (auto _ : state)
        for (const File &f : files()) {
            if (!f.netlib) continue;
            LPX *lp = FREE ? lpx_read_freemps(f.free.c_str()) : lpx_read_mps(f.fixed.c_str());
            if (lp == nullptr) state.SkipWithError("a file did not read");
            lpx_delete_prob(lp);
            bytes += FREE ? f.free_bytes : f.fixed_bytes;
        }
    state.SetBytesProcessed(bytes);
}

template <bool FREE>
void write_netlib(benchmark::State &state) {
    std::vector<LPX *> lps;
    for (const File &f : files())
        if (f.netlib) lps.push_back(lpx_read_mps(f.fixed.c_str()));
    std::string out = scratch() + "/out.mps";
    long bytes = 0;
    for (auto _ : state)
        for (LPX *lp : lps) {
            if ((FREE ? lpx_write_freemps(lp, out.c_str()) : lpx_write_mps(lp, out.c_str())) != 0)
                state.SkipWithError("a file was not written");
            bytes += file_size(out);
        }
    for (LPX *lp : lps) lpx_delete_prob(lp);
    state.SetBytesProcessed(bytes);
}

BENCHMARK_TEMPLATE(read_netlib, false)->Name("ReadNetlib/fixed")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(read_netlib, true)->Name("ReadNetlib/free")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(write_netlib, false)->Name("WriteNetlib/fixed")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(write_netlib, true)->Name("WriteNetlib/free")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    files(); // the check first, whatever the filter
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const File &f : files()) unlink(f.free.c_str());
    unlink((scratch() + "/out.mps").c_str());
    rmdir(scratch().c_str());
    return 0;
}
