// ovxmplx -- the code tree of expressions: node construction, argument
// lists, domains and their scopes, and the expression parser with its type
// and dimension checks.

#include "mpl/ovxmpli.h"

#include <string.h>

using namespace ovx::mpl;

namespace {

// Most components of a parenthesised list.
constexpr int MAX_COMPONENTS = 20;

// Operator texts shown in messages.
constexpr size_t OPSTR_SIZE = 16;

// Attaches an operand to its new parent node.
void attach(CODE *code, CODE *x) {
    // An operand must exist and must not have a parent yet. The code tree is a real tree: a node
    // already linked under one parent cannot be reused under a second one and has to be built
    // again.
    xassert(x != nullptr);
    xassert(x->up == nullptr);
    x->up = code;
    // The flag travels upwards because operands are built before their parent. In 1 + Uniform01()
    // the call node has vflag 1, so the addition gets it when the call is attached, and so does
    // each node built above it later.
    code->vflag |= x->vflag;
}

// A null list is an empty one and attaches nothing, as with the literal set {}.
void attach_list(CODE *code, ARG_LIST *list) {
    for (ARG_LIST *e = list; e != nullptr; e = e->next) attach(code, e->x);
}

bool is_numeric(CODE *x) {
    return x->type == A_NUMERIC;
}
bool is_symbolic(CODE *x) {
    return x->type == A_SYMBOLIC;
}

// The image of the current token as an operator text.
void copy_opstr(MPL *mpl, char opstr[OPSTR_SIZE]) {
    // The text and its terminating zero must fit, so an image may have at most 15 characters.
    xassert(strlen(mpl->image) < OPSTR_SIZE);
    strcpy(opstr, mpl->image);
}

// The token that follows the current one, read ahead and pushed back.
int peek_token(MPL *mpl) {
    // Callers go on using mpl->token and mpl->image after the peek, so both must again describe
    // the current token once the next one has been pushed back.
    mpl_get_token(mpl);
    int next = mpl->token;
    mpl_unget_token(mpl);
    return next;
}

bool in_table(MPL *mpl, const char *name) {
    return avl_find_by_key(mpl->tree, name) != nullptr;
}

// Enters the named slots of a block into the symbol table.
void open_scope(MPL *mpl, DOMAIN_BLOCK *block) {
    // Slots without a name are skipped: they hold either an expression or an unnamed component.
    // Each name must still be absent from the table, which the parser ensures by treating a name
    // as a new dummy only when in_table fails. In {i in S, (i, j) in T} the second i is already in
    // the table, so it is read as an expression and only j is entered here.
    for (DOMAIN_SLOT *slot = block->list; slot != nullptr; slot = slot->next) {
        if (slot->name == nullptr) continue;
        xassert(!in_table(mpl, slot->name));
        AVLNODE *node = avl_insert_by_key(mpl->tree, slot->name);
        node->type = A_INDEX;
        node->link = slot;
    }
}

int count_slots(DOMAIN_BLOCK *block) {
    int n = 0;
    for (DOMAIN_SLOT *slot = block->list; slot != nullptr; slot = slot->next) n++;
    return n;
}

// Builds an argument list in order, appending through a tail pointer.
class ListBuilder {
  public:
    // Appending takes constant time, unlike mpl_expand_arg_list, which walks the whole list for
    // each new element.
    void add(MPL *mpl, CODE *x) {
        ARG_LIST *e = pool_new<ARG_LIST>(mpl);
        e->x = x;
        e->next = nullptr;
        *tail_ = e;
        tail_ = &e->next;
    }
    ARG_LIST *list() const { return head_; }

  private:
    ARG_LIST *head_ = nullptr;
    // Until the first add, tail_ points at the builder's own head_. A builder must therefore not
    // be copied, since the copy would append through the original's head.
    ARG_LIST **tail_ = &head_;
};

// A left-associative level: x op y op z ...; `step` checks and combines.
template <typename Next, typename Step>
CODE *left_assoc(MPL *mpl, Next next, Step step) {
    // The result so far becomes the left operand of the next step, so a - b - c is built as (a -
    // b) - c. A step returns null when the current token is no operator of its level, and it must
    // do so before reading a token, because the caller continues from that token.
    CODE *x = next(mpl);
    while (CODE *y = step(mpl, x)) x = y;
    return x;
}

} // namespace

// ---- node construction ----

CODE *mpl_make_code(MPL *mpl, int op, OPERANDS *arg, int type, int dim) {
    // Copies the operands that belong to op into a new pool node, links each operand node to it
    // and collects their vflag. The caller has already checked types and dimensions; type and dim
    // are stored as given.
    CODE *code = pool_new<CODE>(mpl);
    code->op = op;
    // Cleared before the switch because attach ORs the operands' flags into this field.
    code->vflag = 0;
    code->up = nullptr;
    switch (op) {
    case O_NUMBER:
        code->arg.num = arg->num;
        break;
    case O_STRING:
        code->arg.str = arg->str;
        break;
    case O_INDEX:
        // The slot is only referred to, not attached: it is owned by a domain block and may be
        // read by many index nodes.
        code->arg.index = arg->index;
        break;
    case O_MEMNUM:
    case O_MEMSYM:
        code->arg.par = arg->par;
        attach_list(code, arg->par.list);
        break;
    case O_MEMSET:
        code->arg.set = arg->set;
        attach_list(code, arg->set.list);
        break;
    case O_MEMVAR:
        code->arg.var = arg->var;
        attach_list(code, arg->var.list);
        break;
    case O_TUPLE:
    case O_LITSET:
    case O_MIN:
    case O_MAX:
        code->arg.list = arg->list;
        attach_list(code, arg->list);
        break;
    // The expressions inside the slice are not attached here. The block later becomes part of a
    // domain, and the loop node built over that domain attaches them; doing it here too would fail
    // the check in attach that a node has no parent.
    case O_SLICE:
        code->arg.slice = arg->slice;
        break;
    case O_IRAND224:
    case O_UNIFORM01:
    case O_NORMAL01:
        // These take no operands, so nothing is copied. The flag starts here and spreads to the
        // nodes above through attach.
        code->vflag = 1;
        break;
    case O_SUM:
    case O_PROD:
    case O_MINOVER:
    case O_MAXOVER:
    case O_FORALL:
    case O_EXISTS:
    case O_SETOF:
    case O_BUILD: {
        code->arg.loop = arg->loop;
        DOMAIN *domain = arg->loop.domain;
        for (DOMAIN_BLOCK *block = domain->list; block != nullptr; block = block->next) {
            // a slice position's expression may read an outer dummy: its
            // changes must reach the cached value of this node as well
            for (DOMAIN_SLOT *slot = block->list; slot != nullptr; slot = slot->next)
                if (slot->code != nullptr) attach(code, slot->code);
            attach(code, block->code);
        }
        // The condition after the colon is optional, and the integrand is null for O_BUILD, so
        // both are tested before they are attached.
        if (domain->code != nullptr) attach(code, domain->code);
        if (arg->loop.x != nullptr) attach(code, arg->loop.x);
        break;
    }
    default:
        // This depends on the order of the operation codes: those from O_TONUM up to, but not
        // including, O_ADD have one operand, and those from O_ADD to O_NOTWITHIN have two. A new
        // code must be placed in the part that matches its operand count, or y is left unattached
        // or a null y fails in attach.
        if (O_TONUM <= op && op <= O_NOTWITHIN) {
            code->arg.arg = arg->arg;
            attach(code, arg->arg.x);
            if (op >= O_ADD) attach(code, arg->arg.y);
            if (op == O_UNIFORM || op == O_NORMAL) code->vflag = 1;
        } else if (op == O_RANGE || op == O_IFTHEN) {
            code->arg.arg = arg->arg;
            attach(code, arg->arg.x);
            attach(code, arg->arg.y);
            if (arg->arg.z != nullptr) attach(code, arg->arg.z);
        } else {
            // The condition is false for every value, so an operation code with no case above
            // stops here.
            xassert(op != op);
        }
        break;
    }
    code->type = type;
    code->dim = dim;
    code->valid = 0;
    code->value.none = nullptr;
    return code;
}

CODE *mpl_make_unary(MPL *mpl, int op, CODE *x, int type, int dim) {
    xassert(x != nullptr);
    OPERANDS arg;
    arg.arg.x = x;
    // The whole operand structure is copied into the node, so the unused members are set to null
    // and not left undefined.
    arg.arg.y = arg.arg.z = nullptr;
    return mpl_make_code(mpl, op, &arg, type, dim);
}

CODE *mpl_make_binary(MPL *mpl, int op, CODE *x, CODE *y, int type, int dim) {
    xassert(x != nullptr && y != nullptr);
    OPERANDS arg;
    arg.arg.x = x;
    arg.arg.y = y;
    arg.arg.z = nullptr;
    return mpl_make_code(mpl, op, &arg, type, dim);
}

// z may be null, as for a range without "by" or an "if" without "else"; x and y are required.
CODE *mpl_make_ternary(MPL *mpl, int op, CODE *x, CODE *y, CODE *z, int type, int dim) {
    xassert(x != nullptr && y != nullptr);
    OPERANDS arg;
    arg.arg.x = x;
    arg.arg.y = y;
    arg.arg.z = z;
    return mpl_make_code(mpl, op, &arg, type, dim);
}

ARG_LIST *mpl_create_arg_list(MPL *) {
    // An empty list is represented by a null pointer, so there is nothing to allocate.
    return nullptr;
}

ARG_LIST *mpl_expand_arg_list(MPL *mpl, ARG_LIST *list, CODE *x) {
    ARG_LIST *tail = pool_new<ARG_LIST>(mpl);
    tail->x = x;
    tail->next = nullptr;
    // For an empty list the new element is itself the head, so callers must keep the returned
    // pointer in place of the one they passed in.
    if (list == nullptr) return tail;
    ARG_LIST *e = list;
    while (e->next != nullptr) e = e->next;
    e->next = tail;
    return list;
}

int mpl_arg_list_len(MPL *, ARG_LIST *list) {
    int len = 0;
    for (ARG_LIST *e = list; e != nullptr; e = e->next) len++;
    return len;
}

DOMAIN *mpl_create_domain(MPL *mpl) {
    DOMAIN *domain = pool_new<DOMAIN>(mpl);
    domain->list = nullptr;
    domain->code = nullptr;
    return domain;
}

DOMAIN_BLOCK *mpl_create_block(MPL *mpl) {
    DOMAIN_BLOCK *block = pool_new<DOMAIN_BLOCK>(mpl);
    block->list = nullptr;
    block->code = nullptr;
    block->backup = nullptr;
    block->next = nullptr;
    return block;
}

void mpl_append_block(MPL *, DOMAIN *domain, DOMAIN_BLOCK *block) {
    // A block belongs to one domain chain, so it must arrive unlinked. Blocks keep the order in
    // which they were written, which matters because a later block may use the dummies of an
    // earlier one.
    xassert(block->next == nullptr);
    DOMAIN_BLOCK **tail = &domain->list;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = block;
}

// A slot takes one of three forms: a name without code is a new dummy index, code without a name
// is a position fixed by an expression, and neither is an unnamed component of a set given without
// indices.
DOMAIN_SLOT *mpl_append_slot(MPL *mpl, DOMAIN_BLOCK *block, char *name, CODE *code) {
    DOMAIN_SLOT *slot = pool_new<DOMAIN_SLOT>(mpl);
    slot->name = name;
    slot->code = code;
    slot->value = nullptr;
    slot->list = nullptr;
    slot->next = nullptr;
    DOMAIN_SLOT **tail = &block->list;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = slot;
    return slot;
}

// Counts the free positions only; one with an expression is fixed by it and adds no component. {i
// in S, (i, j) in T} has the free slots i and j, and the i inside the parentheses carries code, so
// the arity is 2 and not 3.
int mpl_domain_arity(MPL *, DOMAIN *domain) {
    int arity = 0;
    for (DOMAIN_BLOCK *block = domain->list; block != nullptr; block = block->next)
        for (DOMAIN_SLOT *slot = block->list; slot != nullptr; slot = slot->next)
            if (slot->code == nullptr) arity++;
    return arity;
}

// Undoes open_scope for every block of the domain. It has to run after the integrand has been
// parsed, since that may use the dummies, and before the same names can serve as new dummies
// elsewhere. The slots themselves stay, because the index nodes still point to them.
void mpl_close_scope(MPL *mpl, DOMAIN *domain) {
    for (DOMAIN_BLOCK *block = domain->list; block != nullptr; block = block->next)
        for (DOMAIN_SLOT *slot = block->list; slot != nullptr; slot = slot->next) {
            if (slot->name == nullptr) continue;
            AVLNODE *node = avl_find_by_key(mpl->tree, slot->name);
            xassert(node != nullptr);
            // The entry must be the one made for this very slot; otherwise the deletion would take
            // away a name that belongs to something else.
            xassert(node->type == A_INDEX && node->link == slot);
            avl_delete_node(mpl->tree, node);
        }
}

// ---- messages ----

void mpl_error_preceding(MPL *mpl, const char *opstr) {
    mpl_error(mpl, "operand preceding %s has invalid type", opstr);
}

void mpl_error_following(MPL *mpl, const char *opstr) {
    mpl_error(mpl, "operand following %s has invalid type", opstr);
}

void mpl_error_dimension(MPL *mpl, const char *opstr, int dim1, int dim2) {
    mpl_error(mpl,
              "operands preceding and following %s have different dimensions %d and %d, "
              "respectively",
              opstr, dim1, dim2);
}

// ---- primary expressions ----

CODE *mpl_numeric_literal(MPL *mpl) {
    xassert(mpl->token == T_NUMBER);
    OPERANDS arg;
    // The value is taken before the next token is read, because reading replaces the scanner's
    // current value.
    arg.num = mpl->value;
    CODE *code = mpl_make_code(mpl, O_NUMBER, &arg, A_NUMERIC, 0);
    mpl_get_token(mpl);
    return code;
}

CODE *mpl_string_literal(MPL *mpl) {
    xassert(mpl->token == T_STRING);
    OPERANDS arg;
    // The image is a buffer that the next token overwrites, so the node gets its own copy in the
    // pool.
    arg.str = pool_strdup(mpl, mpl->image);
    CODE *code = mpl_make_code(mpl, O_STRING, &arg, A_SYMBOLIC, 0);
    mpl_get_token(mpl);
    return code;
}

ARG_LIST *mpl_subscript_list(MPL *mpl) {
    xassert(mpl->token == T_LBRACKET);
    ListBuilder list;
    Nesting nest(mpl);
    for (;;) {
        // The read at the top of the loop skips the opening bracket the first time and a comma
        // each time after that. An empty pair of brackets fails inside the expression parser, so
        // the returned list has at least one element.
        mpl_get_token(mpl);
        CODE *x = to_symbolic(mpl, mpl_expression_5(mpl));
        if (!is_symbolic(x)) mpl_error(mpl, "subscript expression has invalid type");
        list.add(mpl, x);
        if (mpl->token == T_COMMA) continue;
        if (mpl->token == T_RBRACKET) break;
        mpl_error(mpl, "syntax error in subscript list");
    }
    mpl_get_token(mpl);
    return list.list();
}

CODE *mpl_object_reference(MPL *mpl) {
    xassert(mpl->token == T_NAME);
    AVLNODE *node = avl_find_by_key(mpl->tree, mpl->image);
    // The code after this and similar calls relies on mpl_error not returning; here node is
    // dereferenced next.
    if (node == nullptr) mpl_error(mpl, "%s not defined", mpl->image);
    // Later messages need the name after further tokens have replaced mpl->image, so it is taken
    // from the object itself.
    const char *name;
    int dim;
    switch (node->type) {
    case A_INDEX: {
        DOMAIN_SLOT *slot = static_cast<DOMAIN_SLOT *>(node->link);
        name = slot->name;
        dim = 0;
        break;
    }
    case A_SET: {
        SET *set = static_cast<SET *>(node->link);
        name = set->name;
        dim = set->dim;
        // For a set, dim is the number of subscripts and dimen the number of components in its
        // members. A dimen still 0 at this reference is fixed at 1, so the O_MEMSET node built
        // below does not get dimension 0.
        if (set->dimen == 0) set->dimen = 1;
        break;
    }
    case A_PARAMETER: {
        PARAMETER *par = static_cast<PARAMETER *>(node->link);
        name = par->name;
        dim = par->dim;
        break;
    }
    case A_VARIABLE: {
        VARIABLE *var = static_cast<VARIABLE *>(node->link);
        name = var->name;
        dim = var->dim;
        break;
    }
    case A_CONSTRAINT: {
        CONSTRAINT *con = static_cast<CONSTRAINT *>(node->link);
        mpl_error(mpl, "invalid reference to %s %s",
                  con->type == A_CONSTRAINT ? "constraint" : "objective", con->name);
    }
    default:
        xassert(node != node);
    }
    mpl_get_token(mpl);
    ARG_LIST *list = nullptr;
    if (mpl->token == T_LBRACKET) {
        if (dim == 0) mpl_error(mpl, "%s cannot be subscripted", name);
        list = mpl_subscript_list(mpl);
        // The count must match exactly: for a parameter c with dim 2, c[i] gives "c must have 2
        // subscripts rather than 1". An object with dim 0 takes no brackets at all, and one with
        // subscripts cannot be named without them.
        int len = mpl_arg_list_len(mpl, list);
        if (len != dim)
            mpl_error(mpl, "%s must have %d subscript%s rather than %d", name, dim,
                      dim == 1 ? "" : "s", len);
    } else if (dim != 0) {
        mpl_error(mpl, "%s must be subscripted", name);
    }
    OPERANDS arg;
    switch (node->type) {
    case A_INDEX: {
        DOMAIN_SLOT *slot = static_cast<DOMAIN_SLOT *>(node->link);
        arg.index.slot = slot;
        // The new node goes to the front of the slot's chain, so that from the slot all index
        // nodes reading this dummy can be reached, the latest first.
        arg.index.next = slot->list;
        CODE *code = mpl_make_code(mpl, O_INDEX, &arg, A_SYMBOLIC, 0);
        slot->list = code;
        return code;
    }
    case A_SET: {
        SET *set = static_cast<SET *>(node->link);
        arg.set.set = set;
        arg.set.list = list;
        return mpl_make_code(mpl, O_MEMSET, &arg, A_ELEMSET, set->dimen);
    }
    case A_PARAMETER: {
        PARAMETER *par = static_cast<PARAMETER *>(node->link);
        arg.par.par = par;
        arg.par.list = list;
        if (par->type == A_SYMBOLIC) return mpl_make_code(mpl, O_MEMSYM, &arg, A_SYMBOLIC, 0);
        return mpl_make_code(mpl, O_MEMNUM, &arg, A_NUMERIC, 0);
    }
    // Only variables arrive here, as the first switch has already stopped on constraints and
    // unknown kinds. A reference to a variable has type A_FORMULA, so places that insist on a
    // numeric value refuse it.
    default: {
        arg.var.var = static_cast<VARIABLE *>(node->link);
        arg.var.list = list;
        return mpl_make_code(mpl, O_MEMVAR, &arg, A_FORMULA, 0);
    }
    }
}

// Parses at level 5, which stops at a comma or closing parenthesis and leaves that token for the
// caller to judge.
CODE *mpl_numeric_argument(MPL *mpl, const char *func) {
    CODE *x = to_numeric(mpl, mpl_expression_5(mpl));
    if (!is_numeric(x)) mpl_error(mpl, "argument for %s has invalid type", func);
    return x;
}

CODE *mpl_function_reference(MPL *mpl) {
    // the built-in functions: name, operation and number of arguments
    // (1 one, 2 two, 0 none, -1 one or more, 12 one or two)
    struct Function {
        const char *name;
        int op;
        int args;
    };
    static constexpr Function FUNCTIONS[] = {
        {"abs", O_ABS, 1},
        {"ceil", O_CEIL, 1},
        {"floor", O_FLOOR, 1},
        {"exp", O_EXP, 1},
        {"log", O_LOG, 1},
        {"log10", O_LOG10, 1},
        {"sqrt", O_SQRT, 1},
        {"min", O_MIN, -1},
        {"max", O_MAX, -1},
        {"round", O_ROUND, 12},
        {"trunc", O_TRUNC, 12},
        {"Irand224", O_IRAND224, 0},
        {"Uniform01", O_UNIFORM01, 0},
        {"Uniform", O_UNIFORM, 2},
        {"Normal01", O_NORMAL01, 0},
        {"Normal", O_NORMAL, 2},
    };
    xassert(mpl->token == T_NAME);
    const Function *f = nullptr;
    for (const Function &g : FUNCTIONS)
        if (strcmp(mpl->image, g.name) == 0) f = &g;
    if (f == nullptr) mpl_error(mpl, "function %s unknown", mpl->image);
    const char *func = f->name;
    Nesting nest(mpl);
    mpl_get_token(mpl);
    // mpl_primary_expression comes here only after seeing a left parenthesis behind the name, so a
    // missing one is an internal error and not a mistake in the model text.
    xassert(mpl->token == T_LEFT);
    mpl_get_token(mpl);
    // A local copy, because an optional second argument may change the operation.
    int op = f->op;
    OPERANDS arg;
    arg.arg.x = arg.arg.y = arg.arg.z = nullptr;
    switch (f->args) {
    case -1: {
        ListBuilder list;
        for (;;) {
            list.add(mpl, mpl_numeric_argument(mpl, func));
            if (mpl->token == T_RIGHT) break;
            if (mpl->token != T_COMMA) mpl_error(mpl, "syntax error in argument list for %s", func);
            mpl_get_token(mpl);
        }
        arg.list = list.list();
        break;
    }
    case 0:
        if (mpl->token != T_RIGHT) mpl_error(mpl, "%s needs no arguments", func);
        break;
    case 2:
        arg.arg.x = mpl_numeric_argument(mpl, func);
        if (mpl->token == T_RIGHT) mpl_error(mpl, "%s needs two arguments", func);
        if (mpl->token != T_COMMA) mpl_error(mpl, "syntax error in argument for %s", func);
        mpl_get_token(mpl);
        arg.arg.y = mpl_numeric_argument(mpl, func);
        if (mpl->token == T_COMMA) mpl_error(mpl, "%s needs two argument", func);
        if (mpl->token != T_RIGHT) mpl_error(mpl, "syntax error in argument for %s", func);
        break;
    case 12:
        arg.arg.x = mpl_numeric_argument(mpl, func);
        if (mpl->token == T_COMMA) {
            mpl_get_token(mpl);
            arg.arg.y = mpl_numeric_argument(mpl, func);
            // The two-argument forms are separate operations: round(x) stays O_ROUND with one
            // operand, while round(x, 2) becomes O_ROUNDN with two.
            op = op == O_ROUND ? O_ROUNDN : O_TRUNCN;
            if (mpl->token == T_COMMA) mpl_error(mpl, "%s needs one or two arguments", func);
        }
        if (mpl->token != T_RIGHT) mpl_error(mpl, "syntax error in argument for %s", func);
        break;
    default:
        arg.arg.x = mpl_numeric_argument(mpl, func);
        if (mpl->token == T_COMMA) mpl_error(mpl, "%s needs one argument", func);
        if (mpl->token != T_RIGHT) mpl_error(mpl, "syntax error in argument for %s", func);
        break;
    }
    mpl_get_token(mpl);
    return mpl_make_code(mpl, op, &arg, A_NUMERIC, 0);
}

// Parses what stands between parentheses and returns one of three things: the single expression
// itself, a tuple of several components, or a slice when new dummy indices occur among them.
// Slices are accepted only where mpl_indexing_expression has set slice_ok.
CODE *mpl_expression_list(MPL *mpl) {
    xassert(mpl->token == T_LEFT);
    bool slice = mpl->slice_ok != 0;
    Nesting nest(mpl);
    // the components, in order, as the slots of a block that becomes the
    // slice's when a new dummy index is among them (kept in the pool, not on
    // the stack, which deep nesting would exhaust)
    DOMAIN_BLOCK *block = mpl_create_block(mpl);
    int n = 0;
    bool any_dummy = false;
    mpl_get_token(mpl);
    for (;;) {
        // Tested before the count goes up, so 20 components are accepted and the 21st is refused.
        if (n == MAX_COMPONENTS) mpl_error(mpl, "too many components within parentheses");
        n++;
        char *name = nullptr;
        // A component is a new dummy only if its name is unknown and stands alone before a comma
        // or right parenthesis. With i already in scope, (i, j) gives an expression for the first
        // position and the dummy j for the second.
        if (slice && mpl->token == T_NAME && !in_table(mpl, mpl->image)) {
            int next = peek_token(mpl);
            if (next == T_COMMA || next == T_RIGHT) {
                // The table cannot catch (j, j), since the names enter it only when the scope is
                // opened. Without this search the second j would fail the check in open_scope.
                for (DOMAIN_SLOT *s = block->list; s != nullptr; s = s->next)
                    if (s->name != nullptr && strcmp(s->name, mpl->image) == 0)
                        mpl_error(mpl, "duplicate dummy index %s not allowed", mpl->image);
                name = pool_strdup(mpl, mpl->image);
                any_dummy = true;
                mpl_get_token(mpl);
                // One name in parentheses does not make a slice, so an unknown name standing alone
                // is reported as undefined.
                if (n == 1 && mpl->token == T_RIGHT) mpl_error(mpl, "%s not defined", name);
            }
        }
        CODE *code = nullptr;
        if (name == nullptr) {
            // The lowest level is used so that parentheses can enclose any expression, such as (a
            // or b). Only when a comma shows that this is a list, or an earlier component exists,
            // must the value be symbolic; a single expression keeps its type.
            code = mpl_expression_13(mpl);
            if (mpl->token == T_COMMA || n > 1) {
                code = to_symbolic(mpl, code);
                if (!is_symbolic(code)) mpl_error(mpl, "component expression has invalid type");
            }
        }
        mpl_append_slot(mpl, block, name, code);
        if (mpl->token == T_COMMA) {
            mpl_get_token(mpl);
            continue;
        }
        if (mpl->token == T_RIGHT) break;
        mpl_error(mpl, "right parenthesis missing where expected");
    }
    mpl_get_token(mpl);
    CODE *code;
    OPERANDS arg;
    if (any_dummy) {
        // The block changes hands here: the slice node carries it to mpl_indexing_expression,
        // which puts it into the domain.
        arg.slice = block;
        code = mpl_make_code(mpl, O_SLICE, &arg, A_TUPLE, n);
        if (mpl->token != T_IN) mpl_error(mpl, "keyword in missing where expected");
    } else if (n == 1) {
        // A single expression is returned as it is, without an extra node, so parentheses affect
        // only the grouping. The helper block is simply no longer used.
        code = block->list->code;
    } else {
        ListBuilder list;
        for (DOMAIN_SLOT *s = block->list; s != nullptr; s = s->next) list.add(mpl, s->code);
        arg.list = list.list();
        code = mpl_make_code(mpl, O_TUPLE, &arg, A_TUPLE, n);
    }
    // Before "in" at the start of an indexing entry, at least one position must be a new dummy.
    // {(1, 2) in S} has only fixed positions and is refused as a 0-ary slice.
    if (slice && mpl->token == T_IN && !any_dummy)
        mpl_error(mpl, n == 1 ? "syntax error in indexing expression" : "0-ary slice not allowed");
    return code;
}

// The caller has already parsed the first member in order to find out that it was no set, so only
// the later ones are read here. The closing brace is left as the current token, because
// mpl_indexing_expression tests for it next.
CODE *mpl_literal_set(MPL *mpl, CODE *code) {
    ListBuilder list;
    int dim = 0;
    for (int j = 1;; j++) {
        if (j > 1) code = mpl_expression_5(mpl);
        code = to_tuple(mpl, code);
        if (code->type != A_TUPLE) mpl_error(mpl, "member expression has invalid type");
        if (j == 1) {
            dim = code->dim;
        } else if (code->dim != dim) {
            // All members before j had dimension dim, so naming member j - 1 is correct. For {(1,
            // 2), (3, 4, 5)} the message says that member 1 has 2 components while member 2 has 3.
            mpl_error(mpl, "member %d has %d component%s while member %d has %d component%s", j - 1,
                      dim, dim == 1 ? "" : "s", j, code->dim, code->dim == 1 ? "" : "s");
        }
        list.add(mpl, code);
        if (mpl->token == T_COMMA) {
            mpl_get_token(mpl);
            continue;
        }
        if (mpl->token == T_RBRACE) break;
        mpl_error(mpl, "syntax error in literal set");
    }
    OPERANDS arg;
    arg.list = list.list();
    return mpl_make_code(mpl, O_LITSET, &arg, A_ELEMSET, dim);
}

// Parses the braces into a domain of one or more blocks and an optional condition. On return the
// dummies are still in the symbol table, so the caller must parse whatever depends on them and
// then call mpl_close_scope.
DOMAIN *mpl_indexing_expression(MPL *mpl) {
    xassert(mpl->token == T_LBRACE);
    Nesting nest(mpl);
    mpl_get_token(mpl);
    if (mpl->token == T_RBRACE) mpl_error(mpl, "empty indexing expression not allowed");
    DOMAIN *domain = mpl_create_domain(mpl);
    for (;;) {
        DOMAIN_BLOCK *block = nullptr;
        CODE *code = nullptr;
        if (mpl->token == T_NAME && !in_table(mpl, mpl->image) && peek_token(mpl) == T_IN) {
            block = mpl_create_block(mpl);
            mpl_append_slot(mpl, block, pool_strdup(mpl, mpl->image), nullptr);
            // The first read moves on to "in" and the second to the start of the set expression.
            mpl_get_token(mpl);
            mpl_get_token(mpl);
        } else if (mpl->token == T_LEFT) {
            mpl->slice_ok = 1;
            code = mpl_expression_9(mpl);
            // A slice passes through the operator levels unchanged: mpl_expression_list has made
            // sure that "in" follows it, and no level up to 9 takes that token. Its block is kept
            // and code is cleared, so that the set after "in" is parsed below.
            if (code->op == O_SLICE) {
                block = code->arg.slice;
                code = nullptr;
                xassert(mpl->token == T_IN);
                mpl_get_token(mpl);
            }
        }
        if (code == nullptr) code = mpl_expression_9(mpl);
        if (code->type != A_ELEMSET) {
            if (block != nullptr) mpl_error(mpl, "domain expression has invalid type");
            // A value that is not a set and has no index before it is the first member of a
            // literal set, as in {1, 2, 3}.
            code = mpl_literal_set(mpl, code);
        }
        if (block == nullptr) {
            block = mpl_create_block(mpl);
            // A set without indices still gets one unnamed slot for each component, so that the
            // later steps need no special case. {S} with a two-dimensional S yields two slots and
            // therefore arity 2.
            for (int k = 0; k < code->dim; k++) mpl_append_slot(mpl, block, nullptr, nullptr);
        }
        int slots = count_slots(block);
        // Fixed positions count as well as dummies. {i in T} with a T of dimension 2 gives "1
        // index specified for set of dimension 2".
        if (slots != code->dim)
            mpl_error(mpl, "%d %s specified for set of dimension %d", slots,
                      slots == 1 ? "index" : "indices", code->dim);
        block->code = code;
        mpl_append_block(mpl, domain, block);
        // The names become visible only after their own set has been parsed, and before the next
        // entry. So {i in S, j in T[i]} works, while the set that i runs over cannot refer to i
        // itself.
        open_scope(mpl, block);
        if (mpl->token == T_COMMA) {
            mpl_get_token(mpl);
            continue;
        }
        if (mpl->token == T_COLON || mpl->token == T_RBRACE) break;
        mpl_error(mpl, "syntax error in indexing expression");
    }
    if (mpl->token == T_COLON) {
        mpl_get_token(mpl);
        // All blocks are open by now, so the condition may use any of the dummies.
        CODE *code = to_logical(mpl, mpl_expression_13(mpl));
        if (code->type != A_LOGICAL) mpl_error(mpl, "expression following colon has invalid type");
        domain->code = code;
        if (mpl->token != T_RBRACE) mpl_error(mpl, "syntax error in indexing expression");
    }
    mpl_get_token(mpl);
    return domain;
}

CODE *mpl_iterated_expression(MPL *mpl) {
    struct Operator {
        const char *name;
        int op;
    };
    static constexpr Operator OPERATORS[] = {
        {"sum", O_SUM},       {"prod", O_PROD},     {"min", O_MINOVER}, {"max", O_MAXOVER},
        {"forall", O_FORALL}, {"exists", O_EXISTS}, {"setof", O_SETOF},
    };
    xassert(mpl->token == T_NAME);
    const Operator *o = nullptr;
    for (const Operator &g : OPERATORS)
        if (strcmp(mpl->image, g.name) == 0) o = &g;
    if (o == nullptr) mpl_error(mpl, "operator %s unknown", mpl->image);
    const char *opstr = o->name;
    Nesting nest(mpl);
    mpl_get_token(mpl);
    OPERANDS arg;
    // The scope stays open from here until mpl_close_scope below, so that the integrand can refer
    // to the dummies.
    arg.loop.domain = mpl_indexing_expression(mpl);
    CODE *x;
    int type, dim = 0;
    switch (o->op) {
    case O_SUM:
    case O_PROD:
    case O_MINOVER:
    case O_MAXOVER:
        // Level 3 takes products but stops at a plus sign: sum{i in S} a[i] * b[i] + c sums the
        // products and adds c once, outside the sum. Only sum accepts a linear form as its
        // integrand.
        x = to_numeric(mpl, mpl_expression_3(mpl));
        if (!(is_numeric(x) || (o->op == O_SUM && x->type == A_FORMULA)))
            mpl_error(mpl, "integrand following %s{...} has invalid type", opstr);
        type = x->type;
        break;
    case O_FORALL:
    case O_EXISTS:
        // Level 12 includes "and" but not "or", so in forall{i in S} a[i] and b[i] or c the last
        // operand stays outside the quantifier.
        x = to_logical(mpl, mpl_expression_12(mpl));
        if (x->type != A_LOGICAL)
            mpl_error(mpl, "integrand following %s{...} has invalid type", opstr);
        type = A_LOGICAL;
        break;
    default:
        // The result of setof is a set whose members are the integrand's tuples, so its dimension
        // comes from the integrand and not from the domain.
        x = to_tuple(mpl, mpl_expression_5(mpl));
        if (x->type != A_TUPLE)
            mpl_error(mpl, "integrand following %s{...} has invalid type", opstr);
        type = A_ELEMSET;
        dim = x->dim;
        break;
    }
    arg.loop.x = x;
    mpl_close_scope(mpl, arg.loop.domain);
    return mpl_make_code(mpl, o->op, &arg, type, dim);
}

CODE *mpl_set_expression(MPL *mpl) {
    xassert(mpl->token == T_LBRACE);
    mpl_get_token(mpl);
    OPERANDS arg;
    if (mpl->token == T_RBRACE) {
        mpl_get_token(mpl);
        // The empty set has no member to take a dimension from and is given dimension 1.
        arg.list = mpl_create_arg_list(mpl);
        return mpl_make_code(mpl, O_LITSET, &arg, A_ELEMSET, 1);
    }
    // The left brace becomes the current token again, because mpl_indexing_expression expects to
    // start on it.
    mpl_unget_token(mpl);
    arg.loop.domain = mpl_indexing_expression(mpl);
    arg.loop.x = nullptr;
    mpl_close_scope(mpl, arg.loop.domain);
    // The members of such a set are made of the free positions of the domain, so the arity is its
    // dimension.
    return mpl_make_code(mpl, O_BUILD, &arg, A_ELEMSET, mpl_domain_arity(mpl, arg.loop.domain));
}

CODE *mpl_branched_expression(MPL *mpl) {
    xassert(mpl->token == T_IF);
    Nesting nest(mpl);
    mpl_get_token(mpl);
    CODE *x = to_logical(mpl, mpl_expression_13(mpl));
    if (x->type != A_LOGICAL) mpl_error(mpl, "expression following if has invalid type");
    if (mpl->token != T_THEN) mpl_error(mpl, "keyword then missing where expected");
    mpl_get_token(mpl);
    // Both branches must be a number, symbol, set or linear form; logical values and tuples are
    // refused.
    auto part_ok = [](CODE *c) {
        return c->type == A_NUMERIC || c->type == A_SYMBOLIC || c->type == A_ELEMSET ||
               c->type == A_FORMULA;
    };
    CODE *y = mpl_expression_9(mpl);
    if (!part_ok(y)) mpl_error(mpl, "expression following then has invalid type");
    CODE *z = nullptr;
    if (mpl->token == T_ELSE) {
        mpl_get_token(mpl);
        z = mpl_expression_9(mpl);
        if (!part_ok(z)) mpl_error(mpl, "expression following else has invalid type");
        // Different branch types are brought to the wider one: a linear form wins over the others,
        // then a symbol over a number. In "if a then 1 else 'x'" the 1 becomes symbolic. A set has
        // no such conversion here, so both branches must then be sets of the same dimension.
        if (y->type == A_FORMULA || z->type == A_FORMULA) {
            y = to_formula(mpl, y);
            z = to_formula(mpl, z);
        } else if (y->type == A_SYMBOLIC || z->type == A_SYMBOLIC) {
            y = to_symbolic(mpl, y);
            z = to_symbolic(mpl, z);
        }
        if (y->type != z->type)
            mpl_error(mpl, "expressions following then and else have incompatible types");
        if (y->dim != z->dim)
            mpl_error(mpl,
                      "expressions following then and else have different dimensions %d "
                      "and %d, respectively",
                      y->dim, z->dim);
    } else if (y->type == A_ELEMSET) {
        // Leaving out "else" is allowed for numbers, symbols and linear forms, but not for sets.
        mpl_error(mpl, "keyword else missing where expected");
    }
    // When there are two branches they agree in type and dimension by now, so those of y hold for
    // the whole node. z stays null without an "else".
    return mpl_make_ternary(mpl, O_IFTHEN, x, y, z, y->type, y->dim);
}

CODE *mpl_primary_expression(MPL *mpl) {
    switch (mpl->token) {
    case T_NUMBER:
        return mpl_numeric_literal(mpl);
    case T_STRING:
        return mpl_string_literal(mpl);
    case T_NAME: {
        // The token after the name decides its meaning before any table is searched: min(a, b) is
        // a function call, min{i in S} a[i] an iterated operator, and anything else a reference to
        // a model object.
        int next = peek_token(mpl);
        if (next == T_LEFT) return mpl_function_reference(mpl);
        if (next == T_LBRACE) return mpl_iterated_expression(mpl);
        return mpl_object_reference(mpl);
    }
    case T_LEFT:
        return mpl_expression_list(mpl);
    case T_LBRACE:
        return mpl_set_expression(mpl);
    case T_IF:
        return mpl_branched_expression(mpl);
    default:
        if (mpl_is_reserved(mpl)) mpl_error(mpl, "invalid use of reserved keyword %s", mpl->image);
        mpl_error(mpl, "syntax error in expression");
    }
}

// ---- operator levels ----

CODE *mpl_expression_0(MPL *mpl) {
    return mpl_primary_expression(mpl);
}

// Power groups to the right through the recursive call, unlike the levels that use left_assoc: 2
// to the power 3 to the power 2 is 2 to the power 9, or 512, not 64.
CODE *mpl_expression_1(MPL *mpl) {
    CODE *x = mpl_expression_0(mpl);
    if (mpl->token != T_POWER) return x;
    char opstr[OPSTR_SIZE];
    copy_opstr(mpl, opstr);
    x = to_numeric(mpl, x);
    if (!is_numeric(x)) mpl_error_preceding(mpl, opstr);
    Nesting nest(mpl);
    mpl_get_token(mpl);
    // Level 2 is entered only when the exponent starts with a sign, so that a negative exponent
    // needs no parentheses.
    CODE *y = mpl->token == T_PLUS || mpl->token == T_MINUS ? mpl_expression_2(mpl)
                                                            : mpl_expression_1(mpl);
    y = to_numeric(mpl, y);
    if (!is_numeric(y)) mpl_error_following(mpl, opstr);
    return mpl_make_binary(mpl, O_POWER, x, y, A_NUMERIC, 0);
}

CODE *mpl_expression_2(MPL *mpl) {
    if (mpl->token != T_PLUS && mpl->token != T_MINUS) return mpl_expression_1(mpl);
    int op = mpl->token == T_PLUS ? O_POS : O_NEG;
    const char *opstr = op == O_POS ? "+" : "-";
    mpl_get_token(mpl);
    // The sign applies to a whole power, so minus 2 squared is -4. Just one sign is read here; a
    // second one straight after it reaches the primary level and is a syntax error.
    CODE *x = to_numeric(mpl, mpl_expression_1(mpl));
    if (!(is_numeric(x) || x->type == A_FORMULA)) mpl_error_following(mpl, opstr);
    return mpl_make_unary(mpl, op, x, x->type, 0);
}

CODE *mpl_expression_3(MPL *mpl) {
    return left_assoc(mpl, mpl_expression_2, [](MPL *mpl, CODE *x) -> CODE * {
        int op;
        const char *opstr;
        switch (mpl->token) {
        case T_ASTERISK:
            op = O_MUL, opstr = "*";
            break;
        case T_SLASH:
            op = O_DIV, opstr = "/";
            break;
        case T_DIV:
            op = O_IDIV, opstr = "div";
            break;
        case T_MOD:
            op = O_MOD, opstr = "mod";
            break;
        default:
            return nullptr;
        }
        x = to_numeric(mpl, x);
        // A linear form may stand to the left of * and /, and to the right of * only. Hence 2 * x
        // and x / 2 are accepted for a variable x, while 2 / x and x mod 2 are not.
        bool x_ok = is_numeric(x) || (op != O_IDIV && op != O_MOD && x->type == A_FORMULA);
        if (!x_ok) mpl_error_preceding(mpl, opstr);
        mpl_get_token(mpl);
        CODE *y = to_numeric(mpl, mpl_expression_2(mpl));
        bool y_ok = is_numeric(y) || (op == O_MUL && y->type == A_FORMULA);
        if (!y_ok) mpl_error_following(mpl, opstr);
        if (op == O_MUL && x->type == A_FORMULA && y->type == A_FORMULA)
            mpl_error(mpl, "multiplication of linear forms not allowed");
        int type = x->type == A_FORMULA || y->type == A_FORMULA ? A_FORMULA : A_NUMERIC;
        return mpl_make_binary(mpl, op, x, y, type, 0);
    });
}

CODE *mpl_expression_4(MPL *mpl) {
    return left_assoc(mpl, mpl_expression_3, [](MPL *mpl, CODE *x) -> CODE * {
        int op;
        const char *opstr;
        switch (mpl->token) {
        case T_PLUS:
            op = O_ADD, opstr = "+";
            break;
        case T_MINUS:
            op = O_SUB, opstr = "-";
            break;
        case T_LESS:
            op = O_LESS, opstr = "less";
            break;
        default:
            return nullptr;
        }
        bool forms = op != O_LESS;
        x = to_numeric(mpl, x);
        if (!(is_numeric(x) || (forms && x->type == A_FORMULA))) mpl_error_preceding(mpl, opstr);
        mpl_get_token(mpl);
        CODE *y = to_numeric(mpl, mpl_expression_3(mpl));
        if (!(is_numeric(y) || (forms && y->type == A_FORMULA))) mpl_error_following(mpl, opstr);
        // If one side is a linear form, the number on the other side is converted too, so both
        // operands have the same type and x->type is right for the result. In x + 1 with a
        // variable x, the 1 becomes a form. This cannot arise for "less", which takes numbers
        // only.
        if (x->type == A_FORMULA && is_numeric(y)) y = to_formula(mpl, y);
        if (is_numeric(x) && y->type == A_FORMULA) x = to_formula(mpl, x);
        return mpl_make_binary(mpl, op, x, y, x->type, 0);
    });
}

CODE *mpl_expression_5(MPL *mpl) {
    return left_assoc(mpl, mpl_expression_4, [](MPL *mpl, CODE *x) -> CODE * {
        if (mpl->token != T_CONCAT) return nullptr;
        // Both sides are turned into symbols first, so numbers can be joined as well as strings.
        x = to_symbolic(mpl, x);
        if (!is_symbolic(x)) mpl_error_preceding(mpl, "&");
        mpl_get_token(mpl);
        CODE *y = to_symbolic(mpl, mpl_expression_4(mpl));
        if (!is_symbolic(y)) mpl_error_following(mpl, "&");
        return mpl_make_binary(mpl, O_CONCAT, x, y, A_SYMBOLIC, 0);
    });
}

// A range is not repeated: after 1..n by 2 another ".." is left unread for the caller. The result
// is a set of dimension 1, and z is null when no step is given.
CODE *mpl_expression_6(MPL *mpl) {
    CODE *x = mpl_expression_5(mpl);
    if (mpl->token != T_DOTS) return x;
    x = to_numeric(mpl, x);
    if (!is_numeric(x)) mpl_error_preceding(mpl, "..");
    mpl_get_token(mpl);
    CODE *y = to_numeric(mpl, mpl_expression_5(mpl));
    if (!is_numeric(y)) mpl_error_following(mpl, "..");
    CODE *z = nullptr;
    if (mpl->token == T_BY) {
        mpl_get_token(mpl);
        z = to_numeric(mpl, mpl_expression_5(mpl));
        if (!is_numeric(z)) mpl_error_following(mpl, "by");
    }
    return mpl_make_ternary(mpl, O_RANGE, x, y, z, A_ELEMSET, 1);
}

namespace {

// One step of a level of set operators: `ops` maps tokens to operations;
// the operands come from `next`; dimensions add for cross, else must agree.
struct SetOp {
    int token;
    int op;
    const char *opstr;
};

// Checks the left operand, reads the right one through the next tighter level and combines them. A
// cross of dimensions 2 and 3 has dimension 5; for the other operators the dimensions must be
// equal, and the result keeps them.
template <size_t N>
CODE *set_step(MPL *mpl, CODE *x, const SetOp (&ops)[N], CODE *(*next)(MPL *)) {
    const SetOp *s = nullptr;
    for (const SetOp &o : ops)
        if (mpl->token == o.token) s = &o;
    if (s == nullptr) return nullptr;
    if (x->type != A_ELEMSET) mpl_error_preceding(mpl, s->opstr);
    mpl_get_token(mpl);
    CODE *y = next(mpl);
    if (y->type != A_ELEMSET) mpl_error_following(mpl, s->opstr);
    int dim = x->dim + y->dim;
    if (s->op != O_CROSS) {
        if (x->dim != y->dim) mpl_error_dimension(mpl, s->opstr, x->dim, y->dim);
        dim = x->dim;
    }
    return mpl_make_binary(mpl, s->op, x, y, A_ELEMSET, dim);
}

// Each table serves one level: cross binds tightest, then inter, then union, diff and symdiff
// together. So A union B inter C means A union (B inter C), and A diff B union C groups from the
// left.
constexpr SetOp CROSS_OPS[] = {{T_CROSS, O_CROSS, "cross"}};
constexpr SetOp INTER_OPS[] = {{T_INTER, O_INTER, "inter"}};
constexpr SetOp UNION_OPS[] = {
    {T_UNION, O_UNION, "union"}, {T_DIFF, O_DIFF, "diff"}, {T_SYMDIFF, O_SYMDIFF, "symdiff"}};

} // namespace

CODE *mpl_expression_7(MPL *mpl) {
    return left_assoc(mpl, mpl_expression_6, [](MPL *mpl, CODE *x) {
        return set_step(mpl, x, CROSS_OPS, mpl_expression_6);
    });
}

CODE *mpl_expression_8(MPL *mpl) {
    return left_assoc(mpl, mpl_expression_7, [](MPL *mpl, CODE *x) {
        return set_step(mpl, x, INTER_OPS, mpl_expression_7);
    });
}

CODE *mpl_expression_9(MPL *mpl) {
    return left_assoc(mpl, mpl_expression_8, [](MPL *mpl, CODE *x) {
        return set_step(mpl, x, UNION_OPS, mpl_expression_8);
    });
}

// Takes at most one relation, so a < b < c leaves the second sign unread. The first switch finds
// the operation, the second checks the operands by the rules of that operation.
CODE *mpl_expression_10(MPL *mpl) {
    CODE *x = mpl_expression_9(mpl);
    char opstr[OPSTR_SIZE];
    int op;
    switch (mpl->token) {
    case T_LT:
        op = O_LT;
        break;
    case T_LE:
        op = O_LE;
        break;
    case T_EQ:
        op = O_EQ;
        break;
    case T_GE:
        op = O_GE;
        break;
    case T_GT:
        op = O_GT;
        break;
    case T_NE:
        op = O_NE;
        break;
    case T_IN:
        op = O_IN;
        break;
    case T_WITHIN:
        op = O_WITHIN;
        break;
    case T_NOT:
        // "not" after an operand must begin "not in" or "not within"; the prefix form belongs to
        // level 11. Its text is saved before the next token replaces the image.
        copy_opstr(mpl, opstr);
        mpl_get_token(mpl);
        if (mpl->token == T_IN)
            op = O_NOTIN;
        else if (mpl->token == T_WITHIN)
            op = O_NOTWITHIN;
        else
            mpl_error(mpl, "invalid use of %s", opstr);
        // The longer text, "not within", takes 10 characters and so fits the buffer of 16.
        xassert(strlen(opstr) + 1 + strlen(mpl->image) < OPSTR_SIZE);
        strcat(opstr, " ");
        strcat(opstr, mpl->image);
        break;
    default:
        return x;
    }
    // For the two negated forms the text is already assembled, and copying the current image would
    // reduce it to its second word.
    if (op != O_NOTIN && op != O_NOTWITHIN) copy_opstr(mpl, opstr);
    CODE *y;
    switch (op) {
    case O_LT:
    case O_LE:
    case O_GE:
    case O_GT:
        x = to_numeric(mpl, x);
        if (!is_numeric(x)) mpl_error_preceding(mpl, opstr);
        mpl_get_token(mpl);
        y = to_numeric(mpl, mpl_expression_9(mpl));
        if (!is_numeric(y)) mpl_error_following(mpl, opstr);
        break;
    case O_EQ:
    case O_NE:
        if (!(is_numeric(x) || is_symbolic(x))) mpl_error_preceding(mpl, opstr);
        mpl_get_token(mpl);
        y = mpl_expression_9(mpl);
        if (!(is_numeric(y) || is_symbolic(y))) mpl_error_following(mpl, opstr);
        // Two numbers are compared as numbers. If just one side is a symbol, the other is
        // converted, so that both operands have the same type.
        if (is_numeric(x) && is_symbolic(y)) x = to_symbolic(mpl, x);
        if (is_symbolic(x) && is_numeric(y)) y = to_symbolic(mpl, y);
        break;
    case O_IN:
    case O_NOTIN:
        // The left side is treated as a tuple even when it is a single value, so one rule covers
        // both i in S and (i, j) in T: its dimension must equal that of the set.
        x = to_tuple(mpl, x);
        if (x->type != A_TUPLE) mpl_error_preceding(mpl, opstr);
        mpl_get_token(mpl);
        y = mpl_expression_9(mpl);
        if (y->type != A_ELEMSET) mpl_error_following(mpl, opstr);
        if (x->dim != y->dim) mpl_error_dimension(mpl, opstr, x->dim, y->dim);
        break;
    // Only "within" and "not within" remain; they compare two sets of the same dimension.
    default:
        if (x->type != A_ELEMSET) mpl_error_preceding(mpl, opstr);
        mpl_get_token(mpl);
        y = mpl_expression_9(mpl);
        if (y->type != A_ELEMSET) mpl_error_following(mpl, opstr);
        if (x->dim != y->dim) mpl_error_dimension(mpl, opstr, x->dim, y->dim);
        break;
    }
    return mpl_make_binary(mpl, op, x, y, A_LOGICAL, 0);
}

CODE *mpl_expression_11(MPL *mpl) {
    if (mpl->token != T_NOT) return mpl_expression_10(mpl);
    char opstr[OPSTR_SIZE];
    copy_opstr(mpl, opstr);
    mpl_get_token(mpl);
    // The operand is a whole relation: "not a < b" negates the comparison, while "not a and b"
    // means (not a) and b. A second "not" straight after the first is a syntax error.
    CODE *x = to_logical(mpl, mpl_expression_10(mpl));
    if (x->type != A_LOGICAL) mpl_error_following(mpl, opstr);
    return mpl_make_unary(mpl, O_NOT, x, A_LOGICAL, 0);
}

namespace {

// One step of "and" (level 12) or "or" (level 13).
CODE *logical_step(MPL *mpl, CODE *x, int token, int op, CODE *(*next)(MPL *)) {
    // Returns before reading or converting anything, so x and the current token are untouched when
    // another level has to handle them.
    if (mpl->token != token) return nullptr;
    char opstr[OPSTR_SIZE];
    copy_opstr(mpl, opstr);
    x = to_logical(mpl, x);
    if (x->type != A_LOGICAL) mpl_error_preceding(mpl, opstr);
    mpl_get_token(mpl);
    CODE *y = to_logical(mpl, next(mpl));
    if (y->type != A_LOGICAL) mpl_error_following(mpl, opstr);
    return mpl_make_binary(mpl, op, x, y, A_LOGICAL, 0);
}

} // namespace

// "and" has its own level below "or", so a or b and c means a or (b and c).
CODE *mpl_expression_12(MPL *mpl) {
    return left_assoc(mpl, mpl_expression_11, [](MPL *mpl, CODE *x) {
        return logical_step(mpl, x, T_AND, O_AND, mpl_expression_11);
    });
}

// The loosest level, used wherever a complete expression may stand: within parentheses, after "if"
// and after the colon of an indexing expression.
CODE *mpl_expression_13(MPL *mpl) {
    return left_assoc(mpl, mpl_expression_12, [](MPL *mpl, CODE *x) {
        return logical_step(mpl, x, T_OR, O_OR, mpl_expression_12);
    });
}
