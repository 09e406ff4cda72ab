// BuildProblem.java -- a program that uses the installed Java binding: builds
// a small problem through org.zarn.ovix.OvixSolver and prints its size.
//
//   javac -cp PREFIX/share/java/ovix.jar -d OUT BuildProblem.java
//   java -Djava.library.path=PREFIX/lib -cp PREFIX/share/java/ovix.jar:OUT BuildProblem

import org.zarn.ovix.OvixSolver;

public class BuildProblem {
    public static void main(String[] args) {
        try (OvixSolver s = new OvixSolver()) {
            s.setProbName("SMALL");
            s.addRows(1);
            s.addCols(2);
            s.setRowBnds(1, OvixSolver.LPX_UP, 0, 4);      // x1 + 2 x2 <= 4
            s.setMatRow(1, 2, new int[] {0, 1, 2}, new double[] {0, 1, 2}); // element 0 unused
            s.setObjDir(OvixSolver.LPX_MAX);
            s.setColCoef(1, 1);
            s.setColCoef(2, 1);
            System.out.println(s.getProbName() + ": " + s.getNumRows() + " row, " + s.getNumCols()
                               + " columns, " + s.getNumNz() + " non-zeros");
        }
    }
}
