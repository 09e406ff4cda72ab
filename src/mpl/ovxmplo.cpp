// ovxmplo -- the members of model objects: sets, parameters, variables,
// constraints and objectives computed on first use with their checks and
// linear forms, whole objects, the content arrays and the cleaning of the
// model, the guard against members defined through themselves, and the
// translator's own large stack.
//
// Data read from a data section are verified once, when a member of the
// object is first used.  A member is stored after its value is computed
// and checked, so members appear in the order their computation ended.

#include "mpl/ovxmpli.h"

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <string.h>
#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <exception>

#if defined(__SANITIZE_ADDRESS__)
#define OVX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OVX_ASAN 1
#endif
#endif
#ifdef OVX_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

using namespace ovx;
using namespace ovx::mpl;

namespace {

constexpr int PREC = DBL_DIG;

// ---- members being computed ----

// What a member evaluation is doing for (object, tuple): checking the
// tuple against the object's domain, or computing the member's value.
enum BusyKind { CHECKING = 0, COMPUTING = 1 };

struct BusyKey {
    const void *object;
    int kind;
    const TUPLE *tuple;
};

int compare_busy(void *info, const void *k1, const void *k2) {
    const BusyKey *a = static_cast<const BusyKey *>(k1), *b = static_cast<const BusyKey *>(k2);
    if (a->object != b->object)
        return reinterpret_cast<uintptr_t>(a->object) < reinterpret_cast<uintptr_t>(b->object) ? -1
                                                                                               : +1;
    if (a->kind != b->kind) return a->kind < b->kind ? -1 : +1;
    return mpl_compare_tuples(static_cast<MPL *>(info), a->tuple, b->tuple);
}

// Marks (object, tuple) busy for its lifetime.  Nested evaluations beyond
// MPL_BUSY_DEPTH are recorded, and meeting a recorded one again is a cycle:
// its evaluation could only recurse until the stack runs out.  Shallow
// nesting costs one counter.
class Busy {
  public:
    Busy(MPL *mpl, const void *object, int kind, const char *name, const TUPLE *tuple)
        : mpl_(mpl), key_{object, kind, tuple} {
        if (++mpl->busy_depth <= MPL_BUSY_DEPTH) return;
        if (mpl->busy == nullptr) mpl->busy = avl_create_tree(mpl, compare_busy);
        if (avl_find_by_key(mpl->busy, &key_) != nullptr) {
            mpl->busy_depth--;
            mpl_error(mpl, "%s%s: recursive definition", name, mpl_format_tuple(mpl, '[', tuple));
        }
        node_ = avl_insert_by_key(mpl->busy, &key_);
    }
    ~Busy() { release(); }
    void release() {
        if (!held_) return;
        held_ = false;
        if (node_ != nullptr) avl_delete_node(mpl_->busy, node_);
        mpl_->busy_depth--;
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

  private:
    MPL *mpl_;
    BusyKey key_;
    AVLNODE *node_ = nullptr;
    bool held_ = true;
};

// A text formatted by a routine that writes into a shared buffer, copied
// out before the next value is formatted into it.
struct Shown {
    char text[255 + 1];
    explicit Shown(const char *s) {
        strncpy(text, s, sizeof text - 1);
        text[sizeof text - 1] = '\0';
    }
};

const char *subscript(MPL *mpl, const TUPLE *tuple) {
    return mpl_format_tuple(mpl, '[', tuple);
}

// The member of a variable or constraint for tuple, taken within the
// object's domain.
template <typename Obj, typename Ref>
Ref *member_in_domain(MPL *mpl, Obj *obj, TUPLE *tuple, Ref *(*take)(MPL *, Obj *, TUPLE *)) {
    xassert(obj->dim == mpl_tuple_dimen(mpl, tuple));
    struct Eval {
        Obj *obj;
        TUPLE *tuple;
        Ref *(*take)(MPL *, Obj *, TUPLE *);
        Ref *refer;
    } e{obj, tuple, take, nullptr};
    auto func = [](MPL *mpl, void *p) {
        Eval *e = static_cast<Eval *>(p);
        e->refer = e->take(mpl, e->obj, e->tuple);
    };
    if (mpl_eval_within_domain(mpl, obj->domain, tuple, &e, func))
        mpl_out_of_domain(mpl, obj->name, tuple);
    return e.refer;
}

// Evaluates member(obj, tuple) for every tuple of the object's domain.
template <typename Obj>
void eval_whole(MPL *mpl, Obj *obj, void (*member)(MPL *, Obj *, TUPLE *)) {
    struct Whole {
        Obj *obj;
        void (*member)(MPL *, Obj *, TUPLE *);
    } w{obj, member};
    auto func = [](MPL *mpl, void *p) {
        Whole *w = static_cast<Whole *>(p);
        TupleHolder t{mpl, mpl_get_domain_tuple(mpl, w->obj->domain)};
        w->member(mpl, w->obj, t.tuple);
        return 0;
    };
    mpl_loop_within_domain(mpl, obj->domain, &w, func);
}

} // namespace

// ---- sets ----

void mpl_check_elem_set(MPL *mpl, SET *set, const TUPLE *tuple, ELEMSET *refer) {
    int eqno = 1;
    for (WITHIN *within = set->within; within != nullptr; within = within->next, eqno++) {
        xassert(within->code != nullptr);
        for (MEMBER *memb = refer->head; memb != nullptr; memb = memb->next) {
            if (mpl_is_member(mpl, within->code, memb->tuple)) continue;
            Shown which(mpl_format_tuple(mpl, '(', memb->tuple));
            mpl_error(mpl, "%s%s contains %s which not within specified set; see (%d)", set->name,
                      subscript(mpl, tuple), which.text, eqno);
        }
    }
}

ELEMSET *mpl_take_member_set(MPL *mpl, SET *set, TUPLE *tuple) {
    MEMBER *memb = mpl_find_member(mpl, set->array, tuple);
    if (memb != nullptr) return memb->value.set;
    CODE *code = set->assign != nullptr ? set->assign : set->option;
    if (code == nullptr) mpl_error(mpl, "no value for %s%s", set->name, subscript(mpl, tuple));
    Busy busy(mpl, set, COMPUTING, set->name, tuple);
    ELEMSET *refer = mpl_eval_elemset(mpl, code);
    mpl_check_elem_set(mpl, set, tuple, refer);
    memb = mpl_add_member(mpl, set->array, mpl_copy_tuple(mpl, tuple));
    memb->value.set = refer;
    return refer;
}

namespace {

// What the domain callback of a member evaluation does: verify a stored
// member (memb set) or take the requested one.
struct SetEval {
    SET *set;
    TUPLE *tuple;
    MEMBER *memb;
    ELEMSET *refer;
    Busy *checking;
};

void set_func(MPL *mpl, void *p) {
    SetEval *e = static_cast<SetEval *>(p);
    if (e->memb != nullptr) {
        mpl_check_elem_set(mpl, e->set, e->memb->tuple, e->memb->value.set);
        return;
    }
    e->checking->release();
    e->refer = mpl_take_member_set(mpl, e->set, e->tuple);
}

// Verifies, once, the members a data section gave to an object: each must
// lie in the domain and pass the object's checks (func with e.memb set).
// Members added meanwhile (by the checks) are checked when they are made.
template <typename Eval>
void verify_data(MPL *mpl, int &data, ARRAY *array, DOMAIN *domain, const char *name, Eval &e,
                 void (*func)(MPL *, void *)) {
    if (data != 1) return;
    data = 2;
    MEMBER *tail = array->tail;
    for (e.memb = array->head; e.memb != nullptr; e.memb = e.memb->next) {
        if (mpl_eval_within_domain(mpl, domain, e.memb->tuple, &e, func))
            mpl_out_of_domain(mpl, name, e.memb->tuple);
        if (e.memb == tail) break;
    }
    e.memb = nullptr;
}

} // namespace

ELEMSET *mpl_eval_member_set(MPL *mpl, SET *set, TUPLE *tuple) {
    if (stack_short(mpl)) return deeper(mpl, mpl_eval_member_set, set, tuple);
    xassert(set->dim == mpl_tuple_dimen(mpl, tuple));
    SetEval e{set, tuple, nullptr, nullptr, nullptr};
    verify_data(mpl, set->data, set->array, set->domain, set->name, e, set_func);
    Busy checking(mpl, set, CHECKING, set->name, tuple);
    e.checking = &checking;
    if (mpl_eval_within_domain(mpl, set->domain, tuple, &e, set_func))
        mpl_out_of_domain(mpl, set->name, tuple);
    return e.refer;
}

void mpl_eval_whole_set(MPL *mpl, SET *set) {
    eval_whole<SET>(mpl, set,
                    [](MPL *mpl, SET *set, TUPLE *tuple) { mpl_eval_member_set(mpl, set, tuple); });
}

namespace {
// Deletes the values of an array's members, then the array.
void delete_content(MPL *mpl, ARRAY *&array) {
    if (array == nullptr) return;
    for (MEMBER *memb = array->head; memb != nullptr; memb = memb->next) {
        switch (array->type) {
        case A_ELEMVAR:
            dmp_free_atom(mpl->elemvars, memb->value.var);
            break;
        case A_ELEMCON:
            mpl_delete_formula(mpl, memb->value.con->form);
            dmp_free_atom(mpl->elemcons, memb->value.con);
            break;
        default:
            mpl_delete_value(mpl, array->type, &memb->value);
            break;
        }
    }
    mpl_delete_array(mpl, array);
    array = nullptr;
}

void clean_within(MPL *mpl, WITHIN *list) {
    for (WITHIN *w = list; w != nullptr; w = w->next) mpl_clean_code(mpl, w->code);
}
} // namespace

void mpl_clean_set(MPL *mpl, SET *set) {
    mpl_clean_domain(mpl, set->domain);
    clean_within(mpl, set->within);
    mpl_clean_code(mpl, set->assign);
    mpl_clean_code(mpl, set->option);
    set->data = 0;
    delete_content(mpl, set->array);
}

// ---- parameters ----

namespace {

const char *rho_text(int rho) {
    switch (rho) {
    case O_LT:
        return "<";
    case O_LE:
        return "<=";
    case O_EQ:
        return "=";
    case O_GE:
        return ">=";
    case O_GT:
        return ">";
    case O_NE:
        return "<>";
    default:
        xassert(rho != rho);
        return "";
    }
}

bool holds(int rho, double v, double bound) {
    switch (rho) {
    case O_LT:
        return v < bound;
    case O_LE:
        return v <= bound;
    case O_EQ:
        return v == bound;
    case O_GE:
        return v >= bound;
    case O_GT:
        return v > bound;
    default:
        return v != bound;
    }
}

} // namespace

void mpl_check_value_num(MPL *mpl, PARAMETER *par, const TUPLE *tuple, double value) {
    switch (par->type) {
    case A_NUMERIC:
        break;
    case A_INTEGER:
        if (value != floor(value))
            mpl_error(mpl, "%s%s = %.*g not integer", par->name, subscript(mpl, tuple), PREC,
                      value);
        break;
    case A_BINARY:
        if (!(value == 0.0 || value == 1.0))
            mpl_error(mpl, "%s%s = %.*g not binary", par->name, subscript(mpl, tuple), PREC, value);
        break;
    default:
        xassert(par != par);
    }
    int eqno = 1;
    for (CONDITION *cond = par->cond; cond != nullptr; cond = cond->next, eqno++) {
        double bound = mpl_eval_numeric(mpl, cond->code);
        if (!holds(cond->rho, value, bound))
            mpl_error(mpl, "%s%s = %.*g not %s %.*g; see (%d)", par->name, subscript(mpl, tuple),
                      PREC, value, rho_text(cond->rho), PREC, bound, eqno);
    }
    eqno = 1;
    for (WITHIN *in = par->in; in != nullptr; in = in->next, eqno++) {
        TupleHolder t{mpl, mpl_expand_tuple(mpl, nullptr, mpl_create_symbol_num(mpl, value))};
        if (!mpl_is_member(mpl, in->code, t.tuple))
            mpl_error(mpl, "%s%s = %.*g not in specified set; see (%d)", par->name,
                      subscript(mpl, tuple), PREC, value, eqno);
    }
}

double mpl_take_member_num(MPL *mpl, PARAMETER *par, TUPLE *tuple) {
    MEMBER *memb = mpl_find_member(mpl, par->array, tuple);
    if (memb != nullptr) return memb->value.num;
    CODE *code = par->assign != nullptr ? par->assign : par->option;
    if (code == nullptr && par->defval == nullptr)
        mpl_error(mpl, "no value for %s%s", par->name, subscript(mpl, tuple));
    Busy busy(mpl, par, COMPUTING, par->name, tuple);
    double value = code != nullptr ? mpl_eval_numeric(mpl, code) : symbol_number(mpl, par->defval);
    mpl_check_value_num(mpl, par, tuple, value);
    memb = mpl_add_member(mpl, par->array, mpl_copy_tuple(mpl, tuple));
    memb->value.num = value;
    return value;
}

namespace {

struct ParEval {
    PARAMETER *par;
    TUPLE *tuple;
    MEMBER *memb;
    double num;
    SYMBOL *sym;
    Busy *checking;
};

void par_func(MPL *mpl, void *p) {
    ParEval *e = static_cast<ParEval *>(p);
    bool symbolic = e->par->type == A_SYMBOLIC;
    if (e->memb != nullptr) {
        if (symbolic)
            mpl_check_value_sym(mpl, e->par, e->memb->tuple, e->memb->value.sym);
        else
            mpl_check_value_num(mpl, e->par, e->memb->tuple, e->memb->value.num);
        return;
    }
    e->checking->release();
    if (symbolic)
        e->sym = mpl_take_member_sym(mpl, e->par, e->tuple);
    else
        e->num = mpl_take_member_num(mpl, e->par, e->tuple);
}

void eval_member_par(MPL *mpl, ParEval &e) {
    PARAMETER *par = e.par;
    xassert(par->dim == mpl_tuple_dimen(mpl, e.tuple));
    verify_data(mpl, par->data, par->array, par->domain, par->name, e, par_func);
    Busy checking(mpl, par, CHECKING, par->name, e.tuple);
    e.checking = &checking;
    if (mpl_eval_within_domain(mpl, par->domain, e.tuple, &e, par_func))
        mpl_out_of_domain(mpl, par->name, e.tuple);
}

} // namespace

double mpl_eval_member_num(MPL *mpl, PARAMETER *par, TUPLE *tuple) {
    if (stack_short(mpl)) return deeper(mpl, mpl_eval_member_num, par, tuple);
    xassert(par->type == A_NUMERIC || par->type == A_INTEGER || par->type == A_BINARY);
    ParEval e{par, tuple, nullptr, 0.0, nullptr, nullptr};
    eval_member_par(mpl, e);
    return e.num;
}

void mpl_check_value_sym(MPL *mpl, PARAMETER *par, const TUPLE *tuple, const SYMBOL *value) {
    int eqno = 1;
    for (CONDITION *cond = par->cond; cond != nullptr; cond = cond->next, eqno++) {
        SYMBOL *bound = mpl_eval_symbolic(mpl, cond->code);
        int cmp = mpl_compare_symbols(mpl, value, bound);
        bool ok;
        switch (cond->rho) {
        case O_EQ:
            ok = cmp == 0;
            break;
        case O_NE:
            ok = cmp != 0;
            break;
        default:
            xassert(cond != cond);
            ok = true;
        }
        if (!ok) {
            Shown v(mpl_format_symbol(mpl, value));
            mpl_error(mpl, "%s%s = %s not %s %s", par->name, subscript(mpl, tuple), v.text,
                      rho_text(cond->rho), mpl_format_symbol(mpl, bound));
        }
        mpl_delete_symbol(mpl, bound);
    }
    eqno = 1;
    for (WITHIN *in = par->in; in != nullptr; in = in->next, eqno++) {
        TupleHolder t{mpl, mpl_expand_tuple(mpl, nullptr, mpl_copy_symbol(mpl, value))};
        if (!mpl_is_member(mpl, in->code, t.tuple))
            mpl_error(mpl, "%s%s = %s not in specified set; see (%d)", par->name,
                      subscript(mpl, tuple), mpl_format_symbol(mpl, value), eqno);
    }
}

SYMBOL *mpl_take_member_sym(MPL *mpl, PARAMETER *par, TUPLE *tuple) {
    MEMBER *memb = mpl_find_member(mpl, par->array, tuple);
    if (memb != nullptr) return mpl_copy_symbol(mpl, memb->value.sym);
    CODE *code = par->assign != nullptr ? par->assign : par->option;
    if (code == nullptr && par->defval == nullptr)
        mpl_error(mpl, "no value for %s%s", par->name, subscript(mpl, tuple));
    Busy busy(mpl, par, COMPUTING, par->name, tuple);
    SYMBOL *value =
        code != nullptr ? mpl_eval_symbolic(mpl, code) : mpl_copy_symbol(mpl, par->defval);
    mpl_check_value_sym(mpl, par, tuple, value);
    memb = mpl_add_member(mpl, par->array, mpl_copy_tuple(mpl, tuple));
    memb->value.sym = mpl_copy_symbol(mpl, value);
    return value;
}

SYMBOL *mpl_eval_member_sym(MPL *mpl, PARAMETER *par, TUPLE *tuple) {
    if (stack_short(mpl)) return deeper(mpl, mpl_eval_member_sym, par, tuple);
    xassert(par->type == A_SYMBOLIC);
    ParEval e{par, tuple, nullptr, 0.0, nullptr, nullptr};
    eval_member_par(mpl, e);
    return e.sym;
}

void mpl_eval_whole_par(MPL *mpl, PARAMETER *par) {
    eval_whole<PARAMETER>(mpl, par, [](MPL *mpl, PARAMETER *par, TUPLE *tuple) {
        if (par->type == A_SYMBOLIC)
            mpl_delete_symbol(mpl, mpl_eval_member_sym(mpl, par, tuple));
        else
            mpl_eval_member_num(mpl, par, tuple);
    });
}

void mpl_clean_parameter(MPL *mpl, PARAMETER *par) {
    mpl_clean_domain(mpl, par->domain);
    for (CONDITION *cond = par->cond; cond != nullptr; cond = cond->next)
        mpl_clean_code(mpl, cond->code);
    clean_within(mpl, par->in);
    mpl_clean_code(mpl, par->assign);
    mpl_clean_code(mpl, par->option);
    par->data = 0;
    if (par->defval != nullptr) {
        mpl_delete_symbol(mpl, par->defval);
        par->defval = nullptr;
    }
    delete_content(mpl, par->array);
}

// ---- variables ----

ELEMVAR *mpl_take_member_var(MPL *mpl, VARIABLE *var, TUPLE *tuple) {
    MEMBER *memb = mpl_find_member(mpl, var->array, tuple);
    if (memb != nullptr) return memb->value.var;
    // a fixed value is evaluated once; otherwise the lower bound, then the
    // upper one
    double lbnd = var->lbnd == nullptr ? 0.0 : mpl_eval_numeric(mpl, var->lbnd);
    double ubnd = var->ubnd == nullptr     ? 0.0
                  : var->ubnd == var->lbnd ? lbnd
                                           : mpl_eval_numeric(mpl, var->ubnd);
    memb = mpl_add_member(mpl, var->array, mpl_copy_tuple(mpl, tuple));
    ELEMVAR *refer = static_cast<ELEMVAR *>(dmp_get_atom(mpl->elemvars));
    refer->j = 0;
    refer->var = var;
    refer->memb = memb;
    refer->lbnd = lbnd;
    refer->ubnd = ubnd;
    refer->temp = 0.0;
    memb->value.var = refer;
    return refer;
}

ELEMVAR *mpl_eval_member_var(MPL *mpl, VARIABLE *var, TUPLE *tuple) {
    return member_in_domain(mpl, var, tuple, mpl_take_member_var);
}

void mpl_eval_whole_var(MPL *mpl, VARIABLE *var) {
    eval_whole<VARIABLE>(mpl, var, [](MPL *mpl, VARIABLE *var, TUPLE *tuple) {
        mpl_eval_member_var(mpl, var, tuple);
    });
}

void mpl_clean_variable(MPL *mpl, VARIABLE *var) {
    mpl_clean_domain(mpl, var->domain);
    mpl_clean_code(mpl, var->lbnd);
    if (var->ubnd != var->lbnd) mpl_clean_code(mpl, var->ubnd);
    delete_content(mpl, var->array);
}

// ---- constraints and objectives ----

namespace {

// The constant of a bound that must have no variable terms.
double constant_of(MPL *mpl, CODE *code) {
    double c;
    FORMULA *rest = mpl_remove_constant(mpl, mpl_eval_formula(mpl, code), &c);
    xassert(rest == nullptr);
    return c;
}

} // namespace

ELEMCON *mpl_take_member_con(MPL *mpl, CONSTRAINT *con, TUPLE *tuple) {
    MEMBER *memb = mpl_find_member(mpl, con->array, tuple);
    if (memb != nullptr) return memb->value.con;
    FormHolder f{mpl, mpl_eval_formula(mpl, con->code)};
    // a bound is the negated constant; 0 - c keeps a zero constant from
    // becoming the bound -0
    double c, lbnd, ubnd;
    if (con->lbnd == nullptr && con->ubnd == nullptr) {
        // an objective: its constant is kept in the bounds
        xassert(con->type == A_MINIMIZE || con->type == A_MAXIMIZE);
        f.form = mpl_remove_constant(mpl, f.release(), &c);
        lbnd = ubnd = 0.0 - c;
    } else if (con->lbnd == nullptr || con->ubnd == nullptr || con->lbnd == con->ubnd) {
        // one relation: everything moves to the left side, the constant to
        // the right one
        xassert(con->type == A_CONSTRAINT);
        CODE *side = con->lbnd != nullptr ? con->lbnd : con->ubnd;
        FORMULA *rhs = mpl_eval_formula(mpl, side);
        f.form = mpl_linear_comb(mpl, +1.0, f.release(), -1.0, rhs);
        f.form = mpl_remove_constant(mpl, f.release(), &c);
        lbnd = con->lbnd != nullptr ? 0.0 - c : 0.0;
        ubnd = con->ubnd != nullptr ? 0.0 - c : 0.0;
    } else {
        // a double inequality between two constants
        xassert(con->type == A_CONSTRAINT);
        f.form = mpl_remove_constant(mpl, f.release(), &c);
        double l = constant_of(mpl, con->lbnd);
        double u = constant_of(mpl, con->ubnd);
        lbnd = mpl_fp_sub(mpl, l, c);
        ubnd = mpl_fp_sub(mpl, u, c);
    }
    memb = mpl_add_member(mpl, con->array, mpl_copy_tuple(mpl, tuple));
    ELEMCON *refer = static_cast<ELEMCON *>(dmp_get_atom(mpl->elemcons));
    refer->i = 0;
    refer->con = con;
    refer->memb = memb;
    refer->form = f.release();
    refer->lbnd = lbnd;
    refer->ubnd = ubnd;
    memb->value.con = refer;
    return refer;
}

ELEMCON *mpl_eval_member_con(MPL *mpl, CONSTRAINT *con, TUPLE *tuple) {
    return member_in_domain(mpl, con, tuple, mpl_take_member_con);
}

void mpl_eval_whole_con(MPL *mpl, CONSTRAINT *con) {
    eval_whole<CONSTRAINT>(mpl, con, [](MPL *mpl, CONSTRAINT *con, TUPLE *tuple) {
        mpl_eval_member_con(mpl, con, tuple);
    });
}

void mpl_clean_constraint(MPL *mpl, CONSTRAINT *con) {
    mpl_clean_domain(mpl, con->domain);
    mpl_clean_code(mpl, con->code);
    mpl_clean_code(mpl, con->lbnd);
    if (con->ubnd != con->lbnd) mpl_clean_code(mpl, con->ubnd);
    delete_content(mpl, con->array);
}

// ---- the model ----

void mpl_clean_check(MPL *mpl, CHECK *chk) {
    mpl_clean_domain(mpl, chk->domain);
    mpl_clean_code(mpl, chk->code);
}

void mpl_clean_display(MPL *mpl, DISPLAY *dpy) {
    mpl_clean_domain(mpl, dpy->domain);
    for (DISPLAY_ITEM *item = dpy->list; item != nullptr; item = item->next) {
        if (item->type == A_EXPRESSION) mpl_clean_code(mpl, item->u.code);
        for (ARG_LIST *e = item->list; e != nullptr; e = e->next) mpl_clean_code(mpl, e->x);
    }
}

void mpl_alloc_content(MPL *mpl) {
    for (STATEMENT *stmt = mpl->model; stmt != nullptr; stmt = stmt->next) {
        switch (stmt->type) {
        case A_SET:
            xassert(stmt->u.set->array == nullptr);
            stmt->u.set->array = mpl_create_array(mpl, A_ELEMSET, stmt->u.set->dim);
            break;
        case A_PARAMETER: {
            PARAMETER *par = stmt->u.par;
            xassert(par->array == nullptr);
            par->array =
                mpl_create_array(mpl, par->type == A_SYMBOLIC ? A_SYMBOLIC : A_NUMERIC, par->dim);
            break;
        }
        case A_VARIABLE:
            xassert(stmt->u.var->array == nullptr);
            stmt->u.var->array = mpl_create_array(mpl, A_ELEMVAR, stmt->u.var->dim);
            break;
        case A_CONSTRAINT:
            xassert(stmt->u.con->array == nullptr);
            stmt->u.con->array = mpl_create_array(mpl, A_ELEMCON, stmt->u.con->dim);
            break;
        case A_CHECK:
        case A_DISPLAY:
            break;
        default:
            xassert(stmt != stmt);
        }
    }
}

void mpl_clean_model(MPL *mpl) {
    for (STATEMENT *stmt = mpl->model; stmt != nullptr; stmt = stmt->next) {
        switch (stmt->type) {
        case A_SET:
            mpl_clean_set(mpl, stmt->u.set);
            break;
        case A_PARAMETER:
            mpl_clean_parameter(mpl, stmt->u.par);
            break;
        case A_VARIABLE:
            mpl_clean_variable(mpl, stmt->u.var);
            break;
        case A_CONSTRAINT:
            mpl_clean_constraint(mpl, stmt->u.con);
            break;
        case A_CHECK:
            mpl_clean_check(mpl, stmt->u.chk);
            break;
        case A_DISPLAY:
            mpl_clean_display(mpl, stmt->u.dpy);
            break;
        default:
            xassert(stmt != stmt);
        }
    }
}

// ---- stack segments of the translator's own ----

namespace {

// Address space of a segment; only the pages a recursion touches take
// memory.  Its low end stays inaccessible, so that running past it faults
// instead of writing into other memory.
constexpr size_t SEGMENT = (size_t)1 << 30;
constexpr size_t GUARD = 64 * 1024;

// Room evaluation keeps in reserve on any stack: for the frames between two
// checks and for a message through a print hook (a Java one included).
constexpr size_t RESERVE = 256 * 1024;

// A call running on a segment.  Messages printed there go to the print
// hook on the caller's stack: the segment hands each one over and waits,
// since a hook (the Java one) may not run outside its thread's own stack.
struct DeepRun {
    MPL *mpl;
    void (*func)(MPL *, void *);
    void *info;
    std::exception_ptr error;
    ucontext_t caller, callee;
    bool done;
    LIBHOOK hook; // the hook in place when the call began, and its info
    void *hook_info;
    const char *msg; // a message handed over, with the hook's answer
    int answer;
#ifdef OVX_ASAN
    void *caller_fake = nullptr, *callee_fake = nullptr;
    const void *caller_bottom = nullptr, *callee_bottom = nullptr;
    size_t caller_size = 0, callee_size = 0;
#endif
};

// Switches from the segment to the caller; returns when resumed.
void to_caller(DeepRun *run, bool last) {
#ifdef OVX_ASAN
    __sanitizer_start_switch_fiber(last ? nullptr : &run->callee_fake, run->caller_bottom,
                                   run->caller_size);
#endif
    (void)last;
    swapcontext(&run->callee, &run->caller);
#ifdef OVX_ASAN
    __sanitizer_finish_switch_fiber(run->callee_fake, &run->caller_bottom, &run->caller_size);
#endif
}

// Switches from the caller to the segment; returns when it hands over a
// message or ends.
void to_callee(DeepRun *run) {
#ifdef OVX_ASAN
    __sanitizer_start_switch_fiber(&run->caller_fake, run->callee_bottom, run->callee_size);
#endif
    swapcontext(&run->caller, &run->callee);
#ifdef OVX_ASAN
    __sanitizer_finish_switch_fiber(run->caller_fake, nullptr, nullptr);
#endif
}

int relay_hook(void *info, const char *msg) {
    DeepRun *run = static_cast<DeepRun *>(info);
    run->msg = msg;
    to_caller(run, false);
    return run->answer;
}

void deep_main(unsigned int lo, unsigned int hi) {
    DeepRun *run = reinterpret_cast<DeepRun *>(((uintptr_t)hi << 32) | (uintptr_t)lo);
#ifdef OVX_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &run->caller_bottom, &run->caller_size);
#endif
    try {
        run->func(run->mpl, run->info);
    } catch (...) {
        run->error = std::current_exception();
    }
    run->done = true;
    to_caller(run, true);
}

// An address that no stack lies below: the check never fires.
void *const NEVER = reinterpret_cast<void *>(1);

} // namespace

bool ovx::mpl::stack_short_init(MPL *mpl) {
    mpl->stack_low = NEVER;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return false;
    void *addr;
    size_t size;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0 && size > 2 * RESERVE)
        mpl->stack_low = static_cast<char *>(addr) + RESERVE;
    pthread_attr_destroy(&attr);
    return stack_short(mpl);
}

void mpl_deep_call(MPL *mpl, void (*func)(MPL *mpl, void *info), void *info) {
    void *stack = mmap(nullptr, SEGMENT, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) {
        // no address space for it: the stack in use has to do
        func(mpl, info);
        return;
    }
    mprotect(stack, GUARD, PROT_NONE);
    char *bottom = static_cast<char *>(stack) + GUARD;
#ifdef OVX_ASAN
    // the shadow may still hold the poison of what was mapped here before
    __asan_unpoison_memory_region(bottom, SEGMENT - GUARD);
#endif
    DeepRun run{mpl, func, info, nullptr, {}, {}, false, nullptr, nullptr, nullptr, 0};
    getcontext(&run.callee);
    run.callee.uc_stack.ss_sp = bottom;
    run.callee.uc_stack.ss_size = SEGMENT - GUARD;
    run.callee.uc_link = nullptr;
    uintptr_t p = reinterpret_cast<uintptr_t>(&run);
    makecontext(&run.callee, reinterpret_cast<void (*)()>(deep_main), 2,
                (unsigned int)(p & 0xFFFFFFFFu), (unsigned int)(p >> 32));
#ifdef OVX_ASAN
    run.callee_bottom = bottom;
    run.callee_size = SEGMENT - GUARD;
#endif
    LIBENV *env = lib_env_ptr();
    run.hook = env->print_hook;
    run.hook_info = env->print_info;
    if (run.hook != nullptr) {
        env->print_hook = relay_hook;
        env->print_info = &run;
    }
    void *outer_low = mpl->stack_low;
    mpl->stack_low = bottom + RESERVE;
    for (;;) {
        to_callee(&run);
        if (run.done) break;
        // a message from the segment, for the hook on this stack (which may
        // print again itself)
        mpl->stack_low = outer_low;
        env->print_hook = run.hook;
        env->print_info = run.hook_info;
        run.answer = run.hook(run.hook_info, run.msg);
        env->print_hook = relay_hook;
        env->print_info = &run;
        mpl->stack_low = bottom + RESERVE;
    }
    mpl->stack_low = outer_low;
    if (run.hook != nullptr) {
        env->print_hook = run.hook;
        env->print_info = run.hook_info;
    }
#ifdef OVX_ASAN
    // frames that never returned (the segment's first one) leave poison
    __asan_unpoison_memory_region(bottom, SEGMENT - GUARD);
#endif
    munmap(stack, SEGMENT);
    if (run.error) std::rethrow_exception(run.error);
}
