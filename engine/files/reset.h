// The parts of Reset_Files that sit beside the file-local state they reset.
#pragma once

// The archive and the plain files open through the pack layer (pack.cpp).
void Reset_Files_Pack();
// The alias table, its spare room, the label and local alias tables and the name lists (aliases.cpp).
void Reset_Files_Aliases();
