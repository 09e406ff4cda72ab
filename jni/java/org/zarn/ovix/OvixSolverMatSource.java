package org.zarn.ovix;

/**
 * A source of matrix elements for {@link OvixSolver#loadMat}. Any object with a method of this
 * signature serves; the interface only names it.
 */
public interface OvixSolverMatSource {
    /** Fills {@code e} with the next element and returns true, or returns false at the end. */
    boolean mat(OvixSolverMatElement e);
}
