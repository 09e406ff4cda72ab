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

    // ---- bases ----

    /** Makes the standard basis: every row basic, every column non-basic. */
    public native void stdBasis();

    /** Makes an advanced basis from a triangular part of the matrix. */
    public native void advBasis();

    /** Sets the status (LPX_BS .. LPX_NS) of row i in the basis. */
    public native void setRowStat(int i, int stat);

    /** Sets the status (LPX_BS .. LPX_NS) of column j in the basis. */
    public native void setColStat(int j, int stat);

    // ---- solvers ----

    /** Factorizes the basis and computes the basic solution; returns LPX_E_OK or an error code. */
    public native int warmUp();

    /** Solves the LP by the simplex method (presolving when LPX_K_PRESOL is set); returns LPX_E_*. */
    public native int simplex();

    /** Primal simplex from a primal feasible basis; returns LPX_E_*. */
    public native int primOpt();

    /** Primal simplex with artificial variables in phase I; returns LPX_E_*. */
    public native int primArt();

    /** Dual simplex from a dual feasible basis; returns LPX_E_*. */
    public native int dualOpt();

    /**
     * Solves the LP by the interior-point method; returns LPX_E_*. Solves of different problems may
     * run in several threads at once.
     */
    public native int interior();

    /** Solves the MIP by branch and bound from an optimal basis of its relaxation; returns LPX_E_*. */
    public native int integer();

    // ---- basic solution ----

    /** Combined status of the basic solution, LPX_OPT .. LPX_UNBND. */
    public native int getStatus();

    /** Primal status of the basic solution, LPX_P_UNDEF .. LPX_P_NOFEAS. */
    public native int getPrimStat();

    /** Dual status of the basic solution, LPX_D_UNDEF .. LPX_D_NOFEAS. */
    public native int getDualStat();

    /** Fills the holder's fields {@code tagx}, {@code vx}, {@code dx} for row i (see OvixSolverInfo). */
    public native void getRowInfo(int i, Object holder);

    /** As getRowInfo, for column j. */
    public native void getColInfo(int j, Object holder);

    /** Objective value of the basic solution. */
    public native double getObjVal();

    /**
     * Checks the basic solution against the optimality conditions (on the scaled problem when
     * scaled is non-zero) into the 25 fields of the holder (see OvixSolverKkt); a holder missing
     * one of them gets none and a NoSuchFieldError is thrown.
     */
    public native void checkKkt(int scaled, Object holder);

    // ---- interior-point solution ----

    /** Status of the interior-point solution, LPX_T_UNDEF or LPX_T_OPT. */
    public native int getIpsStat();

    /** Fills the holder's fields {@code vx}, {@code dx} for row i (see OvixSolverIpsInfo). */
    public native void getIpsRow(int i, Object holder);

    /** As getIpsRow, for column j. */
    public native void getIpsCol(int j, Object holder);

    /** Objective value of the interior-point solution. */
    public native double getIpsObj();

    // ---- integer solution ----

    /** Status of the integer solution, LPX_I_UNDEF .. LPX_I_NOFEAS. */
    public native int getMIPStat();

    /** Value of row i in the integer solution. */
    public native double getMIPRow(int i);

    /** Value of column j in the integer solution. */
    public native double getMIPCol(int j);

    /** Objective value of the integer solution. */
    public native double getMIPObj();

    // ---- analysis (variables k = 1..m+n: rows first, then columns) ----

    /**
     * Row of the simplex table of basic variable k into ndx[1..len], val[1..len] (both of at least
     * n + 1 elements); returns len.
     */
    public native int evalTabRow(int k, int[] ndx, double[] val);

    /**
     * Column of the simplex table of non-basic variable k into ndx[1..len], val[1..len] (both of at
     * least m + 1 elements); returns len.
     */
    public native int evalTabCol(int k, int[] ndx, double[] val);

    /**
     * Expresses the row (ndx[t] columns, val[t], t = 1..len) through the non-basic variables, in
     * place (arrays of at least max(len, n) + 1 elements); returns the new len.
     */
    public native int transformRow(int len, int[] ndx, double[] val);

    /**
     * Turns the column (ndx[t] rows, val[t], t = 1..len) into a column of the simplex table, in
     * place (arrays of at least max(len, m) + 1 elements); returns the new len.
     */
    public native int transformCol(int len, int[] ndx, double[] val);

    /**
     * Primal ratio test on a table column while the non-basic variable increases (how = +1) or
     * decreases (how = -1); returns the basic variable that limits it, or 0.
     */
    public native int primRatioTest(int len, int[] ndx, double[] val, int how, double tol);

    /**
     * Dual ratio test on a table row when the basic variable increases (how = +1) or decreases
     * (how = -1); returns the non-basic variable that limits it, or 0.
     */
    public native int dualRatioTest(int len, int[] ndx, double[] val, int how, double tol);

    /** Value of the row sum val[t] * x[ndx[t]] over columns in the basic solution. */
    public native double evalActivity(int len, int[] ndx, double[] val);

    /** Reduced cost of the column val[t] at rows ndx[t] under the current multipliers. */
    public native double evalRedCost(int len, int[] ndx, double[] val);

    /**
     * Replaces the auxiliary variables of the form (ndx[t] in 1..m+n) by their rows, in place
     * (arrays of at least max(len, n) + 1 elements; work null or n + 1); returns the new len.
     */
    public native int reduceForm(int len, int[] ndx, double[] val, double[] work);

    /**
     * Gomory mixed-integer cut from a table row (kind[1..n] non-zero for integer columns): the cut's
     * columns and coefficients into ndx[1..len], val[1..len], its right-hand side into val[0];
     * returns len, -1 (free non-basic variable) or -2 (integral value). Arrays as in reduceForm.
     */
    public native int mixedGomory(int[] kind, int len, int[] ndx, double[] val, double[] work);

    /**
     * Estimates the objective change when basic variable k is forced down to dn_val and up to
     * up_val into the holder's {@code dnChg}, {@code upChg} (see OvixSolverObjChg); ndx and val are
     * scratch space, null or of n + 1 elements.
     */
    public native void estimObjChg(int k, double dn_val, double up_val, int[] ndx, double[] val,
                                   Object holder);

    // ---- files and reports ----

    /**
     * Reads a fixed-column MPS file into a new OvixSolver; returns null when the file cannot be
     * read; throws NullPointerException for a null path.
     */
    public static OvixSolver readMps(String path) { return readMps(OvixSolver.class, path); }

    /**
     * Reads a fixed-column MPS file into a new object of class cls, made by its no-argument
     * constructor (a problem that constructor created is replaced); returns null when the file
     * cannot be read; throws what the constructor threw, NoSuchMethodError when cls has no such
     * constructor (the read problem is released then), NullPointerException for a null cls or
     * path, IllegalArgumentException when cls is not OvixSolver or a subclass.
     */
    public static native <T extends OvixSolver> T readMps(Class<T> cls, String path);

    /** As readMps(String), for a CPLEX LP file. */
    public static OvixSolver readLpt(String path) { return readLpt(OvixSolver.class, path); }

    /** As readMps(Class, String), for a CPLEX LP file. */
    public static native <T extends OvixSolver> T readLpt(Class<T> cls, String path);

    /**
     * Reads a model file (and the data file data, or none when null; display output goes to
     * the file output, or to the library's messages when null) into a new OvixSolver; returns
     * null when the model cannot be read or generated; throws NullPointerException for a null
     * model.
     */
    public static OvixSolver readModel(String model, String data, String output) {
        return readModel(OvixSolver.class, model, data, output);
    }

    /**
     * As readModel(String, String, String), into a new object of class cls made as by
     * readMps(Class, String).
     */
    public static native <T extends OvixSolver> T readModel(Class<T> cls, String model,
                                                            String data, String output);

    /** Writes the problem as a fixed-column MPS file; true on success. */
    public native boolean writeMps(String path);

    /** Writes the problem as a CPLEX LP file; true on success. */
    public native boolean writeLpt(String path);

    /** Reads a basis file into the problem's basis; true on success. */
    public native boolean readBas(String path);

    /** Writes the current basis as a basis file; true on success. */
    public native boolean writeBas(String path);

    /** Writes the problem report; returns 0 on success, 1 on failure. */
    public native int printProb(String path);

    /** Writes the report of the basic solution; true on success. */
    public native boolean printSol(String path);

    /** Writes the report of the interior-point solution; true on success. */
    public native boolean printIps(String path);

    /** Writes the report of the integer solution; true on success. */
    public native boolean printMip(String path);
}
