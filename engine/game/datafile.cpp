#include "game/datafile.h"
#include "base/sys.h"

#include "base/base.h"
#include "files/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// The block's bytes straight to the stream's descriptor: one system call, not a copy into the
// stream's own buffer and a write split around it. What the descriptor does not take (a full
// disk, a stream with none) goes through the stream and out at once, so a failure shows in its
// error flag as before and nothing waits there behind later blocks.
void Write_Out(DataWriter &w, const uint8_t *bytes, size_t count)
{
    const int fd = fileno(w.file);
    while (count && fd >= 0) {
        const ssize_t done = write(fd, bytes, count);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        bytes += done;
        count -= (size_t)done;
    }
    if (count) {
        fwrite(bytes, 1, count, w.file);
        fflush(w.file);
    }
}

} // namespace

DataWriter::DataWriter(FILE *f) : file(f), block(new uint8_t[DATA_WRITE_BLOCK + DATA_SPILL])
{
    // Whatever the stream still holds goes before the blocks, which pass it by.
    fflush(file);
}

DataWriter::~DataWriter()
{
    Data_Flush(*this);
}

void Data_Flush(DataWriter &w)
{
    if (w.used)
        Write_Out(w, w.block.get(), w.used);
    w.used = 0;
}

void Data_Flush_Full(DataWriter &w)
{
    Write_Out(w, w.block.get(), DATA_WRITE_BLOCK);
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
