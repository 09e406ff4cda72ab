// Helpers of the translator tests.
//
// The compact form of a code tree: every node is written as its body
// followed by ":" and its type letter (N numeric, S symbolic, L logical,
// T tuple, E set, F formula), the dimension of a tuple or set, and "!" when
// the node is volatile.  Bodies: a number, 'text', a dummy index's name,
// an object member name[subscripts], (tuple), {literal set}, op(operands) for
// operators and functions, op{domain} integrand for iterated operations.
// A domain is its blocks, "i in S" or "(i, =expr) in S" or just S, then
// " : predicate".  Every operand's `up` must point at its parent.

#include "mpl_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace mpltest {

// Saves the text under a name made of the process id and a per-process counter, so neither
// repeated calls nor test processes running side by side overwrite each other's file. With suffix
// ".x", the second call in process 1234 yields "mpl_1234_2.x" in the temporary directory. The
// stream's destructor flushes and closes the file before the caller can use the path; deleting the
// file is left to the caller.
std::string write_file(const std::string &text, const std::string &suffix) {
    static int count = 0;
    std::string path = ::testing::TempDir() + "mpl_" + std::to_string(getpid()) + "_" +
                       std::to_string(++count) + suffix;
    // Binary mode keeps line endings exactly as the test wrote them on every platform.
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path;
}

// Returns a snapshot by value, so a test can take one before and one after an operation and
// compare them.
Usage usage() {
    LIBENV *env = lib_env_ptr();
    return {env->mem_count, env->mem_total};
}

// Finds the first captured line that starts with the "m.mod:" prefix, which is there because
// read_model swaps the temporary path for that name. Passing position 0 to rfind restricts the
// match to the start of the line. The result is empty when no line qualifies.
std::string Read::message() const {
    for (const std::string &l : lines)
        if (l.rfind("m.mod:", 0) == 0) return l;
    return "";
}

// Fills r with the workspace, the return value of the reader and the output printed on the way.
// The workspace is not released here, and lines are appended to whatever r.lines already holds.
void read_model(Read &r, const std::string &text) {
    std::string path = write_file(text);
    // The capture must exist before the translator runs, since its lines are read back right after
    // the call.
    ovxtest::PrintCapture cap;
    r.mpl = mpl_initialize();
    r.phase = mpl_read_model(r.mpl, path.c_str(), 1);
    for (std::string l : cap.lines()) {
        // The temporary path differs from run to run, so it is replaced by a fixed name that
        // expected texts can contain: "<path>:3: text" becomes "m.mod:3: text". Only the first
        // occurrence in a line is replaced.
        size_t at = l.find(path);
        if (at != std::string::npos) l.replace(at, path.size(), "m.mod");
        r.lines.push_back(l);
    }
    remove(path.c_str());
}

namespace {

// The table is indexed by distance from O_NUMBER, so its order must follow the operation codes one
// for one. A code added in the middle of the enumeration needs its name at the same place here, or
// every later name shifts.
const char *op_name(int op) {
    static const char *names[] = {
        "number",  "string", "index",    "memnum",    "memsym",   "memset",  "memvar", "tuple",
        "litset",  "slice",  "Irand224", "Uniform01", "Normal01", "tonum",   "tosym",  "tolog",
        "totuple", "toform", "pos",      "neg",       "not",      "abs",     "ceil",   "floor",
        "exp",     "log",    "log10",    "sqrt",      "round",    "trunc",   "add",    "sub",
        "less",    "mul",    "div",      "idiv",      "mod",      "power",   "roundn", "truncn",
        "Uniform", "Normal", "concat",   "lt",        "le",       "eq",      "ge",     "gt",
        "ne",      "and",    "or",       "union",     "diff",     "symdiff", "inter",  "cross",
        "in",      "notin",  "within",   "notwithin", "range",    "ifthen",  "min",    "max",
        "sum",     "prod",   "minover",  "maxover",   "forall",   "exists",  "setof",  "build"};
    return names[op - O_NUMBER];
}

char type_letter(int type) {
    switch (type) {
    case A_NUMERIC:
        return 'N';
    case A_SYMBOLIC:
        return 'S';
    case A_LOGICAL:
        return 'L';
    case A_TUPLE:
        return 'T';
    case A_ELEMSET:
        return 'E';
    case A_FORMULA:
        return 'F';
    default:
        return '?';
    }
}

// Declared ahead because the printing is mutually recursive: put calls the list and domain
// printers, which come back to put for each operand.
void put(std::ostream &out, const CODE *code, const CODE *parent);

// The check is a non-fatal EXPECT, so a wrong parent fails the test while the whole tree is still
// printed.
void put_child(std::ostream &out, const CODE *child, const CODE *parent) {
    EXPECT_EQ(child->up, parent) << "operand not attached to its parent";
    put(out, child, parent);
}

// Prints nothing for a null list. A null parent means the entries belong to no node, and then
// their `up` pointers are not checked.
void put_list(std::ostream &out, const ARG_LIST *list, const CODE *parent) {
    for (const ARG_LIST *e = list; e != nullptr; e = e->next) {
        if (e != list) out << ", ";
        if (parent != nullptr)
            put_child(out, e->x, parent);
        else
            put(out, e->x, nullptr);
    }
}

// For an iterated operation the parent is the operator node, and set expressions, slot expressions
// and the predicate must all point to it. Statement domains pass null, which turns that check off.
void put_domain(std::ostream &out, const DOMAIN *domain, const CODE *parent) {
    for (const DOMAIN_BLOCK *b = domain->list; b != nullptr; b = b->next) {
        if (b != domain->list) out << ", ";
        // A block counts as named once one slot has a name or an expression; otherwise only its
        // set is printed. In a named block, a slot without a name must carry an expression,
        // because the "=" branch prints it unconditionally.
        bool named = false;
        int slots = 0;
        for (const DOMAIN_SLOT *s = b->list; s != nullptr; s = s->next, slots++)
            if (s->name != nullptr || s->code != nullptr) named = true;
        if (named) {
            if (slots > 1) out << "(";
            for (const DOMAIN_SLOT *s = b->list; s != nullptr; s = s->next) {
                if (s != b->list) out << ", ";
                if (s->name != nullptr) {
                    out << s->name;
                } else {
                    out << "=";
                    if (parent != nullptr)
                        put_child(out, s->code, parent);
                    else
                        put(out, s->code, nullptr);
                }
            }
            if (slots > 1) out << ")";
            out << " in ";
        }
        if (parent != nullptr)
            put_child(out, b->code, parent);
        else
            put(out, b->code, nullptr);
    }
    if (domain->code != nullptr) {
        out << " : ";
        if (parent != nullptr)
            put_child(out, domain->code, parent);
        else
            put(out, domain->code, nullptr);
    }
}

// Prints the body by operation, then the shared type suffix. A sum of c[i] and 1, with numeric
// operands and a symbolic index, takes the default branch and gives "add(c[i:S]:N, 1:N):N".
void put(std::ostream &out, const CODE *code, const CODE *) {
    switch (code->op) {
    case O_NUMBER:
        // Default stream formatting keeps six significant digits, so 1234567 appears as
        // 1.23457e+06 and constants that differ only beyond that look alike.
        out << code->arg.num;
        break;
    case O_STRING:
        out << "'" << code->arg.str << "'";
        break;
    case O_INDEX:
        out << code->arg.index.slot->name;
        break;
    case O_MEMNUM:
    case O_MEMSYM:
        out << code->arg.par.par->name;
        if (code->arg.par.list != nullptr) {
            out << "[";
            // Subscripts are operands of the reference node itself, hence it is passed as their
            // parent.
            put_list(out, code->arg.par.list, code);
            out << "]";
        }
        break;
    case O_MEMSET:
        out << code->arg.set.set->name;
        if (code->arg.set.list != nullptr) {
            out << "[";
            put_list(out, code->arg.set.list, code);
            out << "]";
        }
        break;
    case O_MEMVAR:
        out << code->arg.var.var->name;
        if (code->arg.var.list != nullptr) {
            out << "[";
            put_list(out, code->arg.var.list, code);
            out << "]";
        }
        break;
    case O_TUPLE:
        out << "(";
        put_list(out, code->arg.list, code);
        out << ")";
        break;
    case O_LITSET:
        out << "{";
        put_list(out, code->arg.list, code);
        out << "}";
        break;
    // These two keep their operands in a list of any length, so they cannot share the default
    // branch, which reads three fixed slots.
    case O_MIN:
    case O_MAX:
        out << op_name(code->op) << "(";
        put_list(out, code->arg.list, code);
        out << ")";
        break;
    default:
        out << op_name(code->op);
        // Relies on the iterated operations being numbered from O_SUM upwards, with no ordinary
        // operator after them.
        if (code->op >= O_SUM) {
            out << "{";
            put_domain(out, code->arg.loop.domain, code);
            out << "}";
            if (code->arg.loop.x != nullptr) {
                out << " ";
                put_child(out, code->arg.loop.x, code);
            }
        } else {
            out << "(";
            const CODE *ops[3] = {code->arg.arg.x, code->arg.arg.y, code->arg.arg.z};
            // These generators take no operands, so their slots are never looked at and only "()"
            // is printed.
            bool none = code->op >= O_IRAND224 && code->op <= O_NORMAL01;
            for (int k = 0; k < 3 && !none; k++) {
                // Unused slots are skipped: a unary operator prints x alone, a binary one x and y.
                // The separator depends on the slot number, which assumes x is present.
                if (ops[k] == nullptr) continue;
                if (k > 0) out << ", ";
                put_child(out, ops[k], code);
            }
            out << ")";
        }
        break;
    }
    out << ":" << type_letter(code->type);
    // The dimension follows the letter directly, so a volatile set of pairs ends in ":E2!".
    if (code->type == A_TUPLE || code->type == A_ELEMSET) out << code->dim;
    if (code->vflag) out << "!";
}

const char *kind_name(int type) {
    switch (type) {
    case A_NUMERIC:
        return "numeric";
    case A_INTEGER:
        return "integer";
    case A_BINARY:
        return "binary";
    case A_SYMBOLIC:
        return "symbolic";
    default:
        return "?";
    }
}

// Indexed by distance from O_LT, so the order must match the relational codes: offset 3, for
// example, is ">=".
const char *rho_name(int rho) {
    static const char *names[] = {"<", "<=", "=", ">=", ">", "<>"};
    return names[rho - O_LT];
}

// Used for expressions a statement holds directly; these must have no parent, just as operands
// must have the right one.
void put_root(std::ostream &out, const CODE *code) {
    EXPECT_EQ(code->up, nullptr) << "root with a parent";
    put(out, code, nullptr);
}

void put_head(std::ostream &out, const char *name, const char *alias, int dim,
              const DOMAIN *domain) {
    out << name;
    if (alias != nullptr) out << " '" << alias << "'";
    if (domain != nullptr) {
        out << "{";
        put_domain(out, domain, nullptr);
        out << "}";
    }
    out << " dim=" << dim;
}

void put_within(std::ostream &out, const char *what, const WITHIN *w) {
    for (; w != nullptr; w = w->next) {
        out << " " << what << " ";
        put_root(out, w->code);
    }
}

// A null expression means the clause is absent from the statement, and nothing is printed, not
// even the keyword.
void put_optional(std::ostream &out, const char *what, const CODE *code) {
    if (code == nullptr) return;
    out << " " << what << " ";
    put_root(out, code);
}

} // namespace

// Goes to put directly, without the root check, so it can also show a subtree taken from inside a
// larger expression.
std::string show(const CODE *code) {
    std::ostringstream out;
    put(out, code, nullptr);
    return out.str();
}

std::string show_model(const MPL *mpl) {
    std::ostringstream out;
    for (const STATEMENT *s = mpl->model; s != nullptr; s = s->next) {
        out << s->line << ": ";
        switch (s->type) {
        case A_SET: {
            const SET *set = s->u.set;
            out << "set ";
            put_head(out, set->name, set->alias, set->dim, set->domain);
            out << " dimen=" << set->dimen;
            put_within(out, "within", set->within);
            put_optional(out, ":=", set->assign);
            put_optional(out, "default", set->option);
            break;
        }
        case A_PARAMETER: {
            const PARAMETER *par = s->u.par;
            out << "param ";
            put_head(out, par->name, par->alias, par->dim, par->domain);
            out << " " << kind_name(par->type);
            for (const CONDITION *c = par->cond; c != nullptr; c = c->next) {
                out << " " << rho_name(c->rho) << " ";
                put_root(out, c->code);
            }
            put_within(out, "in", par->in);
            put_optional(out, ":=", par->assign);
            put_optional(out, "default", par->option);
            break;
        }
        case A_VARIABLE: {
            const VARIABLE *var = s->u.var;
            out << "var ";
            put_head(out, var->name, var->alias, var->dim, var->domain);
            out << " " << kind_name(var->type);
            // Equality is recognised by both bounds sharing one expression node, which is then
            // printed once. Two separate nodes with the same value still print as ">=" and "<=".
            if (var->lbnd != nullptr && var->lbnd == var->ubnd) {
                put_optional(out, "=", var->lbnd);
            } else {
                put_optional(out, ">=", var->lbnd);
                put_optional(out, "<=", var->ubnd);
            }
            break;
        }
        case A_CONSTRAINT: {
            const CONSTRAINT *con = s->u.con;
            // Objectives arrive under the same statement type as constraints; the object's own
            // type tells the three apart.
            out << (con->type == A_CONSTRAINT ? "s.t. "
                    : con->type == A_MINIMIZE ? "minimize "
                                              : "maximize ");
            put_head(out, con->name, con->alias, con->dim, con->domain);
            out << ": ";
            put_root(out, con->code);
            // Same pointer test as for variables: a shared node means an equality.
            if (con->lbnd != nullptr && con->lbnd == con->ubnd) {
                put_optional(out, "=", con->lbnd);
            } else {
                put_optional(out, ">=", con->lbnd);
                put_optional(out, "<=", con->ubnd);
            }
            break;
        }
        case A_CHECK: {
            out << "check";
            if (s->u.chk->domain != nullptr) {
                out << "{";
                put_domain(out, s->u.chk->domain, nullptr);
                out << "}";
            }
            out << ": ";
            put_root(out, s->u.chk->code);
            break;
        }
        case A_DISPLAY: {
            const DISPLAY *dpy = s->u.dpy;
            out << "display";
            if (dpy->domain != nullptr) {
                out << "{";
                put_domain(out, dpy->domain, nullptr);
                out << "}";
            }
            out << ":";
            for (const DISPLAY_ITEM *it = dpy->list; it != nullptr; it = it->next) {
                out << (it == dpy->list ? " " : ", ");
                switch (it->type) {
                case A_INDEX:
                    out << "index " << it->u.slot->name;
                    break;
                case A_SET:
                    out << "set " << it->u.set->name;
                    break;
                case A_PARAMETER:
                    out << "param " << it->u.par->name;
                    break;
                case A_VARIABLE:
                    out << "var " << it->u.var->name;
                    break;
                case A_CONSTRAINT:
                    out << "con " << it->u.con->name;
                    if (it->list != nullptr) {
                        out << "[";
                        // The subscripts hang on the display item, not on a code node, so there is
                        // no parent to pass.
                        put_list(out, it->list, nullptr);
                        out << "]";
                    }
                    break;
                default:
                    // Any other item is a free-standing expression and is therefore checked as a
                    // root.
                    out << "expr ";
                    put_root(out, it->u.code);
                    break;
                }
            }
            break;
        }
        }
        out << "\n";
    }
    return out.str();
}

} // namespace mpltest
