// The flat and relative drawers of the sizes no draw mode selects.
#include "Scrollers/flat_relative.h"

SCROLLER_VARIANT_SIZES(YARV_DEFINE_FLAT_RELATIVE)
