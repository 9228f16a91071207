// Fatal reports for faults in game data.
#include "files/files.h"

#include "base/base.h"
#include "base/sys.h"

#include <climits>
#include <cstdarg>
#include <cstring>

// Reports are cut at 511 characters on purpose.
#pragma GCC diagnostic ignored "-Wformat-truncation"

static void WorkingFolderText(char *out, size_t outsize)
{
    SysGetWorkingFolder(out, outsize);
}

void QuitError(const char *message)
{
    char cwd[PATH_MAX];
    WorkingFolderText(cwd, sizeof cwd);
    char report[512];
    if (CurrentScript) {
        snprintf(report, sizeof report,
                 "Current script:\n%s\n\nCurrent Working Directory:\n%s\n%s\n\nApproximate Line Number:\n%d\n\nError:\n%s\n",
                 CurrentScript->name ? CurrentScript->name : "", CurrentScript->folder ? CurrentScript->folder : "", cwd,
                 CurrentScript->line, message);
    } else {
        snprintf(report, sizeof report, "Current script:\nNone\n\nCurrent Working Directory:\n%s\n\nError:\n%s\n", cwd,
                 message);
    }
    if (MainFolder[0] && !SysChangeFolder(MainFolder)) {
        // The report still goes out; only the dump may land elsewhere or not at all.
    }
    DumpScript();
    fputs("Script Error\n\n", stderr);
    PutReportText(report, stderr);
    fputs("\n\n", stderr);
    fflush(stderr);
    FatalExit(1);
}

void QuitErrorf(const char *format, ...)
{
    char message[512];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    QuitError(message);
}

void QuitNotAvailable(const char *name)
{
    QuitErrorf("%s is not available in this build", name);
}

void DumpScript()
{
    BFile *f = CurrentScript;
    if (!f)
        return;
    // Only below the program's folder, by its absolute path and through no link: the dump holds
    // the game's own text, and the game may have left links behind.
    if (!MainFolder[0])
        return;
    SysSave save;
    if (!save.Begin(MainFolder, "dump/DUMP.def", false))
        return;
    FILE *out = save.File();
    fputs(pcurrdir, out);
    fwrite("\n\r\n\r", 1, 4, out);
    brewind(f);
    for (uint32_t i = 0; i < f->size; i++)
        fputc(bgetc(f), out);
    save.Commit();
}

void ErrorMessage(const char *message)
{
    BFile *f = CurrentScript;
    char cwd[PATH_MAX];
    WorkingFolderText(cwd, sizeof cwd);
    char line[16];
    snprintf(line, sizeof line, "%d", f ? f->line : 0);
    AddMessage("Current script:");
    AddMessage(f && f->name ? f->name : "None");
    AddMessage("Current Working Directory:");
    AddMessage(f && f->folder ? f->folder : "");
    AddMessage(cwd);
    AddMessage("Approximate Line Number:");
    AddMessage(line);
    AddMessage("Error:");
    AddMessage(message);
}

void FileError()
{
    char text[100];
    if (CurrentScript) {
        for (int i = 0; i < 100; i++) {
            int c = bgetc(CurrentScript);
            if (i < 99)
                text[i] = (char)c;
        }
    }
    text[CurrentScript ? 99 : 0] = 0;
    QuitError(text);
}

void FreezeMessage() {}
