package org.zarn.ovix;

/** Value and dual value of a row or column in the interior-point solution. */
public class OvixSolverIpsInfo {
    /** Primal value. */
    public double vx;
    /** Dual value. */
    public double dx;
}
