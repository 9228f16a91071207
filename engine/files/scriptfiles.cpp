// The script's read file and write file: their state and their confined opens.
#include "files/scriptfiles.h"

#include "base/base.h"
#include "base/sys.h"
#include "files/pack.h"

#include <cstdlib>
#include <cstring>
#include <vector>

uint8_t ReadFileAccess;
uint8_t WriteFileAccess;
FILE *ScriptWriteFile;

namespace {

constexpr size_t MAX_WRITE_PATH = 511;

// The read file: an archive entry's bytes, or a plain file's own stream.
std::vector<uint8_t> ReadImage;
size_t ReadImagePos;
FILE *ReadStream;

// A new or emptied write file is written beside the name and put in place when it is closed.
SysSave WriteSave;
bool WriteSaving;
bool LimitPosted;

// The program's end closes the files as a script's close does.
void Close_At_Exit()
{
    static bool registered;
    if (!registered)
        registered = atexit(Close_Script_Files) == 0;
}

void Limit_Reached()
{
    if (!LimitPosted)
        AddMessage("Script write file limit reached");
    LimitPosted = true;
}

} // namespace

bool Script_Read_Open(const char *path)
{
    Script_Read_Close();
    int fd = -1;
    uint64_t size = 0;
    if (!PackOpenWhole(path, &fd, &size))
        return false;
    if (fd < 0) {
        // An archive entry (at most PACK_MAX_ENTRY_SIZE bytes), taken whole so that loaders
        // reading meanwhile and this file never share a position.
        ReadImage.resize(PackFileSize);
        ReadImage.resize(packreadblock(ReadImage.data(), ReadImage.size()));
        packclose();
        ReadImagePos = 0;
    } else {
        // A regular file never waits, so the descriptor's non-blocking open does not matter.
        ReadStream = SysStreamFrom(fd, "rb");
        if (!ReadStream)
            return false;
    }
    ReadFileAccess = 1;
    return true;
}

void Script_Read_Close()
{
    if (ReadStream)
        fclose(ReadStream);
    ReadStream = nullptr;
    std::vector<uint8_t>().swap(ReadImage);
    ReadImagePos = 0;
    ReadFileAccess = 0;
}

int Script_Read_Byte()
{
    if (ReadStream) {
        const int c = fgetc(ReadStream);
        return c == EOF ? -1 : c;
    }
    if (!ReadFileAccess || ReadImagePos >= ReadImage.size())
        return -1;
    return ReadImage[ReadImagePos++];
}

long Script_Read_Tell()
{
    if (ReadStream)
        return ftell(ReadStream);
    return ReadFileAccess ? long(ReadImagePos) : 0;
}

void Script_Read_Seek(long offset, int origin)
{
    if (origin < 0 || origin > 2)
        return;
    if (ReadStream) {
        fseek(ReadStream, offset, origin);
        return;
    }
    const int64_t size = int64_t(ReadImage.size());
    const int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(ReadImagePos) : size;
    const int64_t target = base + offset;
    ReadImagePos = size_t(target < 0 ? 0 : target > size ? size : target);
}

bool Script_Read_At_End()
{
    if (ReadStream)
        return feof(ReadStream) != 0;
    return !ReadFileAccess || ReadImagePos >= ReadImage.size();
}

uint8_t Script_Write_Open(const char *path, int mode)
{
    Script_Write_Close();
    // The path a script names for writing holds at most 511 characters, the game folder's path
    // included when the name begins with a separator: a longer one opens nothing.
    const bool in_game = path && (path[0] == '/' || path[0] == '\\');
    if (!path || strlen(path) + (in_game ? strlen(GameFolder) : 0) > MAX_WRITE_PATH)
        return 0;
    uint8_t access = 0;
    if (mode == 1) {
        ScriptWriteFile = OpenGameFileForWriting(path, WriteSave);
        WriteSaving = ScriptWriteFile != nullptr;
        access = ScriptWriteFile ? 1 : 0;
    } else if (mode == 2) {
        bool created = false;
        ScriptWriteFile = OpenGameFileForUpdate(path, &created);
        access = !ScriptWriteFile ? 0 : created ? 1 : 2;
    }
    WriteFileAccess = access;
    if (access)
        Close_At_Exit();
    return access;
}

void Script_Write_Close()
{
    if (WriteSaving)
        WriteSave.Commit();
    else if (ScriptWriteFile)
        fclose(ScriptWriteFile);
    WriteSaving = false;
    ScriptWriteFile = nullptr;
    WriteFileAccess = 0;
    LimitPosted = false;
}

bool Script_Write_Bytes(const uint8_t *bytes, size_t count)
{
    if (!ScriptWriteFile)
        return false;
    const long at = ftell(ScriptWriteFile);
    if (at < 0 || uint64_t(at) + count > PACK_MAX_ENTRY_SIZE) {
        Limit_Reached();
        return false;
    }
    return fwrite(bytes, 1, count, ScriptWriteFile) == count;
}

long Script_Write_Tell()
{
    return ScriptWriteFile ? ftell(ScriptWriteFile) : 0;
}

void Script_Write_Seek(long offset, int origin)
{
    if (!ScriptWriteFile || origin < 0 || origin > 2)
        return;
    int64_t base = 0;
    if (origin == 1) {
        base = ftell(ScriptWriteFile);
    } else if (origin == 2) {
        uint64_t size = 0;
        if (fflush(ScriptWriteFile) != 0 || !SysRegularFileSize(ScriptWriteFile, &size))
            return;
        base = int64_t(size);
    }
    if (base < 0)
        return;
    if (base + offset > int64_t(PACK_MAX_ENTRY_SIZE)) {
        Limit_Reached();
        return;
    }
    fseek(ScriptWriteFile, offset, origin);
}

bool Script_Write_At_End()
{
    return !ScriptWriteFile || feof(ScriptWriteFile) != 0;
}

void Close_Script_Files()
{
    Script_Read_Close();
    Script_Write_Close();
}
