// The flat and relative drawers of the sizes the draw modes select.
#include "Scrollers/flat_relative.h"

SCROLLER_SIZES(YARV_DEFINE_FLAT_RELATIVE)
