// Game flow, levels and game definitions: what the rest of the engine may use.
#pragma once

#include <cstdint>

// Absolute folders, with "\\" turned into "/" and no trailing "/".
extern char MainFolder[256];
extern char DataFolder[256];
extern char GameFolder[256];

// Video mode given on the command line; the start value of register 255.
extern uint8_t CMDLN_vmode;
