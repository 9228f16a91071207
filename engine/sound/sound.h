// Audio engine: what the rest of the engine may use.
#pragma once

#include <cstdint>

// The on-screen message list (MessageStrings, MessageTimer, AddMessage, AddMessagef) is in
// base/base.h, where both the game thread and the audio thread reach it.
#include "base/base.h"

// The mixer's volume products: bytemult[a][b] = a * b, built once at start-up.
extern uint16_t bytemult[256][256];
void Init_Bytemult();

// ---------------------------------------------------------------------------
// Music and sound-effect listings (stand-ins).
// ---------------------------------------------------------------------------

// The music and sound-effect loaders are not built yet. Each does what it does when there is
// nothing to load (no "music.lst" or "sfx.lst" in the current folder, no old-form list file, no
// bank to clear), and otherwise ends the load with "<name> is not available in this build".
// Scopes: 0 game, 1 zone, 2 act.
void PreRead_Music_File(uint8_t scope);
void PreRead_SFX_File(uint8_t scope);
void Read_Music_File_New(uint8_t scope);
void Read_SFX_File_New(uint8_t scope);
// A missing list file is fatal ("File \"%s\" not found").
void Read_Music_File(const char *path, uint8_t scope);
void Read_SFX_File(const char *path, uint8_t scope);
// Every bank dropped: the counts (files/tags.h) back to 0.
void Clear_Game_Music();
void Clear_Game_SFX();
