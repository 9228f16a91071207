// The sprite blitters of the live view sizes.
#include "CommonIO/blitters/sprite_blitter.h"

#define YARV_MEMBER_GROUP SPRITE_BLITTERS_LIVE
YARV_MEMBER_GROUP(YARV_DEFINE_SPRITE_BLITTER)
#undef YARV_MEMBER_GROUP
