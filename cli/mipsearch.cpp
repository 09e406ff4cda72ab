// The command's own rules for lpx_integer's search, given through the
// driver's hook: best-bound node selection with dives, pseudocost branching
// started by strong branching, and the bound test on an objective that takes
// integral values at every node's best integer point.

#include "mipsearch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <queue>
#include <unordered_map>
#include <vector>

namespace ovixcli {

namespace {

bool integral(double v) {
    return std::fabs(v - std::floor(v + 0.5)) <= 1e-9 * (1.0 + std::fabs(v));
}

bool unit(double v) {
    return std::fabs(std::fabs(v) - 1.0) <= 1e-9;
}

// Union-find over the continuous columns with the parity of each column
// against its set's root: the two sides of a signing.
struct Signing {
    std::vector<int> up, parity;
    std::vector<char> bad;

    explicit Signing(int n) : up(n + 1), parity(n + 1, 0), bad(n + 1, 0) {
        std::iota(up.begin(), up.end(), 0);
    }
    int root(int j, int &par) {
        par = 0;
        while (up[j] != j) {
            par ^= parity[j];
            j = up[j];
        }
        return j;
    }
    // Puts j and k on the same side (odd 0) or on opposite sides (odd 1).
    void join(int j, int k, int odd) {
        int pj, pk;
        int rj = root(j, pj), rk = root(k, pk);
        if (rj == rk) {
            if ((pj ^ pk) != odd) bad[rj] = 1;
            return;
        }
        up[rk] = rj;
        parity[rk] = pj ^ pk ^ odd;
        bad[rj] |= bad[rk];
    }
    void spoil(int j) {
        int p;
        bad[root(j, p)] = 1;
    }
    bool spoiled(int j) {
        int p;
        return bad[root(j, p)] != 0;
    }
};

} // namespace

bool objective_integral(LPX *lp) {
    int m = lpx_get_num_rows(lp), n = lpx_get_num_cols(lp);
    if (!integral(lpx_get_obj_c0(lp))) return false;
    bool any_cont = false;
    for (int j = 1; j <= n; j++) {
        double c = lpx_get_col_coef(lp, j);
        if (c == 0.0) continue;
        if (!integral(c)) return false;
        if (lpx_get_col_kind(lp, j) != LPX_IV) any_cont = true;
    }
    if (!any_cont) return true;
    // The continuous columns that the rows link form groups; a group with an
    // objective coefficient must have a totally unimodular matrix (rows of at
    // most two entries of +-1, signed consistently) and integral data, so that
    // with the integer columns fixed its best vertex is integral.
    Signing s(n);
    std::vector<int> ndx(1 + n), cont;
    std::vector<double> val(1 + n);
    auto has_lo = [](int t) { return t == LPX_LO || t == LPX_DB || t == LPX_FX; };
    auto has_up = [](int t) { return t == LPX_UP || t == LPX_DB || t == LPX_FX; };
    for (int i = 1; i <= m; i++) {
        int len = lpx_get_mat_row(lp, i, ndx.data(), val.data());
        int typx;
        double lb, ub;
        lpx_get_row_bnds(lp, i, &typx, &lb, &ub);
        bool sound = (!has_lo(typx) || integral(lb)) && (!has_up(typx) || integral(ub));
        cont.clear();
        for (int t = 1; t <= len; t++) {
            if (lpx_get_col_kind(lp, ndx[t]) == LPX_IV) {
                sound = sound && integral(val[t]);
            } else {
                cont.push_back(t);
                sound = sound && unit(val[t]);
            }
        }
        if (cont.empty()) continue;
        if (cont.size() > 2) sound = false;
        for (size_t a = 1; a < cont.size(); a++)
            s.join(ndx[cont[0]], ndx[cont[a]], val[cont[0]] * val[cont[a]] > 0.0 ? 1 : 0);
        if (!sound) s.spoil(ndx[cont[0]]);
    }
    for (int j = 1; j <= n; j++) {
        if (lpx_get_col_kind(lp, j) == LPX_IV) continue;
        int typx;
        double lb, ub;
        lpx_get_col_bnds(lp, j, &typx, &lb, &ub);
        if ((has_lo(typx) && !integral(lb)) || (has_up(typx) && !integral(ub))) s.spoil(j);
    }
    for (int j = 1; j <= n; j++)
        if (lpx_get_col_kind(lp, j) != LPX_IV && lpx_get_col_coef(lp, j) != 0.0 && s.spoiled(j))
            return false;
    return true;
}

namespace {

// How many candidates are strong-branched at a node, the iterations each
// side may take, and how many observations make a pseudocost reliable.
// Candidates strong-branched at most at a node, the iterations each side
// may take, the observations that make a pseudocost reliable, and the
// strong-branched candidates in a row that may fail to better the best score
// before strong branching stops.
constexpr int STRONG_CANDIDATES = 100;
constexpr int STRONG_ITERATIONS = 30;
constexpr int RELIABLE = 8;
constexpr int LOOKAHEAD = 4;
// A dive goes on while the node's bound is within this share of the gap
// between the best bound and the incumbent.
constexpr double DIVE_GAP = 0.25;

// Per column: the objective change per unit of the down and up branches,
// summed over the observations.
struct Pseudocost {
    double sum[2] = {0.0, 0.0};
    int count[2] = {0, 0};
};

// What a node was branched on, for the pseudocosts its children teach.
struct Branched {
    int j;
    double x;
    int left; // children that have not reported yet
};

struct Entry {
    double key;
    long serial;
    MIPNODE *node;
    bool operator<(const Entry &e) const { return key != e.key ? key > e.key : serial < e.serial; }
};

struct Search {
    LPX *lp;
    MipRun *run;
    bool own_branch, own_select, int_obj;
    double sense = 1.0;      // +1 minimizing, -1 maximizing
    double bound = -DBL_MAX; // least sense * lp_obj over the active nodes at the last selection
    std::vector<Pseudocost> pc;
    double pc_sum[2] = {0.0, 0.0};
    int pc_count[2] = {0, 0};
    std::unordered_map<const IESNODE *, Branched> branched;
    std::vector<int> stat;
    std::vector<int> cand;
    std::vector<int> ndx;
    std::vector<double> val;
    // selection's heap of active nodes (see track)
    std::priority_queue<Entry> heap;
    std::unordered_map<const MIPNODE *, long> live;
    long serial = 0;
    MIPNODE *parent = nullptr; // branched at the last node: its children are new
    bool rebuild = true;       // the driver may have pruned active nodes
};

double col_value(MIPTREE *tree, int j) {
    double x;
    ies_get_col_info(tree->tree, tree->col[j]->col, nullptr, &x, nullptr);
    return x;
}

void observe(Search &s, int j, int side, double gain, double dist) {
    if (!(dist > 0.0) || !std::isfinite(gain)) return;
    double per = std::max(gain, 0.0) / dist;
    s.pc[j].sum[side] += per;
    s.pc[j].count[side]++;
    s.pc_sum[side] += per;
    s.pc_count[side]++;
}

// The pseudocost of a side, the mean over all columns while it has none.
double cost(const Search &s, int j, int side) {
    const Pseudocost &p = s.pc[j];
    if (p.count[side] > 0) return p.sum[side] / p.count[side];
    return s.pc_count[side] > 0 ? s.pc_sum[side] / s.pc_count[side] : 1.0;
}

// A child's first LP teaches the pseudocost of its parent's branching.
void learn(Search &s, MIPTREE *tree) {
    MIPNODE *curr = tree->curr;
    if (tree->solved != 1 || curr->node->up == nullptr) return;
    auto it = s.branched.find(curr->node->up);
    if (it == s.branched.end()) return;
    Branched b = it->second;
    if (--it->second.left == 0) s.branched.erase(it);
    LPX *w = tree->tree->lp;
    if (!(tree->ret == LPX_E_OK && lpx_get_status(w) == LPX_OPT)) return;
    auto *parent = static_cast<MIPNODE *>(curr->node->up->link);
    int typx;
    double lb, ub;
    ies_get_col_bnds(tree->tree, tree->col[b.j]->col, &typx, &lb, &ub);
    bool down = (typx == LPX_UP || typx == LPX_DB || typx == LPX_FX) && ub <= std::floor(b.x);
    double dist = down ? b.x - std::floor(b.x) : std::ceil(b.x) - b.x;
    observe(s, b.j, down ? 0 : 1, s.sense * (curr->lp_obj - parent->lp_obj), dist);
}

// Objective change of the working problem's LP when column j (number jw
// there) gets the bound of one side; DBL_MAX when that side is infeasible or
// cut off by the incumbent.  `seen` is the change to learn from (at least
// the change where a cut-off solve stopped), -1 for none.
double strong_side(MIPTREE *tree, int j, double x, int side, double obj, double &seen) {
    LPX *w = tree->tree->lp;
    int jw = tree->col[j]->j;
    int typx;
    double lb, ub;
    ies_get_col_bnds(tree->tree, tree->col[j]->col, &typx, &lb, &ub);
    if (side == 0) {
        double b = std::floor(x);
        int t = typx == LPX_FR ? LPX_UP : typx == LPX_LO ? LPX_DB : typx;
        if (t == LPX_DB && b == lb) t = LPX_FX;
        lpx_set_col_bnds(w, jw, t, lb, b);
    } else {
        double b = std::ceil(x);
        int t = typx == LPX_FR ? LPX_LO : typx == LPX_UP ? LPX_DB : typx;
        if (t == LPX_DB && b == ub) t = LPX_FX;
        lpx_set_col_bnds(w, jw, t, b, ub);
    }
    int ret = lpx_simplex(w);
    double gain, change = (lpx_get_obj_val(w) - obj) * (tree->dir == LPX_MIN ? 1.0 : -1.0);
    seen = -1.0;
    if (ret == LPX_E_OBJUPP || ret == LPX_E_OBJLOW) {
        gain = DBL_MAX;
        seen = change; // the least change: where the method stopped
    } else if (ret == LPX_E_OK && lpx_get_status(w) == LPX_NOFEAS) {
        gain = DBL_MAX;
    } else if ((ret == LPX_E_OK || ret == LPX_E_ITERLIM) && lpx_get_dual_stat(w) == LPX_D_FEAS) {
        gain = seen = change;
    } else {
        gain = 0.0;
    }
    lpx_set_col_bnds(w, jw, typx, lb, ub);
    return gain;
}

// Keeps the statuses of the working problem at the node's optimum.
void save_node(Search &s, MIPTREE *tree) {
    LPX *w = tree->tree->lp;
    int m = lpx_get_num_rows(w), n = lpx_get_num_cols(w);
    s.stat.assign(1 + m + n, 0);
    for (int i = 1; i <= m; i++) lpx_get_row_info(w, i, &s.stat[i], nullptr, nullptr);
    for (int j = 1; j <= n; j++) lpx_get_col_info(w, j, &s.stat[m + j], nullptr, nullptr);
}

// Puts the working problem back at the node's optimal basis and solution
// (solving it again, without the strong branches' limits, should the
// factorization of that basis not give it).
void restore_node(Search &s, MIPTREE *tree, int itlim) {
    LPX *w = tree->tree->lp;
    lpx_set_int_parm(w, LPX_K_ITLIM, itlim);
    int m = lpx_get_num_rows(w), n = lpx_get_num_cols(w);
    for (int i = 1; i <= m; i++) lpx_set_row_stat(w, i, s.stat[i]);
    for (int j = 1; j <= n; j++) lpx_set_col_stat(w, j, s.stat[m + j]);
    if (lpx_warm_up(w) != LPX_E_OK || lpx_get_status(w) != LPX_OPT) {
        lpx_set_real_parm(w, LPX_K_OBJLL, -DBL_MAX);
        lpx_set_real_parm(w, LPX_K_OBJUL, +DBL_MAX);
        lpx_simplex(w);
    }
}

// With an integral objective, a strong branch stops as soon as its bound
// shows that its child will be pruned: worse than the incumbent less one
// (the driver sets the limit afresh for every node LP).
void cut_off(Search &s, MIPTREE *tree) {
    if (!tree->found || !tree->int_obj) return;
    LPX *w = tree->tree->lp;
    double limit = tree->best[0] - s.sense * (1.0 - tree->tol_int);
    lpx_set_real_parm(w, s.sense > 0 ? LPX_K_OBJUL : LPX_K_OBJLL, limit);
}

// Pseudocost branching: the fractional column with the largest product of
// its down and up estimates.  Candidates whose pseudocosts are not yet
// reliable are strong-branched in the order of their estimates, until
// LOOKAHEAD of them in a row have not bettered the best score.
void branch(Search &s, MIPTREE *tree) {
    int n = tree->orig_n;
    s.cand.clear();
    for (int j = 1; j <= n; j++)
        if (tree->col[j]->infeas) s.cand.push_back(j);
    if (s.cand.empty()) return;
    double obj = tree->curr->lp_obj;
    const double eps = 1e-6;
    struct Cand {
        int j;
        double x, dn, up, score;
    };
    std::vector<Cand> c;
    LPX *w = tree->tree->lp;
    int mw = lpx_get_num_rows(w);
    s.ndx.resize(1 + lpx_get_num_cols(w));
    s.val.resize(1 + lpx_get_num_cols(w));
    for (int j : s.cand) {
        double x = col_value(tree, j), f = x - std::floor(x);
        double dn = cost(s, j, 0) * f, up = cost(s, j, 1) * (1.0 - f);
        // the first dual step's degradations bound the children's change
        double dd, du;
        lpx_estim_obj_chg(w, mw + tree->col[j]->j, std::floor(x), std::ceil(x), &dd, &du,
                          s.ndx.data(), s.val.data());
        dn = std::max(dn, std::fabs(dd));
        up = std::max(up, std::fabs(du));
        c.push_back({j, x, dn, up, std::max(dn, eps) * std::max(up, eps)});
    }
    std::stable_sort(c.begin(), c.end(),
                     [](const Cand &a, const Cand &b) { return a.score > b.score; });
    int msg = 0, itlim = 0;
    bool saved = false;
    int best = 0, idle = 0, strong = 0;
    for (int t = 0; t < (int)c.size(); t++) {
        Cand &k = c[t];
        bool weak = std::min(s.pc[k.j].count[0], s.pc[k.j].count[1]) < RELIABLE;
        if (weak && strong < STRONG_CANDIDATES && idle < LOOKAHEAD) {
            if (!saved) {
                save_node(s, tree);
                msg = lpx_get_int_parm(w, LPX_K_MSGLEV);
                itlim = lpx_get_int_parm(w, LPX_K_ITLIM);
                lpx_set_int_parm(w, LPX_K_MSGLEV, 0);
                cut_off(s, tree);
                saved = true;
            }
            strong++;
            for (int side = 0; side < 2; side++) {
                lpx_set_int_parm(w, LPX_K_ITLIM, STRONG_ITERATIONS);
                double seen;
                double g = strong_side(tree, k.j, k.x, side, obj, seen);
                double dist = side == 0 ? k.x - std::floor(k.x) : std::ceil(k.x) - k.x;
                if (seen >= 0.0) observe(s, k.j, side, seen, dist);
                (side == 0 ? k.dn : k.up) = g;
                restore_node(s, tree, itlim);
            }
            k.score = k.dn >= DBL_MAX || k.up >= DBL_MAX
                          ? DBL_MAX
                          : std::max(k.dn, eps) * std::max(k.up, eps);
        }
        if (t == 0 || k.score > c[best].score) {
            best = t;
            idle = 0;
        } else if (weak) {
            idle++;
        }
        if (k.score >= DBL_MAX) break;
    }
    if (saved) lpx_set_int_parm(w, LPX_K_MSGLEV, msg);
    const Cand &k = c[best];
    tree->j_br = k.j;
    tree->heir = k.dn <= k.up ? 1 : 2;
    s.branched[tree->curr->node] = {k.j, k.x, 2};
}

// The active nodes that selection may take, in a heap by bound (the newest
// first on ties).  A node leaves it when a dive takes it; the driver's
// pruning after a better solution is followed by rebuilding the heap from
// the active list, so that no entry outlives its node.
void enqueue(Search &s, MIPNODE *p) {
    long id = ++s.serial;
    s.live[p] = id;
    s.heap.push({s.sense * p->lp_obj, id, p});
}

// Brings the heap up to date with the driver's tree at a selection, or at a
// node's start (`entered`: the current node leaves it).
void track(Search &s, MIPTREE *tree, bool entered) {
    if (s.rebuild) {
        s.heap = {};
        s.live.clear();
        for (MIPNODE *p = tree->act_first; p != nullptr; p = p->act_next) enqueue(s, p);
        s.rebuild = false;
    } else if (s.parent != nullptr) {
        for (MIPNODE *c : s.parent->child)
            if (c != nullptr) enqueue(s, c);
    }
    s.parent = nullptr;
    if (entered) s.live.erase(tree->curr);
}

// Best bound: the active node with the least bound.
void select(Search &s, MIPTREE *tree) {
    while (!s.heap.empty()) {
        Entry e = s.heap.top();
        s.heap.pop();
        auto it = s.live.find(e.node);
        if (it == s.live.end() || it->second != e.serial) continue;
        s.live.erase(it);
        tree->curr = e.node;
        s.bound = e.key;
        return;
    }
}

// A dive goes on into the chosen child while the node is near the best
// bound (see DIVE_GAP); else the next node is selected.
void dive_or_select(Search &s, MIPTREE *tree) {
    if (!tree->found) return;
    double z = s.sense * tree->curr->lp_obj, inc = s.sense * tree->best[0];
    if (z - s.bound > DIVE_GAP * (inc - s.bound)) tree->heir = 0;
}

void hook(void *info, MIPTREE *tree) {
    auto &s = *static_cast<Search *>(info);
    switch (tree->event) {
    case MIP_V_ENTER:
        if (s.int_obj) tree->int_obj = 1;
        if (s.own_select) track(s, tree, true);
        break;
    case MIP_V_AFTERLP:
        if (s.own_branch) learn(s, tree);
        break;
    case MIP_V_BRANCH:
        if (s.own_branch) branch(s, tree);
        if (s.own_select) {
            dive_or_select(s, tree);
            s.parent = tree->curr;
        }
        break;
    case MIP_V_SELECT:
        if (s.own_select) {
            track(s, tree, false);
            select(s, tree);
        }
        break;
    case MIP_V_BETTER:
        s.rebuild = true;
        break;
    case MIP_V_NONE:
        s.run->nodes = tree->nd_cnt;
        break;
    default:
        break;
    }
    if (tree->event != MIP_V_NONE) s.run->nodes = tree->nd_cnt;
}

} // namespace

int search_integer(LPX *lp, const MipOptions &o, MipRun &run) {
    Search s;
    s.lp = lp;
    s.run = &run;
    s.own_branch = o.branch == MipOptions::PSEUDOCOST;
    s.own_select = o.btrack == MipOptions::BEST_BOUND;
    s.int_obj = objective_integral(lp);
    s.sense = lpx_get_obj_dir(lp) == LPX_MAX ? -1.0 : 1.0;
    s.pc.resize(1 + lpx_get_num_cols(lp));
    return lpx_integer_cb(lp, &s, hook);
}

} // namespace ovixcli
