// XifSolve.java -- the Java side of the cross-interface test: solves each
// problem given as METHOD:FILE (a model with its data as
// METHOD:MODEL.mod:DATA.dat) through OvixSolver, exactly as test_xif does
// through the C routines, and prints every result for test_xif to compare:
//
//   case K                              (K = position of the argument)
//   ret status prim dual obj itcnt ips ipsobj mipret mip mipobj m n
//   tagx vx dx ipsvx ipsdx mipvx        (m row lines, then n column lines)
//   end
//
// with "unreadable" for the second to last line when the reader gives no
// problem.  Doubles
// are written by Double.toString, which reads back to the same double.

import org.zarn.ovix.OvixSolver;
import org.zarn.ovix.OvixSolverInfo;
import org.zarn.ovix.OvixSolverIpsInfo;

public class XifSolve {
    /** Takes the library's messages of this thread, so that standard output is ours. */
    static class Silent extends OvixSolver {
        @Override public void printHook(String msg) {}
    }

    static OvixSolver read(String file) {
        if (file.endsWith(".lp")) return OvixSolver.readLpt(file);
        if (file.endsWith(".mps")) return OvixSolver.readMps(file);
        // a model, and its data file after a colon
        int colon = file.indexOf(':');
        if (colon < 0) return OvixSolver.readModel(file, null, null);
        return OvixSolver.readModel(file.substring(0, colon), file.substring(colon + 1), null);
    }

    static StringBuilder out = new StringBuilder();

    static void put(Object... values) {
        for (int k = 0; k < values.length; k++) out.append(k == 0 ? "" : " ").append(values[k]);
        out.append('\n');
    }

    static void solve(String method, OvixSolver s) {
        int m = s.getNumRows(), n = s.getNumCols();
        if (m > 0 && n > 0 && !method.equals("unscaled")) s.scaleProb();
        int ret = 0, mipRet = 0;
        double obj = 0, ipsObj = 0, mipObj = 0;
        int ips = 0, mip = 0;
        boolean interior = method.equals("interior");
        if (interior) {
            ret = s.interior();
            ips = s.getIpsStat();
            ipsObj = s.getIpsObj();
        } else {
            if (method.equals("presolve")) s.setIntParm(OvixSolver.LPX_K_PRESOL, 1);
            if (method.equals("dual")) {
                s.setIntParm(OvixSolver.LPX_K_DUAL, 1);
                s.setIntParm(OvixSolver.LPX_K_DPHASE1, 2);
            }
            ret = s.simplex();
            if (method.equals("presolve")) {
                // as ovix solve: the basis that presolving recovers
                // factorized, another outcome settled by the direct path
                s.setIntParm(OvixSolver.LPX_K_PRESOL, 0);
                if (ret == OvixSolver.LPX_E_OK && s.getStatus() == OvixSolver.LPX_OPT)
                    s.warmUp();
                else if (ret != OvixSolver.LPX_E_FAIL && ret != OvixSolver.LPX_E_ITERLIM
                         && ret != OvixSolver.LPX_E_TIMELIM)
                    ret = s.simplex();
            }
            obj = s.getObjVal();
            if (method.equals("mip") && s.getClss() == OvixSolver.LPX_MIP
                && ret == OvixSolver.LPX_E_OK && s.getStatus() == OvixSolver.LPX_OPT) {
                mipRet = s.integer();
                mip = s.getMIPStat();
                mipObj = s.getMIPObj();
            }
        }
        put(ret, s.getStatus(), s.getPrimStat(), s.getDualStat(), obj,
            s.getIntParm(OvixSolver.LPX_K_ITCNT), ips, ipsObj, mipRet, mip, mipObj, m, n);
        OvixSolverInfo info = new OvixSolverInfo();
        OvixSolverIpsInfo ipsInfo = new OvixSolverIpsInfo();
        for (int k = 1; k <= m + n; k++) {
            boolean row = k <= m;
            int i = row ? k : k - m;
            if (row) s.getRowInfo(i, info); else s.getColInfo(i, info);
            double ipsVx = 0, ipsDx = 0, mipVx = 0;
            if (interior) {
                if (row) s.getIpsRow(i, ipsInfo); else s.getIpsCol(i, ipsInfo);
                ipsVx = ipsInfo.vx;
                ipsDx = ipsInfo.dx;
            }
            if (mip != 0) mipVx = row ? s.getMIPRow(i) : s.getMIPCol(i);
            put(info.tagx, info.vx, info.dx, ipsVx, ipsDx, mipVx);
        }
    }

    public static void main(String[] args) {
        Silent silent = new Silent();
        silent.enablePrints(false);
        for (int k = 0; k < args.length; k++) {
            int colon = args[k].indexOf(':');
            String method = args[k].substring(0, colon);
            put("case", k);
            try (OvixSolver s = read(args[k].substring(colon + 1))) {
                if (s == null)
                    put("unreadable");
                else
                    solve(method, s);
            }
            put("end");
        }
        silent.enablePrints(true);
        System.out.print(out);
        System.out.flush();
    }
}
