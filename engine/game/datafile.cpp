#include "game/datafile.h"
#include "base/sys.h"

#include "base/base.h"
#include "files/files.h"

#include <algorithm>
#include <cstring>

DataWriter::DataWriter(FILE *f) : file(f), block(new uint8_t[DATA_WRITE_BLOCK + DATA_SPILL]) {}

DataWriter::~DataWriter()
{
    Data_Flush(*this);
}

void Data_Flush(DataWriter &w)
{
    if (w.used)
        fwrite(w.block.get(), 1, w.used, w.file);
    w.used = 0;
}

void Data_Flush_Full(DataWriter &w)
{
    fwrite(w.block.get(), 1, DATA_WRITE_BLOCK, w.file);
    w.used -= DATA_WRITE_BLOCK;
    memmove(w.block.get(), w.block.get() + DATA_WRITE_BLOCK, w.used);
}

void Save_Data_File(const char *name, bool (*write)(FILE *file))
{
    SysSave save;
    FILE *file = OpenGameFileForWriting(name, save);
    if (!file || !write(file) || !save.Commit()) {
        AddMessagef("Can't save %s", name);
        return;
    }
    AddMessagef("Saved %s", name);
}

void Put_Bytes(DataWriter &w, const uint8_t *bytes, size_t count)
{
    while (count) {
        if (w.used == DATA_WRITE_BLOCK)
            Data_Flush(w);
        const size_t take = std::min(count, DATA_WRITE_BLOCK - w.used);
        memcpy(&w.block[w.used], bytes, take);
        w.used += take;
        bytes += take;
        count -= take;
    }
}

void Keep_File_Name(char *buffer, size_t size, const char *name)
{
    if (name == buffer)
        return;
    snprintf(buffer, size, "%s", name);
}
