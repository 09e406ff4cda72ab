package org.zarn.ovix;

import static org.junit.jupiter.api.Assertions.*;

import java.util.List;
import java.util.function.Consumer;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/** Bad arrays, handles, holders and sources raise Java exceptions; the problem stays as it was. */
class SafetyTest {
    private OvixSolver s;

    /** 2 rows, 3 columns; row 1 and column 2 hold two elements each. */
    @BeforeEach
    void build() {
        s = new OvixSolver();
        s.addRows(2);
        s.addCols(3);
        s.loadMat3(3, new int[] {0, 1, 1, 2}, new int[] {0, 1, 2, 2}, new double[] {0, 1, 2, 3});
    }

    @AfterEach
    void release() {
        s.close();
    }

    private record Case(String what, Class<? extends Throwable> error, Consumer<OvixSolver> call) {}

    @Test
    void arraysAreCheckedBeforeTheLibraryTouchesThem() {
        List<Case> cases = List.of(
            new Case("loadMat3 short rn", IllegalArgumentException.class,
                     p -> p.loadMat3(2, new int[2], new int[] {0, 1, 2}, new double[] {0, 1, 1})),
            new Case("loadMat3 short a", IllegalArgumentException.class,
                     p -> p.loadMat3(2, new int[] {0, 1, 2}, new int[] {0, 1, 2}, new double[2])),
            new Case("loadMat3 huge nz", IllegalArgumentException.class,
                     p -> p.loadMat3(Integer.MAX_VALUE, new int[3], new int[3], new double[3])),
            new Case("loadMat3 null cn", NullPointerException.class,
                     p -> p.loadMat3(1, new int[] {0, 1}, null, new double[] {0, 1})),
            new Case("setMatRow short ndx", IllegalArgumentException.class,
                     p -> p.setMatRow(1, 2, new int[] {0, 3}, new double[] {0, 1, 1})),
            new Case("setMatRow null val", NullPointerException.class,
                     p -> p.setMatRow(1, 1, new int[] {0, 3}, null)),
            new Case("setMatCol short val", IllegalArgumentException.class,
                     p -> p.setMatCol(3, 2, new int[] {0, 1, 2}, new double[] {0, 1})),
            new Case("getMatRow no room", IllegalArgumentException.class,
                     p -> p.getMatRow(1, new int[2], null)),
            new Case("getMatRow short val", IllegalArgumentException.class,
                     p -> p.getMatRow(1, new int[3], new double[2])),
            new Case("getMatRow null ndx", NullPointerException.class,
                     p -> p.getMatRow(2, null, new double[3])),
            new Case("getMatCol no room", IllegalArgumentException.class,
                     p -> p.getMatCol(2, new int[1], new double[3])),
            new Case("getRowBnds null holder", NullPointerException.class,
                     p -> p.getRowBnds(1, null)));
        for (Case c : cases) {
            assertThrows(c.error, () -> c.call.accept(s), c.what);
            assertEquals(3, s.getNumNz(), c.what);
        }
        // exactly the room the routine needs is enough
        assertEquals(2, s.getMatRow(1, new int[3], new double[3]));
        assertEquals(2, s.getMatCol(2, new int[3], null));
        assertEquals(0, s.getMatCol(3, new int[1], null));
        s.setMatRow(2, 0, null, null);
        assertEquals(2, s.getNumNz());
    }

    @Test
    void messagesNameTheArrayAndTheNeed() {
        IllegalArgumentException e =
            assertThrows(IllegalArgumentException.class, () -> s.getMatRow(1, new int[2], null));
        assertEquals("getMatRow: ndx.length = 2; at least 3 elements needed", e.getMessage());
        NullPointerException n = assertThrows(NullPointerException.class,
                                              () -> s.loadMat3(1, null, new int[2], new double[2]));
        assertEquals("loadMat3: rn is null", n.getMessage());
    }

    @Test
    void forgedAndStaleHandlesAreRefused() {
        OvixSolver forged = new OvixSolver();
        forged.lp = 0x7ffffff0;
        IllegalStateException e = assertThrows(IllegalStateException.class, forged::getNumRows);
        assertEquals("lp = 2147483632; no such problem object", e.getMessage());
        assertThrows(IllegalStateException.class, () -> forged.addRows(1));
        assertThrows(IllegalStateException.class, forged::close);
        assertEquals(0, forged.lp);

        // a copied handle dies with the problem it names
        OvixSolver alias = new OvixSolver();
        alias.lp = s.lp;
        assertEquals(2, alias.getNumRows());
        OvixSolver other = new OvixSolver();
        other.addRows(1);
        int h = other.lp;
        other.close();
        alias.lp = h;
        assertThrows(IllegalStateException.class, alias::getNumRows);
        // handles are not reused
        other.addRows(1);
        assertNotEquals(h, other.lp);
        other.close();
    }

    static class PartialBounds {
        public int typx = -1;
        public double lb = -1;
    }

    static class NoMat {
        public boolean mat(Object e) { return false; }
    }

    @Test
    void holdersAndSourcesWithoutTheirMembers() {
        PartialBounds b = new PartialBounds();
        assertThrows(NoSuchFieldError.class, () -> s.getRowBnds(1, b));
        assertEquals(-1, b.typx);

        assertThrows(NoSuchMethodError.class, () -> s.loadMat(new NoMat()));
        assertThrows(NullPointerException.class, () -> s.loadMat(null));
        assertEquals(3, s.getNumNz());

        // a source that throws part-way leaves the matrix as it was
        int[] calls = {0};
        RuntimeException boom = new RuntimeException("boom");
        RuntimeException got =
            assertThrows(RuntimeException.class, () -> s.loadMat((OvixSolverMatSource)e -> {
                if (++calls[0] == 3) throw boom;
                e.i = 1;
                e.j = calls[0];
                e.coef = 1;
                return true;
            }));
        assertSame(boom, got);
        assertEquals(3, s.getNumNz());

        // a source that releases the problem it loads into
        OvixSolver t = new OvixSolver();
        t.addRows(1);
        t.addCols(1);
        IllegalStateException e = assertThrows(IllegalStateException.class,
            () -> t.loadMat((OvixSolverMatSource) el -> {
                t.close();
                return false;
            }));
        assertEquals("loadMat: the problem was released while its source ran", e.getMessage());
        assertEquals(0, t.getNumRows());
        t.close();
    }
}
