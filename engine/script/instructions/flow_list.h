// The conditional instruction families, one row per handler: the If and While comparisons over
// their operand classes, and the flag tests and changes. Each user supplies the row macro.
#pragma once

// The class pairs a comparison is made for, as (left, right).
#define FLOW_CLASS_PAIRS(X, C) \
    X(Reg, C, Reg)             \
    X(Reg, C, Const)           \
    X(Reg, C, Chr)             \
    X(Chr, C, Const)           \
    X(Chr, C, Chr)             \
    X(Reg, C, Obj)             \
    X(Chr, C, Obj)             \
    X(Obj, C, Const)           \
    X(Obj, C, Obj)

// Func_If_<A>_<C>_<B>: the then-branch runs when A C B holds.
#define IF_HANDLERS(X)            \
    FLOW_CLASS_PAIRS(X, Less)     \
    FLOW_CLASS_PAIRS(X, Great)    \
    FLOW_CLASS_PAIRS(X, LessE)    \
    FLOW_CLASS_PAIRS(X, GreatE)   \
    FLOW_CLASS_PAIRS(X, Equal)    \
    FLOW_CLASS_PAIRS(X, NEqual)

// Func_While_<A>_<C>_<B>: the loop repeats when A C B holds.
#define WHILE_HANDLERS(X)         \
    FLOW_CLASS_PAIRS(X, Equ)      \
    FLOW_CLASS_PAIRS(X, NEqu)     \
    FLOW_CLASS_PAIRS(X, Great)    \
    FLOW_CLASS_PAIRS(X, Less)     \
    FLOW_CLASS_PAIRS(X, GreatE)   \
    FLOW_CLASS_PAIRS(X, LessE)

// (name infix, operand class): the value a flag instruction tests or changes. The infix is empty
// for registers, so the register forms are Func_If_Flag, Func_Set_Flag_ByReg and so on.
#define FLAG_CLASSES(X) \
    X(, Reg)            \
    X(Chr_, Chr)        \
    X(Obj_, Obj)
