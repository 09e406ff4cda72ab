package org.zarn.ovix;

/** Main class of the child JVMs of HooksTest: makes the library fault on a bad row number. */
public class FaultChild extends OvixSolver {
    @Override
    public void faultHook(String msg) {
        System.out.println("faultHook: " + msg);
        System.out.flush();
    }

    /** Modes: hooked (enablePrints(false)), plain (no hooks), restored (false, then true). */
    public static void main(String[] args) {
        FaultChild s = new FaultChild();
        s.addRows(3);
        if (!args[0].equals("plain")) s.enablePrints(false);
        if (args[0].equals("restored")) s.enablePrints(true);
        s.getRowName(5);
        System.out.println("after the fault");
    }
}
