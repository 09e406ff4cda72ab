// One answer from every interface: the same problems solved the same way
// through the C routines (here, in this process), through the Java binding
// (XifSolve, one JVM per problem file) and through `ovix solve --json` give
// the same return codes, statuses, objective values and every primal and
// dual value to the last bit.  Each interface reads the file, scales the
// problem when it has rows and columns (as ovix solve does; "unscaled" runs
// skip that, and ovix gets --scale none) and runs the method; everything
// else stays at the library's defaults.  Any difference means that an
// interface adds or loses something on the way.

#include "testutil.h"

#include "ovix.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>

using nlohmann::json;

namespace {

// ---- what one solve leaves ----

struct Item {
    int tagx = 0;
    double vx = 0, dx = 0, ips_vx = 0, ips_dx = 0, mip_vx = 0;
};

struct Result {
    bool readable = false;
    int ret = 0, status = 0, prim = 0, dual = 0;
    double obj = 0;
    int itcnt = 0, ips = 0;
    double ips_obj = 0;
    int mip_ret = 0, mip = 0;
    double mip_obj = 0;
    int m = 0, n = 0;
    std::vector<Item> items; // rows 1..m, then columns 1..n
};

// One way of solving: simplex, unscaled (the simplex method on the problem
// as read), presolve, dual, interior or mip (the simplex method, then
// branch and bound).
struct Case {
    const char *method;
};

// A problem file and the methods it is solved by.
struct Problem {
    const char *where; // "fixture", "examples" or a test set below the test data
    const char *file;
    std::vector<const char *> methods;
    const char *data = nullptr; // a model's data file, in the same place
};

void PrintTo(const Problem &p, std::ostream *os) {
    *os << p.where << "/" << p.file;
}

std::string path_in(const char *where, const char *file) {
    if (std::strcmp(where, "fixture") == 0) return ovxtest::fixture(file);
    if (std::strcmp(where, "examples") == 0) return std::string(OVIX_EXAMPLES) + "/" + file;
    return ovxtest::data_path(std::string(where) + "/" + file);
}

// The file's path; for a model with data MODEL:DATA, as every interface
// here takes it.  Empty when a file is absent.
std::string path_of(const Problem &p) {
    std::string path = path_in(p.where, p.file);
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return "";
    if (p.data == nullptr) return path;
    std::string data = path_in(p.where, p.data);
    return data.empty() || stat(data.c_str(), &st) != 0 ? "" : path + ":" + data;
}

// A model's file and its data file (empty when it has none).
std::pair<std::string, std::string> model_files(const std::string &path) {
    size_t colon = path.find(':');
    if (colon == std::string::npos) return {path, ""};
    return {path.substr(0, colon), path.substr(colon + 1)};
}

bool ends_with(const std::string &s, const char *tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool is_model(const std::string &path) {
    return ends_with(model_files(path).first, ".mod");
}

bool is(const Case &c, const char *method) {
    return std::strcmp(c.method, method) == 0;
}

// ---- the C routines ----

Result solve_c(const Case &c, const std::string &path) {
    ovxtest::PrintCapture quiet;
    Result r;
    LPX *lp;
    if (is_model(path)) {
        auto [model, data] = model_files(path);
        lp = lpx_read_model(model.c_str(), data.empty() ? nullptr : data.c_str(), nullptr);
    } else {
        lp = ends_with(path, ".lp") ? lpx_read_lpt(path.c_str()) : lpx_read_mps(path.c_str());
    }
    if (lp == nullptr) return r;
    r.readable = true;
    r.m = lpx_get_num_rows(lp);
    r.n = lpx_get_num_cols(lp);
    if (r.m > 0 && r.n > 0 && !is(c, "unscaled")) lpx_scale_prob(lp);
    bool interior = is(c, "interior");
    if (interior) {
        r.ret = lpx_interior(lp);
        r.ips = lpx_get_ips_stat(lp);
        r.ips_obj = lpx_get_ips_obj(lp);
    } else {
        if (is(c, "presolve")) lpx_set_int_parm(lp, LPX_K_PRESOL, 1);
        if (is(c, "dual")) {
            // the command's dual method: a dual phase I where it looks cheaper
            lpx_set_int_parm(lp, LPX_K_DUAL, 1);
            lpx_set_int_parm(lp, LPX_K_DPHASE1, 2);
        }
        r.ret = lpx_simplex(lp);
        if (is(c, "presolve")) {
            // as ovix solve: the basis that presolving recovers factorized,
            // another outcome settled by the direct path
            lpx_set_int_parm(lp, LPX_K_PRESOL, 0);
            if (r.ret == LPX_E_OK && lpx_get_status(lp) == LPX_OPT)
                lpx_warm_up(lp);
            else if (r.ret != LPX_E_FAIL && r.ret != LPX_E_ITERLIM && r.ret != LPX_E_TIMELIM)
                r.ret = lpx_simplex(lp);
        }
        r.obj = lpx_get_obj_val(lp);
        if (is(c, "mip") && lpx_get_class(lp) == LPX_MIP && r.ret == LPX_E_OK &&
            lpx_get_status(lp) == LPX_OPT) {
            r.mip_ret = lpx_integer(lp);
            r.mip = lpx_get_mip_stat(lp);
            r.mip_obj = lpx_get_mip_obj(lp);
        }
    }
    r.status = lpx_get_status(lp);
    r.prim = lpx_get_prim_stat(lp);
    r.dual = lpx_get_dual_stat(lp);
    r.itcnt = lpx_get_int_parm(lp, LPX_K_ITCNT);
    for (int k = 1; k <= r.m + r.n; k++) {
        bool row = k <= r.m;
        int i = row ? k : k - r.m;
        Item it;
        if (row)
            lpx_get_row_info(lp, i, &it.tagx, &it.vx, &it.dx);
        else
            lpx_get_col_info(lp, i, &it.tagx, &it.vx, &it.dx);
        if (interior) {
            if (row)
                lpx_get_ips_row(lp, i, &it.ips_vx, &it.ips_dx);
            else
                lpx_get_ips_col(lp, i, &it.ips_vx, &it.ips_dx);
        }
        if (r.mip != 0) it.mip_vx = row ? lpx_get_mip_row(lp, i) : lpx_get_mip_col(lp, i);
        r.items.push_back(it);
    }
    lpx_delete_prob(lp);
    return r;
}

// ---- differences ----

std::string g17(double x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

uint64_t bits(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Collects the differences of one comparison: all are counted, the first
// few shown.
class Diff {
  public:
    explicit Diff(std::string who) : who_(std::move(who)) {}
    void add(const std::string &what) {
        if (++count_ <= 12) text_ += "\n  " + what;
    }
    void ints(const std::string &what, long long c, long long other) {
        if (c != other)
            add(what + ": C " + std::to_string(c) + ", " + who_ + " " + std::to_string(other));
    }
    void reals(const std::string &what, double c, double other) {
        if (bits(c) != bits(other)) add(what + ": C " + g17(c) + ", " + who_ + " " + g17(other));
    }
    void words(const std::string &what, const std::string &c, const std::string &other) {
        if (c != other) add(what + ": C " + c + ", " + who_ + " " + other);
    }
    void check() const { EXPECT_EQ(count_, 0) << who_ << " differs from C:" << text_; }

  private:
    std::string who_, text_;
    int count_ = 0;
};

std::string item_name(const Result &r, size_t k) {
    return k < size_t(r.m) ? "row " + std::to_string(k + 1)
                           : "column " + std::to_string(k + 1 - r.m);
}

// ---- the Java binding ----

Result parse_java(std::istream &in) {
    Result r;
    std::string word;
    in >> word;
    if (word == "unreadable") return r;
    r.readable = true;
    // every field as the text Double.toString or Integer.toString wrote
    auto real = [](const std::string &s) { return std::strtod(s.c_str(), nullptr); };
    auto integer = [](const std::string &s) { return int(std::strtol(s.c_str(), nullptr, 10)); };
    std::string f[12];
    for (std::string &s : f) in >> s;
    r.ret = integer(word);
    r.status = integer(f[0]);
    r.prim = integer(f[1]);
    r.dual = integer(f[2]);
    r.obj = real(f[3]);
    r.itcnt = integer(f[4]);
    r.ips = integer(f[5]);
    r.ips_obj = real(f[6]);
    r.mip_ret = integer(f[7]);
    r.mip = integer(f[8]);
    r.mip_obj = real(f[9]);
    r.m = integer(f[10]);
    r.n = integer(f[11]);
    for (int k = 0; k < r.m + r.n && in; k++) {
        std::string t, v[5];
        in >> t >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];
        r.items.push_back({integer(t), real(v[0]), real(v[1]), real(v[2]), real(v[3]), real(v[4])});
    }
    return r;
}

std::string shell_word(const std::string &s) {
    std::string q = "'";
    for (char ch : s) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// Standard output of a shell command; standard error goes to the test's.
std::string output_of(const std::string &command) {
    std::unique_ptr<FILE, int (*)(FILE *)> p(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (!p) return out;
    char buf[1 << 14];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, p.get())) > 0) out.append(buf, got);
    return out;
}

// The Java results of each method for one problem file, from one JVM run;
// the JVM's output, for a message, when it gave no result for a method.
std::vector<Result> java_results(const Problem &p, const std::string &path, std::string &output) {
    std::string command = OVIX_XIF_JAVA;
    for (const char *method : p.methods) command += " " + shell_word(method + (":" + path));
    output = output_of(command);
    std::vector<Result> results(p.methods.size());
    std::vector<bool> given(p.methods.size());
    std::istringstream in(output);
    std::string word;
    while (in >> word && word == "case") {
        size_t k;
        in >> k;
        Result r = parse_java(in);
        in >> word;
        if (k >= results.size() || word != "end") break;
        results[k] = r;
        given[k] = true;
    }
    for (size_t k = 0; k < given.size(); k++)
        if (!given[k]) return {};
    return results;
}

void compare_java(const Result &c, const Result &j) {
    Diff d("Java");
    d.ints("readable", c.readable, j.readable);
    d.ints("return code", c.ret, j.ret);
    d.ints("status", c.status, j.status);
    d.ints("primal status", c.prim, j.prim);
    d.ints("dual status", c.dual, j.dual);
    d.reals("objective", c.obj, j.obj);
    d.ints("iterations", c.itcnt, j.itcnt);
    d.ints("interior-point status", c.ips, j.ips);
    d.reals("interior-point objective", c.ips_obj, j.ips_obj);
    d.ints("integer return code", c.mip_ret, j.mip_ret);
    d.ints("integer status", c.mip, j.mip);
    d.reals("integer objective", c.mip_obj, j.mip_obj);
    d.ints("rows", c.m, j.m);
    d.ints("columns", c.n, j.n);
    d.ints("items", c.items.size(), j.items.size());
    for (size_t k = 0; k < c.items.size() && k < j.items.size(); k++) {
        const Item &a = c.items[k], &b = j.items[k];
        std::string name = item_name(c, k);
        d.ints(name + " status", a.tagx, b.tagx);
        d.reals(name + " value", a.vx, b.vx);
        d.reals(name + " dual", a.dx, b.dx);
        d.reals(name + " interior-point value", a.ips_vx, b.ips_vx);
        d.reals(name + " interior-point dual", a.ips_dx, b.ips_dx);
        d.reals(name + " integer value", a.mip_vx, b.mip_vx);
    }
    d.check();
}

// ---- ovix solve --json ----

const char *tag_word(int tagx) {
    static const char *const words[] = {"BS", "NL", "NU", "NF", "NS"};
    return tagx >= LPX_BS && tagx <= LPX_NS ? words[tagx - LPX_BS] : "??";
}

const char *feasibility(int stat, int undef) {
    static const char *const words[] = {"undefined", "feasible", "infeasible", "no_feasible"};
    return stat > undef && stat <= undef + 3 ? words[stat - undef] : words[0];
}

const char *mip_word(int stat, int ret) {
    switch (stat) {
    case LPX_I_OPT:
        return "optimal";
    case LPX_I_FEAS:
        return "feasible";
    case LPX_I_NOFEAS:
        return "infeasible";
    default:
        return ret == LPX_E_OK ? "infeasible" : "undefined";
    }
}

// A number of the JSON object; a missing key or null is NaN (ovix writes
// null for a value it does not know).
double number(const json &j, const char *key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : std::nan("");
}

void compare_cli(const Case &c, const Result &r, const json &j) {
    Diff d("ovix");
    d.ints("return code", r.ret, j.value("return_code", -1));
    d.ints("rows", r.m, j.contains("rows") ? j["rows"].size() : -1);
    d.ints("columns", r.n, j.contains("columns") ? j["columns"].size() : -1);
    if (!j.contains("rows") || !j.contains("columns")) return d.check();
    bool interior = is(c, "interior"), mip = r.mip != 0;
    double nan = std::nan("");
    if (interior) {
        bool opt = r.ips == LPX_T_OPT;
        d.words("interior-point status", opt ? "optimal" : "undefined",
                j.value("interior_status", ""));
        d.reals("objective", opt ? r.ips_obj : nan, number(j, "objective"));
    } else {
        d.words("primal status", feasibility(r.prim, LPX_P_UNDEF), j.value("primal_status", ""));
        d.words("dual status", feasibility(r.dual, LPX_D_UNDEF), j.value("dual_status", ""));
        d.ints("iterations", r.itcnt, j.value("iterations", -1));
        bool known = r.prim == LPX_P_FEAS && r.dual != LPX_D_NOFEAS;
        if (mip) {
            const json &m = j["mip"];
            bool found = r.mip == LPX_I_OPT || r.mip == LPX_I_FEAS;
            d.ints("integer return code", r.mip_ret, m.value("return_code", -1));
            d.words("integer status", mip_word(r.mip, r.mip_ret), m.value("status", ""));
            d.reals("objective", found ? r.mip_obj : nan, number(j, "objective"));
            d.reals("relaxation objective", r.obj, number(m, "relaxation_objective"));
        } else {
            d.reals("objective", known ? r.obj : nan, number(j, "objective"));
        }
    }
    for (size_t k = 0; k < r.items.size(); k++) {
        bool row = k < size_t(r.m);
        const json &e = j[row ? "rows" : "columns"][row ? k : k - r.m];
        const Item &it = r.items[k];
        std::string name = item_name(r, k);
        if (interior) {
            d.reals(name + " value", it.ips_vx, number(e, "value"));
            d.reals(name + " dual", it.ips_dx, number(e, "dual"));
            continue;
        }
        d.words(name + " status", tag_word(it.tagx), e.value("status", ""));
        d.reals(name + " dual", it.dx, number(e, "dual"));
        if (mip) {
            d.reals(name + " value", it.mip_vx, number(e, "value"));
            d.reals(name + " relaxation value", it.vx, number(e, "relaxation_value"));
        } else {
            d.reals(name + " value", it.vx, number(e, "value"));
        }
    }
    d.check();
}

// The JSON objects of ovix solve for the files, solved by the method (in
// worker threads when there are several).
std::vector<json> solve_cli(const Case &c, const std::vector<std::string> &paths) {
    std::string command = std::string(OVIX_PROGRAM) + " solve --json -j 4";
    // the command presolves by default, the library only when asked
    command += is(c, "presolve") ? " --presolve" : " --no-presolve";
    // the library's default method is the primal one, the command's the dual
    command += is(c, "dual") ? " --dual" : " --primal";
    if (is(c, "interior")) command += " --interior";
    // the other methods solve the LP relaxation of a problem with integer columns
    if (!is(c, "mip")) command += " --relax";
    // lpx_integer's own rules, which the command replaces by default
    if (is(c, "mip")) command += " --branch drtom --backtrack best-projection";
    if (is(c, "unscaled")) command += " --scale none";
    for (const std::string &path : paths) {
        auto [model, data] = model_files(path);
        command += " " + shell_word(is_model(path) ? model : path);
        if (is_model(path) && !data.empty()) command += " -d " + shell_word(data);
    }
    std::string out = output_of(command + " 2>/dev/null");
    // one file gives one JSON object over several lines, several give JSON Lines
    if (paths.size() == 1) return {json::parse(out, nullptr, false)};
    std::istringstream in(out);
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(json::parse(line, nullptr, false));
    return lines;
}

json solve_cli(const Case &c, const std::string &path) {
    std::vector<json> lines = solve_cli(c, std::vector<std::string>{path});
    return lines.size() == 1 ? lines[0] : json();
}

// ---- the problems ----

const std::vector<const char *> lp_methods = {"simplex", "unscaled", "presolve", "dual",
                                              "interior"};
const std::vector<const char *> no_optimum = {"simplex", "unscaled", "presolve", "dual"};
const std::vector<const char *> mip_methods = {"mip", "simplex", "presolve"};

const Problem problems[] = {
    {"netlib", "afiro.mps", lp_methods},
    {"netlib", "sc50a.mps", lp_methods},
    {"netlib", "sc50b.mps", lp_methods},
    {"netlib", "adlittle.mps", lp_methods},
    {"netlib", "blend.mps", lp_methods},
    {"netlib", "kb2.mps", lp_methods},
    {"netlib", "sc105.mps", lp_methods},
    {"netlib", "recipe.mps", lp_methods},
    {"netlib", "stocfor1.mps", lp_methods},
    {"netlib-infeas", "itest2.mps", no_optimum},
    {"examples", "diet.mps", lp_methods},
    {"examples", "diet.lp", lp_methods},
    {"examples", "infeasible.mps", no_optimum},
    {"examples", "unbounded.mps", no_optimum},
    {"fixture", "mps/example.mps", lp_methods},
    {"fixture", "lpt/diet.lp", lp_methods},
    {"examples", "plant.mps", mip_methods},
    {"fixture", "mps/mip.mps", mip_methods},
    {"lpformat", "exmip1.lp", mip_methods},
    {"miplib", "flugpl.mps", mip_methods},
    {"miplib", "p0033.mps", mip_methods},
    {"examples", "transport.mod", lp_methods, "transport.dat"},
    {"examples", "production.mod", lp_methods},
    {"examples", "facility.mod", mip_methods},
};

std::string problem_name(const testing::TestParamInfo<Problem> &info) {
    std::string name = info.param.file;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

class EveryInterface : public testing::TestWithParam<Problem> {};

TEST_P(EveryInterface, SameAnswer) {
    const Problem &p = GetParam();
    std::string path = path_of(p);
    if (path.empty()) GTEST_SKIP() << p.where << "/" << p.file << " not found";
    std::vector<Result> c;
    for (const char *method : p.methods) {
        SCOPED_TRACE(std::string(method) + " " + path);
        c.push_back(solve_c(Case{method}, path));
        ASSERT_TRUE(c.back().readable);
        json j = solve_cli(Case{method}, path);
        ASSERT_TRUE(j.is_object()) << "ovix solve --json gave no JSON object";
        compare_cli(Case{method}, c.back(), j);
    }
    if (!is_model(path)) {
        // ovix reads a compressed file through a copy in memory: the same answer
        char dir[] = "/tmp/ovix-xif-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        std::string gz = std::string(dir) + std::strrchr(path.c_str(), '/') + ".gz";
        output_of("gzip -c " + shell_word(path) + " > " + shell_word(gz));
        SCOPED_TRACE(std::string(p.methods[0]) + " " + gz);
        json j = solve_cli(Case{p.methods[0]}, gz);
        output_of("rm -rf " + shell_word(dir));
        ASSERT_TRUE(j.is_object()) << "ovix solve --json gave no JSON object";
        compare_cli(Case{p.methods[0]}, c[0], j);
    }

    if (std::string(OVIX_XIF_JAVA).empty()) GTEST_SKIP() << "the Java binding is not built";
    std::string output;
    std::vector<Result> java = java_results(p, path, output);
    ASSERT_EQ(java.size(), c.size()) << "XifSolve gave no result for every method:\n"
                                     << output.substr(0, 2000);
    for (size_t k = 0; k < c.size(); k++) {
        SCOPED_TRACE(std::string(p.methods[k]) + " " + path);
        compare_java(c[k], java[k]);
    }
}

// Several files at once: each is solved in a worker thread with its own
// environment, and gives the answer of a solve on its own.
TEST(EveryInterfaceBatch, SameAnswerInWorkerThreads) {
    for (const char *method : {"simplex", "mip"}) {
        std::vector<std::string> paths;
        for (const Problem &p : problems) {
            std::string path = path_of(p);
            bool listed = std::find_if(p.methods.begin(), p.methods.end(), [&](const char *m) {
                              return std::strcmp(m, method) == 0;
                          }) != p.methods.end();
            // a batch takes problem files, a model only on its own
            if (listed && !path.empty() && !is_model(path)) paths.push_back(path);
        }
        std::vector<json> lines = solve_cli(Case{method}, paths);
        ASSERT_EQ(lines.size(), paths.size()) << method;
        for (size_t k = 0; k < paths.size(); k++) {
            SCOPED_TRACE(std::string(method) + " " + paths[k]);
            ASSERT_TRUE(lines[k].is_object());
            EXPECT_EQ(lines[k].value("file", ""), paths[k]);
            compare_cli(Case{method}, solve_c(Case{method}, paths[k]), lines[k]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Xif, EveryInterface, testing::ValuesIn(problems), problem_name);

} // namespace
