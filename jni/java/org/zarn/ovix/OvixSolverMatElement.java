package org.zarn.ovix;

/**
 * One element of the constraint matrix, filled by a matrix source for {@link OvixSolver#loadMat}.
 */
public class OvixSolverMatElement {
    /** Row number, 1..m. */
    public int i;
    /** Column number, 1..n. */
    public int j;
    /** Value of the element (non-zero). */
    public double coef;

    public OvixSolverMatElement() {}
}
