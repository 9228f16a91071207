// The pack archive reader: every loader reads through here, from "game.ypk" or from plain files.
#include "files/files.h"

#include "base/base.h"
#include "base/sys.h"
#include "files/reset.h"

#include "files/scramble.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

char pcurrdir[512];

uint32_t PackFileSize;
FILE *ExternFile;
uint8_t FileExtern = 1;
uint8_t NoPack = 1;

// The reader's own state: the open archive, its scramble table, where the directory walk stands,
// the read window of the open entry and the stacks of outer entries and plain files.
namespace {

// One saved read window of an outer archive entry.
struct PackWindow {
    uint32_t start;
    uint32_t curr;
    uint32_t end;
    uint32_t size;
};

FILE *Pack;
FILE *Pack_FAT;
uint8_t FSE[16];
uint32_t DirTablePos;
uint32_t FileNamePos;
uint32_t CurrDirTable;
uint32_t CurrDirFileTable;
uint8_t CurrDirFileTableCnt;
uint32_t ddi;
uint32_t fdi;
uint32_t PackFileStart;
uint32_t PackFileCurr;
uint32_t PackFileEnd;
PackWindow FileStack[PACK_MAX_NESTED_ENTRIES];
int FileStackOff;
FILE *OldExternFiles[PACK_MAX_NESTED_PLAIN];
uint8_t NumOldExternFiles;
// Per open source, whether the one under it was a plain file (FileExtern as it stood), so that
// closing a plain file opened inside an archive entry, or an entry opened inside a plain file,
// reads on from the right one.
uint8_t SourceUnder[PACK_MAX_NESTED_ENTRIES + PACK_MAX_NESTED_PLAIN];
int NumSourcesUnder;

void Push_Source_Kind()
{
    SourceUnder[NumSourcesUnder++] = FileExtern;
}

// The kind of source under the one just closed; with none recorded, the plain files when there is
// no archive, else the archive.
uint8_t Pop_Source_Kind()
{
    return NumSourcesUnder > 0 ? SourceUnder[--NumSourcesUnder] : NoPack;
}

} // namespace

// Size of the open archive file: nothing is ever read at or past it.
static uint32_t PackArchiveSize;
// Where each handle's stream stands, so that sequential reads need no seek.
static uint32_t PackStreamPos = UINT32_MAX;
static uint32_t FATStreamPos = UINT32_MAX;
// Set when a directory or file-table read fell outside the archive: the lookup then fails.
static bool PackReadFault;

// ---------------------------------------------------------------------------
// Scramble. Every stored byte is keyed by its absolute offset in the archive, so
// bytes can be read in any order; the table comes from the trailer's seed. A block read whole is
// unscrambled by PackUnscrambleBlock (scramble.cpp).
// ---------------------------------------------------------------------------

void PackDeriveTable(uint32_t seed, uint8_t table[16])
{
    uint32_t s = seed ^ 0x6B1A7E55u;
    for (int i = 0; i < 16; i++) {
        s = s * 1664525u + 1013904223u;
        table[i] = (uint8_t)((s >> 24) ^ (s >> 13));
    }
}

static inline uint8_t PackOffsetMix(uint32_t offset, const uint8_t table[16])
{
    return (uint8_t)(((offset * PACK_MIX_FACTOR) >> 24) + table[(offset >> 4) & 15]);
}

uint8_t PackScrambleByte(uint8_t plain, uint32_t offset, const uint8_t table[16])
{
    return (uint8_t)((plain ^ table[offset & 15]) + PackOffsetMix(offset, table));
}

uint8_t PackUnscrambleByte(uint8_t stored, uint32_t offset, const uint8_t table[16])
{
    return (uint8_t)((uint8_t)(stored - PackOffsetMix(offset, table)) ^ table[offset & 15]);
}

// ---------------------------------------------------------------------------
// Single-byte reads through either handle, keyed by their position counters.
// ---------------------------------------------------------------------------

static uint8_t ReadScrambled(FILE *handle, uint32_t &streampos, uint32_t &counter)
{
    uint32_t pos = counter++;
    if (!handle || pos >= PackArchiveSize) {
        PackReadFault = true;
        return 0;
    }
    if (streampos != pos && fseek(handle, pos, SEEK_SET) != 0) {
        streampos = UINT32_MAX;
        PackReadFault = true;
        return 0;
    }
    int c = fgetc(handle);
    if (c == EOF) {
        streampos = UINT32_MAX;
        PackReadFault = true;
        return 0;
    }
    streampos = pos + 1;
    return PackUnscrambleByte((uint8_t)c, pos, FSE);
}

uint8_t fdec() { return ReadScrambled(Pack, PackStreamPos, fdi); }
uint8_t fdec2() { return ReadScrambled(Pack_FAT, FATStreamPos, fdi); }
uint8_t ddec() { return ReadScrambled(Pack, PackStreamPos, ddi); }
uint8_t ddec2() { return ReadScrambled(Pack_FAT, FATStreamPos, ddi); }

static uint32_t ReadDirNumber(int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++)
        v = (v << 8) | ddec2();
    return v;
}

static uint32_t ReadFileTableNumber(int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++)
        v = (v << 8) | fdec2();
    return v;
}

static void PositionPack(uint32_t pos)
{
    if (Pack && fseek(Pack, pos, SEEK_SET) == 0)
        PackStreamPos = pos;
    else
        PackStreamPos = UINT32_MAX;
}

// ---------------------------------------------------------------------------
// Paths. Game data names paths; they are resolved lexically and must stay in the game folder.
// ---------------------------------------------------------------------------

static inline bool IsSep(char c) { return c == '/' || c == '\\'; }

bool NormalisePath(const char *path, char *out, size_t outsize)
{
    std::string result;
    bool absolute = IsSep(path[0]);
    // Collect the kept components as offsets into `result`.
    size_t starts[256];
    int depth = 0;
    const char *p = path;
    while (*p) {
        while (IsSep(*p))
            p++;
        const char *s = p;
        while (*p && !IsSep(*p))
            p++;
        size_t n = (size_t)(p - s);
        if (n == 0 || (n == 1 && s[0] == '.'))
            continue;
        if (n == 2 && s[0] == '.' && s[1] == '.') {
            if (depth > 0) {
                result.resize(starts[--depth]);
            } else if (absolute) {
                return false;
            } else {
                if (!result.empty())
                    result += '/';
                result += "..";
            }
            continue;
        }
        if (depth == 256)
            return false;
        starts[depth++] = result.size();
        if (!result.empty())
            result += '/';
        result.append(s, n);
    }
    if (absolute)
        result.insert(result.begin(), '/');
    else if (result.empty())
        result = ".";
    if (result.size() + 1 > outsize)
        return false;
    memcpy(out, result.c_str(), result.size() + 1);
    return true;
}

// GameFolder normalised, worked out again only when GameFolder changed; null when it cannot be.
static const char *NormalisedGameFolder()
{
    static char named[sizeof GameFolder];
    static char normalised[512];
    static bool valid;
    if (strcmp(named, GameFolder) != 0) {
        memcpy(named, GameFolder, sizeof named);
        valid = NormalisePath(GameFolder, normalised, sizeof normalised);
    }
    return valid ? normalised : nullptr;
}

bool PathInGameFolder(const char *abspath)
{
    if (!GameFolder[0])
        return true;
    const char *game = NormalisedGameFolder();
    if (!game)
        return false;
    size_t n = strlen(game);
    if (n == 1) // the game folder is the root itself
        return true;
    return strncmp(abspath, game, n) == 0 && (abspath[n] == 0 || abspath[n] == '/');
}

static bool WorkingFolder(std::string &out)
{
    char buffer[PATH_MAX];
    if (!SysGetWorkingFolder(buffer, sizeof buffer))
        return false;
    out = buffer;
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return true;
}

// An absolute data path ("/" or "\\" first) lies under the game folder.
static std::string UnderGameFolder(const char *path)
{
    size_t g = strlen(GameFolder);
    if (g && strncmp(path, GameFolder, g) == 0)
        return path;
    return std::string(GameFolder) + path;
}

bool ResolveDataPath(const char *raw, char *out, size_t outsize)
{
    std::string full;
    if (IsSep(raw[0])) {
        full = UnderGameFolder(raw);
    } else {
        if (!WorkingFolder(full))
            return false;
        full += "/";
        full += raw;
    }
    return NormalisePath(full.c_str(), out, outsize) && PathInGameFolder(out);
}

// An absolute, normalised path inside the game folder, relative to it ("" for the folder itself).
static const char *GameRelative(const char *game, const char *resolved)
{
    const size_t n = strcmp(game, "/") == 0 ? 0 : strlen(game);
    const char *relative = resolved + n;
    while (*relative == '/')
        relative++;
    return relative;
}

// Opens an absolute, normalised path inside the game folder beneath the game folder, so that no
// link in the folder leads out of it (the file system's root when no game folder is set). A file
// opened for reading gives its size to *size when asked for.
static int OpenResolved(const char *resolved, SysAccess access, uint64_t *size = nullptr)
{
    const char *game = GameFolder[0] ? NormalisedGameFolder() : "";
    if (!game) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const char *relative = GameRelative(game, resolved);
    if (size && access == SysAccess::Read)
        return SysOpenFileBeneath(game, relative, size);
    return SysOpenBeneath(game, relative, access);
}

// Opens a path named by game data or a script, as ResolveDataPath reads it, beneath the game folder.
static int OpenGameData(const char *path, SysAccess access, uint64_t *size = nullptr)
{
    char resolved[PATH_MAX];
    if (!path || !path[0] || !ResolveDataPath(path, resolved, sizeof resolved)) {
        errno = EXDEV;
        return -1;
    }
    return OpenResolved(resolved, access, size);
}

void MakeGameRelativePath(char *path)
{
    size_t g = strlen(GameFolder);
    if (g == 0 || strncmp(path, GameFolder, g) != 0 || (path[g] != 0 && path[g] != '/'))
        return;
    if (path[g] == 0) {
        strcpy(path, "/");
        return;
    }
    memmove(path, path + g, strlen(path + g) + 1);
}

// ---------------------------------------------------------------------------
// Opening and closing the archive.
// ---------------------------------------------------------------------------

int OpenPack(const char *path)
{
    ClosePack();
    Pack = SysStreamFrom(OpenGameData(path, SysAccess::Read), "rb");
    if (!Pack) {
        FileExtern = NoPack = 1;
        return 0;
    }
    // Two handles with positions of their own; the second must be the same file, whatever a
    // rename between the two opens did.
    int second = OpenGameData(path, SysAccess::Read);
    if (second >= 0 && !SysSameFile(second, Pack)) {
        SysClose(second);
        second = -1;
    }
    Pack_FAT = SysStreamFrom(second, "rb");
    uint64_t size = 0;
    bool ok = Pack_FAT && SysRegularFileSize(Pack, &size) && size >= PACK_TRAILER_SIZE && size <= UINT32_MAX;
    if (ok) {
        PackArchiveSize = (uint32_t)size;
        PackStreamPos = FATStreamPos = UINT32_MAX;
        PackReadFault = false;
        strcpy(pcurrdir, "/");
        uint32_t t = PackArchiveSize - PACK_TRAILER_SIZE;
        uint8_t raw[12];
        ok = fseek(Pack_FAT, t, SEEK_SET) == 0 && fread(raw, 1, 12, Pack_FAT) == 12;
        if (ok) {
            uint32_t seed = 0;
            for (int i = 0; i < 4; i++)
                seed = (seed << 8) | raw[i * 3];
            PackDeriveTable(seed, FSE);
            DirTablePos = FileNamePos = 0;
            for (int i = 0; i < 4; i++) {
                DirTablePos = (DirTablePos << 8) | PackUnscrambleByte(raw[i * 3 + 1], t + i * 3 + 1, FSE);
                FileNamePos = (FileNamePos << 8) | PackUnscrambleByte(raw[i * 3 + 2], t + i * 3 + 2, FSE);
            }
            FATStreamPos = UINT32_MAX;
            PositionPack(0);
            ddi = DirTablePos;
            CurrDirFileTable = FileNamePos + ReadDirNumber(3);
            CurrDirFileTableCnt = ddec2();
            CurrDirTable = DirTablePos + 4;
            ok = !PackReadFault && DirTablePos < PackArchiveSize && FileNamePos <= PackArchiveSize;
        }
    }
    if (!ok) {
        fclose(Pack);
        if (Pack_FAT)
            fclose(Pack_FAT);
        Pack = Pack_FAT = nullptr;
        FileExtern = NoPack = 1;
        return 0;
    }
    PackFileStart = PackFileCurr = PackFileEnd = PackFileSize = 0;
    FileStackOff = 0;
    NumSourcesUnder = 0;
    FileExtern = NoPack = 0;
    return 1;
}

void ClosePack()
{
    if (!Pack)
        return;
    FileExtern = NoPack = 1;
    fclose(Pack);
    fclose(Pack_FAT);
    Pack = Pack_FAT = nullptr;
    PackArchiveSize = 0;
    PackFileStart = PackFileCurr = PackFileEnd = PackFileSize = 0;
    FileStackOff = 0;
    // Plain files still open read on from one another or end on the plain files.
    NumSourcesUnder = 0;
}

// ---------------------------------------------------------------------------
// Archive folders and file tables.
// ---------------------------------------------------------------------------

// Reads a zero-terminated folder or file name; a name without its terminator within the
// bound marks the read as faulty. Returns the name's length.
static size_t ReadEntryName(uint8_t (*next)(), char *out, size_t size)
{
    size_t n = 0;
    uint8_t c;
    while ((c = next()) != 0 && !PackReadFault) {
        if (n == size - 1) {
            PackReadFault = true;
            break;
        }
        out[n++] = (char)c;
    }
    out[n] = 0;
    return n;
}

int packchdirectory(const char *name)
{
    if (strcmp(name, ".") == 0)
        return 1;
    PackReadFault = false;
    char newdir[sizeof pcurrdir];
    strcpy(newdir, pcurrdir);
    uint32_t record;
    if (strcmp(name, "/") == 0 || strcmp(name, "\\") == 0) {
        strcpy(newdir, "/");
        record = DirTablePos;
    } else if (strcmp(name, "..") == 0) {
        char *cut = strrchr(newdir, '/');
        char *cut2 = strrchr(newdir, '\\');
        if (cut2 > cut)
            cut = cut2;
        if (cut)
            *cut = 0;
        if (!newdir[0])
            strcpy(newdir, "/");
        ddi = CurrDirTable;
        record = DirTablePos + ReadDirNumber(4);
    } else {
        ddi = CurrDirTable + 4;
        int count = ddec2();
        if (PackReadFault || count == 0)
            return 0;
        bool found = false;
        for (int i = 0; i < count && !found; i++) {
            uint32_t entry = ddi;
            uint32_t length = ReadDirNumber(3);
            char entryname[256];
            size_t n = ReadEntryName(ddec2, entryname, sizeof entryname);
            if (PackReadFault)
                return 0;
            if (strcmp(entryname, name) == 0) {
                found = true;
            } else {
                if (length < 4 + n + 9)
                    return 0; // an entry that cannot hold its own record
                ddi = entry + length;
            }
        }
        if (!found)
            return 0;
        size_t used = strlen(newdir);
        size_t add = strlen(name) + (strcmp(newdir, "/") != 0 ? 1 : 0);
        if (used + add + 1 > sizeof newdir)
            return 0;
        if (strcmp(newdir, "/") != 0)
            strcat(newdir, "/");
        strcat(newdir, name);
        record = ddi;
    }
    if (PackReadFault)
        return 0;
    ddi = record;
    uint32_t table = ReadDirNumber(3);
    uint8_t count = ddec2();
    if (PackReadFault)
        return 0;
    CurrDirFileTable = FileNamePos + table;
    CurrDirFileTableCnt = count;
    CurrDirTable = ddi;
    strcpy(pcurrdir, newdir);
    return 1;
}

int packopenfile(const char *name)
{
    PackReadFault = false;
    fdi = CurrDirFileTable;
    for (int i = 0; i < CurrDirFileTableCnt; i++) {
        uint32_t entry = fdi;
        uint8_t length = fdec2();
        char entryname[248];
        size_t n = ReadEntryName(fdec2, entryname, sizeof entryname);
        if (PackReadFault)
            return 0;
        if (strcmp(entryname, name) != 0) {
            if (length < n + 9)
                return 0; // a table whose lengths do not add up is not followed further
            fdi = entry + length;
            continue;
        }
        uint32_t offset = ReadFileTableNumber(4);
        uint32_t size = ReadFileTableNumber(3);
        if (PackReadFault || offset > PackArchiveSize || size > PackArchiveSize - offset)
            return 0;
        if (FileStackOff >= PACK_MAX_NESTED_ENTRIES)
            QuitErrorf("Too many nested files open in the archive (at most %d):\n%s", PACK_MAX_NESTED_ENTRIES, name);
        FileStack[FileStackOff++] = PackWindow{PackFileStart, PackFileCurr, PackFileEnd, PackFileSize};
        Push_Source_Kind();
        FileExtern = 0;
        PackFileStart = PackFileCurr = offset;
        PackFileSize = size;
        PackFileEnd = offset + size;
        PositionPack(offset);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Opening files by path.
// ---------------------------------------------------------------------------

static int OpenFromArchive(const char *path)
{
    uint32_t savedTable = CurrDirFileTable;
    uint8_t savedCount = CurrDirFileTableCnt;
    uint32_t savedDir = CurrDirTable;
    char savedName[sizeof pcurrdir];
    strcpy(savedName, pcurrdir);

    int found = 1;
    const char *p = path;
    if (IsSep(*p)) {
        found = packchdirectory("/");
        p++;
    }
    while (found) {
        const char *sep = p;
        while (*sep && !IsSep(*sep))
            sep++;
        if (!*sep)
            break;
        std::string segment(p, sep);
        // An empty name between two separators stays where it is, as in the file system; ".."
        // above the root is not found, as it is above a plain game folder.
        if (segment == ".." && strcmp(pcurrdir, "/") == 0)
            found = 0;
        else if (!segment.empty())
            found = packchdirectory(segment.c_str());
        p = sep + 1;
    }
    if (found)
        found = packopenfile(p);

    CurrDirFileTable = savedTable;
    CurrDirFileTableCnt = savedCount;
    CurrDirTable = savedDir;
    strcpy(pcurrdir, savedName);
    return found;
}

static int OpenPlain(const char *path)
{
    int fd = OpenGameData(path, SysAccess::Read);
    if (fd < 0)
        return 0;
    int open = NumOldExternFiles + (ExternFile ? 1 : 0);
    if (open >= PACK_MAX_NESTED_PLAIN)
        QuitErrorf("Too many nested files open (at most %d):\n%s", PACK_MAX_NESTED_PLAIN, path);
    FILE *f = SysStreamFrom(fd, "rb");
    if (!f)
        return 0;
    // A plain file under an archive entry is kept too: the entry's close leads back to it.
    if (ExternFile)
        OldExternFiles[NumOldExternFiles++] = ExternFile;
    Push_Source_Kind();
    ExternFile = f;
    FileExtern = 1;
    return 1;
}

// The archive side of packopen: true when the entry is now the current source.
static bool OpenArchiveEntry(const char *path)
{
    if (NoPack)
        return false;
    if (OpenFromArchive(path))
        return true;
    if (PackFileSize != 0)
        PositionPack(PackFileCurr);
    return false;
}

int packopen(const char *path)
{
    if (!path)
        return 0;
    if (OpenArchiveEntry(path))
        return 1;
    return OpenPlain(path);
}

int PackOpenWhole(const char *path, int *fd, uint64_t *size)
{
    *fd = -1;
    if (!path)
        return 0;
    if (OpenArchiveEntry(path))
        return 1;
    *fd = OpenGameData(path, SysAccess::Read, size);
    return *fd >= 0 ? 1 : 0;
}

bool PackFileExists(const char *path)
{
    if (!packopen(path))
        return false;
    packclose();
    return true;
}

void packclose()
{
    if (FileExtern) {
        if (!ExternFile)
            return;
        fclose(ExternFile);
        ExternFile = NumOldExternFiles > 0 ? OldExternFiles[--NumOldExternFiles] : nullptr;
        FileExtern = Pop_Source_Kind();
        return;
    }
    if (FileStackOff == 0)
        return;
    FileExtern = Pop_Source_Kind();
    const PackWindow &w = FileStack[--FileStackOff];
    PackFileStart = w.start;
    PackFileCurr = w.curr;
    PackFileEnd = w.end;
    PackFileSize = w.size;
    PositionPack(PackFileCurr);
}

// True when the descriptor is the open archive or a file a loader is reading.
static bool BeingRead(int fd)
{
    bool reading = fd >= 0 && (SysSameFile(fd, Pack) || SysSameFile(fd, Pack_FAT) || SysSameFile(fd, ExternFile));
    for (int i = 0; i < NumOldExternFiles && fd >= 0 && !reading; i++)
        reading = SysSameFile(fd, OldExternFiles[i]);
    return reading;
}

FILE *OpenGameFileForWriting(const char *path, SysSave &save)
{
    char resolved[PATH_MAX];
    const char *game = GameFolder[0] ? NormalisedGameFolder() : "";
    if (!path || !path[0] || !game || !ResolveDataPath(path, resolved, sizeof resolved))
        return nullptr;
    if (!save.Begin(game, GameRelative(game, resolved)))
        return nullptr;
    // Replacing the open archive or a file being read would change the data under the reader (and
    // under a later reopen by name).
    if (BeingRead(save.Replaced())) {
        save.Abandon();
        return nullptr;
    }
    return save.File();
}

FILE *OpenGameFileForUpdate(const char *path, bool *created)
{
    *created = false;
    char resolved[PATH_MAX];
    if (!path || !path[0] || !ResolveDataPath(path, resolved, sizeof resolved))
        return nullptr;
    int fd = OpenResolved(resolved, SysAccess::Update);
    if (fd < 0 && errno == ENOENT) {
        fd = OpenResolved(resolved, SysAccess::Create);
        *created = fd >= 0;
    }
    if (fd < 0)
        return nullptr;
    if (BeingRead(fd)) {
        SysClose(fd);
        *created = false;
        return nullptr;
    }
    return SysStreamFrom(fd, "r+b");
}

// ---------------------------------------------------------------------------
// Reading the current source.
// ---------------------------------------------------------------------------

int packgetc()
{
    if (FileExtern) {
        int c = ExternFile ? fgetc(ExternFile) : EOF;
        return c == EOF ? 255 : c;
    }
    uint32_t pos = PackFileCurr++;
    if (PackStreamPos != pos)
        PositionPack(pos);
    int c = Pack ? fgetc(Pack) : EOF;
    if (c == EOF) {
        PackStreamPos = UINT32_MAX;
        return 255;
    }
    PackStreamPos = pos + 1;
    return PackUnscrambleByte((uint8_t)c, pos, FSE);
}

size_t packread(void *buffer, size_t size, size_t count)
{
    if (size == 0 || count == 0)
        return 0;
    if (count > SIZE_MAX / size)
        return 0;
    if (FileExtern)
        return ExternFile ? fread(buffer, size, count, ExternFile) : 0;
    size_t total = size * count;
    if (PackStreamPos != PackFileCurr)
        PositionPack(PackFileCurr);
    size_t got = Pack ? fread(buffer, 1, total, Pack) : 0;
    PackUnscrambleBlock((uint8_t *)buffer, got, PackFileCurr, FSE);
    PackFileCurr += (uint32_t)got;
    PackStreamPos = got == total ? PackFileCurr : UINT32_MAX;
    return got / size;
}

size_t packreadblock(void *buffer, size_t bytes)
{
    if (!FileExtern) {
        const size_t left = PackFileCurr < PackFileEnd ? PackFileEnd - PackFileCurr : 0;
        if (bytes > left)
            bytes = left;
    }
    return packread(buffer, 1, bytes);
}

int packseek(long offset, int whence)
{
    if (whence < 0 || whence > 2)
        return -1;
    if (FileExtern)
        return ExternFile ? fseek(ExternFile, offset, whence) : -1;
    uint32_t base = whence == 0 ? PackFileStart : whence == 1 ? PackFileCurr : PackFileEnd;
    PackFileCurr = base + (uint32_t)offset;
    PositionPack(PackFileCurr);
    return 0;
}

long packtell()
{
    if (FileExtern)
        return ExternFile ? ftell(ExternFile) : -1;
    return (long)(PackFileCurr - PackFileStart);
}

int packeof()
{
    if (FileExtern)
        return ExternFile ? feof(ExternFile) : 1;
    return PackFileCurr >= PackFileEnd;
}

void packrewind()
{
    if (FileExtern) {
        if (ExternFile)
            rewind(ExternFile);
        return;
    }
    PackFileCurr = PackFileStart;
    PositionPack(PackFileCurr);
}

void packgetcwd(char *buffer, size_t bufsize)
{
    if (!bufsize)
        return;
    if (!FileExtern) {
        snprintf(buffer, bufsize, "%s", pcurrdir);
        return;
    }
    std::string cwd;
    char folder[PATH_MAX];
    if (!WorkingFolder(cwd) || cwd.size() >= sizeof folder) {
        buffer[0] = 0;
        return;
    }
    strcpy(folder, cwd.c_str());
    MakeGameRelativePath(folder);
    snprintf(buffer, bufsize, "%s", folder);
}

// ---------------------------------------------------------------------------
// Changing folder, in the archive and in the process together.
// ---------------------------------------------------------------------------

int packchdir(const char *path)
{
    if (!path || !path[0])
        return 0;
    if (!NoPack && strcmp(path, pcurrdir) == 0)
        return 1;
    std::string raw = path;
    bool absolute = IsSep(raw[0]);
    std::string real;
    if (absolute) {
        for (char &c : raw)
            if (c == '\\')
                c = '/';
        real = raw == "/" ? std::string(GameFolder) : UnderGameFolder(raw.c_str());
    } else if (NoPack) {
        if (!WorkingFolder(real))
            return 0;
        real += "/" + raw;
    } else {
        real = std::string(GameFolder) + (strcmp(pcurrdir, "/") != 0 ? pcurrdir : "") + "/" + raw;
    }
    char resolved[PATH_MAX];
    // A folder outside the game is refused whole: neither the process nor the archive moves.
    if (!NormalisePath(real.c_str(), resolved, sizeof resolved) || !PathInGameFolder(resolved))
        return 0;
    // So is a real folder that a link puts outside; a missing one leaves the process where it is
    // and the archive goes on alone.
    int folder = OpenResolved(resolved, SysAccess::Folder);
    if (NoPack)
        return SysChangeFolderTo(folder) ? 1 : 0;
    if (folder < 0 && (errno == EXDEV || errno == ELOOP))
        return 0;
    SysChangeFolderTo(folder);
    int stepped = 0;
    const char *p = path;
    if (IsSep(*p)) {
        stepped = packchdirectory("/");
        p++;
    }
    bool going = !IsSep(path[0]) || stepped;
    while (going && *p) {
        const char *sep = p;
        while (*sep && !IsSep(*sep))
            sep++;
        std::string segment(p, sep);
        if (!segment.empty()) {
            if (!packchdirectory(segment.c_str()))
                break;
            stepped = 1;
        }
        p = *sep ? sep + 1 : sep;
    }
    if (PackFileSize != 0)
        PositionPack(PackFileCurr);
    return stepped;
}

// ---------------------------------------------------------------------------
// State reset.
// ---------------------------------------------------------------------------

void Reset_Files_Pack()
{
    // Every plain file still open, the outer ones saved under the current one, then the archive.
    if (ExternFile)
        fclose(ExternFile);
    for (int i = 0; i < NumOldExternFiles; i++)
        if (OldExternFiles[i])
            fclose(OldExternFiles[i]);
    ExternFile = nullptr;
    memset(OldExternFiles, 0, sizeof OldExternFiles);
    NumOldExternFiles = 0;
    ClosePack();
    // The game root's descriptor that the confined opens keep.
    SysForgetRoot();

    Pack = Pack_FAT = nullptr;
    memset(FSE, 0, sizeof FSE);
    DirTablePos = FileNamePos = 0;
    CurrDirTable = CurrDirFileTable = 0;
    CurrDirFileTableCnt = 0;
    memset(pcurrdir, 0, sizeof pcurrdir);
    ddi = fdi = 0;
    PackFileStart = PackFileCurr = PackFileEnd = PackFileSize = 0;
    memset(FileStack, 0, sizeof FileStack);
    FileStackOff = 0;
    NumSourcesUnder = 0;
    FileExtern = NoPack = 1;

    PackArchiveSize = 0;
    PackStreamPos = FATStreamPos = UINT32_MAX;
    PackReadFault = false;
}
