// Long random sequences of edits on a problem object, checked after every step
// against a plain dense model of the same problem: every getter, the matrix by
// rows and by columns, the statuses each edit must keep or invalidate, and the
// sparse storage invariants.

#include "testutil.h"

#include "ovxlpx.h"

#include <math.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Expected state of one row or column. Rows and columns share this struct, and kind is compared
// only for columns of a MIP. Bounds and coefficient are held in original units, so scaling the
// problem never touches them.
struct Item {
    std::string name; // empty: none
    int typx, tagx, mark = 0;
    double lb = 0, ub = 0, coef = 0;
    int kind = LPX_CV;
};

// Expected values of b_stat, p_stat, d_stat, t_stat and i_stat, in that order. run() fills the
// struct by position, so the fields can't be reordered alone.
struct Statuses {
    int b, p, d, t, i;
};

// Dense model of the problem; a[i][j] == 0 means no element.
struct Model {
    std::vector<Item> rows, cols; // index 0 unused
    // Runs parallel to rows. Each row from 1 on holds n() + 1 numbers, with entry 0 unused, so
    // adding a row or a column must keep that width.
    std::vector<std::vector<double>> a;
    bool mip = false;
    int m() const { return (int)rows.size() - 1; }
    int n() const { return (int)cols.size() - 1; }
    // One placeholder at index 0 makes m() and n() both 0 at the start and lets model numbers
    // match the library's, which begin at 1.
    Model() : rows(1), cols(1), a(1) {}
};

// Relative tolerance with an absolute floor of 1e-12, for values that may have been multiplied and
// divided by scale factors. Near 900 it allows about 1.8e-9.
bool close(double x, double y) {
    return fabs(x - y) <= 1e-12 * (1 + fabs(x) + fabs(y));
}

// Status a nonbasic row or column must take once its bounds change. Only the double-bounded case
// looks at the bounds themselves.
int nonbasic_for(int typx, double lb, double ub) {
    switch (typx) {
    case LPX_FR:
        return LPX_NF;
    case LPX_LO:
        return LPX_NL;
    case LPX_UP:
        return LPX_NU;
    case LPX_DB:
        // The bound nearer to zero wins and a tie goes to the lower one: lb = -3, ub = 500 gives
        // LPX_NL, while lb = 70, ub = -2 gives LPX_NU.
        return fabs(ub) >= fabs(lb) ? LPX_NL : LPX_NU;
    default:
        return LPX_NS;
    }
}

// Owns the problem object and its model. Each edit method below applies one change to both and
// lowers the entries of want that the change must invalidate; run() then compares the two sides.
// An edit made on one side only shows up as a failure in the same step.
class Driver {
  public:
    explicit Driver(unsigned seed) : rng_(seed) { lp_ = lpx_create_prob(); }
    ~Driver() { lpx_delete_prob(lp_); }

    void run(int steps, bool scaled) {
        for (int s = 0; s < steps; s++) {
            SCOPED_TRACE("step " + std::to_string(s));
            // every status defined, so that each edit shows what it invalidates
            lp_->b_stat = LPX_B_VALID;
            lp_->p_stat = LPX_P_FEAS;
            lp_->d_stat = LPX_D_FEAS;
            lp_->t_stat = LPX_T_OPT;
            lp_->i_stat = LPX_I_OPT;
            // Starts equal to the statuses just forced on the object. Edits only ever lower
            // entries, so whatever they leave alone must still be found valid afterwards.
            Statuses want{LPX_B_VALID, LPX_P_FEAS, LPX_D_FEAS, LPX_T_OPT, LPX_I_OPT};
            step(want, scaled);
            check_statuses(want);
            check_all();
            // An ASSERT in a helper leaves only that helper, so the run has to be stopped here,
            // before one mismatch sets off others in later steps. The test is for the whole TEST
            // body: after a failure with one seed, the drivers for later seeds end after their
            // first step.
            if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) return;
        }
    }

  private:
    // Both ends are included, and lo must not exceed hi. A seed repeats its sequence with the same
    // standard library; another library may map the generator's numbers differently.
    int uni(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int pct) { return uni(1, 100) <= pct; }

    // One digit times a power of ten, from 0.001 to 9000 in magnitude, with either sign. It is
    // never zero, which matters because a zero in the model means that no element is stored.
    double value() {
        double v = uni(1, 9) * pow(10.0, uni(-3, 3));
        return chance(50) ? v : -v;
    }

    // For edits that change the data but leave the basis usable: b is deliberately kept.
    static void undef_solutions(Statuses &w) {
        w.p = LPX_P_UNDEF;
        w.d = LPX_D_UNDEF;
        w.t = LPX_T_UNDEF;
        w.i = LPX_I_UNDEF;
    }
    static void undef_all(Statuses &w) {
        w.b = LPX_B_UNDEF;
        undef_solutions(w);
    }

    // Matrix edits spoil the basis only through basic columns, so they ask this before lowering
    // want.b.
    bool col_basic(int j) { return model_.cols[j].tagx == LPX_BS; }

    void step(Statuses &want, bool scaled) {
        int m = model_.m(), n = model_.n();
        int op = uni(0, 15);
        // The other edits draw a row from 1..m or a column from 1..n, which is an empty range when
        // either count is 0. Until both exist, only adding is possible; this also covers a
        // deletion that empties the problem.
        if (m == 0 || n == 0) op = uni(0, 1);
        switch (op) {
        case 0:
            add_rows(want);
            break;
        case 1:
            add_cols(want);
            break;
        case 2:
            set_bounds(want);
            break;
        case 3:
            set_coef(want);
            break;
        case 4:
        case 5:
            set_mat_row(want);
            break;
        case 6:
        case 7:
            set_mat_col(want);
            break;
        case 8:
            set_names();
            break;
        case 9:
            set_marks();
            break;
        case 10:
            clear_marked(want);
            break;
        case 11:
            del_marked(want);
            break;
        case 12:
            set_stat(want);
            break;
        case 13:
            kinds(want);
            break;
        case 14:
            // A full reload comes up about once in 80 steps (1/16 times 20%), because it wipes out
            // the matrix that earlier edits built.
            if (chance(20))
                load_all(want);
            else
                set_mat_row(want);
            break;
        case 15:
            // Without scaling this slot becomes one more column edit, so an unscaled run never
            // calls the scaling functions.
            if (scaled)
                rescale(want);
            else
                set_mat_col(want);
            break;
        }
    }

    void add_rows(Statuses &want) {
        // One batch in ten may reach 60 rows, so the sizes grow in jumps as well as in small
        // steps.
        int nrs = uni(1, chance(10) ? 60 : 4);
        lpx_add_rows(lp_, nrs);
        for (int r = 0; r < nrs; r++) {
            Item it;
            // A new row is expected to be free and basic, with no name, zero bounds, zero
            // coefficient and no elements.
            it.typx = LPX_FR;
            it.tagx = LPX_BS;
            model_.rows.push_back(it);
            model_.a.push_back(std::vector<double>(model_.n() + 1, 0.0));
        }
        undef_all(want);
    }

    void add_cols(Statuses &want) {
        int ncs = uni(1, chance(10) ? 120 : 4);
        lpx_add_cols(lp_, ncs);
        for (int c = 0; c < ncs; c++) {
            Item it;
            // A new column is expected to be fixed at zero and nonbasic, unlike a new row, which
            // is basic.
            it.typx = LPX_FX;
            it.tagx = LPX_NS;
            model_.cols.push_back(it);
            // Every row gets the extra entry, or later reads of a[i][j] would run past its end.
            for (auto &row : model_.a) row.push_back(0.0);
        }
        undef_all(want);
    }

    // Chooses rows or columns with even odds, whatever their counts, then a number within them.
    // The outputs tell the caller which library function to call. The reference points into the
    // model, so it must not be used after rows or columns are added or removed.
    Item &pick(bool &row, int &num) {
        row = chance(50);
        num = uni(1, row ? model_.m() : model_.n());
        return row ? model_.rows[num] : model_.cols[num];
    }

    void set_bounds(Statuses &want) {
        bool row;
        int num;
        Item &it = pick(row, num);
        // Relies on the bound types being consecutive constants from LPX_FR to LPX_FX.
        int typx = uni(LPX_FR, LPX_FX);
        // The two are drawn independently, so lb may lie above ub; a double-bounded item is then
        // expected to read back both as given.
        double lb = value(), ub = value();
        if (row)
            lpx_set_row_bnds(lp_, num, typx, lb, ub);
        else
            lpx_set_col_bnds(lp_, num, typx, lb, ub);
        it.typx = typx;
        // A bound that the type doesn't use must read back as 0. A fixed item takes lb for both
        // and ignores ub: lb = 5, ub = -300 reads back as 5 and 5.
        it.lb = (typx == LPX_LO || typx == LPX_DB || typx == LPX_FX) ? lb : 0.0;
        it.ub = (typx == LPX_UP || typx == LPX_DB) ? ub : typx == LPX_FX ? lb : 0.0;
        // A basic item stays basic whatever its bounds. No item enters or leaves the basis, which
        // is why want.b is kept.
        if (it.tagx != LPX_BS) it.tagx = nonbasic_for(typx, lb, ub);
        undef_solutions(want);
    }

    void set_coef(Statuses &want) {
        bool row;
        int num;
        Item &it = pick(row, num);
        it.coef = chance(20) ? 0.0 : value();
        if (row)
            lpx_set_row_coef(lp_, num, it.coef);
        else
            lpx_set_col_coef(lp_, num, it.coef);
        undef_solutions(want);
    }

    // A random subset of 1..count of random size, in random order.
    std::vector<int> subset(int count) {
        std::vector<int> all(count);
        for (int t = 0; t < count; t++) all[t] = t + 1;
        std::shuffle(all.begin(), all.end(), rng_);
        // One list in ten is forced empty. Otherwise the limit is 6, or the full count one time in
        // five: for count = 50 the length is usually 0 to 6 and now and then up to 50. The numbers
        // are distinct because they are cut from a shuffled 1..count.
        int len = chance(10) ? 0 : uni(0, std::min(count, chance(20) ? count : 6));
        all.resize(len);
        return all;
    }

    void set_mat_row(Statuses &want) {
        int i = uni(1, model_.m());
        std::vector<int> cols = subset(model_.n());
        // The library reads these arrays from index 1, so entry 0 is a filler and the length
        // passed is cols.size(), not ndx.size().
        std::vector<int> ndx(1);
        std::vector<double> val(1);
        bool basic = false;
        // Must look at the old row before it is cleared: taking an element out of a basic column
        // changes the basis just as putting one in does.
        for (int j = 1; j <= model_.n(); j++)
            if (model_.a[i][j] != 0.0 && col_basic(j)) basic = true;
        // The call replaces the whole row, so columns missing from the new list lose their
        // element, and an empty list empties the row.
        std::fill(model_.a[i].begin(), model_.a[i].end(), 0.0);
        for (int j : cols) {
            double v = value();
            ndx.push_back(j);
            val.push_back(v);
            model_.a[i][j] = v;
            if (col_basic(j)) basic = true;
        }
        lpx_set_mat_row(lp_, i, (int)cols.size(), ndx.data(), val.data());
        if (basic) want.b = LPX_B_UNDEF;
        undef_solutions(want);
    }

    void set_mat_col(Statuses &want) {
        int j = uni(1, model_.n());
        std::vector<int> rows = subset(model_.m());
        std::vector<int> ndx(1);
        std::vector<double> val(1);
        for (int i = 1; i <= model_.m(); i++) model_.a[i][j] = 0.0;
        for (int i : rows) {
            double v = value();
            ndx.push_back(i);
            val.push_back(v);
            model_.a[i][j] = v;
        }
        lpx_set_mat_col(lp_, j, (int)rows.size(), ndx.data(), val.data());
        // Unlike a row edit, replacing a basic column always drops the basis, even when the old
        // and the new column are both empty.
        if (col_basic(j)) want.b = LPX_B_UNDEF;
        undef_solutions(want);
    }

    void load_all(Statuses &want) {
        std::vector<int> rn(1), cn(1);
        std::vector<double> a(1);
        for (int i = 1; i <= model_.m(); i++)
            for (int j = 1; j <= model_.n(); j++) {
                // Fills about 15% of the positions. The triplets below list just these, since the
                // load replaces all earlier elements.
                model_.a[i][j] = chance(15) ? value() : 0.0;
                if (model_.a[i][j] == 0.0) continue;
                rn.push_back(i);
                cn.push_back(j);
                a.push_back(model_.a[i][j]);
            }
        lpx_load_mat3(lp_, (int)rn.size() - 1, rn.data(), cn.data(), a.data());
        undef_all(want);
    }

    void set_names() {
        bool row;
        int num;
        Item &it = pick(row, num);
        // An empty string stands for no name and is passed as null, which must remove a name set
        // earlier. Two items may draw the same name.
        it.name = chance(30) ? "" : "x" + std::to_string(uni(0, 99999));
        const char *name = it.name.empty() ? nullptr : it.name.c_str();
        if (row)
            lpx_set_row_name(lp_, num, name);
        else
            lpx_set_col_name(lp_, num, name);
        if (chance(10)) {
            prob_name_ = chance(50) ? "" : "p" + std::to_string(uni(0, 99));
            lpx_set_prob_name(lp_, prob_name_.empty() ? nullptr : prob_name_.c_str());
        }
    }

    void set_marks() {
        if (chance(20)) {
            lpx_unmark_all(lp_);
            for (int i = 1; i <= model_.m(); i++) model_.rows[i].mark = 0;
            for (int j = 1; j <= model_.n(); j++) model_.cols[j].mark = 0;
            return;
        }
        for (int t = uni(1, 3); t > 0; t--) {
            bool row;
            int num;
            Item &it = pick(row, num);
            // Any nonzero mark counts, negative ones included. A zero drawn here takes a single
            // mark off again.
            it.mark = chance(20) ? 0 : uni(-5, 5);
            if (row)
                lpx_mark_row(lp_, num, it.mark);
            else
                lpx_mark_col(lp_, num, it.mark);
        }
    }

    void clear_marked(Statuses &want) {
        bool basic = false;
        for (int i = 1; i <= model_.m(); i++)
            for (int j = 1; j <= model_.n(); j++) {
                bool hit = model_.rows[i].mark != 0 || model_.cols[j].mark != 0;
                if (!hit || model_.a[i][j] == 0.0) continue;
                // A marked row matters only if it really loses an element in a basic column.
                if (model_.rows[i].mark != 0 && col_basic(j)) basic = true;
                model_.a[i][j] = 0.0;
            }
        // A marked basic column drops the basis even if it held no elements, the same rule as in
        // set_mat_col. The marks themselves stay, and check_item() expects to find them.
        for (int j = 1; j <= model_.n(); j++)
            if (model_.cols[j].mark != 0 && col_basic(j)) basic = true;
        lpx_clear_mat(lp_);
        if (basic) want.b = LPX_B_UNDEF;
        undef_solutions(want);
    }

    void del_marked(Statuses &want) {
        // keep the problem from shrinking to nothing too often
        if (chance(70)) {
            for (int i = 1; i <= model_.m(); i++)
                if (model_.rows[i].mark != 0 && chance(50)) {
                    // The mark is dropped on both sides, so the object deletes exactly the rows
                    // the model leaves out.
                    model_.rows[i].mark = 0;
                    lpx_mark_row(lp_, i, 0);
                }
        }
        Model next;
        next.mip = model_.mip;
        std::vector<int> keep_cols;
        // Survivors keep their order and close up: with columns 1 to 4 and 2 marked, old column 3
        // becomes column 2. Name, bounds, status and kind move along inside the Item.
        for (int j = 1; j <= model_.n(); j++)
            if (model_.cols[j].mark == 0) keep_cols.push_back(j);
        for (int i = 1; i <= model_.m(); i++) {
            if (model_.rows[i].mark != 0) continue;
            next.rows.push_back(model_.rows[i]);
            std::vector<double> r(1);
            for (int j : keep_cols) r.push_back(model_.a[i][j]);
            next.a.push_back(r);
        }
        for (int j : keep_cols) next.cols.push_back(model_.cols[j]);
        for (auto &it : next.rows) it.mark = 0;
        for (auto &it : next.cols) it.mark = 0;
        if (next.a.size() == 1) next.a[0].assign(keep_cols.size() + 1, 0.0);
        model_ = next;
        lpx_del_items(lp_);
        // Expected even when nothing was marked and the problem stays the same.
        undef_all(want);
    }

    void set_stat(Statuses &want) {
        bool row;
        int num;
        Item &it = pick(row, num);
        // Like the bound types, the statuses must be consecutive constants, from LPX_BS to LPX_NS.
        int stat = uni(LPX_BS, LPX_NS);
        // The status the object should end up with. A nonbasic request is adapted to the bound
        // type: LPX_NL asked of a fixed item gives LPX_NS.
        int got = stat;
        if (stat != LPX_BS) {
            switch (it.typx) {
            case LPX_FR:
                got = LPX_NF;
                break;
            case LPX_LO:
                got = LPX_NL;
                break;
            case LPX_UP:
                got = LPX_NU;
                break;
            case LPX_FX:
                got = LPX_NS;
                break;
            case LPX_DB:
                // Both bounds exist, so LPX_NL is honoured; the other nonbasic requests all end at
                // the upper bound.
                got = stat == LPX_NL ? LPX_NL : LPX_NU;
                break;
            }
        }
        if (row)
            lpx_set_row_stat(lp_, num, stat);
        else
            lpx_set_col_stat(lp_, num, stat);
        // Asking for the status already held must invalidate nothing.
        if (got == it.tagx) return;
        // The basis is lost only when the item enters or leaves it; going from LPX_NL to LPX_NU
        // keeps it. The t and i statuses survive either way.
        if ((got == LPX_BS) != (it.tagx == LPX_BS)) want.b = LPX_B_UNDEF;
        want.p = LPX_P_UNDEF;
        want.d = LPX_D_UNDEF;
        it.tagx = got;
    }

    void kinds(Statuses &want) {
        if (chance(15)) {
            model_.mip = !model_.mip;
            lpx_set_class(lp_, model_.mip ? LPX_MIP : LPX_LP);
            // A class change in either direction makes all columns continuous again.
            for (int j = 1; j <= model_.n(); j++) model_.cols[j].kind = LPX_CV;
            // a new MIP has no solution yet
            if (model_.mip) want.i = LPX_I_UNDEF;
            return;
        }
        // Column kinds are exercised only in a MIP, so here the objective constant is changed
        // instead, which must leave all statuses alone.
        if (!model_.mip) {
            lpx_set_obj_c0(lp_, c0_ = value());
            return;
        }
        int j = uni(1, model_.n());
        model_.cols[j].kind = chance(50) ? LPX_IV : LPX_CV;
        lpx_set_col_kind(lp_, j, model_.cols[j].kind);
        // Holds even if the column already had this kind.
        want.i = LPX_I_UNDEF;
    }

    void rescale(Statuses &want) {
        lpx_set_int_parm(lp_, LPX_K_SCALE, uni(0, 3));
        if (chance(20))
            lpx_unscale_prob(lp_);
        else
            lpx_scale_prob(lp_);
        // Only these three drop; t and i stay. The model is not touched, as the getters must go on
        // reporting original units.
        want.b = LPX_B_UNDEF;
        want.p = LPX_P_UNDEF;
        want.d = LPX_D_UNDEF;
    }

    void check_statuses(const Statuses &want) {
        EXPECT_EQ(lp_->b_stat, want.b);
        EXPECT_EQ(lp_->p_stat, want.p);
        EXPECT_EQ(lp_->d_stat, want.d);
        EXPECT_EQ(lp_->t_stat, want.t);
        // i_stat is compared only while the problem is a MIP.
        if (model_.mip) {
            EXPECT_EQ(lp_->i_stat, want.i);
        }
    }

    void check_item(const Item &it, bool row, int num) {
        SCOPED_TRACE((row ? "row " : "column ") + std::to_string(num));
        const char *name = row ? lpx_get_row_name(lp_, num) : lpx_get_col_name(lp_, num);
        // A missing name comes back as null, which the model keeps as an empty string.
        EXPECT_EQ(name == nullptr ? std::string() : std::string(name), it.name);
        int typx, tagx;
        double lb, ub;
        if (row) {
            lpx_get_row_bnds(lp_, num, &typx, &lb, &ub);
            lpx_get_row_info(lp_, num, &tagx, nullptr, nullptr);
        } else {
            lpx_get_col_bnds(lp_, num, &typx, &lb, &ub);
            lpx_get_col_info(lp_, num, &tagx, nullptr, nullptr);
        }
        EXPECT_EQ(typx, it.typx);
        EXPECT_TRUE(close(lb, it.lb)) << lb << " vs " << it.lb;
        EXPECT_TRUE(close(ub, it.ub)) << ub << " vs " << it.ub;
        EXPECT_EQ(tagx, it.tagx);
        double coef = row ? lpx_get_row_coef(lp_, num) : lpx_get_col_coef(lp_, num);
        EXPECT_TRUE(close(coef, it.coef)) << coef << " vs " << it.coef;
        EXPECT_EQ(row ? lpx_get_row_mark(lp_, num) : lpx_get_col_mark(lp_, num), it.mark);
        if (!row && model_.mip) {
            EXPECT_EQ(lpx_get_col_kind(lp_, num), it.kind);
        }
    }

    // Row (or column) num of the stored matrix against the model.
    void check_list(bool row, int num) {
        int other = row ? model_.n() : model_.m();
        std::vector<int> ndx(other + 1);
        std::vector<double> val(other + 1);
        int len = row ? lpx_get_mat_row(lp_, num, ndx.data(), val.data())
                      : lpx_get_mat_col(lp_, num, ndx.data(), val.data());
        std::map<int, double> got;
        // A repeated index would overwrite its earlier entry, so the map then ends up smaller than
        // len: indices 2, 5, 2 give size 2 against 3.
        for (int t = 1; t <= len; t++) got[ndx[t]] = val[t];
        ASSERT_EQ((int)got.size(), len) << "repeated index";
        int count = 0;
        for (int x = 1; x <= other; x++) {
            double v = row ? model_.a[num][x] : model_.a[x][num];
            if (v == 0.0) continue;
            count++;
            auto it = got.find(x);
            ASSERT_TRUE(it != got.end()) << (row ? "row " : "col ") << num << " misses " << x;
            EXPECT_TRUE(close(it->second, v)) << it->second << " vs " << v;
        }
        // Every model element was found above, so equal counts also rule out stored elements that
        // the model lacks.
        EXPECT_EQ(count, len);
    }

    void check_all() {
        int m = model_.m(), n = model_.n();
        // The sizes come first and are fatal, because the loops below pass row and column numbers
        // taken from the model.
        ASSERT_EQ(lpx_get_num_rows(lp_), m);
        ASSERT_EQ(lpx_get_num_cols(lp_), n);
        EXPECT_EQ(lpx_get_class(lp_), model_.mip ? LPX_MIP : LPX_LP);
        int nz = 0;
        for (int i = 1; i <= m; i++)
            for (int j = 1; j <= n; j++) nz += model_.a[i][j] != 0.0;
        EXPECT_EQ(lpx_get_num_nz(lp_), nz);
        for (int i = 1; i <= m; i++) check_item(model_.rows[i], true, i);
        for (int j = 1; j <= n; j++) check_item(model_.cols[j], false, j);
        // The matrix is read both by rows and by columns, so an edit that updated only one of the
        // two views is caught.
        for (int i = 1; i <= m; i++) check_list(true, i);
        for (int j = 1; j <= n; j++) check_list(false, j);
        const char *pn = lpx_get_prob_name(lp_);
        EXPECT_EQ(pn == nullptr ? std::string() : std::string(pn), prob_name_);
        EXPECT_EQ(lpx_get_obj_c0(lp_), c0_);
        // Factors for rows sit at 1..m and those for columns at m+1..m+n.
        for (int k = 1; k <= m + n; k++) EXPECT_GT(lp_->rs[k], 0.0);
        spm_check_data(lp_->A);
    }

    std::mt19937 rng_;
    LPX *lp_;
    Model model_;
    std::string prob_name_;
    double c0_ = 0.0;
};

} // namespace

TEST(RandomEdits, AgreeWithDenseModelUnscaled) {
    ovxtest::PrintCapture quiet;
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Each seed gets a fresh problem and model, both starting empty.
        Driver(seed).run(600, false);
    }
}

TEST(RandomEdits, AgreeWithDenseModelWithScaleFactors) {
    ovxtest::PrintCapture quiet;
    for (unsigned seed : {11u, 12u, 13u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Driver(seed).run(600, true);
    }
}
