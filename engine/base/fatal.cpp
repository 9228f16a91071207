// The one way out of the process on a fatal report, and the checked allocator whose failure is one.
#include "base/base.h"
#include "base/sys.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static FatalHook CurrentFatalHook;
static std::atomic<uint64_t> CheckedBytes;

FatalHook SetFatalHook(FatalHook hook)
{
    FatalHook previous = CurrentFatalHook;
    CurrentFatalHook = hook;
    return previous;
}

void FatalExit(int status)
{
    // The exit handlers that follow (the script's write file among them) find nothing left to put
    // in place.
    SysAbandonSaves();
    if (CurrentFatalHook)
        CurrentFatalHook(status);
    SysExit(status);
}

// Every control byte and DEL as "\xNN", but a tab, and a newline when `lines` is set.
static void PutEscapedText(const char *text, FILE *out, bool lines)
{
    for (const unsigned char *c = (const unsigned char *)text; *c; c++) {
        if ((*c < 0x20 && *c != '\t' && !(lines && *c == '\n')) || *c == 0x7F)
            fprintf(out, "\\x%02X", *c);
        else
            fputc(*c, out);
    }
}

void PutReportText(const char *text, FILE *out)
{
    PutEscapedText(text, out, true);
}

void PutLineText(const char *text, FILE *out)
{
    PutEscapedText(text, out, false);
}

// Without the definition-file layer there is no file to name: the report in the form QuitError
// gives when no script is being read.
static void PlainOutOfMemory(const char *message)
{
    char cwd[512];
    SysGetWorkingFolder(cwd, sizeof cwd);
    char report[1024];
    snprintf(report, sizeof report, "Current script:\nNone\n\nCurrent Working Directory:\n%s\n\nError:\n%s\n", cwd,
             message);
    fputs("Script Error\n\n", stderr);
    PutReportText(report, stderr);
    fputs("\n\n", stderr);
    fflush(stderr);
    FatalExit(1);
}

OutOfMemoryReporter ReportOutOfMemory = PlainOutOfMemory;
bool Engine_Installed = false;

[[noreturn]] static void OutOfMemory(const char *what)
{
    char message[256];
    snprintf(message, sizeof message, "Out of memory for %s", what);
    ReportOutOfMemory(message);
    FatalExit(1);
}

uint64_t Checked_Alloc_Bytes()
{
    return CheckedBytes.load(std::memory_order_relaxed);
}

void Reset_Checked_Alloc_Bytes()
{
    CheckedBytes.store(0, std::memory_order_relaxed);
}

static void Count(uint64_t bytes)
{
    CheckedBytes.fetch_add(bytes, std::memory_order_relaxed);
}

void *CheckedAlloc(size_t bytes, const char *what)
{
    Count(bytes);
    void *block = malloc(bytes ? bytes : 1);
    if (!block)
        OutOfMemory(what);
    return block;
}

void *CheckedZalloc(size_t count, size_t size, const char *what)
{
    uint64_t bytes;
    // A product past 64 bits cannot be met anyway: it counts as the most a request can ask.
    Count(__builtin_mul_overflow(uint64_t(count), uint64_t(size), &bytes) ? SIZE_MAX : bytes);
    void *block = calloc(count && size ? count : 1, count && size ? size : 1);
    if (!block)
        OutOfMemory(what);
    return block;
}

void *CheckedRealloc(void *block, size_t bytes, const char *what)
{
    Count(bytes);
    void *grown = realloc(block, bytes ? bytes : 1);
    if (!grown)
        OutOfMemory(what);
    return grown;
}

char *CopyText(const char *text, size_t length)
{
    char *copy = (char *)CheckedAlloc(length + 1, "a text");
    memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

char *CopyText(const char *text)
{
    return CopyText(text, strlen(text));
}
