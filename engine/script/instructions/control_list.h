// The function-control handlers that act on another context's scheduler, one row per handler, as
// (action, target, source of the function number): Func_<action>_Function_<target>_<source>. Each
// user supplies the row macro.
#pragma once

#define CONTROL_ACTIONS(X, T, S) X(Call, T, S) X(Run, T, S) X(Stop, T, S)

#define CONTEXT_CONTROL_HANDLERS(X)      \
    CONTROL_ACTIONS(X, CurrPlayer, Reg)  \
    CONTROL_ACTIONS(X, CurrPlayer, Chr)  \
    CONTROL_ACTIONS(X, CurrPlayer, PList) \
    CONTROL_ACTIONS(X, LockedPlayer, Reg) \
    CONTROL_ACTIONS(X, LockedPlayer, Chr) \
    CONTROL_ACTIONS(X, LockedPlayer, PList) \
    CONTROL_ACTIONS(X, CurrObject, Reg)  \
    CONTROL_ACTIONS(X, CurrObject, Obj)  \
    CONTROL_ACTIONS(X, CurrObject, OConst) \
    CONTROL_ACTIONS(X, LockedObject, Reg) \
    CONTROL_ACTIONS(X, LockedObject, Obj) \
    CONTROL_ACTIONS(X, LockedObject, OConst)

// Func_<action>_Game_Function: the game's scheduler, a register-or-constant number.
#define GAME_CONTROL_HANDLERS(X) X(Call) X(Run) X(Stop)

// Func_<action>_Function_CharVar: the running scheduler, the number in a current player's value.
#define CHARVAR_CONTROL_HANDLERS(X) X(Call) X(Run) X(Stop)
// Func_<action>_Function_CharListing: the running scheduler, a register-or-constant number of the
// current player's character's own functions.
#define CHARLISTING_CONTROL_HANDLERS(X) X(Call) X(Run) X(Stop)
