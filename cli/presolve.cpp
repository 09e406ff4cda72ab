// ovix solve --presolve: what the LP presolver makes of a problem, for the
// summary and the JSON object.

#include "ovixcli.h"

namespace ovixcli {

// Works in a workspace loaded from lp. The counts are read off its linked lists after the
// presolver has run, and the workspace is deleted whichever case the switch took.
PresolveReport presolve_report(LPX *lp) {
    PresolveReport r;
    LPP *lpp = lpp_create_wksp();
    lpp_load_orig(lpp, lp);
    switch (lpp_presolve(lpp)) {
    case 0:
        // The lists are chained through prev and end at null. Non-zeros are counted along the
        // rows, so the column loop adds none.
        for (LPPROW *row = lpp->row_ptr; row != nullptr; row = row->prev) {
            r.rows++;
            for (LPPAIJ *aij = row->ptr; aij != nullptr; aij = aij->r_next) r.nonzeros++;
        }
        for (LPPCOL *col = lpp->col_ptr; col != nullptr; col = col->prev) r.columns++;
        // The row count alone decides: 0 rows left gives "solved", 1 or more "reduced".
        r.outcome = r.rows == 0 ? "solved" : "reduced";
        break;
    case 1:
        r.outcome = "infeasible";
        break;
    default:
        r.outcome = "dual_infeasible";
    }
    lpp_delete_wksp(lpp);
    return r;
}

std::string presolve_words(const PresolveReport &r) {
    auto count = [](int k, const char *what) {
        return std::to_string(k) + " " + what + (k == 1 ? "" : "s");
    };
    std::string size = count(r.rows, "row") + ", " + count(r.columns, "column") + ", " +
                       count(r.nonzeros, "non-zero");
    if (r.outcome == "solved") return size + " (solved by the presolver)";
    if (r.outcome == "infeasible") return "no primal feasible solution (found by the presolver)";
    if (r.outcome == "dual_infeasible") return "no dual feasible solution (found by the presolver)";
    return size;
}

nlohmann::ordered_json presolve_json(const PresolveReport &r) {
    nlohmann::ordered_json j;
    j["outcome"] = r.outcome;
    // For the two infeasible outcomes the size keys stay in the object but hold null, since their
    // counts of 0 would read like a solved problem.
    bool sized = r.outcome == "reduced" || r.outcome == "solved";
    for (auto [key, count] :
         {std::pair{"rows", r.rows}, {"columns", r.columns}, {"nonzeros", r.nonzeros}})
        if (sized)
            j[key] = count;
        else
            j[key] = nullptr;
    return j;
}

} // namespace ovixcli
