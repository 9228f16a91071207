#include "script/script.h"

int32_t *Registers;
uint32_t Num_Registers;
