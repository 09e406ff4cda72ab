package org.zarn.ovix;

/**
 * The integer codes of the library: problem class, bound types, direction, statuses, column
 * kinds, solver return codes and control parameter codes. {@link OvixSolver} implements this
 * interface, so the codes read as {@code OvixSolver.LPX_FX} as well.
 */
public interface OvixConstants {
    // ---- problem class ----
    int LPX_LP = 100;
    int LPX_MIP = 101;

    // ---- bound types ----
    int LPX_FR = 110;
    int LPX_LO = 111;
    int LPX_UP = 112;
    int LPX_DB = 113;
    int LPX_FX = 114;

    // ---- optimization direction ----
    int LPX_MIN = 120;
    int LPX_MAX = 121;

    // ---- basis status ----
    int LPX_B_UNDEF = 130;
    int LPX_B_VALID = 131;

    // ---- primal status ----
    int LPX_P_UNDEF = 132;
    int LPX_P_FEAS = 133;
    int LPX_P_INFEAS = 134;
    int LPX_P_NOFEAS = 135;

    // ---- dual status ----
    int LPX_D_UNDEF = 136;
    int LPX_D_FEAS = 137;
    int LPX_D_INFEAS = 138;
    int LPX_D_NOFEAS = 139;

    // ---- variable status ----
    int LPX_BS = 140;
    int LPX_NL = 141;
    int LPX_NU = 142;
    int LPX_NF = 143;
    int LPX_NS = 144;

    // ---- interior-point status ----
    int LPX_T_UNDEF = 150;
    int LPX_T_OPT = 151;

    // ---- column kind ----
    int LPX_CV = 160;
    int LPX_IV = 161;

    // ---- MIP status ----
    int LPX_I_UNDEF = 170;
    int LPX_I_OPT = 171;
    int LPX_I_FEAS = 172;
    int LPX_I_NOFEAS = 173;

    // ---- combined status of the basic solution ----
    int LPX_OPT = 180;
    int LPX_FEAS = 181;
    int LPX_INFEAS = 182;
    int LPX_NOFEAS = 183;
    int LPX_UNBND = 184;
    int LPX_UNDEF = 185;

    // ---- solver return codes ----
    int LPX_E_OK = 200;
    int LPX_E_NOROWCOL = 201;
    int LPX_E_BASINV = 202;
    int LPX_E_BADSTART = 203;
    int LPX_E_FAIL = 204;
    int LPX_E_OBJLOW = 205;
    int LPX_E_OBJUPP = 206;
    int LPX_E_ITERLIM = 207;
    int LPX_E_TIMELIM = 208;
    int LPX_E_NOSOLN = 209;
    int LPX_E_UNSTABLE = 210;
    int LPX_E_SINGULAR = 211;
    int LPX_E_NOCONVG = 212;
    int LPX_E_NOPRIMAL = 213;
    int LPX_E_NODUAL = 214;

    // ---- control parameters: integer ----
    int LPX_K_MSGLEV = 300;
    int LPX_K_SCALE = 301;
    int LPX_K_DUAL = 302;
    int LPX_K_PRICE = 303;
    int LPX_K_ROUND = 308;
    int LPX_K_ITLIM = 311;
    int LPX_K_ITCNT = 312;
    int LPX_K_OUTFRQ = 314;
    int LPX_K_BRANCH = 316;
    int LPX_K_BTRACK = 317;
    int LPX_K_MPSINFO = 320;
    int LPX_K_MPSOBJ = 321;
    int LPX_K_MPSORIG = 322;
    int LPX_K_MPSWIDE = 323;
    int LPX_K_MPSFREE = 324;
    int LPX_K_MPSSKIP = 325;
    int LPX_K_LPTORIG = 326;
    int LPX_K_PRESOL = 327;
    /** An addition of ovix: 1 or 2 let the dual simplex method start after a dual phase I. */
    int LPX_K_DPHASE1 = 350;

    // ---- control parameters: real ----
    int LPX_K_RELAX = 304;
    int LPX_K_TOLBND = 305;
    int LPX_K_TOLDJ = 306;
    int LPX_K_TOLPIV = 307;
    int LPX_K_OBJLL = 309;
    int LPX_K_OBJUL = 310;
    int LPX_K_TMLIM = 313;
    int LPX_K_OUTDLY = 315;
    int LPX_K_TOLINT = 318;
    int LPX_K_TOLOBJ = 319;
}
