// ovxipm -- the primal-dual predictor-corrector interior-point method on a
// problem in standard form (ipm1).

#include "ovxcore.h"
#include "ovxchol.h"
#include "ovxipm.h"

#include <float.h>
#include <math.h>
#include <string.h>

using ovx::TempArray;

namespace {

constexpr int iter_max = 100;
constexpr double tol_opt = 1e-8;    // rpi, rdi and gap
constexpr double inf_factor = 1e5;  // phi against phi_min
constexpr double inf_floor = 1e-8;  // least phi that may show infeasibility
constexpr double rmu_growth = 1e6;  // rmu / rmu0
constexpr int slow_window = 30;     // iterations
constexpr double slow_factor = 0.5; // required reduction of phi_min
constexpr double step_factor = 0.9;
constexpr double tol_solve = 1e-4; // accuracy of a normal-equation solve

// Vectors of m or n entries, 1-based, freed on scope exit.
struct Vec {
    TempArray<double> a;
    explicit Vec(int n) : a(1 + n) {}
    operator double *() const { return a.get(); }
};

// The working state of one call of ipm1.
struct Ipm {
    int m, n;
    MAT *A;
    double *b, *c;     // the caller's arrays, scaled during the call
    double *x, *y, *z; // the caller's output arrays: the current point
    Vec R, S, D;
    ADAT *adat;
    int iter;
    double F, rpi, rdi, gap, phi, mu, rmu, rmu0;
    double norm_b, norm_c; // of the scaled b and c (without c[0])
    Vec phi_min;           // [0..iter_max]: the smallest phi so far
    int best_iter;
    double best_F;
    Vec best_x, best_y, best_z;
    Vec dx_aff, dy_aff, dz_aff; // the combined direction is stored over them
    Vec dx_cc, dy_cc, dz_cc;
    double alfa_aff_p, alfa_aff_d, mu_aff, sigma, alfa_max_p, alfa_max_d;
    // scratch: residuals and right-hand sides
    Vec rm, vm, wm, tn, pm, qn, rn;
    Vec solve_work;

    Ipm(MAT *A_, double *b_, double *c_, double *x_, double *y_, double *z_)
        : m(A_->m), n(A_->n), A(A_), b(b_), c(c_), x(x_), y(y_), z(z_), R(m), S(n), D(n),
          adat(nullptr), iter(0), phi_min(iter_max), best_x(n), best_y(m), best_z(n), dx_aff(n),
          dy_aff(m), dz_aff(n), dx_cc(n), dy_cc(m), dz_cc(n), rm(m), vm(m), wm(m), tn(n), pm(m),
          qn(n), rn(n), solve_work(m) {}
};

double dot(const double a[], const double b[], int n) {
    double s = 0.0;
    for (int k = 1; k <= n; k++) s += a[k] * b[k];
    return s;
}

double norm2(const double a[], int n) {
    return sqrt(dot(a, a, n));
}

// Scales the rows of A to unit Euclidean norm: A := R A, b := R b (the
// column factors S are 1).
void scale(Ipm &w) {
    for (int i = 1; i <= w.m; i++) {
        double t = 0.0;
        for (ELEM *e = w.A->row[i]; e != nullptr; e = e->row) t += e->val * e->val;
        w.R[i] = t < 1e-16 ? 1.0 : 1.0 / sqrt(t);
    }
    for (int j = 1; j <= w.n; j++) w.S[j] = 1.0;
    for (int i = 1; i <= w.m; i++)
        for (ELEM *e = w.A->row[i]; e != nullptr; e = e->row) e->val *= w.R[i] * w.S[e->j];
    for (int i = 1; i <= w.m; i++) w.b[i] *= w.R[i];
    for (int j = 1; j <= w.n; j++) w.c[j] *= w.S[j];
}

void unscale(Ipm &w) {
    for (int i = 1; i <= w.m; i++)
        for (ELEM *e = w.A->row[i]; e != nullptr; e = e->row) e->val /= w.R[i] * w.S[e->j];
    for (int i = 1; i <= w.m; i++) w.b[i] /= w.R[i];
    for (int j = 1; j <= w.n; j++) w.c[j] /= w.S[j];
    for (int j = 1; j <= w.n; j++) w.x[j] *= w.S[j];
    for (int i = 1; i <= w.m; i++) w.y[i] *= w.R[i];
    for (int j = 1; j <= w.n; j++) w.z[j] /= w.S[j];
}

// Solves (A D A') s = v in place (s holds v on entry); false when a
// component of the residual is not within the accuracy threshold (a NaN
// counts as inaccurate).
bool solve_checked(Ipm &w, double s[]) {
    memcpy(&w.vm[1], &s[1], (size_t)w.m * sizeof(double));
    solve_adat(w.adat, s, w.solve_work);
    sym_vec(w.rm, w.adat->S, s);
    bool ok = true;
    for (int i = 1; i <= w.m; i++) {
        const double err = fabs(w.rm[i] - w.vm[i]) / (fabs(w.vm[i]) + 1.0);
        if (!(err <= tol_solve)) ok = false;
    }
    return ok;
}

// Newton direction for A dx = p, A' dy + dz = q, Z dx + X dz = r.
bool newton(Ipm &w, const double p[], const double q[], const double r[], double dx[], double dy[],
            double dz[]) {
    const double *x = w.x, *z = w.z;
    for (int j = 1; j <= w.n; j++) w.tn[j] = (x[j] * q[j] - r[j]) / z[j];
    mat_vec(dy, w.A, w.tn);
    for (int i = 1; i <= w.m; i++) dy[i] += p[i];
    const bool ok = solve_checked(w, dy);
    tmat_vec(dx, w.A, dy);
    for (int j = 1; j <= w.n; j++) {
        dx[j] = (x[j] * (dx[j] - q[j]) + r[j]) / z[j];
        dz[j] = (r[j] - z[j] * dx[j]) / x[j];
    }
    return ok;
}

// Largest step in (0, 1] along d that keeps v >= 0.
double max_step(const double v[], const double d[], int n) {
    double alfa = 1.0;
    for (int j = 1; j <= n; j++)
        if (d[j] < 0.0) {
            const double t = -v[j] / d[j];
            if (alfa > t) alfa = t;
        }
    return alfa;
}

void initial_point(Ipm &w) {
    const int m = w.m, n = w.n;
    double *x = w.x, *y = w.y, *z = w.z;
    decomp_adat(w.adat, w.A, nullptr);
    // x := A' (A A')^-1 b; the accuracy flag is not used here
    memcpy(&w.wm[1], &w.b[1], (size_t)m * sizeof(double));
    solve_checked(w, w.wm);
    tmat_vec(x, w.A, w.wm);
    // y := (A A')^-1 A c; z := c - A' y
    mat_vec(y, w.A, w.c);
    solve_checked(w, y);
    tmat_vec(z, w.A, y);
    for (int j = 1; j <= n; j++) z[j] = w.c[j] - z[j];
    double dp = 0.0, dd = 0.0;
    for (int j = 1; j <= n; j++) {
        if (dp < -1.5 * x[j]) dp = -1.5 * x[j];
        if (dd < -1.5 * z[j]) dd = -1.5 * z[j];
    }
    if (dp == 0.0) dp = 1.5;
    if (dd == 0.0) dd = 1.5;
    double sx = 0.0, sz = 0.0, xz = 0.0;
    for (int j = 1; j <= n; j++) {
        sx += x[j] + dp;
        sz += z[j] + dd;
        xz += (x[j] + dp) * (z[j] + dd);
    }
    dp += 0.5 * (xz / sz);
    dd += 0.5 * (xz / sx);
    for (int j = 1; j <= n; j++) {
        x[j] += dp;
        z[j] += dd;
    }
}

// F, rpi, rdi, gap, phi, mu and rmu of the current point.
void measures(Ipm &w) {
    const int m = w.m, n = w.n;
    mat_vec(w.rm, w.A, w.x);
    for (int i = 1; i <= m; i++) w.rm[i] -= w.b[i];
    const double rp = norm2(w.rm, m);
    tmat_vec(w.rn, w.A, w.y);
    for (int j = 1; j <= n; j++) w.rn[j] += w.z[j] - w.c[j];
    const double rd = norm2(w.rn, n);
    const double cx = dot(w.c, w.x, n), by = dot(w.b, w.y, m);
    w.F = w.c[0] + cx;
    w.rpi = rp / (w.norm_b + 1.0);
    w.rdi = rd / (w.norm_c + 1.0);
    w.gap = fabs(cx - by) / (fabs(cx) + 1.0);
    w.phi = rp / fmax(1.0, w.norm_b) + rd / fmax(1.0, w.norm_c) +
            fabs(cx - by) / fmax(1.0, fmax(w.norm_b, w.norm_c));
    w.mu = dot(w.x, w.z, n) / n;
    w.rmu = fmax(rp, rd) / w.mu;
}

// Keeps the point of the smallest phi so far.
void track_best(Ipm &w) {
    const int it = w.iter;
    if (it == 0 || w.phi < w.phi_min[it - 1]) {
        w.phi_min[it] = w.phi;
        w.best_iter = it;
        w.best_F = w.F;
        memcpy(&w.best_x[1], &w.x[1], (size_t)w.n * sizeof(double));
        memcpy(&w.best_y[1], &w.y[1], (size_t)w.m * sizeof(double));
        memcpy(&w.best_z[1], &w.z[1], (size_t)w.n * sizeof(double));
    } else {
        w.phi_min[it] = w.phi_min[it - 1];
    }
}

// The verdict on the current point: 0..3, or -1 to go on.
int stop_test(Ipm &w) {
    const int it = w.iter;
    if (w.rpi < tol_opt && w.rdi < tol_opt && w.gap < tol_opt) {
        lib_print("OPTIMAL SOLUTION FOUND");
        return 0;
    }
    if (w.phi >= fmax(inf_floor, inf_factor * w.phi_min[it])) {
        lib_print("PROBLEM HAS NO FEASIBLE (PRIMAL OR DUAL) SOLUTION");
        return 1;
    }
    if (((w.rpi >= tol_opt || w.rdi >= tol_opt) && w.rmu / w.rmu0 >= rmu_growth) ||
        (it >= slow_window && w.phi_min[it] >= slow_factor * w.phi_min[it - slow_window])) {
        lib_print("NO CONVERGENCE; SEARCH TERMINATED");
        return 2;
    }
    if (it == iter_max) {
        lib_print("ITERATIONS LIMIT EXCEEDED; SEARCH TERMINATED");
        return 3;
    }
    return -1;
}

// One predictor-corrector step; false when a normal-equation solve was
// inaccurate.
bool step(Ipm &w) {
    const int m = w.m, n = w.n;
    double *x = w.x, *y = w.y, *z = w.z;
    // predictor
    mat_vec(w.pm, w.A, x);
    for (int i = 1; i <= m; i++) w.pm[i] = w.b[i] - w.pm[i];
    tmat_vec(w.qn, w.A, y);
    for (int j = 1; j <= n; j++) w.qn[j] = w.c[j] - w.qn[j] - z[j];
    for (int j = 1; j <= n; j++) w.rn[j] = -x[j] * z[j];
    if (!newton(w, w.pm, w.qn, w.rn, w.dx_aff, w.dy_aff, w.dz_aff)) return false;
    w.alfa_aff_p = max_step(x, w.dx_aff, n);
    w.alfa_aff_d = max_step(z, w.dz_aff, n);
    double s = 0.0;
    for (int j = 1; j <= n; j++)
        s += (x[j] + w.alfa_aff_p * w.dx_aff[j]) * (z[j] + w.alfa_aff_d * w.dz_aff[j]);
    w.mu_aff = s / n;
    const double ratio = w.mu_aff / w.mu;
    w.sigma = ratio * ratio * ratio;
    // corrector
    for (int i = 1; i <= m; i++) w.pm[i] = 0.0;
    for (int j = 1; j <= n; j++) w.qn[j] = 0.0;
    for (int j = 1; j <= n; j++) w.rn[j] = w.sigma * w.mu - w.dx_aff[j] * w.dz_aff[j];
    if (!newton(w, w.pm, w.qn, w.rn, w.dx_cc, w.dy_cc, w.dz_cc)) return false;
    // combined direction
    for (int j = 1; j <= n; j++) w.dx_aff[j] += w.dx_cc[j];
    for (int i = 1; i <= m; i++) w.dy_aff[i] += w.dy_cc[i];
    for (int j = 1; j <= n; j++) w.dz_aff[j] += w.dz_cc[j];
    w.alfa_max_p = max_step(x, w.dx_aff, n);
    w.alfa_max_d = max_step(z, w.dz_aff, n);
    const double tp = step_factor * w.alfa_max_p, td = step_factor * w.alfa_max_d;
    for (int j = 1; j <= n; j++) x[j] += tp * w.dx_aff[j];
    for (int i = 1; i <= m; i++) y[i] += td * w.dy_aff[i];
    for (int j = 1; j <= n; j++) z[j] += td * w.dz_aff[j];
    return true;
}

int iterate(Ipm &w) {
    for (;;) {
        measures(w);
        if (w.iter == 0) w.rmu0 = w.rmu;
        track_best(w);
        lib_print("%3d: F = %17.9e; rpi = %8.1e; rdi = %8.1e; gap = %8.1e", w.iter, w.F, w.rpi,
                  w.rdi, w.gap);
        int ret = stop_test(w);
        if (ret >= 0) return ret;
        w.iter++;
        for (int j = 1; j <= w.n; j++) w.D[j] = w.x[j] / w.z[j];
        decomp_adat(w.adat, w.A, w.D);
        if (!step(w)) {
            lib_print("NUMERICAL INSTABILITY; SEARCH TERMINATED");
            return 4;
        }
    }
}

} // namespace

int ipm1(MAT *A, double b[], double c[], double x[], double y[], double z[]) {
    xassert(A->m > 0 && A->n > 0);
    Ipm w(A, b, c, x, y, z);
    lib_print("Factorizing S = A*A' symbolically...");
    lib_print("nz(A) = %d", count_nz(A, 0));
    w.adat = create_adat(A);
    lib_print("nz(S) = %d (upper triangular part)", count_nz(w.adat->S, 0));
    lib_print("nz(U) = %d", count_nz(w.adat->chol->U, 0));
    scale(w);
    w.norm_b = norm2(b, w.m);
    w.norm_c = norm2(c, w.n);
    lib_print("Guessing initial point...");
    initial_point(w);
    lib_print("Optimization begins...");
    const int ret = iterate(w);
    if (ret != 0) {
        memcpy(&x[1], &w.best_x[1], (size_t)w.n * sizeof(double));
        memcpy(&y[1], &w.best_y[1], (size_t)w.m * sizeof(double));
        memcpy(&z[1], &w.best_z[1], (size_t)w.n * sizeof(double));
        lib_print("The best point was reached on iteration %d: F = %17.9e", w.best_iter, w.best_F);
    }
    unscale(w);
    delete_adat(w.adat);
    return ret;
}
