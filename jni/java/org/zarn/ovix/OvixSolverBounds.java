package org.zarn.ovix;

/** Bound type and bounds of a row or column, filled by getRowBnds and getColBnds. */
public class OvixSolverBounds {
    /** Bound type, LPX_FR .. LPX_FX. */
    public int typx;
    /** Lower bound (0 when the type has none). */
    public double lb;
    /** Upper bound (0 when the type has none). */
    public double ub;
}
