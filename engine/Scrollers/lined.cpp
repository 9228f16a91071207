// The lined drawers of the sizes the draw modes select.
#include "Scrollers/lined.h"

SCROLLER_SIZES(YARV_DEFINE_LINED)
