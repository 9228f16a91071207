#include "script/script.h"

FuncMeta GameFuncData;
uint16_t CurrFuncID;
