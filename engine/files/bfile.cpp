// Definition files in memory: a BFile holds one whole file image (or streams an archive entry).
#include "files/files.h"

#include "base/base.h"
#include "base/sys.h"

#include <climits>
#include <cstdlib>
#include <cstring>

uint8_t NoAliases;
BFile *CurrentScript;

// The process's working folder, cut to 255 characters as the reports show it.
static void WorkingFolderText(char *out, size_t outsize, bool trim_slash)
{
    char buffer[PATH_MAX];
    SysGetWorkingFolder(buffer, sizeof buffer);
    if (trim_slash) {
        size_t n = strlen(buffer);
        while (n > 1 && buffer[n - 1] == '/')
            buffer[--n] = 0;
    }
    snprintf(out, outsize, "%.255s", buffer);
}

static void ResetRecord(BFile *f)
{
    f->streamed = 0;
    f->position = 0;
    f->line = 0;
    f->mode = 0;
}

// A plain file is read whole into memory: one larger than an archive entry can be (a huge or
// sparse file in the game folder) is a fault in the game's data, found before anything is read.
static void CheckPlainFileSize(const char *path, long size)
{
    if (size > (long)PACK_MAX_ENTRY_SIZE)
        QuitError(TooLargeText(path).c_str());
}

std::string TooLargeText(const char *path)
{
    char text[600];
    snprintf(text, sizeof text, "File \"%.500s\" is larger than %u bytes", path, PACK_MAX_ENTRY_SIZE);
    return text;
}

// Reads the open archive entry whole into the record and closes it.
static int LoadEntry(BFile *f)
{
    const uint32_t size = PackFileSize;
    packrewind();
    uint8_t *data = (uint8_t *)malloc(size ? size : 1);
    if (!data) {
        packclose();
        return 0;
    }
    size_t got = packread(data, 1, size);
    packclose();
    f->data = data;
    f->size = (uint32_t)got;
    return 1;
}

// Reads a plain file whole into the record, straight from its descriptor (its size is known from
// the open, so one read does it, with no stream), and closes it.
static int LoadPlain(const char *path, int fd, uint64_t bytes, BFile *f)
{
    if (bytes > PACK_MAX_ENTRY_SIZE) {
        SysClose(fd);
        CheckPlainFileSize(path, bytes > (uint64_t)LONG_MAX ? LONG_MAX : (long)bytes);
    }
    uint8_t *data = (uint8_t *)malloc(bytes ? (size_t)bytes : 1);
    if (!data) {
        SysClose(fd);
        return 0;
    }
    size_t got = 0;
    SysReadAll(fd, data, (size_t)bytes, &got);
    SysClose(fd);
    f->data = data;
    f->size = (uint32_t)got;
    return 1;
}

static int OpenThroughPack(const char *path, BFile *f, bool may_stream, bool game_relative_folder)
{
    ResetRecord(f);
    int fd = -1;
    uint64_t bytes = 0;
    if (!PackOpenWhole(path, &fd, &bytes))
        return 0;
    bool from_archive = fd < 0;
    if (may_stream && NoAliases && from_archive) {
        f->streamed = 1;
        f->data = nullptr;
        f->name = CopyText(path);
        size_t n = strlen(GameFolder) + strlen(pcurrdir) + 16;
        f->folder = (char *)CheckedAlloc(n, "a file name");
        snprintf(f->folder, n, "%s/game.ypk:%s", GameFolder, pcurrdir);
        f->size = PackFileSize;
        return 1;
    }
    char folder[512];
    if (game_relative_folder && from_archive) {
        snprintf(folder, sizeof folder, "%s", pcurrdir);
    } else if (game_relative_folder) {
        WorkingFolderText(folder, sizeof folder, true);
        MakeGameRelativePath(folder);
    } else {
        WorkingFolderText(folder, sizeof folder, false);
    }
    if (!(from_archive ? LoadEntry(f) : LoadPlain(path, fd, bytes, f)))
        return 0;
    f->name = CopyText(path);
    f->folder = CopyText(folder);
    return 1;
}

int bopen(const char *path, BFile *f) { return OpenThroughPack(path, f, true, false); }

int bopen3(const char *path, BFile *f) { return OpenThroughPack(path, f, false, true); }

int bopen2(const char *path, BFile *f)
{
    ResetRecord(f);
    FILE *in = SysOpenRegularFile(path);
    if (!in)
        return 0;
    long end = -1;
    if (fseek(in, 0, SEEK_END) == 0)
        end = ftell(in);
    if (end < 0) {
        fclose(in);
        return 0;
    }
    CheckPlainFileSize(path, end);
    rewind(in);
    uint8_t *data = (uint8_t *)malloc(end ? (size_t)end : 1);
    size_t got = data ? fread(data, 1, (size_t)end, in) : 0;
    fclose(in);
    if (!data)
        return 0;
    char folder[512];
    WorkingFolderText(folder, sizeof folder, false);
    f->data = data;
    f->size = (uint32_t)got;
    f->name = CopyText(path);
    f->folder = CopyText(folder);
    return 1;
}

int bopenBeneath(const char *root, const char *path, BFile *f)
{
    ResetRecord(f);
    uint64_t bytes = 0;
    const int fd = SysOpenFileBeneath(root, path, &bytes);
    if (fd < 0 || !LoadPlain(path, fd, bytes, f))
        return 0;
    char folder[512];
    WorkingFolderText(folder, sizeof folder, false);
    f->name = CopyText(path);
    f->folder = CopyText(folder);
    return 1;
}

// Opens the plain file for a read of its head: its stream, and its size at the open; null when it
// does not open.
static FILE *OpenForHead(const char *root, const char *path, uint64_t *size)
{
    if (root) {
        const int fd = SysOpenFileBeneath(root, path, size);
        return fd < 0 ? nullptr : SysStreamFrom(fd, "rb");
    }
    FILE *in = SysOpenRegularFile(path);
    if (in && !SysRegularFileSize(in, size)) {
        fclose(in);
        return nullptr;
    }
    return in;
}

// Reads on into the record until it holds `bytes` bytes or the file ends; false when a read or
// the memory fails.
static bool ReadOn(FILE *in, BFile *f, uint32_t bytes)
{
    uint8_t *data = (uint8_t *)realloc(f->data, bytes ? bytes : 1);
    if (!data)
        return false;
    f->data = data;
    if (bytes > f->size)
        f->size += (uint32_t)fread(data + f->size, 1, bytes - f->size, in);
    return !ferror(in);
}

// The first bytes a head read takes; each further read takes as many again as are in.
static constexpr uint32_t FIRST_HEAD_BYTES = 4096;

// Reads the plain file into the record a piece at a time until `enough` (given `values`) says the
// bytes in suffice, `most` bytes are in, or the file ends.
static BOpen LoadHead(const char *root, const char *path, BFile *f, uint32_t most,
                      bool (*enough)(BFile *, uint32_t), uint32_t values)
{
    ResetRecord(f);
    f->data = nullptr;
    f->size = 0;
    uint64_t size = 0;
    FILE *in = OpenForHead(root, path, &size);
    if (!in)
        return BOpen::Absent;
    if (size > PACK_MAX_ENTRY_SIZE) {
        fclose(in);
        return BOpen::TooLarge;
    }
    const uint32_t last = (uint32_t)(size < most ? size : most);
    uint32_t want = enough ? (FIRST_HEAD_BYTES < last ? FIRST_HEAD_BYTES : last) : last;
    bool read;
    while ((read = ReadOn(in, f, want)) && f->size == want && want < last && !enough(f, values))
        want = want > last / 2 ? last : 2 * want;
    fclose(in);
    if (!read) {
        free(f->data);
        f->data = nullptr;
        f->size = 0;
        return BOpen::Absent;
    }
    char folder[512];
    WorkingFolderText(folder, sizeof folder, false);
    f->name = CopyText(path);
    f->folder = CopyText(folder);
    return BOpen::Loaded;
}

// True when the bytes in hold the first `values` values whole: each found, and the last ended
// before the bytes in end, so that no step of the token reader saw where they end. Leaves the
// record at its start.
static bool HoldsValues(BFile *f, uint32_t values)
{
    BFile *const current = CurrentScript;
    const uint8_t quiet = NoQuitError;
    NoQuitError = 2;
    // As long as the bytes in, so that no value is too long for it.
    char *value = (char *)CheckedAlloc((size_t)f->size + 1, "a definition file");
    bool whole = true;
    for (uint32_t n = 0; whole && n < values; n++)
        whole = Read_Def_String_NoAlias(f, value, (size_t)f->size + 1) == ':';
    whole = whole && f->position < f->size;
    free(value);
    NoQuitError = quiet;
    CurrentScript = current;
    f->position = 0;
    f->line = 0;
    return whole;
}

BOpen bopenHead(const char *root, const char *path, BFile *f, uint32_t most)
{
    return LoadHead(root, path, f, most, nullptr, 0);
}

BOpen bopenValues(const char *root, const char *path, BFile *f, uint32_t values)
{
    return LoadHead(root, path, f, PACK_MAX_ENTRY_SIZE, HoldsValues, values);
}

int bopenE(const char *path, BFile *f)
{
    if (!bopen(path, f))
        QuitErrorf("File \"%s\" not found", path);
    return 1;
}

uint8_t *CreateBFile(BFile *f, uint32_t size)
{
    *f = BFile{};
    f->data = (uint8_t *)CheckedAlloc(size, "a definition file");
    f->size = size;
    return f->data;
}

uint8_t *ResizeBFile(BFile *f, uint32_t size)
{
    uint8_t *data = (uint8_t *)realloc(f->data, size ? size : 1);
    if (!data)
        return nullptr;
    f->data = data;
    f->size = size;
    return data;
}

void bclose(BFile *f)
{
    CurrentScript = nullptr;
    if (f->streamed) {
        packclose();
        f->streamed = 0;
    } else {
        free(f->data);
        f->data = nullptr;
        f->size = 0;
        f->position = 0;
    }
    free(f->name);
    free(f->folder);
    f->name = nullptr;
    f->folder = nullptr;
}

// Gives the last byte read back to the file.
static void UngetByte(BFile *f)
{
    if (f->streamed)
        packseek(-1, 1);
    else
        f->position--;
}

char *bgets(char *buffer, int length, BFile *f)
{
    if (length <= 0)
        return buffer;
    int n = 0;
    while (n < length - 1 && !beof(f)) {
        int c = bgetc(f);
        if (c == '\n')
            break;
        if (c == '\r') {
            if (!beof(f) && bgetc(f) != '\n')
                UngetByte(f);
            break;
        }
        buffer[n++] = (char)c;
    }
    buffer[n] = 0;
    return buffer;
}

void brewind(BFile *f)
{
    if (f->streamed)
        packrewind();
    else
        f->position = 0;
}

long bseek(BFile *f, long offset, int whence)
{
    if (f->streamed)
        return packseek(offset, whence);
    switch (whence) {
    case 0: f->position = (uint32_t)offset; break;
    case 1: f->position += (uint32_t)offset; break;
    case 2: f->position = f->size + (uint32_t)offset; break;
    default: break;
    }
    return offset;
}

long btell(BFile *f)
{
    if (f->streamed)
        return packtell();
    return f->position;
}
