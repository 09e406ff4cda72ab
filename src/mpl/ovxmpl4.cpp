// ovxmpl4 -- the translator's life cycle: creation, reading the model file
// and a separate data file (the recovery points of those phases), the
// objects' content arrays, and termination with its leak checks.

#include "mpl/ovxmpli.h"

#include <string.h>

using namespace ovx::mpl;

namespace {

// Returns a buffer of size bytes that already holds a valid empty string. The size counts the
// terminating zero, so it must be at least 1, and the caller releases the buffer with lib_ufree.
char *new_text(int size) {
    char *buf = static_cast<char *>(lib_umalloc(size));
    buf[0] = '\0';
    return buf;
}

// The value pools with the message that reports atoms left in one.
struct ValuePool {
    // A pointer to a member of MPL, not to a pool, so one constant table serves every translator
    // object.
    DMP *MPL::*pool;
    // A format with a single %d, filled with the number of atoms still in use.
    const char *lost;
};
// mpl_terminate walks this table twice, once to check the pools and once to delete them. A value
// pool created in mpl_initialize but not listed here would be neither checked nor deleted.
constexpr ValuePool VALUE_POOLS[] = {
    {&MPL::strings, "internal logic error: %d string segment(s) were lost"},
    {&MPL::symbols, "internal logic error: %d symbol(s) were lost"},
    {&MPL::tuples, "internal logic error: %d n-tuple component(s) were lost"},
    {&MPL::arrays, "internal logic error: %d array(s) were lost"},
    {&MPL::members, "internal logic error: %d array member(s) were lost"},
    {&MPL::elemvars, "internal logic error: %d elemental variable(s) were lost"},
    {&MPL::formulae, "internal logic error: %d linear term(s) were lost"},
    {&MPL::elemcons, "internal logic error: %d elemental constraint(s) were lost"},
};

} // namespace

// Builds a translator in phase 0, the only phase that mpl_read_model accepts. The fields are set
// one by one, so a field added to MPL needs its own line here. Pointers that start as null mark
// things made later, and mpl_terminate tests those before releasing them.
MPL *mpl_initialize(void) {
    MPL *mpl = static_cast<MPL *>(lib_umalloc((int)sizeof(MPL)));
    mpl->line = 0;
    mpl->c = 0;
    mpl->token = 0;
    mpl->imlen = 0;
    // The extra byte is for the terminating zero, here and in the two other token images.
    mpl->image = new_text(MAX_LENGTH + 1);
    mpl->value = 0.0;
    mpl->b_token = 0;
    mpl->b_imlen = 0;
    mpl->b_image = new_text(MAX_LENGTH + 1);
    mpl->b_value = 0.0;
    mpl->f_scan = 0;
    mpl->f_token = 0;
    mpl->f_imlen = 0;
    mpl->f_image = new_text(MAX_LENGTH + 1);
    mpl->f_value = 0.0;
    mpl->f_dots = 0;
    mpl->context = static_cast<char *>(lib_umalloc(CONTEXT_SIZE));
    // The context is filled with blanks and has no terminating zero, so it can't be handled as a C
    // string.
    memset(mpl->context, ' ', CONTEXT_SIZE);
    mpl->c_ptr = 0;
    mpl->flag_d = 0;
    mpl->pool = dmp_create_pool(0);
    mpl->tree = avl_create_tree(nullptr, avl_strcmp);
    mpl->model = nullptr;
    mpl->slice_ok = 0;
    mpl->warned_in = 0;
    mpl->warned_within = 0;
    mpl->warned_logical = 0;
    mpl->strings = dmp_create_pool((int)sizeof(STRING));
    mpl->symbols = dmp_create_pool((int)sizeof(SYMBOL));
    mpl->tuples = dmp_create_pool((int)sizeof(TUPLE));
    mpl->arrays = dmp_create_pool((int)sizeof(ARRAY));
    mpl->members = dmp_create_pool((int)sizeof(MEMBER));
    mpl->elemvars = dmp_create_pool((int)sizeof(ELEMVAR));
    mpl->formulae = dmp_create_pool((int)sizeof(FORMULA));
    mpl->elemcons = dmp_create_pool((int)sizeof(ELEMCON));
    mpl->a_list = nullptr;
    mpl->sym_buf = new_text(255 + 1);
    mpl->tup_buf = new_text(255 + 1);
    mpl->stmt = nullptr;
    mpl->m = 0;
    mpl->n = 0;
    mpl->row = nullptr;
    mpl->col = nullptr;
    mpl->in_fp = nullptr;
    mpl->in_file = nullptr;
    mpl->out_fp = nullptr;
    mpl->out_file = nullptr;
    mpl->recovery = 0;
    mpl->phase = 0;
    mpl->mod_file = nullptr;
    // Shared by mpl_get_prob_name and the row and column names, each of which writes at most 255
    // characters and a zero.
    mpl->mpl_buf = new_text(255 + 1);
    mpl->depth = 0;
    mpl->busy_depth = 0;
    mpl->busy = nullptr;
    mpl->stack_low = nullptr;
    return mpl;
}

// Reads the model section and, unless skip_data is set, a data section in the same file. The phase
// ends as 1 when no data was read and as 2 when it was. mpl_read_data insists on 1, so it can't
// follow a model whose own data section was read, while mpl_generate takes either.
int mpl_read_model(MPL *mpl, const char *file, int skip_data) {
    // Wrong calls are caught before run_phase is entered, so they are faults of the calling
    // program and not errors of the model.
    if (mpl->phase != 0) lib_fault("mpl_read_model: invalid call sequence");
    if (file == nullptr) lib_fault("mpl_read_model: no input filename specified");
    return run_phase(mpl, [&] {
        mpl->phase = 1;
        lib_print("Reading model section from %.*s...", FILE_SHOWN, file);
        mpl_open_input(mpl, file);
        mpl_model_section(mpl);
        if (mpl->model == nullptr) mpl_error(mpl, "empty model section not allowed");
        // Keeps a private copy of the path, from which mpl_get_prob_name later derives the problem
        // name. Copying len + 1 bytes takes the terminating zero along.
        size_t len = strlen(file);
        mpl->mod_file = static_cast<char *>(lib_umalloc((int)len + 1));
        memcpy(mpl->mod_file, file, len + 1);
        // Stands before the test for a data section, so it is done whether the data follows here,
        // is skipped or comes from a separate file.
        mpl_alloc_content(mpl);
        if (mpl_is_keyword(mpl, "data")) {
            if (skip_data) {
                // a separate data file is to be read instead
                mpl_warning(mpl, "data section ignored");
            } else {
                // Must be set before the next token is fetched, so that everything after the word
                // "data" is scanned in data mode.
                mpl->flag_d = 1;
                mpl_get_token(mpl);
                if (mpl->token != T_SEMICOLON) mpl_error(mpl, "semicolon missing where expected");
                // Steps past the semicolon, so that mpl_data_section starts with its first own
                // token as the current one.
                mpl_get_token(mpl);
                mpl->phase = 2;
                lib_print("Reading data section from %.*s...", FILE_SHOWN, file);
                mpl_data_section(mpl);
                mpl_end_statement(mpl);
            }
        } else {
            mpl_end_statement(mpl);
        }
        lib_print("%d line%s were read", mpl->line, mpl->line == 1 ? "" : "s");
        mpl_close_input(mpl);
    });
}

// Reads the data from a file of its own. It needs phase 1 and sets phase 2, so it works once per
// translator.
int mpl_read_data(MPL *mpl, const char *file) {
    if (mpl->phase != 1) lib_fault("mpl_read_data: invalid call sequence");
    if (file == nullptr) lib_fault("mpl_read_data: no input filename specified");
    return run_phase(mpl, [&] {
        mpl->phase = 2;
        lib_print("Reading data section from %.*s...", FILE_SHOWN, file);
        // the first token is already read in data mode
        mpl->flag_d = 1;
        mpl_open_input(mpl, file);
        // The "data;" heading is optional in a separate file. The word is tested as a literal
        // here, and as a keyword in mpl_read_model, because this token was scanned in data mode.
        if (mpl_is_literal(mpl, "data")) {
            mpl_get_token(mpl);
            if (mpl->token != T_SEMICOLON) mpl_error(mpl, "semicolon missing where expected");
            mpl_get_token(mpl);
        }
        mpl_data_section(mpl);
        mpl_end_statement(mpl);
        lib_print("%d line%s were read", mpl->line, mpl->line == 1 ? "" : "s");
        mpl_close_input(mpl);
    });
}

// Releases the translator and all it owns; the pointer is dead afterwards. Phase 4 marks a
// translator stopped by an error. In any other phase the model is cleaned first and a value left
// in a pool is treated as a fault.
void mpl_terminate(MPL *mpl) {
    if (mpl->phase != 4) {
        mpl_clean_model(mpl);
        // every value computed was deleted again: the pools are empty
        for (const ValuePool &v : VALUE_POOLS) {
            // Picks the pool of this translator through the member pointer; its count is the
            // number of atoms not yet given back.
            int count = (mpl->*v.pool)->count;
            if (count != 0) lib_fault(v.lost, count);
        }
        xassert(mpl->a_list == nullptr);
    } else {
        // an error left values behind; they go with their pools, but the
        // indexes of the arrays (by tuple and by fixed positions) have storage
        // of their own
        for (ARRAY *a = mpl->a_list; a != nullptr; a = a->next) {
            // This has to happen before the pools are deleted below, because the loop still reads
            // the ARRAY nodes. The nodes themselves are not freed here, so a->next stays readable.
            if (a->tree != nullptr) avl_delete_tree(a->tree);
            delete_slice_indexes(a);
        }
    }
    if (mpl->busy != nullptr) avl_delete_tree(mpl->busy);
    lib_ufree(mpl->image);
    lib_ufree(mpl->b_image);
    lib_ufree(mpl->f_image);
    lib_ufree(mpl->context);
    dmp_delete_pool(mpl->pool);
    avl_delete_tree(mpl->tree);
    // Comes after both branches above, which still use the values and arrays held in these pools.
    for (const ValuePool &v : VALUE_POOLS) dmp_delete_pool(mpl->*v.pool);
    lib_ufree(mpl->sym_buf);
    lib_ufree(mpl->tup_buf);
    // From here to mod_file the fields start as null and are filled only by some phases, hence the
    // tests.
    if (mpl->row != nullptr) lib_ufree(mpl->row);
    if (mpl->col != nullptr) lib_ufree(mpl->col);
    // A stream is still open here when an error left the phase before its closing call was
    // reached.
    if (mpl->in_fp != nullptr) lib_ufclose(mpl->in_fp);
    if (mpl->out_fp != nullptr) lib_ufclose(mpl->out_fp);
    if (mpl->out_file != nullptr) lib_ufree(mpl->out_file);
    if (mpl->mod_file != nullptr) lib_ufree(mpl->mod_file);
    lib_ufree(mpl->mpl_buf);
    // Goes last, since every release above reads its pointer through mpl.
    lib_ufree(mpl);
}

// ---- generation ----

int mpl_generate(MPL *mpl, const char *file) {
    // Data is not required, so a model without a data section goes straight from phase 1 to
    // generation. Phase 3 is not accepted here, which rules out a second run.
    if (mpl->phase != 1 && mpl->phase != 2) lib_fault("mpl_generate: invalid call sequence");
    return run_phase(mpl, [&] {
        mpl->phase = 3;
        // Without a file name out_fp stays null, and mpl_generate_model uses that to leave out the
        // separating empty lines.
        if (file != nullptr) mpl_open_output(mpl, file);
        mpl_generate_model(mpl);
        if (mpl->out_fp != nullptr) mpl_close_output(mpl);
        // Rows and columns are numbered only after all statements have run, when every elemental
        // constraint exists.
        mpl_build_problem(mpl);
        lib_print("Model has been successfully generated");
    });
}

// Executes the statements in model order, with mpl->stmt pointing to the current one and reset to
// null at the end. A failing check ends the run through mpl_error, so the statements after it are
// not executed.
void mpl_generate_model(MPL *mpl) {
    xassert(mpl->phase == 3);
    for (STATEMENT *stmt = mpl->model; stmt != nullptr; stmt = stmt->next) {
        mpl->stmt = stmt;
        switch (stmt->type) {
        case A_SET:
        case A_PARAMETER:
        case A_VARIABLE:
            // members are computed as far as the statements below use them
            break;
        // Objectives come through here too: their statement has this type, and only the
        // constraint's own type tells minimize and maximize apart.
        case A_CONSTRAINT:
            lib_print("Generating %s...", stmt->u.con->name);
            mpl_eval_whole_con(mpl, stmt->u.con);
            break;
        case A_CHECK:
            mpl_execute_check(mpl, stmt->u.chk);
            break;
        case A_DISPLAY:
            // the empty line sets the statements apart in a file only
            if (mpl->out_fp != nullptr) mpl_write_text(mpl, "%s", "");
            mpl_write_text(mpl, "Display statement at line %d", stmt->line);
            mpl_execute_display(mpl, stmt->u.dpy);
            break;
        default:
            // A condition that is always false, used to stop on a statement type the switch does
            // not know.
            xassert(stmt != stmt);
        }
    }
    mpl->stmt = nullptr;
}

// ---- rows and columns ----

namespace {

// Calls f with every member of every statement of the given type, in model
// order and, within a statement, in order of creation.
template <typename F>
void for_each_member(MPL *mpl, int type, F f) {
    for (STATEMENT *stmt = mpl->model; stmt != nullptr; stmt = stmt->next) {
        if (stmt->type != type) continue;
        // Any type other than A_CONSTRAINT is taken for a variable, so the function may be called
        // with these two types only.
        ARRAY *array = type == A_CONSTRAINT ? stmt->u.con->array : stmt->u.var->array;
        if (array == nullptr) continue;
        for (MEMBER *memb = array->head; memb != nullptr; memb = memb->next) f(memb);
    }
}

} // namespace

// Numbers rows and columns and fills the tables that the queries read. For variables x, y, z and a
// single row using z and x, the first pass sets j of x and z to -1, the second turns these into 1
// and 2 and leaves y at 0, so n is 2. Any number already assigned trips an assertion, so this runs
// once per translator.
void mpl_build_problem(MPL *mpl) {
    xassert(mpl->m == 0 && mpl->n == 0 && mpl->row == nullptr && mpl->col == nullptr);
    // rows in model order; every variable of a row is marked
    int m = 0;
    for_each_member(mpl, A_CONSTRAINT, [&](MEMBER *memb) {
        ELEMCON *con = memb->value.con;
        xassert(con->i == 0);
        con->i = ++m;
        for (FORMULA *t = con->form; t != nullptr; t = t->next) {
            // A linear form of a row holds variable terms only; a constant term would have a null
            // variable.
            xassert(t->var != nullptr);
            // Marking a variable again in a later row changes nothing. The final number replaces
            // the mark in the next pass.
            t->var->j = -1;
        }
    });
    // columns: the marked variables, in model order
    int n = 0;
    for_each_member(mpl, A_VARIABLE, [&](MEMBER *memb) {
        ELEMVAR *var = memb->value.var;
        xassert(var->j == 0 || var->j == -1);
        if (var->j == -1) var->j = ++n;
    });
    // one entry more than rows and columns, so that none at all still
    // allocates
    mpl->m = m;
    mpl->n = n;
    mpl->row = ovx::alloc_array<ELEMCON *>(1 + m);
    mpl->col = ovx::alloc_array<ELEMVAR *>(1 + n);
    // The null entries let the passes below detect a number used twice, and the last two loops
    // detect a number never used.
    for (int i = 1; i <= m; i++) mpl->row[i] = nullptr;
    for (int j = 1; j <= n; j++) mpl->col[j] = nullptr;
    for_each_member(mpl, A_CONSTRAINT, [&](MEMBER *memb) {
        ELEMCON *con = memb->value.con;
        xassert(1 <= con->i && con->i <= m && mpl->row[con->i] == nullptr);
        mpl->row[con->i] = con;
    });
    for_each_member(mpl, A_VARIABLE, [&](MEMBER *memb) {
        ELEMVAR *var = memb->value.var;
        // A variable that occurs in no row keeps 0 and gets no column, so the column queries can't
        // reach it.
        if (var->j == 0) return;
        xassert(1 <= var->j && var->j <= n && mpl->col[var->j] == nullptr);
        mpl->col[var->j] = var;
    });
    for (int i = 1; i <= m; i++) xassert(mpl->row[i] != nullptr);
    for (int j = 1; j <= n; j++) xassert(mpl->col[j] != nullptr);
}

// ---- queries after generation ----

namespace {

// Guards the queries. The argument who is the name of the public function, so that the message
// points to the caller's mistake.
void need_generated(MPL *mpl, const char *who) {
    if (mpl->phase != 3) lib_fault("%s: invalid call sequence", who);
}

// Maps a row number from 1 to m to its constraint. The phase is tested first, because m and the
// table mean nothing before generation; 0 is rejected like any other number out of range.
ELEMCON *row_of(MPL *mpl, int i, const char *who) {
    need_generated(mpl, who);
    if (!(1 <= i && i <= mpl->m)) lib_fault("%s: i = %d; row number out of range", who, i);
    return mpl->row[i];
}

ELEMVAR *col_of(MPL *mpl, int j, const char *who) {
    need_generated(mpl, who);
    if (!(1 <= j && j <= mpl->n)) lib_fault("%s: j = %d; column number out of range", who, j);
    return mpl->col[j];
}

// The name of a member: the object's name and its subscript in brackets,
// cut at 255 characters; a name that reaches 255 ends in "...".
const char *member_name(MPL *mpl, const char *name, const TUPLE *tuple) {
    constexpr size_t MAX = 255;
    char *buf = mpl->mpl_buf;
    size_t len = strlen(name);
    if (len > MAX) len = MAX;
    memcpy(buf, name, len);
    const char *sub = mpl_format_tuple(mpl, '[', tuple);
    size_t more = strlen(sub);
    // The name was cut to MAX above, so this subtraction can't wrap around. With a name of 250
    // characters and a subscript of 9, only 5 more are copied, and the last three of the 255 then
    // become dots.
    if (more > MAX - len) more = MAX - len;
    memcpy(buf + len, sub, more);
    len += more;
    buf[len] = '\0';
    if (len == MAX) memcpy(buf + MAX - 3, "...", 3);
    // The text lives in mpl_buf, so it lasts only until the next name is asked for.
    return buf;
}

// The bound type by the bound expressions declared (the same node for an
// equality or a fixed value), with the member's values.
int bounds_of(const CODE *lcode, const CODE *ucode, double lval, double uval, double *lb,
              double *ub) {
    int type;
    // A bound that doesn't exist is reported as 0.0, so a caller must look at the type first: a
    // lower bound of 5 alone gives MPL_LO with 5 and 0.
    double l = 0.0, u = 0.0;
    if (lcode == nullptr && ucode == nullptr) {
        type = MPL_FR;
    } else if (ucode == nullptr) {
        type = MPL_LO;
        l = lval;
    } else if (lcode == nullptr) {
        type = MPL_UP;
        // Compares the expression nodes and not the values, so two separate bounds that happen to
        // be equal, say 3 and 3, still give MPL_DB.
        u = uval;
    } else if (lcode == ucode) {
        type = MPL_FX;
        l = u = lval;
    } else {
        type = MPL_DB;
        l = lval;
        u = uval;
    }
    // Either output may be null when the caller doesn't want it.
    if (lb != nullptr) *lb = l;
    if (ub != nullptr) *ub = u;
    return type;
}

} // namespace

const char *mpl_get_prob_name(MPL *mpl) {
    need_generated(mpl, "mpl_get_prob_name");
    // the last component of the path: cut after each "/", then "\", then ":"
    const char *file = mpl->mod_file;
    // Each pass moves past one separator, so the loop ends. From "a/b\c.mod" it goes to "b\c.mod"
    // and then to "c.mod".
    for (;;) {
        const char *cut = strchr(file, '/');
        if (cut == nullptr) cut = strchr(file, '\\');
        if (cut == nullptr) cut = strchr(file, ':');
        if (cut == nullptr) break;
        file = cut + 1;
    }
    char *buf = mpl->mpl_buf;
    int len = 0;
    // Stops at the first character that is not alphanumeric or an underscore, which drops the
    // extension: "my-plan.mod" gives "my". The limit of 255 leaves room for the zero.
    while (len < 255 && (is_alnum((unsigned char)file[len]) || file[len] == '_')) {
        buf[len] = file[len];
        len++;
    }
    buf[len] = '\0';
    // Happens for a path that ends in a separator or a file name that starts with a dot.
    if (len == 0) strcpy(buf, "Unknown");
    return buf;
}

// Objectives are counted as rows as well.
int mpl_get_num_rows(MPL *mpl) {
    need_generated(mpl, "mpl_get_num_rows");
    return mpl->m;
}

int mpl_get_num_cols(MPL *mpl) {
    need_generated(mpl, "mpl_get_num_cols");
    return mpl->n;
}

const char *mpl_get_row_name(MPL *mpl, int i) {
    ELEMCON *con = row_of(mpl, i, "mpl_get_row_name");
    return member_name(mpl, con->con->name, con->memb->tuple);
}

int mpl_get_row_kind(MPL *mpl, int i) {
    ELEMCON *con = row_of(mpl, i, "mpl_get_row_kind");
    // The kind belongs to the declaration (con->con), which all members of the constraint share.
    switch (con->con->type) {
    case A_CONSTRAINT:
        return MPL_ST;
    case A_MINIMIZE:
        return MPL_MIN;
    case A_MAXIMIZE:
        return MPL_MAX;
    default:
        xassert(con != con);
        return 0;
    }
}

int mpl_get_row_bnds(MPL *mpl, int i, double *lb, double *ub) {
    ELEMCON *con = row_of(mpl, i, "mpl_get_row_bnds");
    return bounds_of(con->con->lbnd, con->con->ubnd, con->lbnd, con->ubnd, lb, ub);
}

// Stores the terms from index 1 on, so the arrays need one entry more than the length returned.
// Both may be null, which lets a caller ask for the length first. Each index is a valid column
// number, because mpl_build_problem numbered every variable found in a row.
int mpl_get_mat_row(MPL *mpl, int i, int ndx[], double val[]) {
    ELEMCON *con = row_of(mpl, i, "mpl_get_mat_row");
    int len = 0;
    for (FORMULA *t = con->form; t != nullptr; t = t->next) {
        len++;
        if (ndx != nullptr) ndx[len] = t->var->j;
        if (val != nullptr) val[len] = t->coef;
    }
    return len;
}

double mpl_get_row_c0(MPL *mpl, int i) {
    ELEMCON *con = row_of(mpl, i, "mpl_get_row_c0");
    // an objective keeps the negated constant of its expression as lbnd
    return con->con->type == A_CONSTRAINT ? 0.0 : -con->lbnd;
}

const char *mpl_get_col_name(MPL *mpl, int j) {
    ELEMVAR *var = col_of(mpl, j, "mpl_get_col_name");
    return member_name(mpl, var->var->name, var->memb->tuple);
}

int mpl_get_col_kind(MPL *mpl, int j) {
    ELEMVAR *var = col_of(mpl, j, "mpl_get_col_kind");
    switch (var->var->type) {
    case A_NUMERIC:
        return MPL_NUM;
    case A_INTEGER:
        return MPL_INT;
    case A_BINARY:
        return MPL_BIN;
    default:
        xassert(var != var);
        return 0;
    }
}

int mpl_get_col_bnds(MPL *mpl, int j, double *lb, double *ub) {
    ELEMVAR *var = col_of(mpl, j, "mpl_get_col_bnds");
    return bounds_of(var->var->lbnd, var->var->ubnd, var->lbnd, var->ubnd, lb, ub);
}
