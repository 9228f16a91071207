#include "game/datafile.h"

#include "files/files.h"

void Put_Byte(FILE *f, uint32_t value)
{
    fputc((int)(value & 255), f);
}

void Put_Word(FILE *f, uint32_t value)
{
    Put_Byte(f, value >> 8);
    Put_Byte(f, value);
}

void Put_Long(FILE *f, uint32_t value)
{
    Put_Word(f, value >> 16);
    Put_Word(f, value);
}

void Keep_File_Name(char *buffer, size_t size, const char *name)
{
    if (name == buffer)
        return;
    snprintf(buffer, size, "%s", name);
}
