/* knapcover.c -- an application of the integer optimization suite: a 0-1
 * knapsack problem strengthened by cover inequalities generated as rows, and
 * a set-cover problem whose covering rows arrive lazily, each solved by its
 * own branch-and-bound through ios_driver.
 *
 *   knapcover                  both demonstrations, checked against brute force
 *   knapcover knapsack N [--seed S] [--mps FILE] [--plain]
 *       a random knapsack of N items, timed; --mps also writes it as an MPS
 *       file (as the minimization of the negated values), --plain solves it
 *       without cover inequalities, branching on the first fractional column
 *       and going depth first */

#include "ovix.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_ITEMS 200

/* ---- knapsack with cover inequalities ---- */

typedef struct {
    int n;
    double w[MAX_ITEMS + 1], c[MAX_ITEMS + 1], cap;
    int verbose;
    int plain;        /* no cuts, first fractional column, depth first */
    int cuts, rounds; /* cover inequalities added, ROWGEN events */
    int nodes;        /* nodes created */
    double best;      /* incumbent */
    int x[MAX_ITEMS + 1];
} Knapsack;

/* Finds a cover C (its weight exceeds the capacity) that the LP solution x
 * violates, sum over C of x[j] > |C| - 1, by taking items in increasing
 * order of (1 - x[j]) / w[j]; stores C in set[1..len] and returns len, or 0
 * when this finds none. */
static int separate_cover(const Knapsack *k, const double x[], int set[]) {
    int order[MAX_ITEMS + 1], len = 0;
    for (int j = 1; j <= k->n; j++) order[j] = j;
    /* insertion sort: n is small */
    for (int a = 2; a <= k->n; a++) {
        int j = order[a], b = a - 1;
        double key = (1.0 - x[j]) / k->w[j];
        while (b >= 1 && (1.0 - x[order[b]]) / k->w[order[b]] > key) {
            order[b + 1] = order[b];
            b--;
        }
        order[b + 1] = j;
    }
    double weight = 0.0, slack = 0.0;
    for (int a = 1; a <= k->n && weight <= k->cap; a++) {
        int j = order[a];
        set[++len] = j;
        weight += k->w[j];
        slack += 1.0 - x[j];
    }
    if (weight <= k->cap || slack >= 1.0 - 1e-6) return 0;
    return len;
}

/* Best-bound selection: the active node with the largest local bound. */
static int best_bound_node(IOS *ios) {
    int best = 0;
    double bound = 0.0;
    for (int p = ios_get_next_node(ios, 0); p != 0; p = ios_get_next_node(ios, p)) {
        const IOSNPD *npd = (const IOSNPD *)iet_get_node_link(ios->iet, p);
        if (best == 0 || npd->bound > bound) best = p, bound = npd->bound;
    }
    return best;
}

static void knapsack_hook(IOS *ios, void *info) {
    Knapsack *k = (Knapsack *)info;
    switch (ios->event) {
    case IOS_V_INIT: {
        int ind[MAX_ITEMS + 1];
        ios->msg_lev = k->verbose ? 2 : 0;
        ios->row_gen = !k->plain;
        ios_set_obj_dir(ios, IOS_MAX);
        ios_add_rows(ios, 1);
        ios_set_row_name(ios, 1, "capacity");
        ios_set_row_bnds(ios, 1, IET_UP, 0.0, k->cap);
        ios_add_cols(ios, k->n);
        for (int j = 1; j <= k->n; j++) {
            ios_set_col_bnds(ios, j, IET_DB, 0.0, 1.0);
            ios_set_col_kind(ios, j, IOS_INT);
            ios_set_obj_coef(ios, j, k->c[j]);
            ind[j] = j;
        }
        ios_set_mat_row(ios, 1, k->n, ind, k->w);
        break;
    }
    case IOS_V_ROWGEN: {
        double x[MAX_ITEMS + 1], val[MAX_ITEMS + 1];
        int set[MAX_ITEMS + 1];
        k->rounds++;
        for (int j = 1; j <= k->n; j++) ios_get_col_soln(ios, j, &x[j], NULL);
        int len = separate_cover(k, x, set);
        if (len == 0) break;
        int i = ios_add_rows(ios, 1);
        for (int t = 1; t <= len; t++) val[t] = 1.0;
        ios_set_mat_row(ios, i, len, set, val);
        ios_set_row_bnds(ios, i, IET_UP, 0.0, len - 1.0);
        ios_set_row_attr(ios, i, 1, NULL); /* mark: a cover inequality */
        k->cuts++;
        break;
    }
    case IOS_V_NEWSOL:
        k->best = ios->best;
        for (int j = 1; j <= k->n; j++) {
            double v;
            ios_get_col_soln(ios, j, &v, NULL);
            k->x[j] = v > 0.5;
        }
        break;
    case IOS_V_BRANCH: {
        int next, j = k->plain ? ios_branch_first(ios, &next) : ios_branch_drtom(ios, &next);
        ios_branch_on(ios, j, next);
        break;
    }
    case IOS_V_SELECT:
        ios_select_node(ios, k->plain ? ios_select_lifo(ios) : best_bound_node(ios));
        break;
    case IOS_V_TERM:
        iet_get_tree_size(ios->iet, NULL, NULL, &k->nodes);
        break;
    }
}

/* Optimum by dynamic programming over integral weights. */
static double knapsack_dp(const Knapsack *k) {
    int cap = (int)k->cap;
    double *f = calloc((size_t)cap + 1, sizeof(double));
    if (f == NULL) return -1.0; /* no answer to compare with */
    for (int j = 1; j <= k->n; j++)
        for (int r = cap; r >= (int)k->w[j]; r--)
            if (f[r - (int)k->w[j]] + k->c[j] > f[r]) f[r] = f[r - (int)k->w[j]] + k->c[j];
    double best = f[cap];
    free(f);
    return best;
}

/* Random weights 10..59 and values near them, half the total weight as the
 * capacity. */
static void random_knapsack(Knapsack *k, int n, unsigned seed) {
    memset(k, 0, sizeof *k);
    srand(seed);
    k->n = n;
    double total = 0.0;
    for (int j = 1; j <= n; j++) {
        k->w[j] = 10 + rand() % 50;
        k->c[j] = k->w[j] + rand() % 11;
        total += k->w[j];
    }
    k->cap = (double)(int)(total / 2);
}

static int run_knapsack(Knapsack *k) {
    double t0 = lib_get_time();
    int ret = ios_driver(knapsack_hook, k);
    double t = lib_get_time() - t0;
    double dp = knapsack_dp(k);
    printf("knapsack: %d items, capacity %g\n", k->n, k->cap);
    printf("  %d cover inequalities in %d row generation rounds, %d nodes", k->cuts, k->rounds,
           k->nodes);
    if (t > 0.0)
        printf(", %.4f s, %.0f nodes/s\n", t, k->nodes / t);
    else
        printf("\n");
    printf("  optimum %g (dynamic programming: %g); items", k->best, dp);
    for (int j = 1; j <= k->n; j++)
        if (k->x[j]) printf(" %d", j);
    printf("\n");
    return ret == 0 && k->best == dp ? 0 : 1;
}

/* Writes the knapsack as a MIP in an MPS file, for other solvers: 0 done. */
static int write_knapsack(const Knapsack *k, const char *fname) {
    LPX *lp = lpx_create_prob();
    int ind[MAX_ITEMS + 1];
    lpx_set_prob_name(lp, "knapsack");
    lpx_set_class(lp, LPX_MIP);
    lpx_add_rows(lp, 1);
    lpx_set_row_name(lp, 1, "capacity");
    lpx_set_row_bnds(lp, 1, LPX_UP, 0.0, k->cap);
    lpx_add_cols(lp, k->n);
    for (int j = 1; j <= k->n; j++) {
        char name[16];
        snprintf(name, sizeof name, "x%d", j);
        lpx_set_col_name(lp, j, name);
        lpx_set_col_bnds(lp, j, LPX_DB, 0.0, 1.0);
        lpx_set_col_kind(lp, j, LPX_IV);
        lpx_set_col_coef(lp, j, -k->c[j]);
        ind[j] = j;
    }
    lpx_set_mat_row(lp, 1, k->n, ind, k->w);
    int ret = lpx_write_mps(lp, fname);
    lpx_delete_prob(lp);
    return ret;
}

/* ---- set cover with lazy covering rows ---- */

#define ELEMS 12
#define SETS 10

typedef struct {
    int member[SETS + 1][ELEMS + 1]; /* member[j][e]: set j covers element e */
    double cost[SETS + 1];
    int rows; /* covering rows added by row generation */
    double best;
    int x[SETS + 1];
} SetCover;

/* Adds the covering row of element e: sum of x[j] over the sets that hold e
 * is at least 1; the row's mark is e. */
static void add_cover_row(IOS *ios, const SetCover *s, int e) {
    int ind[SETS + 1], len = 0;
    double val[SETS + 1];
    for (int j = 1; j <= SETS; j++)
        if (s->member[j][e]) ind[++len] = j, val[len] = 1.0;
    int i = ios_add_rows(ios, 1);
    ios_set_mat_row(ios, i, len, ind, val);
    ios_set_row_bnds(ios, i, IET_LO, 1.0, 0.0);
    ios_set_row_attr(ios, i, e, NULL);
}

static void setcover_hook(IOS *ios, void *info) {
    SetCover *s = (SetCover *)info;
    switch (ios->event) {
    case IOS_V_INIT:
        ios->msg_lev = 0;
        ios->row_gen = 1;
        ios->int_obj = 1; /* integral costs */
        ios_add_cols(ios, SETS);
        for (int j = 1; j <= SETS; j++) {
            ios_set_col_bnds(ios, j, IET_DB, 0.0, 1.0);
            ios_set_col_kind(ios, j, IOS_INT);
            ios_set_obj_coef(ios, j, s->cost[j]);
        }
        add_cover_row(ios, s, 1); /* the others come when violated */
        break;
    case IOS_V_ROWGEN: {
        /* elements the LP solution covers less than once, and no row yet */
        int have[ELEMS + 1] = {0};
        for (int i = 1; i <= ios_get_num_rows(ios); i++) have[ios_get_row_mark(ios, i)] = 1;
        for (int e = 1; e <= ELEMS; e++) {
            if (have[e]) continue;
            double cover = 0.0;
            for (int j = 1; j <= SETS; j++) {
                double v;
                ios_get_col_soln(ios, j, &v, NULL);
                if (s->member[j][e]) cover += v;
            }
            if (cover < 1.0 - 1e-6) {
                add_cover_row(ios, s, e);
                s->rows++;
            }
        }
        break;
    }
    case IOS_V_NEWSOL:
        s->best = ios->best;
        for (int j = 1; j <= SETS; j++) {
            double v;
            ios_get_col_soln(ios, j, &v, NULL);
            s->x[j] = v > 0.5;
        }
        break;
    case IOS_V_BRANCH: {
        int next, j = ios_branch_first(ios, &next);
        ios_branch_on(ios, j, next);
        break;
    }
    case IOS_V_SELECT:
        ios_select_node(ios, ios_select_lifo(ios));
        break;
    }
}

static double setcover_brute(const SetCover *s) {
    double best = -1.0;
    for (int mask = 0; mask < (1 << SETS); mask++) {
        double cost = 0.0;
        int ok = 1;
        for (int e = 1; e <= ELEMS && ok; e++) {
            int covered = 0;
            for (int j = 1; j <= SETS; j++)
                if ((mask >> (j - 1) & 1) && s->member[j][e]) covered = 1;
            ok = covered;
        }
        if (!ok) continue;
        for (int j = 1; j <= SETS; j++)
            if (mask >> (j - 1) & 1) cost += s->cost[j];
        if (best < 0.0 || cost < best) best = cost;
    }
    return best;
}

static int run_setcover(void) {
    SetCover s;
    memset(&s, 0, sizeof s);
    srand(7);
    for (int j = 1; j <= SETS; j++) {
        s.cost[j] = 3 + rand() % 6;
        for (int e = 1; e <= ELEMS; e++) s.member[j][e] = rand() % 4 == 0;
    }
    for (int e = 1; e <= ELEMS; e++) s.member[1 + e % SETS][e] = 1; /* every element coverable */
    int ret = ios_driver(setcover_hook, &s);
    double brute = setcover_brute(&s);
    printf("set cover: %d elements, %d sets\n", ELEMS, SETS);
    printf("  %d covering rows generated after the first\n", s.rows);
    printf("  optimum %g (brute force: %g); sets", s.best, brute);
    for (int j = 1; j <= SETS; j++)
        if (s.x[j]) printf(" %d", j);
    printf("\n");
    return ret == 0 && s.best == brute ? 0 : 1;
}

int main(int argc, char *argv[]) {
    static Knapsack k;
    if (argc >= 3 && strcmp(argv[1], "knapsack") == 0) {
        int n = atoi(argv[2]);
        unsigned seed = 1;
        const char *mps = NULL;
        int plain = 0;
        for (int a = 3; a < argc; a++) {
            if (strcmp(argv[a], "--seed") == 0 && a + 1 < argc)
                seed = (unsigned)atoi(argv[++a]);
            else if (strcmp(argv[a], "--mps") == 0 && a + 1 < argc)
                mps = argv[++a];
            else if (strcmp(argv[a], "--plain") == 0)
                plain = 1;
            else {
                fprintf(stderr, "knapcover: unknown option %s\n", argv[a]);
                return 2;
            }
        }
        if (n < 1 || n > MAX_ITEMS) {
            fprintf(stderr, "knapcover: N must be 1..%d\n", MAX_ITEMS);
            return 2;
        }
        random_knapsack(&k, n, seed);
        k.plain = plain;
        if (mps != NULL && write_knapsack(&k, mps) != 0) return 2;
        return run_knapsack(&k);
    }
    random_knapsack(&k, 14, 1);
    int bad = run_knapsack(&k);
    bad |= run_setcover();
    printf(bad ? "FAILED\n" : "all optima confirmed\n");
    return bad;
}
