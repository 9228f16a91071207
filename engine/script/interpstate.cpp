#include "script/script.h"

FuncStruct *CurrFuncStruct;
FuncStruct *RunningFuncStruct;
uint16_t CurrFuncID;
uint8_t BreakFunction;
int32_t *ThisFunc;
