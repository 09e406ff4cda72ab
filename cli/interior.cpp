// ovix solve --interior: the interior-point method, its verdict, its summary
// and its section of the JSON object.

#include "ovixcli.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>

namespace ovixcli {

namespace {

// The method's iteration lines read "%3d: F = ...".
int iteration_of(const char *line) {
    // For "  7: F = 1.5" strtol skips the blanks, reads 7 and stops at the colon, so the result is
    // 7. A line with other text before the colon gives -1.
    const char *colon = std::strstr(line, ": F = ");
    if (colon == nullptr) return -1;
    char *end;
    long it = std::strtol(line, &end, 10);
    return end == colon && it >= 0 ? (int)it : -1;
}

} // namespace

// The iteration count is taken from the method's message lines as they pass. It stays -1 if no
// such line is seen; otherwise the last one wins.
InteriorOutcome solve_interior(LPX *lp, Messages &msgs) {
    InteriorOutcome r{0, -1};
    msgs.observe([&r](const char *line) {
        int it = iteration_of(line);
        if (it >= 0) r.iterations = it;
    });
    r.ret = lpx_interior(lp);
    // The observer holds a reference to the local r, so it must be removed before the function
    // returns.
    msgs.observe(nullptr);
    return r;
}

// Gives the words for people, the word for programs and the exit code. A problem found to have no
// solution is an answer and ends with EXIT_DONE; limits and failures end with EXIT_STOPPED.
Verdict interior_verdict(const InteriorOutcome &r) {
    switch (r.ret) {
    case LPX_E_OK:
        return {"optimal (interior point)", "optimal", EXIT_DONE};
    case LPX_E_NOSOLN:
        return {"no feasible primal or dual solution", "infeasible_or_unbounded", EXIT_DONE};
    case LPX_E_ITERLIM:
        return {"stopped: iteration limit reached", "iteration_limit", EXIT_STOPPED};
    case LPX_E_NOCONVG:
        return {"stopped: no convergence", "no_convergence", EXIT_STOPPED};
    case LPX_E_UNSTABLE:
        return {"failed: numerical instability", "numerical_failure", EXIT_STOPPED};
    case LPX_E_FAIL:
        return {"failed: the problem has no rows or no columns", "failed", EXIT_STOPPED};
    default:
        return {"failed: return code " + std::to_string(r.ret), "failed", EXIT_STOPPED};
    }
}

void print_interior_result(LPX *lp, const InteriorOutcome &r, double seconds) {
    print_field(stdout, "Status:", "%s", interior_verdict(r).words.c_str());
    // The objective is shown only if the problem holds an optimal interior-point solution.
    if (lpx_get_ips_stat(lp) == LPX_T_OPT)
        print_field(stdout, "Objective:", "%.12g (%s)", lpx_get_ips_obj(lp),
                    lpx_get_obj_dir(lp) == LPX_MAX ? "maximize" : "minimize");
    if (r.iterations >= 0) print_field(stdout, "Iterations:", "%d", r.iterations);
    print_field(stdout, "Time:", "%.3f s", seconds);
}

// One entry per row or column: name, interior-point value and dual value.
static nlohmann::ordered_json ips_items(LPX *lp, bool rows) {
    // Starts as an explicit array, so that an empty side is written as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    int count = rows ? lpx_get_num_rows(lp) : lpx_get_num_cols(lp);
    for (int k = 1; k <= count; k++) {
        double vx, dx;
        if (rows)
            lpx_get_ips_row(lp, k, &vx, &dx);
        else
            lpx_get_ips_col(lp, k, &vx, &dx);
        std::string name = rows ? row_name(lp, k) : col_name(lp, k);
        list.push_back({{"name", name}, {"value", vx}, {"dual", dx}});
    }
    return list;
}

void add_interior_json(nlohmann::ordered_json &j, LPX *lp, const InteriorOutcome &r) {
    // Tests the solution status stored in the problem, as print_interior_result does, not the
    // return code.
    const bool opt = lpx_get_ips_stat(lp) == LPX_T_OPT;
    j["method"] = "interior";
    j["interior_status"] = opt ? "optimal" : "undefined";
    if (opt)
        j["objective"] = lpx_get_ips_obj(lp);
    else
        j["objective"] = nullptr;
    // An unknown count (-1) becomes 0 here, while the printed summary leaves the line out.
    j["iterations"] = r.iterations < 0 ? 0 : r.iterations;
    j["rows"] = ips_items(lp, true);
    j["columns"] = ips_items(lp, false);
}

} // namespace ovixcli
