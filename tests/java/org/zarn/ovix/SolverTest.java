package org.zarn.ovix;

import static org.junit.jupiter.api.Assertions.*;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.function.Consumer;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** Solvers, solutions, analysis routines and files through the binding. */
class SolverTest {
    static final double EPS = 1e-9;

    /**
     * max 3 x1 + 2 x2 subject to r1: x1 + x2 <= r1max, r2: x1 + 3 x2 <= 7, 0 <= x1 <= 3, x2 >= 0.
     * With r1max = 4 the optimum is x1 = 3 (at its bound), x2 = 1, z = 11; r1 is active with dual
     * value 2, x1 has reduced cost 1, x2 and r2 (= 6) are basic.
     */
    static OvixSolver build(double r1max) {
        OvixSolver p = new OvixSolver();
        p.setIntParm(OvixSolver.LPX_K_MSGLEV, 0);
        p.setObjDir(OvixSolver.LPX_MAX);
        p.addRows(2);
        p.addCols(2);
        p.setRowName(1, "r1");
        p.setRowName(2, "r2");
        p.setColName(1, "x1");
        p.setColName(2, "x2");
        p.setRowBnds(1, OvixSolver.LPX_UP, 0, r1max);
        p.setRowBnds(2, OvixSolver.LPX_UP, 0, 7);
        p.setColBnds(1, OvixSolver.LPX_DB, 0, 3);
        p.setColBnds(2, OvixSolver.LPX_LO, 0, 0);
        p.setColCoef(1, 3);
        p.setColCoef(2, 2);
        p.loadMat3(4, new int[] {0, 1, 1, 2, 2}, new int[] {0, 1, 2, 1, 2},
                   new double[] {0, 1, 1, 1, 3});
        return p;
    }

    private OvixSolver s;

    @BeforeEach
    void solve() {
        s = build(4);
        assertEquals(OvixSolver.LPX_E_OK, s.simplex());
    }

    @AfterEach
    void release() {
        s.close();
    }

    static void assertInfo(OvixSolverInfo info, int tagx, double vx, double dx) {
        assertEquals(tagx, info.tagx);
        assertEquals(vx, info.vx, EPS);
        assertEquals(dx, info.dx, EPS);
    }

    @Test
    void simplexSolutionAndItsCheck() {
        assertEquals(OvixSolver.LPX_OPT, s.getStatus());
        assertEquals(OvixSolver.LPX_P_FEAS, s.getPrimStat());
        assertEquals(OvixSolver.LPX_D_FEAS, s.getDualStat());
        assertEquals(11, s.getObjVal(), EPS);
        OvixSolverInfo info = new OvixSolverInfo();
        s.getRowInfo(1, info);
        assertInfo(info, OvixSolver.LPX_NU, 4, 2);
        s.getRowInfo(2, info);
        assertInfo(info, OvixSolver.LPX_BS, 6, 0);
        s.getColInfo(1, info);
        assertInfo(info, OvixSolver.LPX_NU, 3, 1);
        s.getColInfo(2, info);
        assertInfo(info, OvixSolver.LPX_BS, 1, 0);

        OvixSolverKkt kkt = new OvixSolverKkt();
        kkt.pe_quality = kkt.db_quality = kkt.cs_quality = -1;
        s.checkKkt(0, kkt);
        for (int q : new int[] {kkt.pe_quality, kkt.pb_quality, kkt.de_quality, kkt.db_quality,
                                kkt.cs_quality})
            assertEquals('H', q);
        assertEquals(0, kkt.pe_ae_max, EPS);
        assertEquals(0, kkt.db_ae_ind);

        // a changed bound and a re-solve from the kept basis
        s.setColBnds(1, OvixSolver.LPX_DB, 0, 2);
        assertEquals(OvixSolver.LPX_E_OK, s.simplex());
        assertEquals(2 * 3 + 2 * 5.0 / 3, s.getObjVal(), EPS);
        s.getColInfo(2, info);
        assertEquals(5.0 / 3, info.vx, EPS);
    }

    @Test
    void everySolverReturnsItsCode() {
        assertEquals(OvixSolver.LPX_E_OK, s.warmUp());
        assertEquals(OvixSolver.LPX_E_OK, s.primOpt());
        assertEquals(OvixSolver.LPX_E_OK, s.dualOpt());
        s.stdBasis();
        assertEquals(OvixSolver.LPX_E_OK, s.warmUp());
        assertEquals(OvixSolver.LPX_E_OK, s.primArt()); // phase I only: the origin
        assertEquals(0, s.getObjVal(), EPS);
        assertEquals(OvixSolver.LPX_E_OK, s.primOpt());
        assertEquals(11, s.getObjVal(), EPS);
        s.advBasis();
        assertEquals(OvixSolver.LPX_E_OK, s.simplex());
        // a basis set by hand: the optimal one
        s.setRowStat(1, OvixSolver.LPX_NU);
        s.setRowStat(2, OvixSolver.LPX_BS);
        s.setColStat(1, OvixSolver.LPX_NU);
        s.setColStat(2, OvixSolver.LPX_BS);
        assertEquals(OvixSolver.LPX_E_OK, s.warmUp());
        assertEquals(OvixSolver.LPX_OPT, s.getStatus());

        assertEquals(OvixSolver.LPX_E_OK, s.interior());
        assertEquals(OvixSolver.LPX_T_OPT, s.getIpsStat());
        assertEquals(11, s.getIpsObj(), 1e-6);
        OvixSolverIpsInfo ips = new OvixSolverIpsInfo();
        s.getIpsCol(1, ips);
        assertEquals(3, ips.vx, 1e-6);
        s.getIpsRow(1, ips);
        assertEquals(2, ips.dx, 1e-6);
        try (OvixSolver empty = new OvixSolver()) {
            empty.setIntParm(OvixSolver.LPX_K_MSGLEV, 0);
            assertEquals(OvixSolver.LPX_E_FAIL, empty.interior());
        }

        try (OvixSolver mip = build(4.5)) {
            mip.setClss(OvixSolver.LPX_MIP);
            mip.setColKind(1, OvixSolver.LPX_IV);
            mip.setColKind(2, OvixSolver.LPX_IV);
            assertEquals(OvixSolver.LPX_E_OK, mip.simplex());
            assertEquals(9 + 2 * 4.0 / 3, mip.getObjVal(), EPS);
            assertEquals(OvixSolver.LPX_E_OK, mip.integer());
            assertEquals(OvixSolver.LPX_I_OPT, mip.getMIPStat());
            assertEquals(11, mip.getMIPObj(), EPS);
            assertEquals(3, mip.getMIPCol(1), EPS);
            assertEquals(1, mip.getMIPCol(2), EPS);
            assertEquals(4, mip.getMIPRow(1), EPS);
        }
    }

    /** Value of variable k in a sparse vector, 0 when absent. */
    static double at(int len, int[] ndx, double[] val, int k) {
        double v = 0;
        for (int t = 1; t <= len; t++)
            if (ndx[t] == k) v += val[t];
        return v;
    }

    @Test
    void analysisRoutinesOnTheOptimalBasis() {
        // x2 = x[1] - x[3]: the row of basic x2 (k = 4) over non-basic r1 and x1
        int[] ndx = new int[3];
        double[] val = new double[3];
        int len = s.evalTabRow(4, ndx, val);
        assertEquals(2, len);
        assertEquals(1, at(len, ndx, val, 1), EPS);
        assertEquals(-1, at(len, ndx, val, 3), EPS);
        // x2 goes up as x1 leaves its upper bound, down as r1 leaves its own
        assertEquals(3, s.dualRatioTest(len, ndx, val, +1, 1e-9));
        assertEquals(1, s.dualRatioTest(len, ndx, val, -1, 1e-9));

        // column of non-basic x1 (k = 3): x2 changes by -1, r2 by 1 - 3 = -2
        len = s.evalTabCol(3, ndx, val);
        assertEquals(2, len);
        assertEquals(-1, at(len, ndx, val, 4), EPS);
        assertEquals(-2, at(len, ndx, val, 2), EPS);
        // x1 going down raises r2 from 6 to its bound 7 first (x2 has none)
        assertEquals(2, s.primRatioTest(len, ndx, val, -1, 1e-9));
        assertEquals(4, s.primRatioTest(len, ndx, val, +1, 1e-9));

        assertEquals(3 + 1, s.evalActivity(2, new int[] {0, 1, 2}, new double[] {0, 1, 1}), EPS);
        // a new column of cost 0 with 2 in r1: 0 - 2 * 2
        assertEquals(-4, s.evalRedCost(1, new int[] {0, 1}, new double[] {0, 2}), EPS);

        // x1 + x2 = r1 through the non-basic variables
        int[] rn = {0, 1, 2};
        double[] rv = {0, 1, 1};
        len = s.transformRow(2, rn, rv);
        assertEquals(1, at(len, rn, rv, 1), EPS);
        assertEquals(0, at(len, rn, rv, 3), EPS);
        // a new column (1, 1): basic x2 changes by -1, r2 by 1 - 3 = -2
        int[] cn = {0, 1, 2};
        double[] cv = {0, 1, 1};
        len = s.transformCol(2, cn, cv);
        assertEquals(-1, at(len, cn, cv, 4), EPS);
        assertEquals(-2, at(len, cn, cv, 2), EPS);

        // r1 + x2 = x1 + 2 x2 over columns
        int[] fn = {0, 1, 4};
        double[] fv = {0, 1, 1};
        len = s.reduceForm(2, fn, fv, new double[3]);
        assertEquals(2, len);
        assertArrayEquals(new int[] {0, 1, 2}, fn);
        assertEquals(1, fv[1], EPS);
        assertEquals(2, fv[2], EPS);
        fn = new int[] {0, 2, 0};
        fv = new double[] {0, 1, 0};
        assertEquals(2, s.reduceForm(1, fn, fv, null));

        // x2 = 1 is integral: no cut
        len = s.evalTabRow(4, ndx, val);
        assertEquals(-2, s.mixedGomory(new int[] {0, 1, 1}, len, ndx, val, null));

        // x2 down to 0: r1 gives way at cost 2; up to 2: x1 at cost 1 (maximizing: degradations <= 0)
        OvixSolverObjChg chg = new OvixSolverObjChg();
        s.estimObjChg(4, 0, 2, null, null, chg);
        assertEquals(-2, chg.dnChg, EPS);
        assertEquals(-1, chg.upChg, EPS);
        chg.dnChg = chg.upChg = 0;
        s.estimObjChg(4, 0, 2, new int[3], new double[3], chg);
        assertEquals(-2, chg.dnChg, EPS);
    }

    private record Case(String what, Class<? extends Throwable> error, Consumer<OvixSolver> call) {}

    @Test
    void badArgumentsAreRefusedBeforeTheLibraryRuns() {
        int[] i2 = new int[2];
        double[] d2 = new double[2];
        int[] i3 = new int[3];
        double[] d3 = new double[3];
        List<Case> cases = List.of(
            new Case("evalTabRow short ndx", IllegalArgumentException.class,
                     p -> p.evalTabRow(4, i2, d3)),
            new Case("evalTabRow null val", NullPointerException.class,
                     p -> p.evalTabRow(4, i3, null)),
            new Case("evalTabCol short val", IllegalArgumentException.class,
                     p -> p.evalTabCol(3, i3, d2)),
            new Case("transformRow short for n", IllegalArgumentException.class,
                     p -> p.transformRow(1, i2, d2)),
            new Case("transformCol short for len", IllegalArgumentException.class,
                     p -> p.transformCol(3, i3, new double[4])),
            new Case("primRatioTest short", IllegalArgumentException.class,
                     p -> p.primRatioTest(2, i2, d3, 1, 1e-9)),
            new Case("dualRatioTest null ndx", NullPointerException.class,
                     p -> p.dualRatioTest(1, null, d2, 1, 1e-9)),
            new Case("evalActivity short val", IllegalArgumentException.class,
                     p -> p.evalActivity(2, i3, d2)),
            new Case("evalRedCost null val", NullPointerException.class,
                     p -> p.evalRedCost(1, i2, null)),
            new Case("reduceForm short work", IllegalArgumentException.class,
                     p -> p.reduceForm(1, i3, d3, d2)),
            new Case("mixedGomory short kind", IllegalArgumentException.class,
                     p -> p.mixedGomory(i2, 1, i3, d3, null)),
            new Case("mixedGomory null kind", NullPointerException.class,
                     p -> p.mixedGomory(null, 1, i3, d3, null)),
            new Case("estimObjChg short scratch", IllegalArgumentException.class,
                     p -> p.estimObjChg(4, 0, 2, i2, null, new OvixSolverObjChg())),
            new Case("estimObjChg null holder", NullPointerException.class,
                     p -> p.estimObjChg(4, 0, 2, null, null, null)),
            new Case("getColInfo null holder", NullPointerException.class,
                     p -> p.getColInfo(1, null)),
            new Case("getIpsRow null holder", NullPointerException.class,
                     p -> p.getIpsRow(1, null)),
            new Case("checkKkt null holder", NullPointerException.class,
                     p -> p.checkKkt(0, null)),
            new Case("writeMps null path", NullPointerException.class, p -> p.writeMps(null)),
            new Case("writeLpt null path", NullPointerException.class, p -> p.writeLpt(null)),
            new Case("readBas null path", NullPointerException.class, p -> p.readBas(null)),
            new Case("writeBas null path", NullPointerException.class, p -> p.writeBas(null)),
            new Case("printProb null path", NullPointerException.class, p -> p.printProb(null)),
            new Case("printSol null path", NullPointerException.class, p -> p.printSol(null)),
            new Case("printIps null path", NullPointerException.class, p -> p.printIps(null)),
            new Case("printMip null path", NullPointerException.class, p -> p.printMip(null)),
            new Case("readMps null path", NullPointerException.class, p -> OvixSolver.readMps(null)),
            new Case("readLpt null path", NullPointerException.class, p -> OvixSolver.readLpt(null)),
            new Case("readMps null class", NullPointerException.class,
                     p -> OvixSolver.readMps(null, "x.mps")),
            new Case("readLpt null class", NullPointerException.class,
                     p -> OvixSolver.readLpt(null, "x.lp")),
            new Case("readModel null model", NullPointerException.class,
                     p -> OvixSolver.readModel(null, "x.dat", null)),
            new Case("readModel null class", NullPointerException.class,
                     p -> OvixSolver.readModel(null, "x.mod", null, null)));
        for (Case c : cases) {
            assertThrows(c.error, () -> c.call.accept(s), c.what);
            assertEquals(OvixSolver.LPX_OPT, s.getStatus(), c.what);
        }
        IllegalArgumentException e =
            assertThrows(IllegalArgumentException.class, () -> s.transformRow(1, i2, d2));
        assertEquals("transformRow: ndx.length = 2; at least 3 elements needed", e.getMessage());
        NullPointerException n = assertThrows(NullPointerException.class, () -> s.printSol(null));
        assertEquals("printSol: path is null", n.getMessage());
        n = assertThrows(NullPointerException.class, () -> OvixSolver.readModel(null, null, null));
        assertEquals("readModel: model is null", n.getMessage());
        assertEquals(1, OvixSolver.ownedProblems());
    }

    static class KktWithoutCs {
        public double pe_ae_max = -1;
        public int pe_ae_row, pe_re_row, pe_quality;
        public double pe_re_max;
    }

    @Test
    void holdersAreFilledWhole() {
        KktWithoutCs k = new KktWithoutCs();
        assertThrows(NoSuchFieldError.class, () -> s.checkKkt(0, k));
        assertEquals(-1, k.pe_ae_max);
        // any class with the fields serves
        Object info = new Object() {
            public int tagx;
            public double vx, dx;
        };
        s.getColInfo(2, info);
    }

    @Test
    void interiorInTwoThreadsAtOnce() throws Exception {
        double[] obj = new double[8];
        Thread[] threads = new Thread[obj.length];
        for (int t = 0; t < threads.length; t++) {
            final int slot = t;
            threads[t] = new Thread(() -> {
                for (int rep = 0; rep < 20; rep++) {
                    try (OvixSolver p = build(4 + slot)) {
                        assertEquals(OvixSolver.LPX_E_OK, p.interior());
                        obj[slot] = p.getIpsObj();
                    }
                }
            });
        }
        for (Thread t : threads) t.start();
        for (Thread t : threads) t.join();
        // r1max = 4 + t: x1 = 3, x2 = min(1 + t, 4/3)
        for (int t = 0; t < obj.length; t++)
            assertEquals(9 + 2 * Math.min(1 + t, 4.0 / 3), obj[t], 1e-6, "thread " + t);
    }

    @TempDir Path dir;

    /** Same columns: bounds, objective coefficients and elements. */
    static void assertSameColumns(OvixSolver a, OvixSolver b) {
        assertEquals(a.getNumCols(), b.getNumCols());
        assertEquals(a.getObjDir(), b.getObjDir());
        OvixSolverBounds ba = new OvixSolverBounds(), bb = new OvixSolverBounds();
        for (int j = 1; j <= a.getNumCols(); j++) {
            assertEquals(a.getColCoef(j), b.getColCoef(j), EPS);
            a.getColBnds(j, ba);
            b.getColBnds(j, bb);
            assertEquals(ba.typx, bb.typx);
            assertEquals(ba.ub, bb.ub, EPS);
        }
    }

    String file(String name) { return dir.resolve(name).toString(); }

    @Test
    void filesRoundTrip() throws IOException {
        assertTrue(s.writeMps(file("p.mps")));
        assertTrue(s.writeLpt(file("p.lp")));
        assertTrue(s.writeBas(file("p.bas")));
        try (OvixSolver m = OvixSolver.readMps(file("p.mps"));
             OvixSolver l = OvixSolver.readLpt(file("p.lp"))) {
            assertNotNull(m);
            assertNotNull(l);
            assertEquals(OvixSolver.class, m.getClass());
            assertEquals(3, OvixSolver.ownedProblems());
            l.setIntParm(OvixSolver.LPX_K_MSGLEV, 0);
            assertSameColumns(s, l);
            assertEquals(2, l.getNumRows());
            assertEquals(4, l.getNumNz());
            m.setIntParm(OvixSolver.LPX_K_MSGLEV, 0);
            m.setObjDir(OvixSolver.LPX_MAX); // MPS files carry no direction
            assertSameColumns(s, m);
            assertEquals(3, m.getNumRows()); // the objective as a free row
            // the optimal basis read back needs no iterations
            assertTrue(l.readBas(file("p.bas")));
            assertEquals(OvixSolver.LPX_E_OK, l.warmUp());
            assertEquals(OvixSolver.LPX_OPT, l.getStatus());
            assertEquals(11, l.getObjVal(), EPS);
        }
        assertEquals(1, OvixSolver.ownedProblems());

        String missing = file("missing.mps");
        s.setIntParm(OvixSolver.LPX_K_MSGLEV, 0);
        assertNull(OvixSolver.readMps(missing));
        assertNull(OvixSolver.readLpt(file("missing.lp")));
        assertFalse(s.readBas(missing));
        Files.writeString(dir.resolve("bad.mps"), "NAME\nROWS\n X  R\nENDATA\n");
        assertNull(OvixSolver.readMps(file("bad.mps")));
        assertEquals(1, OvixSolver.ownedProblems());
    }

    /** Its constructor makes a problem of its own, which the read one replaces. */
    static class Quiet extends OvixSolver {
        Quiet() { setIntParm(LPX_K_MSGLEV, 0); }
    }

    static class NoPlainConstructor extends OvixSolver {
        NoPlainConstructor(int unused) {}
    }

    static class Throwing extends OvixSolver {
        Throwing() {
            addRows(5);
            throw new IllegalStateException("constructor failed");
        }
    }

    @Test
    @SuppressWarnings({"unchecked", "rawtypes"})
    void readersConstructTheGivenClass() throws IOException {
        assertTrue(s.writeMps(file("p.mps")));
        assertTrue(s.writeLpt(file("p.lp")));
        long memory = OvixSolver.memoryInUse();
        try (Quiet m = OvixSolver.readMps(Quiet.class, file("p.mps"));
             Quiet l = OvixSolver.readLpt(Quiet.class, file("p.lp"))) {
            assertEquals(Quiet.class, m.getClass());
            assertEquals(3, m.getNumRows()); // the read problem, not the constructor's
            assertEquals(2, l.getNumRows());
            assertEquals(3, OvixSolver.ownedProblems());
        }
        assertEquals(memory, OvixSolver.memoryInUse());

        String mps = file("p.mps");
        assertThrows(NoSuchMethodError.class, () -> OvixSolver.readMps(NoPlainConstructor.class, mps));
        IllegalStateException e =
            assertThrows(IllegalStateException.class, () -> OvixSolver.readMps(Throwing.class, mps));
        assertEquals("constructor failed", e.getMessage());
        assertThrows(IllegalStateException.class, () -> OvixSolver.readLpt(Throwing.class, file("p.lp")));
        IllegalArgumentException a = assertThrows(
            IllegalArgumentException.class, () -> OvixSolver.readMps((Class) String.class, mps));
        assertEquals("readMps: cls is not OvixSolver or a subclass", a.getMessage());
        // a missing file is null before any object is made
        s.setIntParm(OvixSolver.LPX_K_MSGLEV, 0);
        assertNull(OvixSolver.readMps(NoPlainConstructor.class, file("missing.mps")));
        assertEquals(1, OvixSolver.ownedProblems());
        assertEquals(memory, OvixSolver.memoryInUse());
    }

    static final String MODEL = "set J;\nparam c{J};\nvar x{J} >= 0, <= 1;\n"
        + "maximize z: sum{j in J} c[j] * x[j];\ns.t. cap: sum{j in J} x[j] <= 2;\n"
        + "display c;\nend;\n";
    static final String DATA = "data;\nset J := a b c;\nparam c := a 1 b 2 c 3;\nend;\n";

    @Test
    void readModelWithDataAndOutput() throws IOException {
        Files.writeString(dir.resolve("m.mod"), MODEL);
        Files.writeString(dir.resolve("m.dat"), DATA);
        Files.writeString(dir.resolve("inline.mod"), MODEL.replace("end;\n", DATA));
        Files.writeString(dir.resolve("bad.mod"), "var x;\nmaximize z: x +;\nend;\n");
        s.setIntParm(OvixSolver.LPX_K_MSGLEV, 0);
        String[][] reads = {{"m.mod", "m.dat", "out.txt"}, {"inline.mod", null, null}};
        for (String[] r : reads) {
            String out = r[2] == null ? null : file(r[2]);
            try (OvixSolver p = OvixSolver.readModel(file(r[0]), r[1] == null ? null : file(r[1]),
                                                     out)) {
                assertNotNull(p, r[0]);
                assertEquals(OvixSolver.class, p.getClass());
                assertEquals(2, p.getNumRows()); // the objective row and cap
                assertEquals(3, p.getNumCols());
                assertEquals("x[c]", p.getColName(3));
                p.setIntParm(OvixSolver.LPX_K_MSGLEV, 0);
                assertEquals(OvixSolver.LPX_E_OK, p.simplex());
                assertEquals(5, p.getObjVal(), EPS);
            }
        }
        assertTrue(Files.readString(dir.resolve("out.txt")).contains("c[a]"));
        assertNull(OvixSolver.readModel(file("bad.mod"), null, null));
        assertNull(OvixSolver.readModel(file("missing.mod"), null, null));
        assertNull(OvixSolver.readModel(file("m.mod"), file("missing.dat"), null));
        assertEquals(1, OvixSolver.ownedProblems());

        long memory = OvixSolver.memoryInUse();
        try (Quiet q = OvixSolver.readModel(Quiet.class, file("inline.mod"), null, null)) {
            assertEquals(3, q.getNumCols());
        }
        assertThrows(IllegalStateException.class,
                     () -> OvixSolver.readModel(Throwing.class, file("inline.mod"), null, null));
        assertEquals(memory, OvixSolver.memoryInUse());
    }

    @Test
    void reportsAndUnwritablePaths() throws IOException {
        assertEquals(0, s.printProb(file("prob.txt")));
        assertTrue(s.printSol(file("sol.txt")));
        assertEquals(OvixSolver.LPX_E_OK, s.interior());
        assertTrue(s.printIps(file("ips.txt")));
        assertTrue(Files.readString(dir.resolve("sol.txt")).contains("x2"));
        try (OvixSolver mip = build(4.5)) {
            mip.setClss(OvixSolver.LPX_MIP);
            mip.setColKind(2, OvixSolver.LPX_IV);
            mip.simplex();
            mip.integer();
            assertTrue(mip.printMip(file("mip.txt")));
        }
        String bad = file("no/such/dir/f");
        assertFalse(s.writeMps(bad));
        assertFalse(s.writeLpt(bad));
        assertFalse(s.writeBas(bad));
        assertEquals(1, s.printProb(bad));
        assertFalse(s.printSol(bad));
        assertFalse(s.printIps(bad));
        assertFalse(new File(bad).exists());
    }
}
