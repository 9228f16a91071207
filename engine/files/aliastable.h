// Alias-table internals shared by the alias readers and the function-listing readers.
#pragma once

#include <cstdint>

// Makes room for this many entries in all, so that a bulk reader grows the arrays once.
void ReserveAliases(uint32_t total);
// Enters a name at its sorted place (before any entry of the same name), with no duplicate test.
char *InsertAliasSorted(const char *name, int32_t value, uint8_t kind, uint8_t scope);
// The offset the alias lookup adds to a number of this kind (256 for game registers, 9 for the
// game's player constants, and so on).
int32_t AliasKindOffset(uint8_t kind);
// Frees the label and local alias tables of the function being compiled, leaving none.
void FreeFunctionTables();
