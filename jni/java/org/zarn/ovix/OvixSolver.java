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
