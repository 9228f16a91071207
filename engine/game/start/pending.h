// What the start library calls from work not merged yet (the game-definition loader and the
// fonts), declared as they will be; pending.cpp stands in for them.
#pragma once

#include <cstdint>

extern uint8_t CMDLN_Warp;
extern uint8_t CMDLN_Warp_Zone;
extern char *CMDLN_Warp_ZoneName;
extern uint8_t CMDLN_Warp_Act;
extern uint8_t CMDLN_Warp_P1;
extern uint8_t CMDLN_Warp_P2;
extern uint8_t CMDLN_Warp_PlayMode;
extern uint16_t CMDLN_NumRegs;
extern int32_t *CMDLN_RegIDs;
extern int32_t *CMDLN_RegVals;
extern uint8_t *CMDLN_RegIsGame;
void Add_Register_Preset(uint8_t game, int32_t number, int32_t value);
void Read_Game_File();

void Read_Font_File(const char *list, uint8_t scope);
void Clear_All_Fonts();
