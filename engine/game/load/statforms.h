// Internal to the status-object loaders: the two forms of the definition files share the record
// readers and differ only in how they read counts and sprite frames.
#pragma once

#include <cstdint>

#include "files/files.h"

struct StatReadForm {
    // The single-file form reads every count with alias substitution, reads frame positions and
    // sizes with it too, takes sizes as 16-bit, and remembers the image across the whole script.
    bool SingleFile = false;
    bool ImageLoaded = false;
    char LastImage[PATH_BUFFER_SIZE] = {};
};

// The next value as a number, with or without alias substitution.
int32_t Read_Stat_Number(BFile *file, bool alias);
// A count of `what` from 0 to `most`, else fatal.
uint32_t Read_Stat_Count(BFile *file, const StatReadForm &form, const char *what, uint32_t most);
// Fatal unless 0 <= count <= most.
void Check_Stat_Count(int64_t count, uint32_t most, const char *what, const char *file);

void Read_Stat_Window_Form(BFile *file, uint8_t index, uint8_t part, StatReadForm &form);
void Read_Stat_Sprite_Form(BFile *file, uint8_t index, uint8_t part, StatReadForm &form);
void Read_Stat_Selection_Form(BFile *file, uint8_t index, uint8_t part, StatReadForm &form);
void Read_Stat_Object_Form(BFile *file, uint8_t index, uint8_t part);
