// The bit, shift, modulo, compound, negate and absolute-value, random, range, swap and array
// handlers, one entry per instruction id, listed once so that declarations and definitions cannot
// drift apart.
#pragma once

// Func_{D}_Equ_{A}_{op}_{B}: (destination, left, operation, right).
#define BIT_HANDLERS(X) \
    X(Reg, Reg, AND, Reg) \
    X(Reg, Reg, AND, Const) \
    X(Reg, Reg, AND, Chr) \
    X(Reg, Reg, AND, Obj) \
    X(Reg, Chr, AND, Const) \
    X(Reg, Chr, AND, Chr) \
    X(Reg, Chr, AND, Obj) \
    X(Reg, Obj, AND, Const) \
    X(Reg, Obj, AND, Obj) \
    X(Chr, Reg, AND, Reg) \
    X(Chr, Reg, AND, Const) \
    X(Chr, Reg, AND, Chr) \
    X(Chr, Reg, AND, Obj) \
    X(Chr, Chr, AND, Const) \
    X(Chr, Chr, AND, Chr) \
    X(Chr, Chr, AND, Obj) \
    X(Chr, Obj, AND, Const) \
    X(Chr, Obj, AND, Obj) \
    X(Obj, Reg, AND, Reg) \
    X(Obj, Reg, AND, Const) \
    X(Obj, Reg, AND, Chr) \
    X(Obj, Reg, AND, Obj) \
    X(Obj, Chr, AND, Const) \
    X(Obj, Chr, AND, Chr) \
    X(Obj, Chr, AND, Obj) \
    X(Obj, Obj, AND, Const) \
    X(Obj, Obj, AND, Obj) \
    X(Reg, Reg, OR, Reg) \
    X(Reg, Reg, OR, Const) \
    X(Reg, Reg, OR, Chr) \
    X(Reg, Reg, OR, Obj) \
    X(Reg, Chr, OR, Const) \
    X(Reg, Chr, OR, Chr) \
    X(Reg, Chr, OR, Obj) \
    X(Reg, Obj, OR, Const) \
    X(Reg, Obj, OR, Obj) \
    X(Chr, Reg, OR, Reg) \
    X(Chr, Reg, OR, Const) \
    X(Chr, Reg, OR, Chr) \
    X(Chr, Reg, OR, Obj) \
    X(Chr, Chr, OR, Const) \
    X(Chr, Chr, OR, Chr) \
    X(Chr, Chr, OR, Obj) \
    X(Chr, Obj, OR, Const) \
    X(Chr, Obj, OR, Obj) \
    X(Obj, Reg, OR, Reg) \
    X(Obj, Reg, OR, Const) \
    X(Obj, Reg, OR, Chr) \
    X(Obj, Reg, OR, Obj) \
    X(Obj, Chr, OR, Const) \
    X(Obj, Chr, OR, Chr) \
    X(Obj, Chr, OR, Obj) \
    X(Obj, Obj, OR, Const) \
    X(Obj, Obj, OR, Obj) \
    X(Reg, Reg, XOR, Reg) \
    X(Reg, Reg, XOR, Const) \
    X(Reg, Reg, XOR, Chr) \
    X(Reg, Reg, XOR, Obj) \
    X(Reg, Chr, XOR, Const) \
    X(Reg, Chr, XOR, Chr) \
    X(Reg, Chr, XOR, Obj) \
    X(Reg, Obj, XOR, Const) \
    X(Reg, Obj, XOR, Obj) \
    X(Chr, Reg, XOR, Reg) \
    X(Chr, Reg, XOR, Const) \
    X(Chr, Reg, XOR, Chr) \
    X(Chr, Reg, XOR, Obj) \
    X(Chr, Chr, XOR, Const) \
    X(Chr, Chr, XOR, Chr) \
    X(Chr, Chr, XOR, Obj) \
    X(Chr, Obj, XOR, Const) \
    X(Chr, Obj, XOR, Obj) \
    X(Obj, Reg, XOR, Reg) \
    X(Obj, Reg, XOR, Const) \
    X(Obj, Reg, XOR, Chr) \
    X(Obj, Reg, XOR, Obj) \
    X(Obj, Chr, XOR, Const) \
    X(Obj, Chr, XOR, Chr) \
    X(Obj, Chr, XOR, Obj) \
    X(Obj, Obj, XOR, Const) \
    X(Obj, Obj, XOR, Obj) \
    X(Reg, Reg, LShift, Reg) \
    X(Reg, Reg, LShift, Const) \
    X(Reg, Reg, LShift, Chr) \
    X(Reg, Reg, LShift, Obj) \
    X(Reg, Chr, LShift, Reg) \
    X(Reg, Chr, LShift, Const) \
    X(Reg, Chr, LShift, Chr) \
    X(Reg, Chr, LShift, Obj) \
    X(Reg, Obj, LShift, Reg) \
    X(Reg, Obj, LShift, Const) \
    X(Reg, Obj, LShift, Chr) \
    X(Reg, Obj, LShift, Obj) \
    X(Chr, Reg, LShift, Reg) \
    X(Chr, Reg, LShift, Const) \
    X(Chr, Reg, LShift, Chr) \
    X(Chr, Reg, LShift, Obj) \
    X(Chr, Chr, LShift, Reg) \
    X(Chr, Chr, LShift, Const) \
    X(Chr, Chr, LShift, Chr) \
    X(Chr, Chr, LShift, Obj) \
    X(Chr, Obj, LShift, Reg) \
    X(Chr, Obj, LShift, Const) \
    X(Chr, Obj, LShift, Chr) \
    X(Chr, Obj, LShift, Obj) \
    X(Obj, Reg, LShift, Reg) \
    X(Obj, Reg, LShift, Const) \
    X(Obj, Reg, LShift, Chr) \
    X(Obj, Reg, LShift, Obj) \
    X(Obj, Chr, LShift, Reg) \
    X(Obj, Chr, LShift, Const) \
    X(Obj, Chr, LShift, Chr) \
    X(Obj, Chr, LShift, Obj) \
    X(Obj, Obj, LShift, Reg) \
    X(Obj, Obj, LShift, Const) \
    X(Obj, Obj, LShift, Chr) \
    X(Obj, Obj, LShift, Obj) \
    X(Reg, Reg, RShift, Reg) \
    X(Reg, Reg, RShift, Const) \
    X(Reg, Reg, RShift, Chr) \
    X(Reg, Reg, RShift, Obj) \
    X(Reg, Chr, RShift, Reg) \
    X(Reg, Chr, RShift, Const) \
    X(Reg, Chr, RShift, Chr) \
    X(Reg, Chr, RShift, Obj) \
    X(Reg, Obj, RShift, Reg) \
    X(Reg, Obj, RShift, Const) \
    X(Reg, Obj, RShift, Chr) \
    X(Reg, Obj, RShift, Obj) \
    X(Chr, Reg, RShift, Reg) \
    X(Chr, Reg, RShift, Const) \
    X(Chr, Reg, RShift, Chr) \
    X(Chr, Reg, RShift, Obj) \
    X(Chr, Chr, RShift, Reg) \
    X(Chr, Chr, RShift, Const) \
    X(Chr, Chr, RShift, Chr) \
    X(Chr, Chr, RShift, Obj) \
    X(Chr, Obj, RShift, Reg) \
    X(Chr, Obj, RShift, Const) \
    X(Chr, Obj, RShift, Chr) \
    X(Chr, Obj, RShift, Obj) \
    X(Obj, Reg, RShift, Reg) \
    X(Obj, Reg, RShift, Const) \
    X(Obj, Reg, RShift, Chr) \
    X(Obj, Reg, RShift, Obj) \
    X(Obj, Chr, RShift, Reg) \
    X(Obj, Chr, RShift, Const) \
    X(Obj, Chr, RShift, Chr) \
    X(Obj, Chr, RShift, Obj) \
    X(Obj, Obj, RShift, Reg) \
    X(Obj, Obj, RShift, Const) \
    X(Obj, Obj, RShift, Chr) \
    X(Obj, Obj, RShift, Obj) \
    X(Reg, Reg, Mod, Reg) \
    X(Reg, Reg, Mod, Const) \
    X(Reg, Reg, Mod, Chr) \
    X(Reg, Reg, Mod, Obj) \
    X(Reg, Chr, Mod, Reg) \
    X(Reg, Chr, Mod, Const) \
    X(Reg, Chr, Mod, Chr) \
    X(Reg, Chr, Mod, Obj) \
    X(Reg, Obj, Mod, Reg) \
    X(Reg, Obj, Mod, Const) \
    X(Reg, Obj, Mod, Chr) \
    X(Reg, Obj, Mod, Obj) \
    X(Chr, Reg, Mod, Reg) \
    X(Chr, Reg, Mod, Const) \
    X(Chr, Reg, Mod, Chr) \
    X(Chr, Reg, Mod, Obj) \
    X(Chr, Chr, Mod, Reg) \
    X(Chr, Chr, Mod, Const) \
    X(Chr, Chr, Mod, Chr) \
    X(Chr, Chr, Mod, Obj) \
    X(Chr, Obj, Mod, Reg) \
    X(Chr, Obj, Mod, Const) \
    X(Chr, Obj, Mod, Chr) \
    X(Chr, Obj, Mod, Obj) \
    X(Obj, Reg, Mod, Reg) \
    X(Obj, Reg, Mod, Const) \
    X(Obj, Reg, Mod, Chr) \
    X(Obj, Reg, Mod, Obj) \
    X(Obj, Chr, Mod, Reg) \
    X(Obj, Chr, Mod, Const) \
    X(Obj, Chr, Mod, Chr) \
    X(Obj, Chr, Mod, Obj) \
    X(Obj, Obj, Mod, Reg) \
    X(Obj, Obj, Mod, Const) \
    X(Obj, Obj, Mod, Chr) \
    X(Obj, Obj, Mod, Obj)

// Func_{D}_Equ_Const_{op}_{B}: (destination, operation, right).
#define CONSTANT_LEFT_HANDLERS(X) \
    X(Reg, LShift, Reg) \
    X(Reg, LShift, Const) \
    X(Reg, LShift, Chr) \
    X(Reg, LShift, Obj) \
    X(Chr, LShift, Reg) \
    X(Chr, LShift, Const) \
    X(Chr, LShift, Chr) \
    X(Chr, LShift, Obj) \
    X(Obj, LShift, Reg) \
    X(Obj, LShift, Const) \
    X(Obj, LShift, Chr) \
    X(Obj, LShift, Obj) \
    X(Reg, RShift, Reg) \
    X(Reg, RShift, Const) \
    X(Reg, RShift, Chr) \
    X(Reg, RShift, Obj) \
    X(Chr, RShift, Reg) \
    X(Chr, RShift, Const) \
    X(Chr, RShift, Chr) \
    X(Chr, RShift, Obj) \
    X(Obj, RShift, Reg) \
    X(Obj, RShift, Const) \
    X(Obj, RShift, Chr) \
    X(Obj, RShift, Obj) \
    X(Reg, Mod, Reg) \
    X(Reg, Mod, Const) \
    X(Reg, Mod, Chr) \
    X(Reg, Mod, Obj) \
    X(Chr, Mod, Reg) \
    X(Chr, Mod, Const) \
    X(Chr, Mod, Chr) \
    X(Chr, Mod, Obj) \
    X(Obj, Mod, Reg) \
    X(Obj, Mod, Const) \
    X(Obj, Mod, Chr) \
    X(Obj, Mod, Obj)

// Func_{D}_{op}Equ_{S}: (destination, operation, source).
#define COMPOUND_HANDLERS(X) \
    X(Reg, Plus, Reg) \
    X(Reg, Minus, Reg) \
    X(Reg, Mul, Reg) \
    X(Reg, Div, Reg) \
    X(Reg, Mod, Reg) \
    X(Reg, AND, Reg) \
    X(Reg, OR, Reg) \
    X(Reg, XOR, Reg) \
    X(Reg, LSH, Reg) \
    X(Reg, RSH, Reg) \
    X(Reg, Plus, Chr) \
    X(Reg, Minus, Chr) \
    X(Reg, Mul, Chr) \
    X(Reg, Div, Chr) \
    X(Reg, Mod, Chr) \
    X(Reg, AND, Chr) \
    X(Reg, OR, Chr) \
    X(Reg, XOR, Chr) \
    X(Reg, LSH, Chr) \
    X(Reg, RSH, Chr) \
    X(Reg, Plus, Obj) \
    X(Reg, Minus, Obj) \
    X(Reg, Mul, Obj) \
    X(Reg, Div, Obj) \
    X(Reg, Mod, Obj) \
    X(Reg, AND, Obj) \
    X(Reg, OR, Obj) \
    X(Reg, XOR, Obj) \
    X(Reg, LSH, Obj) \
    X(Reg, RSH, Obj) \
    X(Reg, Plus, Const) \
    X(Reg, Minus, Const) \
    X(Reg, Mul, Const) \
    X(Reg, Div, Const) \
    X(Reg, Mod, Const) \
    X(Reg, AND, Const) \
    X(Reg, OR, Const) \
    X(Reg, XOR, Const) \
    X(Reg, LSH, Const) \
    X(Reg, RSH, Const) \
    X(Chr, Plus, Reg) \
    X(Chr, Minus, Reg) \
    X(Chr, Mul, Reg) \
    X(Chr, Div, Reg) \
    X(Chr, Mod, Reg) \
    X(Chr, AND, Reg) \
    X(Chr, OR, Reg) \
    X(Chr, XOR, Reg) \
    X(Chr, LSH, Reg) \
    X(Chr, RSH, Reg) \
    X(Chr, Plus, Chr) \
    X(Chr, Minus, Chr) \
    X(Chr, Mul, Chr) \
    X(Chr, Div, Chr) \
    X(Chr, Mod, Chr) \
    X(Chr, AND, Chr) \
    X(Chr, OR, Chr) \
    X(Chr, XOR, Chr) \
    X(Chr, LSH, Chr) \
    X(Chr, RSH, Chr) \
    X(Chr, Plus, Obj) \
    X(Chr, Minus, Obj) \
    X(Chr, Mul, Obj) \
    X(Chr, Div, Obj) \
    X(Chr, Mod, Obj) \
    X(Chr, AND, Obj) \
    X(Chr, OR, Obj) \
    X(Chr, XOR, Obj) \
    X(Chr, LSH, Obj) \
    X(Chr, RSH, Obj) \
    X(Chr, Plus, Const) \
    X(Chr, Minus, Const) \
    X(Chr, Mul, Const) \
    X(Chr, Div, Const) \
    X(Chr, Mod, Const) \
    X(Chr, AND, Const) \
    X(Chr, OR, Const) \
    X(Chr, XOR, Const) \
    X(Chr, LSH, Const) \
    X(Chr, RSH, Const) \
    X(Obj, Plus, Reg) \
    X(Obj, Minus, Reg) \
    X(Obj, Mul, Reg) \
    X(Obj, Div, Reg) \
    X(Obj, Mod, Reg) \
    X(Obj, AND, Reg) \
    X(Obj, OR, Reg) \
    X(Obj, XOR, Reg) \
    X(Obj, LSH, Reg) \
    X(Obj, RSH, Reg) \
    X(Obj, Plus, Chr) \
    X(Obj, Minus, Chr) \
    X(Obj, Mul, Chr) \
    X(Obj, Div, Chr) \
    X(Obj, Mod, Chr) \
    X(Obj, AND, Chr) \
    X(Obj, OR, Chr) \
    X(Obj, XOR, Chr) \
    X(Obj, LSH, Chr) \
    X(Obj, RSH, Chr) \
    X(Obj, Plus, Obj) \
    X(Obj, Minus, Obj) \
    X(Obj, Mul, Obj) \
    X(Obj, Div, Obj) \
    X(Obj, Mod, Obj) \
    X(Obj, AND, Obj) \
    X(Obj, OR, Obj) \
    X(Obj, XOR, Obj) \
    X(Obj, LSH, Obj) \
    X(Obj, RSH, Obj) \
    X(Obj, Plus, Const) \
    X(Obj, Minus, Const) \
    X(Obj, Mul, Const) \
    X(Obj, Div, Const) \
    X(Obj, Mod, Const) \
    X(Obj, AND, Const) \
    X(Obj, OR, Const) \
    X(Obj, XOR, Const) \
    X(Obj, LSH, Const) \
    X(Obj, RSH, Const) \
    X(Reg, Pow, Reg) \
    X(Reg, Pow, Chr) \
    X(Reg, Pow, Obj) \
    X(Reg, Pow, Const) \
    X(Obj, Pow, Reg) \
    X(Obj, Pow, Chr) \
    X(Obj, Pow, Obj) \
    X(Obj, Pow, Const) \
    X(Chr, Pow, Reg) \
    X(Chr, Pow, Chr) \
    X(Chr, Pow, Obj) \
    X(Chr, Pow, Const)

// Func_{op}_{C}: (operation, target).
#define IN_PLACE_HANDLERS(X) \
    X(Increase, Reg) \
    X(Increase, Chr) \
    X(Increase, Obj) \
    X(Decrease, Reg) \
    X(Decrease, Chr) \
    X(Decrease, Obj) \
    X(Neg, Reg) \
    X(Neg, Chr) \
    X(Neg, Obj) \
    X(Abs, Reg) \
    X(Abs, Chr) \
    X(Abs, Obj)

// Func_{D}_Equ_{op}_{S}: (destination, operation, source).
#define FROM_SOURCE_HANDLERS(X) \
    X(Reg, Neg, Reg) \
    X(Reg, Neg, Chr) \
    X(Reg, Neg, Obj) \
    X(Chr, Neg, Reg) \
    X(Chr, Neg, Chr) \
    X(Chr, Neg, Obj) \
    X(Obj, Neg, Reg) \
    X(Obj, Neg, Chr) \
    X(Obj, Neg, Obj) \
    X(Reg, Abs, Reg) \
    X(Reg, Abs, Chr) \
    X(Reg, Abs, Obj) \
    X(Chr, Abs, Reg) \
    X(Chr, Abs, Chr) \
    X(Chr, Abs, Obj) \
    X(Obj, Abs, Reg) \
    X(Obj, Abs, Chr) \
    X(Obj, Abs, Obj)

// Func_{D}_Equ_Rand_{K}_Range: (destination, class of the bounds).
#define RAND_HANDLERS(X) \
    X(Reg, Const) \
    X(Chr, Const) \
    X(Obj, Const) \
    X(Reg, Reg) \
    X(Chr, Reg) \
    X(Obj, Reg)

// Func_{C}_SetRange: (class).
#define SETRANGE_HANDLERS(X) \
    X(Reg) \
    X(Chr) \
    X(Obj)

// Func_Swap_{A}_{B}: both places through lock slot 3.
#define SWAP_HANDLERS(X) \
    X(Reg, Reg) \
    X(Reg, Chr) \
    X(Reg, Obj) \
    X(Obj, Chr) \
    X(Obj, Obj) \
    X(Chr, Chr)

// Func_SwapOther_{A}_{B}: the first place through lock slot 1, the second through slot 3.
#define SWAP_OTHER_HANDLERS(X) \
    X(Obj, Obj) \
    X(Chr, Chr)

// Func_{D}_GetArray_{A}A_{I}I: (destination, array, element number).
#define GET_ARRAY_HANDLERS(X) \
    X(Reg, Reg, Reg) \
    X(Reg, Reg, Chr) \
    X(Reg, Reg, Obj) \
    X(Reg, Chr, Reg) \
    X(Reg, Chr, Chr) \
    X(Reg, Chr, Obj) \
    X(Reg, Obj, Reg) \
    X(Reg, Obj, Chr) \
    X(Reg, Obj, Obj) \
    X(Chr, Reg, Reg) \
    X(Chr, Reg, Chr) \
    X(Chr, Reg, Obj) \
    X(Chr, Chr, Reg) \
    X(Chr, Chr, Chr) \
    X(Chr, Chr, Obj) \
    X(Chr, Obj, Reg) \
    X(Chr, Obj, Chr) \
    X(Chr, Obj, Obj) \
    X(Obj, Reg, Reg) \
    X(Obj, Reg, Chr) \
    X(Obj, Reg, Obj) \
    X(Obj, Chr, Reg) \
    X(Obj, Chr, Chr) \
    X(Obj, Chr, Obj) \
    X(Obj, Obj, Reg) \
    X(Obj, Obj, Chr) \
    X(Obj, Obj, Obj)

// Func_PutArray_{A}A_{I}I_{V}D: (array, element number, value).
#define PUT_ARRAY_HANDLERS(X) \
    X(Reg, Reg, Reg) \
    X(Reg, Reg, Chr) \
    X(Reg, Reg, Obj) \
    X(Reg, Reg, Const) \
    X(Reg, Chr, Reg) \
    X(Reg, Chr, Chr) \
    X(Reg, Chr, Obj) \
    X(Reg, Chr, Const) \
    X(Reg, Obj, Reg) \
    X(Reg, Obj, Chr) \
    X(Reg, Obj, Obj) \
    X(Reg, Obj, Const) \
    X(Chr, Reg, Reg) \
    X(Chr, Reg, Chr) \
    X(Chr, Reg, Obj) \
    X(Chr, Reg, Const) \
    X(Chr, Chr, Reg) \
    X(Chr, Chr, Chr) \
    X(Chr, Chr, Obj) \
    X(Chr, Chr, Const) \
    X(Chr, Obj, Reg) \
    X(Chr, Obj, Chr) \
    X(Chr, Obj, Obj) \
    X(Chr, Obj, Const) \
    X(Obj, Reg, Reg) \
    X(Obj, Reg, Chr) \
    X(Obj, Reg, Obj) \
    X(Obj, Reg, Const) \
    X(Obj, Chr, Reg) \
    X(Obj, Chr, Chr) \
    X(Obj, Chr, Obj) \
    X(Obj, Chr, Const) \
    X(Obj, Obj, Reg) \
    X(Obj, Obj, Chr) \
    X(Obj, Obj, Obj) \
    X(Obj, Obj, Const)

// Func_{D}_GetTable_{size}_{T}T_{I}I: (destination, element size, table, element number), one row
// per id from 1284 on, in id order.
#define GET_TABLE_HANDLERS(X) \
    X(Reg, BYTE, Const, Reg) \
    X(Reg, WORD, Const, Reg) \
    X(Reg, DWORD, Const, Reg) \
    X(Reg, BYTE, Const, Chr) \
    X(Reg, WORD, Const, Chr) \
    X(Reg, DWORD, Const, Chr) \
    X(Reg, BYTE, Const, Obj) \
    X(Reg, WORD, Const, Obj) \
    X(Reg, DWORD, Const, Obj) \
    X(Reg, BYTE, Reg, Reg) \
    X(Reg, WORD, Reg, Reg) \
    X(Reg, DWORD, Reg, Reg) \
    X(Reg, BYTE, Reg, Chr) \
    X(Reg, WORD, Reg, Chr) \
    X(Reg, DWORD, Reg, Chr) \
    X(Reg, BYTE, Reg, Obj) \
    X(Reg, WORD, Reg, Obj) \
    X(Reg, DWORD, Reg, Obj) \
    X(Reg, BYTE, Chr, Reg) \
    X(Reg, WORD, Chr, Reg) \
    X(Reg, DWORD, Chr, Reg) \
    X(Reg, BYTE, Chr, Chr) \
    X(Reg, WORD, Chr, Chr) \
    X(Reg, DWORD, Chr, Chr) \
    X(Reg, BYTE, Chr, Obj) \
    X(Reg, WORD, Chr, Obj) \
    X(Reg, DWORD, Chr, Obj) \
    X(Reg, BYTE, Obj, Reg) \
    X(Reg, WORD, Obj, Reg) \
    X(Reg, DWORD, Obj, Reg) \
    X(Reg, BYTE, Obj, Chr) \
    X(Reg, WORD, Obj, Chr) \
    X(Reg, DWORD, Obj, Chr) \
    X(Reg, BYTE, Obj, Obj) \
    X(Reg, WORD, Obj, Obj) \
    X(Reg, DWORD, Obj, Obj) \
    X(Chr, BYTE, Const, Reg) \
    X(Chr, WORD, Const, Reg) \
    X(Chr, DWORD, Const, Reg) \
    X(Chr, BYTE, Const, Chr) \
    X(Chr, WORD, Const, Chr) \
    X(Chr, DWORD, Const, Chr) \
    X(Chr, BYTE, Const, Obj) \
    X(Chr, WORD, Const, Obj) \
    X(Chr, DWORD, Const, Obj) \
    X(Chr, BYTE, Reg, Reg) \
    X(Chr, WORD, Reg, Reg) \
    X(Chr, DWORD, Reg, Reg) \
    X(Chr, BYTE, Reg, Chr) \
    X(Chr, WORD, Reg, Chr) \
    X(Chr, DWORD, Reg, Chr) \
    X(Chr, BYTE, Reg, Obj) \
    X(Chr, WORD, Reg, Obj) \
    X(Chr, DWORD, Reg, Obj) \
    X(Chr, BYTE, Chr, Reg) \
    X(Chr, WORD, Chr, Reg) \
    X(Chr, DWORD, Chr, Reg) \
    X(Chr, BYTE, Chr, Chr) \
    X(Chr, WORD, Chr, Chr) \
    X(Chr, DWORD, Chr, Chr) \
    X(Chr, BYTE, Chr, Obj) \
    X(Chr, WORD, Chr, Obj) \
    X(Chr, DWORD, Chr, Obj) \
    X(Chr, BYTE, Obj, Reg) \
    X(Chr, WORD, Obj, Reg) \
    X(Chr, DWORD, Obj, Reg) \
    X(Chr, BYTE, Obj, Chr) \
    X(Chr, WORD, Obj, Chr) \
    X(Chr, DWORD, Obj, Chr) \
    X(Chr, BYTE, Obj, Obj) \
    X(Chr, WORD, Obj, Obj) \
    X(Chr, DWORD, Obj, Obj) \
    X(Obj, BYTE, Const, Reg) \
    X(Obj, WORD, Const, Reg) \
    X(Obj, DWORD, Const, Reg) \
    X(Obj, BYTE, Const, Chr) \
    X(Obj, WORD, Const, Chr) \
    X(Obj, DWORD, Const, Chr) \
    X(Obj, BYTE, Const, Obj) \
    X(Obj, WORD, Const, Obj) \
    X(Obj, DWORD, Const, Obj) \
    X(Obj, BYTE, Reg, Reg) \
    X(Obj, WORD, Reg, Reg) \
    X(Obj, DWORD, Reg, Reg) \
    X(Obj, BYTE, Reg, Chr) \
    X(Obj, WORD, Reg, Chr) \
    X(Obj, DWORD, Reg, Chr) \
    X(Obj, BYTE, Reg, Obj) \
    X(Obj, WORD, Reg, Obj) \
    X(Obj, DWORD, Reg, Obj) \
    X(Obj, BYTE, Chr, Reg) \
    X(Obj, WORD, Chr, Reg) \
    X(Obj, DWORD, Chr, Reg) \
    X(Obj, BYTE, Chr, Chr) \
    X(Obj, WORD, Chr, Chr) \
    X(Obj, DWORD, Chr, Chr) \
    X(Obj, BYTE, Chr, Obj) \
    X(Obj, WORD, Chr, Obj) \
    X(Obj, DWORD, Chr, Obj) \
    X(Obj, BYTE, Obj, Reg) \
    X(Obj, WORD, Obj, Reg) \
    X(Obj, DWORD, Obj, Reg) \
    X(Obj, BYTE, Obj, Chr) \
    X(Obj, WORD, Obj, Chr) \
    X(Obj, DWORD, Obj, Chr) \
    X(Obj, BYTE, Obj, Obj) \
    X(Obj, WORD, Obj, Obj) \
    X(Obj, DWORD, Obj, Obj)
