// The 640x480 sprite blitters.
#include "CommonIO/blitters/sprite_blitter.h"

#define YARV_MEMBER_GROUP SPRITE_BLITTERS_640x480
YARV_MEMBER_GROUP(YARV_DEFINE_SPRITE_BLITTER)
#undef YARV_MEMBER_GROUP
