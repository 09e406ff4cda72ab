package org.zarn.ovix;

/**
 * An LP/MIP problem and the solvers that work on it.
 *
 * <p>Each solver object owns at most one problem object of the native library, created on the
 * first native call and released by {@link #close()} (or, failing that, by finalization). The
 * problem belongs to the thread that created it: every other native call on it from another
 * thread raises {@link IllegalStateException}; a release from another thread (the finalizer's,
 * for example) is handed back and carried out at that thread's next native call.
 *
 * <p>Rows and columns are numbered from 1; array arguments follow the library's convention and
 * leave element 0 unused, so an array that holds {@code len} values has {@code len + 1} elements.
 * Invalid row or column numbers, codes and values are fatal faults of the library: {@link
 * #faultHook} sees the message and the process then ends with exit code 1.
 *
 * <p>The native library is {@code libovix_jni}, found on {@code java.library.path}; the system
 * property {@code org.zarn.ovix.library} may name the file instead.
 */
public class OvixSolver implements AutoCloseable {
    static {
        String path = System.getProperty("org.zarn.ovix.library");
        if (path != null && !path.isEmpty()) {
            System.load(path);
        } else {
            System.loadLibrary("ovix_jni");
        }
    }

    /** Handle of the attached problem object; 0 when none is attached yet. */
    protected int lp;

    // ---- problem class ----
    public static final int LPX_LP = 100;
    public static final int LPX_MIP = 101;

    // ---- bound types ----
    public static final int LPX_FR = 110;
    public static final int LPX_LO = 111;
    public static final int LPX_UP = 112;
    public static final int LPX_DB = 113;
    public static final int LPX_FX = 114;

    // ---- optimization direction ----
    public static final int LPX_MIN = 120;
    public static final int LPX_MAX = 121;

    // ---- basis status ----
    public static final int LPX_B_UNDEF = 130;
    public static final int LPX_B_VALID = 131;

    // ---- primal status ----
    public static final int LPX_P_UNDEF = 132;
    public static final int LPX_P_FEAS = 133;
    public static final int LPX_P_INFEAS = 134;
    public static final int LPX_P_NOFEAS = 135;

    // ---- dual status ----
    public static final int LPX_D_UNDEF = 136;
    public static final int LPX_D_FEAS = 137;
    public static final int LPX_D_INFEAS = 138;
    public static final int LPX_D_NOFEAS = 139;

    // ---- variable status ----
    public static final int LPX_BS = 140;
    public static final int LPX_NL = 141;
    public static final int LPX_NU = 142;
    public static final int LPX_NF = 143;
    public static final int LPX_NS = 144;

    // ---- interior-point status ----
    public static final int LPX_T_UNDEF = 150;
    public static final int LPX_T_OPT = 151;

    // ---- column kind ----
    public static final int LPX_CV = 160;
    public static final int LPX_IV = 161;

    // ---- MIP status ----
    public static final int LPX_I_UNDEF = 170;
    public static final int LPX_I_OPT = 171;
    public static final int LPX_I_FEAS = 172;
    public static final int LPX_I_NOFEAS = 173;

    // ---- combined status of the basic solution ----
    public static final int LPX_OPT = 180;
    public static final int LPX_FEAS = 181;
    public static final int LPX_INFEAS = 182;
    public static final int LPX_NOFEAS = 183;
    public static final int LPX_UNBND = 184;
    public static final int LPX_UNDEF = 185;

    // ---- solver return codes ----
    public static final int LPX_E_OK = 200;
    public static final int LPX_E_NOROWCOL = 201;
    public static final int LPX_E_BASINV = 202;
    public static final int LPX_E_BADSTART = 203;
    public static final int LPX_E_FAIL = 204;
    public static final int LPX_E_OBJLOW = 205;
    public static final int LPX_E_OBJUPP = 206;
    public static final int LPX_E_ITERLIM = 207;
    public static final int LPX_E_TIMELIM = 208;
    public static final int LPX_E_NOSOLN = 209;
    public static final int LPX_E_UNSTABLE = 210;
    public static final int LPX_E_SINGULAR = 211;
    public static final int LPX_E_NOCONVG = 212;
    public static final int LPX_E_NOPRIMAL = 213;
    public static final int LPX_E_NODUAL = 214;

    // ---- control parameters: integer ----
    public static final int LPX_K_MSGLEV = 300;
    public static final int LPX_K_SCALE = 301;
    public static final int LPX_K_DUAL = 302;
    public static final int LPX_K_PRICE = 303;
    public static final int LPX_K_ROUND = 308;
    public static final int LPX_K_ITLIM = 311;
    public static final int LPX_K_ITCNT = 312;
    public static final int LPX_K_OUTFRQ = 314;
    public static final int LPX_K_BRANCH = 316;
    public static final int LPX_K_BTRACK = 317;
    public static final int LPX_K_MPSINFO = 320;
    public static final int LPX_K_MPSOBJ = 321;
    public static final int LPX_K_MPSORIG = 322;
    public static final int LPX_K_MPSWIDE = 323;
    public static final int LPX_K_MPSFREE = 324;
    public static final int LPX_K_MPSSKIP = 325;
    public static final int LPX_K_LPTORIG = 326;
    public static final int LPX_K_PRESOL = 327;

    // ---- control parameters: real ----
    public static final int LPX_K_RELAX = 304;
    public static final int LPX_K_TOLBND = 305;
    public static final int LPX_K_TOLDJ = 306;
    public static final int LPX_K_TOLPIV = 307;
    public static final int LPX_K_OBJLL = 309;
    public static final int LPX_K_OBJUL = 310;
    public static final int LPX_K_TMLIM = 313;
    public static final int LPX_K_OUTDLY = 315;
    public static final int LPX_K_TOLINT = 318;
    public static final int LPX_K_TOLOBJ = 319;

    /** Makes a solver object with no problem; the first native call creates an empty one. */
    public OvixSolver() {}

    // ---- messages ----

    /**
     * Receives each library message of this thread after {@code enablePrints(false)}. Prints it
     * on {@code System.out}; subclasses may record or redirect messages instead.
     */
    public void printHook(String msg) { System.out.println(msg); }

    /**
     * Receives the message of a fatal library fault after {@code enablePrints(false)}; the
     * process ends with exit code 1 when this method returns.
     */
    public void faultHook(String msg) {
        System.out.println(msg);
        System.out.flush();
    }

    /**
     * Routes this thread's library messages and faults: false sends them to this object's
     * {@link #printHook} and {@link #faultHook}, true back to standard output. The last call made
     * in a thread decides for every solver object used in it.
     */
    public native void enablePrints(boolean flag);

    // ---- lifetime ----

    /** Releases the problem object (if any); a later native call starts a fresh empty one. */
    @Override
    public void close() {
        finalize();
    }

    /** Releases the problem object, as {@link #close()}. */
    @Override @SuppressWarnings("deprecation") protected native void finalize();

    /** Number of problem objects that the calling thread created and has not yet released. */
    public static native int ownedProblems();

    /** Bytes that the library holds for the calling thread (its problems and their data). */
    public static native long memoryInUse();

    // ---- names ----

    /** True when {@code name} is a valid name (1..255 printable characters, no spaces). */
    public static native boolean checkName(String name);

    public native void setProbName(String name);

    public native void setRowName(int i, String name);

    public native void setColName(int j, String name);

    public native void setObjName(String name);

    public native String getProbName();

    public native String getObjName();

    public native String getRowName(int i);

    public native String getColName(int j);

    // ---- construction ----

    public native void addRows(int nrs);

    public native void addCols(int ncs);

    public native void reallocProb(int m_max, int n_max);

    public native void setRowBnds(int i, int typx, double lb, double ub);

    public native void setColBnds(int j, int typx, double lb, double ub);

    public native void setObjDir(int dir);

    public native void setObjC0(double c0);

    public native void setRowCoef(int i, double coef);

    public native void setColCoef(int j, double coef);

    public native void setClss(int clss);

    public native void setColKind(int j, int kind);

    // ---- constraint matrix ----

    /**
     * Replaces the matrix by the elements of {@code source}, an object with a method {@code
     * boolean mat(OvixSolverMatElement)} (see {@link OvixSolverMatSource}) that fills the element
     * and returns true, or returns false after the last one. The source is read once; when it
     * throws, the problem is left unchanged and the exception reaches the caller.
     */
    public native void loadMat(Object source);

    /** Replaces the matrix by the triplets rn[t], cn[t], a[t], t = 1..nz. */
    public native void loadMat3(int nz, int[] rn, int[] cn, double[] a);

    public native void setMatRow(int i, int len, int[] ndx, double[] val);

    public native void setMatCol(int j, int len, int[] ndx, double[] val);

    /**
     * Stores row i's column numbers into ndx[1..len] and, unless {@code val} is null, its values
     * into val[1..len]; returns len.
     */
    public native int getMatRow(int i, int[] ndx, double[] val);

    public native int getMatCol(int j, int[] ndx, double[] val);

    public native void unmarkAll();

    public native void markRow(int i, int mark);

    public native void markCol(int j, int mark);

    public native int getRowMark(int i);

    public native int getColMark(int j);

    public native void clearMat();

    public native void delItems();

    // ---- queries ----

    public native int getNumRows();

    public native int getNumCols();

    public native int getNumNz();

    public native int getNumInt();

    public native int getNumBin();

    /** Fills the holder's fields {@code typx}, {@code lb}, {@code ub} (see OvixSolverBounds). */
    public native void getRowBnds(int i, Object holder);

    public native void getColBnds(int j, Object holder);

    public native int getObjDir();

    public native double getObjC0();

    public native double getRowCoef(int i);

    public native double getColCoef(int j);

    public native int getClss();

    public native int getColKind(int j);

    // ---- parameters and scaling ----

    public native void resetParms();

    public native void setIntParm(int parm, int val);

    public native int getIntParm(int parm);

    public native void setRealParm(int parm, double val);

    public native double getRealParm(int parm);

    public native void scaleProb();

    public native void unscaleProb();
}
