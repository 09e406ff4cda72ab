/* ovxmpl.h -- the model language translator: its state, the lexer, the code
 * tree of expressions, the model objects and statements, the run-time values,
 * and the routines that read a model and release the translator.
 *
 * A translator is made by mpl_initialize and destroyed by mpl_terminate.
 * mpl_read_model reads a model file; errors in the model are printed as
 * "file:line: message" followed by a context line, and the routine returns
 * phase 4, after which only mpl_terminate may be called.
 *
 * Everything the translator builds lives in its pools and is released by
 * mpl_terminate; nothing is freed one by one while reading. */

#ifndef OVXMPL_H
#define OVXMPL_H

#include <stdio.h>

#include "ovxnames.h"
#include "ovxdmp.h"
#include "ovxavl.h"
#include "ovxlpx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Longest token image and longest symbol value, in characters. */
#define MAX_LENGTH 100

/* Characters kept in the context ring of the last tokens read. */
#define CONTEXT_SIZE 60

/* ---- token codes ---- */
#define T_EOF 201       /* end of file */
#define T_NAME 202      /* symbolic name (model mode) */
#define T_SYMBOL 203    /* symbol that is not a number (data mode) */
#define T_NUMBER 204    /* numeric literal */
#define T_STRING 205    /* string literal */
#define T_AND 206       /* and && */
#define T_BY 207        /* by */
#define T_CROSS 208     /* cross */
#define T_DIFF 209      /* diff */
#define T_DIV 210       /* div */
#define T_ELSE 211      /* else */
#define T_IF 212        /* if */
#define T_IN 213        /* in */
#define T_INTER 214     /* inter */
#define T_LESS 215      /* less */
#define T_MOD 216       /* mod */
#define T_NOT 217       /* not ! */
#define T_OR 218        /* or || */
#define T_SPTP 219      /* s.t. */
#define T_SYMDIFF 220   /* symdiff */
#define T_THEN 221      /* then */
#define T_UNION 222     /* union */
#define T_WITHIN 223    /* within */
#define T_PLUS 224      /* + (model mode) */
#define T_MINUS 225     /* - (model mode) */
#define T_ASTERISK 226  /* * */
#define T_SLASH 227     /* / */
#define T_POWER 228     /* ^ ** */
#define T_LT 229        /* < */
#define T_LE 230        /* <= */
#define T_EQ 231        /* = == */
#define T_GE 232        /* >= */
#define T_GT 233        /* > */
#define T_NE 234        /* <> != */
#define T_CONCAT 235    /* & */
#define T_BAR 236       /* | */
#define T_POINT 237     /* . (model mode) */
#define T_COMMA 238     /* , */
#define T_COLON 239     /* : */
#define T_SEMICOLON 240 /* ; */
#define T_ASSIGN 241    /* := */
#define T_DOTS 242      /* .. (model mode) */
#define T_LEFT 243      /* ( */
#define T_RIGHT 244     /* ) */
#define T_LBRACKET 245  /* [ */
#define T_RBRACKET 246  /* ] */
#define T_LBRACE 247    /* { */
#define T_RBRACE 248    /* } */

/* ---- kinds of objects and values ---- */
#define A_BINARY 101
#define A_CHECK 102
#define A_CONSTRAINT 103
#define A_DISPLAY 104
#define A_ELEMCON 105
#define A_ELEMSET 106
#define A_ELEMVAR 107
#define A_EXPRESSION 108
#define A_FORMULA 109
#define A_INDEX 110
#define A_INTEGER 111
#define A_LOGICAL 112
#define A_MAXIMIZE 113
#define A_MINIMIZE 114
#define A_NONE 115
#define A_NUMERIC 116
#define A_PARAMETER 117
#define A_SET 118
#define A_SYMBOLIC 119
#define A_TUPLE 120
#define A_VARIABLE 121

/* ---- operation codes of code nodes ---- */
#define O_NUMBER 301    /* numeric literal */
#define O_STRING 302    /* string literal */
#define O_INDEX 303     /* dummy index */
#define O_MEMNUM 304    /* member of a numeric parameter */
#define O_MEMSYM 305    /* member of a symbolic parameter */
#define O_MEMSET 306    /* member of a set */
#define O_MEMVAR 307    /* member of a variable */
#define O_TUPLE 308     /* (e1, ..., en) */
#define O_LITSET 309    /* {e1, ..., ek} */
#define O_SLICE 310     /* slice of an indexing element */
#define O_IRAND224 311  /* Irand224() */
#define O_UNIFORM01 312 /* Uniform01() */
#define O_NORMAL01 313  /* Normal01() */
#define O_TONUM 314     /* symbolic to numeric */
#define O_TOSYM 315     /* numeric to symbolic */
#define O_TOLOG 316     /* numeric to logical */
#define O_TOTUPLE 317   /* symbolic to 1-tuple */
#define O_TOFORM 318    /* numeric to linear form */
#define O_POS 319       /* unary + */
#define O_NEG 320       /* unary - */
#define O_NOT 321       /* not */
#define O_ABS 322       /* abs(x) */
#define O_CEIL 323      /* ceil(x) */
#define O_FLOOR 324     /* floor(x) */
#define O_EXP 325       /* exp(x) */
#define O_LOG 326       /* log(x) */
#define O_LOG10 327     /* log10(x) */
#define O_SQRT 328      /* sqrt(x) */
#define O_ROUND 329     /* round(x) */
#define O_TRUNC 330     /* trunc(x) */
#define O_ADD 331       /* x + y */
#define O_SUB 332       /* x - y */
#define O_LESS 333      /* x less y */
#define O_MUL 334       /* x * y */
#define O_DIV 335       /* x / y */
#define O_IDIV 336      /* x div y */
#define O_MOD 337       /* x mod y */
#define O_POWER 338     /* x ^ y */
#define O_ROUNDN 339    /* round(x, n) */
#define O_TRUNCN 340    /* trunc(x, n) */
#define O_UNIFORM 341   /* Uniform(a, b) */
#define O_NORMAL 342    /* Normal(mu, sigma) */
#define O_CONCAT 343    /* x & y */
#define O_LT 344        /* x < y */
#define O_LE 345        /* x <= y */
#define O_EQ 346        /* x = y */
#define O_GE 347        /* x >= y */
#define O_GT 348        /* x > y */
#define O_NE 349        /* x <> y */
#define O_AND 350       /* x and y */
#define O_OR 351        /* x or y */
#define O_UNION 352     /* x union y */
#define O_DIFF 353      /* x diff y */
#define O_SYMDIFF 354   /* x symdiff y */
#define O_INTER 355     /* x inter y */
#define O_CROSS 356     /* x cross y */
#define O_IN 357        /* x in y */
#define O_NOTIN 358     /* x not in y */
#define O_WITHIN 359    /* x within y */
#define O_NOTWITHIN 360 /* x not within y */
#define O_RANGE 361     /* x .. y [by z] */
#define O_IFTHEN 362    /* if x then y [else z] */
#define O_MIN 363       /* min(a, b, ...) */
#define O_MAX 364       /* max(a, b, ...) */
#define O_SUM 365       /* sum{domain} x */
#define O_PROD 366      /* prod{domain} x */
#define O_MINOVER 367   /* min{domain} x */
#define O_MAXOVER 368   /* max{domain} x */
#define O_FORALL 369    /* forall{domain} x */
#define O_EXISTS 370    /* exists{domain} x */
#define O_SETOF 371     /* setof{domain} x */
#define O_BUILD 372     /* {domain} */

typedef struct MPL MPL;
typedef struct STRING STRING;
typedef struct SYMBOL SYMBOL;
typedef struct TUPLE TUPLE;
typedef struct ARRAY ARRAY;
typedef struct ARRAY ELEMSET;
typedef struct MEMBER MEMBER;
typedef struct SLICEX SLICEX;
typedef struct ELEMVAR ELEMVAR;
typedef struct FORMULA FORMULA;
typedef struct ELEMCON ELEMCON;
typedef struct CODE CODE;
typedef struct ARG_LIST ARG_LIST;
typedef struct DOMAIN DOMAIN;
typedef struct DOMAIN_BLOCK DOMAIN_BLOCK;
typedef struct DOMAIN_SLOT DOMAIN_SLOT;
typedef struct SET SET;
typedef struct WITHIN WITHIN;
typedef struct PARAMETER PARAMETER;
typedef struct CONDITION CONDITION;
typedef struct VARIABLE VARIABLE;
typedef struct CONSTRAINT CONSTRAINT;
typedef struct CHECK CHECK;
typedef struct DISPLAY DISPLAY;
typedef struct DISPLAY_ITEM DISPLAY_ITEM;
typedef struct STATEMENT STATEMENT;

/* ---- run-time values (each kind from its own pool of the translator) ---- */

/* Characters in one string segment, the terminating zero included. */
#define MPL_SEG_LEN 12

/* A text of at most MAX_LENGTH characters as a chain of segments; on a 64-bit
 * machine a segment is 12 characters and a pointer, 24 bytes. */
struct STRING {
    char seg[MPL_SEG_LEN];
    STRING *next;
};

/* A number (str null) or a string (num 0). A symbol owns its string. */
struct SYMBOL {
    double num;
    STRING *str;
};

/* One component of an n-tuple; the null list is the 0-tuple. */
struct TUPLE {
    SYMBOL *sym;
    TUPLE *next;
};

/* What a code node or an array member holds; the kind is known from context. */
typedef union VALUE VALUE;
union VALUE {
    void *none;    /* A_NONE */
    double num;    /* A_NUMERIC */
    SYMBOL *sym;   /* A_SYMBOLIC */
    int bit;       /* A_LOGICAL */
    TUPLE *tuple;  /* A_TUPLE */
    ELEMSET *set;  /* A_ELEMSET */
    ELEMVAR *var;  /* A_ELEMVAR */
    FORMULA *form; /* A_FORMULA */
    ELEMCON *con;  /* A_ELEMCON */
};

/* The container behind every elemental set and every object's content. */
struct ARRAY {
    int type;     /* A_NONE, A_NUMERIC, A_SYMBOLIC, A_ELEMSET, A_ELEMVAR, A_ELEMCON */
    int dim;      /* dimension of every member's tuple */
    int size;     /* number of members */
    MEMBER *head; /* members in order of insertion */
    MEMBER *tail;
    AVLTREE *tree; /* index of the members by tuple, null until built */
    ARRAY *prev;   /* neighbours in the translator's list a_list */
    ARRAY *next;
    SLICEX *slices; /* indexes of the members by their fixed positions, made
                       by loops over slices of large sets; null until then */
};

struct MEMBER {
    TUPLE *tuple; /* owned */
    MEMBER *next;
    VALUE value;
};

/* One term of a linear form; var null is the constant term. */
struct FORMULA {
    double coef;
    ELEMVAR *var;
    FORMULA *next;
};

/* One member of a variable. */
struct ELEMVAR {
    int j; /* column number once the problem is built, 0 before */
    VARIABLE *var;
    MEMBER *memb;
    double lbnd;
    double ubnd;
    double temp; /* scratch coefficient, 0 between operations */
};

/* One member of a constraint or objective. */
struct ELEMCON {
    int i; /* row number once the problem is built, 0 before */
    CONSTRAINT *con;
    MEMBER *memb;
    FORMULA *form; /* terms of variables only */
    double lbnd;
    double ubnd;
};

/* ---- code tree ---- */

/* Operands of a code node; which member is used depends on the operation. */
typedef union OPERANDS OPERANDS;
union OPERANDS {
    double num; /* O_NUMBER */
    char *str;  /* O_STRING */
    struct {
        DOMAIN_SLOT *slot; /* the domain slot of the dummy index */
        CODE *next;        /* next O_INDEX node of the same slot */
    } index;               /* O_INDEX */
    struct {
        PARAMETER *par;
        ARG_LIST *list; /* subscripts */
    } par;              /* O_MEMNUM, O_MEMSYM */
    struct {
        SET *set;
        ARG_LIST *list;
    } set; /* O_MEMSET */
    struct {
        VARIABLE *var;
        ARG_LIST *list;
    } var;               /* O_MEMVAR */
    ARG_LIST *list;      /* O_TUPLE, O_LITSET, O_MIN, O_MAX */
    DOMAIN_BLOCK *slice; /* O_SLICE */
    struct {
        CODE *x, *y, *z;
    } arg; /* operators and functions */
    struct {
        DOMAIN *domain;
        CODE *x; /* integrand, null for O_BUILD */
    } loop;      /* iterated operations */
};

/* A node of an expression tree, taken from the translator's pool. */
struct CODE {
    int op; /* operation code O_... */
    OPERANDS arg;
    int type;    /* A_NUMERIC, A_SYMBOLIC, A_LOGICAL, A_TUPLE, A_ELEMSET, A_FORMULA */
    int dim;     /* dimension of a tuple or set, else 0 */
    CODE *up;    /* parent node, null for a root */
    int vflag;   /* volatile: the value must never be cached */
    int valid;   /* value holds the cached result */
    VALUE value; /* cached result */
};

struct ARG_LIST {
    CODE *x;
    ARG_LIST *next;
};

/* An indexing expression: blocks in the order written and the predicate. */
struct DOMAIN {
    DOMAIN_BLOCK *list;
    CODE *code; /* logical predicate after ":", or null */
};

struct DOMAIN_BLOCK {
    DOMAIN_SLOT *list; /* its slots, in order */
    CODE *code;        /* the elemental set the block ranges over */
    TUPLE *backup;     /* tuple bound while the block is entered */
    DOMAIN_BLOCK *next;
};

struct DOMAIN_SLOT {
    char *name;    /* dummy index, or null for an unnamed position */
    CODE *code;    /* symbolic expression fixing the position, or null */
    SYMBOL *value; /* current value during evaluation, null outside */
    CODE *list;    /* chain of the O_INDEX nodes reading this slot */
    DOMAIN_SLOT *next;
};

/* ---- model objects and statements ---- */

struct SET {
    char *name;
    char *alias;
    int dim; /* number of subscripts */
    DOMAIN *domain;
    int dimen; /* dimension of the member sets' tuples */
    WITHIN *within;
    CODE *assign; /* := expression, or null */
    CODE *option; /* default expression, or null */
    int data;     /* 0 no data, 1 data read, 2 data verified */
    ARRAY *array;
};

struct WITHIN {
    CODE *code;
    WITHIN *next;
};

struct PARAMETER {
    char *name;
    char *alias;
    int dim;
    DOMAIN *domain;
    int type; /* A_NUMERIC, A_INTEGER, A_BINARY or A_SYMBOLIC */
    CONDITION *cond;
    WITHIN *in;
    CODE *assign;
    CODE *option;
    int data;
    SYMBOL *defval; /* default given in a data section */
    ARRAY *array;
};

struct CONDITION {
    int rho; /* O_LT, O_LE, O_EQ, O_GE, O_GT or O_NE */
    CODE *code;
    CONDITION *next;
};

struct VARIABLE {
    char *name;
    char *alias;
    int dim;
    DOMAIN *domain;
    int type;   /* A_NUMERIC, A_INTEGER or A_BINARY */
    CODE *lbnd; /* a fixed value is the same node in both bounds */
    CODE *ubnd;
    ARRAY *array;
};

struct CONSTRAINT {
    char *name;
    char *alias;
    int dim;
    DOMAIN *domain;
    int type;   /* A_CONSTRAINT, A_MINIMIZE or A_MAXIMIZE */
    CODE *code; /* the formula constrained or optimized */
    CODE *lbnd; /* an equality has the same node in both bounds */
    CODE *ubnd;
    ARRAY *array;
};

struct CHECK {
    DOMAIN *domain;
    CODE *code;
};

struct DISPLAY {
    DOMAIN *domain;
    DISPLAY_ITEM *list;
};

struct DISPLAY_ITEM {
    int type; /* A_INDEX, A_SET, A_PARAMETER, A_VARIABLE, A_CONSTRAINT, A_EXPRESSION */
    union {
        DOMAIN_SLOT *slot;
        SET *set;
        PARAMETER *par;
        VARIABLE *var;
        CONSTRAINT *con;
        CODE *code;
    } u;
    ARG_LIST *list; /* subscripts of a single constraint member, else null */
    DISPLAY_ITEM *next;
};

struct STATEMENT {
    int line; /* line on which the statement begins */
    int type; /* A_SET, A_PARAMETER, A_VARIABLE, A_CONSTRAINT, A_CHECK, A_DISPLAY */
    union {
        SET *set;
        PARAMETER *par;
        VARIABLE *var;
        CONSTRAINT *con;
        CHECK *chk;
        DISPLAY *dpy;
    } u;
    STATEMENT *next;
};

/* ---- the translator state ---- */

struct MPL {
    /* lexical analysis */
    int line;     /* current input line, from 1 */
    int c;        /* current character, or -1 at end of file */
    int token;    /* current token */
    int imlen;    /* length of its image */
    char *image;  /* its image (MAX_LENGTH + 1 characters) */
    double value; /* its value when T_NUMBER */
    int b_token;  /* the previous token ... */
    int b_imlen;
    char *b_image;
    double b_value;
    int f_scan; /* a token was pushed back: the following token is ... */
    int f_token;
    int f_imlen;
    char *f_image;
    double f_value;
    int f_dots;    /* a numeric literal was ended by "..": T_DOTS comes next */
    char *context; /* ring of the last CONTEXT_SIZE characters of tokens */
    int c_ptr;     /* next write position in context */
    int flag_d;    /* 1 while reading a data section */
    /* parsing */
    DMP *pool;          /* code nodes, names and model objects */
    AVLTREE *tree;      /* symbol table: name -> kind (node type) and object (link) */
    STATEMENT *model;   /* first statement */
    int slice_ok;       /* the "(" now current begins an indexing element */
    int warned_in;      /* "keyword in understood as within" was issued */
    int warned_within;  /* "keyword within understood as in" was issued */
    int warned_logical; /* "keyword logical understood as binary" was issued */
    /* values */
    DMP *strings;
    DMP *symbols;
    DMP *tuples;
    DMP *arrays;
    DMP *members;
    DMP *elemvars;
    DMP *formulae;
    DMP *elemcons;
    ARRAY *a_list; /* every array that exists, newest first */
    char *sym_buf; /* 256 characters: a symbol formatted for messages */
    char *tup_buf; /* 256 characters: a tuple formatted for messages */
    /* generation */
    STATEMENT *stmt; /* statement being executed */
    int m;           /* generated rows */
    int n;           /* generated columns */
    ELEMCON **row;   /* row[1..m] */
    ELEMVAR **col;   /* col[1..n] */
    /* input, output and control */
    FILE *in_fp;
    const char *in_file; /* name of the input file, as the caller gave it */
    FILE *out_fp;
    char *out_file;
    int recovery;   /* a phase routine is running and catches errors */
    int phase;      /* 0 initialized, 1 model read, 2 data read, 3 generated, 4 error */
    char *mod_file; /* the model file's name, for messages while generating */
    char *mpl_buf;  /* 256 characters: result of the name routines */
    /* nesting depth of the expression now being parsed */
    int depth;
    /* evaluation: depth of member evaluations in progress, the members being
     * computed beyond MPL_BUSY_DEPTH (to report a cycle), and the lowest
     * address of the stack now in use that evaluation may reach before it
     * goes on on a stack segment of its own (null until known) */
    int busy_depth;
    AVLTREE *busy;
    void *stack_low;
};

/* Deepest nesting of expressions (parentheses, braces, calls, powers); each
 * level of parentheses takes about 1.2 KB of stack, so that 500 stay well
 * within the 1 MB stack of a Java thread. */
#define MPL_MAX_DEPTH 500

/* ---- input and output ---- */

/* Opens the input file and reads its first character and token. */
OVX_API void mpl_open_input(MPL *mpl, const char *file);

/* Returns the next character of the input (0..255), or -1 at end of file. */
OVX_API int mpl_read_char(MPL *mpl);

/* Closes the input. */
OVX_API void mpl_close_input(MPL *mpl);

/* Opens the display output file and writes "Start of display output". */
OVX_API void mpl_open_output(MPL *mpl, const char *file);

/* Writes one line of display output (to the file, else through lib_print). */
OVX_API void mpl_write_text(MPL *mpl, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

/* Writes "End of display output" and closes the display output file. */
OVX_API void mpl_close_output(MPL *mpl);

/* ---- lexical analysis ---- */

/* Advances the current character. */
OVX_API void mpl_get_char(MPL *mpl);

/* Appends the current character to the image and advances. */
OVX_API void mpl_append_char(MPL *mpl);

/* Reads the next token. */
OVX_API void mpl_get_token(MPL *mpl);

/* Pushes the current token back (one token at most). */
OVX_API void mpl_unget_token(MPL *mpl);

/* 1 when the current token is the name `keyword`. */
OVX_API int mpl_is_keyword(MPL *mpl, const char *keyword);

/* 1 when the current token is a reserved keyword spelled as a word. */
OVX_API int mpl_is_reserved(MPL *mpl);

/* Appends the current token to the context ring. */
OVX_API void mpl_enter_context(MPL *mpl);

/* Prints the context line "Context: ...". */
OVX_API void mpl_print_context(MPL *mpl);

/* ---- diagnostics ---- */

/* Reports an error and abandons the operation in progress (never returns). */
OVX_API OVX_NORETURN void mpl_error(MPL *mpl, const char *fmt, ...)
    __attribute__((format(printf, 2, 3)));

/* Reports a warning. */
OVX_API void mpl_warning(MPL *mpl, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

/* ---- code tree ---- */

OVX_API CODE *mpl_make_code(MPL *mpl, int op, OPERANDS *arg, int type, int dim);
OVX_API CODE *mpl_make_unary(MPL *mpl, int op, CODE *x, int type, int dim);
OVX_API CODE *mpl_make_binary(MPL *mpl, int op, CODE *x, CODE *y, int type, int dim);
OVX_API CODE *mpl_make_ternary(MPL *mpl, int op, CODE *x, CODE *y, CODE *z, int type, int dim);
OVX_API ARG_LIST *mpl_create_arg_list(MPL *mpl);
OVX_API ARG_LIST *mpl_expand_arg_list(MPL *mpl, ARG_LIST *list, CODE *x);
OVX_API int mpl_arg_list_len(MPL *mpl, ARG_LIST *list);
OVX_API DOMAIN *mpl_create_domain(MPL *mpl);
OVX_API DOMAIN_BLOCK *mpl_create_block(MPL *mpl);
OVX_API void mpl_append_block(MPL *mpl, DOMAIN *domain, DOMAIN_BLOCK *block);
OVX_API DOMAIN_SLOT *mpl_append_slot(MPL *mpl, DOMAIN_BLOCK *block, char *name, CODE *code);
OVX_API int mpl_domain_arity(MPL *mpl, DOMAIN *domain);
OVX_API void mpl_close_scope(MPL *mpl, DOMAIN *domain);

/* ---- expression parser: each starts at the current token ---- */

OVX_API CODE *mpl_numeric_literal(MPL *mpl);
OVX_API CODE *mpl_string_literal(MPL *mpl);
OVX_API CODE *mpl_object_reference(MPL *mpl);
OVX_API CODE *mpl_function_reference(MPL *mpl);
OVX_API CODE *mpl_numeric_argument(MPL *mpl, const char *func);
OVX_API ARG_LIST *mpl_subscript_list(MPL *mpl);
OVX_API CODE *mpl_expression_list(MPL *mpl);
OVX_API CODE *mpl_literal_set(MPL *mpl, CODE *first);
OVX_API DOMAIN *mpl_indexing_expression(MPL *mpl);
OVX_API CODE *mpl_iterated_expression(MPL *mpl);
OVX_API CODE *mpl_set_expression(MPL *mpl);
OVX_API CODE *mpl_branched_expression(MPL *mpl);
OVX_API CODE *mpl_primary_expression(MPL *mpl);
OVX_API CODE *mpl_expression_0(MPL *mpl);
OVX_API CODE *mpl_expression_1(MPL *mpl);
OVX_API CODE *mpl_expression_2(MPL *mpl);
OVX_API CODE *mpl_expression_3(MPL *mpl);
OVX_API CODE *mpl_expression_4(MPL *mpl);
OVX_API CODE *mpl_expression_5(MPL *mpl);
OVX_API CODE *mpl_expression_6(MPL *mpl);
OVX_API CODE *mpl_expression_7(MPL *mpl);
OVX_API CODE *mpl_expression_8(MPL *mpl);
OVX_API CODE *mpl_expression_9(MPL *mpl);
OVX_API CODE *mpl_expression_10(MPL *mpl);
OVX_API CODE *mpl_expression_11(MPL *mpl);
OVX_API CODE *mpl_expression_12(MPL *mpl);
OVX_API CODE *mpl_expression_13(MPL *mpl);
OVX_API OVX_NORETURN void mpl_error_preceding(MPL *mpl, const char *opstr);
OVX_API OVX_NORETURN void mpl_error_following(MPL *mpl, const char *opstr);
OVX_API OVX_NORETURN void mpl_error_dimension(MPL *mpl, const char *opstr, int dim1, int dim2);

/* ---- statements; each leaves its terminating ";" current ---- */

OVX_API SET *mpl_set_statement(MPL *mpl);
OVX_API PARAMETER *mpl_parameter_statement(MPL *mpl);
OVX_API VARIABLE *mpl_variable_statement(MPL *mpl);
OVX_API CONSTRAINT *mpl_constraint_statement(MPL *mpl);
OVX_API CONSTRAINT *mpl_objective_statement(MPL *mpl);
OVX_API CHECK *mpl_check_statement(MPL *mpl);
OVX_API DISPLAY *mpl_display_statement(MPL *mpl);

/* Parses statements up to end of file or the keyword data or end. */
OVX_API void mpl_model_section(MPL *mpl);

/* Parses an optional end statement and warns about text after it. */
OVX_API void mpl_end_statement(MPL *mpl);

/* ---- guarded arithmetic: an overflow or a domain error is a model error
 * (mpl_error), checked on the operands before the operation ---- */

OVX_API double mpl_fp_add(MPL *mpl, double x, double y);
OVX_API double mpl_fp_sub(MPL *mpl, double x, double y);
/* 0 when x < y, else x - y */
OVX_API double mpl_fp_less(MPL *mpl, double x, double y);
OVX_API double mpl_fp_mul(MPL *mpl, double x, double y);
OVX_API double mpl_fp_div(MPL *mpl, double x, double y);
/* x / y truncated toward zero */
OVX_API double mpl_fp_idiv(MPL *mpl, double x, double y);
/* remainder with the sign of y; x when y = 0 */
OVX_API double mpl_fp_mod(MPL *mpl, double x, double y);
OVX_API double mpl_fp_power(MPL *mpl, double x, double y);
OVX_API double mpl_fp_exp(MPL *mpl, double x);
OVX_API double mpl_fp_log(MPL *mpl, double x);
OVX_API double mpl_fp_log10(MPL *mpl, double x);
OVX_API double mpl_fp_sqrt(MPL *mpl, double x);
/* x rounded (truncated) to n decimal places; n must be an integer */
OVX_API double mpl_fp_round(MPL *mpl, double x, double n);
OVX_API double mpl_fp_trunc(MPL *mpl, double x, double n);

/* ---- random numbers of the language (the library's per-thread generator) ---- */

/* an integer in 0 .. 2^24 - 1 */
OVX_API double mpl_fp_irand224(MPL *mpl);
/* a value in [0, 1) */
OVX_API double mpl_fp_uniform01(MPL *mpl);
/* a value in [a, b); a >= b is an error */
OVX_API double mpl_uniform(MPL *mpl, double a, double b);
OVX_API double mpl_fp_normal01(MPL *mpl);
OVX_API double mpl_fp_normal(MPL *mpl, double mu, double sigma);

/* ---- values: strings, symbols, tuples (operands are consumed unless a
 * routine copies or compares) ---- */

/* buf holds at most MAX_LENGTH characters */
OVX_API STRING *mpl_create_string(MPL *mpl, const char *buf);
OVX_API STRING *mpl_copy_string(MPL *mpl, const STRING *str);
/* -1, 0 or +1 by unsigned character order */
OVX_API int mpl_compare_strings(MPL *mpl, const STRING *str1, const STRING *str2);
/* copies the text into buf and returns buf */
OVX_API char *mpl_fetch_string(MPL *mpl, const STRING *str, char buf[MAX_LENGTH + 1]);
OVX_API void mpl_delete_string(MPL *mpl, STRING *str);

OVX_API SYMBOL *mpl_create_symbol_num(MPL *mpl, double num);
/* takes ownership of str */
OVX_API SYMBOL *mpl_create_symbol_str(MPL *mpl, STRING *str);
OVX_API SYMBOL *mpl_copy_symbol(MPL *mpl, const SYMBOL *sym);
/* numbers by value, a number before any string, strings by text */
OVX_API int mpl_compare_symbols(MPL *mpl, const SYMBOL *sym1, const SYMBOL *sym2);
OVX_API void mpl_delete_symbol(MPL *mpl, SYMBOL *sym);
/* the symbol as written in a model (quoted when needed), in sym_buf */
OVX_API char *mpl_format_symbol(MPL *mpl, const SYMBOL *sym);
/* sym1 & sym2, a string symbol of at most MAX_LENGTH characters */
OVX_API SYMBOL *mpl_concat_symbols(MPL *mpl, SYMBOL *sym1, SYMBOL *sym2);

/* the 0-tuple (null) */
OVX_API TUPLE *mpl_create_tuple(MPL *mpl);
/* appends sym (owned) and returns the tuple */
OVX_API TUPLE *mpl_expand_tuple(MPL *mpl, TUPLE *tuple, SYMBOL *sym);
OVX_API int mpl_tuple_dimen(MPL *mpl, const TUPLE *tuple);
OVX_API TUPLE *mpl_copy_tuple(MPL *mpl, const TUPLE *tuple);
/* component by component; the tuples have the same dimension */
OVX_API int mpl_compare_tuples(MPL *mpl, const TUPLE *tuple1, const TUPLE *tuple2);
/* a copy of the first dim components */
OVX_API TUPLE *mpl_build_subtuple(MPL *mpl, const TUPLE *tuple, int dim);
OVX_API void mpl_delete_tuple(MPL *mpl, TUPLE *tuple);
/* the tuple as "[a,b]" (c = '[') or "(a,b)" (c = '(', a 1-tuple bare), in tup_buf */
OVX_API char *mpl_format_tuple(MPL *mpl, int c, const TUPLE *tuple);

/* ---- elemental sets (arrays of type A_NONE, members in insertion order) ---- */

OVX_API ELEMSET *mpl_create_elemset(MPL *mpl, int dim);
OVX_API MEMBER *mpl_find_tuple(MPL *mpl, ELEMSET *set, const TUPLE *tuple);
/* appends tuple (owned) without a check for duplicates */
OVX_API MEMBER *mpl_add_tuple(MPL *mpl, ELEMSET *set, TUPLE *tuple);
/* appends tuple (owned); a duplicate is an error */
OVX_API MEMBER *mpl_check_then_add(MPL *mpl, ELEMSET *set, TUPLE *tuple);
OVX_API ELEMSET *mpl_copy_elemset(MPL *mpl, const ELEMSET *set);
OVX_API void mpl_delete_elemset(MPL *mpl, ELEMSET *set);

/* the progression t0 .. tf by dt: its size, its j-th member, the set */
OVX_API int mpl_arelset_size(MPL *mpl, double t0, double tf, double dt);
OVX_API double mpl_arelset_member(MPL *mpl, double t0, double tf, double dt, int j);
OVX_API ELEMSET *mpl_create_arelset(MPL *mpl, double t0, double tf, double dt);

/* set operations consuming both operands */
OVX_API ELEMSET *mpl_set_union(MPL *mpl, ELEMSET *X, ELEMSET *Y);
OVX_API ELEMSET *mpl_set_diff(MPL *mpl, ELEMSET *X, ELEMSET *Y);
OVX_API ELEMSET *mpl_set_symdiff(MPL *mpl, ELEMSET *X, ELEMSET *Y);
OVX_API ELEMSET *mpl_set_inter(MPL *mpl, ELEMSET *X, ELEMSET *Y);
OVX_API ELEMSET *mpl_set_cross(MPL *mpl, ELEMSET *X, ELEMSET *Y);

/* ---- linear forms (a null form is 0; terms do not own their variables) ---- */

OVX_API FORMULA *mpl_constant_term(MPL *mpl, double coef);
OVX_API FORMULA *mpl_single_variable(MPL *mpl, ELEMVAR *var);
OVX_API FORMULA *mpl_copy_formula(MPL *mpl, const FORMULA *form);
OVX_API void mpl_delete_formula(MPL *mpl, FORMULA *form);
/* a * fx + b * fy: the constant first, then each variable once, in reverse
 * order of first appearance in fx and then fy */
OVX_API FORMULA *mpl_linear_comb(MPL *mpl, double a, FORMULA *fx, double b, FORMULA *fy);
/* the variable terms (reversed), the sum of the constants in *coef */
OVX_API FORMULA *mpl_remove_constant(MPL *mpl, FORMULA *form, double *coef);
/* one term per variable and one constant, zeros dropped (reversed) */
OVX_API FORMULA *mpl_reduce_terms(MPL *mpl, FORMULA *form);

/* ---- values and arrays ---- */

/* releases what a value of the given type owns and clears it */
OVX_API void mpl_delete_value(MPL *mpl, int type, VALUE *value);
OVX_API ARRAY *mpl_create_array(MPL *mpl, int type, int dim);
/* the member with that tuple, or null (an index is built beyond 30 members) */
OVX_API MEMBER *mpl_find_member(MPL *mpl, ARRAY *array, const TUPLE *tuple);
/* appends a member with tuple (owned); its value is the caller's to set */
OVX_API MEMBER *mpl_add_member(MPL *mpl, ARRAY *array, TUPLE *tuple);
/* deletes the members and their tuples (their values must be deleted first) */
OVX_API void mpl_delete_array(MPL *mpl, ARRAY *array);

/* Runs func(mpl, info) as a phase routine does: an error reported in it
 * (mpl_error) ends func, leaves phase 4 and makes the result 1; otherwise
 * 0.  For C++ callers (tests, tools) that use the value routines directly
 * in phases 1-3: the error is carried through func's frames as a C++
 * exception, so func must be compiled with exceptions. */
OVX_API int mpl_call(MPL *mpl, void (*func)(MPL *mpl, void *info), void *info);

/* ---- data section: reads data statements into the objects' content
 * arrays; errors are model errors (mpl_error) ---- */

/* A slice of a data statement: a position fixed by a symbol (owned), or a
 * free position (sym null, written "*"); from the pool of tuple components. */
typedef struct SLICE SLICE;
struct SLICE {
    SYMBOL *sym;
    SLICE *next;
};

/* Reads data statements up to end of file or the literal end (left current). */
OVX_API void mpl_data_section(MPL *mpl);
/* One set or param statement, at its first literal; leaves the ";" current. */
OVX_API void mpl_set_data(MPL *mpl);
OVX_API void mpl_parameter_data(MPL *mpl);

/* Tests of the current token: a number; a number, symbol or string; a
 * symbol whose image is `word` (quoted or not). */
OVX_API int mpl_is_number(MPL *mpl);
OVX_API int mpl_is_symbol(MPL *mpl);
OVX_API int mpl_is_literal(MPL *mpl, const char *word);
/* The current number or symbol (a new one); both advance to the next token. */
OVX_API double mpl_read_number(MPL *mpl);
OVX_API SYMBOL *mpl_read_symbol(MPL *mpl);

OVX_API SLICE *mpl_create_slice(MPL *mpl);
/* appends a position (sym owned, or null for "*") and returns the slice */
OVX_API SLICE *mpl_expand_slice(MPL *mpl, SLICE *slice, SYMBOL *sym);
/* number of positions; number of free positions */
OVX_API int mpl_slice_dimen(MPL *mpl, const SLICE *slice);
OVX_API int mpl_slice_arity(MPL *mpl, const SLICE *slice);
/* dim free positions */
OVX_API SLICE *mpl_fake_slice(MPL *mpl, int dim);
OVX_API void mpl_delete_slice(MPL *mpl, SLICE *slice);
/* Reads "(...)" (set data, dim the set's dimen) or "[...]" (parameter data,
 * dim its dimension) of the object `name`. */
OVX_API SLICE *mpl_read_slice(MPL *mpl, const char *name, int dim);

/* The set or parameter `name` about to receive data (its data becomes 1). */
OVX_API SET *mpl_select_set(MPL *mpl, const char *name);
OVX_API PARAMETER *mpl_select_parameter(MPL *mpl, const char *name);
/* Gives par the data default altval (owned). */
OVX_API void mpl_set_default(MPL *mpl, PARAMETER *par, SYMBOL *altval);

/* Set formats: one member of memb's set from the slice and the data; a
 * matrix of "+" and "-" (row labels in the first free position, column
 * labels in the second, the other way round when tr). */
OVX_API void mpl_simple_format(MPL *mpl, SET *set, MEMBER *memb, SLICE *slice);
OVX_API void mpl_matrix_format(MPL *mpl, SET *set, MEMBER *memb, SLICE *slice, int tr);
/* Stores the current symbol as par's value at tuple (owned). */
OVX_API void mpl_read_value(MPL *mpl, PARAMETER *par, TUPLE *tuple);
/* Parameter formats: subscripts and a value; a table ("." for no value);
 * several parameters with a common subscript, each with the default
 * altval (copied) when it is not null. */
OVX_API void mpl_plain_format(MPL *mpl, PARAMETER *par, SLICE *slice);
OVX_API void mpl_tabular_format(MPL *mpl, PARAMETER *par, SLICE *slice, int tr);
OVX_API void mpl_tabbing_format(MPL *mpl, SYMBOL *altval);

/* ---- domains and evaluation: dummy indices, model objects, expressions ---- */

/* Member evaluations nested deeper than this are recorded, so that a member
 * defined through itself is reported instead of recursing without bound. */
#define MPL_BUSY_DEPTH 64

/* Binds a dummy index to a copy of value; the caches of every node that
 * reads it are dropped when the value changes. */
OVX_API void mpl_assign_dummy_index(MPL *mpl, DOMAIN_SLOT *slot, const SYMBOL *value);
/* Binds the slots of a block to the components of its backup tuple. */
OVX_API void mpl_update_dummy_indices(MPL *mpl, DOMAIN_BLOCK *block);
/* When tuple belongs to the block's set: binds the block's slots to it, runs
 * func(mpl, info), restores the previous binding and returns 0; else 1. */
OVX_API int mpl_enter_domain_block(MPL *mpl, DOMAIN_BLOCK *block, TUPLE *tuple, void *info,
                                   void (*func)(MPL *mpl, void *info));
/* Runs func with the domain's free slots bound to tuple: 0 when the tuple
 * lies in the domain (func was called), 1 when a block's set does not hold
 * it, 2 when the predicate is false.  A null domain takes the 0-tuple. */
OVX_API int mpl_eval_within_domain(MPL *mpl, DOMAIN *domain, TUPLE *tuple, void *info,
                                   void (*func)(MPL *mpl, void *info));
/* Runs func once for every tuple of the domain in order (once for a null
 * domain); a non-zero result of func ends the loop. */
OVX_API void mpl_loop_within_domain(MPL *mpl, DOMAIN *domain, void *info,
                                    int (*func)(MPL *mpl, void *info));
/* The error "name[tuple] out of domain". */
OVX_API OVX_NORETURN void mpl_out_of_domain(MPL *mpl, const char *name, const TUPLE *tuple);
/* A new tuple of the values now bound to the domain's free slots. */
OVX_API TUPLE *mpl_get_domain_tuple(MPL *mpl, DOMAIN *domain);
/* Drops every cache of the domain's expressions and unbinds its slots. */
OVX_API void mpl_clean_domain(MPL *mpl, DOMAIN *domain);

/* Sets: the member set for tuple (owned by the set's content; copy it to
 * keep it), computed and checked on first use. */
OVX_API void mpl_check_elem_set(MPL *mpl, SET *set, const TUPLE *tuple, ELEMSET *refer);
OVX_API ELEMSET *mpl_take_member_set(MPL *mpl, SET *set, TUPLE *tuple);
OVX_API ELEMSET *mpl_eval_member_set(MPL *mpl, SET *set, TUPLE *tuple);
OVX_API void mpl_eval_whole_set(MPL *mpl, SET *set);
OVX_API void mpl_clean_set(MPL *mpl, SET *set);

/* Parameters: a member's value, computed and checked on first use (a
 * symbol is a new one, owned by the caller). */
OVX_API void mpl_check_value_num(MPL *mpl, PARAMETER *par, const TUPLE *tuple, double value);
OVX_API double mpl_take_member_num(MPL *mpl, PARAMETER *par, TUPLE *tuple);
OVX_API double mpl_eval_member_num(MPL *mpl, PARAMETER *par, TUPLE *tuple);
OVX_API void mpl_check_value_sym(MPL *mpl, PARAMETER *par, const TUPLE *tuple, const SYMBOL *value);
OVX_API SYMBOL *mpl_take_member_sym(MPL *mpl, PARAMETER *par, TUPLE *tuple);
OVX_API SYMBOL *mpl_eval_member_sym(MPL *mpl, PARAMETER *par, TUPLE *tuple);
OVX_API void mpl_eval_whole_par(MPL *mpl, PARAMETER *par);
OVX_API void mpl_clean_parameter(MPL *mpl, PARAMETER *par);

/* Variables: the elemental variable for tuple, made with its bounds on
 * first use. */
OVX_API ELEMVAR *mpl_take_member_var(MPL *mpl, VARIABLE *var, TUPLE *tuple);
OVX_API ELEMVAR *mpl_eval_member_var(MPL *mpl, VARIABLE *var, TUPLE *tuple);
OVX_API void mpl_eval_whole_var(MPL *mpl, VARIABLE *var);
OVX_API void mpl_clean_variable(MPL *mpl, VARIABLE *var);

/* Constraints and objectives: the elemental constraint for tuple, its
 * linear form (variable terms only) and bounds made on first use. */
OVX_API ELEMCON *mpl_take_member_con(MPL *mpl, CONSTRAINT *con, TUPLE *tuple);
OVX_API ELEMCON *mpl_eval_member_con(MPL *mpl, CONSTRAINT *con, TUPLE *tuple);
OVX_API void mpl_eval_whole_con(MPL *mpl, CONSTRAINT *con);
OVX_API void mpl_clean_constraint(MPL *mpl, CONSTRAINT *con);

/* Expressions, each of the type its name says; every value returned is new
 * and owned by the caller.  Nodes keep their result until a dummy index
 * they read changes (volatile nodes never keep it). */
OVX_API double mpl_eval_numeric(MPL *mpl, CODE *code);
OVX_API SYMBOL *mpl_eval_symbolic(MPL *mpl, CODE *code);
OVX_API int mpl_eval_logical(MPL *mpl, CODE *code);
OVX_API TUPLE *mpl_eval_tuple(MPL *mpl, CODE *code);
OVX_API ELEMSET *mpl_eval_elemset(MPL *mpl, CODE *code);
OVX_API FORMULA *mpl_eval_formula(MPL *mpl, CODE *code);
/* 1 when the first dim(code) components of tuple are a member of the set
 * that code denotes, decided without building the set where possible. */
OVX_API int mpl_is_member(MPL *mpl, CODE *code, const TUPLE *tuple);
/* Drops the caches of code and of everything below it (code may be null). */
OVX_API void mpl_clean_code(MPL *mpl, CODE *code);

/* Cleans every statement of the model: all members and caches are deleted. */
OVX_API void mpl_clean_model(MPL *mpl);
/* Cleaning of check and display statements: domain and expressions. */
OVX_API void mpl_clean_check(MPL *mpl, CHECK *chk);
OVX_API void mpl_clean_display(MPL *mpl, DISPLAY *dpy);

/* Runs func(mpl, info) on a fresh stack segment of the translator's own
 * (1 GB of address space, memory only as far as it is used), in the calling
 * thread; an error reported in func reaches the caller as it would without
 * it.  Evaluation calls it by itself when the stack in use runs short, so
 * that deep recursion of a model (a parameter defined through the member
 * before it, 10^5 deep; a written-out sum of 50,000 terms) does not depend
 * on the caller's stack (a Java thread has 1 MB); callers need not. */
OVX_API void mpl_deep_call(MPL *mpl, void (*func)(MPL *mpl, void *info), void *info);
/* ---- check and display statements, executed while the model is
 * generated ---- */

/* Evaluates the check's condition for every tuple of its domain; the first
 * that is false is the error "check[tuple] failed". */
OVX_API void mpl_execute_check(MPL *mpl, CHECK *chk);
/* Writes every item of the display for every tuple of its domain, through
 * mpl_write_text (the display output file, else lib_print). */
OVX_API void mpl_execute_display(MPL *mpl, DISPLAY *dpy);

/* ---- the translator ---- */

/* Returns a new translator in phase 0. */
OVX_API MPL *mpl_initialize(void);

/* Reads the model file; returns the new phase (1, 2, or 4 after an error).
 * Faults unless the translator is in phase 0 or when file is null. */
OVX_API int mpl_read_model(MPL *mpl, const char *file, int skip_data);

/* Reads a separate data file; returns the new phase (2, or 4 after an
 * error).  Faults unless the translator is in phase 1 (a model without a
 * data section of its own) or when file is null. */
OVX_API int mpl_read_data(MPL *mpl, const char *file);

/* Gives every set, parameter, variable, constraint and objective its empty
 * content array (after the model section is read). */
OVX_API void mpl_alloc_content(MPL *mpl);

/* Generates the model: executes the statements in order (checks, displays,
 * constraints and objectives over their domains), then numbers the rows and
 * columns.  Display output goes to the file `file` (created anew), or with a
 * null file through lib_print.  Returns 3, or 4 after an error.  Faults
 * unless the translator is in phase 1 or 2. */
OVX_API int mpl_generate(MPL *mpl, const char *file);

/* Steps of mpl_generate: the statements executed in order; the rows (every
 * member of every constraint and objective, in model order) and the columns
 * (every variable member that occurs in a row, in model order) numbered. */
OVX_API void mpl_generate_model(MPL *mpl);
OVX_API void mpl_build_problem(MPL *mpl);

/* ---- the generated problem (phase 3 only; any other phase faults with
 * "<routine>: invalid call sequence", a row or column number out of range
 * with "<routine>: i = <i>; row number out of range" or the column's) ---- */

/* Bound types of rows and columns. */
#define MPL_FR 401 /* free: no bounds */
#define MPL_LO 402 /* lower bound only */
#define MPL_UP 403 /* upper bound only */
#define MPL_DB 404 /* both bounds */
#define MPL_FX 405 /* fixed: an equality, or a variable declared with "=" */

/* Kinds of rows. */
#define MPL_ST 411  /* a constraint */
#define MPL_MIN 412 /* a minimize objective */
#define MPL_MAX 413 /* a maximize objective */

/* Kinds of columns. */
#define MPL_NUM 421 /* continuous */
#define MPL_INT 422 /* integer */
#define MPL_BIN 423 /* binary */

/* The problem name: the longest leading run of letters, digits and "_" of
 * the model file's last path component, or "Unknown".  This and the two
 * other name routines return one buffer of the translator that the next call
 * of any of them overwrites. */
OVX_API const char *mpl_get_prob_name(MPL *mpl);

OVX_API int mpl_get_num_rows(MPL *mpl);
OVX_API int mpl_get_num_cols(MPL *mpl);

/* Row i (1..m): its name (the constraint's name and subscript, as c[1,'a'];
 * at most 255 characters), its kind MPL_ST, MPL_MIN or MPL_MAX, its bound
 * type with the bounds in *lb and *ub (either may be null; 0 where the type
 * has none; an objective is MPL_FR). */
OVX_API const char *mpl_get_row_name(MPL *mpl, int i);
OVX_API int mpl_get_row_kind(MPL *mpl, int i);
OVX_API int mpl_get_row_bnds(MPL *mpl, int i, double *lb, double *ub);

/* The terms of row i in the order of its linear form: column numbers in
 * ndx[1..len], coefficients in val[1..len] (either may be null); returns
 * len. */
OVX_API int mpl_get_mat_row(MPL *mpl, int i, int ndx[], double val[]);

/* The constant term of row i: that of an objective's expression, 0 for a
 * constraint. */
OVX_API double mpl_get_row_c0(MPL *mpl, int i);

/* Column j (1..n): its name, its kind MPL_NUM, MPL_INT or MPL_BIN, its bound
 * type and bounds as for rows. */
OVX_API const char *mpl_get_col_name(MPL *mpl, int j);
OVX_API int mpl_get_col_kind(MPL *mpl, int j);
OVX_API int mpl_get_col_bnds(MPL *mpl, int j, double *lb, double *ub);

/* Destroys the translator with everything it holds (any phase). */
OVX_API void mpl_terminate(MPL *mpl);

/* ---- a model file read into a problem object ---- */

/* Reads the model file `model` and, when `data` is not null, the data file
 * `data` (a data section in the model file is then ignored, with a warning),
 * generates the model with display output to the file `output` (null: through
 * lib_print), and returns a new problem object: one row per constraint and
 * objective member, one column per variable member that occurs in a row, the
 * first objective as the objective function.  Returns null after an error,
 * which the translator has printed as "file:line: message". */
OVX_API LPX *lpx_read_model(const char *model, const char *data, const char *output);

#ifdef __cplusplus
}
#endif

#endif
