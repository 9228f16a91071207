/*
 * The engine's three folder name buffers, 256 bytes each, kept for the whole run.
 */
#include "game/game.h"

char MainFolder[256];
char DataFolder[256];
char GameFolder[256];
