// Audio engine: what the rest of the engine may use.
#pragma once

#include <atomic>
#include <cstdint>

// The on-screen message list (MessageStrings, MessageTimer, AddMessage, AddMessagef) is in
// base/base.h, where both the game thread and the audio thread reach it.
#include "base/base.h"
#include "sound/wave.h"

// The mixer's volume products: bytemult[a][b] = a * b, built once at start-up.
extern uint16_t bytemult[256][256];
void Init_Bytemult();

// ---------------------------------------------------------------------------
// Volumes and requests from the game thread. The mixer reads them on the audio thread, so each
// is an atomic (relaxed is enough: every value stands on its own).
// ---------------------------------------------------------------------------

// Current and target music and sound-effect volume, 0-64; the frame loop slides each current
// volume one step toward its target on alternate frames.
extern std::atomic<uint8_t> musvol;
extern std::atomic<uint8_t> mustarg;
extern std::atomic<uint8_t> sfxvol;
extern std::atomic<uint8_t> sfxtarg;
// Asks the mixer to stop the music, the jingle and every sound effect and to play the default
// sound as music, as a level change needs.
void Request_Silence();
// Puts the volumes back at 64.
void Reset_Sound();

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
// The zone's and act's, or the act's banks dropped.
void Clear_Zone_Music();
void Clear_Act_Music();
void Clear_Zone_SFX();
void Clear_Act_SFX();
