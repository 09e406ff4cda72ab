package org.zarn.ovix;

import static org.junit.jupiter.api.Assertions.*;
import static org.zarn.ovix.OvixSolver.*;

import java.util.ArrayList;
import java.util.Iterator;
import java.util.List;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;

/** Building, editing and reading back a problem through the binding. */
class ProblemTest {
    private final List<OvixSolver> made = new ArrayList<>();

    private OvixSolver solver() {
        OvixSolver s = new OvixSolver();
        made.add(s);
        return s;
    }

    @AfterEach
    void release() {
        for (OvixSolver s : made) s.close();
    }

    private static OvixSolverBounds rowBnds(OvixSolver s, int i) {
        OvixSolverBounds b = new OvixSolverBounds();
        s.getRowBnds(i, b);
        return b;
    }

    private static OvixSolverBounds colBnds(OvixSolver s, int j) {
        OvixSolverBounds b = new OvixSolverBounds();
        s.getColBnds(j, b);
        return b;
    }

    /** Row i of the matrix as a sorted list of "j:value". */
    private static List<String> row(OvixSolver s, int i) {
        int[] ndx = new int[1 + s.getNumCols()];
        double[] val = new double[1 + s.getNumCols()];
        int len = s.getMatRow(i, ndx, val);
        List<String> out = new ArrayList<>();
        for (int t = 1; t <= len; t++) out.add(ndx[t] + ":" + val[t]);
        out.sort(null);
        return out;
    }

    private static List<String> col(OvixSolver s, int j) {
        int[] ndx = new int[1 + s.getNumRows()];
        double[] val = new double[1 + s.getNumRows()];
        int len = s.getMatCol(j, ndx, val);
        List<String> out = new ArrayList<>();
        for (int t = 1; t <= len; t++) out.add(ndx[t] + ":" + val[t]);
        out.sort(null);
        return out;
    }

    /** 3 rows, 4 columns, names, bounds, objective and a matrix by triplets. */
    private OvixSolver small() {
        OvixSolver s = solver();
        s.setProbName("small");
        s.setObjName("cost");
        s.addRows(3);
        s.addCols(4);
        for (int i = 1; i <= 3; i++) s.setRowName(i, "r" + i);
        for (int j = 1; j <= 4; j++) s.setColName(j, "x" + j);
        s.setRowBnds(1, LPX_UP, 0, 10);
        s.setRowBnds(2, LPX_LO, 2, 0);
        s.setRowBnds(3, LPX_DB, -1, 1);
        for (int j = 1; j <= 4; j++) s.setColBnds(j, LPX_DB, 0, j);
        s.setObjDir(LPX_MAX);
        s.setObjC0(1.5);
        for (int j = 1; j <= 4; j++) s.setColCoef(j, 10 * j);
        s.setRowCoef(2, -0.5);
        int[] rn = {0, 1, 1, 2, 2, 3, 3};
        int[] cn = {0, 1, 2, 2, 3, 3, 4};
        double[] a = {0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
        s.loadMat3(6, rn, cn, a);
        return s;
    }

    @Test
    void freshSolverGetsAnEmptyProblemOnFirstUse() {
        OvixSolver s = solver();
        assertEquals(0, s.lp);
        assertEquals(0, s.getNumRows());
        assertNotEquals(0, s.lp);
        assertEquals(0, s.getNumCols());
        assertEquals(LPX_LP, s.getClss());
        assertEquals(LPX_MIN, s.getObjDir());
        assertNull(s.getProbName());
        assertNull(s.getObjName());
        // an object that never had a problem has nothing to release
        OvixSolver unused = new OvixSolver();
        unused.close();
        assertEquals(0, unused.lp);
    }

    @Test
    void everyValueReadsBack() {
        OvixSolver s = small();
        assertEquals("small", s.getProbName());
        assertEquals("cost", s.getObjName());
        assertEquals(3, s.getNumRows());
        assertEquals(4, s.getNumCols());
        assertEquals(6, s.getNumNz());
        assertEquals("r2", s.getRowName(2));
        assertEquals("x4", s.getColName(4));
        OvixSolverBounds b = rowBnds(s, 1);
        assertEquals(LPX_UP, b.typx);
        assertEquals(0, b.lb);
        assertEquals(10, b.ub);
        b = rowBnds(s, 2);
        assertEquals(LPX_LO, b.typx);
        assertEquals(2, b.lb);
        b = colBnds(s, 3);
        assertEquals(LPX_DB, b.typx);
        assertEquals(3, b.ub);
        assertEquals(LPX_MAX, s.getObjDir());
        assertEquals(1.5, s.getObjC0());
        assertEquals(30, s.getColCoef(3));
        assertEquals(-0.5, s.getRowCoef(2));
        assertEquals(0, s.getRowCoef(1));
        assertEquals(List.of("1:1.0", "2:2.0"), row(s, 1));
        assertEquals(List.of("2:4.0", "3:5.0"), col(s, 3));
        // a null value array reads only the indices; what the row does not
        // fill is left as it was
        int[] ndx = new int[10];
        java.util.Arrays.fill(ndx, -7);
        assertEquals(2, s.getMatRow(3, ndx, null));
        assertEquals(7, ndx[1] + ndx[2]);
        assertEquals(-7, ndx[0]);
        assertEquals(-7, ndx[3]);
    }

    @Test
    void newRowsAndColumnsAndFixedBounds() {
        OvixSolver s = solver();
        s.addRows(1);
        s.addCols(1);
        OvixSolverBounds b = rowBnds(s, 1);
        assertEquals(LPX_FR, b.typx);
        assertEquals(0, b.lb);
        assertEquals(0, b.ub);
        assertEquals(LPX_FX, colBnds(s, 1).typx);
        s.setColBnds(1, LPX_FX, 7, 9);
        b = colBnds(s, 1);
        assertEquals(7, b.lb);
        assertEquals(7, b.ub);
        s.reallocProb(200, 300);
        assertEquals(1, s.getNumRows());
        assertEquals(LPX_FX, colBnds(s, 1).typx);
    }

    @Test
    void namesAreErasedByNullAndCheckedWithoutAProblem() {
        OvixSolver s = solver();
        s.addRows(2);
        assertNull(s.getRowName(1));
        s.setRowName(1, "first");
        assertEquals("first", s.getRowName(1));
        s.setRowName(1, null);
        assertNull(s.getRowName(1));
        s.setProbName("p");
        s.setProbName(null);
        assertNull(s.getProbName());

        OvixSolver fresh = solver();
        assertTrue(OvixSolver.checkName("x_1[2]"));
        assertTrue(OvixSolver.checkName("a".repeat(255)));
        for (String bad : new String[] {"", "a b", "a".repeat(256), "tab\there"})
            assertFalse(OvixSolver.checkName(bad), bad);
        assertEquals(0, fresh.lp);
    }

    @Test
    void matrixRowsColumnsAndIterator() {
        OvixSolver s = small();
        s.setMatRow(1, 3, new int[] {0, 4, 1, 3}, new double[] {0, -1, 7, 8});
        assertEquals(List.of("1:7.0", "3:8.0", "4:-1.0"), row(s, 1));
        s.setMatCol(2, 1, new int[] {0, 3}, new double[] {0, 9});
        assertEquals(List.of("3:9.0"), col(s, 2));
        assertEquals(7, s.getNumNz());

        // an iterator that can be walked only once
        List<double[]> elems = List.of(new double[] {1, 1, 2.5}, new double[] {3, 4, -4});
        Iterator<double[]> it = elems.iterator();
        s.loadMat((OvixSolverMatSource)e -> {
            if (!it.hasNext()) return false;
            double[] x = it.next();
            e.i = (int)x[0];
            e.j = (int)x[1];
            e.coef = x[2];
            return true;
        });
        assertEquals(2, s.getNumNz());
        assertEquals(List.of("1:2.5"), row(s, 1));
        assertEquals(List.of("4:-4.0"), row(s, 3));

        // any class with a method mat serves; ending at once empties the matrix
        s.loadMat(new Object() {
            @SuppressWarnings("unused")
            public boolean mat(OvixSolverMatElement e) {
                return false;
            }
        });
        assertEquals(0, s.getNumNz());
        s.loadMat3(0, null, null, null);
        assertEquals(0, s.getNumNz());
    }

    @Test
    void marksClearAndDelete() {
        OvixSolver s = small();
        s.markRow(1, 5);
        s.markCol(4, -1);
        assertEquals(5, s.getRowMark(1));
        assertEquals(-1, s.getColMark(4));
        s.unmarkAll();
        assertEquals(0, s.getRowMark(1));
        assertEquals(0, s.getColMark(4));

        s.markCol(3, 1);
        s.clearMat();
        assertEquals(List.of(), col(s, 3));
        assertEquals(3, colBnds(s, 3).ub);
        assertEquals(4, s.getNumNz());
        s.unmarkAll();

        s.markRow(1, 1);
        s.markRow(3, 1);
        s.markCol(1, 1);
        s.delItems();
        assertEquals(1, s.getNumRows());
        assertEquals(3, s.getNumCols());
        assertEquals("r2", s.getRowName(1));
        assertEquals(LPX_LO, rowBnds(s, 1).typx);
        assertEquals("x2", s.getColName(1));
        assertEquals(0, s.getRowMark(1));
        assertEquals(List.of("1:3.0"), row(s, 1));
    }

    @Test
    void integerColumns() {
        OvixSolver s = small();
        s.setClss(LPX_MIP);
        assertEquals(LPX_MIP, s.getClss());
        assertEquals(LPX_CV, s.getColKind(1));
        assertEquals(0, s.getNumInt());
        s.setColKind(1, LPX_IV);
        s.setColKind(2, LPX_IV);
        assertEquals(LPX_IV, s.getColKind(1));
        assertEquals(2, s.getNumInt());
        assertEquals(1, s.getNumBin()); // column 1 has bounds 0 and 1, column 2 has 0 and 2
    }

    @Test
    void parameters() {
        OvixSolver s = solver();
        assertEquals(3, s.getIntParm(LPX_K_MSGLEV));
        assertEquals(200, s.getIntParm(LPX_K_OUTFRQ));
        assertEquals(-1, s.getIntParm(LPX_K_ITLIM));
        assertEquals(-1.0, s.getRealParm(LPX_K_TMLIM));
        assertEquals(Double.MAX_VALUE, s.getRealParm(LPX_K_OBJUL));
        s.setIntParm(LPX_K_MSGLEV, 1);
        s.setIntParm(LPX_K_ITLIM, -5);
        s.setRealParm(LPX_K_TOLBND, 1e-3);
        assertEquals(1, s.getIntParm(LPX_K_MSGLEV));
        assertEquals(-5, s.getIntParm(LPX_K_ITLIM));
        assertEquals(1e-3, s.getRealParm(LPX_K_TOLBND));
        s.resetParms();
        assertEquals(3, s.getIntParm(LPX_K_MSGLEV));
        assertEquals(1e-7, s.getRealParm(LPX_K_TOLBND));
    }

    @Test
    void scalingKeepsWhatTheCallerSees() {
        OvixSolver s = small();
        s.setMatRow(2, 2, new int[] {0, 2, 3}, new double[] {0, 3000.0, 0.004});
        for (int method = 0; method <= 3; method++) {
            s.setIntParm(LPX_K_SCALE, method);
            s.scaleProb();
            assertEquals(List.of("2:3000.0", "3:0.004"), rounded(row(s, 2)));
            assertEquals(10, rowBnds(s, 1).ub, 1e-12);
            assertEquals(2, rowBnds(s, 2).lb, 1e-12);
            assertEquals(40, s.getColCoef(4), 1e-12);
            assertEquals(-0.5, s.getRowCoef(2), 1e-15);
            assertEquals(4, colBnds(s, 4).ub, 1e-12);
            s.unscaleProb();
            assertEquals(List.of("2:3000.0", "3:0.004"), rounded(row(s, 2)));
        }
    }

    private static List<String> rounded(List<String> elems) {
        List<String> out = new ArrayList<>();
        for (String e : elems) {
            String[] p = e.split(":");
            out.add(p[0] + ":" +
                    Double.parseDouble(String.format("%.10g", Double.parseDouble(p[1]))));
        }
        return out;
    }
}
