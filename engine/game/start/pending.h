// What the start library calls from the game-definition loader, not merged yet, declared as it
// will be; pending.cpp stands in for it.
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
