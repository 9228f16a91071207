// The tiled drawers of the sizes no draw mode selects.
#include "Scrollers/tiled.h"

SCROLLER_VARIANT_SIZES(YARV_DEFINE_TILED)
