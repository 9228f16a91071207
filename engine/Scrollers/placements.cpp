// The custom size's placements, kept here once for the largest view rather than on the stack of
// every call: 257 lines of 257 tiles each way would be half a megabyte of stack.
#include "Scrollers/frame.h"

namespace scroller_frame {

Placement<Custom_View, Lines::Rows> Custom_Rows;
Placement<Custom_View, Lines::Columns> Custom_Columns;

} // namespace scroller_frame
