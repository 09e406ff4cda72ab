// SolveMps.java -- reads an MPS file, solves it by the simplex method and, when
// it has integer columns, by branch and bound; prints the solution and writes
// the final basis.
//
//   java -Djava.library.path=LIBDIR -cp ovix.jar:OUT SolveMps FILE.mps [BASIS]

import org.zarn.ovix.OvixSolver;
import org.zarn.ovix.OvixSolverInfo;

public class SolveMps {
    public static void main(String[] args) {
        if (args.length < 1 || args.length > 2) {
            System.err.println("usage: SolveMps FILE.mps [BASIS]");
            System.exit(2);
        }
        OvixSolver s = OvixSolver.readMps(args[0]);
        if (s == null) {
            System.err.println(args[0] + ": cannot read the problem");
            System.exit(1);
        }
        try (s) {
            s.setIntParm(OvixSolver.LPX_K_MSGLEV, 1); // errors only
            int ret = s.simplex();
            if (ret != OvixSolver.LPX_E_OK || s.getStatus() != OvixSolver.LPX_OPT) {
                System.out.println("simplex: return code " + ret + ", status " + s.getStatus());
                System.exit(1);
            }
            System.out.printf("LP optimum: %.4f%n", s.getObjVal());
            OvixSolverInfo info = new OvixSolverInfo();
            boolean mip = s.getClss() == OvixSolver.LPX_MIP && s.getNumInt() > 0;
            if (mip) {
                ret = s.integer();
                if (ret != OvixSolver.LPX_E_OK || s.getMIPStat() != OvixSolver.LPX_I_OPT) {
                    System.out.println("integer: return code " + ret + ", status "
                                       + s.getMIPStat());
                    System.exit(1);
                }
                System.out.printf("integer optimum: %.4f%n", s.getMIPObj());
            }
            for (int j = 1; j <= s.getNumCols(); j++) {
                double x;
                if (mip) {
                    x = s.getMIPCol(j);
                } else {
                    s.getColInfo(j, info);
                    x = info.vx;
                }
                System.out.printf("  %-12s %12.4f%n", s.getColName(j), x);
            }
            if (args.length == 2 && !s.writeBas(args[1])) {
                System.err.println(args[1] + ": cannot write the basis");
                System.exit(1);
            }
            if (args.length == 2) System.out.println("basis written to " + args[1]);
        }
    }
}
