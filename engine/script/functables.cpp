#include "script/script.h"

FuncMeta GameFuncData;
FuncMeta MoverFuncsData;
uint16_t CurrFuncID;
