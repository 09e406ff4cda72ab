package org.zarn.ovix;

import static org.junit.jupiter.api.Assertions.*;

import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.Test;

/** A problem belongs to the thread that created it; releases from other threads are handed back. */
class ThreadsTest {
    private static Throwable inThread(Runnable r) throws InterruptedException {
        AtomicReference<Throwable> err = new AtomicReference<>();
        Thread t = new Thread(() -> {
            try {
                r.run();
            } catch (Throwable e) {
                err.set(e);
            }
        });
        t.start();
        t.join();
        return err.get();
    }

    @Test
    void releaseFromAnotherThreadIsCarriedOutByTheOwner() throws Exception {
        int base = OvixSolver.ownedProblems();
        long memory = OvixSolver.memoryInUse();
        OvixSolver s = new OvixSolver();
        s.addRows(4);
        s.setRowName(1, "kept");
        assertEquals(base + 1, OvixSolver.ownedProblems());
        assertTrue(OvixSolver.memoryInUse() > memory);
        assertNull(inThread(s::close));
        assertEquals(0, s.lp);
        // the owner's next call deletes it, with every block it had
        assertEquals(memory, OvixSolver.memoryInUse());
        assertEquals(base, OvixSolver.ownedProblems());
        // and the object starts afresh
        assertEquals(0, s.getNumRows());
        s.close();
        assertEquals(base, OvixSolver.ownedProblems());
    }

    @Test
    void anotherThreadCannotUseTheProblem() throws Exception {
        try (OvixSolver s = new OvixSolver()) {
            s.addRows(2);
            Throwable e = inThread(() -> s.addRows(1));
            assertInstanceOf(IllegalStateException.class, e);
            assertTrue(e.getMessage().endsWith("problem object belongs to another thread"),
                       e.getMessage());
            assertEquals(2, s.getNumRows());
        }
    }

    @Test
    void problemsOfAnEndedThreadAreGoneWithIt() throws Exception {
        OvixSolver[] box = new OvixSolver[1];
        assertNull(inThread(() -> {
            box[0] = new OvixSolver();
            box[0].addRows(3);
        }));
        OvixSolver s = box[0];
        // join() can return before the thread's native exit has run; until then
        // the problem still belongs to the other thread
        IllegalStateException e = assertThrows(IllegalStateException.class, s::getNumRows);
        for (int k = 0; k < 500 && e.getMessage().endsWith("belongs to another thread"); k++) {
            Thread.sleep(10);
            e = assertThrows(IllegalStateException.class, s::getNumRows);
        }
        assertTrue(e.getMessage().endsWith("released when its thread ended"), e.getMessage());
        s.close();
        assertEquals(0, s.lp);
        assertEquals(0, s.getNumRows());
        s.close();
    }

    private static void makeGarbage(int count) {
        for (int k = 0; k < count; k++) new OvixSolver().addRows(k + 1);
    }

    @Test
    @SuppressWarnings("removal")
    void finalizerThreadReleasesThroughTheOwner() throws Exception {
        int base = OvixSolver.ownedProblems();
        long memory = OvixSolver.memoryInUse();
        makeGarbage(50);
        assertEquals(base + 50, OvixSolver.ownedProblems());
        for (int round = 0; round < 100 && OvixSolver.ownedProblems() > base; round++) {
            System.gc();
            System.runFinalization();
            Thread.sleep(20);
        }
        assertEquals(base, OvixSolver.ownedProblems());
        assertEquals(memory, OvixSolver.memoryInUse());
    }
}
