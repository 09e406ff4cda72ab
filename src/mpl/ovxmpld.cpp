// ovxmpld -- check and display statements: a check evaluates its condition
// for every tuple of its domain and stops the generation at the first that
// fails; a display writes its items (dummy indices, sets, parameters,
// variables, constraints, expressions) as text for every tuple.

#include "mpl/ovxmpli.h"

using namespace ovx::mpl;

namespace {

// Digits of every number written ("%.*g").
constexpr int DIGITS = 15;

// Called for each tuple of the domain, with the CHECK handed over by mpl_execute_check as info. A
// tuple that passes returns 0, and one that fails leaves through mpl_error.
int check_func(MPL *mpl, void *info) {
    CHECK *chk = static_cast<CHECK *>(info);
    if (!mpl_eval_logical(mpl, chk->code)) {
        TUPLE *tuple = mpl_get_domain_tuple(mpl, chk->domain);
        const char *shown = mpl_format_tuple(mpl, '[', tuple);
        // The subscript is already text at this point, so the tuple can go first; code after
        // mpl_error would not run.
        mpl_delete_tuple(mpl, tuple);
        mpl_error(mpl, "check%s failed", shown);
    }
    return 0;
}

// ---- one member of a model object ----

void display_set(MPL *mpl, SET *set, MEMBER *memb) {
    ELEMSET *s = memb->value.set;
    mpl_write_text(mpl, "%s%s%s", set->name, mpl_format_tuple(mpl, '[', memb->tuple),
                   s->head == nullptr ? " is empty" : ":");
    // Elements are written one to a line in round brackets, while subscripts of an object use
    // square ones.
    for (MEMBER *m = s->head; m != nullptr; m = m->next)
        mpl_write_text(mpl, "   %s", mpl_format_tuple(mpl, '(', m->tuple));
}

// The parameter's type decides which field of the member value is valid, the symbol or the number.
void display_par(MPL *mpl, PARAMETER *par, MEMBER *memb) {
    const char *sub = mpl_format_tuple(mpl, '[', memb->tuple);
    if (par->type == A_SYMBOLIC)
        mpl_write_text(mpl, "%s%s = %s", par->name, sub, mpl_format_symbol(mpl, memb->value.sym));
    else
        mpl_write_text(mpl, "%s%s = %.*g", par->name, sub, DIGITS, memb->value.num);
}

// The line of a variable or constraint member, chosen by the declaration's
// bound expressions and written with the member's values; `tail` follows
// (":" for a constraint).
void bounds_line(MPL *mpl, const char *name, const char *sub, const CODE *lb_code,
                 const CODE *ub_code, double lb, double ub, const char *tail) {
    // The cases come in the same order as in bounds_of in ovxmpl4.cpp, so the text agrees with the
    // type the queries report. A member with both bounds reads like "1 <= x[2] <= 5", and one node
    // serving as both bounds gives "x[2] = 5".
    if (lb_code == nullptr && ub_code == nullptr)
        mpl_write_text(mpl, "%s%s%s", name, sub, tail);
    else if (ub_code == nullptr)
        mpl_write_text(mpl, "%s%s >= %.*g%s", name, sub, DIGITS, lb, tail);
    else if (lb_code == nullptr)
        mpl_write_text(mpl, "%s%s <= %.*g%s", name, sub, DIGITS, ub, tail);
    else if (lb_code == ub_code)
        mpl_write_text(mpl, "%s%s = %.*g%s", name, sub, DIGITS, lb, tail);
    else
        mpl_write_text(mpl, "%.*g <= %s%s <= %.*g%s", DIGITS, lb, name, sub, DIGITS, ub, tail);
}

// Writes the variable with its bounds only; no solution value is involved.
void display_var(MPL *mpl, VARIABLE *var, MEMBER *memb) {
    const ELEMVAR *v = memb->value.var;
    bounds_line(mpl, var->name, mpl_format_tuple(mpl, '[', memb->tuple), var->lbnd, var->ubnd,
                v->lbnd, v->ubnd, "");
}

// "   coef name[subscript]" of a variable term, "   coef" of a constant.
void display_term(MPL *mpl, const FORMULA *term) {
    // Constant terms turn up when a display expression is evaluated as a linear form. The forms of
    // generated rows have none, as mpl_build_problem asserts.
    if (term->var == nullptr)
        mpl_write_text(mpl, "   %.*g", DIGITS, term->coef);
    else
        mpl_write_text(mpl, "   %.*g %s%s", DIGITS, term->coef, term->var->var->name,
                       mpl_format_tuple(mpl, '[', term->var->memb->tuple));
}

void display_con(MPL *mpl, CONSTRAINT *con, MEMBER *memb) {
    const ELEMCON *c = memb->value.con;
    bounds_line(mpl, con->name, mpl_format_tuple(mpl, '[', memb->tuple), con->lbnd, con->ubnd,
                c->lbnd, c->ubnd, ":");
    // an objective keeps its constant as the negated lower value
    bool objective = con->type == A_MINIMIZE || con->type == A_MAXIMIZE;
    // For an objective 2 x + 5 the stored value is -5, so the line "   5" comes before the terms.
    // An objective with a constant but no terms shows just the constant, without the remark on an
    // empty form.
    if (objective && c->lbnd != 0.0)
        mpl_write_text(mpl, "   %.*g", DIGITS, -c->lbnd);
    else if (c->form == nullptr)
        mpl_write_text(mpl, "   empty linear form");
    for (const FORMULA *t = c->form; t != nullptr; t = t->next) display_term(mpl, t);
}

// ---- display items ----

// Every member of an object's content, or "name has empty content".
template <typename T>
void display_members(MPL *mpl, T *obj, void (*show)(MPL *, T *, MEMBER *)) {
    // Shows the members that exist at this moment and computes none. Bringing them into being is
    // up to the caller.
    if (obj->array->head == nullptr) mpl_write_text(mpl, "%s has empty content", obj->name);
    for (MEMBER *memb = obj->array->head; memb != nullptr; memb = memb->next) show(mpl, obj, memb);
}

void display_whole_set(MPL *mpl, SET *set) {
    // With an assigned expression every member is computed first. Otherwise the members come from
    // the data, and evaluating the first one is enough to have them verified.
    if (set->assign != nullptr)
        mpl_eval_whole_set(mpl, set);
    else if (set->array->head != nullptr)
        // the first use verifies the data given for the set
        mpl_eval_member_set(mpl, set, set->array->head->tuple);
    display_members(mpl, set, display_set);
}

void display_whole_par(MPL *mpl, PARAMETER *par) {
    if (par->assign != nullptr) {
        mpl_eval_whole_par(mpl, par);
    } else if (par->array->head != nullptr) {
        // the first use verifies the data given for the parameter
        TUPLE *first = par->array->head->tuple;
        // Evaluating a symbolic member hands over a symbol that must be deleted even though it
        // isn't used here; a number leaves nothing to release.
        if (par->type == A_SYMBOLIC)
            mpl_delete_symbol(mpl, mpl_eval_member_sym(mpl, par, first));
        else
            mpl_eval_member_num(mpl, par, first);
    }
    display_members(mpl, par, display_par);
}

void display_whole_con(MPL *mpl, CONSTRAINT *con) {
    // Makes sure that all members exist before they are listed.
    mpl_eval_whole_con(mpl, con);
    display_members(mpl, con, display_con);
}

// The subscripts of a member reference, evaluated in order.
TUPLE *eval_subscripts(MPL *mpl, ARG_LIST *list) {
    // Starts with an empty tuple and appends one symbol per subscript, so [i, j+1] with i = 2 and
    // j = 3 gives (2,4). The caller owns the result and must delete it.
    TUPLE *tuple = mpl_create_tuple(mpl);
    for (ARG_LIST *e = list; e != nullptr; e = e->next)
        tuple = mpl_expand_tuple(mpl, tuple, mpl_eval_symbolic(mpl, e->x));
    return tuple;
}

// The member of an array that an evaluation has just made sure of.
MEMBER *member_of(MPL *mpl, ARRAY *array, const TUPLE *tuple) {
    MEMBER *memb = mpl_find_member(mpl, array, tuple);
    // A missing member would mean that the evaluation before this call did not store its result.
    xassert(memb != nullptr);
    return memb;
}

// A member reference, written like that member of its object.
void display_reference(MPL *mpl, CODE *code) {
    // Each case evaluates the subscripts, makes sure that the member exists, writes it from the
    // object's array and deletes the tuple. The lookup has to follow the evaluation, which may be
    // what creates the member.
    switch (code->op) {
    case O_MEMNUM:
    case O_MEMSYM: {
        PARAMETER *par = code->arg.par.par;
        TUPLE *tuple = eval_subscripts(mpl, code->arg.par.list);
        if (code->op == O_MEMSYM)
            mpl_delete_symbol(mpl, mpl_eval_member_sym(mpl, par, tuple));
        else
            mpl_eval_member_num(mpl, par, tuple);
        display_par(mpl, par, member_of(mpl, par->array, tuple));
        mpl_delete_tuple(mpl, tuple);
        break;
    }
    case O_MEMSET: {
        SET *set = code->arg.set.set;
        TUPLE *tuple = eval_subscripts(mpl, code->arg.set.list);
        // The set belongs to the member in the array and is not deleted here, unlike the set that
        // display_value gets from mpl_eval_elemset.
        mpl_eval_member_set(mpl, set, tuple);
        display_set(mpl, set, member_of(mpl, set->array, tuple));
        mpl_delete_tuple(mpl, tuple);
        break;
    }
    case O_MEMVAR: {
        VARIABLE *var = code->arg.var.var;
        TUPLE *tuple = eval_subscripts(mpl, code->arg.var.list);
        // The elemental variable points back to its member, so no lookup is needed.
        ELEMVAR *v = mpl_eval_member_var(mpl, var, tuple);
        display_var(mpl, var, v->memb);
        mpl_delete_tuple(mpl, tuple);
        break;
    }
    default:
        xassert(code != code);
    }
}

// Any other expression, evaluated and written by its type.
void display_value(MPL *mpl, CODE *code) {
    // Symbols, tuples, sets and linear forms evaluated here belong to this function, which deletes
    // them after writing. One left over would be reported as lost by mpl_terminate.
    switch (code->type) {
    case A_NUMERIC:
        mpl_write_text(mpl, "%.*g", DIGITS, mpl_eval_numeric(mpl, code));
        break;
    case A_SYMBOLIC: {
        SYMBOL *sym = mpl_eval_symbolic(mpl, code);
        mpl_write_text(mpl, "%s", mpl_format_symbol(mpl, sym));
        mpl_delete_symbol(mpl, sym);
        break;
    }
    case A_LOGICAL:
        mpl_write_text(mpl, "%s", mpl_eval_logical(mpl, code) ? "true" : "false");
        break;
    case A_TUPLE: {
        TUPLE *tuple = mpl_eval_tuple(mpl, code);
        mpl_write_text(mpl, "%s", mpl_format_tuple(mpl, '(', tuple));
        mpl_delete_tuple(mpl, tuple);
        break;
    }
    case A_ELEMSET: {
        ELEMSET *set = mpl_eval_elemset(mpl, code);
        if (set->head == nullptr) mpl_write_text(mpl, "set is empty");
        for (MEMBER *m = set->head; m != nullptr; m = m->next)
            mpl_write_text(mpl, "   %s", mpl_format_tuple(mpl, '(', m->tuple));
        mpl_delete_elemset(mpl, set);
        break;
    }
    case A_FORMULA: {
        FORMULA *form = mpl_eval_formula(mpl, code);
        // A null pointer stands for a form without any terms.
        if (form == nullptr) mpl_write_text(mpl, "linear form is empty");
        for (const FORMULA *t = form; t != nullptr; t = t->next) display_term(mpl, t);
        mpl_delete_formula(mpl, form);
        break;
    }
    default:
        xassert(code != code);
    }
}

void display_item(MPL *mpl, DISPLAY_ITEM *item) {
    switch (item->type) {
    case A_INDEX:
        // The slot holds the value that the dummy index has for the current tuple of the display
        // domain.
        mpl_write_text(mpl, "%s = %s", item->u.slot->name,
                       mpl_format_symbol(mpl, item->u.slot->value));
        break;
    case A_SET:
        display_whole_set(mpl, item->u.set);
        break;
    case A_PARAMETER:
        display_whole_par(mpl, item->u.par);
        break;
    case A_VARIABLE:
        // Nothing is evaluated for a variable, so only the members already created by earlier
        // statements appear. One not used so far is reported as having empty content.
        display_members(mpl, item->u.var, display_var);
        break;
    case A_CONSTRAINT:
        // Without subscripts the whole constraint is generated and listed; with them only the one
        // member is evaluated and shown.
        if (item->list == nullptr) {
            display_whole_con(mpl, item->u.con);
        } else {
            TUPLE *tuple = eval_subscripts(mpl, item->list);
            ELEMCON *c = mpl_eval_member_con(mpl, item->u.con, tuple);
            display_con(mpl, item->u.con, c->memb);
            mpl_delete_tuple(mpl, tuple);
        }
        break;
    case A_EXPRESSION: {
        CODE *code = item->u.code;
        // A plain reference is shown with its name, as in "p[1] = 3", whereas a compound
        // expression such as p[1] + 1 yields the bare value 4.
        if (code->op == O_MEMNUM || code->op == O_MEMSYM || code->op == O_MEMSET ||
            code->op == O_MEMVAR)
            display_reference(mpl, code);
        else
            display_value(mpl, code);
        break;
    }
    default:
        xassert(item != item);
    }
}

// Writes all items for one tuple before the loop moves to the next, so the output is grouped by
// tuple and not by item.
int display_func(MPL *mpl, void *info) {
    DISPLAY *dpy = static_cast<DISPLAY *>(info);
    for (DISPLAY_ITEM *item = dpy->list; item != nullptr; item = item->next)
        display_item(mpl, item);
    return 0;
}

} // namespace

// The check itself travels as the info pointer, and check_func must cast it back to the same type.
void mpl_execute_check(MPL *mpl, CHECK *chk) {
    mpl_loop_within_domain(mpl, chk->domain, chk, check_func);
}

// Same pairing as for a check, with the DISPLAY as info for display_func.
void mpl_execute_display(MPL *mpl, DISPLAY *dpy) {
    mpl_loop_within_domain(mpl, dpy->domain, dpy, display_func);
}
