package org.zarn.ovix;

/**
 * Report of the optimality-conditions check: for each group the largest absolute and relative
 * error, where it occurs, and a quality code.
 */
public class OvixSolverKkt {
    /** Primal equalities. */
    public double pe_ae_max;
    public int pe_ae_row;
    public double pe_re_max;
    public int pe_re_row;
    public int pe_quality;
    /** Primal bounds. */
    public double pb_ae_max;
    public int pb_ae_ind;
    public double pb_re_max;
    public int pb_re_ind;
    public int pb_quality;
    /** Dual equalities. */
    public double de_ae_max;
    public int de_ae_col;
    public double de_re_max;
    public int de_re_col;
    public int de_quality;
    /** Dual bounds. */
    public double db_ae_max;
    public int db_ae_ind;
    public double db_re_max;
    public int db_re_ind;
    public int db_quality;
    /** Complementary slackness. */
    public double cs_ae_max;
    public int cs_ae_ind;
    public double cs_re_max;
    public int cs_re_ind;
    public int cs_quality;
}
