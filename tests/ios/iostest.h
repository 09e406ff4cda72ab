// A small application of the integer optimization suite for the tests: it
// builds a MIP at IOS_V_INIT, branches and selects by a chosen rule, and
// records the events and the incumbent.

#ifndef IOSTEST_H
#define IOSTEST_H

#include "ovxios.h"
#include "ovxlpx.h"

#include <functional>
#include <utility>
#include <vector>

namespace iostest {

struct Mip {
    struct Row {
        std::vector<std::pair<int, double>> a; // (column, value)
        int type;
        double lb, ub;
    };
    struct Col {
        int type;
        double lb, ub;
        bool integer;
        double c;
    };
    int dir = IOS_MIN;
    double c0 = 0.0;
    std::vector<Row> rows;
    std::vector<Col> cols;

    // Brute force over the integer points of a pure integer problem whose
    // columns all have finite bounds: false when none is feasible.
    bool brute_force(double &best) const;
};

enum Branch { FIRST, LAST, DRTOM };
enum Select { FIFO, LIFO };

struct App {
    const Mip *mip = nullptr;
    LPX *lp = nullptr; // built instead of mip when set
    Branch branch = FIRST;
    Select select = FIFO;
    int msg_lev = 0;
    std::vector<int> events;
    int newsol = 0;
    double best = 0.0;
    std::vector<double> x; // x[1..n] of the incumbent
    // Runs before the default handling of every event; returning true skips
    // the default.
    std::function<bool(IOS *, App &)> extra;
};

// Builds mip as the current subproblem.
void build(IOS *ios, const Mip &mip);

// Builds the problem object lp (an LP or a MIP) as the current subproblem.
void build(IOS *ios, LPX *lp);

// The application's event routine; info is an App.
void hook(IOS *ios, void *info);

int count(const std::vector<int> &events, int event);

} // namespace iostest

#endif
