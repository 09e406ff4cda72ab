// The test application of the integer optimization suite.

#include "iostest.h"

#include <math.h>

#include <algorithm>

namespace iostest {

// Supplies the application that the tests run under the driver, and an answer to compare it with
// that uses none of the suite. The hook gets an App through info, logs the event, lets App::extra
// take over, and otherwise does the default work: it builds the problem at IOS_V_INIT, applies the
// App's branching or selection rule, and copies the incumbent at IOS_V_NEWSOL. Both build
// overloads add the rows and columns before setting bounds, kinds and coefficients by number. The
// brute force steps through the integer points of a Mip and keeps the best feasible objective.
bool Mip::brute_force(double &best) const {
    int n = (int)cols.size();
    std::vector<double> x(n);
    for (int j = 0; j < n; j++) x[j] = cols[j].lb;
    bool found = false;
    for (;;) {
        bool ok = true;
        for (const Row &r : rows) {
            double s = 0.0;
            for (auto &e : r.a) s += e.second * x[e.first - 1];
            bool has_lb = r.type == IET_LO || r.type == IET_DB || r.type == IET_FX;
            bool has_ub = r.type == IET_UP || r.type == IET_DB || r.type == IET_FX;
            // A fixed row carries its value in lb alone, so tests may leave any number in its ub.
            double ub = r.type == IET_FX ? r.lb : r.ub;
            if ((has_lb && s < r.lb - 1e-9) || (has_ub && s > ub + 1e-9)) ok = false;
        }
        if (ok) {
            double z = c0;
            for (int j = 0; j < n; j++) z += cols[j].c * x[j];
            if (!found || (dir == IOS_MIN ? z < best : z > best)) best = z;
            found = true;
        }
        // Step to the next point like an odometer: columns at their upper bound go back to the
        // lower one, and the first column with room moves up by 1. With two columns in [0, 1] the
        // order is (0,0), (1,0), (0,1), (1,1); then j reaches n and the loop ends.
        int j = 0;
        while (j < n && x[j] >= cols[j].ub) x[j] = cols[j].lb, j++;
        if (j == n) break;
        x[j] += 1.0;
    }
    return found;
}

void build(IOS *ios, const Mip &mip) {
    int m = (int)mip.rows.size(), n = (int)mip.cols.size();
    ios_set_obj_dir(ios, mip.dir);
    if (m > 0) ios_add_rows(ios, m);
    if (n > 0) ios_add_cols(ios, n);
    for (int j = 1; j <= n; j++) {
        const Mip::Col &c = mip.cols[j - 1];
        ios_set_col_bnds(ios, j, c.type, c.lb, c.ub);
        if (c.integer) ios_set_col_kind(ios, j, IOS_INT);
        ios_set_obj_coef(ios, j, c.c);
    }
    ios_set_obj_coef(ios, 0, mip.c0);
    for (int i = 1; i <= m; i++) {
        const Mip::Row &r = mip.rows[i - 1];
        ios_set_row_bnds(ios, i, r.type, r.lb, r.ub);
        // Slot 0 is a placeholder, as elements are passed from index 1.
        std::vector<int> ind(1);
        std::vector<double> val(1);
        for (auto &e : r.a) ind.push_back(e.first), val.push_back(e.second);
        ios_set_mat_row(ios, i, (int)r.a.size(), ind.data(), val.data());
    }
}

void build(IOS *ios, LPX *lp) {
    int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    bool mip = lpx_get_class(lp) == LPX_MIP;
    ios_set_obj_dir(ios, lpx_get_obj_dir(lp) == LPX_MIN ? IOS_MIN : IOS_MAX);
    if (m > 0) ios_add_rows(ios, m);
    if (n > 0) ios_add_cols(ios, n);
    std::vector<int> ind(1 + n);
    std::vector<double> val(1 + n);
    for (int i = 1; i <= m; i++) {
        int type;
        double lb, ub;
        lpx_get_row_bnds(lp, i, &type, &lb, &ub);
        // The shift by the two free types relies on both libraries numbering their bound types in
        // the same order.
        ios_set_row_bnds(ios, i, IET_FR + (type - LPX_FR), lb, ub);
        int len = lpx_get_mat_row(lp, i, ind.data(), val.data());
        ios_set_mat_row(ios, i, len, ind.data(), val.data());
    }
    for (int j = 1; j <= n; j++) {
        int type;
        double lb, ub;
        lpx_get_col_bnds(lp, j, &type, &lb, &ub);
        ios_set_col_bnds(ios, j, IET_FR + (type - LPX_FR), lb, ub);
        ios_set_obj_coef(ios, j, lpx_get_col_coef(lp, j));
        if (mip && lpx_get_col_kind(lp, j) == LPX_IV) ios_set_col_kind(ios, j, IOS_INT);
    }
    ios_set_obj_coef(ios, 0, lpx_get_obj_c0(lp));
}

void hook(IOS *ios, void *info) {
    App &app = *static_cast<App *>(info);
    app.events.push_back(ios->event);
    // The event is already logged here, so counts include events that extra handles itself.
    if (app.extra && app.extra(ios, app)) return;
    switch (ios->event) {
    case IOS_V_INIT:
        ios->msg_lev = app.msg_lev;
        if (app.lp != nullptr)
            build(ios, app.lp);
        else
            build(ios, *app.mip);
        break;
    case IOS_V_BRANCH: {
        int next, j = app.branch == FIRST  ? ios_branch_first(ios, &next)
                      : app.branch == LAST ? ios_branch_last(ios, &next)
                                           : ios_branch_drtom(ios, &next);
        ios_branch_on(ios, j, next);
        break;
    }
    case IOS_V_SELECT:
        ios_select_node(ios, app.select == FIFO ? ios_select_fifo(ios) : ios_select_lifo(ios));
        break;
    case IOS_V_NEWSOL: {
        app.newsol++;
        app.best = ios->best;
        int n = ios_get_num_cols(ios);
        app.x.assign(1 + n, 0.0);
        for (int j = 1; j <= n; j++) ios_get_col_soln(ios, j, &app.x[j], nullptr);
        break;
    }
    }
}

int count(const std::vector<int> &events, int event) {
    return (int)std::count(events.begin(), events.end(), event);
}

} // namespace iostest
