// The ranging section of ovix solve: the sensitivity report and the
// "ranging" object of the JSON output, both from the library's analysis of
// an optimal basis.

#include "ovixcli.h"

#include <nlohmann/json.hpp>

#include <cfloat>

namespace ovixcli {

namespace {

using Json = nlohmann::ordered_json;

// The interval [value - dec, value + inc] in which the value may move, with
// null for an end that nothing limits.
Json interval(double value, double inc, double dec) {
    return {{"value", value},
            {"min", dec == DBL_MAX ? Json(nullptr) : Json(value - dec)},
            {"max", inc == DBL_MAX ? Json(nullptr) : Json(value + inc)}};
}

// The bound intervals of a row or column; null for a bound it lacks.
void add_bounds(Json &item, int typx, double lb, double ub, const LPXRANGE &r) {
    bool lower = typx == LPX_LO || typx == LPX_DB || typx == LPX_FX;
    bool upper = typx == LPX_UP || typx == LPX_DB || typx == LPX_FX;
    item["lower_bound"] = lower ? interval(lb, r.lo_inc, r.lo_dec) : Json(nullptr);
    item["upper_bound"] = upper ? interval(ub, r.up_inc, r.up_dec) : Json(nullptr);
}

} // namespace

Json ranging_json(LPX *lp) {
    if (lpx_get_status(lp) != LPX_OPT) return nullptr;
    const int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    Json rows = Json::array(), cols = Json::array();
    for (int i = 1; i <= m; i++) {
        LPXRANGE r;
        lpx_eval_range(lp, i, &r);
        int typx;
        double lb, ub;
        lpx_get_row_bnds(lp, i, &typx, &lb, &ub);
        Json item = {{"name", row_name(lp, i)}};
        add_bounds(item, typx, lb, ub, r);
        rows.push_back(item);
    }
    for (int j = 1; j <= n; j++) {
        LPXRANGE r;
        lpx_eval_range(lp, m + j, &r);
        int typx;
        double lb, ub;
        lpx_get_col_bnds(lp, j, &typx, &lb, &ub);
        Json item = {{"name", col_name(lp, j)},
                     {"objective", interval(lpx_get_col_coef(lp, j), r.coef_inc, r.coef_dec)}};
        add_bounds(item, typx, lb, ub, r);
        cols.push_back(item);
    }
    return {{"rows", rows}, {"columns", cols}};
}

void write_ranges(LPX *lp, const std::string &path, Messages &msgs) {
    if (lpx_print_sens_bnds(lp, path.c_str()) != 0) throw UsageError(msgs.last());
}

} // namespace ovixcli
