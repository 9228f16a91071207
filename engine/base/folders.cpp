#include "base/base.h"

char MainFolder[256];
char DataFolder[256];
char GameFolder[256];

uint8_t CMDLN_vmode = 2;
