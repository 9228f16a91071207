// The sprite blitters of the custom view size.
#include "CommonIO/blitters/sprite_blitter.h"

#define YARV_MEMBER_GROUP SPRITE_BLITTERS_CUSTOM
YARV_MEMBER_GROUP(YARV_DEFINE_SPRITE_BLITTER)
#undef YARV_MEMBER_GROUP
