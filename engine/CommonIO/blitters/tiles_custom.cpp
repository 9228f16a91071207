// The tile blitters of the custom view size.
#include "CommonIO/blitters/tile_blitter.h"

#define YARV_MEMBER_GROUP TILE_BLITTERS_CUSTOM
YARV_MEMBER_GROUP(YARV_DEFINE_TILE_BLITTER)
#undef YARV_MEMBER_GROUP
