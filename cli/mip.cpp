// ovix solve on problems with integer columns: branch and bound after the
// LP relaxation, its options, summary lines and JSON section.

#include "mipsearch.h"

namespace ovixcli {

void MipOptions::add_to(CLI::App &cmd) {
    const std::string group = "Branch and bound";
    cmd.add_flag("--relax", relax, "Solve only the LP relaxation of a problem with integer columns")
        ->group(group);
    cmd.add_option("--branch", branch,
                   "Branching column: pseudocost (the best product of the down and up "
                   "objective estimates, strong branching while they are unreliable), first or "
                   "last fractional one, or drtom (Driebeck-Tomlin degradation estimates, the "
                   "library's default)")
        ->transform(choice({{"first", 0}, {"last", 1}, {"drtom", 2}, {"pseudocost", PSEUDOCOST}}))
        ->type_name("WORD")
        ->default_str("pseudocost")
        ->group(group);
    cmd.add_option("--backtrack", btrack,
                   "Next node: best-bound (the least bound, diving into a child while it stays "
                   "near it), or when a branch ends depth (first), breadth (first) or "
                   "best-projection (the library's default)")
        ->transform(choice(
            {{"depth", 0}, {"breadth", 1}, {"best-projection", 2}, {"best-bound", BEST_BOUND}}))
        ->type_name("WORD")
        ->default_str("best-bound")
        ->group(group);
}

// PSEUDOCOST and BEST_BOUND exist only in this command, so they must not reach the library; 0 goes
// in their place and the hook of search_integer makes the choice.
void MipOptions::apply(LPX *lp) const {
    // the command's own rules override the library's cheapest ones
    lpx_set_int_parm(lp, LPX_K_BRANCH, branch == PSEUDOCOST ? 0 : branch);
    // The two rules are independent: "--branch last --backtrack best-bound" sets 1 and 0 here, so
    // the library still picks the column while the hook picks the node.
    lpx_set_int_parm(lp, LPX_K_BTRACK, btrack == BEST_BOUND ? 0 : btrack);
}

namespace {

// Keeps the node count of the finished search.
void count_nodes(void *info, MIPTREE *tree) {
    // info is the MipRun that solve_mip hands to lpx_integer_cb. A search through search_integer
    // has its own hook, which keeps the count itself.
    if (tree->event == MIP_V_NONE) static_cast<MipRun *>(info)->nodes = tree->nd_cnt;
}

bool found(LPX *lp) {
    int s = lpx_get_mip_stat(lp);
    return s == LPX_I_OPT || s == LPX_I_FEAS;
}

// The integer solution's status; a finished search without one proves the
// problem integer infeasible.
const char *mip_status_key(LPX *lp, const MipRun &r) {
    switch (lpx_get_mip_stat(lp)) {
    case LPX_I_OPT:
        return "optimal";
    case LPX_I_FEAS:
        return "feasible";
    case LPX_I_NOFEAS:
        return "infeasible";
    default:
        // A search stopped by a limit or a failure proves nothing, so its status stays undefined.
        return r.ret == LPX_E_OK ? "infeasible" : "undefined";
    }
}

} // namespace

// ret is the code of the LP solve that must come before this call. The search starts only from an
// optimal relaxation of a problem with integer columns; otherwise r goes back untouched, without
// ran set, and the LP's own result stands.
MipRun solve_mip(LPX *lp, const MipOptions &o, int ret) {
    MipRun r;
    if (o.relax || lpx_get_class(lp) != LPX_MIP || ret != LPX_E_OK || lpx_get_status(lp) != LPX_OPT)
        return r;
    r.ran = true;
    r.relax_obj = lpx_get_obj_val(lp);
    // One rule of the command's own is enough to need search_integer, which leaves the other
    // choice to the library. The plain library search below also goes without the bound test on an
    // integral objective.
    if (o.branch == MipOptions::PSEUDOCOST || o.btrack == MipOptions::BEST_BOUND)
        r.ret = search_integer(lp, o, r);
    else
        r.ret = lpx_integer_cb(lp, &r, count_nodes);
    return r;
}

// Turns the search's return code into the text, the JSON key and the exit status. Infeasible
// counts as done, like optimal, since a finished search has settled the question; each stop or
// failure gives EXIT_STOPPED, even with a solution in hand.
Verdict mip_verdict(LPX *lp, const MipRun &r) {
    std::string found_note = found(lp) ? " (an integer solution was found)" : "";
    switch (r.ret) {
    case LPX_E_OK:
        if (found(lp)) return {"integer optimal", "optimal", EXIT_DONE};
        return {"integer infeasible", "infeasible", EXIT_DONE};
    case LPX_E_ITERLIM:
        return {"stopped: iteration limit reached" + found_note, "iteration_limit", EXIT_STOPPED};
    case LPX_E_TIMELIM:
        return {"stopped: time limit reached" + found_note, "time_limit", EXIT_STOPPED};
    case LPX_E_SINGULAR:
        return {"failed: a node LP could not be solved" + found_note, "numerical_failure",
                EXIT_STOPPED};
    default:
        return {"failed: branch and bound cannot start", "failed", EXIT_STOPPED};
    }
}

// Meant for a run whose ran is set, as relax_obj is filled in only then. Without an integer
// solution the objective line is left out, while the relaxation and node lines still appear.
void print_mip_result(LPX *lp, const MipRun &r) {
    const char *dir = lpx_get_obj_dir(lp) == LPX_MAX ? "maximize" : "minimize";
    if (found(lp)) print_field(stdout, "Objective:", "%.12g (%s)", lpx_get_mip_obj(lp), dir);
    print_field(stdout, "Relaxation:", "%.12g", r.relax_obj);
    print_field(stdout, "Nodes:", "%d", r.nodes);
}

void add_mip_json(nlohmann::ordered_json &j, LPX *lp, const MipRun &r) {
    bool have = found(lp);
    // Replaces the top-level objective, with null when no integer solution exists. This must come
    // before the "mip" section, which copies the value.
    j["objective"] = have ? nlohmann::ordered_json(lpx_get_mip_obj(lp)) : nullptr;
    j["mip"] = {{"status", mip_status_key(lp, r)},
                {"objective", j["objective"]},
                {"relaxation_objective", r.relax_obj},
                {"nodes", r.nodes},
                {"return_code", r.ret}};
    // each row's and column's value is the integer solution's; the status,
    // dual value and relaxation value belong to the LP relaxation
    auto values = [&](const char *key, int count, double (*get)(LPX *, int)) {
        // The library numbers rows and columns from 1 and the JSON arrays start at 0, so row 1 is
        // j["rows"][0]. The entries must already be there, in the library's order, with the LP's
        // values.
        for (int k = 1; k <= count; k++) {
            nlohmann::ordered_json &e = j[key][k - 1];
            // The LP value is copied before the next line overwrites it; the other way round, both
            // fields would hold the integer solution's value.
            e["relaxation_value"] = e["value"];
            e["value"] = get(lp, k);
        }
    };
    values("rows", lpx_get_num_rows(lp), lpx_get_mip_row);
    values("columns", lpx_get_num_cols(lp), lpx_get_mip_col);
}

} // namespace ovixcli
