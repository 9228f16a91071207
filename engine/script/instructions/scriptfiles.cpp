// The script's read file and write file: opening and closing them, positions and end tests, values
// and strings moved between them and the script's variables and texts.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/base.h"
#include "files/files.h"
#include "script/instructions/file_list.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/instructions/jumps.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

namespace {

constexpr const char *NOT_OPEN = "but it wasn't actually open...";
constexpr const char *CLOSING = "Closing original file...";

// The longest text a string read keeps (the text rule of the instructions that write texts).
constexpr size_t MAX_READ_STRING = 511;

// A selector word: 0 the read file, any other value the write file.
bool Is_Read(int32_t selector)
{
    return selector == 0;
}

// True when the selected file is open; else the two messages that say which was not.
bool Open_Or_Say(bool read, const char *read_text, const char *write_text)
{
    if (read ? ReadFileAccess != 0 : WriteFileAccess != 0)
        return true;
    AddMessage(read ? read_text : write_text);
    AddMessage(NOT_OPEN);
    return false;
}

bool Read_Open_Or_Say()
{
    return Open_Or_Say(true, "Attempted to read read file handle", nullptr);
}

bool Write_Open_Or_Say()
{
    return Open_Or_Say(false, nullptr, "Attempted to write write file handle");
}

const char *Text_Of(uint32_t number)
{
    return Texts[number] ? Texts[number] : "";
}

enum class Size { BYTE = 1, WORD = 2, DWORD = 4 };

// The places of variables first .. first + count - 1 of the class, each tested before any byte
// moves; none for a count of 0 or less.
template <class C, int Slot>
std::vector<int32_t *> Places(int32_t first, int32_t count)
{
    std::vector<int32_t *> places;
    for (int64_t i = 0; i < count; i++) {
        int32_t word = int32_t(uint32_t(first) + uint32_t(i));
        places.push_back(C::template Place<Slot>(&word));
    }
    return places;
}

template <class C, Size S>
void Read_Values()
{
    if (!Read_Open_Or_Say())
        return;
    for (int32_t *place : Places<C, 3>(ThisFunc[1], Reg_Or_Const(ThisFunc[2]))) {
        uint32_t value = 0;
        for (int b = 0; b < int(S); b++) {
            const int c = Script_Read_Byte();
            value = (value << 8) | uint32_t(c < 0 ? 255 : c);
        }
        *place = int32_t(value);
    }
}

template <class C, Size S>
void Write_Values()
{
    if (!Write_Open_Or_Say())
        return;
    const std::vector<int32_t *> places = Places<C, 1>(ThisFunc[1], Reg_Or_Const(ThisFunc[2]));
    std::vector<uint8_t> bytes;
    bytes.reserve(places.size() * size_t(S));
    for (const int32_t *place : places)
        for (int b = int(S) - 1; b >= 0; b--)
            bytes.push_back(uint8_t(uint32_t(*place) >> (8 * b)));
    if (!bytes.empty())
        Script_Write_Bytes(bytes.data(), bytes.size());
}

} // namespace

// Word 1 the text naming the file, word 2 the mode as written: 0 read, 1 a new or emptied file to
// write, 2 a file to update (made when it is missing). A failed open posts nothing.
void Func_FileOpen()
{
    const char *path = Text_Of(Text_Operand());
    const int32_t mode = ThisFunc[2];
    if (mode == 0) {
        if (ReadFileAccess) {
            AddMessage("Attempted to open file for read but");
            AddMessage("a read file was already open");
            AddMessage(CLOSING);
            Script_Read_Close();
        }
        Script_Read_Open(path);
        return;
    }
    if (mode != 1 && mode != 2)
        return;
    if (WriteFileAccess) {
        AddMessage(mode == 1 ? "Attempted to open file for hard write but" : "Attempted to open file for rewrite but");
        AddMessage("a write file was already open");
        AddMessage(CLOSING);
        Script_Write_Close();
    }
    Script_Write_Open(path, mode);
}

void Func_FileClose()
{
    const bool read = Is_Read(ThisFunc[1]);
    if (!Open_Or_Say(read, "Attempted to close read file handle", "Attempted to close write file handle"))
        return;
    if (read)
        Script_Read_Close();
    else
        Script_Write_Close();
}

// Word 2 names the destination register: a constant is its number, a register operand the register
// that holds the number.
void Func_FileGetPos()
{
    const int32_t destination = uint32_t(ThisFunc[2]) & REGISTER_FLAG ? Reg_Or_Const(ThisFunc[2]) : ThisFunc[2];
    Test_Register(destination);
    const bool read = Is_Read(ThisFunc[1]);
    int32_t position = 0;
    if (Open_Or_Say(read, "Attempted to get read file handle pos", "Attempted to get write file handle pos"))
        position = int32_t(read ? Script_Read_Tell() : Script_Write_Tell());
    Registers[uint32_t(destination)] = position;
}

// Word 2 the offset, word 3 the origin (0 start, 1 current position, 2 end).
void Func_FileSeek()
{
    const bool read = Is_Read(ThisFunc[1]);
    if (!Open_Or_Say(read, "Attempted to seek read file handle", "Attempted to seek write file handle"))
        return;
    const long offset = Reg_Or_Const(ThisFunc[2]);
    if (read)
        Script_Read_Seek(offset, ThisFunc[3]);
    else
        Script_Write_Seek(offset, ThisFunc[3]);
}

void Func_If_FileOpen()
{
    const uint8_t access = Is_Read(ThisFunc[1]) ? ReadFileAccess : WriteFileAccess;
    Go(int32_t(access) == ThisFunc[2] ? GO_ON : Jump_Word(ThisFunc[3]));
}

// Word 2 the sense: 1 runs the block at the end of the file, 0 before it. A file that is not open
// counts as at its end, so that a read loop ends.
void Func_If_FileEOF()
{
    const bool read = Is_Read(ThisFunc[1]);
    bool end = true;
    if (read ? Read_Open_Or_Say() : Write_Open_Or_Say())
        end = read ? Script_Read_At_End() : Script_Write_At_End();
    Go(ThisFunc[2] == 1 - int32_t(end) ? Jump_Word(ThisFunc[3]) : GO_ON);
}

#define YARV_FILE_VALUES(D, C, S) \
    void Func_##D##_##C##_##S##s() { D##_Values_Of<C, Size::S>(); }
#define ReadFile_Values_Of Read_Values
#define WriteFile_Values_Of Write_Values
FILE_VALUE_HANDLERS(YARV_FILE_VALUES)
#undef ReadFile_Values_Of
#undef WriteFile_Values_Of
#undef YARV_FILE_VALUES

// Word 1 the text that receives the string, word 2 the terminator (0-255). The text becomes the
// bytes up to the terminator or the end of the file, at most 511 of them; the rest up to the
// terminator is read and dropped, so the position is past it.
void Func_ReadFile_String()
{
    const uint32_t number = Text_Operand();
    const int32_t terminator = Reg_Or_Const(ThisFunc[2]);
    if (!Read_Open_Or_Say())
        return;
    char text[MAX_READ_STRING + 1];
    size_t length = 0;
    for (int c; (c = Script_Read_Byte()) >= 0 && c != terminator;)
        if (length < MAX_READ_STRING)
            text[length++] = char(c);
    text[length] = 0;
    char *copy = CopyText(text);
    free(Texts[number]);
    Texts[number] = copy;
}

// The text with its insertions expanded, without its terminator and without a line end.
void Func_WriteFile_String()
{
    const char *text = Text_Of(Text_Operand());
    if (!Write_Open_Or_Say())
        return;
    char expanded[256];
    if (ParseScriptText(text, expanded))
        Script_Write_Bytes(reinterpret_cast<const uint8_t *>(expanded), strlen(expanded));
}
