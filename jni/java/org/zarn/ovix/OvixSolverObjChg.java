package org.zarn.ovix;

/** Objective change estimates for moving a variable down and up. */
public class OvixSolverObjChg {
    /** Estimated objective change when the variable goes down. */
    public double dnChg;
    /** Estimated objective change when the variable goes up. */
    public double upChg;
}
