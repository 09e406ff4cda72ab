// ovxies2 -- the implicit enumeration suite: freezing the current node into
// differences from its parent, reviving a node into the working problem, and
// the working problem's matrix.

#include "ovxiesi.h"

#include <limits.h>

using ies::get;
using ies::item_k;

namespace {

// Links each ancestor of `node` to its child on the path; returns the root.
IESNODE *build_path(IES *tree, IESNODE *node) {
    node->temp = nullptr;
    while (node->up != nullptr) {
        node->up->temp = node;
        node = node->up;
    }
    xassert(node == tree->first_node);
    return node;
}

// Attributes of the current problem's positions: the tree's own or scratch.
struct Attrs {
    int *typx;
    double *lb, *ub, *coef;
    int *tagx;
};

void master_attrs(const Attrs &a, int k, IESITEM *item) {
    a.typx[k] = item->typx;
    a.lb[k] = item->lb;
    a.ub[k] = item->ub;
    a.coef[k] = item->coef;
    a.tagx[k] = ies_default_tagx(item);
}

// The attributes the nodes from `root` down to, but not including, `stop`
// give every included item (bind > 0): master values, reset wherever an item
// leaves or enters the problem, then the patches in order.  One pass over
// the path's differences and the current positions.
void inherited_attrs(IES *tree, IESNODE *root, IESNODE *stop, const Attrs &a) {
    int m = tree->m, n = tree->n;
    for (int k = 1; k <= m + n; k++) master_attrs(a, k, tree->item[k]);
    a.coef[0] = 0.0;
    for (IESNODE *p = root; p != stop; p = p->temp) {
        for (IESDIFF *d = p->del_them; d != nullptr; d = d->next)
            if (d->item->bind > 0) master_attrs(a, item_k(tree, d->item), d->item);
        for (IESDIFF *d = p->add_them; d != nullptr; d = d->next)
            if (d->item->bind > 0) master_attrs(a, item_k(tree, d->item), d->item);
        for (IESBNDS *b = p->bnds_patch; b != nullptr; b = b->next) {
            if (b->item->bind <= 0) continue;
            int k = item_k(tree, b->item);
            a.typx[k] = b->typx;
            a.lb[k] = b->lb;
            a.ub[k] = b->ub;
        }
        for (IESCOEF *c = p->coef_patch; c != nullptr; c = c->next) {
            if (c->item == nullptr)
                a.coef[0] = c->coef;
            else if (c->item->bind > 0)
                a.coef[item_k(tree, c->item)] = c->coef;
        }
        for (IESSTAT *s = p->stat_patch; s != nullptr; s = s->next)
            if (s->item->bind > 0) a.tagx[item_k(tree, s->item)] = s->tagx;
    }
}

// Appends list entries in order through a tail pointer.
template <typename T>
struct Appender {
    T **tail;
    explicit Appender(T **head) : tail(head) {}
    T *add(DMP *pool) {
        T *e = get<T>(pool);
        e->next = nullptr;
        *tail = e;
        tail = &e->next;
        return e;
    }
};

void add_diff(Appender<IESDIFF> &list, DMP *pool, IESITEM *item) {
    list.add(pool)->item = item;
}

void restore_binds(IES *tree) {
    int m = tree->m, n = tree->n;
    for (int i = 1; i <= m; i++) tree->item[i]->bind = i;
    for (int j = 1; j <= n; j++) tree->item[m + j]->bind = j;
}

// The marks of revival kept in `bind`: an item of the old problem only is
// negative, of both problems positive, of the new problem only NEW (then
// PLACED once counted).
constexpr int NEW = INT_MAX, PLACED = INT_MAX - 1;

// Walks the path's diffs to find which items the new problem has.
void mark_new_set(IESNODE *root) {
    for (IESNODE *p = root; p != nullptr; p = p->temp) {
        for (IESDIFF *d = p->del_them; d != nullptr; d = d->next) {
            IESITEM *item = d->item;
            if (item->bind == NEW)
                item->bind = 0;
            else {
                xassert(item->bind > 0);
                item->bind = -item->bind;
            }
        }
        for (IESDIFF *d = p->add_them; d != nullptr; d = d->next) {
            IESITEM *item = d->item;
            if (item->bind < 0)
                item->bind = -item->bind;
            else {
                xassert(item->bind == 0);
                item->bind = NEW;
            }
        }
    }
}

// The item callback of the whole-matrix reload: master rows in order, each
// with its element list, skipping elements outside the current problem.
struct MatWalk {
    IES *tree;
    IESITEM *row;
    IESELEM *e;
};

double next_elem(void *info, int *i, int *j) {
    auto *w = static_cast<MatWalk *>(info);
    for (;;) {
        while (w->e == nullptr) {
            w->row = w->row == nullptr ? w->tree->first_row : w->row->next;
            if (w->row == nullptr) {
                *i = *j = 0;
                return 0.0;
            }
            w->e = w->row->bind > 0 ? w->row->ptr : nullptr;
        }
        IESELEM *e = w->e;
        w->e = e->r_next;
        if (e->col->bind > 0) {
            *i = e->row->bind;
            *j = e->col->bind;
            return e->val;
        }
    }
}

} // namespace

namespace ies {

void freeze_current(IES *tree) {
    IESNODE *curr = tree->this_node;
    xassert(curr != nullptr);
    xassert(curr->count < 0);
    xassert(curr->del_them == nullptr && curr->add_them == nullptr);
    xassert(curr->bnds_patch == nullptr && curr->coef_patch == nullptr &&
            curr->stat_patch == nullptr);
    xassert(curr->m == tree->m && curr->n == tree->n);
    int m = tree->m, n = tree->n;
    IESNODE *root = build_path(tree, curr);
    // the parent's item set as marks 1
    for (int k = 1; k <= m + n; k++) tree->item[k]->bind = 0;
    for (IESNODE *p = root; p != curr; p = p->temp) {
        for (IESDIFF *d = p->del_them; d != nullptr; d = d->next) d->item->bind = 0;
        for (IESDIFF *d = p->add_them; d != nullptr; d = d->next) d->item->bind = 1;
    }
    Appender<IESDIFF> add(&curr->add_them), del(&curr->del_them);
    for (int k = 1; k <= m + n; k++) {
        IESITEM *item = tree->item[k];
        if (item->bind == 1) {
            item->bind = 0;
        } else {
            add_diff(add, tree->diff_pool, item);
            item->count++;
        }
    }
    for (IESNODE *p = root; p != curr; p = p->temp) {
        for (IESDIFF *d = p->add_them; d != nullptr; d = d->next) {
            if (d->item->bind == 1) {
                add_diff(del, tree->diff_pool, d->item);
                d->item->bind = 0;
            }
        }
    }
    restore_binds(tree);
    // patches: what the node holds against what the path gives
    Attrs base = {tree->w_typx, tree->w_lb, tree->w_ub, tree->w_coef, tree->w_tagx};
    inherited_attrs(tree, root, curr, base);
    Appender<IESBNDS> bnds(&curr->bnds_patch);
    Appender<IESCOEF> coef(&curr->coef_patch);
    Appender<IESSTAT> stat(&curr->stat_patch);
    if (tree->coef[0] != base.coef[0]) {
        IESCOEF *c = coef.add(tree->coef_pool);
        c->item = nullptr;
        c->coef = tree->coef[0];
    }
    for (int k = 1; k <= m + n; k++) {
        IESITEM *item = tree->item[k];
        if (tree->typx[k] != base.typx[k] || tree->lb[k] != base.lb[k] ||
            tree->ub[k] != base.ub[k]) {
            IESBNDS *b = bnds.add(tree->bnds_pool);
            b->item = item;
            b->typx = tree->typx[k];
            b->lb = tree->lb[k];
            b->ub = tree->ub[k];
        }
        if (tree->coef[k] != base.coef[k]) {
            IESCOEF *c = coef.add(tree->coef_pool);
            c->item = item;
            c->coef = tree->coef[k];
        }
        if (tree->tagx[k] != base.tagx[k]) {
            IESSTAT *s = stat.add(tree->stat_pool);
            s->item = item;
            s->tagx = tree->tagx[k];
        }
    }
}

void add_to_lp(IES *tree, int r0, int c0) {
    LPX *lp = tree->lp;
    int m = tree->m, n = tree->n;
    char name[LPX_NAME_MAX + 1];
    if (m >= r0) {
        lpx_add_rows(lp, m - r0 + 1);
        for (int i = r0; i <= m; i++) {
            STR *s = tree->item[i]->name;
            if (s != nullptr) lpx_set_row_name(lp, i, get_str(name, s));
        }
    }
    if (n >= c0) {
        lpx_add_cols(lp, n - c0 + 1);
        for (int j = c0; j <= n; j++) {
            STR *s = tree->item[m + j]->name;
            if (s != nullptr) lpx_set_col_name(lp, j, get_str(name, s));
        }
    }
}

void pass_item(IES *tree, int k) {
    LPX *lp = tree->lp;
    int m = tree->m;
    if (k <= m) {
        lpx_set_row_bnds(lp, k, tree->typx[k], tree->lb[k], tree->ub[k]);
        lpx_set_row_coef(lp, k, tree->coef[k]);
        lpx_set_row_stat(lp, k, tree->tagx[k]);
    } else {
        lpx_set_col_bnds(lp, k - m, tree->typx[k], tree->lb[k], tree->ub[k]);
        lpx_set_col_coef(lp, k - m, tree->coef[k]);
        lpx_set_col_stat(lp, k - m, tree->tagx[k]);
    }
    tree->tagx[k] = lp->tagx[k];
}

void set_new_matrix(IES *tree, int r0, int c0) {
    LPX *lp = tree->lp;
    int m = tree->m, n = tree->n;
    if (m - r0 + 1 > 200 || n - c0 + 1 > 200) {
        MatWalk w = {tree, nullptr, nullptr};
        lpx_load_mat(lp, &w, next_elem);
        return;
    }
    int *ndx = tree->w_ndx;
    double *val = tree->w_val;
    for (int i = r0; i <= m; i++) {
        int len = 0;
        for (IESELEM *e = tree->item[i]->ptr; e != nullptr; e = e->r_next) {
            int j = e->col->bind;
            if (0 < j && j < c0) ndx[++len] = j, val[len] = e->val;
        }
        if (len > 0) lpx_set_mat_row(lp, i, len, ndx, val);
    }
    for (int j = c0; j <= n; j++) {
        int len = 0;
        for (IESELEM *e = tree->item[m + j]->ptr; e != nullptr; e = e->c_next) {
            int i = e->row->bind;
            if (i > 0) ndx[++len] = i, val[len] = e->val;
        }
        if (len > 0) lpx_set_mat_col(lp, j, len, ndx, val);
    }
}

} // namespace ies

void ies_revive_node(IES *tree, IESNODE *node) {
    if (node == tree->this_node) return;
    if (tree->this_node != nullptr && tree->this_node->count < 0) ies::freeze_current(tree);
    tree->this_node = nullptr;
    if (node == nullptr) return;
    tree->this_node = node;
    IESNODE *root = build_path(tree, node);
    LPX *lp = tree->lp;
    int m = tree->m, n = tree->n;
    xassert(lp->m == m && lp->n == n);
    // which items stay, go and come
    for (int k = 1; k <= m + n; k++)
        if (tree->item[k] != nullptr) tree->item[k]->bind = -k;
    mark_new_set(root);
    int m_new = 0, n_new = 0;
    for (IESNODE *p = root; p != nullptr; p = p->temp) {
        for (IESDIFF *d = p->add_them; d != nullptr; d = d->next) {
            IESITEM *item = d->item;
            if (item->bind != NEW) continue;
            item->bind = PLACED;
            (item->what == 'R' ? m_new : n_new)++;
        }
    }
    // the kept items in their old order; the others leave the working problem
    lpx_unmark_all(lp);
    int m_kept = 0, n_kept = 0, gone = 0;
    for (int k = 1; k <= m + n; k++) {
        IESITEM *item = tree->item[k];
        if (item != nullptr && item->bind > 0) {
            (k <= m ? m_kept : n_kept)++;
            continue;
        }
        if (item != nullptr) item->bind = 0;
        if (k <= m)
            lpx_mark_row(lp, k, 1);
        else
            lpx_mark_col(lp, k - m, 1);
        gone++;
    }
    m_new += m_kept;
    n_new += n_kept;
    xassert(m_new <= tree->m_max);
    xassert(n_new <= tree->n_max);
    IESITEM **w = tree->w_item;
    int r = 0, c = m_new;
    for (int k = 1; k <= m + n; k++) {
        IESITEM *item = tree->item[k];
        if (item == nullptr || item->bind <= 0) continue;
        int &pos = k <= m ? r : c;
        w[++pos] = item;
    }
    if (gone > 0) lpx_del_items(lp);
    // the new items after the kept ones, in the order the path lists them
    for (IESNODE *p = root; p != nullptr; p = p->temp) {
        for (IESDIFF *d = p->add_them; d != nullptr; d = d->next) {
            IESITEM *item = d->item;
            if (item->bind != PLACED) continue;
            int &pos = item->what == 'R' ? r : c;
            w[++pos] = item;
            item->bind = 0; // placed once
        }
    }
    xassert(r == m_new && c == m_new + n_new);
    for (int k = 1; k <= m_new + n_new; k++) tree->item[k] = w[k];
    tree->m = m_new;
    tree->n = n_new;
    restore_binds(tree);
    xassert(node->m == m_new && node->n == n_new);
    ies::add_to_lp(tree, m_kept + 1, n_kept + 1);
    // the attributes the path gives, down to the node itself
    Attrs own = {tree->typx, tree->lb, tree->ub, tree->coef, tree->tagx};
    inherited_attrs(tree, root, nullptr, own);
    if (node->count < 0) ies::release_diffs(tree, node, false);
    lpx_set_obj_c0(lp, tree->coef[0]);
    for (int k = 1; k <= m_new + n_new; k++) ies::pass_item(tree, k);
    ies::set_new_matrix(tree, m_kept + 1, n_kept + 1);
}
