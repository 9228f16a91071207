#include "game/datafile.h"

#include "base/sys.h"
#include "files/files.h"

#include <climits>
#include <cstdlib>
#include <cstring>

void Data_Start(DataReader &r)
{
    long here = packtell();
    long end = here;
    if (here >= 0 && packseek(0, SEEK_END) == 0) {
        end = packtell();
        packseek(here, SEEK_SET);
    }
    r.pos = here < 0 ? 0 : (uint64_t)here;
    r.size = end < here ? r.pos : (uint64_t)end;
    r.failed = false;
}

void Data_Rewind(DataReader &r)
{
    packrewind();
    r.pos = 0;
    r.failed = false;
}

bool Data_Need(DataReader &r, uint64_t bytes)
{
    if (!r.failed && bytes > r.size - r.pos)
        r.failed = true;
    return !r.failed;
}

uint8_t Data_Byte(DataReader &r)
{
    if (!Data_Need(r, 1))
        return 0;
    r.pos++;
    return (uint8_t)packgetc();
}

uint16_t Data_Word(DataReader &r)
{
    uint16_t hi = Data_Byte(r);
    return (uint16_t)(hi << 8 | Data_Byte(r));
}

uint32_t Data_Long(DataReader &r)
{
    uint32_t hi = Data_Word(r);
    return hi << 16 | Data_Word(r);
}

void Data_Bytes(DataReader &r, uint8_t *out, size_t count)
{
    if (count == 0)
        return;
    if (!Data_Need(r, count)) {
        memset(out, 0, count);
        return;
    }
    size_t got = packread(out, 1, count);
    r.pos += got;
    if (got != count) {
        r.failed = true;
        memset(out + got, 0, count - got);
    }
}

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

FILE *Open_Game_File_For_Writing(const char *name)
{
    char resolved[PATH_MAX];
    if (!name || !name[0] || !ResolveDataPath(name, resolved, sizeof resolved))
        return nullptr;
    return SysOpenFile(resolved, "wb");
}

void Keep_File_Name(char *buffer, size_t size, const char *name)
{
    if (name == buffer)
        return;
    snprintf(buffer, size, "%s", name);
}
