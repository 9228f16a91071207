/*
 * Storage for the interpreter state that handlers share: the current and running schedulers, the
 * yield flag, the requested draw mode and the instruction record being executed.
 */
#include "script/script.h"

FuncStruct *CurrFuncStruct;
FuncStruct *RunningFuncStruct;
uint8_t BreakFunction;
int32_t NewMode;
int32_t *ThisFunc;
