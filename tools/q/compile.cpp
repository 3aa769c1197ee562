// Compilation of the checked tree into nodes that carry their own functions: every integer,
// boolean or character expression gets the function that computes it, every real one too, and
// the commonest shapes (a variable or a literal as an operand, an integer assignment) get
// functions of their own, so that a run makes one indirect call where a walk of the tree made a
// switch and a recursion per level.
#include <algorithm>
#include <cmath>

#include "console/cp437.h"
#include "q/runtime.h"

namespace q {

namespace {

// ---- operands ------------------------------------------------------------------------------

// How a binary operator reads its operand I (0 or 1), resolved when it is compiled: straight
// from the operator's own node for a literal or a variable, by a call for the rest.
struct OpConst {
    template <int I>
    static int64_t get(Interp&, const Node& n) { return n.opConst[I]; }
};
// The address was taken when the node was compiled, so the storage of globals_ must not move once
// compilation has begun.
struct OpGlobal {
    template <int I>
    static int64_t get(Interp&, const Node& n) { return n.opGlobal[I]->i; }
};
// A slot and not an address, because the same node serves every activation of a recursive module:
// locals_ is indexed afresh at each read.
struct OpLocal {
    template <int I>
    static int64_t get(Interp& in, const Node& n) { return in.locals_[n.opSlot[I]].i; }
};
// The general case: the operand's own compiled function is called. This is the class that covers
// calls, nested operators, array elements and by-reference names.
struct OpAny {
    template <int I>
    static int64_t get(Interp& in, const Node& n) {
        const Node& x = I == 0 ? *n.a : *n.b;
        return x.fi(in, x);
    }
};

// The result is an index into the 4 by 4 tables below: 0 literal, 1 global, 2 local, 3 anything
// else. The rows and columns of those tables must keep the order OpConst, OpGlobal, OpLocal,
// OpAny, or an operand would be read from the wrong field of the node.
int operandClass(const Node& n) {
    switch (n.e->kind) {
    case ExprKind::Int:
    case ExprKind::Char:
    case ExprKind::Bool: return 0;
    case ExprKind::Name: return n.e->loc.store == Store::Global ? 1 : n.e->loc.store == Store::Local ? 2 : 3;
    default: return 3;
    }
}

// F<A, B>::run for the operand classes of n's two operands.
template <template <class, class> class F, class Fn = Node::IntFn>
Fn specialized(const Node& n) {
    // The row is the class of the left operand, the column that of the right one. For n + 1 with n
    // local, the classes are 2 and 0, so table[2][0] gives F<OpLocal, OpConst>::run, which reads
    // both operands without a further call.
    static constexpr Fn table[4][4] = {
        {F<OpConst, OpConst>::run, F<OpConst, OpGlobal>::run, F<OpConst, OpLocal>::run, F<OpConst, OpAny>::run},
        {F<OpGlobal, OpConst>::run, F<OpGlobal, OpGlobal>::run, F<OpGlobal, OpLocal>::run, F<OpGlobal, OpAny>::run},
        {F<OpLocal, OpConst>::run, F<OpLocal, OpGlobal>::run, F<OpLocal, OpLocal>::run, F<OpLocal, OpAny>::run},
        {F<OpAny, OpConst>::run, F<OpAny, OpGlobal>::run, F<OpAny, OpLocal>::run, F<OpAny, OpAny>::run},
    };
    return table[operandClass(*n.a)][operandClass(*n.b)];
}

// ---- integers, booleans, characters -------------------------------------------------------

int64_t iConst(Interp&, const Node& n) { return n.k; }
int64_t iGlobal(Interp&, const Node& n) { return n.global->i; }
int64_t iLocal(Interp& in, const Node& n) { return in.locals_[n.slot].i; }
// The slot of a by-reference name counts in refs_, not in locals_; the store of the name decides
// which of the two it indexes.
int64_t iRef(Interp& in, const Node& n) { return in.refs_[n.slot]->i; }
int64_t iPlace(Interp& in, const Node& n) { return in.place(n)->i; }
// result_ is shared by all calls, so the value is copied out at once. In F(n-1) + F(n-2) the first
// result is already held by the operator when the second call overwrites result_.
int64_t iCall(Interp& in, const Node& n) {
    in.call(n);
    return in.result_.i;
}
// The call of a module that holds only numbers, its arguments numbers passed by value.
int64_t iSimpleCall(Interp& in, const Node& n) {
    // The choice between the two calls is made at each run, since tracing is a state of the
    // interpreter and not of the compiled node.
    if (in.tracing()) [[unlikely]] in.call(n);
    else in.simpleCall(n);
    return in.result_.i;
}
int64_t iBuiltin(Interp& in, const Node& n) { return in.builtinI(n); }
int64_t iNot(Interp& in, const Node& n) { return !n.a->fi(in, *n.a); }
// The negation is done as 0 - v so that the builtin can detect the one value without an opposite:
// for INT64_MIN the result 2^63 does not fit.
int64_t iNeg(Interp& in, const Node& n) {
    int64_t v = n.a->fi(in, *n.a), r;
    if (__builtin_sub_overflow(int64_t{0}, v, &r)) in.overflow();
    return r;
}
// The right operand is evaluated only when the left one is true, so i <> 0 ET 10 DIV i does not
// divide when i is 0. The result is exactly 0 or 1.
int64_t iAnd(Interp& in, const Node& n) { return n.a->fi(in, *n.a) && n.b->fi(in, *n.b); }
int64_t iOr(Interp& in, const Node& n) { return n.a->fi(in, *n.a) || n.b->fi(in, *n.b); }
// Given to nodes whose type is not an integer kind, so that fi is never null: a wrong use ends in
// a message and not in a jump to nowhere.
int64_t iNotInteger(Interp& in, const Node&) { in.fail("valeur entière attendue"_cp); }

template <class A, class B>
struct Add {
    static int64_t run(Interp& in, const Node& n) {
        // Declarators in one declaration are evaluated from left to right, so the left operand is
        // computed before the right one. This matters when both call functions that change
        // variables.
        int64_t x = A::template get<0>(in, n), y = B::template get<1>(in, n), r;
        // The sum is tested by the builtin because signed overflow is undefined in C++: INT64_MAX
        // + 1 is reported and does not wrap.
        if (__builtin_add_overflow(x, y, &r)) in.overflow();
        return r;
    }
};
template <class A, class B>
struct Sub {
    static int64_t run(Interp& in, const Node& n) {
        int64_t x = A::template get<0>(in, n), y = B::template get<1>(in, n), r;
        if (__builtin_sub_overflow(x, y, &r)) in.overflow();
        return r;
    }
};
template <class A, class B>
struct Mul {
    static int64_t run(Interp& in, const Node& n) {
        int64_t x = A::template get<0>(in, n), y = B::template get<1>(in, n), r;
        if (__builtin_mul_overflow(x, y, &r)) in.overflow();
        return r;
    }
};

// Kept out of line so that the many instances of Div and Mod carry only a test and a call. It does
// not return, so the divisions that follow its callers' tests never see a zero divisor.
[[noreturn, gnu::cold, gnu::noinline]] void divisionByZero(Interp& in, bool mod) {
    in.fail(mod ? "division par zéro (MOD)"_cp : "division par zéro (DIV)"_cp);
}
template <class A, class B>
struct Div {
    static int64_t run(Interp& in, const Node& n) {
        int64_t x = A::template get<0>(in, n), y = B::template get<1>(in, n);
        if (y == 0) divisionByZero(in, false);
        // INT64_MIN / -1 has no 64-bit result and is undefined in C++, so a divisor of -1 is
        // handled by negation: 7 DIV -1 gives -7, and INT64_MIN is reported as an overflow.
        if (y == -1) {
            if (x == INT64_MIN) in.overflow();
            return -x;
        }
        // C++ division truncates toward zero: -7 DIV 2 gives -3, not -4.
        return x / y;
    }
};
template <class A, class B>
struct Mod {
    static int64_t run(Interp& in, const Node& n) {
        int64_t x = A::template get<0>(in, n), y = B::template get<1>(in, n);
        if (y == 0) divisionByZero(in, true);
        // The remainder by -1 is 0 for every x, but INT64_MIN % -1 is undefined in C++, so it must
        // not reach the operator.
        if (y == -1) return 0;
        // The remainder takes the sign of the dividend, which agrees with the truncation in Div:
        // -7 MOD 2 gives -1, and -3 * 2 + -1 is -7 again.
        return x % y;
    }
};

// The comparators are templates on the value type because the same six serve 64-bit integers,
// doubles and the int that a string comparison yields.
struct Eq {
    template <class V>
    static bool f(V x, V y) { return x == y; }
};
struct Ne {
    template <class V>
    static bool f(V x, V y) { return x != y; }
};
struct Lt {
    template <class V>
    static bool f(V x, V y) { return x < y; }
};
struct Le {
    template <class V>
    static bool f(V x, V y) { return x <= y; }
};
struct Gt {
    template <class V>
    static bool f(V x, V y) { return x > y; }
};
struct Ge {
    template <class V>
    static bool f(V x, V y) { return x >= y; }
};

// Two levels of template: the outer one fixes the comparator, which leaves an inner F<A, B> of the
// shape that specialized() expects.
template <class C>
struct IntCompare {
    template <class A, class B>
    struct F {
        static int64_t run(Interp& in, const Node& n) {
            // The operands are stored first and not passed straight to C::f, because C++ leaves
            // the evaluation order of function arguments unspecified.
            int64_t x = A::template get<0>(in, n), y = B::template get<1>(in, n);
            return C::f(x, y);
        }
    };
};
template <class C>
int64_t realCompare(Interp& in, const Node& n) {
    // An operand of integer type also has an fr, which converts it, so 1 < 1.5 compares 1.0 with
    // 1.5. The comparison is exact, without tolerance.
    double x = n.a->fr(in, *n.a), y = n.b->fr(in, *n.b);
    return C::f(x, y);
}
template <class C>
int64_t textCompare(Interp& in, const Node& n) {
    // The three-way result is compared with 0: "AB" against "B" gives a negative c, so Lt::f(c, 0)
    // is true. Bytes are compared as unsigned codes, and a string that is a prefix of the other
    // comes first.
    std::string x = in.evalS(*n.a);
    int c = x.compare(in.evalS(*n.b));
    return C::f(c, 0);
}

template <class C>
Node::IntFn comparison(const Node& n) {
    // The choice rests on opKind, the kind in which the operands are compared, since the type of
    // the comparison itself is not that of its operands.
    switch (n.e->opKind) {
    case TypeKind::Int:
    case TypeKind::Char:
    case TypeKind::Bool: return specialized<IntCompare<C>::template F>(n);
    case TypeKind::Real: return realCompare<C>;
    default: return textCompare<C>;
    }
}

// Chooses fi once, when the node is compiled. The operands a and b must already be compiled and
// simpleCall settled, because they decide which function is returned.
Node::IntFn integerFunction(const Node& n) {
    const Expr& e = *n.e;
    switch (e.kind) {
    case ExprKind::Int:
    case ExprKind::Char:
    case ExprKind::Bool: return iConst;
    case ExprKind::Name:
        switch (e.loc.store) {
        case Store::Global: return iGlobal;
        case Store::Local: return iLocal;
        case Store::Ref: return iRef;
        default: return iPlace;
        }
    case ExprKind::Index:
    case ExprKind::Field: return iPlace;
    case ExprKind::Call: return n.simpleCall ? iSimpleCall : iCall;
    case ExprKind::Builtin: return iBuiltin;
    // A unary operator other than NON is taken as the minus sign.
    case ExprKind::Unary: return e.op == TokenKind::Non ? iNot : iNeg;
    // Binary operators leave this switch for the one below, which chooses by operator.
    case ExprKind::Binary: break;
    default: return iNotInteger;
    }
    switch (e.op) {
    case TokenKind::Et: return iAnd;
    case TokenKind::Ou: return iOr;
    case TokenKind::Plus: return specialized<Add>(n);
    case TokenKind::Minus: return specialized<Sub>(n);
    case TokenKind::Star: return specialized<Mul>(n);
    case TokenKind::Div: return specialized<Div>(n);
    case TokenKind::Mod: return specialized<Mod>(n);
    case TokenKind::Eq: return comparison<Eq>(n);
    case TokenKind::Ne: return comparison<Ne>(n);
    case TokenKind::Lt: return comparison<Lt>(n);
    case TokenKind::Le: return comparison<Le>(n);
    case TokenKind::Gt: return comparison<Gt>(n);
    default: return comparison<Ge>(n);
    }
}

// ---- reals ---------------------------------------------------------------------------------

double rFromInteger(Interp& in, const Node& n) { return static_cast<double>(n.fi(in, n)); }
double rConst(Interp&, const Node& n) { return n.kr; }
double rGlobal(Interp&, const Node& n) { return n.global->r; }
double rLocal(Interp& in, const Node& n) { return in.locals_[n.slot].r; }
double rPlace(Interp& in, const Node& n) { return in.place(n)->r; }
double rCall(Interp& in, const Node& n) {
    in.call(n);
    return in.result_.r;
}
double rSimpleCall(Interp& in, const Node& n) {
    if (in.tracing()) [[unlikely]] in.call(n);
    else in.simpleCall(n);
    return in.result_.r;
}
double rBuiltin(Interp& in, const Node& n) { return in.builtinR(n); }
double rNeg(Interp& in, const Node& n) { return -n.a->fr(in, *n.a); }
double rNotReal(Interp& in, const Node&) { in.fail("valeur réelle attendue"_cp); }

// Stops the run on an infinity or a NaN, so neither spreads into later results: 1e308 * 10 is
// infinite and fails here. Negation has no need of it, since the opposite of a finite number is
// finite.
double finite(Interp& in, double r) {
    if (!std::isfinite(r)) in.fail("dépassement de capacité des réels"_cp);
    return r;
}
double rAdd(Interp& in, const Node& n) {
    double x = n.a->fr(in, *n.a), y = n.b->fr(in, *n.b);
    return finite(in, x + y);
}
double rSub(Interp& in, const Node& n) {
    double x = n.a->fr(in, *n.a), y = n.b->fr(in, *n.b);
    return finite(in, x - y);
}
double rMul(Interp& in, const Node& n) {
    double x = n.a->fr(in, *n.a), y = n.b->fr(in, *n.b);
    return finite(in, x * y);
}
double rDiv(Interp& in, const Node& n) {
    double x = n.a->fr(in, *n.a), y = n.b->fr(in, *n.b);
    // Tested before dividing so that the message names the real cause; otherwise the infinity or
    // NaN would be reported by finite() as an overflow. The test also catches -0.0.
    if (y == 0) in.fail("division par zéro"_cp);
    return finite(in, x / y);
}

Node::RealFn realFunction(const Node& n) {
    const Expr& e = *n.e;
    // This comes before the switch on the shape of the expression, so any integer node, be it a
    // literal, a call or an operator, can stand where a real is wanted without a conversion node
    // in the tree.
    if (e.type->kind == TypeKind::Int) return rFromInteger;
    switch (e.kind) {
    case ExprKind::Real: return rConst;
    case ExprKind::Name:
        switch (e.loc.store) {
        case Store::Global: return rGlobal;
        case Store::Local: return rLocal;
        // By-reference names come here too: unlike the integers, the reals have no function of
        // their own for them.
        default: return rPlace;
        }
    case ExprKind::Index:
    case ExprKind::Field: return rPlace;
    case ExprKind::Call: return n.simpleCall ? rSimpleCall : rCall;
    case ExprKind::Builtin: return rBuiltin;
    case ExprKind::Unary: return rNeg;
    case ExprKind::Binary:
        switch (e.op) {
        case TokenKind::Plus: return rAdd;
        case TokenKind::Minus: return rSub;
        case TokenKind::Star: return rMul;
        default: return rDiv;
        }
    default: return rNotReal;
    }
}

// ---- statements ----------------------------------------------------------------------------

bool sAssign(Interp& in, const SNode& s) {
    // Statement functions share one protocol: set the line, count the step, then do the work. They
    // return true when a RETOURNER has run, which makes the enclosing blocks stop, and false to go
    // on with the next statement.
    in.at(s.line);
    in.step();
    in.assign(s);
    return false;
}
// The trace of an integer assignment, out of the way of the untraced runs.
// It returns what the statement returns, so that the statement ends in a jump to it.
[[gnu::noinline, gnu::cold]] bool traceAssign(Interp& in, const SNode& s, const Value& v) {
    Trace& t = *in.trace_;
    t.open();
    // The target's name can be printed as it is because the statements that call this are chosen
    // only for plain variables, never for elements or fields.
    t.put(s.target->e->name);
    t.put(" <- ");
    in.putShow(v, s.target->e->type);
    in.noteStore(*s.target, &v);
    t.end(s.line);
    return false;
}

// An integer or boolean variable of the module or of the algorithm, the commonest statement.
// With Step, the statement sets its line and counts its step; without, a loop that has already
// counted it calls it.
template <bool Step, bool Global>
bool sAssignInteger(Interp& in, const SNode& s) {
    if (Step) {
        in.at(s.line);
        in.step();
    }
    // The value is computed before the target is located, so no reference into locals_ is held
    // while a call inside the expression runs.
    int64_t x = s.expr->fi(in, *s.expr);
    Value& v = Global ? *s.targetGlobal : in.locals_[s.targetSlot];
    v.i = x;
    if (in.tracing()) return traceAssign(in, s, v);
    return false;
}
// The same with a sum, a difference or a product of simple operands computed in place.
template <bool Step, bool Global, template <class, class> class Op, class A, class B>
bool sAssignArith(Interp& in, const SNode& s) {
    if (Step) {
        in.at(s.line);
        in.step();
    }
    // The operator is run directly on the expression node, whose fi is bypassed: for x <- x + 1
    // there is no indirect call besides that of the statement itself.
    int64_t x = Op<A, B>::run(in, *s.expr);
    Value& v = Global ? *s.targetGlobal : in.locals_[s.targetSlot];
    v.i = x;
    if (in.tracing()) return traceAssign(in, s, v);
    return false;
}

// The two forms of one assignment: run sets the line and counts the step, work leaves both to its
// caller. A null work means that there is no uncounted form, so it must be tested before use.
struct Runs {
    SNode::Fn run, work;
};
template <bool Global, template <class, class> class Op, class A, class B>
constexpr Runs arith() {
    return {sAssignArith<true, Global, Op, A, B>, sAssignArith<false, Global, Op, A, B>};
}
template <bool Global, template <class, class> class Op>
Runs assignArith(const Node& e) {
    // Indexed like the table of specialized(), but each entry holds a pair of functions, which
    // that template cannot give.
    static constexpr Runs table[4][4] = {
        {arith<Global, Op, OpConst, OpConst>(), arith<Global, Op, OpConst, OpGlobal>(),
         arith<Global, Op, OpConst, OpLocal>(), arith<Global, Op, OpConst, OpAny>()},
        {arith<Global, Op, OpGlobal, OpConst>(), arith<Global, Op, OpGlobal, OpGlobal>(),
         arith<Global, Op, OpGlobal, OpLocal>(), arith<Global, Op, OpGlobal, OpAny>()},
        {arith<Global, Op, OpLocal, OpConst>(), arith<Global, Op, OpLocal, OpGlobal>(),
         arith<Global, Op, OpLocal, OpLocal>(), arith<Global, Op, OpLocal, OpAny>()},
        {arith<Global, Op, OpAny, OpConst>(), arith<Global, Op, OpAny, OpGlobal>(),
         arith<Global, Op, OpAny, OpLocal>(), arith<Global, Op, OpAny, OpAny>()},
    };
    return table[operandClass(*e.a)][operandClass(*e.b)];
}
template <bool Global>
Runs integerAssignment(const Node& e) {
    // The type test keeps out comparisons and logical operators, which are also binary nodes but
    // yield booleans; they go through fi like DIV and MOD.
    if (e.e->kind == ExprKind::Binary && e.e->type->kind == TypeKind::Int) {
        switch (e.e->op) {
        case TokenKind::Plus: return assignArith<Global, Add>(e);
        case TokenKind::Minus: return assignArith<Global, Sub>(e);
        case TokenKind::Star: return assignArith<Global, Mul>(e);
        default: break;
        }
    }
    return {sAssignInteger<true, Global>, sAssignInteger<false, Global>};
}

bool sCall(Interp& in, const SNode& s) {
    in.at(s.line);
    in.step();
    in.callStatement(s);
    return false;
}
bool sRead(Interp& in, const SNode& s) {
    in.at(s.line);
    in.step();
    in.read(s);
    return false;
}
bool sWrite(Interp& in, const SNode& s) {
    in.at(s.line);
    in.step();
    in.write(s);
    return false;
}
[[gnu::noinline, gnu::cold]] void traceIf(Interp& in, const SNode& s, bool c) {
    Trace& t = *in.trace_;
    t.open();
    t.put("Si ");
    t.put(s.expr->sourceText(in));
    t.put(c ? " : VRAI" : " : FAUX");
    t.end(s.line);
}
bool sIf(Interp& in, const SNode& s) {
    in.at(s.line);
    in.step();
    bool c = s.expr->fi(in, *s.expr) != 0;
    // Traced before the branch runs, so that the condition appears ahead of the statements it
    // leads to.
    if (in.tracing()) traceIf(in, s, c);
    // The result of the chosen branch is passed on, so a RETOURNER inside it also ends the blocks
    // around the SI.
    return in.block(c ? s.body : s.elseBody);
}
// The same with a comparison of integers, booleans or characters made in place.
template <class C>
struct IfCompare {
    template <class A, class B>
    struct F {
        static bool run(Interp& in, const SNode& s) {
            in.at(s.line);
            in.step();
            const Node& e = *s.expr;
            int64_t x = A::template get<0>(in, e), y = B::template get<1>(in, e);   // in this order
            bool c = C::f(x, y);
            if (in.tracing()) traceIf(in, s, c);
            return in.block(c ? s.body : s.elseBody);
        }
    };
};
SNode::Fn ifStatement(const Node& e) {
    // Only a comparison made on integer values can be done in place. For SI n = 0 with n local,
    // the result is IfCompare<Eq>::F<OpLocal, OpConst>::run; comparisons of reals and strings keep
    // sIf and their own fi.
    bool integer = e.e->kind == ExprKind::Binary &&
                   (e.e->opKind == TypeKind::Int || e.e->opKind == TypeKind::Char || e.e->opKind == TypeKind::Bool);
    if (!integer) return sIf;
    switch (e.e->op) {
    case TokenKind::Eq: return specialized<IfCompare<Eq>::template F, SNode::Fn>(e);
    case TokenKind::Ne: return specialized<IfCompare<Ne>::template F, SNode::Fn>(e);
    case TokenKind::Lt: return specialized<IfCompare<Lt>::template F, SNode::Fn>(e);
    case TokenKind::Le: return specialized<IfCompare<Le>::template F, SNode::Fn>(e);
    case TokenKind::Gt: return specialized<IfCompare<Gt>::template F, SNode::Fn>(e);
    case TokenKind::Ge: return specialized<IfCompare<Ge>::template F, SNode::Fn>(e);
    // Logical operators such as ET and OU end here, because they must keep the short circuit of
    // iAnd and iOr, whereas the in-place form evaluates both operands.
    default: return sIf;
    }
}
bool sFor(Interp& in, const SNode& s) {
    in.at(s.line);
    in.step();
    return in.forLoop(s);
}
bool sWhile(Interp& in, const SNode& s) {
    in.at(s.line);
    in.step();
    return in.whileLoop(s);
}
bool sRepeat(Interp& in, const SNode& s) {
    in.at(s.line);
    in.step();
    return in.repeatLoop(s);
}
bool sCase(Interp& in, const SNode& s) {
    in.at(s.line);
    in.step();
    return in.caseStmt(s);
}
// The general RETOURNER, for results that are not of an integer kind, for an expression whose type
// differs from the result's, and for the body of the algorithm.
bool sReturn(Interp& in, const SNode& s) {
    in.at(s.line);
    in.step();
    in.returnStmt(s);
    return true;
}
[[gnu::noinline, gnu::cold]] bool traceReturn(Interp& in, const SNode& s) {
    Trace& t = *in.trace_;
    t.open();
    t.put("Retourner ");
    // s.module is set here: the functions that trace through this one are chosen only while a
    // module is being compiled.
    in.putShow(in.result_, s.module->resultType);
    t.end(s.line);
    return true;
}
// RETOURNER of an integer, a boolean or a character in a function of that type.
bool sReturnInteger(Interp& in, const SNode& s) {
    in.at(s.line);
    in.step();
    // The expression is complete before result_ is written, so calls inside it may use result_ for
    // their own values, as in RETOURNER n * F(n - 1).
    in.result_.i = s.expr->fi(in, *s.expr);
    if (in.tracing()) return traceReturn(in, s);
    return true;
}
// The same with a sum, a difference or a product of integers computed in place.
template <template <class, class> class Op>
struct ReturnArith {
    template <class A, class B>
    struct F {
        static bool run(Interp& in, const SNode& s) {
            in.at(s.line);
            in.step();
            in.result_.i = Op<A, B>::run(in, *s.expr);
            if (in.tracing()) return traceReturn(in, s);
            return true;
        }
    };
};
// RETOURNER of a local variable or a literal.
bool sReturnLocal(Interp& in, const SNode& s) {
    in.at(s.line);
    in.step();
    in.result_.i = in.locals_[s.expr->slot].i;
    if (in.tracing()) return traceReturn(in, s);
    return true;
}
bool sReturnConst(Interp& in, const SNode& s) {
    in.at(s.line);
    in.step();
    in.result_.i = s.expr->k;
    if (in.tracing()) return traceReturn(in, s);
    return true;
}
// Takes the cheapest form that fits: a literal or a local first, then arithmetic in place. Global
// and by-reference variables, DIV, MOD, calls and comparisons fall to sReturnInteger.
SNode::Fn integerReturn(const Node& e) {
    switch (operandClass(e)) {
    case 0: return sReturnConst;
    case 2: return sReturnLocal;
    default: break;
    }
    if (e.e->kind == ExprKind::Binary && e.e->type->kind == TypeKind::Int) {
        switch (e.e->op) {
        case TokenKind::Plus: return specialized<ReturnArith<Add>::template F, SNode::Fn>(e);
        case TokenKind::Minus: return specialized<ReturnArith<Sub>::template F, SNode::Fn>(e);
        case TokenKind::Star: return specialized<ReturnArith<Mul>::template F, SNode::Fn>(e);
        default: break;
        }
    }
    return sReturnInteger;
}
bool sOpen(Interp& in, const SNode& s) {
    in.at(s.line);
    in.step();
    in.open(s);
    return false;
}
bool sClose(Interp& in, const SNode& s) {
    in.at(s.line);
    in.step();
    in.close(s);
    return false;
}

// The kinds whose values are held in the integer member of a Value and computed by fi.
bool integerKind(TypeKind k) { return k == TypeKind::Int || k == TypeKind::Bool || k == TypeKind::Char; }

}  // namespace

const Node* Interp::compile(const Expr& e) {
    // The reference n stays in use while the recursive calls below add nodes, and parents keep
    // pointers to their children, so nodes_ must be a container that does not move its elements
    // when it grows.
    Node& n = nodes_.emplace_back();
    n.e = &e;
    // Children are compiled first, since the choice of the parent's functions and the operand
    // copies below read their fields.
    for (const auto& a : e.args) n.args.push_back(compile(*a));
    if (!n.args.empty()) n.a = n.args[0];
    if (n.args.size() > 1) n.b = n.args[1];
    n.k = e.ival;
    n.kr = e.rval;
    // The root is the variable at the base of an access path: for T[i].x, the field takes it from
    // the index node, which takes it from the name T. It is passed up through the first argument
    // only.
    if (e.kind == ExprKind::Name) n.root = &n;
    else if ((e.kind == ExprKind::Index || e.kind == ExprKind::Field) && n.a) n.root = n.a->root;
    if (e.kind == ExprKind::Name) {
        n.slot = e.loc.slot;
        if (e.loc.store == Store::Global) n.global = &globals_[e.loc.slot];
    }
    if (e.kind == ExprKind::Call) {
        // at() throws if the callee is not registered, hence the registration of all modules
        // before any body is compiled.
        n.module = moduleOf_.at(e.callee);
        const Module& m = *e.callee;
        // The simple calls do not count the frames.
        n.simpleCall = n.module->numbersOnly && m.refCount == 0 && !countCells_;
        // The loop stops at the first parameter that is not a number passed by value, so passing
        // is complete only when simpleCall is still true at the end. It also relies on there being
        // an argument for each parameter.
        for (size_t i = 0; i < m.params.size() && n.simpleCall; ++i) {
            CModule::Pass pass = n.module->pass[i];
            n.simpleCall = pass == CModule::Integer || pass == CModule::Real;
            n.passing.push_back({n.args[i], m.paramSlot[i], pass == CModule::Real});
        }
        // True when the callee's only local is its single integer parameter. The order of the
        // tests matters: passing[0] exists only once simpleCall and the parameter count have been
        // checked.
        n.oneInteger = n.simpleCall && n.module->locals == 1 && m.params.size() == 1 && !n.passing[0].real &&
                       n.passing[0].slot == 0;
        if (n.oneInteger) {
            const Node& arg = *n.args[0];
            const Expr& x = *arg.e;
            bool sum = x.kind == ExprKind::Binary && x.type->kind == TypeKind::Int &&
                       (x.op == TokenKind::Plus || x.op == TokenKind::Minus);
            // Recognises an argument made of a local plus or minus a literal, with the literal on
            // the right. A subtraction is stored as the addition of the opposite: F(n - 1) gives
            // the slot of n and argAdd = -1. A subtracted INT64_MIN is left out because it has no
            // opposite.
            if (sum && operandClass(*arg.a) == 2 && operandClass(*arg.b) == 0 &&
                (x.op == TokenKind::Plus || arg.b->k != INT64_MIN)) {
                n.localPlusConst = true;
                n.argSlot = arg.a->slot;
                n.argAdd = x.op == TokenKind::Plus ? arg.b->k : -arg.b->k;
            }
        }
    }
    // Copies what OpConst, OpGlobal and OpLocal read, so that an operator finds simple operands in
    // its own node. All three fields are filled whatever the operand is; only the one chosen by
    // operandClass() has a meaning.
    for (int i = 0; i < 2 && i < static_cast<int>(n.args.size()); ++i) {
        n.opConst[i] = n.args[i]->k;
        n.opGlobal[i] = n.args[i]->global;
        n.opSlot[i] = n.args[i]->slot;
    }
    // A procedure call has no type: it is never a value.
    TypeKind kind = e.type ? e.type->kind : TypeKind::Error;
    // Both functions are set on every node. An integer node gets a working fi and an fr that
    // converts its result; a real one gets only fr, and its fi fails with a message.
    n.fi = integerKind(kind) ? integerFunction(n) : iNotInteger;
    n.fr = kind == TypeKind::Real || kind == TypeKind::Int ? realFunction(n) : rNotReal;
    return &n;
}

const SNode* Interp::compile(const Stmt& st) {
    // As with nodes_, this reference is held while nested statements are added, so snodes_ must
    // keep its elements in place.
    SNode& s = snodes_.emplace_back();
    s.s = &st;
    s.line = st.line;
    if (st.target) {
        s.target = compile(*st.target);
        s.targetGlobal = s.target->global;
        s.targetSlot = s.target->slot;
    }
    if (st.expr) s.expr = compile(*st.expr);
    if (st.limit) s.limit = compile(*st.limit);
    if (st.step) s.step = compile(*st.step);
    for (const auto& item : st.items) s.items.push_back(compile(*item));
    s.body = compile(st.body);
    s.elseBody = compile(st.elseBody);
    for (const auto& br : st.branches) {
        SNode::Branch b;
        for (const auto& l : br.labels) b.labels.push_back(compile(*l));
        b.body = compile(br.body);
        s.branches.push_back(std::move(b));
    }
    switch (st.kind) {
    case StmtKind::Assign: {
        TypeKind k = st.target->type->kind;
        // An element or a field gets Store::None, which sends it to the general sAssign: only a
        // global or a local variable has a place known from the node alone.
        Store store = st.target->kind == ExprKind::Name ? st.target->loc.store : Store::None;
        Runs runs{sAssign, nullptr};
        if ((k == TypeKind::Int || k == TypeKind::Bool) && store == Store::Global) runs = integerAssignment<true>(*s.expr);
        else if ((k == TypeKind::Int || k == TypeKind::Bool) && store == Store::Local) runs = integerAssignment<false>(*s.expr);
        s.run = runs.run;
        s.work = runs.work;
        break;
    }
    case StmtKind::Call: s.run = sCall; break;
    case StmtKind::Read: s.run = sRead; break;
    case StmtKind::Write: s.run = sWrite; break;
    case StmtKind::If: s.run = ifStatement(*s.expr); break;
    case StmtKind::For: s.run = sFor; break;
    case StmtKind::While: s.run = sWhile; break;
    case StmtKind::Repeat: s.run = sRepeat; break;
    case StmtKind::Case: s.run = sCase; break;
    case StmtKind::Return: {
        // Null while the body of the algorithm is compiled; the kind then becomes Error and
        // sReturn is chosen. In a module, resultType must be set wherever a RETOURNER occurs.
        s.module = compiling_;
        TypeKind to = compiling_ ? compiling_->resultType->kind : TypeKind::Error;
        bool integer = to == TypeKind::Int || to == TypeKind::Bool || to == TypeKind::Char;
        // The kinds must be equal, not merely both integer kinds. An integer returned by a real
        // function therefore takes sReturn and not a function that writes result_.i.
        s.run = integer && st.expr->type->kind == to ? integerReturn(*s.expr) : sReturn;
        break;
    }
    case StmtKind::Open: s.run = sOpen; break;
    case StmtKind::Close: s.run = sClose; break;
    }
    return &s;
}

Body Interp::compile(const Block& b) {
    Body out;
    out.reserve(b.size());
    for (const auto& s : b) out.push_back(compile(*s));
    return out;
}

void Interp::compileProgram() {
    // Every module first, so that calls (recursive ones too) find their callee.
    for (const auto& m : prog_.modules) {
        // Call nodes and moduleOf_ keep the address of this element, so modules_ must not move its
        // elements as the later modules are added.
        CModule& cm = modules_.emplace_back();
        cm.m = m.get();
        cm.locals = m->localTypes.size();
        // The code of each local is 1 for a number, boolean or character, 2 for a string and 0 for
        // any other type.
        for (const Type* t : m->localTypes)
            cm.simple.push_back(t->kind == TypeKind::Int || t->kind == TypeKind::Real || t->kind == TypeKind::Bool || t->kind == TypeKind::Char ? 1
                                : t->kind == TypeKind::Str                                                                ? 2
                                                                                                                   : 0);
        // Starts true, so a module without locals counts as holding only numbers; a single string
        // or compound local makes it false.
        cm.numbersOnly = true;
        for (uint8_t k : cm.simple) {
            cm.compound = cm.compound || k == 0;
            cm.numbersOnly = cm.numbersOnly && k == 1;
        }
        for (size_t i = 0; i < m->params.size(); ++i) {
            const Param& p = m->params[i];
            // Counts the parameters passed by value: with a and c by value and b by reference, it
            // grows by 2. By-reference parameters are reached through refs_ instead.
            cm.firstVariable += !p.byRef;
            TypeKind k = p.type->kind;
            // A character passed by value is Other although its local has code 1, so a module with
            // such a parameter can be numbersOnly and still not be called by the simple path.
            cm.pass.push_back(p.byRef ? CModule::ByRef
                              : k == TypeKind::Real ? CModule::Real
                              : k == TypeKind::Int || k == TypeKind::Bool ? CModule::Integer
                                                                       : CModule::Other);
        }
        moduleOf_[m.get()] = &cm;
    }
    // The frames under way are at most the depth limit plus one (the one refused): when even
    // that many of the largest cannot go over the bound, they are not counted, and the calls of
    // the modules that hold only numbers take the simple path.
    int64_t largest = 0;
    for (const auto& m : prog_.modules) largest = std::max(largest, m->frameCells);
    // The depth is widened to 64 bits before 1 is added and the product taken. With a largest
    // frame of 10 cells and a depth limit of 999, 10 * 1000 = 10000 is compared with the bound.
    // This must be settled before any body is compiled, because call nodes read countCells_ to set
    // simpleCall.
    countCells_ = largest > 0 && largest * (static_cast<int64_t>(opt_.maxDepth) + 1) > kMaxLiveCells;
    for (auto& cm : modules_) {
        compiling_ = cm.m;
        cm.body = compile(cm.m->body);
    }
    // Cleared so that a RETOURNER in the main body is not compiled as one of the last module.
    compiling_ = nullptr;
    main_ = compile(prog_.body);
}

}  // namespace q
