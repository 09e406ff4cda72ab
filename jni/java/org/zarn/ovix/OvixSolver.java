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
public class OvixSolver implements OvixConstants, AutoCloseable {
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

    /** Sets the problem name; null erases it. */
    public native void setProbName(String name);

    /** Sets the name of row i; null erases it. */
    public native void setRowName(int i, String name);

    /** Sets the name of column j; null erases it. */
    public native void setColName(int j, String name);

    /** Sets the objective name; null erases it. */
    public native void setObjName(String name);

    /** The problem name, or null when it has none. */
    public native String getProbName();

    /** The objective name, or null when it has none. */
    public native String getObjName();

    /** The name of row i, or null when it has none. */
    public native String getRowName(int i);

    /** The name of column j, or null when it has none. */
    public native String getColName(int j);

    // ---- construction ----

    /** Appends nrs free rows, numbered m+1..m+nrs. */
    public native void addRows(int nrs);

    /** Appends ncs columns fixed at 0, numbered n+1..n+ncs. */
    public native void addCols(int ncs);

    /** Sets the capacities in rows and columns (not below the current counts). */
    public native void reallocProb(int m_max, int n_max);

    /** Sets the bound type (LPX_FR .. LPX_FX) and bounds of row i. */
    public native void setRowBnds(int i, int typx, double lb, double ub);

    /** Sets the bound type (LPX_FR .. LPX_FX) and bounds of column j. */
    public native void setColBnds(int j, int typx, double lb, double ub);

    /** Sets the direction, LPX_MIN or LPX_MAX. */
    public native void setObjDir(int dir);

    /** Sets the constant term of the objective. */
    public native void setObjC0(double c0);

    /** Sets the objective coefficient of row i. */
    public native void setRowCoef(int i, double coef);

    /** Sets the objective coefficient of column j. */
    public native void setColCoef(int j, double coef);

    /** Sets the class, LPX_LP or LPX_MIP. */
    public native void setClss(int clss);

    /** Sets the kind of column j, LPX_CV or LPX_IV (MIP only). */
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

    /** Replaces row i by the elements ndx[t] (column numbers), val[t], t = 1..len. */
    public native void setMatRow(int i, int len, int[] ndx, double[] val);

    /** Replaces column j by the elements ndx[t] (row numbers), val[t], t = 1..len. */
    public native void setMatCol(int j, int len, int[] ndx, double[] val);

    /**
     * Stores row i's column numbers into ndx[1..len] and, unless {@code val} is null, its values
     * into val[1..len]; returns len.
     */
    public native int getMatRow(int i, int[] ndx, double[] val);

    /** As getMatRow, for column j (row numbers in ndx). */
    public native int getMatCol(int j, int[] ndx, double[] val);

    /** Sets every row and column mark to 0. */
    public native void unmarkAll();

    /** Marks row i (0 = unmarked). */
    public native void markRow(int i, int mark);

    /** Marks column j (0 = unmarked). */
    public native void markCol(int j, int mark);

    public native int getRowMark(int i);

    public native int getColMark(int j);

    /** Removes every matrix element of the marked rows and columns. */
    public native void clearMat();

    /** Deletes the marked rows and columns; the rest are renumbered in order. */
    public native void delItems();

    // ---- queries ----

    public native int getNumRows();

    public native int getNumCols();

    /** Number of non-zero matrix elements. */
    public native int getNumNz();

    /** Number of integer columns (MIP only). */
    public native int getNumInt();

    /** Number of integer columns with bounds 0 and 1 (MIP only). */
    public native int getNumBin();

    /** Fills the holder's fields {@code typx}, {@code lb}, {@code ub} (see OvixSolverBounds). */
    public native void getRowBnds(int i, Object holder);

    /** As getRowBnds, for column j. */
    public native void getColBnds(int j, Object holder);

    public native int getObjDir();

    public native double getObjC0();

    public native double getRowCoef(int i);

    public native double getColCoef(int j);

    public native int getClss();

    public native int getColKind(int j);

    // ---- parameters and scaling ----

    /** Sets every control parameter to its default. */
    public native void resetParms();

    /** Sets an integer control parameter (LPX_K_MSGLEV, ...). */
    public native void setIntParm(int parm, int val);

    public native int getIntParm(int parm);

    /** Sets a real control parameter (LPX_K_RELAX, ...). */
    public native void setRealParm(int parm, double val);

    public native double getRealParm(int parm);

    /** Scales the problem by the method of LPX_K_SCALE; values read back unscaled. */
    public native void scaleProb();

    /** Returns the problem to unscaled form. */
    public native void unscaleProb();
}
