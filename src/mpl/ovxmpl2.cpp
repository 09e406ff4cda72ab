// ovxmpl2 -- the data section: set and parameter data statements in every
// format (simple lists, slices, matrices and tables with their transposed
// forms, the tabbing format), stored straight into the objects' content
// arrays; nothing is evaluated or checked against the model here.

#include "mpl/ovxmpli.h"

#include <string.h>

using namespace ovx::mpl;

// dmp_get_atom takes only the pool and no size, so whatever is drawn from mpl->tuples has to fit
// the one atom size.
static_assert(sizeof(SLICE) == sizeof(TUPLE), "slices share the pool of tuple components");

namespace {

const char *plural(int n) {
    return n == 1 ? "" : "s";
}

// "one item missing ..." or "%d items missing ...", naming the symbol that
// began the data group.
[[noreturn]] void items_missing(MPL *mpl, int lack, const SYMBOL *first) {
    // mpl_error does not return, so the plural message below is for the other counts only.
    if (lack == 1)
        mpl_error(mpl, "one item missing in data group beginning with %s",
                  mpl_format_symbol(mpl, first));
    mpl_error(mpl, "%d items missing in data group beginning with %s", lack,
              mpl_format_symbol(mpl, first));
}

// The symbol table entry of a name, of the given kind, or null.
void *object_of(MPL *mpl, const char *name, int kind) {
    // An unknown name and a name of another kind both give null, so one message such as "not a
    // set" serves the callers for both.
    AVLNODE *node = avl_find_by_key(mpl->tree, name);
    return node != nullptr && node->type == kind ? node->link : nullptr;
}

// At "(" or "[": true when "tr" follows (the current token is left as it is).
bool transpose_follows(MPL *mpl) {
    // Looks one token ahead and steps back, which uses up the single place mpl_unget_token has; it
    // must be called with nothing pushed back.
    mpl_get_token(mpl);
    bool tr = mpl_is_literal(mpl, "tr");
    mpl_unget_token(mpl);
    return tr;
}

// At "(" of "(tr)": consumes "(tr)" and an optional ":".
void transpose_indicator(MPL *mpl) {
    xassert(mpl->token == T_LEFT);
    mpl_get_token(mpl);
    if (!mpl_is_literal(mpl, "tr")) mpl_error(mpl, "transpose indicator (tr) incomplete");
    mpl_get_token(mpl);
    if (mpl->token != T_RIGHT) mpl_error(mpl, "transpose indicator (tr) incomplete");
    // On return the first label of the heading is current, where read_heading begins. "(tr) a b
    // :=" and "(tr) : a b :=" mean the same.
    mpl_get_token(mpl);
    if (mpl->token == T_COLON) mpl_get_token(mpl);
}

// A matrix or table supplies two subscripts, its row and its column, so the slice must leave
// exactly two positions open. With three dimensions and no slice given there are three asterisks,
// and the message says "not 3".
void need_two_asterisks(MPL *mpl, SLICE *slice) {
    int arity = mpl_slice_arity(mpl, slice);
    if (arity != 2) mpl_error(mpl, "slice currently used must specify 2 asterisks, not %d", arity);
}

// Appends a position at *tail and advances tail, so that long lists (the
// heading of a wide table) are built in linear time.
void append_position(MPL *mpl, SLICE **&tail, SYMBOL *sym) {
    SLICE *pos = static_cast<SLICE *>(dmp_get_atom(mpl->tuples));
    // A null symbol marks an asterisk, a position filled in from the data. Any other symbol now
    // belongs to the slice and is freed by mpl_delete_slice.
    pos->sym = sym;
    pos->next = nullptr;
    *tail = pos;
    // tail always addresses the null link at the end of the list, at first the head variable
    // itself, so an empty list needs no special case.
    tail = &pos->next;
}

// The labels of a matrix or table heading, up to ":=" (consumed).
SLICE *read_heading(MPL *mpl) {
    SLICE *list = mpl_create_slice(mpl), **tail = &list;
    // The end of file is no symbol either, so a heading without ":=" ends in the error and not in
    // an endless loop.
    while (mpl->token != T_ASSIGN) {
        if (!mpl_is_symbol(mpl)) mpl_error(mpl, "number, symbol, or := missing where expected");
        append_position(mpl, tail, mpl_read_symbol(mpl));
    }
    mpl_get_token(mpl);
    return list;
}

// The tuple of a matrix or table entry: the slice with its two free
// positions set to the row and column labels (column first when tr).
TUPLE *entry_tuple(MPL *mpl, SLICE *slice, const SYMBOL *row, const SYMBOL *col, int tr) {
    TUPLE *tuple = mpl_create_tuple(mpl);
    // Counts the asterisks passed so far; the first one gets the row label and the second the
    // column label, or the reverse when tr is set.
    int which = 0;
    for (SLICE *temp = slice; temp != nullptr; temp = temp->next) {
        const SYMBOL *sym = temp->sym;
        // With the slice (*,5,*), row a and column b the result is (a,5,b), or (b,5,a) when
        // transposed.
        if (sym == nullptr) sym = ++which == 1 ? (tr ? col : row) : (tr ? row : col);
        // The symbols are copied because the slice and the labels are used again for the following
        // entries and freed by the caller.
        tuple = mpl_expand_tuple(mpl, tuple, mpl_copy_symbol(mpl, sym));
    }
    // Holds because the callers have asserted that the slice has two asterisks.
    xassert(which == 2);
    return tuple;
}

// Skips the statements a data section does not allow, up to their ";".
void skip_statement(MPL *mpl, const char *what) {
    // Called with the keyword itself as the current token. The ";" is left current, as
    // mpl_data_section expects after a statement.
    mpl_warning(mpl, "%s statement not allowed in data section; statement ignored", what);
    while (mpl->token != T_SEMICOLON) {
        // At the end of file mpl_get_token keeps delivering T_EOF, so without this test the loop
        // would not end.
        if (mpl->token == T_EOF) mpl_error(mpl, "semicolon missing where expected");
        mpl_get_token(mpl);
    }
}

// A column of the tabbing format: one listed parameter, taken from the
// pool of tuple components like a slice position.
struct Column {
    // Belongs to the model; freeing the column leaves it alone.
    PARAMETER *par;
    Column *next;
};
static_assert(sizeof(Column) == sizeof(TUPLE), "columns share the pool of tuple components");

} // namespace

// ---- tokens ----

int mpl_is_number(MPL *mpl) {
    return mpl->token == T_NUMBER;
}

// Quoted strings count as symbols as well as bare words and numbers.
int mpl_is_symbol(MPL *mpl) {
    return mpl->token == T_NUMBER || mpl->token == T_SYMBOL || mpl->token == T_STRING;
}

// Compares the text of the image, from which the quotes are gone, so a word matches whether it was
// quoted or not.
int mpl_is_literal(MPL *mpl, const char *word) {
    return mpl_is_symbol(mpl) && strcmp(mpl->image, word) == 0;
}

double mpl_read_number(MPL *mpl) {
    xassert(mpl_is_number(mpl));
    // Taken before the next token is read, as that overwrites mpl->value.
    double num = mpl->value;
    mpl_get_token(mpl);
    return num;
}

SYMBOL *mpl_read_symbol(MPL *mpl) {
    xassert(mpl_is_symbol(mpl));
    // A bare 5 becomes a numeric symbol, while a quoted '5' is a T_STRING and becomes a character
    // symbol. Either is built before mpl_get_token replaces value and image.
    SYMBOL *sym = mpl->token == T_NUMBER
                      ? mpl_create_symbol_num(mpl, mpl->value)
                      : mpl_create_symbol_str(mpl, mpl_create_string(mpl, mpl->image));
    mpl_get_token(mpl);
    return sym;
}

// ---- slices ----

SLICE *mpl_create_slice(MPL *mpl) {
    (void)mpl;
    // A null pointer is the empty slice, which is also the slice of an object without subscripts.
    return nullptr;
}

// Walks to the end of the list on each call, so the readers here keep a tail and use
// append_position instead. The caller must take the returned head, because an empty slice has none
// yet.
SLICE *mpl_expand_slice(MPL *mpl, SLICE *slice, SYMBOL *sym) {
    SLICE **tail = &slice;
    while (*tail != nullptr) tail = &(*tail)->next;
    append_position(mpl, tail, sym);
    return slice;
}

// Counts from the given position to the end. The matrix and table readers use this on a column in
// mid-list to find how many entries of the row are still missing.
int mpl_slice_dimen(MPL *mpl, const SLICE *slice) {
    (void)mpl;
    int dim = 0;
    for (; slice != nullptr; slice = slice->next) dim++;
    return dim;
}

// Counts the asterisks from the given position on; called in mid-slice it tells how many symbols a
// data group still lacks.
int mpl_slice_arity(MPL *mpl, const SLICE *slice) {
    (void)mpl;
    int arity = 0;
    for (; slice != nullptr; slice = slice->next)
        if (slice->sym == nullptr) arity++;
    return arity;
}

// Stands in for a slice the data does not give: with an asterisk in each position the whole
// subscript is read from the data. A dimension of 0 gives the empty slice.
SLICE *mpl_fake_slice(MPL *mpl, int dim) {
    SLICE *slice = mpl_create_slice(mpl), **tail = &slice;
    while (dim-- > 0) append_position(mpl, tail, nullptr);
    return slice;
}

void mpl_delete_slice(MPL *mpl, SLICE *slice) {
    while (slice != nullptr) {
        // Read first, since the atom must not be used after it has been freed.
        SLICE *next = slice->next;
        if (slice->sym != nullptr) mpl_delete_symbol(mpl, slice->sym);
        dmp_free_atom(mpl->tuples, slice);
        slice = next;
    }
}

// Reads a slice such as "[*,1,*]", whose dimension is 3 and arity 2. The opening bracket is
// current on entry; on return the token after the closing one is.
SLICE *mpl_read_slice(MPL *mpl, const char *name, int dim) {
    xassert(name != nullptr);
    xassert(mpl->token == T_LBRACKET || mpl->token == T_LEFT);
    // The closing bracket has to be of the same kind as the opening one. The kind also tells the
    // two uses apart: the callers pass "[" for parameters and "(" for sets.
    int close = mpl->token == T_LBRACKET ? T_RBRACKET : T_RIGHT;
    if (dim == 0) mpl_error(mpl, "%s cannot be subscripted", name);
    mpl_get_token(mpl);
    SLICE *slice = mpl_create_slice(mpl), **tail = &slice;
    for (;;) {
        if (mpl_is_symbol(mpl)) {
            append_position(mpl, tail, mpl_read_symbol(mpl));
        } else if (mpl->token == T_ASTERISK) {
            append_position(mpl, tail, nullptr);
            mpl_get_token(mpl);
        } else {
            mpl_error(mpl, "number, symbol, or asterisk missing where expected");
        }
        if (mpl->token == T_COMMA)
            mpl_get_token(mpl);
        else if (mpl->token == close)
            break;
        else
            mpl_error(mpl, "syntax error in slice");
    }
    // Checked once the whole list is read, so that the message can name the number of positions
    // given.
    int given = mpl_slice_dimen(mpl, slice);
    if (given != dim) {
        if (close == T_RBRACKET)
            mpl_error(mpl, "%s must have %d subscript%s, not %d", name, dim, plural(dim), given);
        mpl_error(mpl, "%s has dimension %d, not %d", name, dim, given);
    }
    mpl_get_token(mpl);
    return slice;
}

// ---- objects ----

SET *mpl_select_set(MPL *mpl, const char *name) {
    // Marks the set as having data but does not refuse one already marked: a subscripted set gets
    // its members from several statements, and mpl_set_data checks for duplicates member by
    // member.
    SET *set = static_cast<SET *>(object_of(mpl, name, A_SET));
    if (set == nullptr) mpl_error(mpl, "%s not a set", name);
    if (set->assign != nullptr) mpl_error(mpl, "%s needs no data", name);
    set->data = 1;
    return set;
}

PARAMETER *mpl_select_parameter(MPL *mpl, const char *name) {
    PARAMETER *par = static_cast<PARAMETER *>(object_of(mpl, name, A_PARAMETER));
    if (par == nullptr) mpl_error(mpl, "%s not a parameter", name);
    if (par->assign != nullptr) mpl_error(mpl, "%s needs no data", name);
    // A parameter gets its data from one statement only. As the mark is set right here, a name
    // listed twice in one tabbing heading is refused as well.
    if (par->data) mpl_error(mpl, "%s already provided with data", name);
    par->data = 1;
    return par;
}

// Keeps the symbol itself and no copy, so the caller gives it up.
void mpl_set_default(MPL *mpl, PARAMETER *par, SYMBOL *altval) {
    xassert(altval != nullptr);
    if (par->option != nullptr)
        mpl_error(mpl, "default value for %s already specified in model section", par->name);
    // Holds because mpl_select_parameter accepts a parameter only once, which leaves one chance to
    // set the default.
    xassert(par->defval == nullptr);
    par->defval = altval;
}

// ---- set data ----

void mpl_simple_format(MPL *mpl, SET *set, MEMBER *memb, SLICE *slice) {
    // Reads one member: the asterisks of the slice take symbols from the input and the other
    // positions supply their own. For the slice (a,*,*) the data "1 2" adds (a,1,2).
    xassert(set->dimen == mpl_slice_dimen(mpl, slice));
    xassert(memb->value.set->dim == set->dimen);
    // The caller has seen a symbol, so the first asterisk is filled for certain and "first" is set
    // before items_missing could need it.
    if (mpl_slice_arity(mpl, slice) > 0) xassert(mpl_is_symbol(mpl));
    TUPLE *tuple = mpl_create_tuple(mpl);
    const SYMBOL *first = nullptr;
    for (SLICE *temp = slice; temp != nullptr; temp = temp->next) {
        SYMBOL *sym;
        if (temp->sym == nullptr) {
            // The asterisks from this position on are the ones still lacking: with three of them
            // and the data "a b ;" one item is missing.
            if (!mpl_is_symbol(mpl)) items_missing(mpl, mpl_slice_arity(mpl, temp), first);
            sym = mpl_read_symbol(mpl);
            if (first == nullptr) first = sym;
        } else {
            // Copied because the same slice serves the members that follow.
            sym = mpl_copy_symbol(mpl, temp->sym);
        }
        tuple = mpl_expand_tuple(mpl, tuple, sym);
        // a comma may stand between the symbols of one member
        if (temp->next != nullptr && mpl->token == T_COMMA) mpl_get_token(mpl);
    }
    mpl_check_then_add(mpl, memb->value.set, tuple);
}

void mpl_matrix_format(MPL *mpl, SET *set, MEMBER *memb, SLICE *slice, int tr) {
    xassert(set->dimen == mpl_slice_dimen(mpl, slice));
    xassert(memb->value.set->dim == set->dimen);
    xassert(mpl_slice_arity(mpl, slice) == 2);
    SLICE *list = read_heading(mpl);
    // A row begins with any symbol, so the matrix goes on until a ":", "(" or ";" and a simple
    // list cannot follow it directly.
    while (mpl_is_symbol(mpl)) {
        SYMBOL *row = mpl_read_symbol(mpl);
        for (SLICE *col = list; col != nullptr; col = col->next) {
            // "-" means that the pair is not in the set: nothing is added, but the entry is
            // consumed so that the columns stay in step.
            if (mpl_is_literal(mpl, "-")) {
                mpl_get_token(mpl);
                continue;
            }
            // The list from this column on gives the entries still lacking: with four columns and
            // two read, two items are missing.
            if (!mpl_is_literal(mpl, "+")) items_missing(mpl, mpl_slice_dimen(mpl, col), row);
            mpl_check_then_add(mpl, memb->value.set, entry_tuple(mpl, slice, row, col->sym, tr));
            // Passed only after the member has been added, so an error raised there shows a
            // context that ends at this "+".
            mpl_get_token(mpl);
        }
        mpl_delete_symbol(mpl, row);
    }
    mpl_delete_slice(mpl, list);
}

void mpl_set_data(MPL *mpl) {
    xassert(mpl_is_literal(mpl, "set"));
    mpl_get_token(mpl);
    if (!mpl_is_symbol(mpl)) mpl_error(mpl, "set name missing where expected");
    // The name is taken from the image, which the mpl_get_token below overwrites.
    SET *set = mpl_select_set(mpl, mpl->image);
    mpl_get_token(mpl);
    // the subscript of the member that receives the data
    TUPLE *tuple = mpl_create_tuple(mpl);
    if (mpl->token == T_LBRACKET) {
        if (set->dim == 0) mpl_error(mpl, "%s cannot be subscripted", set->name);
        mpl_get_token(mpl);
        for (;;) {
            if (!mpl_is_symbol(mpl)) mpl_error(mpl, "number or symbol missing where expected");
            tuple = mpl_expand_tuple(mpl, tuple, mpl_read_symbol(mpl));
            if (mpl->token == T_COMMA)
                mpl_get_token(mpl);
            else if (mpl->token == T_RBRACKET)
                break;
            else
                mpl_error(mpl, "syntax error in subscript list");
        }
        int given = mpl_tuple_dimen(mpl, tuple);
        if (given != set->dim)
            mpl_error(mpl, "%s must have %d subscript%s rather than %d", set->name, set->dim,
                      plural(set->dim), given);
        mpl_get_token(mpl);
    } else if (set->dim != 0) {
        mpl_error(mpl, "%s must be subscripted", set->name);
    }
    // A member gets its whole content from one statement; a second one for the same subscript is
    // refused and does not add to the first.
    if (mpl_find_member(mpl, set->array, tuple) != nullptr)
        mpl_error(mpl, "%s%s already defined", set->name, mpl_format_tuple(mpl, '[', tuple));
    MEMBER *memb = mpl_add_member(mpl, set->array, tuple);
    // Created before any data is read, so "set S := ;" gives the set a defined but empty content.
    memb->value.set = mpl_create_elemset(mpl, set->dimen);
    // Until the data gives a slice, the positions are all open.
    SLICE *slice = mpl_fake_slice(mpl, set->dimen);
    int tr = 0;
    for (;;) {
        // A comma and a ":=" may stand before a data group. Skipping them here lets the formats
        // begin at their first proper token.
        if (mpl->token == T_COMMA) mpl_get_token(mpl);
        if (mpl->token == T_ASSIGN) mpl_get_token(mpl);
        // A "(" opens either "(tr)" or a slice, which takes a look at the following token to
        // decide.
        if (mpl->token == T_LEFT && transpose_follows(mpl)) {
            need_two_asterisks(mpl, slice);
            transpose_indicator(mpl);
            // Stays on for later matrices that begin with a plain ":", until a new slice resets
            // it.
            tr = 1;
            mpl_matrix_format(mpl, set, memb, slice, tr);
        } else if (mpl->token == T_LEFT) {
            mpl_delete_slice(mpl, slice);
            slice = mpl_read_slice(mpl, set->name, set->dimen);
            tr = 0;
            // a slice without free positions is a member by itself
            if (mpl_slice_arity(mpl, slice) == 0) mpl_simple_format(mpl, set, memb, slice);
        } else if (mpl_is_symbol(mpl)) {
            mpl_simple_format(mpl, set, memb, slice);
        } else if (mpl->token == T_COLON) {
            need_two_asterisks(mpl, slice);
            // Passes the ":" because read_heading begins at the first label.
            mpl_get_token(mpl);
            mpl_matrix_format(mpl, set, memb, slice, tr);
        } else if (mpl->token == T_SEMICOLON) {
            // The ";" stays current for mpl_data_section, which checks it and moves on.
            break;
        } else {
            mpl_error(mpl, "syntax error in set data block");
        }
    }
    mpl_delete_slice(mpl, slice);
}

// ---- parameter data ----

void mpl_read_value(MPL *mpl, PARAMETER *par, TUPLE *tuple) {
    // Stores the current token under the subscript. The tuple is handed to the array with the new
    // member, so callers pass one made for this call.
    xassert(mpl_is_symbol(mpl));
    if (mpl_find_member(mpl, par->array, tuple) != nullptr)
        mpl_error(mpl, "%s%s already defined", par->name, mpl_format_tuple(mpl, '[', tuple));
    // Tested before the member is added and before mpl_read_number, whose assertion accepts
    // numbers only.
    if (par->type != A_SYMBOLIC && !mpl_is_number(mpl))
        mpl_error(mpl, "%s requires numeric data", par->name);
    MEMBER *memb = mpl_add_member(mpl, par->array, tuple);
    // A symbolic parameter takes numbers too, as numeric symbols.
    if (par->type == A_SYMBOLIC)
        memb->value.sym = mpl_read_symbol(mpl);
    else
        memb->value.num = mpl_read_number(mpl);
}

void mpl_plain_format(MPL *mpl, PARAMETER *par, SLICE *slice) {
    // Reads one subscript and its value. Without subscripts the loop does nothing and "param p :=
    // 5" goes straight to the value; a slice such as [1,2] without asterisks does the same with a
    // fixed subscript.
    xassert(par->dim == mpl_slice_dimen(mpl, slice));
    xassert(mpl_is_symbol(mpl));
    TUPLE *tuple = mpl_create_tuple(mpl);
    const SYMBOL *first = nullptr;
    for (SLICE *temp = slice; temp != nullptr; temp = temp->next) {
        SYMBOL *sym;
        if (temp->sym == nullptr) {
            // the data group began with a symbol, so one has been read
            if (!mpl_is_symbol(mpl)) items_missing(mpl, mpl_slice_arity(mpl, temp) + 1, first);
            sym = mpl_read_symbol(mpl);
            if (first == nullptr) first = sym;
        } else {
            sym = mpl_copy_symbol(mpl, temp->sym);
        }
        tuple = mpl_expand_tuple(mpl, tuple, sym);
        if (mpl->token == T_COMMA) mpl_get_token(mpl);
    }
    // Here the subscript is complete and only the value is lacking.
    if (!mpl_is_symbol(mpl)) {
        // On entry the current token was a symbol. Without an asterisk it would still be current
        // and be the value, so to get here at least one asterisk must have taken a symbol.
        xassert(first != nullptr);
        items_missing(mpl, 1, first);
    }
    mpl_read_value(mpl, par, tuple);
}

void mpl_tabular_format(MPL *mpl, PARAMETER *par, SLICE *slice, int tr) {
    // Laid out like mpl_matrix_format, but with a value in place of each "+" and a "." in place of
    // "-".
    xassert(par->dim == mpl_slice_dimen(mpl, slice));
    xassert(mpl_slice_arity(mpl, slice) == 2);
    SLICE *list = read_heading(mpl);
    while (mpl_is_symbol(mpl)) {
        SYMBOL *row = mpl_read_symbol(mpl);
        for (SLICE *col = list; col != nullptr; col = col->next) {
            // A "." gives no value: no member is added for this pair, and the next column follows.
            if (mpl_is_literal(mpl, ".")) {
                mpl_get_token(mpl);
                continue;
            }
            // Counts the entries from this column to the end of the row, so the message tells how
            // many values the row lacks.
            if (!mpl_is_symbol(mpl)) items_missing(mpl, mpl_slice_dimen(mpl, col), row);
            // mpl_read_value consumes the entry, so no mpl_get_token is needed here, unlike in the
            // matrix format.
            mpl_read_value(mpl, par, entry_tuple(mpl, slice, row, col->sym, tr));
        }
        mpl_delete_symbol(mpl, row);
    }
    mpl_delete_slice(mpl, list);
}

// Reads a heading of parameter names and then records, each a subscript shared by the columns
// followed by one value per column. The default, when given, is only copied and stays with the
// caller.
void mpl_tabbing_format(MPL *mpl, SYMBOL *altval) {
    SET *set = nullptr;
    const char *last_name = nullptr;
    int dim = 0;
    // an optional set that receives the subscripts: "name :"
    if (mpl_is_symbol(mpl)) {
        // The first name is either the set or already a parameter. Only a ":" behind it tells, so
        // one token is read ahead and pushed back.
        mpl_get_token(mpl);
        bool colon = mpl->token == T_COLON;
        mpl_unget_token(mpl);
        if (colon) {
            set = mpl_select_set(mpl, mpl->image);
            if (set->dim != 0) mpl_error(mpl, "%s must be a simple set", set->name);
            // A simple set has one member at most, so a non-null head means that it already has
            // its content.
            if (set->array->head != nullptr) mpl_error(mpl, "%s already defined", set->name);
            mpl_add_member(mpl, set->array, nullptr)->value.set =
                mpl_create_elemset(mpl, set->dimen);
            // the subscripts have the dimension of the set's members
            last_name = set->name;
            dim = set->dimen;
            // The first call delivers the pushed back ":" and the second moves on to the first
            // parameter name.
            mpl_get_token(mpl);
            mpl_get_token(mpl);
        }
    }
    // the parameters, one column each
    Column *list = nullptr, **link = &list;
    int ncols = 0;
    while (mpl->token != T_ASSIGN) {
        if (!mpl_is_symbol(mpl)) mpl_error(mpl, "parameter name or := missing where expected");
        PARAMETER *par = mpl_select_parameter(mpl, mpl->image);
        // Besides being useless as a column, a dimension of 0 would be mistaken below for "no
        // dimension known yet".
        if (par->dim == 0) mpl_error(mpl, "%s not a subscripted parameter", mpl->image);
        // A record has one subscript for its columns, so the dimensions must agree, with that of
        // the set too when there is one.
        if (dim != 0 && par->dim != dim)
            mpl_error(mpl, "%s has dimension %d while %s has dimension %d", last_name, dim,
                      par->name, par->dim);
        // Each parameter keeps its own default, so each gets a copy.
        if (altval != nullptr) mpl_set_default(mpl, par, mpl_copy_symbol(mpl, altval));
        Column *col = static_cast<Column *>(dmp_get_atom(mpl->tuples));
        col->par = par;
        col->next = nullptr;
        *link = col;
        link = &col->next;
        ncols++;
        last_name = par->name;
        dim = par->dim;
        // The name leaves the image here, after the checks and messages above have used it.
        mpl_get_token(mpl);
        if (mpl->token == T_COMMA) mpl_get_token(mpl);
    }
    if (ncols == 0) mpl_error(mpl, "at least one parameter name required");
    mpl_get_token(mpl);
    if (mpl->token == T_COMMA) mpl_get_token(mpl);
    // the records: a subscript, then one entry per column
    while (mpl_is_symbol(mpl)) {
        TUPLE *tuple = mpl_create_tuple(mpl);
        for (int j = 1; j <= dim; j++) {
            // The missing part of the subscript and the values count together. With dim 2 and
            // three columns, a record that stops after one symbol gives 3 + 2 - 2 + 1 = 4. For j =
            // 1 the test cannot fail, so tuple->sym exists for the message.
            if (!mpl_is_symbol(mpl)) items_missing(mpl, ncols + dim - j + 1, tuple->sym);
            tuple = mpl_expand_tuple(mpl, tuple, mpl_read_symbol(mpl));
            if (j < dim && mpl->token == T_COMMA) mpl_get_token(mpl);
        }
        if (set != nullptr)
            mpl_check_then_add(mpl, set->array->head->value.set, mpl_copy_tuple(mpl, tuple));
        if (mpl->token == T_COMMA) mpl_get_token(mpl);
        // Runs down with the columns, so that it is the number of values still lacking, the
        // current one included.
        int left = ncols;
        for (Column *col = list; col != nullptr; col = col->next, left--) {
            if (mpl_is_literal(mpl, ".")) {
                mpl_get_token(mpl);
                continue;
            }
            if (!mpl_is_symbol(mpl)) items_missing(mpl, left, tuple->sym);
            // Each array gets its own copy, since the record's tuple is used for the remaining
            // columns and deleted afterwards.
            mpl_read_value(mpl, col->par, mpl_copy_tuple(mpl, tuple));
            if (col->next != nullptr && mpl->token == T_COMMA) mpl_get_token(mpl);
        }
        mpl_delete_tuple(mpl, tuple);
        // a comma between records; one before anything else stays current
        if (mpl->token == T_COMMA) {
            mpl_get_token(mpl);
            if (!mpl_is_symbol(mpl)) mpl_unget_token(mpl);
        }
    }
    // Only the column atoms go back to the pool.
    while (list != nullptr) {
        Column *next = list->next;
        dmp_free_atom(mpl->tuples, list);
        list = next;
    }
}

void mpl_parameter_data(MPL *mpl) {
    xassert(mpl_is_literal(mpl, "param"));
    mpl_get_token(mpl);
    // "param default X :" begins the tabbing format with a common default
    SYMBOL *altval = nullptr;
    if (mpl_is_literal(mpl, "default")) {
        mpl_get_token(mpl);
        if (!mpl_is_symbol(mpl)) mpl_error(mpl, "default value missing where expected");
        altval = mpl_read_symbol(mpl);
        // A default before any parameter name belongs to the tabbing format, so nothing but its
        // ":" may follow.
        if (mpl->token != T_COLON) mpl_error(mpl, "colon missing where expected");
    }
    if (mpl->token == T_COLON) {
        mpl_get_token(mpl);
        if (mpl->token == T_COMMA) mpl_get_token(mpl);
        mpl_tabbing_format(mpl, altval);
        // The columns hold copies, so the original has to be released here.
        if (altval != nullptr) mpl_delete_symbol(mpl, altval);
        // The tabbing format stops at the first token that begins no record; only a ";" ends the
        // statement properly.
        if (mpl->token != T_SEMICOLON)
            mpl_error(mpl, "symbol, number, or semicolon missing where expected");
        return;
    }
    if (!mpl_is_symbol(mpl)) mpl_error(mpl, "parameter name missing where expected");
    // As with sets, the name has to be looked up before the next token replaces the image.
    PARAMETER *par = mpl_select_parameter(mpl, mpl->image);
    mpl_get_token(mpl);
    if (mpl_is_literal(mpl, "default")) {
        mpl_get_token(mpl);
        if (!mpl_is_symbol(mpl)) mpl_error(mpl, "default value missing where expected");
        // The parameter takes over the symbol just read, so there is nothing to free here.
        mpl_set_default(mpl, par, mpl_read_symbol(mpl));
    }
    SLICE *slice = mpl_fake_slice(mpl, par->dim);
    int tr = 0;
    for (;;) {
        if (mpl->token == T_COMMA) mpl_get_token(mpl);
        if (mpl->token == T_ASSIGN) mpl_get_token(mpl);
        if (mpl->token == T_LBRACKET) {
            mpl_delete_slice(mpl, slice);
            slice = mpl_read_slice(mpl, par->name, par->dim);
            // A new slice also ends the effect of an earlier "(tr)".
            tr = 0;
        } else if (mpl_is_symbol(mpl)) {
            // Reads a single subscript with its value; the loop comes back here for each further
            // one.
            mpl_plain_format(mpl, par, slice);
        } else if (mpl->token == T_COLON || mpl->token == T_LEFT) {
            bool transposed = mpl->token == T_LEFT;
            // Parameter slices are written with "[", so a "(" can only begin "(tr)". The word is
            // checked first and then pushed back, because transpose_indicator wants to start at
            // the "(".
            if (transposed) {
                mpl_get_token(mpl);
                if (!mpl_is_literal(mpl, "tr"))
                    mpl_error(mpl, "transpose indicator (tr) incomplete");
                mpl_unget_token(mpl);
            }
            if (par->dim == 0) mpl_error(mpl, "%s not a subscripted parameter", par->name);
            need_two_asterisks(mpl, slice);
            if (transposed) {
                transpose_indicator(mpl);
                tr = 1;
            } else {
                // Passes the ":" so that the first column label is current, as it is after
                // transpose_indicator.
                mpl_get_token(mpl);
            }
            mpl_tabular_format(mpl, par, slice, tr);
        } else if (mpl->token == T_SEMICOLON) {
            break;
        } else {
            mpl_error(mpl, "syntax error in parameter data block");
        }
    }
    mpl_delete_slice(mpl, slice);
}

// ---- the data section ----

void mpl_data_section(MPL *mpl) {
    // Runs to the end of the file or to "end", which is left as the current token for the caller.
    while (!(mpl->token == T_EOF || mpl_is_literal(mpl, "end"))) {
        if (mpl_is_literal(mpl, "set"))
            mpl_set_data(mpl);
        else if (mpl_is_literal(mpl, "param"))
            mpl_parameter_data(mpl);
        else if (mpl_is_literal(mpl, "check"))
            skip_statement(mpl, "check");
        else if (mpl_is_literal(mpl, "display"))
            skip_statement(mpl, "display");
        else
            mpl_error(mpl, "syntax error in data section");
        // The statement routines leave their closing ";" current and do not consume it, so it is
        // checked and passed in this one place.
        xassert(mpl->token == T_SEMICOLON);
        mpl_get_token(mpl);
    }
}
