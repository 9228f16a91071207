// The parts of Reset_Script that sit beside the file-local state they reset.
#pragma once

// The register file and the size it was allocated with (registers.cpp).
void Reset_Script_Registers();
// The game scheduler and the queue of requests from the audio thread (scheduler.cpp).
void Reset_Script_Scheduler();
// Every script list freed whole and XMFunc none (functables.cpp).
void Reset_Script_FuncLists();
// The texts freed, their counts 0 (texts.cpp).
void Reset_Script_Texts();
// Every user table freed, the store and its counts emptied (usertables.cpp).
void Reset_Script_UserTables();
