// The tiled drawers of the sizes the draw modes select.
#include "Scrollers/tiled.h"

SCROLLER_SIZES(YARV_DEFINE_TILED)
