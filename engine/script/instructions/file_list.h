// The file value handlers, one entry per instruction id 1451-1468 in id order, listed once so that
// declarations and definitions cannot drift apart: (direction, variable class, element size).
// Values in the files are big-endian; reads go to the variables of lock slot 3, writes come from
// those of lock slot 1.
#pragma once

#define FILE_VALUE_HANDLERS(X)                                                                     \
    X(ReadFile, Reg, BYTE) X(ReadFile, Reg, WORD) X(ReadFile, Reg, DWORD)                          \
    X(ReadFile, Chr, BYTE) X(ReadFile, Chr, WORD) X(ReadFile, Chr, DWORD)                          \
    X(ReadFile, Obj, BYTE) X(ReadFile, Obj, WORD) X(ReadFile, Obj, DWORD)                          \
    X(WriteFile, Reg, BYTE) X(WriteFile, Reg, WORD) X(WriteFile, Reg, DWORD)                       \
    X(WriteFile, Chr, BYTE) X(WriteFile, Chr, WORD) X(WriteFile, Chr, DWORD)                       \
    X(WriteFile, Obj, BYTE) X(WriteFile, Obj, WORD) X(WriteFile, Obj, DWORD)
