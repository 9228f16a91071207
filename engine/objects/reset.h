// The parts of Reset_Objects that sit beside the file-local code they use.
#pragma once

// The object types and their arrays freed, none loaded (types.cpp).
void Reset_Objects_Types();
// The collision lists of both views empty (collision.cpp).
void Reset_Objects_Collision();
// The seven behaviour tables filled again (behaviours.cpp).
void Reset_Objects_Behaviours();
