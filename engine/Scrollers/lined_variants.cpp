// The lined drawers of the sizes no draw mode selects.
#include "Scrollers/lined.h"

SCROLLER_VARIANT_SIZES(YARV_DEFINE_LINED)
