// ovxmple -- evaluation of expressions: dummy indices and loops over
// domains, the cached evaluation of every operation, membership in sets
// without building them, and the cleaning of code trees.
//
// Each node keeps its last result until a dummy index it reads changes;
// volatile nodes (random functions) are recomputed at every evaluation.
// Operands of binary numeric, symbolic, set and formula operations are
// evaluated right before left; comparisons left before right.

#include "mpl/ovxmpli.h"

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

using namespace ovx;
using namespace ovx::mpl;

namespace {

// Drops the cached result of a node.
void drop_cache(MPL *mpl, CODE *code) {
    // The type picks which member of the value is released. Once valid is 0 the value must not be
    // read, and a second call does nothing.
    if (code->valid) {
        code->valid = 0;
        mpl_delete_value(mpl, code->type, &code->value);
    }
}

// The subscripts of a member reference, evaluated in order.
TUPLE *eval_subscripts(MPL *mpl, ARG_LIST *list) {
    // The tuple grows by one symbol per subscript and belongs to the caller. An empty list gives
    // the tuple that mpl_create_tuple returns.
    TUPLE *tuple = mpl_create_tuple(mpl);
    for (ARG_LIST *e = list; e != nullptr; e = e->next)
        tuple = mpl_expand_tuple(mpl, tuple, mpl_eval_symbolic(mpl, e->x));
    return tuple;
}

} // namespace

double ovx::mpl::symbol_number(MPL *mpl, const SYMBOL *sym) {
    // A symbol without a string is a number already and needs no conversion.
    if (sym->str == nullptr) return sym->num;
    char buf[MAX_LENGTH + 1];
    double value;
    // A string is converted as a whole: "12.5" gives 12.5, while "abc" ends in the error. The call
    // to mpl_error is relied on not to return, since value would be unset after it.
    if (lib_str2dbl(mpl_fetch_string(mpl, sym->str, buf), &value) != 0)
        mpl_error(mpl, "cannot convert %s to floating-point number", mpl_format_symbol(mpl, sym));
    return value;
}

// ---- dummy indices and domains ----

void mpl_assign_dummy_index(MPL *mpl, DOMAIN_SLOT *slot, const SYMBOL *value) {
    // Binds one dummy index to a copy of value, after invalidating whatever was computed from the
    // old one. Callers keep ownership of value.
    xassert(slot != nullptr && value != nullptr);
    if (slot->value != nullptr) {
        // Binding the same value again keeps the cached results that depend on this slot, so an
        // expression that reads just unchanged indices is not recomputed in an inner loop.
        if (mpl_compare_symbols(mpl, slot->value, value) == 0) return;
        mpl_delete_symbol(mpl, slot->value);
        slot->value = nullptr;
    }
    // every node above a reader of the slot depends on its value
    for (CODE *leaf = slot->list; leaf != nullptr; leaf = leaf->arg.index.next)
        for (CODE *code = leaf; code != nullptr; code = code->up) drop_cache(mpl, code);
    // The slot owns this copy. It lets callers reuse or change their symbol afterwards, which the
    // walk over a progression in loop_domain_func does.
    slot->value = mpl_copy_symbol(mpl, value);
}

void mpl_update_dummy_indices(MPL *mpl, DOMAIN_BLOCK *block) {
    // A null backup means that no tuple is bound to the block. When the outermost use of a block
    // ends, this return leaves the last values in the slots, so caches computed from them stay
    // usable if the next entry binds the same values.
    if (block->backup == nullptr) return;
    const TUPLE *temp = block->backup;
    for (DOMAIN_SLOT *slot = block->list; slot != nullptr; slot = slot->next) {
        // The tuple must have at least as many components as the block has slots, and they are
        // paired by position.
        xassert(temp != nullptr);
        mpl_assign_dummy_index(mpl, slot, temp->sym);
        temp = temp->next;
    }
}

namespace {

// Binds the block's slots to tuple for the time of func; the previous
// binding is restored afterwards, also when an error passes through.
void enter_block(MPL *mpl, DOMAIN_BLOCK *block, TUPLE *tuple, void *info,
                 void (*func)(MPL *, void *)) {
    // A block can be entered again while func runs, for example when evaluating a member leads
    // back to the same domain. The outer tuple is kept here so that its values can be bound again
    // afterwards.
    TUPLE *backup = block->backup;
    // The block keeps a pointer to the tuple, not a copy, so the tuple must stay alive until func
    // has returned.
    block->backup = tuple;
    mpl_update_dummy_indices(mpl, block);
    func(mpl, info);
    block->backup = backup;
    mpl_update_dummy_indices(mpl, block);
}

// State shared by the nested calls of within_domain_func, one call per block and a last one for
// the predicate.
struct WithinDomain {
    DOMAIN *domain;
    // The next block to bind; null once the blocks are exhausted.
    DOMAIN_BLOCK *block;
    const TUPLE *tuple; // components not yet bound
    void *info;
    void (*func)(MPL *, void *);
    // 0 when func was run, 1 when the tuple fails a block's set, 2 when the predicate of the
    // domain is false.
    int failure;
};

// Binds one block and passes itself on as the callback, so the inner blocks, the predicate and
// func run while the outer blocks are bound. Take a first block i and a second block (i, j) whose
// first position is an expression. For the tuple (1, 2) the first block takes 1, and the second
// builds (1, 2) from the value of i and the remaining component 2.
void within_domain_func(MPL *mpl, void *p) {
    WithinDomain *w = static_cast<WithinDomain *>(p);
    if (w->block == nullptr) {
        // The blocks must have used up the tuple exactly; a longer one is a caller's error, not a
        // failed membership.
        xassert(w->tuple == nullptr);
        if (w->domain->code == nullptr || mpl_eval_logical(mpl, w->domain->code))
            w->func(mpl, w->info);
        else
            w->failure = 2;
        return;
    }
    DOMAIN_BLOCK *block = w->block;
    // The cursor moves before the block is entered because the nested call reads it. It is not set
    // back, since a tuple passes through a block just once.
    w->block = block->next;
    // the block's tuple: expressions of fixed positions, the others given
    TupleHolder t{mpl, mpl_create_tuple(mpl)};
    for (DOMAIN_SLOT *slot = block->list; slot != nullptr; slot = slot->next) {
        if (slot->code != nullptr) {
            t.tuple = mpl_expand_tuple(mpl, t.tuple, mpl_eval_symbolic(mpl, slot->code));
        } else {
            xassert(w->tuple != nullptr);
            t.tuple = mpl_expand_tuple(mpl, t.tuple, mpl_copy_symbol(mpl, w->tuple->sym));
            // Just the positions without an expression consume a component of the given tuple.
            w->tuple = w->tuple->next;
        }
    }
    // A failure in an inner block is recorded by the inner call. This block then returns 0 and
    // leaves that code as it is.
    if (mpl_enter_domain_block(mpl, block, t.tuple, w, within_domain_func)) w->failure = 1;
}

// Stands in for a real callback when just the result code of mpl_eval_within_domain is wanted, as
// in the membership test for O_BUILD.
void null_func(MPL *, void *) {}

} // namespace

int mpl_enter_domain_block(MPL *mpl, DOMAIN_BLOCK *block, TUPLE *tuple, void *info,
                           void (*func)(MPL *mpl, void *info)) {
    // The set is tested before the block is bound, so its expression sees the values of the
    // enclosing blocks. On failure nothing is bound and func is not called.
    if (!mpl_is_member(mpl, block->code, tuple)) return 1;
    enter_block(mpl, block, tuple, info, func);
    return 0;
}

int mpl_eval_within_domain(MPL *mpl, DOMAIN *domain, TUPLE *tuple, void *info,
                           void (*func)(MPL *mpl, void *info)) {
    // Without a domain there is nothing to test: func runs once and the result is success. The
    // tuple must then be empty.
    if (domain == nullptr) {
        xassert(tuple == nullptr);
        func(mpl, info);
        return 0;
    }
    WithinDomain w{domain, domain->list, tuple, info, func, 0};
    within_domain_func(mpl, &w);
    return w.failure;
}

namespace {

// State shared by the nested calls of loop_domain_func; block is the cursor and looping the signal
// to stop.
struct LoopDomain {
    DOMAIN *domain;
    DOMAIN_BLOCK *block;
    // Set to 0 when func asks to stop by returning non-zero. The loops of the enclosing blocks
    // test it too, so one request ends the whole nest.
    int looping;
    void *info;
    int (*func)(MPL *, void *);
};

// The bounds and step of a progression, the step evaluated first.
struct Range {
    double t0, tf, dt;
};
Range eval_range(MPL *mpl, CODE *code) {
    Range r;
    // A progression without a step counts up by 1. The order of the three evaluations matters when
    // they draw random numbers.
    r.dt = code->arg.arg.z == nullptr ? 1.0 : mpl_eval_numeric(mpl, code->arg.arg.z);
    r.tf = mpl_eval_numeric(mpl, code->arg.arg.y);
    r.t0 = mpl_eval_numeric(mpl, code->arg.arg.x);
    return r;
}

// True when the components of tuple at the block's fixed positions equal
// the bound values (in order).
bool matches_bound(MPL *mpl, DOMAIN_BLOCK *block, const TUPLE *tuple, const TUPLE *bound) {
    // With fixed position i = 3 in a block (i, j), bound is the single value 3: the member (3, 7)
    // matches and (4, 7) does not. A block without fixed positions matches any member.
    for (DOMAIN_SLOT *slot = block->list; slot != nullptr; slot = slot->next) {
        xassert(tuple != nullptr);
        if (slot->code != nullptr) {
            xassert(bound != nullptr);
            if (mpl_compare_symbols(mpl, tuple->sym, bound->sym) != 0) return false;
            bound = bound->next;
        }
        tuple = tuple->next;
    }
    return true;
}

} // namespace

// ---- indexes of set members by their fixed positions ----

// An index of a set's members by the components at the positions in
// `mask`: the members of each key are kept together in set order.
struct SLICEX {
    // Kept here because the tree hands its comparison function nothing but the info pointer.
    MPL *mpl;
    unsigned mask; // bit k: position k + 1 is fixed
    AVLTREE *tree; // key: a member's tuple; link: its group in order, type: its size
    // One array with a place for each member of the set; every group is a run of neighbouring
    // places in it.
    MEMBER **order;
    // The next index of the same set, built for another mask.
    SLICEX *next;
};

namespace {

int compare_masked(void *info, const void *key1, const void *key2) {
    const SLICEX *x = static_cast<const SLICEX *>(info);
    const TUPLE *t1 = static_cast<const TUPLE *>(key1), *t2 = static_cast<const TUPLE *>(key2);
    // The bit moves along with the position, and positions outside the mask are passed over. With
    // mask 1 the tuples (3, 7) and (3, 9) compare equal and so share one node of the tree.
    for (unsigned bit = 1; t1 != nullptr; bit <<= 1, t1 = t1->next, t2 = t2->next) {
        if (!(x->mask & bit)) continue;
        int ret = mpl_compare_symbols(x->mpl, t1->sym, t2->sym);
        if (ret != 0) return ret;
    }
    return 0;
}

// Builds the index in two passes over the set: the first counts the members of each key, the
// second gives each key its run in order and fills it. It holds pointers to the members, so it is
// valid just as long as they stay in the set.
SLICEX *build_slicex(MPL *mpl, ELEMSET *set, unsigned mask) {
    SLICEX *x = static_cast<SLICEX *>(lib_umalloc((int)sizeof(SLICEX)));
    x->mpl = mpl;
    x->mask = mask;
    x->tree = avl_create_tree(x, compare_masked);
    x->order = alloc_array<MEMBER *>(set->size);
    // the size of each group, then its place in order
    for (MEMBER *memb = set->head; memb != nullptr; memb = memb->next) {
        AVLNODE *node = avl_find_by_key(x->tree, memb->tuple);
        if (node == nullptr) node = avl_insert_by_key(x->tree, memb->tuple);
        // The type field serves as a counter here and relies on a new node starting at 0.
        node->type++;
    }
    int next = 0;
    for (MEMBER *memb = set->head; memb != nullptr; memb = memb->next) {
        AVLNODE *node = avl_find_by_key(x->tree, memb->tuple);
        // The first member met of a group reserves the group's run. The count then restarts as the
        // fill position and ends at the group's size again. With keys 3, 4, 3 the group of 3 gets
        // places 0 and 1, and the group of 4 gets place 2.
        if (node->link == nullptr) {
            node->link = x->order + next;
            next += node->type;
            node->type = 0;
        }
        static_cast<MEMBER **>(node->link)[node->type++] = memb;
    }
    // The index joins the set's own list, where later searches with the same mask find it and
    // delete_slice_indexes releases it.
    x->next = set->slices;
    set->slices = x;
    return x;
}

// Calls f on each member of set whose components at the block's fixed
// positions equal the bound values, in set order, until f returns false.
// A large set is searched through an index by those positions, built on
// first use and kept with the set.
template <typename F>
void for_each_slice(MPL *mpl, ELEMSET *set, DOMAIN_BLOCK *block, const TUPLE *bound, F f) {
    constexpr int MAX_POS = 32;
    // Small sets and blocks without fixed positions are simply scanned. The dimension is limited
    // because the mask is an unsigned int and probe an array of MAX_POS entries.
    if (bound == nullptr || set->size <= 30 || set->dim > MAX_POS) {
        for (MEMBER *memb = set->head; memb != nullptr; memb = memb->next)
            if (matches_bound(mpl, block, memb->tuple, bound) && !f(memb)) return;
        return;
    }
    // the fixed positions, and a tuple with the bound values at them
    unsigned mask = 0;
    // The probe is a tuple on the stack, linked through its neighbouring entries, so the search
    // allocates nothing.
    TUPLE probe[MAX_POS];
    const TUPLE *b = bound;
    int k = 0;
    for (DOMAIN_SLOT *slot = block->list; slot != nullptr; slot = slot->next, k++) {
        // A filler for positions that are not fixed; compare_masked skips them, so its value has
        // no effect.
        probe[k].sym = bound->sym;
        probe[k].next = slot->next != nullptr ? &probe[k + 1] : nullptr;
        if (slot->code != nullptr) {
            // With the first and third of three positions fixed, the mask is 1 + 4 = 5 and the two
            // bound values go to probe[0] and probe[2].
            mask |= 1u << k;
            probe[k].sym = b->sym;
            b = b->next;
        }
    }
    // The block must have one slot per component of the set, or the probe would not line up with
    // the members' tuples.
    xassert(k == set->dim);
    SLICEX *x = set->slices;
    while (x != nullptr && x->mask != mask) x = x->next;
    if (x == nullptr) x = build_slicex(mpl, set, mask);
    AVLNODE *node = avl_find_by_key(x->tree, probe);
    // No member has these values, so f is not called at all.
    if (node == nullptr) return;
    MEMBER **group = static_cast<MEMBER **>(node->link);
    for (int j = 0; j < node->type; j++)
        if (!f(group[j])) return;
}

} // namespace

void ovx::mpl::delete_slice_indexes(ARRAY *array) {
    while (array->slices != nullptr) {
        // The list head moves on before the entry is freed, so the next pointer is not read from
        // released memory. The order array is separate from the tree and needs its own release.
        SLICEX *x = array->slices;
        array->slices = x->next;
        avl_delete_tree(x->tree);
        lib_ufree(x->order);
        lib_ufree(x);
    }
}

namespace {

// Deletes the set on leaving the scope, also by an exception. Setting the pointer to null first
// hands the set over to someone else.
struct ElemsetHolder {
    MPL *mpl;
    ELEMSET *set;
    ~ElemsetHolder() {
        if (set != nullptr) mpl_delete_elemset(mpl, set);
    }
};

// Loops over one block and calls itself, through enter_block, for the blocks inside it. The call
// without a block left tests the predicate and runs the body once.
void loop_domain_func(MPL *mpl, void *p) {
    LoopDomain *l = static_cast<LoopDomain *>(p);
    if (l->block == nullptr) {
        // A false predicate skips this combination of values but leaves looping set, so the loop
        // goes on.
        if (l->domain->code == nullptr || mpl_eval_logical(mpl, l->domain->code))
            l->looping = !l->func(mpl, l->info);
        return;
    }
    DOMAIN_BLOCK *block = l->block;
    // The nested calls must start at the next block. The last statement of this function sets the
    // cursor back, because an enclosing block calls again for its next member: with two members
    // outside, this block is walked twice.
    l->block = block->next;
    // the values of the fixed positions, once for the whole block
    TupleHolder bound{mpl, mpl_create_tuple(mpl)};
    // These expressions are evaluated before this block is bound, so they depend on the enclosing
    // blocks and not on the member being tried.
    for (DOMAIN_SLOT *slot = block->list; slot != nullptr; slot = slot->next)
        if (slot->code != nullptr)
            bound.tuple = mpl_expand_tuple(mpl, bound.tuple, mpl_eval_symbolic(mpl, slot->code));
    CODE *code = block->code;
    if (code->op == O_RANGE) {
        // a progression is walked without being built
        xassert(bound.tuple == nullptr);
        Range r = eval_range(mpl, code);
        int n = mpl_arelset_size(mpl, r.t0, r.tf, r.dt);
        TupleHolder t{mpl, mpl_expand_tuple(mpl, nullptr, mpl_create_symbol_num(mpl, 0.0))};
        for (int j = 1; j <= n && l->looping; j++) {
            // One symbol is overwritten for the whole walk, which works because the slot holds its
            // own copy. With t0 = 1 and dt = 3 the values are 1, 4, 7 and so on. Multiplying
            // avoids adding up rounding errors and is the formula that in_range uses, so looping
            // and membership agree.
            t.tuple->sym->num = r.t0 + (double)(j - 1) * r.dt;
            enter_block(mpl, block, t.tuple, l, loop_domain_func);
        }
    } else if (code->op == O_MEMSET) {
        // a set member lives in its set's content as long as the model:
        // iterated in place, through an index where positions are fixed
        TupleHolder sub{mpl, eval_subscripts(mpl, code->arg.set.list)};
        ELEMSET *set = mpl_eval_member_set(mpl, code->arg.set.set, sub.tuple);
        for_each_slice(mpl, set, block, bound.tuple, [&](MEMBER *memb) {
            // Tested before the member is bound, so nothing more is evaluated once the body has
            // asked to stop; false then ends the search.
            if (!l->looping) return false;
            enter_block(mpl, block, memb->tuple, l, loop_domain_func);
            return true;
        });
    } else {
        // Other set expressions are evaluated to a set that belongs to this loop and is deleted by
        // the holder. Their members are filtered one by one.
        ElemsetHolder set{mpl, mpl_eval_elemset(mpl, code)};
        for (MEMBER *memb = set.set->head; memb != nullptr && l->looping; memb = memb->next)
            if (matches_bound(mpl, block, memb->tuple, bound.tuple))
                enter_block(mpl, block, memb->tuple, l, loop_domain_func);
    }
    l->block = block;
}

} // namespace

void mpl_loop_within_domain(MPL *mpl, DOMAIN *domain, void *info,
                            int (*func)(MPL *mpl, void *info)) {
    // Without a domain the body runs exactly once, and its request to stop has no meaning.
    if (domain == nullptr) {
        func(mpl, info);
        return;
    }
    LoopDomain l{domain, domain->list, 1, info, func};
    loop_domain_func(mpl, &l);
}

void mpl_out_of_domain(MPL *mpl, const char *name, const TUPLE *tuple) {
    mpl_error(mpl, "%s%s out of domain", name, mpl_format_tuple(mpl, '[', tuple));
}

// Collects the current values of the free dummy indices across the blocks, in order. It must be
// called while the domain is bound, as build_func does from inside the loop. The caller owns the
// result.
TUPLE *mpl_get_domain_tuple(MPL *mpl, DOMAIN *domain) {
    TUPLE *tuple = mpl_create_tuple(mpl);
    if (domain == nullptr) return tuple;
    // The tail points at the link to be filled next, so appending does not walk the tuple again.
    TUPLE **tail = &tuple;
    for (DOMAIN_BLOCK *block = domain->list; block != nullptr; block = block->next)
        for (DOMAIN_SLOT *slot = block->list; slot != nullptr; slot = slot->next) {
            // A position with an expression repeats a value known elsewhere and adds no component.
            // For a block i followed by (i, j) with i as an expression, the result is (i, j) and
            // not (i, i, j).
            if (slot->code != nullptr) continue;
            xassert(slot->value != nullptr);
            *tail = mpl_expand_tuple(mpl, nullptr, mpl_copy_symbol(mpl, slot->value));
            tail = &(*tail)->next;
        }
    return tuple;
}

// Releases the values of the dummy indices together with the caches of the expressions in the
// domain. The expressions may be null, which mpl_clean_code accepts.
void mpl_clean_domain(MPL *mpl, DOMAIN *domain) {
    if (domain == nullptr) return;
    for (DOMAIN_BLOCK *block = domain->list; block != nullptr; block = block->next) {
        for (DOMAIN_SLOT *slot = block->list; slot != nullptr; slot = slot->next) {
            mpl_clean_code(mpl, slot->code);
            if (slot->value != nullptr) {
                mpl_delete_symbol(mpl, slot->value);
                slot->value = nullptr;
            }
        }
        mpl_clean_code(mpl, block->code);
    }
    mpl_clean_code(mpl, domain->code);
}

// ---- numeric expressions ----

namespace {

// Starts the evaluation of a node: a volatile node forgets its result.
bool cached(MPL *mpl, CODE *code) {
    // A volatile node stores its result like the others, but the result is dropped here when the
    // node is next evaluated, so the caller has to compute it anew.
    if (code->vflag) drop_cache(mpl, code);
    return code->valid != 0;
}

// The accumulator that iter_num_func updates once per member of the domain.
struct IterNum {
    CODE *code;
    double value;
    int count; // iterations, which tell an empty min{} or max{}
};

int iter_num_func(MPL *mpl, void *p) {
    IterNum *it = static_cast<IterNum *>(p);
    double temp = mpl_eval_numeric(mpl, it->code->arg.loop.x);
    switch (it->code->op) {
    case O_SUM:
        it->value = mpl_fp_add(mpl, it->value, temp);
        break;
    case O_PROD:
        it->value = mpl_fp_mul(mpl, it->value, temp);
        break;
    case O_MINOVER:
        // The count makes the first value win whatever the start value is. For the maximum of -5
        // and -2, a start at 0.0 alone would give 0; here -5 is taken first and then -2.
        if (it->count == 0 || temp < it->value) it->value = temp;
        break;
    case O_MAXOVER:
        if (it->count == 0 || temp > it->value) it->value = temp;
        break;
    default:
        // A condition that is false by design: an operation that reaches this point is not an
        // iterated one.
        xassert(it != it);
    }
    it->count++;
    // Zero tells the loop to go on, since these operations need the values of the whole domain.
    return 0;
}

double compute_numeric(MPL *mpl, CODE *code) {
    // Read before the operation is known. Cases that keep something else in arg, such as a list or
    // a loop, must not use x and y.
    CODE *x = code->arg.arg.x, *y = code->arg.arg.y;
    switch (code->op) {
    case O_NUMBER:
        return code->arg.num;
    case O_MEMNUM: {
        TupleHolder t{mpl, eval_subscripts(mpl, code->arg.par.list)};
        return mpl_eval_member_num(mpl, code->arg.par.par, t.tuple);
    }
    case O_IRAND224:
        return mpl_fp_irand224(mpl);
    case O_UNIFORM01:
        return mpl_fp_uniform01(mpl);
    case O_NORMAL01:
        return mpl_fp_normal01(mpl);
    case O_TONUM: {
        SYMBOL *sym = mpl_eval_symbolic(mpl, x);
        double value;
        // The symbol belongs to this function, so it is released on the way out when the
        // conversion fails.
        try {
            value = symbol_number(mpl, sym);
        } catch (...) {
            mpl_delete_symbol(mpl, sym);
            throw;
        }
        mpl_delete_symbol(mpl, sym);
        return value;
    }
    case O_POS:
        return +mpl_eval_numeric(mpl, x);
    case O_NEG:
        return -mpl_eval_numeric(mpl, x);
    case O_ABS:
        return fabs(mpl_eval_numeric(mpl, x));
    case O_CEIL:
        return ceil(mpl_eval_numeric(mpl, x));
    case O_FLOOR:
        return floor(mpl_eval_numeric(mpl, x));
    case O_EXP:
        return mpl_fp_exp(mpl, mpl_eval_numeric(mpl, x));
    case O_LOG:
        return mpl_fp_log(mpl, mpl_eval_numeric(mpl, x));
    case O_LOG10:
        return mpl_fp_log10(mpl, mpl_eval_numeric(mpl, x));
    case O_SQRT:
        return mpl_fp_sqrt(mpl, mpl_eval_numeric(mpl, x));
    case O_ROUND:
        return mpl_fp_round(mpl, mpl_eval_numeric(mpl, x), 0.0);
    case O_TRUNC:
        return mpl_fp_trunc(mpl, mpl_eval_numeric(mpl, x), 0.0);
    case O_ADD:
    case O_SUB:
    case O_LESS:
    case O_MUL:
    case O_DIV:
    case O_IDIV:
    case O_MOD:
    case O_POWER:
    case O_ROUNDN:
    case O_TRUNCN:
    case O_UNIFORM:
    case O_NORMAL: {
        // The order shows when both operands draw random numbers: the right one takes the earlier
        // draw.
        double b = mpl_eval_numeric(mpl, y);
        double a = mpl_eval_numeric(mpl, x);
        switch (code->op) {
        case O_ADD:
            return mpl_fp_add(mpl, a, b);
        case O_SUB:
            return mpl_fp_sub(mpl, a, b);
        case O_LESS:
            return mpl_fp_less(mpl, a, b);
        case O_MUL:
            return mpl_fp_mul(mpl, a, b);
        case O_DIV:
            return mpl_fp_div(mpl, a, b);
        case O_IDIV:
            return mpl_fp_idiv(mpl, a, b);
        case O_MOD:
            return mpl_fp_mod(mpl, a, b);
        case O_POWER:
            return mpl_fp_power(mpl, a, b);
        case O_ROUNDN:
            return mpl_fp_round(mpl, a, b);
        case O_TRUNCN:
            return mpl_fp_trunc(mpl, a, b);
        case O_UNIFORM:
            return mpl_uniform(mpl, a, b);
        default:
            return mpl_fp_normal(mpl, a, b);
        }
    }
    case O_IFTHEN:
        // Just the chosen branch is evaluated, so an error or a random draw in the other one does
        // not happen. A missing else part counts as 0.
        if (mpl_eval_logical(mpl, x)) return mpl_eval_numeric(mpl, y);
        return code->arg.arg.z == nullptr ? 0.0 : mpl_eval_numeric(mpl, code->arg.arg.z);
    case O_MIN:
    case O_MAX: {
        // The start is the worst possible value, so ordinary arguments replace it. For min(4, 2)
        // the value goes from DBL_MAX to 4 and then to 2.
        double value = code->op == O_MIN ? +DBL_MAX : -DBL_MAX;
        for (ARG_LIST *e = code->arg.list; e != nullptr; e = e->next) {
            double temp = mpl_eval_numeric(mpl, e->x);
            if (code->op == O_MIN ? temp < value : temp > value) value = temp;
        }
        return value;
    }
    case O_SUM:
    case O_PROD:
    case O_MINOVER:
    case O_MAXOVER: {
        // The start values are the results for an empty domain where there is one: 0 for a sum and
        // 1 for a product. For the minimum and maximum the start is replaced by the first value.
        IterNum it{code, code->op == O_PROD ? 1.0 : 0.0, 0};
        mpl_loop_within_domain(mpl, code->arg.loop.domain, &it, iter_num_func);
        // an empty loop leaves no value, whatever the values it could see
        if (it.count == 0 && code->op == O_MINOVER)
            mpl_error(mpl, "min{} over empty set; result undefined");
        if (it.count == 0 && code->op == O_MAXOVER)
            mpl_error(mpl, "max{} over empty set; result undefined");
        return it.value;
    }
    default:
        xassert(code != code);
        return 0.0;
    }
}

} // namespace

double mpl_eval_numeric(MPL *mpl, CODE *code) {
    // Deep expressions nest these calls. The stack is checked before anything changes, so deeper
    // can simply start the same evaluation of the same node again.
    if (stack_short(mpl)) return deeper(mpl, mpl_eval_numeric, code);
    xassert(code != nullptr && code->type == A_NUMERIC && code->dim == 0);
    if (cached(mpl, code)) return code->value.num;
    double value = compute_numeric(mpl, code);
    // Marked valid after the computation has succeeded; an exception on the way leaves the node
    // without a result, and it is computed again next time.
    code->valid = 1;
    code->value.num = value;
    return value;
}

// ---- symbolic expressions ----

SYMBOL *mpl_eval_symbolic(MPL *mpl, CODE *code) {
    if (stack_short(mpl)) return deeper(mpl, mpl_eval_symbolic, code);
    xassert(code != nullptr && code->type == A_SYMBOLIC && code->dim == 0);
    // The caller always gets a symbol of its own and must delete it, whether the result was cached
    // or new.
    if (cached(mpl, code)) return mpl_copy_symbol(mpl, code->value.sym);
    SYMBOL *value;
    switch (code->op) {
    case O_STRING:
        value = mpl_create_symbol_str(mpl, mpl_create_string(mpl, code->arg.str));
        break;
    case O_INDEX:
        // An index can be read just while its domain block has given it a value.
        xassert(code->arg.index.slot->value != nullptr);
        value = mpl_copy_symbol(mpl, code->arg.index.slot->value);
        break;
    case O_MEMSYM: {
        TupleHolder t{mpl, eval_subscripts(mpl, code->arg.par.list)};
        value = mpl_eval_member_sym(mpl, code->arg.par.par, t.tuple);
        break;
    }
    case O_TOSYM:
        value = mpl_create_symbol_num(mpl, mpl_eval_numeric(mpl, code->arg.arg.x));
        break;
    case O_CONCAT: {
        SYMBOL *b = mpl_eval_symbolic(mpl, code->arg.arg.y);
        SYMBOL *a = mpl_eval_symbolic(mpl, code->arg.arg.x);
        value = mpl_concat_symbols(mpl, a, b);
        break;
    }
    case O_IFTHEN:
        if (mpl_eval_logical(mpl, code->arg.arg.x))
            value = mpl_eval_symbolic(mpl, code->arg.arg.y);
        else if (code->arg.arg.z == nullptr)
            value = mpl_create_symbol_num(mpl, 0.0);
        else
            value = mpl_eval_symbolic(mpl, code->arg.arg.z);
        break;
    default:
        xassert(code != code);
        return nullptr;
    }
    // From here there are two symbols: the copy stays with the node until drop_cache, the other
    // goes to the caller.
    code->valid = 1;
    code->value.sym = mpl_copy_symbol(mpl, value);
    return value;
}

// ---- logical expressions ----

namespace {

struct IterLog {
    CODE *code;
    // Starts as the answer for a loop that runs to its end, and changes when a deciding member is
    // met.
    int value;
};

int iter_log_func(MPL *mpl, void *p) {
    IterLog *it = static_cast<IterLog *>(p);
    int bit = mpl_eval_logical(mpl, it->code->arg.loop.x);
    // forall stops at the first false integrand, exists at the first true
    if (it->code->op == O_FORALL ? !bit : bit) {
        it->value = bit;
        // Non-zero stops the whole loop: the answer is settled and later members are not
        // evaluated.
        return 1;
    }
    return 0;
}

int compute_logical(MPL *mpl, CODE *code) {
    CODE *x = code->arg.arg.x, *y = code->arg.arg.y;
    switch (code->op) {
    case O_TOLOG:
        // Any number other than zero counts as true.
        return mpl_eval_numeric(mpl, x) != 0.0;
    case O_NOT:
        return !mpl_eval_logical(mpl, x);
    case O_LT:
    case O_LE:
    case O_GE:
    case O_GT: {
        double a = mpl_eval_numeric(mpl, x);
        double b = mpl_eval_numeric(mpl, y);
        switch (code->op) {
        case O_LT:
            return a < b;
        case O_LE:
            return a <= b;
        case O_GE:
            return a >= b;
        default:
            return a > b;
        }
    }
    case O_EQ:
    case O_NE: {
        int eq;
        // The type of the left operand decides for both sides whether numbers or symbols are
        // compared.
        if (x->type == A_NUMERIC) {
            double a = mpl_eval_numeric(mpl, x);
            // The comparison is exact, without a tolerance, so a result that differs by a rounding
            // error is not equal.
            eq = a == mpl_eval_numeric(mpl, y);
        } else {
            SYMBOL *a = mpl_eval_symbolic(mpl, x);
            SYMBOL *b;
            // The left symbol is already owned here while the right one is evaluated, so it must
            // be released if that fails.
            try {
                b = mpl_eval_symbolic(mpl, y);
            } catch (...) {
                mpl_delete_symbol(mpl, a);
                throw;
            }
            eq = mpl_compare_symbols(mpl, a, b) == 0;
            mpl_delete_symbol(mpl, a);
            mpl_delete_symbol(mpl, b);
        }
        return code->op == O_EQ ? eq : !eq;
    }
    case O_AND:
        // The right operand is skipped when the left one is false. Conditions can rely on this to
        // guard a subscript that would otherwise be out of its domain.
        return mpl_eval_logical(mpl, x) && mpl_eval_logical(mpl, y);
    case O_OR:
        return mpl_eval_logical(mpl, x) || mpl_eval_logical(mpl, y);
    case O_IN:
    case O_NOTIN: {
        TupleHolder t{mpl, mpl_eval_tuple(mpl, x)};
        // The right operand is asked about membership instead of being evaluated, so a large set
        // need not be built for one test.
        int in = mpl_is_member(mpl, y, t.tuple);
        return code->op == O_IN ? in : !in;
    }
    case O_WITHIN:
    case O_NOTWITHIN: {
        // within: every member of x is in y; not within: none is (the
        // sets are disjoint), so an empty x gives true for both
        ElemsetHolder set{mpl, mpl_eval_elemset(mpl, x)};
        bool want = code->op == O_WITHIN;
        // The first member that disagrees settles the answer. With x = {1, 2} and y = {2, 3},
        // within fails at 1; not within passes 1 and fails at 2.
        for (MEMBER *memb = set.set->head; memb != nullptr; memb = memb->next)
            if ((mpl_is_member(mpl, y, memb->tuple) != 0) != want) return 0;
        return 1;
    }
    case O_FORALL:
    case O_EXISTS: {
        // Over an empty domain forall is therefore true and exists is false.
        IterLog it{code, code->op == O_FORALL ? 1 : 0};
        mpl_loop_within_domain(mpl, code->arg.loop.domain, &it, iter_log_func);
        return it.value;
    }
    default:
        xassert(code != code);
        return 0;
    }
}

} // namespace

int mpl_eval_logical(MPL *mpl, CODE *code) {
    if (stack_short(mpl)) return deeper(mpl, mpl_eval_logical, code);
    xassert(code != nullptr && code->type == A_LOGICAL && code->dim == 0);
    if (cached(mpl, code)) return code->value.bit;
    int value = compute_logical(mpl, code);
    code->valid = 1;
    code->value.bit = value;
    return value;
}

// ---- tuples ----

TUPLE *mpl_eval_tuple(MPL *mpl, CODE *code) {
    if (stack_short(mpl)) return deeper(mpl, mpl_eval_tuple, code);
    xassert(code != nullptr && code->type == A_TUPLE && code->dim > 0);
    // As with symbols, the caller gets its own copy and the node keeps the cached one.
    if (cached(mpl, code)) return mpl_copy_tuple(mpl, code->value.tuple);
    TUPLE *value;
    switch (code->op) {
    case O_TUPLE: {
        // The holder owns the unfinished tuple, so the components made so far are released if a
        // later one fails.
        TupleHolder t{mpl, mpl_create_tuple(mpl)};
        TUPLE **tail = &t.tuple;
        for (ARG_LIST *e = code->arg.list; e != nullptr; e = e->next) {
            *tail = mpl_expand_tuple(mpl, nullptr, mpl_eval_symbolic(mpl, e->x));
            tail = &(*tail)->next;
        }
        value = t.tuple;
        // The finished tuple leaves the holder, which would otherwise delete it at the end of the
        // case.
        t.tuple = nullptr;
        break;
    }
    case O_TOTUPLE:
        value = mpl_expand_tuple(mpl, nullptr, mpl_eval_symbolic(mpl, code->arg.arg.x));
        break;
    default:
        xassert(code != code);
        return nullptr;
    }
    code->valid = 1;
    code->value.tuple = mpl_copy_tuple(mpl, value);
    return value;
}

// ---- elemental sets ----

namespace {

struct IterSet {
    CODE *code;
    ELEMSET *value;
};

int setof_func(MPL *mpl, void *p) {
    IterSet *it = static_cast<IterSet *>(p);
    // The tuple is owned here: it either goes into the set or is deleted, so nothing is left over
    // in either branch.
    TUPLE *tuple = mpl_eval_tuple(mpl, it->code->arg.loop.x);
    // a tuple already present is dropped
    if (mpl_find_tuple(mpl, it->value, tuple) == nullptr)
        mpl_add_tuple(mpl, it->value, tuple);
    else
        mpl_delete_tuple(mpl, tuple);
    return 0;
}

int build_func(MPL *mpl, void *p) {
    IterSet *it = static_cast<IterSet *>(p);
    // The member is made of the free dummy indices bound at this moment. Adding is left to
    // mpl_check_then_add, with no test for a repeat here as setof_func has.
    mpl_check_then_add(mpl, it->value, mpl_get_domain_tuple(mpl, it->code->arg.loop.domain));
    return 0;
}

ELEMSET *compute_elemset(MPL *mpl, CODE *code) {
    CODE *x = code->arg.arg.x, *y = code->arg.arg.y;
    switch (code->op) {
    case O_MEMSET: {
        TupleHolder t{mpl, eval_subscripts(mpl, code->arg.set.list)};
        // The member's own set stays in the model, so the caller, who will own the result, gets a
        // copy.
        return mpl_copy_elemset(mpl, mpl_eval_member_set(mpl, code->arg.set.set, t.tuple));
    }
    case O_LITSET: {
        ElemsetHolder set{mpl, mpl_create_elemset(mpl, code->dim)};
        for (ARG_LIST *e = code->arg.list; e != nullptr; e = e->next)
            mpl_check_then_add(mpl, set.set, mpl_eval_tuple(mpl, e->x));
        ELEMSET *value = set.set;
        set.set = nullptr;
        return value;
    }
    case O_UNION:
    case O_DIFF:
    case O_SYMDIFF:
    case O_INTER:
    case O_CROSS: {
        // The right set is held while the left one is evaluated, so an error there does not lose
        // it.
        ElemsetHolder b{mpl, mpl_eval_elemset(mpl, y)};
        ELEMSET *a = mpl_eval_elemset(mpl, x);
        ELEMSET *Y = b.set;
        // The holder gives the set up before the operation, which receives both operands; deleting
        // it here as well would release it twice.
        b.set = nullptr;
        switch (code->op) {
        case O_UNION:
            return mpl_set_union(mpl, a, Y);
        case O_DIFF:
            return mpl_set_diff(mpl, a, Y);
        case O_SYMDIFF:
            return mpl_set_symdiff(mpl, a, Y);
        case O_INTER:
            return mpl_set_inter(mpl, a, Y);
        default:
            return mpl_set_cross(mpl, a, Y);
        }
    }
    case O_RANGE: {
        Range r = eval_range(mpl, code);
        return mpl_create_arelset(mpl, r.t0, r.tf, r.dt);
    }
    case O_IFTHEN:
        // Unlike the numeric case there is no default for a missing else part: a null branch would
        // fail the assertion in mpl_eval_elemset.
        return mpl_eval_elemset(mpl, mpl_eval_logical(mpl, x) ? y : code->arg.arg.z);
    case O_SETOF:
    case O_BUILD: {
        ElemsetHolder set{mpl, mpl_create_elemset(mpl, code->dim)};
        // Refers to the same set as the holder. The holder deletes it if the loop fails and is
        // emptied when the loop is done, which passes the set to the caller.
        IterSet it{code, set.set};
        mpl_loop_within_domain(mpl, code->arg.loop.domain, &it,
                               code->op == O_SETOF ? setof_func : build_func);
        set.set = nullptr;
        return it.value;
    }
    default:
        xassert(code != code);
        return nullptr;
    }
}

} // namespace

ELEMSET *mpl_eval_elemset(MPL *mpl, CODE *code) {
    if (stack_short(mpl)) return deeper(mpl, mpl_eval_elemset, code);
    xassert(code != nullptr && code->type == A_ELEMSET && code->dim > 0);
    // The whole set is copied at each use of the cache, which is why loops and membership tests go
    // around this function where they can.
    if (cached(mpl, code)) return mpl_copy_elemset(mpl, code->value.set);
    ELEMSET *value = compute_elemset(mpl, code);
    code->valid = 1;
    code->value.set = mpl_copy_elemset(mpl, value);
    return value;
}

// ---- membership ----

namespace {

// 1 when the number v is a member of the progression t0 .. tf by dt.
int in_range(MPL *mpl, const Range &r, double v) {
    int size = mpl_arelset_size(mpl, r.t0, r.tf, r.dt);
    // The interval test follows the sign of the step, as a progression with a negative step runs
    // down from t0 to tf.
    if (r.dt > 0.0 ? !(r.t0 <= v && v <= r.tf) : !(r.tf <= v && v <= r.t0)) return 0;
    // the nearest position, compared with the size before it becomes an int
    double k = floor((v - r.t0) / r.dt + 0.5) + 1.0;
    if (k > (double)size) return 0;
    // With t0 = 1, tf = 10 and dt = 3, the value 7 gives k = 3 and 1 + 2 * 3 = 7, a member. The
    // value 8 also gives k = 3, but 7 is not 8, so it is none. The comparison is exact.
    return r.t0 + (k - 1.0) * r.dt == v;
}

} // namespace

// Decides membership by following the structure of the set expression; results are not cached at
// this level. The tuple may be longer than the dimension of the set, in which case its leading
// components are tested.
int mpl_is_member(MPL *mpl, CODE *code, const TUPLE *tuple) {
    if (stack_short(mpl)) return deeper(mpl, mpl_is_member, code, tuple);
    xassert(code != nullptr && code->type == A_ELEMSET && code->dim > 0);
    xassert(tuple != nullptr);
    CODE *x = code->arg.arg.x, *y = code->arg.arg.y;
    switch (code->op) {
    case O_MEMSET: {
        ELEMSET *set;
        {
            // The subscripts are needed just to find the member and are released before the
            // lookup. The set itself belongs to the model and must not be deleted here.
            TupleHolder t{mpl, eval_subscripts(mpl, code->arg.set.list)};
            set = mpl_eval_member_set(mpl, code->arg.set.set, t.tuple);
        }
        TupleHolder t{mpl, mpl_build_subtuple(mpl, tuple, set->dim)};
        return mpl_find_tuple(mpl, set, t.tuple) != nullptr;
    }
    case O_LITSET: {
        TupleHolder t{mpl, mpl_build_subtuple(mpl, tuple, code->dim)};
        // The elements are evaluated one at a time up to the first match, so those after it are
        // not evaluated.
        for (ARG_LIST *e = code->arg.list; e != nullptr; e = e->next) {
            TupleHolder that{mpl, mpl_eval_tuple(mpl, e->x)};
            if (mpl_compare_tuples(mpl, t.tuple, that.tuple) == 0) return 1;
        }
        return 0;
    }
    case O_UNION:
        // The second set is not consulted when the first one already settles the answer; the
        // difference and intersection below work the same way.
        return mpl_is_member(mpl, x, tuple) || mpl_is_member(mpl, y, tuple);
    case O_DIFF:
        return mpl_is_member(mpl, x, tuple) && !mpl_is_member(mpl, y, tuple);
    case O_SYMDIFF: {
        int in1 = mpl_is_member(mpl, x, tuple);
        int in2 = mpl_is_member(mpl, y, tuple);
        return in1 != in2;
    }
    case O_INTER:
        return mpl_is_member(mpl, x, tuple) && mpl_is_member(mpl, y, tuple);
    case O_CROSS: {
        if (!mpl_is_member(mpl, x, tuple)) return 0;
        // The components used by the left set are skipped. If x has dimension 2, the tuple (1, 2,
        // 3) is tested in x by (1, 2) and then in y by (3).
        for (int j = 1; j <= x->dim; j++) {
            xassert(tuple != nullptr);
            tuple = tuple->next;
        }
        return mpl_is_member(mpl, y, tuple);
    }
    case O_RANGE: {
        Range r = eval_range(mpl, code);
        // a string is never a member of a progression
        if (tuple->sym->str != nullptr) {
            // The size is not used; the call puts the bounds and step through the same function as
            // for a number.
            mpl_arelset_size(mpl, r.t0, r.tf, r.dt);
            return 0;
        }
        return in_range(mpl, r, tuple->sym->num);
    }
    case O_IFTHEN:
        return mpl_is_member(mpl, mpl_eval_logical(mpl, x) ? y : code->arg.arg.z, tuple);
    case O_SETOF:
        // This call is relied on not to return, as control would otherwise run into the next case.
        mpl_error(mpl, "implementation restriction; in/within setof{} not allowed");
    case O_BUILD: {
        TupleHolder t{mpl, mpl_build_subtuple(mpl, tuple, code->dim)};
        // A tuple belongs to the set when each block accepts its part and the predicate is true,
        // which is what result 0 means. No member is enumerated for this.
        return mpl_eval_within_domain(mpl, code->arg.loop.domain, t.tuple, nullptr, null_func) == 0;
    }
    default:
        xassert(code != code);
        return 0;
    }
}

// ---- linear forms ----

namespace {

// Collects the forms of a sum into one list without merging equal variables.
struct IterForm {
    CODE *code;
    FORMULA *head; // the forms of all iterations, in order
    FORMULA **tail;
};

int iter_form_func(MPL *mpl, void *p) {
    IterForm *it = static_cast<IterForm *>(p);
    // The form is linked in at the tail, which then moves to the new end. An empty form leaves the
    // tail where it is, and the terms now belong to the list.
    FORMULA *form = mpl_eval_formula(mpl, it->code->arg.loop.x);
    *it->tail = form;
    while (*it->tail != nullptr) it->tail = &(*it->tail)->next;
    return 0;
}

bool is_chain_node(const CODE *code) {
    // The type is tested as well because the same operations also occur on numbers.
    return (code->op == O_ADD || code->op == O_SUB) && code->type == A_FORMULA;
}

FORMULA *compute_formula(MPL *mpl, CODE *code);

} // namespace

FORMULA *mpl_eval_formula(MPL *mpl, CODE *code) {
    if (stack_short(mpl)) return deeper(mpl, mpl_eval_formula, code);
    xassert(code != nullptr && code->type == A_FORMULA && code->dim == 0);
    // Forms follow the same rule as sets and tuples: the caller owns and must delete what it gets.
    if (cached(mpl, code)) return mpl_copy_formula(mpl, code->value.form);
    FORMULA *value = compute_formula(mpl, code);
    code->valid = 1;
    code->value.form = mpl_copy_formula(mpl, value);
    return value;
}

namespace {

int length(const FORMULA *form) {
    int n = 0;
    for (; form != nullptr; form = form->next) n++;
    return n;
}

// Folds a chain of sums and differences x0 + y1 - y2 + ... as repeated
// mpl_linear_comb would, in time linear in the number of terms.  Each step
// of mpl_linear_comb lists the variables in reverse order of their first
// appearance in its two operands, so the running order is kept in a deque
// read forwards or backwards: a step appends its new variables at the end
// that is last in reading order and then turns the reading direction.  A
// variable whose coefficient becomes 0 leaves the deque (its entry is left
// empty) and enters anew if it comes back.
class ChainFold {
  public:
    // Each input term can push at most one entry, at either end, so starting in the middle leaves
    // room for all of them. With 3 terms the capacity is 8 and the start is 4, and the places used
    // lie between 1 and 6.
    ChainFold(MPL *mpl, int terms)
        : mpl_(mpl), cap_(2 * terms + 2), deque_(cap_), first_(terms + 1), last_(terms + 1),
          mask_(table_size(terms) - 1), keys_(mask_ + 1), slots_(mask_ + 1), pending_(terms + 1) {
        for (int k = 0; k <= mask_; k++) keys_[k] = nullptr;
    }

    // Accumulates b * form into the running sum; the new variables wait
    // until the end of the step.
    void add(double b, const FORMULA *form) {
        // The running coefficient of a variable is kept in its temp field, which must be 0 before
        // folding starts.
        for (; form != nullptr; form = form->next) {
            double v = mpl_fp_mul(mpl_, b, form->coef);
            // A term without a variable is the constant of the form.
            if (form->var == nullptr) {
                c_ = mpl_fp_add(mpl_, c_, v);
                continue;
            }
            int &at = slot(form->var);
            if (at == ABSENT) {
                // Marking the variable as pending keeps it from being queued twice when it appears
                // again in the same step.
                at = PENDING;
                pending_[npending_++] = form->var;
            } else if (at >= 0) {
                // Remembers that a coefficient already in the deque has changed, as just then can
                // an entry have become 0.
                touched_ = true;
            }
            form->var->temp = mpl_fp_add(mpl_, form->var->temp, v);
        }
    }

    // Ends a step: variables whose sum became 0 leave, the new ones with a
    // non-zero sum enter in order of first appearance.
    void end_step(const FORMULA *fy) {
        if (touched_) {
            // Other entries of the deque were not changed by this step, so looking at the terms of
            // fy is enough.
            for (const FORMULA *t = fy; t != nullptr; t = t->next) {
                if (t->var == nullptr || t->var->temp != 0.0) continue;
                int &at = slot(t->var);
                if (at >= 0) {
                    // The place is left as a gap rather than closed, because moving entries would
                    // spoil the positions stored for other variables.
                    deque_[at] = nullptr;
                    at = ABSENT;
                }
            }
            touched_ = false;
        }
        for (int k = 0; k < npending_; k++) {
            ELEMVAR *var = pending_[k];
            int &at = slot(var);
            // A variable that cancels within its first step, as in x - x, does not enter the
            // deque.
            if (var->temp == 0.0) {
                at = ABSENT;
                continue;
            }
            // New entries go to the end that is read last. After a step with a and b the deque is
            // a, b, read backwards as b, a. A following c goes in front, giving c, a, b, and after
            // the turn it is read forwards as c, a, b: the reverse of the appearance b, a, c.
            at = backwards_ ? --first_ : last_++;
            deque_[at] = var;
        }
        npending_ = 0;
        backwards_ = !backwards_;
    }

    // The resulting form: the constant first, then the variables in
    // reading order; every scratch coefficient is reset.
    FORMULA *result() {
        FORMULA *head = nullptr, **tail = &head;
        // A zero constant is left out; if no variable remains either, the result is the null form.
        if (c_ != 0.0) {
            *tail = mpl_constant_term(mpl_, c_);
            tail = &(*tail)->next;
        }
        for (int k = 0; k < last_ - first_; k++) {
            ELEMVAR *var = deque_[backwards_ ? last_ - 1 - k : first_ + k];
            // Gaps left by variables that cancelled are passed over. Their temp is 0 already, so
            // the reset below is not needed for them.
            if (var == nullptr) continue;
            *tail = mpl_single_variable(mpl_, var);
            (*tail)->coef = var->temp;
            // The field is shared by later computations on the same variable, which start from 0.
            var->temp = 0.0;
            tail = &(*tail)->next;
        }
        return head;
    }

  private:
    // Both are negative, so any value from 0 up is a position in the deque.
    static constexpr int ABSENT = -1, PENDING = -2;

    static int table_size(int terms) {
        // A power of two lets the mask replace a division, and at least half of the table stays
        // empty, so a probe always ends. For 20 terms the size goes 16, 32, 64.
        int size = 16;
        while (size < 2 * terms) size *= 2;
        return size;
    }

    int &slot(ELEMVAR *var) {
        // The product is unsigned and may wrap around. Its upper half is used as the hash, and the
        // mask keeps the index in range even if the cast gives a negative number.
        size_t h = (size_t)(reinterpret_cast<uintptr_t>(var) >> 4) * 0x9E3779B97F4A7C15ull;
        int k = (int)(h >> 32) & mask_;
        while (keys_[k] != nullptr && keys_[k] != var) k = (k + 1) & mask_;
        // A first lookup also enters the variable. Keys are not removed and the table does not
        // grow, so the returned reference stays valid during later lookups.
        if (keys_[k] == nullptr) {
            keys_[k] = var;
            slots_[k] = ABSENT;
        }
        return slots_[k];
    }

    MPL *mpl_;
    // Declared before deque_, which is given this size in the constructor; members are initialised
    // in order of declaration.
    int cap_;
    TempArray<ELEMVAR *> deque_;
    int first_, last_; // the deque is deque_[first_ .. last_ - 1]
    bool backwards_ = false;
    // Must stay ahead of keys_ and slots_ for the same reason.
    int mask_;
    TempArray<ELEMVAR *> keys_;
    TempArray<int> slots_;
    TempArray<ELEMVAR *> pending_;
    int npending_ = 0;
    bool touched_ = false;
    double c_ = 0.0;
};

// A chain of sums and differences of forms, evaluated in the order node by
// node evaluation would take (the right operands from the top down, then
// the leftmost operand) and folded once; the interior nodes keep no cache.
FORMULA *eval_chain(MPL *mpl, CODE *root) {
    int depth = 0;
    CODE *leaf = root;
    // The walk down the left operands stops at a cached interior node, whose result is then used
    // as the leftmost form. For a + b - c the root is the difference, depth is 2, fy[0] is c,
    // fy[1] is b and the leaf is a.
    while (is_chain_node(leaf) && (leaf == root || !leaf->valid)) {
        depth++;
        leaf = leaf->arg.arg.x;
    }
    TempArray<FORMULA *> fy(depth);
    struct Forms {
        MPL *mpl;
        FORMULA **f;
        // The number of entries filled so far, so that an error halfway deletes those and does not
        // touch the unset rest.
        int n;
        ~Forms() {
            for (int k = 0; k < n; k++) mpl_delete_formula(mpl, f[k]);
        }
    } forms{mpl, fy, 0};
    int terms = 0;
    CODE *node = root;
    for (int k = 0; k < depth; k++, node = node->arg.arg.x) {
        fy[k] = mpl_eval_formula(mpl, node->arg.arg.y);
        forms.n = k + 1;
        // The total number of terms must be known before ChainFold is made, since its arrays do
        // not grow.
        terms += length(fy[k]);
    }
    FormHolder x{mpl, mpl_eval_formula(mpl, leaf)};
    terms += length(x.form);
    // Folding starts after the last evaluation. A form evaluated in between could run a fold of
    // its own and disturb the temp fields of shared variables.
    ChainFold fold(mpl, terms);
    // This is not a step of its own: the variables of the leftmost form wait and enter together
    // with those of the first right operand, as they would in one call of mpl_linear_comb.
    fold.add(1.0, x.form);
    // The lowest chain node; from here the loop climbs through the up links while k goes down to
    // 0, the entry of the root.
    node = leaf->up;
    for (int k = depth - 1; k >= 0; k--, node = node->up) {
        fold.add(node->op == O_ADD ? +1.0 : -1.0, fy[k]);
        fold.end_step(fy[k]);
    }
    return fold.result();
}

FORMULA *compute_formula(MPL *mpl, CODE *code) {
    CODE *x = code->arg.arg.x, *y = code->arg.arg.y;
    switch (code->op) {
    case O_MEMVAR: {
        TupleHolder t{mpl, eval_subscripts(mpl, code->arg.var.list)};
        return mpl_single_variable(mpl, mpl_eval_member_var(mpl, code->arg.var.var, t.tuple));
    }
    case O_TOFORM:
        return mpl_constant_term(mpl, mpl_eval_numeric(mpl, x));
    case O_POS:
    case O_NEG:
        return mpl_linear_comb(mpl, 0.0, nullptr, code->op == O_POS ? +1.0 : -1.0,
                               mpl_eval_formula(mpl, x));
    case O_ADD:
    case O_SUB:
        return eval_chain(mpl, code);
    case O_MUL: {
        // the form before the number
        bool left = x->type == A_FORMULA;
        // The holder keeps the form while the number is evaluated and then releases it to
        // mpl_linear_comb.
        FormHolder f{mpl, mpl_eval_formula(mpl, left ? x : y)};
        double a = mpl_eval_numeric(mpl, left ? y : x);
        return mpl_linear_comb(mpl, a, f.release(), 0.0, nullptr);
    }
    case O_DIV: {
        FormHolder f{mpl, mpl_eval_formula(mpl, x)};
        // The form is scaled by the reciprocal instead of dividing each coefficient: for a divisor
        // of 4, a coefficient 2 becomes 0.25 * 2 = 0.5.
        double a = mpl_fp_div(mpl, 1.0, mpl_eval_numeric(mpl, y));
        return mpl_linear_comb(mpl, a, f.release(), 0.0, nullptr);
    }
    case O_IFTHEN:
        if (mpl_eval_logical(mpl, x)) return mpl_eval_formula(mpl, y);
        // A missing else part gives the null form, which stands for zero.
        return code->arg.arg.z == nullptr ? nullptr : mpl_eval_formula(mpl, code->arg.arg.z);
    case O_SUM: {
        IterForm it{code, nullptr, nullptr};
        // The tail points into this very object, so it must not be copied or moved once this is
        // set.
        it.tail = &it.head;
        struct Guard {
            MPL *mpl;
            IterForm *it;
            // Releases the forms collected so far if an iteration fails. After success the head is
            // null and the list belongs to the next call.
            ~Guard() { mpl_delete_formula(mpl, it->head); }
        } guard{mpl, &it};
        mpl_loop_within_domain(mpl, code->arg.loop.domain, &it, iter_form_func);
        FORMULA *all = it.head;
        it.head = nullptr;
        // Equal variables from different iterations are merged once at the end, instead of after
        // each iteration.
        return mpl_reduce_terms(mpl, all);
    }
    default:
        xassert(code != code);
        return nullptr;
    }
}

} // namespace

// ---- cleaning ----

void mpl_clean_code(MPL *mpl, CODE *code) {
    // the first operand is followed in a loop, so that a long chain of
    // left-associative operations is cleaned without deep recursion
    while (code != nullptr) {
        // Dropped before the operands are visited, because the variable code is moved on to an
        // operand below.
        drop_cache(mpl, code);
        switch (code->op) {
        // These nodes have no operands, so the walk ends here.
        case O_NUMBER:
        case O_STRING:
        case O_INDEX:
        case O_IRAND224:
        case O_UNIFORM01:
        case O_NORMAL01:
            return;
        case O_MEMNUM:
        case O_MEMSYM:
            for (ARG_LIST *e = code->arg.par.list; e != nullptr; e = e->next)
                mpl_clean_code(mpl, e->x);
            return;
        case O_MEMSET:
            for (ARG_LIST *e = code->arg.set.list; e != nullptr; e = e->next)
                mpl_clean_code(mpl, e->x);
            return;
        case O_MEMVAR:
            for (ARG_LIST *e = code->arg.var.list; e != nullptr; e = e->next)
                mpl_clean_code(mpl, e->x);
            return;
        case O_TUPLE:
        case O_LITSET:
        case O_MIN:
        case O_MAX:
            for (ARG_LIST *e = code->arg.list; e != nullptr; e = e->next) mpl_clean_code(mpl, e->x);
            return;
        case O_SUM:
        case O_PROD:
        case O_MINOVER:
        case O_MAXOVER:
        case O_FORALL:
        case O_EXISTS:
        case O_SETOF:
        case O_BUILD:
            // The domain is cleaned by recursion and the integrand by the loop. A null integrand
            // simply ends it.
            mpl_clean_domain(mpl, code->arg.loop.domain);
            code = code->arg.loop.x;
            continue;
        case O_RANGE:
        case O_IFTHEN:
            // The second and third operands may be absent, like the step of a progression; a null
            // node is accepted.
            mpl_clean_code(mpl, code->arg.arg.y);
            mpl_clean_code(mpl, code->arg.arg.z);
            code = code->arg.arg.x;
            continue;
        default:
            xassert(O_TONUM <= code->op && code->op <= O_NOTWITHIN);
            // This depends on the order of the operation codes: those from O_ADD on have a second
            // operand, those before it have one. A new code must be placed on the right side of
            // that border, or an operand is missed or a field without meaning is followed.
            if (code->op >= O_ADD) mpl_clean_code(mpl, code->arg.arg.y);
            code = code->arg.arg.x;
            continue;
        }
    }
}
