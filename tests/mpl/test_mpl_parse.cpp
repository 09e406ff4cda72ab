// The translator's parser: code trees with their types, dimensions and
// flags for models that use every statement, attribute, operator, function
// and iterated expression; wrong models with their messages; release of
// everything after an error.

#include "mpl_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using ovxtest::file_text;

// The fixture all.mod uses every statement with its attributes, every
// operator, built-in function and iterated operation; all.tree is its code
// tree in the compact form of mpl_util.cpp.
TEST(MplParse, CodeTreeOfEveryConstruct) {
    // Usage is measured before the reader exists and again after the inner block has destroyed it,
    // so any block the parser or mpl_terminate leaves behind makes the two differ.
    mpltest::Usage start = mpltest::usage();
    {
        mpltest::Read r;
        mpltest::read_model(r, file_text(ovxtest::fixture("mpl/all.mod")));
        // The test stops here unless reading succeeded, which is phase 1; the tree of a half-read
        // model would only add misleading differences.
        ASSERT_EQ(r.phase, 1) << r.message();
        // The whole output is compared, so a warning for any construct in the fixture fails the
        // test as well. A change in the number of lines of all.mod must be repeated here.
        EXPECT_EQ(r.lines, (std::vector<std::string>{"Reading model section from m.mod...",
                                                     "35 lines were read"}));
        // The tree is compared as one text. After an intended change to the parser or to the
        // printed form, all.tree has to be brought in line with it.
        EXPECT_EQ(mpltest::show_model(r.mpl), file_text(ovxtest::fixture("mpl/all.tree")));
        // no dummy index stays in scope after its statement
        for (AVLNODE *node = avl_find_next_node(r.mpl->tree, nullptr); node != nullptr;
             node = avl_find_next_node(r.mpl->tree, node))
            EXPECT_NE(node->type, A_INDEX) << static_cast<const char *>(node->key);
    }
    EXPECT_EQ(mpltest::usage(), start);
}

// Each wrong model gives one error on its line, phase 4, and mpl_terminate
// gives back all memory.
TEST(MplParse, WrongModels) {
    // Many cases come in two versions, because the statement decides how far an expression
    // reaches. After := in a parameter the expression stops before a relation or set operator:
    // "param p := {1} < 1" complains about the value {1}, "param p := 1 .. {1}" finds .. where an
    // attribute should be, and "param p := 1 >= {1}" takes >= as a restriction on p. In a check
    // statement the same operators belong to the expression, so there the message names the
    // operand. The colon in "check: {1} < 1" matters too: without it {1} is read as an indexing
    // expression.
    struct Case {
        // Messages may depend on the order of attributes: the one given first is named first, so
        // "var x = 1, >= 0" says "fixed value and lower bound" and the opposite order says "lower
        // bound and fixed value". Counts are tested in singular and plural, as in "1 index" and "2
        // indices". The limit of 20 dimensions is tested from the side of dimen 0 and by a
        // parenthesized list of 21 components.
        const char *model, *message;
    } cases[] = {
        {"set I; set I;", "I multiply declared"},
        {"param p{p in 1..3};", "p multiply declared"},
        {"set ;", "symbolic name missing where expected"},
        {"set in;", "invalid use of reserved keyword in"},
        {"param;", "symbolic name missing where expected"},
        {"set S dimen 0;", "dimension must be integer between 1 and 20"},
        {"set S dimen 1.5;", "dimension must be integer between 1 and 20"},
        {"set S dimen 2 dimen 2;", "at most one dimension attribute allowed"},
        {"set A dimen 2; set S within A dimen 3;",
         "dimension 3 conflicts with dimension 2 already determined"},
        {"set S within 1;", "expression following within has invalid type"},
        {"set A dimen 2; set S dimen 1 within A;",
         "set expression following within must have dimension 1 rather than 2"},
        {"set S := 1;", "expression following := has invalid type"},
        {"set A dimen 2; set S dimen 1 := A;",
         "set expression following := must have dimension 1 rather than 2"},
        {"set S default 1;", "expression following default has invalid type"},
        {"set S := {1} default {2};", "at most one := or default allowed"},
        {"set S, ;", "syntax error in set statement"},
        {"set S foo;", "syntax error in set statement"},
        {"param p symbolic integer;", "symbolic parameter cannot be integer"},
        {"param p integer symbolic;", "integer or binary parameter cannot be symbolic"},
        {"param p >= 0 symbolic;", "keyword symbolic must precede any other parameter attributes"},
        {"param p symbolic < 'a';", "inequality restriction not allowed"},
        {"param p integer integer;", "at most one integer allowed"},
        {"param p binary binary;", "at most one binary allowed"},
        {"param p symbolic binary;", "symbolic parameter cannot be binary"},
        {"param p symbolic symbolic;", "at most one symbolic allowed"},
        {"param p in 1;", "expression following in has invalid type"},
        {"param p in {(1,2)};", "set expression following in must have dimension 1 rather than 2"},
        {"param p := {1};", "expression following := has invalid type"},
        {"param p := 1 default 2;", "at most one := or default allowed"},
        {"param p >= {1};", "expression following >= has invalid type"},
        {"param p foo;", "syntax error in parameter statement"},
        {"var x symbolic;", "variable cannot be symbolic"},
        {"var x >= 0, <= 1, = 2;", "both lower bound and fixed value not allowed"},
        {"var x = 1, >= 0;", "both fixed value and lower bound not allowed"},
        {"var x = 1, <= 0;", "both fixed value and upper bound not allowed"},
        {"var x <= 1, = 0;", "both upper bound and fixed value not allowed"},
        {"var x = 1, = 2;", "at most one fixed value allowed"},
        {"var x >= 0 >= 1;", "at most one lower bound allowed"},
        {"var x <= 0 <= 1;", "at most one upper bound allowed"},
        {"var x < 1;", "strict bound not allowed"},
        {"var x >= {1};", "expression following >= has invalid type"},
        {"var x integer integer;", "at most one integer allowed"},
        {"var x binary binary;", "at most one binary allowed"},
        {"var x foo;", "syntax error in variable statement"},
        {"var x; c: x + x;", "constraint must be equality or inequality"},
        {"var x; c: x < 1;", "strict inequality not allowed"},
        {"var x; c: x <= 1 <= 2;",
         "leftmost expression in double inequality cannot be linear form"},
        {"var x; c: 0 <= x = 1;",
         "double inequality must be ... <= ... <= ... or ... >= ... >= ..."},
        {"var x; c: 0 <= x <= x;",
         "rightmost expression in double inequality cannot be linear form"},
        {"var x; c: 0 <= x <= {1};",
         "rightmost expression in double inequality constraint has invalid type"},
        {"var x; c: {1} <= x;", "expression following colon has invalid type"},
        {"var x; c: x <= {1};", "expression following <= has invalid type"},
        {"var x; c: x <= 1, ;", "syntax error in constraint statement"},
        {"var x; c: x <= 1 foo;", "syntax error in constraint statement"},
        {"var x; subject c: x <= 1;", "keyword subject to incomplete"},
        {"var x; subj c: x <= 1;", "keyword subj to incomplete"},
        {"var x; minimize z: {1};", "expression following colon has invalid type"},
        {"var x; minimize z: x x;", "syntax error in objective statement"},
        {"param p; check p;", "expression has invalid type"},
        {"param p; check p > 0 foo;", "syntax error in check statement"},
        {"display foo;", "foo not defined"},
        {"display 1 2;", "syntax error in display statement"},
        {"s.t. c: x[1] <= 1;", "x not defined"},
        {"param p; p: 1 <= 2;", "p multiply declared"},
        {"var x; display x[1];", "x cannot be subscripted"},
        {"var x{1..2}; c{i in 1..2}: x[i] >= 0; display c[1, 2];",
         "c must have 1 subscript rather than 2"},
        {"var x; c: x >= 0; display c[1];", "c cannot be subscripted"},
        {"and;", "invalid use of reserved keyword and"},
        {"+;", "syntax error in model section"},
        {"param p := x;", "x not defined"},
        {"var x; param p := x;", "expression following := has invalid type"},
        {"var x; c: x >= 0; param p := c;", "invalid reference to constraint c"},
        {"var x; maximize c: x; param p := c;", "invalid reference to objective c"},
        {"set S; param p := S[1];", "S cannot be subscripted"},
        {"param q{1..2}; param p := q;", "q must be subscripted"},
        {"param q{1..2}; param p := q[1, 2];", "q must have 1 subscript rather than 2"},
        {"param q{1..2, 1..2}; param p := q[1];", "q must have 2 subscripts rather than 1"},
        {"param q{1..2}; param p := q[1 2];", "syntax error in subscript list"},
        {"param q{1..2}; param p := q[{1}];", "subscript expression has invalid type"},
        {"param p := foo(1);", "function foo unknown"},
        {"param p := abs(1, 2);", "abs needs one argument"},
        {"param p := abs(1 2);", "syntax error in argument for abs"},
        {"param p := abs({1});", "argument for abs has invalid type"},
        {"param p := min();", "syntax error in expression"},
        {"param p := min(1 2);", "syntax error in argument list for min"},
        {"param p := Irand224(1);", "Irand224 needs no arguments"},
        {"param p := Uniform(1);", "Uniform needs two arguments"},
        {"param p := Uniform(1, 2, 3);", "Uniform needs two argument"},
        {"param p := Uniform(1 2);", "syntax error in argument for Uniform"},
        {"param p := Uniform(1, 2 3);", "syntax error in argument for Uniform"},
        {"param p := round(1, 2, 3);", "round needs one or two arguments"},
        {"param p := round(1 2);", "syntax error in argument for round"},
        {"param p := (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21);",
         "too many components within parentheses"},
        {"set S dimen 2; param p := sum{(i, i) in S} 1;", "duplicate dummy index i not allowed"},
        {"set S; param p := sum{(i) in S} 1;", "i not defined"},
        {"set S dimen 2; param p := sum{(1, 2) in S} 1;", "0-ary slice not allowed"},
        {"set S; param p := sum{(1) in S} 1;", "syntax error in indexing expression"},
        {"param p := (1, {2});", "component expression has invalid type"},
        {"param p := (1 2);", "right parenthesis missing where expected"},
        {"set S dimen 2; param p := sum{(i, j) + 1 in S} 1;", "keyword in missing where expected"},
        {"set S := {1, (1, 2)};", "member 1 has 1 component while member 2 has 2 components"},
        {"set S := {1, 2 3};", "syntax error in literal set"},
        {"param p := sum{} 1;", "empty indexing expression not allowed"},
        {"set S; param p := sum{i in 1} 1;", "domain expression has invalid type"},
        {"set S dimen 2; param p := sum{i in S} 1;", "1 index specified for set of dimension 2"},
        {"set S; param p := sum{(i, j) in S} 1;", "2 indices specified for set of dimension 1"},
        {"set S; param p := sum{i in S : {1}} 1;", "expression following colon has invalid type"},
        {"set S; param p := sum{i in S : 1 > 0 2} 1;", "syntax error in indexing expression"},
        {"set S; param p := sum{i in S foo} 1;", "syntax error in indexing expression"},
        {"set S; param p := foo{i in S} 1;", "operator foo unknown"},
        {"set S; param p := sum{i in S} {1};", "integrand following sum{...} has invalid type"},
        {"set S; param p := forall{i in S} {1};",
         "integrand following forall{...} has invalid type"},
        {"set S; param p := setof{i in S} {1};", "integrand following setof{...} has invalid type"},
        {"param p := if {1} then 1;", "expression following if has invalid type"},
        {"param p := if 1 > 0 1;", "keyword then missing where expected"},
        {"param p := if 1 > 0 then {1} else 2;",
         "expressions following then and else have incompatible types"},
        {"param p := if 1 > 0 then {1} else {(1, 2)};",
         "expressions following then and else have different dimensions 1 and 2, respectively"},
        {"param p := if 1 > 0 then {1};", "keyword else missing where expected"},
        {"param p := then;", "invalid use of reserved keyword then"},
        {"param p := ;", "syntax error in expression"},
        {"var x; var y; c: x * y <= 1;", "multiplication of linear forms not allowed"},
        {"var x; c: 1 / x <= 1;", "operand following / has invalid type"},
        {"var x; c: x div 2 <= 1;", "operand preceding div has invalid type"},
        {"param p := {1} * 2;", "operand preceding * has invalid type"},
        {"param p := 2 * {1};", "operand following * has invalid type"},
        {"param p := {1} + 2;", "operand preceding + has invalid type"},
        {"param p := 2 - {1};", "operand following - has invalid type"},
        {"param p := 1 less {1};", "operand following less has invalid type"},
        {"param p := {1} & 2;", "operand preceding & has invalid type"},
        {"param p := 2 & {1};", "operand following & has invalid type"},
        {"param p := {1} ^ 2;", "operand preceding ^ has invalid type"},
        {"param p := 2 ** {1};", "operand following ** has invalid type"},
        {"param p := - {1};", "operand following - has invalid type"},
        {"param p := {1} .. 2;", "expression following := has invalid type"},
        {"param p := 1 .. {1};", "syntax error in parameter statement"},
        {"param p := 1 .. 2 by {1};", "syntax error in parameter statement"},
        {"param p := 1 cross {1};", "syntax error in parameter statement"},
        {"set S := {1} cross 1;", "operand following cross has invalid type"},
        {"set S := 1 inter {1};", "operand preceding inter has invalid type"},
        {"set S := {1} inter {(1,2)};",
         "operands preceding and following inter have different dimensions 1 and 2, respectively"},
        {"set S := {1} union {(1,2)};",
         "operands preceding and following union have different dimensions 1 and 2, respectively"},
        {"set S := {1} diff 1;", "operand following diff has invalid type"},
        {"set S := 1 symdiff {1};", "operand preceding symdiff has invalid type"},
        {"param p := {1} < 1;", "expression following := has invalid type"},
        {"param p := 1 >= {1};", "expression following >= has invalid type"},
        {"param p := {1} = 1;", "expression following := has invalid type"},
        {"param p := 1 <> {1};", "expression following <> has invalid type"},
        {"param p := {1} in {1};", "expression following := has invalid type"},
        {"param p := 1 in 1;", "expression following in has invalid type"},
        {"param p := 1 in {(1, 2)};",
         "set expression following in must have dimension 1 rather than 2"},
        {"param p := {1} within 1;", "expression following := has invalid type"},
        {"param p := {1} within {(1,2)};", "expression following := has invalid type"},
        {"param p := 1 not 2;", "syntax error in parameter statement"},
        {"param p := not {1};", "invalid use of reserved keyword not"},
        {"param p := {1} and 1 > 0;", "expression following := has invalid type"},
        {"param p := 1 > 0 and {1};", "syntax error in parameter statement"},
        {"param p := {1} or 1 > 0;", "expression following := has invalid type"},
        {"param p := 1 > 0 || {1};", "syntax error in parameter statement"},
        {"set S; param p{i in S, i in S};", "syntax error in literal set"},
        {"check 1 .. {1};", "operand following .. has invalid type"},
        {"check 1 .. 2 by {1};", "operand following by has invalid type"},
        {"check 1 cross {1};", "operand preceding cross has invalid type"},
        {"check 1 in 1;", "operand following in has invalid type"},
        {"check 1 in {(1, 2)};",
         "operands preceding and following in have different dimensions 1 and 2, respectively"},
        {"check 1 within {1};", "operand preceding within has invalid type"},
        {"check 1 not 2;", "invalid use of not"},
        {"check not {1};", "operand following not has invalid type"},
        {"check 1 > 0 and {1};", "operand following and has invalid type"},
        {"check 1 > 0 || {1};", "operand following || has invalid type"},
        {"check 1 < 2 < 3;", "syntax error in check statement"},
        {"check 1 ! 2;", "invalid use of !"},
        {"check 1 not within {1};", "operand preceding not within has invalid type"},
        {"set S; param p := sum{i in S} x;", "x not defined"},
        {"param p{i in 1..3} := i; set i; param q := i;",
         "expression following := has invalid type"},
        {"param p{i in 1..3} := i + j;", "j not defined"},
        {"check: {1} .. 2;", "operand preceding .. has invalid type"},
        {"check: {1} < 1;", "operand preceding < has invalid type"},
        {"check: {1} = 1;", "operand preceding = has invalid type"},
        {"check: {1} in {1};", "operand preceding in has invalid type"},
        {"check: {1} within 1;", "operand following within has invalid type"},
        {"check: {1} within {(1,2)};",
         "operands preceding and following within have different dimensions 1 and 2, respectively"},
        {"check: {1} and 1 > 0;", "operand preceding and has invalid type"},
        {"check: {1} or 1 > 0;", "operand preceding or has invalid type"},
        {"check: {1} not in {1};", "operand preceding not in has invalid type"},
        {"check: 1 = {1};", "operand following = has invalid type"},
        {"var x; c x <= 1;", "colon missing where expected"},
        {"var x; minimize z x;", "colon missing where expected"},
        {"param p; check{i in 1..2} p > 0;", "colon missing where expected"},
        {"check {1} < 1;", "colon missing where expected"},
    };
    // One baseline serves all cases, so memory lost in one case also fails the cases after it; the
    // first model reported is the one to look at.
    mpltest::Usage start = mpltest::usage();
    for (const Case &c : cases) {
        {
            // A new reader for each model keeps names declared by one case from causing "multiply
            // declared" in the next.
            mpltest::Read r;
            // the wrong statement comes on the third line
            mpltest::read_model(r, std::string("# a model\n\n") + c.model + "\n");
            // Phase 4 is the state after an error. It is checked apart from the message, so that a
            // model accepted by mistake is reported as such.
            EXPECT_EQ(r.phase, 4) << c.model;
            EXPECT_EQ(r.message(), std::string("m.mod:3: ") + c.message) << c.model;
        }
        // By now the inner block has destroyed the reader. What the parser had built up to the
        // error, such as a half-finished code tree or an open scope of dummy indices, must have
        // gone with it.
        EXPECT_EQ(mpltest::usage(), start) << c.model;
    }
}

TEST(MplParse, ErrorContextEndsAtTheOffendingToken) {
    mpltest::Read r;
    // The fault is the undeclared q inside the integrand, on the second line, so the context has
    // to reach back across the line break to the first statement.
    mpltest::read_model(r, "set I;\nparam p{i in I} := sum{j in I} q[j];\n");
    ASSERT_EQ(r.phase, 4);
    // There are exactly three lines: the heading, the message and the context. Nothing more may be
    // printed after the error.
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[1], "m.mod:2: q not defined");
    // the parser has looked one token ahead of the name
    EXPECT_EQ(r.lines[2], "Context:             set I ; param p { i in I } := sum { j in I } q [");
}

TEST(MplParse, NoModelStatementIsAnError) {
    // The texts are an empty file, a comment alone, and an end or data statement with no model
    // statement before it. All four must be refused, although the last two start with a valid
    // keyword.
    const char *texts[] = {"", "# nothing\n", "end;\n", "data;\n"};
    for (const char *t : texts) {
        mpltest::Read r;
        mpltest::read_model(r, t);
        EXPECT_EQ(r.phase, 4) << t;
        // The line number differs between the texts, so the location is cut off. In "m.mod:1:
        // empty" the first colon is followed by a digit, so the search for colon and blank finds
        // the end of the location.
        EXPECT_EQ(r.message().substr(r.message().find(": ") + 2), "empty model section not allowed")
            << t;
    }
}

TEST(MplParse, WarningsAndEndStatement) {
    // Each warning about a misused keyword is expected once per model, however often the keyword
    // occurs: the first model has two sets with "in" and two parameters with "within". The warning
    // for "logical" is shared by parameters and variables, so only the parameter b, which comes
    // first, causes it.
    struct Case {
        const char *model;
        // The warnings are listed in the order they are printed, each with the line on which it is
        // noticed.
        std::vector<std::string> warnings;
    } cases[] = {
        {"set A; set S in A; set T in A;\nparam p within A; param q within A;\n"
         "param b logical; var x logical;\nend;\n",
         {"m.mod:1: warning: keyword in understood as within",
          "m.mod:2: warning: keyword within understood as in",
          "m.mod:3: warning: keyword logical understood as binary"}},
        {"param p;\n",
         {"m.mod:1: warning: unexpected end of file; missing end statement inserted"}},
        {"param p;\nend\n",
         {"m.mod:2: warning: no semicolon following end statement; missing semicolon inserted"}},
        {"param p;\nend;\nparam q;\n",
         {"m.mod:3: warning: some text detected beyond end statement; text ignored"}},
        {"param p;\ndata;\nparam p := 1;\n", {"m.mod:2: warning: data section ignored"}},
        {"param p; end;", {"m.mod:1: warning: final NL missing before end of file"}},
    };
    for (const Case &c : cases) {
        mpltest::Read r;
        mpltest::read_model(r, c.model);
        // A warning never stops the reading: the model still ends in phase 1, also where the end
        // statement or its semicolon had to be supplied.
        EXPECT_EQ(r.phase, 1) << c.model;
        // The heading and the line count are left out here; only warnings are collected, and the
        // full list is compared, so an unexpected extra one fails too.
        std::vector<std::string> warnings;
        for (const std::string &l : r.lines)
            if (l.find("warning: ") != std::string::npos) warnings.push_back(l);
        EXPECT_EQ(warnings, c.warnings) << c.model;
    }
}

// Models the grammar accepts in ways worth pinning down.
TEST(MplParse, AcceptedForms) {
    // In the trees the suffix after a colon is the type of a node: N for a number, S for a symbol,
    // L for a logical value, F for a linear form, T and E for a tuple and a set with the dimension
    // after the letter. Conversions put in by the parser are nodes of their own: the bound '2' on
    // a linear form becomes tonum and then toform, and the subscript in set[1] becomes
    // tosym(1:N):S, whereas the dummy k is a symbol already and needs none.
    struct Case {
        // Two expected trees show a change of order or grouping. "1 >= x >= 0" is kept as x >= 0
        // <= 1, in the same layout as "0 <= x <= '2'", so the lower side always comes before the
        // upper one. "2^3^2" groups from the right, power(2, power(3, 2)), and the minus in "-2^2"
        // is applied after the power.
        const char *model, *tree;
    } cases[] = {
        // the name is declared before its attributes: evaluation finds the cycle
        {"param p := p + 1;", "1: param p dim=0 numeric := add(p:N, 1:N):N\n"},
        // a dummy is free again after its statement
        {"set I; display{i in I}: i; set i;",
         "1: set I dim=0 dimen=1\n1: display{i in I:E1}: index i\n1: set i dim=0 dimen=1\n"},
        // the statement keywords are names: an object may be called sum or set
        {"param sum; param set{1..2}; check: sum + set[1] > 0 and sum{k in 1..2} set[k] > 0;",
         "1: param sum dim=0 numeric\n1: param set{range(1:N, 2:N):E1} dim=1 numeric\n"
         "1: check: and(gt(add(sum:N, set[tosym(1:N):S]:N):N, 0:N):L, "
         "gt(sum{k in range(1:N, 2:N):E1} set[k:S]:N:N, 0:N):L):L\n"},
        // precedence: 2^3^2, -x^2, 2^-1, 2*-1
        {"check: 2^3^2 + -2^2 + 2^-1 + 2*-1 > 0;",
         "1: check: gt(add(add(add(power(2:N, power(3:N, 2:N):N):N, neg(power(2:N, 2:N):N):N):N, "
         "power(2:N, neg(1:N):N):N):N, mul(2:N, neg(1:N):N):N):N, 0:N):L\n"},
        // set S dimen 2 within A cross B; a set used before any attribute fixes dimen 1
        {"set A; set B; set S dimen 2 within A cross B; set T; set U := T;",
         "1: set A dim=0 dimen=1\n1: set B dim=0 dimen=1\n"
         "1: set S dim=0 dimen=2 within cross(A:E1, B:E1):E2\n1: set T dim=0 dimen=1\n"
         "1: set U dim=0 dimen=1 := T:E1\n"},
        // symbolic default converted; s.t. sides with strings converted to numbers
        {"param s symbolic default 1; var x; s.t. c: 0 <= x <= '2'; d: 1 >= x >= 0;",
         "1: param s dim=0 symbolic default tosym(1:N):S\n1: var x dim=0 numeric\n"
         "1: s.t. c dim=0: x:F >= toform(0:N):F <= toform(tonum('2':S):N):F\n"
         "1: s.t. d dim=0: x:F >= toform(0:N):F <= toform(1:N):F\n"},
        // slices with a fixed position and literal sets in a domain
        {"set S dimen 3; param p := sum{(i, 'a', j) in S, k in {1, 2}, (1, 'b')} 1;",
         "1: set S dim=0 dimen=3\n1: param p dim=0 numeric := sum{(i, ='a':S, j) in S:E3, "
         "k in build{{totuple(tosym(1:N):S):T1, totuple(tosym(2:N):S):T1}:E1}:E1, "
         "{(tosym(1:N):S, 'b':S):T2}:E2} 1:N:N\n"},
        // a concatenation of strings and numbers; 1 & 2 is the symbol 12
        {"param w symbolic := 'a' & 1 & 2;",
         "1: param w dim=0 symbolic := concat(concat('a':S, tosym(1:N):S):S, tosym(2:N):S):S\n"},
        // if without else is numeric; then and else meet as formulas or symbols
        {"var x; param c; s.t. e: if c > 0 then x else 1 <= if c then 1 else 'a';",
         "1: var x dim=0 numeric\n1: param c dim=0 numeric\n"
         "1: s.t. e dim=0: ifthen(gt(c:N, 0:N):L, x:F, toform(1:N):F):F <= "
         "toform(tonum(ifthen(tolog(c:N):L, tosym(1:N):S, 'a':S):S):N):F\n"},
    };
    for (const Case &c : cases) {
        mpltest::Read r;
        // The added newline keeps the warning about a missing final one out of the output; the
        // missing end statement gives only a warning, so phase 1 is still reached.
        mpltest::read_model(r, std::string(c.model) + "\n");
        EXPECT_EQ(r.phase, 1) << c.model << "\n" << r.message();
        // After an error there is no complete model to print, so the tree is compared only for a
        // model that was accepted; the failed phase check above has already shown the message.
        if (r.phase == 1) {
            EXPECT_EQ(mpltest::show_model(r.mpl), c.tree) << c.model;
        }
    }
}

// Walks up from `code` to the root.
const CODE *root_of(const CODE *code) {
    while (code->up != nullptr) code = code->up;
    // A node without a parent is the root, so for a node that is itself the root this returns the
    // argument. The loop relies on every up link being set; a subtree that was never attached to
    // its parent would stop it too early, which is what the test below looks for.
    return code;
}

// An outer dummy used only in a slice position must reach the iterated
// node, so that a value cached for one binding is dropped for the next;
// likewise a volatile slice position makes the whole sum volatile.
TEST(MplParse, SlicePositionsBelongToTheIteratedNode) {
    mpltest::Read r;
    // Here i is new and becomes a dummy of the sum, while j is already bound by the domain of n,
    // so its position in (i, j) selects the members whose second component equals j. In v the same
    // position holds a call to a random number generator.
    mpltest::read_model(r, "set J; set S dimen 2;\n"
                           "param n{j in J} := sum{(i, j) in S} 1;\n"
                           "param v := sum{(i, Irand224()) in S} 1;\n");
    // The pointers followed below exist only in a model that was read completely, so the test must
    // stop here otherwise.
    ASSERT_EQ(r.phase, 1) << r.message();
    // The statements are linked in the order of the text: set J, set S, param n, param v. Two
    // steps from the head reach n and three reach v; a statement added to the model above would
    // shift both.
    const PARAMETER *n = r.mpl->model->next->next->u.par;
    const CODE *sum = n->assign;
    // The sum must be the top node of the assigned expression, with no conversion around it,
    // because the parent checks below compare with this very node.
    ASSERT_EQ(sum->op, O_SUM);
    // The first list leads to the first block of the domain of n, the second to the first slot in
    // that block, the one that declares j.
    const DOMAIN_SLOT *j = n->domain->list->list;
    ASSERT_STREQ(j->name, "j");
    // The list of a slot links the code nodes that refer to its dummy index. An empty one would
    // mean that the use of j inside the sum was never recorded.
    ASSERT_NE(j->list, nullptr);
    const CODE *ref = j->list;
    EXPECT_EQ(ref->op, O_INDEX);
    // The text uses j once apart from its declaration, so the list must end after one reference.
    EXPECT_EQ(ref->arg.index.next, nullptr);
    // The reference hangs directly below the sum, not below the integrand or nowhere. Going up
    // from it is how the nodes that depend on j can be found.
    EXPECT_EQ(ref->up, sum);
    // The sum is the whole assigned expression, so the walk upwards must end there and not at some
    // node above or before it.
    EXPECT_EQ(root_of(ref), sum);
    // Depending on j alone does not make the sum volatile; this is the counterpart to the check of
    // v.
    EXPECT_EQ(sum->vflag, 0);
    const CODE *v = r.mpl->model->next->next->next->u.par->assign;
    // Neither the integrand 1 nor the set S is volatile, so the flag can only have come up from
    // the slice position.
    EXPECT_EQ(v->vflag, 1);
    // The exclamation mark shows volatile nodes. It runs from Irand224() through its conversion to
    // a symbol up to the sum, while S and the integrand stay unmarked.
    EXPECT_EQ(mpltest::show(v), "sum{(i, =tosym(Irand224():N!):S!) in S:E2} 1:N:N!");
}

// Deep nesting stops with a message instead of running out of stack.
TEST(MplParse, NestingDepthIsLimited) {
    // Each pair nests in a different way: parentheses, a function argument, an integrand, the
    // right operand of a power, a subscript, a then branch and a literal set. Each way has to
    // count its depth, since one that does not would recurse freely. A new recursive construct in
    // the grammar should get a pair here.
    struct Case {
        std::string open, close;
    } kinds[] = {{"(", ")"},  {"abs(", ")"},          {"sum{1..2} ", ""},  {"2^", ""},
                 {"q[", "]"}, {"if 1 > 0 then ", ""}, {"{1} union {", "}"}};
    for (const Case &k : kinds) {
        // The smaller depth is one below the limit and must still be accepted, so the limit cannot
        // be reached earlier by counting a level twice. The larger one is far beyond it and must
        // end in the message.
        for (int depth : {MPL_MAX_DEPTH - 1, 20 * MPL_MAX_DEPTH}) {
            // The expression is all openings, a single 1, then all closings. With "abs(" and depth
            // 3 it would be abs(abs(abs(1))); kinds with an empty closing, such as "2^", simply
            // give 2^2^2^1.
            std::string expr;
            for (int t = 0; t < depth; t++) expr += k.open;
            expr += "1";
            for (int t = 0; t < depth; t++) expr += k.close;
            // Only the union of literal sets opens with a brace; its value is a set and needs a
            // set statement, since a parameter would be refused for its type and not for its
            // depth.
            bool set = k.open[0] == '{';
            std::string model =
                "param q{1..2};\n" + std::string(set ? "set s := " : "param p := ") + expr + ";\n";
            mpltest::Read r;
            // The reader is local to the loop body, so the deep tree of an accepted model is also
            // released in each round.
            mpltest::read_model(r, model);
            if (depth < MPL_MAX_DEPTH) {
                EXPECT_EQ(r.phase, 1) << k.open << " " << r.message();
            } else {
                EXPECT_EQ(r.phase, 4) << k.open;
                // The message is the same for every kind, so the depth limit must strike before
                // any other complaint about the expression.
                EXPECT_EQ(r.message(), "m.mod:2: expression nesting too deep") << k.open;
            }
        }
    }
}

} // namespace
