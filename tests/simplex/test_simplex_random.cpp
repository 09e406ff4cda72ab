// Random small LPs solved five ways by lpx_simplex (primal or dual simplex,
// steepest edge or textbook pricing, with and without scaling, the dual
// simplex from every start after the dual phase I) and once with
// the artificial-variable phase I: the verdicts and optimal values agree,
// and every optimum passes the optimality check.

#include "testutil.h"
#include "test_simplex_util.h"

#include "ovxkkt.h"

#include <math.h>

#include <random>
#include <string>

using spxtest::Bnd;
using spxtest::LpDef;
using spxtest::make_lp;

namespace {

struct Config {
    int dual, price, scale, dphase1;
};

} // namespace

TEST(SimplexRandom, MethodsAgree) {
    std::mt19937 rng(20261222);
    const Config configs[] = {{0, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}};
    int optimal = 0, infeasible = 0, unbounded = 0;
    for (int trial = 0; trial < 1000; trial++) {
        LpDef d = spxtest::random_shaped_lp(rng, {10, true, false});
        SCOPED_TRACE("trial " + std::to_string(trial));
        int status0 = 0;
        double obj0 = 0;
        for (const Config &cf : configs) {
            LPX *lp = make_lp(d);
            lpx_set_int_parm(lp, LPX_K_DUAL, cf.dual);
            lpx_set_int_parm(lp, LPX_K_DPHASE1, cf.dphase1);
            lpx_set_int_parm(lp, LPX_K_PRICE, cf.price);
            if (cf.scale) {
                ovxtest::PrintCapture quiet;
                lpx_scale_prob(lp);
            }
            ASSERT_EQ(lpx_simplex(lp), LPX_E_OK);
            int status = lpx_get_status(lp);
            double obj = lpx_get_obj_val(lp);
            if (&cf == configs) {
                status0 = status;
                obj0 = obj;
            } else {
                EXPECT_EQ(status, status0) << cf.dual << cf.price << cf.scale << cf.dphase1;
                if (status == LPX_OPT) {
                    EXPECT_NEAR(obj, obj0, 1e-9 * (1 + fabs(obj0)));
                }
            }
            if (status == LPX_OPT) {
                KKT kkt;
                lpx_check_kkt(lp, 0, &kkt);
                EXPECT_LE(kkt.pe_re_max, 1e-9);
                EXPECT_LE(kkt.pb_re_max, 1e-7);
                EXPECT_LE(kkt.de_re_max, 1e-9);
                EXPECT_LE(kkt.db_re_max, 1e-7);
            }
            lpx_delete_prob(lp);
        }
        // phase I with the artificial variable, then phase II
        LPX *lp = make_lp(d);
        ASSERT_EQ(lpx_warm_up(lp), LPX_E_OK);
        int ret = lpx_prim_art(lp);
        EXPECT_EQ(lpx_get_num_cols(lp), (int)d.cols.size());
        if (ret == LPX_E_OK) ret = lpx_prim_opt(lp);
        EXPECT_TRUE(ret == LPX_E_OK || ret == LPX_E_NOSOLN) << ret;
        EXPECT_EQ(lpx_get_status(lp), status0) << "artificial";
        if (status0 == LPX_OPT) {
            EXPECT_NEAR(lpx_get_obj_val(lp), obj0, 1e-9 * (1 + fabs(obj0)));
        }
        lpx_delete_prob(lp);
        optimal += status0 == LPX_OPT;
        infeasible += status0 == LPX_NOFEAS;
        unbounded += status0 == LPX_UNBND;
    }
    // the generator reaches every verdict
    EXPECT_GT(optimal, 50);
    EXPECT_GT(infeasible, 10);
    EXPECT_GT(unbounded, 5);
}
