// The engine's plain random numbers.
#include "base/base.h"

uint32_t rns;

int rnd()
{
    rns = rns * 1103515245u + 12345u;
    return (int)((rns >> 16) & 0x7FFF);
}
