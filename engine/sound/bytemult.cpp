// The mixer's table of volume products.
#include "sound/sound.h"

uint16_t bytemult[256][256];

void Init_Bytemult()
{
    for (int a = 0; a < 256; a++)
        for (int b = 0; b < 256; b++)
            bytemult[a][b] = uint16_t(a * b);
}
