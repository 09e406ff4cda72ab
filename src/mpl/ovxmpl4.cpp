// ovxmpl4 -- the translator's life cycle: creation, reading the model file
// and a separate data file (the recovery points of those phases), the
// objects' content arrays, and termination with its leak checks.

#include "mpl/ovxmpli.h"

#include <string.h>

using namespace ovx::mpl;

namespace {

char *new_text(int size) {
    char *buf = static_cast<char *>(lib_umalloc(size));
    buf[0] = '\0';
    return buf;
}

// The value pools with the message that reports atoms left in one.
struct ValuePool {
    DMP *MPL::*pool;
    const char *lost;
};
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

MPL *mpl_initialize(void) {
    MPL *mpl = static_cast<MPL *>(lib_umalloc((int)sizeof(MPL)));
    mpl->line = 0;
    mpl->c = 0;
    mpl->token = 0;
    mpl->imlen = 0;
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
    mpl->mpl_buf = new_text(255 + 1);
    mpl->depth = 0;
    mpl->busy_depth = 0;
    mpl->busy = nullptr;
    mpl->stack_low = nullptr;
    return mpl;
}

int mpl_read_model(MPL *mpl, const char *file, int skip_data) {
    if (mpl->phase != 0) lib_fault("mpl_read_model: invalid call sequence");
    if (file == nullptr) lib_fault("mpl_read_model: no input filename specified");
    mpl->recovery = 1;
    mpl->depth = 0;
    try {
        mpl->phase = 1;
        lib_print("Reading model section from %.*s...", FILE_SHOWN, file);
        mpl_open_input(mpl, file);
        mpl_model_section(mpl);
        if (mpl->model == nullptr) mpl_error(mpl, "empty model section not allowed");
        size_t len = strlen(file);
        mpl->mod_file = static_cast<char *>(lib_umalloc((int)len + 1));
        memcpy(mpl->mod_file, file, len + 1);
        mpl_alloc_content(mpl);
        if (mpl_is_keyword(mpl, "data")) {
            if (skip_data) {
                // a separate data file is to be read instead
                mpl_warning(mpl, "data section ignored");
            } else {
                mpl->flag_d = 1;
                mpl_get_token(mpl);
                if (mpl->token != T_SEMICOLON) mpl_error(mpl, "semicolon missing where expected");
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
    } catch (const Abandon &) {
        xassert(mpl->phase == 4);
    }
    mpl->recovery = 0;
    return mpl->phase;
}

int mpl_read_data(MPL *mpl, const char *file) {
    if (mpl->phase != 1) lib_fault("mpl_read_data: invalid call sequence");
    if (file == nullptr) lib_fault("mpl_read_data: no input filename specified");
    mpl->recovery = 1;
    mpl->depth = 0;
    try {
        mpl->phase = 2;
        lib_print("Reading data section from %.*s...", FILE_SHOWN, file);
        // the first token is already read in data mode
        mpl->flag_d = 1;
        mpl_open_input(mpl, file);
        if (mpl_is_literal(mpl, "data")) {
            mpl_get_token(mpl);
            if (mpl->token != T_SEMICOLON) mpl_error(mpl, "semicolon missing where expected");
            mpl_get_token(mpl);
        }
        mpl_data_section(mpl);
        mpl_end_statement(mpl);
        lib_print("%d line%s were read", mpl->line, mpl->line == 1 ? "" : "s");
        mpl_close_input(mpl);
    } catch (const Abandon &) {
        xassert(mpl->phase == 4);
    }
    mpl->recovery = 0;
    return mpl->phase;
}

void mpl_terminate(MPL *mpl) {
    if (mpl->phase != 4) {
        mpl_clean_model(mpl);
        // every value computed was deleted again: the pools are empty
        for (const ValuePool &v : VALUE_POOLS) {
            int count = (mpl->*v.pool)->count;
            if (count != 0) lib_fault(v.lost, count);
        }
        xassert(mpl->a_list == nullptr);
    } else {
        // an error left values behind; they go with their pools, but the
        // indexes of the arrays (by tuple and by fixed positions) have storage
        // of their own
        for (ARRAY *a = mpl->a_list; a != nullptr; a = a->next) {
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
    for (const ValuePool &v : VALUE_POOLS) dmp_delete_pool(mpl->*v.pool);
    lib_ufree(mpl->sym_buf);
    lib_ufree(mpl->tup_buf);
    if (mpl->row != nullptr) lib_ufree(mpl->row);
    if (mpl->col != nullptr) lib_ufree(mpl->col);
    if (mpl->in_fp != nullptr) lib_ufclose(mpl->in_fp);
    if (mpl->out_fp != nullptr) lib_ufclose(mpl->out_fp);
    if (mpl->out_file != nullptr) lib_ufree(mpl->out_file);
    if (mpl->mod_file != nullptr) lib_ufree(mpl->mod_file);
    lib_ufree(mpl->mpl_buf);
    lib_ufree(mpl);
}
