// The lined drawers of the sizes the draw modes select.
#include "Scrollers/lined.h"

bool Plane_Column_Blocks = true;

SCROLLER_SIZES(YARV_DEFINE_LINED)
