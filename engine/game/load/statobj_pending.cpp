// Until the status-object loaders are merged: a zone or act that declares status objects stops.
#include "files/files.h"

#include <cstdint>

uint32_t First_Status_Object(uint8_t) { return 0; }
void Read_StatObj_Aliases(uint8_t) { if (PackFileExists("stats/types.lst")) QuitNotAvailable("Read_StatObj_Aliases"); }
void Read_StatObj_File(uint8_t) { if (PackFileExists("stats/types.lst")) QuitNotAvailable("Read_StatObj_File"); }
void Read_TitleCard_Script(const char *, uint8_t, uint8_t) { QuitNotAvailable("Read_TitleCard_Script"); }
void Clear_Zone_Status_Objects() {}
void Clear_Act_Status_Objects() {}
