// Loading a game from its folder: the definition files of the game, its zones and acts, and the
// status objects they declare. These loaders compile scripts, read fonts and images and fill the
// object and player tables, so they sit above every library they fill.
#pragma once

#include <cstdint>

#include "files/files.h"

// ---------------------------------------------------------------------------
// Status-object definitions (the records: objects/objects.h).
// ---------------------------------------------------------------------------

// Scopes of the loaders: the game's bank, the zone's, the act's.
constexpr uint8_t SCOPE_GAME = 0;
constexpr uint8_t SCOPE_ZONE = 1;
constexpr uint8_t SCOPE_ACT = 2;

// The index of the scope's first definition: 0, the game count, game + zone.
uint32_t First_Status_Object(uint8_t scope);

// The name pass of the folder form, from the scope's folder: "stats/types.lst" sets the scope's
// count and sizes the table; every object's names (kind 28) and the names of its variables,
// windows, texts, sprite lists, selections and items (kinds 29-34) become aliases of the scope,
// its part counts are set and its "funcs.lst" is recorded (kind 18). Without "stats/types.lst"
// nothing happens; a part list missing from an object folder without "legacy.def" is fatal.
void Read_StatObj_Aliases(uint8_t scope);
// The contents of the scope's folder-form definitions, after its name pass: windows, texts,
// sprite lists, selections, items, then the compiled scripts; a folder with "legacy.def" is read
// as a single-file script.
void Read_StatObj_File(uint8_t scope);
// Reads the single-file script at the path (current folder) into definition `index`, which the
// caller has made room for; its parts get no names and its functions are numbered from 0.
void Read_TitleCard_Script(const char *path, uint8_t scope, uint8_t index);

// Free every definition (and every live object), the zone's and act's, or the act's; the zone
// and act clears kill the live objects only while no level runs.
void Clear_All_Status_Objects();
void Clear_Zone_Status_Objects();
void Clear_Act_Status_Objects();

// The record readers of the folder form: each reads one window, sprite list, selection or item
// from the open file into entry `part` of definition `index`, whose arrays the caller made.
void Read_Stat_Window(BFile *file, uint8_t index, uint8_t part);
void Read_Stat_Sprite(BFile *file, uint8_t index, uint8_t part);
void Read_Stat_Selection(BFile *file, uint8_t index, uint8_t part);
void Read_Stat_Object(BFile *file, uint8_t index, uint8_t part);

// The key code a key token of a trigger gives ("5", "t5", "h5", "r5", "m1h2", "ph2", ...), with
// the entries per key map and the flags per map read now; a letter the grammar does not know
// gives 0. The text is used up.
int32_t Stat_Key_Code(char *text);

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Every loaded definition of this library back to its start-up value.
void Reset_GameLoad();
