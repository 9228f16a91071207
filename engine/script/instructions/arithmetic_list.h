// The assignment and two-source arithmetic handlers, one entry per instruction id, listed once
// so that declarations and definitions cannot drift apart.
#pragma once

// Func_{D}_Equ_{S}: (destination, source).
#define ASSIGNMENT_HANDLERS(X) \
    X(Reg, Reg) \
    X(Reg, Const) \
    X(Chr, Const) \
    X(Chr, Reg) \
    X(Reg, Chr) \
    X(Reg, Obj) \
    X(Chr, Obj) \
    X(Obj, Chr) \
    X(Obj, Reg) \
    X(Obj, Const) \
    X(Chr, Chr) \
    X(Obj, Obj)

// Func_{A}_{op}_{B} into a register: (left, operation, right).
#define REGISTER_DESTINATION_HANDLERS(X) \
    X(Reg, Plus, Reg) \
    X(Reg, Minus, Reg) \
    X(Reg, Mul, Reg) \
    X(Reg, Div, Reg) \
    X(Reg, Pow, Reg) \
    X(Reg, Root, Reg) \
    X(Reg, Plus, Const) \
    X(Reg, Minus, Const) \
    X(Reg, Mul, Const) \
    X(Reg, Div, Const) \
    X(Reg, Pow, Const) \
    X(Reg, Root, Const) \
    X(Const, Minus, Reg) \
    X(Const, Div, Reg) \
    X(Const, Pow, Reg) \
    X(Const, Root, Reg) \
    X(Chr, Plus, Reg) \
    X(Chr, Minus, Reg) \
    X(Chr, Mul, Reg) \
    X(Chr, Div, Reg) \
    X(Chr, Pow, Reg) \
    X(Reg, Minus, Chr) \
    X(Reg, Div, Chr) \
    X(Reg, Pow, Chr) \
    X(Chr, Plus, Const) \
    X(Chr, Minus, Const) \
    X(Chr, Mul, Const) \
    X(Chr, Div, Const) \
    X(Chr, Pow, Const) \
    X(Const, Minus, Chr) \
    X(Const, Div, Chr) \
    X(Const, Pow, Chr) \
    X(Chr, Plus, Obj) \
    X(Chr, Minus, Obj) \
    X(Chr, Mul, Obj) \
    X(Chr, Div, Obj) \
    X(Chr, Pow, Obj) \
    X(Obj, Minus, Chr) \
    X(Obj, Div, Chr) \
    X(Obj, Pow, Chr) \
    X(Chr, Plus, Chr) \
    X(Chr, Minus, Chr) \
    X(Chr, Mul, Chr) \
    X(Chr, Div, Chr) \
    X(Chr, Pow, Chr) \
    X(Obj, Plus, Obj) \
    X(Obj, Minus, Obj) \
    X(Obj, Mul, Obj) \
    X(Obj, Div, Obj) \
    X(Obj, Pow, Obj) \
    X(Obj, Plus, Reg) \
    X(Obj, Minus, Reg) \
    X(Obj, Mul, Reg) \
    X(Obj, Div, Reg) \
    X(Obj, Pow, Reg) \
    X(Reg, Minus, Obj) \
    X(Reg, Div, Obj) \
    X(Reg, Pow, Obj) \
    X(Obj, Plus, Const) \
    X(Obj, Minus, Const) \
    X(Obj, Mul, Const) \
    X(Obj, Div, Const) \
    X(Obj, Pow, Const) \
    X(Const, Minus, Obj) \
    X(Const, Div, Obj) \
    X(Const, Pow, Obj)

// Func_{D}_Equ_{A}_{op}_{B}: (destination, left, operation, right).
#define VALUE_DESTINATION_HANDLERS(X) \
    X(Chr, Reg, Plus, Reg) \
    X(Chr, Reg, Minus, Reg) \
    X(Chr, Reg, Mul, Reg) \
    X(Chr, Reg, Div, Reg) \
    X(Chr, Reg, Pow, Reg) \
    X(Chr, Reg, Plus, Const) \
    X(Chr, Reg, Minus, Const) \
    X(Chr, Reg, Mul, Const) \
    X(Chr, Reg, Div, Const) \
    X(Chr, Reg, Pow, Const) \
    X(Chr, Const, Minus, Reg) \
    X(Chr, Const, Div, Reg) \
    X(Chr, Const, Pow, Reg) \
    X(Chr, Chr, Plus, Reg) \
    X(Chr, Chr, Minus, Reg) \
    X(Chr, Chr, Mul, Reg) \
    X(Chr, Chr, Div, Reg) \
    X(Chr, Chr, Pow, Reg) \
    X(Chr, Reg, Minus, Chr) \
    X(Chr, Reg, Div, Chr) \
    X(Chr, Reg, Pow, Chr) \
    X(Chr, Chr, Plus, Const) \
    X(Chr, Chr, Minus, Const) \
    X(Chr, Chr, Mul, Const) \
    X(Chr, Chr, Div, Const) \
    X(Chr, Chr, Pow, Const) \
    X(Chr, Const, Minus, Chr) \
    X(Chr, Const, Div, Chr) \
    X(Chr, Const, Pow, Chr) \
    X(Chr, Chr, Plus, Obj) \
    X(Chr, Chr, Minus, Obj) \
    X(Chr, Chr, Mul, Obj) \
    X(Chr, Chr, Div, Obj) \
    X(Chr, Chr, Pow, Obj) \
    X(Chr, Obj, Minus, Chr) \
    X(Chr, Obj, Div, Chr) \
    X(Chr, Obj, Pow, Chr) \
    X(Chr, Chr, Plus, Chr) \
    X(Chr, Chr, Minus, Chr) \
    X(Chr, Chr, Mul, Chr) \
    X(Chr, Chr, Div, Chr) \
    X(Chr, Chr, Pow, Chr) \
    X(Chr, Obj, Plus, Obj) \
    X(Chr, Obj, Minus, Obj) \
    X(Chr, Obj, Mul, Obj) \
    X(Chr, Obj, Div, Obj) \
    X(Chr, Obj, Pow, Obj) \
    X(Chr, Obj, Plus, Reg) \
    X(Chr, Obj, Minus, Reg) \
    X(Chr, Obj, Mul, Reg) \
    X(Chr, Obj, Div, Reg) \
    X(Chr, Obj, Pow, Reg) \
    X(Chr, Reg, Minus, Obj) \
    X(Chr, Reg, Div, Obj) \
    X(Chr, Reg, Pow, Obj) \
    X(Chr, Obj, Plus, Const) \
    X(Chr, Obj, Minus, Const) \
    X(Chr, Obj, Mul, Const) \
    X(Chr, Obj, Div, Const) \
    X(Chr, Obj, Pow, Const) \
    X(Chr, Const, Minus, Obj) \
    X(Chr, Const, Div, Obj) \
    X(Chr, Const, Pow, Obj) \
    X(Obj, Reg, Plus, Reg) \
    X(Obj, Reg, Minus, Reg) \
    X(Obj, Reg, Mul, Reg) \
    X(Obj, Reg, Div, Reg) \
    X(Obj, Reg, Pow, Reg) \
    X(Obj, Reg, Plus, Const) \
    X(Obj, Reg, Minus, Const) \
    X(Obj, Reg, Mul, Const) \
    X(Obj, Reg, Div, Const) \
    X(Obj, Reg, Pow, Const) \
    X(Obj, Const, Minus, Reg) \
    X(Obj, Const, Div, Reg) \
    X(Obj, Const, Pow, Reg) \
    X(Obj, Chr, Plus, Reg) \
    X(Obj, Chr, Minus, Reg) \
    X(Obj, Chr, Mul, Reg) \
    X(Obj, Chr, Div, Reg) \
    X(Obj, Chr, Pow, Reg) \
    X(Obj, Reg, Minus, Chr) \
    X(Obj, Reg, Div, Chr) \
    X(Obj, Reg, Pow, Chr) \
    X(Obj, Chr, Plus, Const) \
    X(Obj, Chr, Minus, Const) \
    X(Obj, Chr, Mul, Const) \
    X(Obj, Chr, Div, Const) \
    X(Obj, Chr, Pow, Const) \
    X(Obj, Const, Minus, Chr) \
    X(Obj, Const, Div, Chr) \
    X(Obj, Const, Pow, Chr) \
    X(Obj, Chr, Plus, Obj) \
    X(Obj, Chr, Minus, Obj) \
    X(Obj, Chr, Mul, Obj) \
    X(Obj, Chr, Div, Obj) \
    X(Obj, Chr, Pow, Obj) \
    X(Obj, Obj, Minus, Chr) \
    X(Obj, Obj, Div, Chr) \
    X(Obj, Obj, Pow, Chr) \
    X(Obj, Chr, Plus, Chr) \
    X(Obj, Chr, Minus, Chr) \
    X(Obj, Chr, Mul, Chr) \
    X(Obj, Chr, Div, Chr) \
    X(Obj, Chr, Pow, Chr) \
    X(Obj, Obj, Plus, Obj) \
    X(Obj, Obj, Minus, Obj) \
    X(Obj, Obj, Mul, Obj) \
    X(Obj, Obj, Div, Obj) \
    X(Obj, Obj, Pow, Obj) \
    X(Obj, Obj, Plus, Reg) \
    X(Obj, Obj, Minus, Reg) \
    X(Obj, Obj, Mul, Reg) \
    X(Obj, Obj, Div, Reg) \
    X(Obj, Obj, Pow, Reg) \
    X(Obj, Reg, Minus, Obj) \
    X(Obj, Reg, Div, Obj) \
    X(Obj, Reg, Pow, Obj) \
    X(Obj, Obj, Plus, Const) \
    X(Obj, Obj, Minus, Const) \
    X(Obj, Obj, Mul, Const) \
    X(Obj, Obj, Div, Const) \
    X(Obj, Obj, Pow, Const) \
    X(Obj, Const, Minus, Obj) \
    X(Obj, Const, Div, Obj) \
    X(Obj, Const, Pow, Obj)
