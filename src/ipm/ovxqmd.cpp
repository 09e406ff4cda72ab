// ovxqmd -- quotient minimum degree ordering (genqmd with its reachable-set,
// quotient-graph, degree-update and merge routines) and min_deg.
//
// The graph is kept in compressed adjacency lists that the elimination
// rewrites: an entry 0 ends a list, a negative entry -r continues it in the
// list of node r.  A node with deg < 0 is eliminated; marker < 0 marks
// eliminated supernodes met during a search (or nodes merged away).

#include "ovxcore.h"
#include "ovxchol.h"

#include <limits.h>

using ovx::TempArray;

namespace {

// Calls f with every node of the list of node `list` and of the lists it
// continues in, up to the first 0 entry or the end of the last list.
template <typename F>
void walk_lists(int list, const int xadj[], const int adjncy[], F f) {
    while (list != 0) {
        int next = 0;
        for (int j = xadj[list]; j < xadj[list + 1]; j++) {
            const int node = adjncy[j];
            if (node < 0) {
                next = -node;
                break;
            }
            if (node == 0) break;
            f(node);
        }
        list = next;
    }
}

} // namespace

void qmdrch(int root, int xadj[], int adjncy[], int deg[], int marker[], int *rchsze, int rchset[],
            int *nhdsze, int nbrhd[]) {
    *nhdsze = 0;
    *rchsze = 0;
    for (int i = xadj[root]; i < xadj[root + 1]; i++) {
        int nabor = adjncy[i];
        if (nabor == 0) return;
        if (marker[nabor] != 0) continue;
        if (deg[nabor] >= 0) {
            rchset[++*rchsze] = nabor;
            marker[nabor] = 1;
            continue;
        }
        // an eliminated supernode: collect the nodes reachable through it,
        // following its continuation lists
        marker[nabor] = -1;
        nbrhd[++*nhdsze] = nabor;
        walk_lists(nabor, xadj, adjncy, [&](int node) {
            if (marker[node] != 0) return;
            rchset[++*rchsze] = node;
            marker[node] = 1;
        });
    }
}

void qmdqt(int root, int xadj[], int adjncy[], int marker[], int rchsze, int rchset[],
           int nbrhd[]) {
    int irch = 0, inhd = 0, node = root, j = 0;
    // the reachable set is written over the lists of root and of the
    // absorbed supernodes, the last entry of each list linking the next
    for (;;) {
        int jstrt = xadj[node], jstop = xadj[node + 1] - 2;
        bool done = false;
        for (j = jstrt; j <= jstop; j++) {
            adjncy[j] = rchset[++irch];
            if (irch >= rchsze) {
                done = true;
                break;
            }
        }
        if (done) break;
        int link = adjncy[jstop + 1];
        if (link < 0) {
            node = -link;
        } else {
            node = nbrhd[++inhd];
            adjncy[jstop + 1] = -node;
        }
    }
    adjncy[j + 1] = 0;
    // root replaces the first absorbed supernode in each reachable node's list
    for (irch = 1; irch <= rchsze; irch++) {
        node = rchset[irch];
        if (marker[node] < 0) continue;
        for (j = xadj[node]; j < xadj[node + 1]; j++) {
            if (marker[adjncy[j]] < 0) {
                adjncy[j] = root;
                break;
            }
        }
    }
}

void qmdmrg(int xadj[], int adjncy[], int deg[], int qsize[], int qlink[], int marker[], int deg0,
            int nhdsze, int nbrhd[], int rchset[], int ovrlp[]) {
    if (nhdsze <= 0) return;
    for (int inhd = 1; inhd <= nhdsze; inhd++) marker[nbrhd[inhd]] = 0;
    for (int inhd = 1; inhd <= nhdsze; inhd++) {
        int root = nbrhd[inhd];
        marker[root] = -1;
        int rchsze = 0, novrlp = 0, deg1 = 0;
        // the reachable set of the supernode and its overlap with the set
        // being updated (nodes marked 1 there)
        walk_lists(root, xadj, adjncy, [&](int nabor) {
            const int mark = marker[nabor];
            if (mark == 0) {
                rchset[++rchsze] = nabor;
                deg1 += qsize[nabor];
                marker[nabor] = 1;
            } else if (mark == 1) {
                ovrlp[++novrlp] = nabor;
                marker[nabor] = 2;
            }
        });
        // overlap nodes adjacent to nothing outside become one supernode
        int head = 0, mrgsze = 0;
        for (int iov = 1; iov <= novrlp; iov++) {
            int node = ovrlp[iov];
            bool outside = false;
            for (int j = xadj[node]; j < xadj[node + 1]; j++)
                if (marker[adjncy[j]] == 0) {
                    outside = true;
                    break;
                }
            if (outside) {
                marker[node] = 1;
                continue;
            }
            mrgsze += qsize[node];
            marker[node] = -1;
            int lnode = node;
            while (qlink[lnode] > 0) lnode = qlink[lnode];
            qlink[lnode] = head;
            head = node;
        }
        if (head > 0) {
            qsize[head] = mrgsze;
            deg[head] = deg0 + deg1 - 1;
            marker[head] = 2;
        }
        marker[nbrhd[inhd]] = 0;
        for (int irch = 1; irch <= rchsze; irch++) marker[rchset[irch]] = 0;
    }
}

void qmdupd(int xadj[], int adjncy[], int nlist, int list[], int deg[], int qsize[], int qlink[],
            int marker[], int rchset[], int nbrhd[]) {
    if (nlist <= 0) return;
    // the eliminated supernodes adjacent to the list; deg0 counts the list
    int deg0 = 0, nhdsze = 0;
    for (int il = 1; il <= nlist; il++) {
        int node = list[il];
        deg0 += qsize[node];
        for (int j = xadj[node]; j < xadj[node + 1]; j++) {
            int nabor = adjncy[j];
            if (marker[nabor] != 0 || deg[nabor] >= 0) continue;
            marker[nabor] = -1;
            nbrhd[++nhdsze] = nabor;
        }
    }
    if (nhdsze > 0)
        qmdmrg(xadj, adjncy, deg, qsize, qlink, marker, deg0, nhdsze, nbrhd, rchset,
               nbrhd + nhdsze);
    // new degrees of the nodes not merged away
    for (int il = 1; il <= nlist; il++) {
        int node = list[il];
        int mark = marker[node];
        if (mark > 1 || mark < 0) continue;
        marker[node] = 2;
        int rchsze, nhd;
        qmdrch(node, xadj, adjncy, deg, marker, &rchsze, rchset, &nhd, nbrhd);
        int deg1 = deg0;
        for (int irch = 1; irch <= rchsze; irch++) {
            int inode = rchset[irch];
            deg1 += qsize[inode];
            marker[inode] = 0;
        }
        deg[node] = deg1 - 1;
        for (int inhd = 1; inhd <= nhd; inhd++) marker[nbrhd[inhd]] = 0;
    }
}

void genqmd(int n, int xadj[], int adjncy[], int perm[], int invp[], int deg[], int marker[],
            int rchset[], int nbrhd[], int qsize[], int qlink[], long long *nofsub) {
    int mindeg = n;
    for (int node = 1; node <= n; node++) {
        perm[node] = invp[node] = node;
        marker[node] = 0;
        qsize[node] = 1;
        qlink[node] = 0;
        deg[node] = xadj[node + 1] - xadj[node];
        if (deg[node] < mindeg) mindeg = deg[node];
    }
    int num = 0;
    long long subs = 0;
    int search = 1, thresh = mindeg;
    mindeg = n;
    while (num < n) {
        // threshold search from `search` for a node of degree <= thresh;
        // when none is left, a new pass starts from the beginning
        if (search < num + 1) search = num + 1;
        int j = search, node = 0;
        for (; j <= n; j++) {
            node = perm[j];
            if (marker[node] < 0) continue;
            if (deg[node] <= thresh) break;
            if (deg[node] < mindeg) mindeg = deg[node];
        }
        if (j > n) {
            search = 1;
            thresh = mindeg;
            mindeg = n;
            continue;
        }
        search = j;
        subs += deg[node];
        marker[node] = 1;
        int rchsze, nhdsze;
        qmdrch(node, xadj, adjncy, deg, marker, &rchsze, rchset, &nhdsze, nbrhd);
        // the node and those merged with it take the next positions
        for (int nx = node; nx > 0; nx = qlink[nx]) {
            num++;
            int np = invp[nx], ip = perm[num];
            perm[np] = ip;
            invp[ip] = np;
            perm[num] = nx;
            invp[nx] = num;
            deg[nx] = -1;
        }
        if (rchsze <= 0) continue;
        qmdupd(xadj, adjncy, rchsze, rchset, deg, qsize, qlink, marker, rchset + rchsze,
               nbrhd + nhdsze);
        marker[node] = 0;
        for (int irch = 1; irch <= rchsze; irch++) {
            int inode = rchset[irch];
            if (marker[inode] < 0) continue;
            marker[inode] = 0;
            int ndeg = deg[inode];
            if (ndeg < mindeg) mindeg = ndeg;
            if (ndeg > thresh) continue;
            mindeg = thresh;
            thresh = ndeg;
            search = invp[inode];
        }
        if (nhdsze > 0) qmdqt(node, xadj, adjncy, marker, rchsze, rchset, nbrhd);
    }
    *nofsub = subs;
}

void min_deg(MAT *S, PER *P) {
    const int n = S->m;
    if (S->n != n || P->n != n) lib_fault("min_deg: inconsistent dimension");
    long long nnz = 0;
    for (int i = 1; i <= n; i++)
        for (ELEM *e = S->row[i]; e != nullptr; e = e->row) {
            if (e->i > e->j) lib_fault("min_deg: input matrix is not upper triangular");
            if (e->i != e->j) nnz++;
        }
    xassert(nnz <= (INT_MAX - 2) / 2);
    TempArray<int> xadj(n + 2), adjncy((int)(2 * nnz + 1));
    // node i: the columns of row i, then the rows of column i
    int pos = 1;
    for (int i = 1; i <= n; i++) {
        xadj[i] = pos;
        for (ELEM *e = S->row[i]; e != nullptr; e = e->row)
            if (e->j != i) adjncy[pos++] = e->j;
        for (ELEM *e = S->col[i]; e != nullptr; e = e->col)
            if (e->i != i) adjncy[pos++] = e->i;
    }
    xadj[n + 1] = pos;
    TempArray<int> deg(1 + n), marker(1 + n), rchset(1 + n), nbrhd(1 + n), qsize(1 + n),
        qlink(1 + n);
    long long nofsub;
    genqmd(n, xadj, adjncy, P->row, P->col, deg, marker, rchset, nbrhd, qsize, qlink, &nofsub);
    check_per(P);
}
