// The parts of Reset_Files that sit beside the file-local state they reset.
#pragma once

// The archive and the plain files open through the pack layer (pack.cpp).
void Reset_Files_Pack();
// The alias table, its spare room and the name lists (aliases.cpp).
void Reset_Files_Aliases();
// Include files, the label and local alias tables of the function being compiled (compiler.cpp).
void Reset_Files_Compiler();
// The block stacks and the noted jump targets (blocks.cpp).
void Reset_Files_Blocks();
