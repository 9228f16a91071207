// The tile blitters of the live view sizes, and the procedures kept for old callers.
#include "CommonIO/blitters/tile_blitter.h"

#define YARV_MEMBER_GROUP TILE_BLITTERS_LIVE
YARV_MEMBER_GROUP(YARV_DEFINE_TILE_BLITTER)
#undef YARV_MEMBER_GROUP

void Fatenize_Sprite() {}
void Fatenize_Tile() {}
void Fatenize_Art() {}
void Smallify_Sprite() {}
void Smallify_Tile() {}
void Smallify_Art() {}
