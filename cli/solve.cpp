// ovix solve: reads a problem, scales it, runs the simplex method (or, with
// --interior, the interior-point method) and reports the result as a short
// summary or as one JSON object.

#include "ovixcli.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

namespace ovixcli {

namespace {

// Turns the simplex return code into a verdict. The solution status is consulted only under
// LPX_E_OK, because the other codes already say how the run ended. Infeasible and unbounded are
// definite answers and exit with EXIT_DONE; limits and failures exit with EXIT_STOPPED.
Verdict verdict_of(LPX *lp, int ret) {
    switch (ret) {
    case LPX_E_OK:
        switch (lpx_get_status(lp)) {
        case LPX_OPT:
            return {"optimal", "optimal", EXIT_DONE};
        case LPX_NOFEAS:
            return {"infeasible", "infeasible", EXIT_DONE};
        case LPX_UNBND:
            return {"unbounded", "unbounded", EXIT_DONE};
        default:
            return {"undefined (no solution recovered)", "undefined", EXIT_STOPPED};
        }
    case LPX_E_NOPRIMAL:
        return {"infeasible", "infeasible", EXIT_DONE};
    // Without a dual feasible solution the problem can still be either infeasible or unbounded, so
    // the words and the key leave both open. It counts as a definite answer all the same.
    case LPX_E_NODUAL:
        return {"infeasible or unbounded (no dual feasible solution)", "infeasible_or_unbounded",
                EXIT_DONE};
    // Both objective limits share one key; only the words tell a script's user which side was hit.
    case LPX_E_OBJLOW:
        return {"stopped: objective lower limit reached", "objective_limit", EXIT_STOPPED};
    case LPX_E_OBJUPP:
        return {"stopped: objective upper limit reached", "objective_limit", EXIT_STOPPED};
    case LPX_E_ITERLIM:
        return {"stopped: iteration limit reached", "iteration_limit", EXIT_STOPPED};
    case LPX_E_TIMELIM:
        return {"stopped: time limit reached", "time_limit", EXIT_STOPPED};
    case LPX_E_SINGULAR:
        return {"failed: numerical problems with the basis matrix", "numerical_failure",
                EXIT_STOPPED};
    case LPX_E_FAIL:
        return {"failed: the simplex method cannot start", "failed", EXIT_STOPPED};
    default:
        return {"failed: return code " + std::to_string(ret), "failed", EXIT_STOPPED};
    }
}

const char *stat_code(int tagx) {
    static const char *const codes[] = {"BS", "NL", "NU", "NF", "NS"};
    return tagx >= LPX_BS && tagx <= LPX_NS ? codes[tagx - LPX_BS] : "??";
}

// The primal statuses (from LPX_P_UNDEF) and the dual ones (from LPX_D_UNDEF)
// run in the same order.
const char *feasibility(int stat, int undef) {
    // The index is the distance from the undefined status: undef + 1 gives "feasible", undef + 3
    // "no_feasible". The undefined status itself and values out of range both fall back to
    // words[0].
    static const char *const words[] = {"undefined", "feasible", "infeasible", "no_feasible"};
    return stat > undef && stat <= undef + 3 ? words[stat - undef] : words[0];
}

// The objective value means something only for a primal feasible solution
// that is not the last point before an unbounded ray.
bool objective_known(LPX *lp) {
    // A primal feasible point with LPX_D_NOFEAS is the unbounded case, where the value is just
    // where the method happened to stop.
    return lpx_get_prim_stat(lp) == LPX_P_FEAS && lpx_get_dual_stat(lp) != LPX_D_NOFEAS;
}

// Copies the options into the problem's control parameters; it has to run before scaling and
// solving, which come later in solve_loaded. Options with an "unset" value (negative for scale and
// price, 0 for the tolerances) are skipped, so the library keeps its default for them.
void set_parameters(LPX *lp, const SolveOptions &o) {
    lpx_set_int_parm(lp, LPX_K_MSGLEV, o.msg_level);
    if (o.scale >= 0) lpx_set_int_parm(lp, LPX_K_SCALE, o.scale);
    lpx_set_int_parm(lp, LPX_K_DUAL, o.dual ? 1 : 0);
    lpx_set_int_parm(lp, LPX_K_DPHASE1, o.dual ? o.dual_phase1 : 0);
    if (o.price >= 0) lpx_set_int_parm(lp, LPX_K_PRICE, o.price);
    // a basis read from a file is a start for the given problem, which the
    // presolver would not use
    bool presolve = o.presolve_report || (o.presolve && o.basis_in.empty());
    // An explicit --presolve turns the presolver on even together with --basis-in; only the
    // default setting gives way to a basis file.
    lpx_set_int_parm(lp, LPX_K_PRESOL, presolve ? 1 : 0);
    // Both limits are passed on unchecked, since a negative value, the default of -1 included,
    // means no limit.
    lpx_set_real_parm(lp, LPX_K_TMLIM, o.time_limit);
    lpx_set_int_parm(lp, LPX_K_ITLIM, o.iter_limit);
    // A tolerance given on the command line is at least DBL_EPSILON, so the test for > 0 separates
    // a given value from the 0.0 that stands for "not given".
    if (o.tol_bnd > 0.0) lpx_set_real_parm(lp, LPX_K_TOLBND, o.tol_bnd);
    if (o.tol_dj > 0.0) lpx_set_real_parm(lp, LPX_K_TOLDJ, o.tol_dj);
    if (o.tol_piv > 0.0) lpx_set_real_parm(lp, LPX_K_TOLPIV, o.tol_piv);
    o.mip.apply(lp);
}

// One entry per row or column: name, basis status, value, dual value.
nlohmann::ordered_json items_json(LPX *lp, bool rows) {
    // Rows and columns are numbered from 1 in the library, so the entry at array position 0
    // describes row or column 1.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    int count = rows ? lpx_get_num_rows(lp) : lpx_get_num_cols(lp);
    for (int k = 1; k <= count; k++) {
        int tagx;
        double vx, dx;
        if (rows)
            lpx_get_row_info(lp, k, &tagx, &vx, &dx);
        else
            lpx_get_col_info(lp, k, &tagx, &vx, &dx);
        std::string name = rows ? row_name(lp, k) : col_name(lp, k);
        list.push_back({{"name", name}, {"status", stat_code(tagx)}, {"value", vx}, {"dual", dx}});
    }
    return list;
}

// Builds the JSON object of one solve, with keys in the order of insertion. A non-null ipm selects
// the interior-point keys. The branch and bound keys are not added here: solve_loaded appends them
// with add_mip_json.
nlohmann::ordered_json result_json(LPX *lp, const SolveOptions &o, int ret, const Verdict &v,
                                   double seconds, const std::optional<PresolveReport> &pre,
                                   const InteriorOutcome *ipm = nullptr) {
    int m = lpx_get_num_rows(lp);
    nlohmann::ordered_json j;
    j["file"] = o.file;
    j["problem"] = prob_name(lp);
    j["direction"] = lpx_get_obj_dir(lp) == LPX_MAX ? "maximize" : "minimize";
    j["size"] = {{"rows", m}, {"columns", lpx_get_num_cols(lp)}, {"nonzeros", lpx_get_num_nz(lp)}};
    if (pre) j["presolved"] = presolve_json(*pre);
    j["status"] = v.key;
    j["return_code"] = ret;
    // The interior-point method leaves no basis, so this branch returns before the simplex
    // statuses, the ray and the ranging object, which would describe a solve that did not take
    // place.
    if (ipm != nullptr) {
        add_interior_json(j, lp, *ipm);
        j["solve_seconds"] = seconds;
        return j;
    }
    j["primal_status"] = feasibility(lpx_get_prim_stat(lp), LPX_P_UNDEF);
    j["dual_status"] = feasibility(lpx_get_dual_stat(lp), LPX_D_UNDEF);
    // An unknown objective is written as null, so the key is present for scripts in either case.
    if (objective_known(lp))
        j["objective"] = lpx_get_obj_val(lp);
    else
        j["objective"] = nullptr;
    j["iterations"] = lpx_get_int_parm(lp, LPX_K_ITCNT);
    j["solve_seconds"] = seconds;
    // The ray index runs through rows first and columns after them, with 0 for no ray. With m = 3,
    // k = 2 is row 2 and k = 5 is column 2.
    if (int k = lpx_get_ray_info(lp); k != 0) {
        bool row = k <= m;
        j["unbounded_ray"] = {{"kind", row ? "row" : "column"},
                              {"index", row ? k : k - m},
                              {"name", row ? row_name(lp, k) : col_name(lp, k - m)}};
    }
    j["rows"] = items_json(lp, true);
    j["columns"] = items_json(lp, false);
    // The key appears only when --ranges was given, and its value is null when the basis is not
    // optimal.
    if (!o.ranges_file.empty()) j["ranging"] = ranging_json(lp);
    return j;
}

// Printed before the solve starts and flushed at once, so that the sizes stand above the solver's
// progress lines and can be seen during a long run.
void print_sizes(LPX *lp) {
    std::string name = prob_name(lp);
    print_field(stdout, "Problem:", "%s", name.c_str());
    print_field(stdout, "Rows:", "%d", lpx_get_num_rows(lp));
    if (lpx_get_class(lp) == LPX_MIP)
        print_field(stdout, "Columns:", "%d (%d integer, %d binary)", lpx_get_num_cols(lp),
                    lpx_get_num_int(lp), lpx_get_num_bin(lp));
    else
        print_field(stdout, "Columns:", "%d", lpx_get_num_cols(lp));
    print_field(stdout, "Non-zeros:", "%d", lpx_get_num_nz(lp));
    std::fflush(stdout);
}

// Prints the summary of a simplex solve, with or without branch and bound after it. When the
// objective is not known, its line is left out altogether, where the JSON object has null.
void print_result(LPX *lp, const Verdict &v, double seconds, const MipRun &mip,
                  const std::optional<PresolveReport> &pre) {
    if (pre) print_field(stdout, "Presolved:", "%s", presolve_words(*pre).c_str());
    print_field(stdout, "Status:", "%s", v.words.c_str());
    if (mip.ran)
        print_mip_result(lp, mip);
    else if (objective_known(lp))
        print_field(stdout, "Objective:", "%.12g (%s)", lpx_get_obj_val(lp),
                    lpx_get_obj_dir(lp) == LPX_MAX ? "maximize" : "minimize");
    // Uses the same numbering as in result_json: values up to m are rows, larger ones are columns
    // shifted by m.
    if (int k = lpx_get_ray_info(lp); k != 0) {
        int m = lpx_get_num_rows(lp);
        if (k <= m)
            print_field(stdout, "Ray:", "row %d %s", k, row_name(lp, k).c_str());
        else
            print_field(stdout, "Ray:", "column %d %s", k - m, col_name(lp, k - m).c_str());
    }
    print_field(stdout, "Iterations:", "%d", lpx_get_int_parm(lp, LPX_K_ITCNT));
    print_field(stdout, "Time:", "%.3f s", seconds);
}

// The objective of the solution the verdict is about, when it has one.
std::optional<double> final_objective(LPX *lp, bool interior, const MipRun &mip) {
    // The method that ran last decides which solution is asked. If branch and bound ran but found
    // no integer solution, the result is empty; the relaxation's objective is not put in its
    // place. A feasible integer solution counts even when it is not proved optimal.
    if (interior) {
        if (lpx_get_ips_stat(lp) == LPX_T_OPT) return lpx_get_ips_obj(lp);
    } else if (mip.ran) {
        int s = lpx_get_mip_stat(lp);
        if (s == LPX_I_OPT || s == LPX_I_FEAS) return lpx_get_mip_obj(lp);
    } else if (objective_known(lp)) {
        return lpx_get_obj_val(lp);
    }
    return std::nullopt;
}

// Does the whole run on a problem already read: parameters, outputs of the problem itself, scaling
// and solving, then outputs of the solution and the report. A writer that fails throws a
// UsageError, so the steps after it, the summary included, do not happen.
SolveResult solve_loaded(LPX *p, const SolveOptions &o, Messages &msgs, bool report) {
    set_parameters(p, o);
    if (report && !o.json) print_sizes(p);
    if (lpx_get_class(p) == LPX_MIP && (o.mip.relax || o.interior))
        msgs.line(1, "Note: " + std::to_string(lpx_get_num_int(p)) +
                         " integer column(s); only the LP relaxation is solved");
    // The problem is written out before it is scaled and solved, so these files exist even if the
    // solve later stops at a limit.
    if (!o.mps_file.empty()) write_mps(p, o.mps_file, o.mps, msgs);
    if (!o.lp_file.empty()) write_lp(p, o.lp_file, o.lpt, msgs);
    // The basis has to be in place before the solver starts, since it sets the row and column
    // statuses that the simplex method begins from.
    if (!o.basis_in.empty()) read_basis(p, o.basis_in, o.mps, msgs);
    if (!o.prob_file.empty() && lpx_print_prob(p, o.prob_file.c_str()) != 0)
        throw UsageError(msgs.last());

    // The solve time covers scaling, the simplex method and branch and bound
    // (or the interior-point method).  Scaling needs
    // at least one row and one column; without them the simplex method
    // reports the empty problem itself.
    auto t0 = std::chrono::steady_clock::now();
    // Scaling runs before solver_lines(true), so its lines count as ordinary library lines and
    // show only at level 3.
    if (lpx_get_num_rows(p) > 0 && lpx_get_num_cols(p) > 0) lpx_scale_prob(p);
    msgs.solver_lines(true);
    // The return code and iteration number are placeholders for a simplex run; -1 says that no
    // iteration line was seen.
    InteriorOutcome ipm{0, -1};
    // The assignment inside the expression keeps the full interior-point outcome for the verdict
    // and the report, while ret takes just its return code.
    int ret = o.interior ? (ipm = solve_interior(p, msgs)).ret : simplex_with_basis(p);
    // solve_mip gets ret so that it can tell whether the relaxation was solved. When it does not
    // call lpx_integer, mip.ran stays false and the code below treats the run as a plain simplex
    // solve.
    MipRun mip = o.interior ? MipRun{} : solve_mip(p, o.mip, ret);
    // The clock is read before the verdict and the output files, so writing large reports does not
    // count as solve time.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    msgs.solver_lines(false);
    // The choice has to follow the method that ran, because each verdict function reads a
    // different part of the solution. The same three-way choice returns for the solution report
    // below.
    Verdict v = o.interior ? interior_verdict(ipm)
                : mip.ran  ? mip_verdict(p, mip)
                           : verdict_of(p, ret);
    if (!o.basis_out.empty()) write_basis(p, o.basis_out, o.mps, msgs);
    // The presolver runs once more, on the same data, for the size it
    // leaves; not when the solve could not start (empty problem, bad bounds).
    std::optional<PresolveReport> pre;
    if (o.presolve_report && !o.interior && ret != LPX_E_FAIL) pre = presolve_report(p);

    // Zero means success, and also that no solution report was asked for, so one test covers all
    // three writers.
    int written = 0;
    if (!o.sol_file.empty()) {
        const char *f = o.sol_file.c_str();
        written = o.interior ? lpx_print_ips(p, f)
                  : mip.ran  ? lpx_print_mip(p, f)
                             : lpx_print_sol(p, f);
    }
    if (written != 0) throw UsageError(msgs.last());
    if (!o.ranges_file.empty()) write_ranges(p, o.ranges_file, msgs);

    SolveResult r;
    r.verdict = v;
    std::optional<double> obj = final_objective(p, o.interior, mip);
    // Callers have to look at objective_known first: a missing objective is stored as 0.0, which
    // is also a possible optimum.
    r.objective_known = obj.has_value();
    r.objective = obj.value_or(0.0);
    // An interior-point run without any iteration line reports -1, which becomes 0 here.
    r.iterations = o.interior ? std::max(ipm.iterations, 0) : lpx_get_int_parm(p, LPX_K_ITCNT);
    r.mip = mip.ran;
    r.nodes = mip.nodes;
    r.seconds = seconds;
    // The object is built whether or not report is set, so a caller that prints nothing still
    // finds it in the result. Only the printing depends on report.
    if (o.json) {
        r.json = result_json(p, o, ret, v, seconds, pre, o.interior ? &ipm : nullptr);
        if (mip.ran) add_mip_json(r.json, p, mip);
        if (report) std::printf("%s\n", r.json.dump(1).c_str());
    } else if (report && o.interior) {
        print_interior_result(p, ipm, seconds);
    } else if (report) {
        print_result(p, v, seconds, mip, pre);
    }
    if (report) std::fflush(stdout);
    return r;
}

// Takes the options by value because it fills in o.file, the name solve_file works on, while files
// keeps the arguments as given.
int run_solve(SolveOptions o) {
    // A batch branches off before the checks below, which apply to a single input and to outputs
    // that are single files. front() is valid because FILE is a required argument.
    if (o.files.size() > 1) return run_batch(o);
    o.file = o.files.front();
    if (std::string why = input_problem(o.file); !why.empty()) throw UsageError("FILE: " + why);
    check_single_targets(o);
    // With --json, standard output carries the JSON object alone.
    Messages msgs(o.msg_level, o.json ? stderr : stdout);
    return solve_file(o, msgs, true).verdict.exit;
}

} // namespace

// Reads and solves one file. The model options are copied first, since model_path may store the
// DATA part of a MODEL:DATA argument in them and o is const.
SolveResult solve_file(const SolveOptions &o, Messages &msgs, bool report) {
    ModelOptions model = o.model;
    std::string path = model_path(o.file, model);
    Problem lp = read_problem(path, o.format, msgs, nullptr, &model);
    // Only a LibraryFault needs special care. Any other exception, such as a UsageError from a
    // writer, passes through and lets the unique_ptr delete the problem.
    try {
        return solve_loaded(lp.get(), o, msgs, report);
    } catch (const LibraryFault &) {
        // the library stopped inside the problem object: the caller's
        // lib_free_env releases it
        lp.release();
        throw;
    }
}

// The options live in a shared object because the parser writes into its fields after this
// function has returned. The returned runner holds a reference to it, so the values are still
// there when the command runs.
Runner add_solve_command(CLI::App &app) {
    auto o = std::make_shared<SolveOptions>();
    CLI::App *cmd = app.add_subcommand(
        "solve", "Solve a problem file (MPS or CPLEX LP) by the simplex method, and a "
                 "problem with integer columns by branch and bound after it; several files "
                 "are solved in parallel");
    cmd->add_option("FILE", o->files,
                    "Problem file (MPS or CPLEX LP); several are solved in parallel")
        ->required();
    add_format_option(*cmd, o->format, "--format",
                      "Format of FILE: mps (fixed), free-mps or lp (default: see below)");
    cmd->add_option("--msg-level", o->msg_level,
                    "Messages: 0 none, 1 errors, 2 also progress, 3 also verdicts, sizes and "
                    "the reader's lines")
        ->check(CLI::Range(0, 3))
        ->capture_default_str();

    const std::string method = "Simplex method";
    // choice turns the word into its number, so gm-eq arrives as 3. The "eq" in default_str is
    // just help text: without the option the field stays -1 and set_parameters leaves the
    // library's default alone.
    cmd->add_option("--scale", o->scale,
                    "Scaling: none, eq (equilibration), gm (geometric mean), "
                    "gm-eq (geometric mean, then equilibration)")
        ->transform(choice({{"none", 0}, {"eq", 1}, {"gm", 2}, {"gm-eq", 3}}))
        ->type_name("WORD")
        ->default_str("eq")
        ->group(method);
    // One field serves both flags: the "!" makes --primal store false, and it is true when neither
    // is given.
    cmd->add_flag("--dual,!--primal", o->dual,
                  "Use the dual simplex method (the default), or the primal simplex method "
                  "throughout (--primal)")
        ->group(method);
    cmd->add_option("--dual-phase1", o->dual_phase1,
                    "With --dual, from a start that is not dual feasible: auto (a dual phase I "
                    "when the start has no more dual than primal infeasibilities, not counting "
                    "what a bound flip mends; else the primal method), always, or never")
        ->transform(choice({{"never", 0}, {"always", 1}, {"auto", 2}}))
        ->type_name("WHEN")
        ->default_str("auto")
        ->group(method);
    // As with --scale, the default shown is for the help; the field itself stays -1 until the
    // option is used.
    cmd->add_option("--price", o->price, "Pricing: textbook or steepest (edge)")
        ->transform(choice({{"textbook", 0}, {"steepest", 1}}))
        ->type_name("WORD")
        ->default_str("steepest")
        ->group(method);
    // The option is kept in a variable so that --presolve can name it in excludes; giving both
    // flags is then a usage error.
    CLI::Option *no_presolve =
        cmd->add_flag_callback(
               "--no-presolve", [o] { o->presolve = false; },
               "Solve the given problem directly.  By default (not with --basis-in) the LP "
               "presolver simplifies it first, and the basis it recovers is factorized and "
               "checked optimal on the given problem")
            ->group(method);
    cmd->add_flag("--presolve", o->presolve_report,
                  "Presolve (the default) and show, in the summary and the JSON object, the "
                  "size the presolver leaves")
        ->excludes(no_presolve)
        ->group(method);
    cmd->add_flag("--interior", o->interior,
                  "Solve by the interior-point method instead (no basis; the report and the "
                  "JSON hold the interior-point solution)")
        ->group(method);
    cmd->add_option("--basis-in", o->basis_in,
                    "Start from the basis in FILE (a basis file; rows and columns named as "
                    "--names says)")
        ->check(batch_target(false))
        ->group(method);
    cmd->add_option("--time-limit", o->time_limit, "Time limit in seconds (negative: none)")
        ->check(real_in(-DBL_MAX, DBL_MAX))
        ->group(method);
    cmd->add_option("--iter-limit", o->iter_limit, "Iteration limit (negative: none)")
        ->group(method);
    // One range serves all three tolerances. Its lower end rejects 0, which keeps that value free
    // to mean "use the library's default".
    const CLI::Validator tolerance = real_in(DBL_EPSILON, 1e-3);
    cmd->add_option("--tol-bnd", o->tol_bnd, "Primal feasibility tolerance (default 1e-7)")
        ->check(tolerance)
        ->group(method);
    cmd->add_option("--tol-dj", o->tol_dj, "Dual feasibility tolerance (default 1e-7)")
        ->check(tolerance)
        ->group(method);
    cmd->add_option("--tol-piv", o->tol_piv, "Pivot tolerance (default 1e-9)")
        ->check(tolerance)
        ->group(method);

    const std::string outputs = "Outputs";
    cmd->add_option("-o,--output", o->sol_file, "Write the solution report to FILE")
        ->check(batch_target(true))
        ->group(outputs);
    cmd->add_option("--ranges", o->ranges_file,
                    "Write the sensitivity report (ranges of objective coefficients and bounds "
                    "in which the optimal basis stays optimal) to FILE; with --json also the "
                    "\"ranging\" object")
        ->check(batch_target(true))
        ->group(outputs);
    cmd->add_option("--print-problem", o->prob_file, "Write the problem report to FILE")
        ->check(batch_target(true))
        ->group(outputs);
    cmd->add_option("--write-mps", o->mps_file, "Write the problem as an MPS file to FILE")
        ->check(batch_target(true))
        ->group(outputs);
    cmd->add_option("--write-lp", o->lp_file, "Write the problem as a CPLEX LP file to FILE")
        ->check(batch_target(true))
        ->group(outputs);
    cmd->add_option("--basis-out", o->basis_out, "Write the final basis as a basis file to FILE")
        ->check(batch_target(true))
        ->group(outputs);
    cmd->add_flag("--json", o->json,
                  "Print one JSON object (status, objective, iterations, time, every row and "
                  "column) on standard output; messages go to standard error")
        ->group(outputs);
    // These groups register options that write into members of *o, so they need the same shared
    // object as the options above.
    o->model.add_to(*cmd);
    o->mip.add_to(*cmd);
    o->mps.add_to(*cmd);
    o->lpt.add_to(*cmd);
    add_batch_options(*cmd, *o);
    // Capturing o by value keeps the options alive; run_solve then works on a copy of them.
    return [o] { return run_solve(*o); };
}

} // namespace ovixcli
