// The run-time script fault report: which compiled function was running, from which source file,
// near which line, and what went wrong. It is built from what the compiler kept with the function,
// since no file is being read at run time.

#include <cstdarg>
#include <cstdio>
#include "base/base.h"
#include "base/sys.h"
#include "script/script.h"

namespace {

// The function the running slot executes, or none when the scheduler state does not name one.
const FuncEntry *Running_Function()
{
    const FuncStruct *fs = CurrFuncStruct;
    if (fs == nullptr || fs->SlotFunctions == nullptr || CurrFuncID >= fs->SlotCount)
        return nullptr;
    uint16_t function = fs->SlotFunctions[CurrFuncID];
    if (fs->FunctionList == nullptr || function >= fs->FunctionCount)
        return nullptr;
    return &fs->FunctionList[function];
}

} // namespace

void TrapError(const char *message)
{
    const FuncEntry *entry = Running_Function();
    const char *name = entry && entry->Name ? entry->Name : "unknown";
    const char *path = entry && entry->Path ? entry->Path : "unknown";

    // The line table has one entry per compiled statement; the appended stop has none, and
    // functions compiled outside a function list have no table at all.
    char line[16] = "unknown";
    if (entry && entry->Lines && CurrFuncStruct->SlotInstructions) {
        uint16_t index = CurrFuncStruct->SlotInstructions[CurrFuncID];
        if (index + 1 < entry->Count)
            snprintf(line, sizeof line, "%d", entry->Lines[index]);
    }

    char report[512];
    snprintf(report, sizeof report, "Function:\n%s\n%s\n\nApproximate Line Number:\n%s\n\nError:\n%s\n",
             name, path, line, message);
    fputs("Exception\n\n", stderr);
    PutReportText(report, stderr);
    fputs("\n\n", stderr);
    fflush(stderr);

    if (MainFolder[0] && !SysChangeFolder(MainFolder)) {
        // The report is out already and nothing is written on the way out.
    }
    FatalExit(1);
}

void TrapErrorf(const char *format, ...)
{
    char message[512];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    TrapError(message);
}

void ErrorTrap(const char *message)
{
    TrapError(message);
}
