// The part of Reset_Compiler that sits beside the file-local state it resets.
#pragma once

// The block stacks and the noted jump targets (blocks.cpp).
void Reset_Compiler_Blocks();
