import org.zarn.ovix.OvixSolver;
import org.zarn.ovix.OvixSolverMatElement;
import org.zarn.ovix.OvixSolverMatSource;

import java.util.Arrays;

/**
 * Cost of the Java binding: a native call that does almost nothing, a setter and a getter, and
 * building a sparse m x n matrix with k elements per row three ways (row by row, triplets, a
 * matrix source), then reading it back row by row. Prints medians over the runs.
 */
public class JniCalls {
    static int m = 20000, n = 20000, k = 10, runs = 7, calls = 2_000_000;
    static String solveFile = null;

    static double median(double[] v) {
        double[] s = v.clone();
        Arrays.sort(s);
        return s[s.length / 2];
    }

    interface Body {
        void run(OvixSolver s);
    }

    /** Median seconds of body over the runs, each on a fresh problem prepared by prep. */
    static double time(Body prep, Body body) {
        double[] t = new double[runs];
        for (int r = -2; r < runs; r++) { // two warm-up runs for the JIT
            try (OvixSolver s = new OvixSolver()) {
                prep.run(s);
                long t0 = System.nanoTime();
                body.run(s);
                long t1 = System.nanoTime();
                if (r >= 0) t[r] = (t1 - t0) * 1e-9;
            }
        }
        return median(t);
    }

    static int col(int i, int t) { return (int)((i * 7919L + t * 104729L) % n) + 1; }

    static void shape(OvixSolver s) {
        s.addRows(m);
        s.addCols(n);
    }

    static void rows(OvixSolver s) {
        int[] ndx = new int[k + 1];
        double[] val = new double[k + 1];
        for (int i = 1; i <= m; i++) {
            for (int t = 1; t <= k; t++) {
                ndx[t] = col(i, t);
                val[t] = t;
            }
            s.setMatRow(i, k, ndx, val);
        }
    }

    public static void main(String[] args) {
        for (int a = 0; a + 1 < args.length; a += 2) {
            if (args[a].equals("--solve")) {
                solveFile = args[a + 1];
                continue;
            }
            int v = Integer.parseInt(args[a + 1]);
            switch (args[a]) {
                case "--rows" -> m = n = v;
                case "--per-row" -> k = v;
                case "--runs" -> runs = v;
                case "--calls" -> calls = v;
                default -> throw new IllegalArgumentException("unknown option " + args[a]);
            }
        }
        int nz = m * k;
        System.out.printf("m = n = %d, %d elements per row, %d elements, %d runs (medians)%n",
                          m, k, nz, runs);

        int[] sink = {0};
        double trivial = time(s -> s.addRows(1), s -> {
            for (int c = 0; c < calls; c++) sink[0] += s.getNumRows();
        });
        System.out.printf("getNumRows            %8.1f ns/call%n", trivial / calls * 1e9);
        double setter = time(JniCalls::shape, s -> {
            for (int c = 0; c < calls; c++) s.setColCoef(c % n + 1, c);
        });
        System.out.printf("setColCoef            %8.1f ns/call%n", setter / calls * 1e9);
        double getter = time(JniCalls::shape, s -> {
            double sum = 0;
            for (int c = 0; c < calls; c++) sum += s.getColCoef(c % n + 1);
            sink[0] += (int) sum;
        });
        System.out.printf("getColCoef            %8.1f ns/call%n", getter / calls * 1e9);

        double byRows = time(JniCalls::shape, JniCalls::rows);
        System.out.printf("setMatRow, all rows   %8.1f ms  (%.1f ns/element)%n", byRows * 1e3,
                          byRows / nz * 1e9);

        int[] rn = new int[nz + 1], cn = new int[nz + 1];
        double[] av = new double[nz + 1];
        for (int i = 1, p = 1; i <= m; i++)
            for (int t = 1; t <= k; t++, p++) {
                rn[p] = i;
                cn[p] = col(i, t);
                av[p] = t;
            }
        double triplets = time(JniCalls::shape, s -> s.loadMat3(nz, rn, cn, av));
        System.out.printf("loadMat3              %8.1f ms  (%.1f ns/element)%n", triplets * 1e3,
                          triplets / nz * 1e9);

        double source = time(JniCalls::shape, s -> {
            int[] p = {0};
            s.loadMat((OvixSolverMatSource) (OvixSolverMatElement e) -> {
                if (p[0] == nz) return false;
                p[0]++;
                e.i = rn[p[0]];
                e.j = cn[p[0]];
                e.coef = av[p[0]];
                return true;
            });
        });
        System.out.printf("loadMat (source)      %8.1f ms  (%.1f ns/element)%n", source * 1e3,
                          source / nz * 1e9);

        double readBack = time(s -> { shape(s); rows(s); }, s -> {
            int[] ndx = new int[n + 1];
            double[] val = new double[n + 1];
            for (int i = 1; i <= m; i++) sink[0] += s.getMatRow(i, ndx, val);
        });
        System.out.printf("getMatRow, all rows   %8.1f ms  (%.1f ns/element)%n", readBack * 1e3,
                          readBack / nz * 1e9);
        if (solveFile != null) solve(solveFile);
        if (sink[0] == 42) System.out.println();
    }

    /**
     * Median seconds of simplex() on the problem of an MPS file, read afresh for every run (the
     * read is not timed); bench_jnibase's BM_SimplexMps times the same solve from C.
     */
    static void solve(String path) {
        double[] t = new double[runs];
        double obj = 0;
        for (int r = -1; r < runs; r++) { // one warm-up run
            OvixSolver s = OvixSolver.readMps(path);
            if (s == null) throw new IllegalArgumentException(path + ": cannot read");
            try (s) {
                s.setIntParm(OvixSolver.LPX_K_MSGLEV, 0);
                long t0 = System.nanoTime();
                int ret = s.simplex();
                long t1 = System.nanoTime();
                if (ret != OvixSolver.LPX_E_OK) throw new IllegalStateException("simplex: " + ret);
                obj = s.getObjVal();
                if (r >= 0) t[r] = (t1 - t0) * 1e-9;
            }
        }
        System.out.printf("simplex (%s) %8.1f ms  objective %.9g%n",
                          new java.io.File(path).getName(), median(t) * 1e3, obj);
    }
}
