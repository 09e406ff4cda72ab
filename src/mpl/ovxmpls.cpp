// ovxmpls -- the statements of a model section (set, param, var, constraints,
// objectives, check, display) with their attributes, the model section
// loop and the end statement.

#include "mpl/ovxmpli.h"

#include <string.h>

using namespace ovx::mpl;

namespace {

// Test for values that a parameter attribute may take before conversion. Both kinds pass because
// to_kind later turns either one into the parameter's own kind; logical values, sets and linear
// forms are refused.
bool numeric_or_symbolic(CODE *x) {
    return x->type == A_NUMERIC || x->type == A_SYMBOLIC;
}

// Test for the operands of a constraint after to_numeric has been applied: either a plain number
// or a linear form over variables. Symbolic values no longer need a case here, since to_numeric
// has dealt with them.
bool numeric_or_formula(CODE *x) {
    return x->type == A_NUMERIC || x->type == A_FORMULA;
}

// The name, alias and domain that open every declaration; the name is
// entered into the symbol table only after its domain.
struct Head {
    // Pool copy of the name, since the token image is replaced as soon as the next token is read.
    char *name;
    // Null when no string follows the name.
    char *alias;
    // Number of subscripts a member takes; 0 when there is no domain.
    int dim;
    // Null for an object without subscripts. Otherwise its scope is still open when the head is
    // returned, so the dummy indices can be used in the attributes.
    DOMAIN *domain;
};

// Reads name, optional alias string and optional domain, in that order, and stops at the first
// token after them. It only checks the name; the caller enters it with enter_name and must later
// close the scope of the domain with close_scope.
Head declaration_head(MPL *mpl) {
    Head h;
    // A reserved keyword does not arrive as T_NAME, so it gets its own, clearer message before the
    // general one.
    if (mpl->token != T_NAME) {
        if (mpl_is_reserved(mpl)) mpl_error(mpl, "invalid use of reserved keyword %s", mpl->image);
        mpl_error(mpl, "symbolic name missing where expected");
    }
    // First of two checks for a duplicate. This one catches names declared by earlier statements;
    // enter_name repeats it once the domain has been read.
    if (avl_find_by_key(mpl->tree, mpl->image) != nullptr)
        mpl_error(mpl, "%s multiply declared", mpl->image);
    h.name = pool_strdup(mpl, mpl->image);
    h.alias = nullptr;
    h.dim = 0;
    h.domain = nullptr;
    mpl_get_token(mpl);
    if (mpl->token == T_STRING) {
        h.alias = pool_strdup(mpl, mpl->image);
        mpl_get_token(mpl);
    }
    if (mpl->token == T_LBRACE) {
        h.domain = mpl_indexing_expression(mpl);
        h.dim = mpl_domain_arity(mpl, h.domain);
    }
    return h;
}

// A new object of type T with the fields of its head.
template <typename T>
T *new_object(MPL *mpl, const Head &h) {
    // Only the fields common to all declared objects are filled here. Each caller sets the
    // remaining ones itself right after the call.
    T *obj = pool_new<T>(mpl);
    obj->name = h.name;
    obj->alias = h.alias;
    obj->dim = h.dim;
    obj->domain = h.domain;
    obj->array = nullptr;
    return obj;
}

// Enters a declared object; its own domain may have used the name for a
// dummy index, which would make the entry ambiguous.
void enter_name(MPL *mpl, const char *name, int type, void *object) {
    // For example, "param i{i in 1..3}" passes the check in declaration_head, because i is not yet
    // known there, and is stopped here.
    if (avl_find_by_key(mpl->tree, name) != nullptr) mpl_error(mpl, "%s multiply declared", name);
    // The statements call this before reading attributes, so an object can already be named inside
    // its own attribute expressions.
    AVLNODE *node = avl_insert_by_key(mpl->tree, name);
    node->type = type;
    node->link = object;
}

// Ends the visibility of the dummy indices opened by the head or by statement_domain. Call it once
// per statement, after the last expression that may use them; a null domain opened nothing and is
// skipped.
void close_scope(MPL *mpl, DOMAIN *domain) {
    if (domain != nullptr) mpl_close_scope(mpl, domain);
}

// Skips the "," before an attribute; true at the ";" that ends the list.
bool attribute_end(MPL *mpl, const char *syntax_error) {
    // Commas between attributes are optional: "set s dimen 2;" and "set s, dimen 2;" both pass. A
    // comma must be followed by something, though, so "set s,;" is an error.
    if (mpl->token == T_COMMA) {
        mpl_get_token(mpl);
        if (mpl->token == T_SEMICOLON) mpl_error(mpl, "%s", syntax_error);
    }
    return mpl->token == T_SEMICOLON;
}

// Appends to a WITHIN list in order.
void append_within(MPL *mpl, WITHIN **list, CODE *code) {
    // The parameter list walks from the head link to the first null link, so an empty list needs
    // no special case: the new node is then stored in the head itself.
    WITHIN *w = pool_new<WITHIN>(mpl);
    w->code = code;
    w->next = nullptr;
    while (*list != nullptr) list = &(*list)->next;
    *list = w;
}

// Issues a one-time warning.
void warn_once(MPL *mpl, int &flag, const char *msg) {
    // The flag lives in the MPL object, so the warning appears once for the whole translation and
    // not once per statement.
    if (!flag) {
        mpl_warning(mpl, "%s", msg);
        flag = 1;
    }
}

// The relation operations of a token, or 0.
int relation_of(int token) {
    // Callers use 0 to mean "not a relation", so no O_ code returned here may be 0. Strict
    // relations are mapped too, and it is up to each statement to refuse them.
    switch (token) {
    case T_LT:
        return O_LT;
    case T_LE:
        return O_LE;
    case T_EQ:
        return O_EQ;
    case T_GE:
        return O_GE;
    case T_GT:
        return O_GT;
    case T_NE:
        return O_NE;
    default:
        return 0;
    }
}

} // namespace

namespace {

// The head of a constraint or objective up to and including its ":".
CONSTRAINT *constraint_head(MPL *mpl, int type) {
    // The name is entered as A_CONSTRAINT for objectives as well; what tells them apart is
    // con->type. Bounds start as null, which means absent, and objectives leave them so.
    CONSTRAINT *con = new_object<CONSTRAINT>(mpl, declaration_head(mpl));
    con->type = type;
    con->code = nullptr;
    con->lbnd = nullptr;
    con->ubnd = nullptr;
    enter_name(mpl, con->name, A_CONSTRAINT, con);
    if (mpl->token != T_COLON) mpl_error(mpl, "colon missing where expected");
    mpl_get_token(mpl);
    return con;
}

} // namespace

// Reads a set declaration up to, but not past, its ";". The dimension may come from dimen, from
// the first within, or from the := or default expression, whichever is met first; all later set
// expressions must agree with it.
SET *mpl_set_statement(MPL *mpl) {
    xassert(mpl_is_keyword(mpl, "set"));
    mpl_get_token(mpl);
    Head h = declaration_head(mpl);
    SET *set = new_object<SET>(mpl, h);
    // 0 means not determined yet.
    set->dimen = 0;
    set->within = nullptr;
    set->assign = nullptr;
    set->option = nullptr;
    set->data = 0;
    enter_name(mpl, set->name, A_SET, set);
    bool dimen_given = false;
    while (!attribute_end(mpl, "syntax error in set statement")) {
        if (mpl_is_keyword(mpl, "dimen")) {
            mpl_get_token(mpl);
            // The value is fetched before the token is advanced, but is only trusted once the test
            // below has seen T_NUMBER.
            double v = mpl->value;
            // The range tests come before the cast, so (int)v is only evaluated for values that
            // fit an int. With 2.5 the range passes but v == (int)v compares 2.5 with 2 and fails.
            if (!(mpl->token == T_NUMBER && 1.0 <= v && v <= 20.0 && v == (int)v))
                mpl_error(mpl, "dimension must be integer between 1 and 20");
            if (dimen_given) mpl_error(mpl, "at most one dimension attribute allowed");
            // dimen has to come before any attribute that fixes the dimension. After a within of
            // dimension 2, even "dimen 2" is refused.
            if (set->dimen > 0)
                mpl_error(mpl, "dimension %d conflicts with dimension %d already determined",
                          (int)v, set->dimen);
            set->dimen = (int)v;
            dimen_given = true;
            mpl_get_token(mpl);
        } else if (mpl->token == T_WITHIN || mpl->token == T_IN) {
            if (mpl->token == T_IN)
                warn_once(mpl, mpl->warned_in, "keyword in understood as within");
            mpl_get_token(mpl);
            CODE *code = mpl_expression_9(mpl);
            if (code->type != A_ELEMSET)
                mpl_error(mpl, "expression following within has invalid type");
            // The first set expression fixes an open dimension. If it has dimension 2, dimen
            // becomes 2 and a second within of dimension 3 is then reported as an error.
            if (set->dimen == 0) set->dimen = code->dim;
            if (set->dimen != code->dim)
                mpl_error(mpl,
                          "set expression following within must have dimension %d rather "
                          "than %d",
                          set->dimen, code->dim);
            append_within(mpl, &set->within, code);
        } else if (mpl->token == T_ASSIGN || mpl_is_keyword(mpl, "default")) {
            // Remembers which keyword was seen, because the token is gone once the expression has
            // been read. It serves both the messages and the choice between assign and option
            // below.
            const char *what = mpl->token == T_ASSIGN ? ":=" : "default";
            // Tests both fields, so := and default exclude each other as well as themselves.
            if (set->assign != nullptr || set->option != nullptr)
                mpl_error(mpl, "at most one := or default allowed");
            mpl_get_token(mpl);
            CODE *code = mpl_expression_9(mpl);
            if (code->type != A_ELEMSET)
                mpl_error(mpl, "expression following %s has invalid type", what);
            if (set->dimen == 0) set->dimen = code->dim;
            if (set->dimen != code->dim)
                mpl_error(mpl,
                          "set expression following %s must have dimension %d rather "
                          "than %d",
                          what, set->dimen, code->dim);
            (what[0] == ':' ? set->assign : set->option) = code;
        } else {
            mpl_error(mpl, "syntax error in set statement");
        }
    }
    close_scope(mpl, set->domain);
    // Done after all attributes, as any of them could still have supplied the dimension. With none
    // given, the elements are single symbols.
    if (set->dimen == 0) set->dimen = 1;
    return set;
}

// Reads a parameter declaration up to its ";". The kind starts as numeric and is changed by
// integer, binary or symbolic; each value expression is converted by to_kind at the moment it is
// read, which is why symbolic has a fixed place in the list.
PARAMETER *mpl_parameter_statement(MPL *mpl) {
    xassert(mpl_is_keyword(mpl, "param"));
    mpl_get_token(mpl);
    Head h = declaration_head(mpl);
    PARAMETER *par = new_object<PARAMETER>(mpl, h);
    par->type = A_NUMERIC;
    par->cond = nullptr;
    par->in = nullptr;
    par->assign = nullptr;
    par->option = nullptr;
    par->data = 0;
    par->defval = nullptr;
    enter_name(mpl, par->name, A_PARAMETER, par);
    bool integer_given = false, binary_given = false, symbolic_given = false;
    // Points at the link to fill next, so conditions are kept in source order without walking the
    // list.
    CONDITION **cond_tail = &par->cond;
    // converts a value expression to the parameter's kind
    auto to_kind = [&](CODE *code) {
        // Looks at par->type on each call. Integer and binary parameters take the numeric path;
        // their type is not checked against the expression here.
        return par->type == A_SYMBOLIC ? to_symbolic(mpl, code) : to_numeric(mpl, code);
    };
    while (!attribute_end(mpl, "syntax error in parameter statement")) {
        int rho = relation_of(mpl->token);
        if (mpl_is_keyword(mpl, "integer")) {
            if (integer_given) mpl_error(mpl, "at most one integer allowed");
            if (par->type == A_SYMBOLIC) mpl_error(mpl, "symbolic parameter cannot be integer");
            integer_given = true;
            // Binary is the narrower kind and wins in either order: "integer, binary" is
            // overwritten below, and "binary, integer" is left as binary by this test.
            if (par->type != A_BINARY) par->type = A_INTEGER;
            mpl_get_token(mpl);
        } else if (mpl_is_keyword(mpl, "binary") || mpl_is_keyword(mpl, "logical")) {
            if (mpl_is_keyword(mpl, "logical"))
                warn_once(mpl, mpl->warned_logical, "keyword logical understood as binary");
            if (binary_given) mpl_error(mpl, "at most one binary allowed");
            if (par->type == A_SYMBOLIC) mpl_error(mpl, "symbolic parameter cannot be binary");
            binary_given = true;
            par->type = A_BINARY;
            mpl_get_token(mpl);
        } else if (mpl_is_keyword(mpl, "symbolic")) {
            if (symbolic_given) mpl_error(mpl, "at most one symbolic allowed");
            // A repeated symbolic was caught just above, so any type other than numeric must be
            // integer or binary.
            if (par->type != A_NUMERIC)
                mpl_error(mpl, "integer or binary parameter cannot be symbolic");
            // Expressions read earlier have already been converted to numeric, and would not match
            // the kind if it changed to symbolic now.
            if (par->cond != nullptr || par->in != nullptr || par->assign != nullptr ||
                par->option != nullptr)
                mpl_error(mpl, "keyword symbolic must precede any other parameter attributes");
            symbolic_given = true;
            par->type = A_SYMBOLIC;
            mpl_get_token(mpl);
        } else if (rho != 0) {
            // Symbolic values can only be tested for being equal or different.
            if (par->type == A_SYMBOLIC && rho != O_EQ && rho != O_NE)
                mpl_error(mpl, "inequality restriction not allowed");
            // The operator text is saved for the message, since mpl->image changes with the next
            // token. The assertion keeps the copy within 7 characters and the closing null.
            char opstr[8];
            xassert(strlen(mpl->image) < sizeof(opstr));
            strcpy(opstr, mpl->image);
            mpl_get_token(mpl);
            // This expression level stops before a relation, so "> 0, < 10" gives two separate
            // conditions and not one comparison.
            CODE *code = mpl_expression_5(mpl);
            if (!numeric_or_symbolic(code))
                mpl_error(mpl, "expression following %s has invalid type", opstr);
            CONDITION *cond = pool_new<CONDITION>(mpl);
            cond->rho = rho;
            cond->code = to_kind(code);
            cond->next = nullptr;
            *cond_tail = cond;
            cond_tail = &cond->next;
        } else if (mpl->token == T_IN || mpl->token == T_WITHIN) {
            if (mpl->token == T_WITHIN)
                warn_once(mpl, mpl->warned_within, "keyword within understood as in");
            mpl_get_token(mpl);
            CODE *code = mpl_expression_9(mpl);
            if (code->type != A_ELEMSET) mpl_error(mpl, "expression following in has invalid type");
            // A parameter value is a single number or symbol, so only sets of 1-tuples can
            // restrict it.
            if (code->dim != 1)
                mpl_error(mpl, "set expression following in must have dimension 1 rather than %d",
                          code->dim);
            append_within(mpl, &par->in, code);
        } else if (mpl->token == T_ASSIGN || mpl_is_keyword(mpl, "default")) {
            const char *what = mpl->token == T_ASSIGN ? ":=" : "default";
            if (par->assign != nullptr || par->option != nullptr)
                mpl_error(mpl, "at most one := or default allowed");
            mpl_get_token(mpl);
            CODE *code = mpl_expression_5(mpl);
            if (!numeric_or_symbolic(code))
                mpl_error(mpl, "expression following %s has invalid type", what);
            (what[0] == ':' ? par->assign : par->option) = to_kind(code);
        } else {
            mpl_error(mpl, "syntax error in parameter statement");
        }
    }
    close_scope(mpl, par->domain);
    return par;
}

// Reads a variable declaration up to its ";". A fixed value is stored as one expression shared by
// both bounds, so lbnd == ubnd with a non-null pointer marks a fixed variable, and the error
// messages below rely on that pointer comparison.
VARIABLE *mpl_variable_statement(MPL *mpl) {
    xassert(mpl_is_keyword(mpl, "var"));
    mpl_get_token(mpl);
    Head h = declaration_head(mpl);
    VARIABLE *var = new_object<VARIABLE>(mpl, h);
    var->type = A_NUMERIC;
    var->lbnd = nullptr;
    var->ubnd = nullptr;
    enter_name(mpl, var->name, A_VARIABLE, var);
    bool integer_given = false, binary_given = false;
    // the numeric expression of a bound, after its operator
    auto bound = [&](const char *opstr) {
        mpl_get_token(mpl);
        // A linear form stays a formula after to_numeric and fails the test below, so a bound
        // cannot depend on other variables.
        CODE *code = to_numeric(mpl, mpl_expression_5(mpl));
        if (code->type != A_NUMERIC)
            mpl_error(mpl, "expression following %s has invalid type", opstr);
        return code;
    };
    while (!attribute_end(mpl, "syntax error in variable statement")) {
        if (mpl_is_keyword(mpl, "integer")) {
            if (integer_given) mpl_error(mpl, "at most one integer allowed");
            integer_given = true;
            // As with parameters, binary is kept whichever of the two keywords comes first.
            if (var->type != A_BINARY) var->type = A_INTEGER;
            mpl_get_token(mpl);
        } else if (mpl_is_keyword(mpl, "binary") || mpl_is_keyword(mpl, "logical")) {
            if (mpl_is_keyword(mpl, "logical"))
                warn_once(mpl, mpl->warned_logical, "keyword logical understood as binary");
            if (binary_given) mpl_error(mpl, "at most one binary allowed");
            binary_given = true;
            var->type = A_BINARY;
            mpl_get_token(mpl);
        } else if (mpl_is_keyword(mpl, "symbolic")) {
            mpl_error(mpl, "variable cannot be symbolic");
        } else if (mpl->token == T_GE) {
            // lbnd is known to be non-null here, so equality means a fixed value. After "= 3" both
            // pointers match; after ">= 0" alone ubnd is null or another expression, and the
            // second message is used.
            if (var->lbnd != nullptr)
                mpl_error(mpl, var->lbnd == var->ubnd
                                   ? "both fixed value and lower bound not allowed"
                                   : "at most one lower bound allowed");
            var->lbnd = bound(">=");
        } else if (mpl->token == T_LE) {
            if (var->ubnd != nullptr)
                mpl_error(mpl, var->lbnd == var->ubnd
                                   ? "both fixed value and upper bound not allowed"
                                   : "at most one upper bound allowed");
            var->ubnd = bound("<=");
        } else if (mpl->token == T_EQ) {
            if (var->lbnd != nullptr || var->ubnd != nullptr) {
                // Reached with at least one bound set, so equal pointers again mean an earlier
                // fixed value. If they differ, a lower bound is reported first, and the upper
                // bound only when it stands alone.
                if (var->lbnd == var->ubnd) mpl_error(mpl, "at most one fixed value allowed");
                if (var->lbnd != nullptr)
                    mpl_error(mpl, "both lower bound and fixed value not allowed");
                mpl_error(mpl, "both upper bound and fixed value not allowed");
            }
            char opstr[8];
            xassert(strlen(mpl->image) < sizeof(opstr));
            strcpy(opstr, mpl->image);
            // One expression for both bounds; parsing it twice or copying it would break the test
            // for a fixed value.
            var->lbnd = var->ubnd = bound(opstr);
        } else if (mpl->token == T_LT || mpl->token == T_GT || mpl->token == T_NE) {
            mpl_error(mpl, "strict bound not allowed");
        } else {
            mpl_error(mpl, "syntax error in variable statement");
        }
    }
    close_scope(mpl, var->domain);
    return var;
}

// Reads a constraint with one or two relations up to its ";". The optional opening words are
// skipped first, so a statement that begins directly with the name takes the same path. Operands
// are first made numeric and checked, and only turned into linear forms once the shape of the
// whole constraint is known.
CONSTRAINT *mpl_constraint_statement(MPL *mpl) {
    // "subject to" and "subj to" arrive as two tokens, so the second word has to be checked
    // separately; T_SPTP is complete in itself.
    if (mpl_is_keyword(mpl, "subject")) {
        mpl_get_token(mpl);
        if (!mpl_is_keyword(mpl, "to")) mpl_error(mpl, "keyword subject to incomplete");
        mpl_get_token(mpl);
    } else if (mpl_is_keyword(mpl, "subj")) {
        mpl_get_token(mpl);
        if (!mpl_is_keyword(mpl, "to")) mpl_error(mpl, "keyword subj to incomplete");
        mpl_get_token(mpl);
    } else if (mpl->token == T_SPTP) {
        mpl_get_token(mpl);
    }
    CONSTRAINT *con = constraint_head(mpl, A_CONSTRAINT);
    CODE *first = to_numeric(mpl, mpl_expression_5(mpl));
    if (!numeric_or_formula(first)) mpl_error(mpl, "expression following colon has invalid type");
    if (mpl->token == T_COMMA) mpl_get_token(mpl);
    int rho;
    char opstr[8];
    // Only the three accepted cases set rho. The others rely on mpl_error not returning, otherwise
    // control would run on with rho unset.
    switch (mpl->token) {
    case T_LE:
        rho = O_LE;
        break;
    case T_EQ:
        rho = O_EQ;
        break;
    case T_GE:
        rho = O_GE;
        break;
    case T_LT:
    case T_GT:
    case T_NE:
        mpl_error(mpl, "strict inequality not allowed");
    case T_SEMICOLON:
        mpl_error(mpl, "constraint must be equality or inequality");
    default:
        mpl_error(mpl, "syntax error in constraint statement");
    }
    xassert(strlen(mpl->image) < sizeof(opstr));
    strcpy(opstr, mpl->image);
    mpl_get_token(mpl);
    CODE *second = to_numeric(mpl, mpl_expression_5(mpl));
    if (!numeric_or_formula(second))
        mpl_error(mpl, "expression following %s has invalid type", opstr);
    // The comma is only allowed in front of a second relation. Followed by ";" it is refused here,
    // and followed by any other token it fails at the check for ";" further down.
    if (mpl->token == T_COMMA) {
        mpl_get_token(mpl);
        if (mpl->token == T_SEMICOLON) mpl_error(mpl, "syntax error in constraint statement");
    }
    CODE *third = nullptr;
    if (relation_of(mpl->token) != 0) {
        int rho2 = relation_of(mpl->token);
        // Both relations must be the same, and an equality cannot be extended. "1 <= x <= 5"
        // passes; "1 <= x >= 5", "1 <= x < 5" and "1 = x = 5" do not.
        if (rho == O_EQ || rho2 != rho)
            mpl_error(mpl, "double inequality must be ... <= ... <= ... or ... >= ... >= ...");
        // This test works because first has not been through to_formula yet. In a double
        // inequality the outer operands are bounds and must be plain numbers; only the middle one
        // may hold variables.
        if (first->type == A_FORMULA)
            mpl_error(mpl, "leftmost expression in double inequality cannot be linear form");
        mpl_get_token(mpl);
        third = to_numeric(mpl, mpl_expression_5(mpl));
        if (!numeric_or_formula(third))
            mpl_error(mpl, "rightmost expression in double inequality constraint has invalid type");
        if (third->type == A_FORMULA)
            mpl_error(mpl, "rightmost expression in double inequality cannot be linear form");
    }
    if (mpl->token != T_SEMICOLON) mpl_error(mpl, "syntax error in constraint statement");
    close_scope(mpl, con->domain);
    // After this point a constant can no longer be told from a linear form by its type, so all
    // checks on operand types have to stay above.
    first = to_formula(mpl, first);
    second = to_formula(mpl, second);
    if (third != nullptr) third = to_formula(mpl, third);
    // With a single relation the left side becomes the code and the right side the bound: "x + y
    // <= 5" gives code x + y, ubnd 5 and a null lbnd. For "=" both bounds share one expression, as
    // for a fixed variable.
    if (third == nullptr) {
        con->code = first;
        if (rho == O_LE) con->ubnd = second;
        if (rho == O_GE) con->lbnd = second;
        if (rho == O_EQ) con->lbnd = con->ubnd = second;
    } else {
        // The middle operand is the code. "1 <= x <= 9" gives lbnd 1 and ubnd 9 from first and
        // third; "9 >= x >= 1" reads the other way round, so the two are swapped and the bounds
        // come out the same.
        con->code = second;
        con->lbnd = rho == O_LE ? first : third;
        con->ubnd = rho == O_LE ? third : first;
    }
    return con;
}

CONSTRAINT *mpl_objective_statement(MPL *mpl) {
    xassert(mpl_is_keyword(mpl, "minimize") || mpl_is_keyword(mpl, "maximize"));
    // Must be decided before the token is advanced, as the keyword is the only sign of the
    // direction.
    int type = mpl_is_keyword(mpl, "minimize") ? A_MINIMIZE : A_MAXIMIZE;
    mpl_get_token(mpl);
    CONSTRAINT *obj = constraint_head(mpl, type);
    // Unlike a constraint operand, the expression is converted at once, since no later check needs
    // to know whether it was constant.
    CODE *code = to_formula(mpl, mpl_expression_5(mpl));
    if (code->type != A_FORMULA) mpl_error(mpl, "expression following colon has invalid type");
    obj->code = code;
    close_scope(mpl, obj->domain);
    if (mpl->token != T_SEMICOLON) mpl_error(mpl, "syntax error in objective statement");
    return obj;
}

namespace {

// The optional domain of a check or display statement with its ":", and an
// optional further ":".
DOMAIN *statement_domain(MPL *mpl) {
    // Stays null without "{". After an indexing expression the colon is required; without one it
    // may be left out. The caller closes the scope.
    DOMAIN *domain = nullptr;
    if (mpl->token == T_LBRACE) {
        domain = mpl_indexing_expression(mpl);
        if (mpl->token != T_COLON) mpl_error(mpl, "colon missing where expected");
        mpl_get_token(mpl);
    }
    if (mpl->token == T_COLON) mpl_get_token(mpl);
    return domain;
}

// A display item: a whole object, one constraint member, or an expression.
DISPLAY_ITEM *display_item(MPL *mpl) {
    DISPLAY_ITEM *item = pool_new<DISPLAY_ITEM>(mpl);
    item->list = nullptr;
    item->next = nullptr;
    if (mpl->token == T_NAME) {
        // Looks one token ahead and steps back, leaving the name current again. A name alone,
        // before "," or ";", is a whole object, while something like "x + 1" has to go to the
        // expression parser from its first token.
        mpl_get_token(mpl);
        int next = mpl->token;
        mpl_unget_token(mpl);
        if (next == T_COMMA || next == T_SEMICOLON || next == T_LBRACKET) {
            AVLNODE *node = avl_find_by_key(mpl->tree, mpl->image);
            if (node == nullptr) mpl_error(mpl, "%s not defined", mpl->image);
            if (next != T_LBRACKET) {
                item->type = node->type;
                switch (node->type) {
                case A_INDEX:
                    // A dummy index of the display's own domain is in the symbol table as well,
                    // and is shown through its slot.
                    item->u.slot = static_cast<DOMAIN_SLOT *>(node->link);
                    break;
                case A_SET:
                    item->u.set = static_cast<SET *>(node->link);
                    break;
                case A_PARAMETER:
                    item->u.par = static_cast<PARAMETER *>(node->link);
                    break;
                case A_VARIABLE:
                    item->u.var = static_cast<VARIABLE *>(node->link);
                    break;
                case A_CONSTRAINT:
                    item->u.con = static_cast<CONSTRAINT *>(node->link);
                    break;
                default:
                    // Always fails: a node type not listed above is an internal error and not a
                    // mistake in the model.
                    xassert(node != node);
                }
                mpl_get_token(mpl);
                return item;
            }
            // Only constraints are handled here. Other subscripted names fall through to the
            // expression parser, which starts at the name because it has not been consumed on this
            // path.
            if (node->type == A_CONSTRAINT) {
                CONSTRAINT *con = static_cast<CONSTRAINT *>(node->link);
                mpl_get_token(mpl);
                if (con->dim == 0) mpl_error(mpl, "%s cannot be subscripted", con->name);
                item->list = mpl_subscript_list(mpl);
                // The subscripts given must match the declared dimension, so a constraint over two
                // indices needs exactly two.
                int len = mpl_arg_list_len(mpl, item->list);
                if (len != con->dim)
                    mpl_error(mpl, "%s must have %d subscript%s rather than %d", con->name,
                              con->dim, con->dim == 1 ? "" : "s", len);
                item->type = A_CONSTRAINT;
                item->u.con = con;
                return item;
            }
        }
    }
    item->type = A_EXPRESSION;
    item->u.code = mpl_expression_13(mpl);
    return item;
}

} // namespace

// Reads a check statement up to its ";". The condition is parsed while the domain is open, so it
// can use the dummy indices, and it must be logical: a numeric expression is refused without
// conversion.
CHECK *mpl_check_statement(MPL *mpl) {
    xassert(mpl_is_keyword(mpl, "check"));
    mpl_get_token(mpl);
    CHECK *chk = pool_new<CHECK>(mpl);
    chk->domain = statement_domain(mpl);
    chk->code = mpl_expression_13(mpl);
    if (chk->code->type != A_LOGICAL) mpl_error(mpl, "expression has invalid type");
    close_scope(mpl, chk->domain);
    if (mpl->token != T_SEMICOLON) mpl_error(mpl, "syntax error in check statement");
    return chk;
}

DISPLAY *mpl_display_statement(MPL *mpl) {
    xassert(mpl_is_keyword(mpl, "display"));
    mpl_get_token(mpl);
    DISPLAY *dpy = pool_new<DISPLAY>(mpl);
    dpy->domain = statement_domain(mpl);
    dpy->list = nullptr;
    DISPLAY_ITEM **tail = &dpy->list;
    // Reads at least one item, then one more after each comma; tail keeps them in source order.
    for (;;) {
        DISPLAY_ITEM *item = display_item(mpl);
        *tail = item;
        tail = &item->next;
        if (mpl->token != T_COMMA) break;
        mpl_get_token(mpl);
    }
    if (mpl->token != T_SEMICOLON) mpl_error(mpl, "syntax error in display statement");
    close_scope(mpl, dpy->domain);
    return dpy;
}

// Reads statements until "data", "end" or the end of the file, and leaves that token for the
// caller. It starts from an empty model, so it can fill mpl->model only once. Each statement is
// linked in after its ";" has been seen.
void mpl_model_section(MPL *mpl) {
    xassert(mpl->model == nullptr);
    STATEMENT **tail = &mpl->model;
    while (!(mpl->token == T_EOF || mpl_is_keyword(mpl, "data") || mpl_is_keyword(mpl, "end"))) {
        STATEMENT *stmt = pool_new<STATEMENT>(mpl);
        // Taken before parsing, so it is the line where the statement begins, even if it spans
        // several.
        stmt->line = mpl->line;
        stmt->next = nullptr;
        if (mpl_is_keyword(mpl, "set")) {
            stmt->type = A_SET;
            stmt->u.set = mpl_set_statement(mpl);
        } else if (mpl_is_keyword(mpl, "param")) {
            stmt->type = A_PARAMETER;
            stmt->u.par = mpl_parameter_statement(mpl);
        } else if (mpl_is_keyword(mpl, "var")) {
            stmt->type = A_VARIABLE;
            stmt->u.var = mpl_variable_statement(mpl);
        } else if (mpl_is_keyword(mpl, "subject") || mpl_is_keyword(mpl, "subj") ||
                   mpl->token == T_SPTP) {
            stmt->type = A_CONSTRAINT;
            stmt->u.con = mpl_constraint_statement(mpl);
        } else if (mpl_is_keyword(mpl, "minimize") || mpl_is_keyword(mpl, "maximize")) {
            // Objectives share the constraint type and list entry; code that needs the difference
            // must look at u.con->type.
            stmt->type = A_CONSTRAINT;
            stmt->u.con = mpl_objective_statement(mpl);
        } else if (mpl_is_keyword(mpl, "check")) {
            stmt->type = A_CHECK;
            stmt->u.chk = mpl_check_statement(mpl);
        } else if (mpl_is_keyword(mpl, "display")) {
            stmt->type = A_DISPLAY;
            stmt->u.dpy = mpl_display_statement(mpl);
        } else if (mpl->token == T_NAME) {
            stmt->type = A_CONSTRAINT;
            stmt->u.con = mpl_constraint_statement(mpl);
        } else if (mpl_is_reserved(mpl)) {
            mpl_error(mpl, "invalid use of reserved keyword %s", mpl->image);
        } else {
            mpl_error(mpl, "syntax error in model section");
        }
        // Every statement function stops with the ";" still current. A new one must do the same,
        // because the separator is skipped here in one place.
        xassert(mpl->token == T_SEMICOLON);
        mpl_get_token(mpl);
        *tail = stmt;
        tail = &stmt->next;
    }
}

// Closes the translation and is lenient: a missing end, a missing semicolon and text after the end
// each give a warning and not an error.
void mpl_end_statement(MPL *mpl) {
    // With flag_d set the word is matched as a literal, otherwise as a keyword.
    bool end = mpl->flag_d ? mpl_is_literal(mpl, "end") : mpl_is_keyword(mpl, "end");
    if (end) {
        mpl_get_token(mpl);
        if (mpl->token == T_SEMICOLON)
            mpl_get_token(mpl);
        else
            mpl_warning(mpl, "no semicolon following end statement; missing semicolon inserted");
    } else {
        mpl_warning(mpl, "unexpected end of file; missing end statement inserted");
    }
    if (mpl->token != T_EOF)
        mpl_warning(mpl, "some text detected beyond end statement; text ignored");
}
