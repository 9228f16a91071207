// The script's read file and write file: their state and their confined opens.
#include "files/scriptfiles.h"

#include "base/base.h"
#include "base/sys.h"
#include "files/pack.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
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
// The path as the script named it, for the message of a failed write; a write that failed ends
// the writing until the file is closed.
std::string WritePath;
bool WriteFailed;

// Every file a game's scripts wrote in this run, by its absolute path, with its size as last
// written: a game keeps at most MAX_SCRIPT_SAVE_FILES of them holding MAX_SCRIPT_SAVE_BYTES in
// all. The open write file is SaveFiles[WriteEntry]; WriteExtent is its size as written so far.
struct SaveFile {
    std::string path;
    uint64_t size;
};
std::vector<SaveFile> SaveFiles;
size_t WriteEntry;
uint64_t WriteExtent;
// What the game's other files hold, taken at the open (only the open file changes meanwhile).
uint64_t WriteOthers;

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

void Save_Limit_Reached(const char *rule)
{
    if (!LimitPosted) {
        AddMessage("Script save files limit reached:");
        AddMessage(rule);
    }
    LimitPosted = true;
}

void Write_Failed()
{
    if (!WriteFailed)
        AddMessagef("Can't save %s", WritePath.c_str());
    WriteFailed = true;
}

// The files of the running game: those beneath its folder.
bool Of_This_Game(const SaveFile &file)
{
    const size_t n = strlen(GameFolder);
    return file.path.compare(0, n, GameFolder) == 0 && file.path.size() > n && file.path[n] == '/';
}

// The entry of the file a script opens for writing (made when it is new to the game); false, with
// the message, when the game holds its most files already.
bool Enter_Save_File(const char *path)
{
    char resolved[PATH_MAX];
    if (!ResolveDataPath(path, resolved, sizeof resolved))
        return false;
    uint32_t files = 0;
    for (size_t i = 0; i < SaveFiles.size(); i++) {
        if (SaveFiles[i].path == resolved) {
            WriteEntry = i;
            return true;
        }
        files += Of_This_Game(SaveFiles[i]);
    }
    if (files >= MAX_SCRIPT_SAVE_FILES) {
        char rule[64];
        snprintf(rule, sizeof rule, "a game writes at most %u files", MAX_SCRIPT_SAVE_FILES);
        Save_Limit_Reached(rule);
        return false;
    }
    WriteEntry = SaveFiles.size();
    SaveFiles.push_back(SaveFile{resolved, 0});
    return true;
}

// Bytes the game's other files hold.
uint64_t Other_Save_Bytes()
{
    uint64_t bytes = 0;
    for (size_t i = 0; i < SaveFiles.size(); i++)
        if (i != WriteEntry && Of_This_Game(SaveFiles[i]))
            bytes += SaveFiles[i].size;
    return bytes;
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
    if ((mode != 1 && mode != 2) || !Enter_Save_File(path))
        return 0;
    uint8_t access = 0;
    if (mode == 1) {
        ScriptWriteFile = OpenGameFileForWriting(path, WriteSave);
        WriteSaving = ScriptWriteFile != nullptr;
        access = ScriptWriteFile ? 1 : 0;
        WriteExtent = 0;
    } else {
        bool created = false;
        ScriptWriteFile = OpenGameFileForUpdate(path, &created);
        access = !ScriptWriteFile ? 0 : created ? 1 : 2;
        uint64_t size = 0;
        WriteExtent = ScriptWriteFile && SysRegularFileSize(ScriptWriteFile, &size) ? size : 0;
    }
    if (!access) {
        // A file the game has not written before and could not open is none of its files.
        if (WriteEntry + 1 == SaveFiles.size() && SaveFiles.back().size == 0)
            SaveFiles.pop_back();
        return 0;
    }
    WriteFileAccess = access;
    WritePath = path;
    WriteFailed = false;
    WriteOthers = Other_Save_Bytes();
    Close_At_Exit();
    return access;
}

void Script_Write_Close()
{
    bool saved = true;
    if (WriteSaving)
        saved = WriteSave.Commit();
    else if (ScriptWriteFile)
        saved = fclose(ScriptWriteFile) == 0 && !WriteFailed;
    if (ScriptWriteFile) {
        // A new or emptied file that was not put in place leaves the game's file as it was.
        if (saved || !WriteSaving)
            SaveFiles[WriteEntry].size = WriteExtent;
        if (!saved)
            Write_Failed();
    }
    WriteSaving = false;
    ScriptWriteFile = nullptr;
    WriteFileAccess = 0;
    LimitPosted = false;
    WriteFailed = false;
}

bool Script_Write_Bytes(const uint8_t *bytes, size_t count)
{
    if (!ScriptWriteFile || WriteFailed)
        return false;
    const long at = ftell(ScriptWriteFile);
    if (at < 0 || uint64_t(at) + count > PACK_MAX_ENTRY_SIZE) {
        Limit_Reached();
        return false;
    }
    const uint64_t end = uint64_t(at) + count;
    if (end > WriteExtent && WriteOthers + end > MAX_SCRIPT_SAVE_BYTES) {
        char rule[64];
        snprintf(rule, sizeof rule, "a game's files hold at most %u bytes", MAX_SCRIPT_SAVE_BYTES);
        Save_Limit_Reached(rule);
        return false;
    }
    // A write the system cuts short (a full disk, a file-size limit) ends the writing, said once.
    if (fwrite(bytes, 1, count, ScriptWriteFile) != count || ferror(ScriptWriteFile)) {
        Write_Failed();
        return false;
    }
    WriteExtent = std::max(WriteExtent, end);
    return true;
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

void Forget_Script_Save_Files()
{
    std::vector<SaveFile>().swap(SaveFiles);
}
