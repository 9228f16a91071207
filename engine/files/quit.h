// Fatal reports for faults in game data.
#pragma once


// ---------------------------------------------------------------------------
// Fatal error reports.
// ---------------------------------------------------------------------------

[[noreturn]] void QuitError(const char *message);
// Formats first, then reports through QuitError.
[[noreturn]] void QuitErrorf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The report of a stand-in for a loader this build does not have: "<name> is not available in
// this build".
[[noreturn]] void QuitNotAvailable(const char *name);
void DumpScript();
void ErrorMessage(const char *message);
[[noreturn]] void FileError();
void FreezeMessage();
