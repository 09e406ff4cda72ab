package org.zarn.ovix;

/** Status, value and dual value of a row or column in the basic solution. */
public class OvixSolverInfo {
    /** Status LPX_BS .. LPX_NS. */
    public int tagx;
    /** Primal value. */
    public double vx;
    /** Dual value (reduced cost). */
    public double dx;
}
