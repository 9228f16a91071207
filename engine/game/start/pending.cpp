// Stand-ins for the game-definition loader until it is merged.
#include "files/files.h"
#include "game/start/pending.h"
#include "game/start/reset.h"

#include <cstdlib>

// Command-line requests; Reset_Start_Pending frees and zeroes them all.
uint8_t CMDLN_Warp;
uint8_t CMDLN_Warp_Zone;
char *CMDLN_Warp_ZoneName;
uint8_t CMDLN_Warp_Act;
uint8_t CMDLN_Warp_P1;
uint8_t CMDLN_Warp_P2;
uint8_t CMDLN_Warp_PlayMode;
uint16_t CMDLN_NumRegs;
int32_t *CMDLN_RegIDs;
int32_t *CMDLN_RegVals;
uint8_t *CMDLN_RegIsGame;

void Add_Register_Preset(uint8_t game, int32_t number, int32_t value)
{
    // The three arrays grow together by one entry, so index i of each describes the same preset:
    // register number, value, and whether it is a game register.
    CMDLN_RegIDs = (int32_t *)CheckedRealloc(CMDLN_RegIDs, (CMDLN_NumRegs + 1) * sizeof(int32_t), "presets");
    CMDLN_RegVals = (int32_t *)CheckedRealloc(CMDLN_RegVals, (CMDLN_NumRegs + 1) * sizeof(int32_t), "presets");
    CMDLN_RegIsGame = (uint8_t *)CheckedRealloc(CMDLN_RegIsGame, CMDLN_NumRegs + 1, "presets");
    CMDLN_RegIDs[CMDLN_NumRegs] = number;
    CMDLN_RegVals[CMDLN_NumRegs] = value;
    CMDLN_RegIsGame[CMDLN_NumRegs] = game;
    CMDLN_NumRegs++;
}

void Read_Game_File()
{
    QuitError("Read_Game_File is not available in this build");
}

void Reset_Start_Pending()
{
    // free does nothing on null, so this also runs when no warp zone name or preset was ever
    // stored.
    free(CMDLN_Warp_ZoneName);
    free(CMDLN_RegIDs);
    free(CMDLN_RegVals);
    free(CMDLN_RegIsGame);
    CMDLN_Warp_ZoneName = nullptr;
    // The pointers are nulled so that the next Add_Register_Preset reallocates from nothing rather
    // than from freed memory.
    CMDLN_RegIDs = CMDLN_RegVals = nullptr;
    CMDLN_RegIsGame = nullptr;
    CMDLN_NumRegs = 0;
    CMDLN_Warp = CMDLN_Warp_Zone = CMDLN_Warp_Act = CMDLN_Warp_P1 = CMDLN_Warp_P2 = CMDLN_Warp_PlayMode = 0;
}
