// The 640-wide tile blitters.
#include "CommonIO/blitters/tile_blitter.h"

#define YARV_MEMBER_GROUP TILE_BLITTERS_640
YARV_MEMBER_GROUP(YARV_DEFINE_TILE_BLITTER)
#undef YARV_MEMBER_GROUP
