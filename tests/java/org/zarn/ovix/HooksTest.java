package org.zarn.ovix;

import static org.junit.jupiter.api.Assertions.*;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.InputStream;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** Library messages and faults routed to Java. */
class HooksTest {
    /** Records the messages it receives. */
    static class Recorder extends OvixSolver {
        final List<String> lines = Collections.synchronizedList(new ArrayList<>());

        @Override
        public void printHook(String msg) {
            lines.add(msg);
        }
    }

    static final String RATIO = "gm_scal: max / min = 1.000e+00";

    /** Geometric-mean scaling of an all-ones matrix prints the ratio 1 twice. */
    static void scaleOnes() {
        try (OvixSolver s = new OvixSolver()) {
            s.addRows(2);
            s.addCols(2);
            s.loadMat3(3, new int[] {0, 1, 2, 2}, new int[] {0, 1, 1, 2},
                       new double[] {0, 1, 1, 1});
            s.setIntParm(OvixSolver.LPX_K_SCALE, 2);
            s.scaleProb();
        }
    }

    private final Recorder rec = new Recorder();

    @AfterEach
    void restore() {
        rec.enablePrints(true);
        rec.close();
    }

    @Test
    void messagesOfThisThreadReachTheLatestPrintHook() throws Exception {
        Recorder older = new Recorder();
        older.enablePrints(false);
        rec.enablePrints(false); // the most recent call wins
        scaleOnes();
        assertEquals(List.of(RATIO, RATIO), rec.lines);
        assertEquals(List.of(), older.lines);

        // another thread prints to standard output, or to its own hook
        Thread t = new Thread(HooksTest::scaleOnes);
        t.start();
        t.join();
        assertEquals(2, rec.lines.size());
        Recorder theirs = new Recorder();
        t = new Thread(() -> {
            theirs.enablePrints(false);
            scaleOnes();
        });
        t.start();
        t.join(); // the thread ends with its hooks still installed
        assertEquals(List.of(RATIO, RATIO), theirs.lines);
        assertEquals(2, rec.lines.size());

        rec.enablePrints(true);
        scaleOnes();
        assertEquals(2, rec.lines.size());
        older.close();
    }

    @Test
    void readerMessagesReachThePrintHook(@TempDir Path dir) {
        String file = dir.resolve("p.mps").toString();
        try (OvixSolver s = new OvixSolver()) {
            s.setIntParm(OvixSolver.LPX_K_MSGLEV, 0);
            s.addRows(1);
            s.addCols(1);
            assertTrue(s.writeMps(file));
        }
        rec.enablePrints(false);
        // the binding goes on to make the object after the reader's last
        // message (checked by -Xcheck:jni)
        try (OvixSolver s = OvixSolver.readMps(file)) {
            assertNotNull(s);
        }
        assertTrue(rec.lines.contains("load_mps: reading LP data from `" + file + "'..."),
                   rec.lines.toString());
    }

    /** Calls back into the problem from its print hook. */
    static class Meddler extends OvixSolver {
        final List<String> lines = new ArrayList<>();

        @Override
        public void printHook(String msg) {
            lines.add(msg);
            addRows(1);
        }
    }

    @Test
    void hooksCannotTouchProblemsWhileTheLibraryWorks() {
        try (Meddler s = new Meddler()) {
            s.addRows(2);
            s.addCols(2);
            s.loadMat3(2, new int[] {0, 1, 2}, new int[] {0, 1, 2}, new double[] {0, 1, 1});
            s.setIntParm(OvixSolver.LPX_K_SCALE, 2);
            s.enablePrints(false);
            IllegalStateException e = assertThrows(IllegalStateException.class, s::scaleProb);
            assertEquals("problem objects cannot be used inside printHook or faultHook",
                         e.getMessage());
            s.enablePrints(true);
            // the first message reached the hook, the rest went to standard output
            assertEquals(List.of(RATIO), s.lines);
            assertEquals(2, s.getNumRows());
            assertEquals(2, s.getNumNz());
        }
    }

    /** A child JVM that faults in the library; see FaultChild for the modes. */
    private static Result runChild(String mode) throws Exception {
        String java =
            System.getProperty("java.home") + File.separator + "bin" + File.separator + "java";
        ProcessBuilder pb = new ProcessBuilder(
            java, "-Djava.library.path=" + System.getProperty("java.library.path"), "-cp",
            System.getProperty("ovix.test.classpath"), FaultChild.class.getName(), mode);
        pb.redirectErrorStream(true);
        Process p = pb.start();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        try (InputStream in = p.getInputStream()) {
            in.transferTo(out);
        }
        assertTrue(p.waitFor(120, TimeUnit.SECONDS), mode + ": child did not finish");
        return new Result(p.exitValue(), out.toString().lines().toList());
    }

    private record Result(int code, List<String> lines) {}

    @Test
    void faultReachesFaultHookThenEndsTheProcess() throws Exception {
        String msg = "lpx_get_row_name: i = 5; row number out of range";
        // mode, the line that must appear, the line that must not
        String[][] cases = {
            {"hooked", "faultHook: " + msg, msg},
            {"plain", msg, "faultHook: " + msg},
            {"restored", msg, "faultHook: " + msg},
        };
        for (String[] c : cases) {
            Result r = runChild(c[0]);
            assertEquals(1, r.code, c[0] + ": " + r.lines);
            assertTrue(r.lines.contains(c[1]), c[0] + ": " + r.lines);
            assertFalse(r.lines.contains(c[2]), c[0] + ": " + r.lines);
            assertFalse(r.lines.contains("after the fault"), c[0] + ": " + r.lines);
        }
    }
}
