// Status-object instructions a menu needs: destroying, key input on and off, moving between
// selections and windows with their leave and enter scripts, the status objects' loop and
// temporary music; and pausing the game with a function or a pause status object.

#include "files/files.h"
#include "objects/objects.h"
#include "objects/spawn/spawn.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/instructions/jumps.h"
#include "script/instructions/statstate.h"
#include "script/script.h"
#include "sound/sound.h"

#include <cstring>
#include <string>

Stat_Music_Calls Stat_Music = {Play_Temp_Music};

namespace {

// Splits a music-list path: a drive prefix ("C:") is skipped; the last "/" or "\\" separates the
// folder from the file. Without one the folder is ".".
void Split_Music_Path(const char *text, std::string &folder, std::string &file)
{
    if (text[0] && text[1] == ':')
        text += 2;
    const char *slash = std::strrchr(text, '/');
    const char *back = std::strrchr(text, '\\');
    const char *sep = back > slash ? back : slash;
    if (!sep) {
        folder = ".";
        file = text;
        return;
    }
    folder.assign(text, sep);
    file = sep + 1;
}

} // namespace

void Play_Temp_Music_Path(const char *text, uint8_t entry)
{
    // The folder and the file name fit the engine's path buffers, or the list counts as missing.
    constexpr size_t MAX_FOLDER = 511;
    constexpr size_t MAX_FILE = 255;
    std::string folder, file;
    Split_Music_Path(text, folder, file);
    // A separator at the start names the game folder's root.
    if (folder.empty())
        folder = "/";
    // A folder that cannot be entered (missing, or outside the game folder) is never replaced by
    // the current one: the list is not there.
    if (folder.size() > MAX_FOLDER || file.size() > MAX_FILE || !packchdir(folder.c_str()))
        QuitErrorf("File \"%s\" not found", text);
    Stat_Music.Play_Temp_Music(file.c_str(), entry);
    packchdir("/");
}

namespace {

using stat_state::Current_Stat;
using stat_state::Running_Stat;

// Schedules a script of the running list (nothing when out of range or already scheduled).
void Run_Script(uint8_t script)
{
    Func_CallFunction(script);
}

// Makes selection `next` current in the current window: the leave script of the one that was
// current, then the enter script of the new one.
void Change_Selection(const Running_Stat &r, ActiveStatWindow &window, uint32_t next)
{
    const uint32_t current = window.Selection;
    if (current < r.def->NumSelections)
        Run_Script(r.def->Selections[current].LeaveScript);
    window.Selection = uint8_t(next);
    Run_Script(r.def->Selections[next].EnterScript);
}

// The current window when it exists.
ActiveStatWindow *Current_Window(const Running_Stat &r)
{
    return r.state && r.state->Windows && r.state->CurrentWindow < r.state->NumWindows
               ? &r.state->Windows[r.state->CurrentWindow]
               : nullptr;
}

// The first selection of window C in [first, last) going up, or (last, first] going down; -1 none.
int32_t Find_Selection(const StatusObjectDef &def, uint8_t window, int32_t from, int32_t to, int32_t step)
{
    for (int32_t i = from; i != to; i += step) {
        if (i >= 0 && i < def.NumSelections && def.Selections[i].Window == window)
            return i;
    }
    return -1;
}

// The next (or previous) selection of the current window; past the last (or first), the search
// starts again from the other end when word 1 asks to wrap.
void Step_Selection(bool forward)
{
    const Running_Stat r = Current_Stat();
    ActiveStatWindow *window = Current_Window(r);
    if (!window)
        return;
    const int32_t s = window->Selection, n = r.def->NumSelections;
    const uint8_t c = r.state->CurrentWindow;
    const bool wrap = ThisFunc[1] != 0;
    int32_t found;
    if (forward) {
        found = Find_Selection(*r.def, c, s + 1, n > s + 1 ? n : s + 1, 1);
        if (found < 0 && wrap && s > 0)
            found = Find_Selection(*r.def, c, 0, s, 1);
    } else {
        found = Find_Selection(*r.def, c, s - 1, -1, -1);
        if (found < 0 && wrap && n - 1 > s)
            found = Find_Selection(*r.def, c, n - 1, s, -1);
    }
    if (found >= 0)
        Change_Selection(r, *window, uint32_t(found));
}

} // namespace

void Stat_Destroy()
{
    if (Current_Stat().state)
        CurrObj->Values[ObjValue_Type] = 0;
}

void Stat_Activate_Selections()
{
    if (ActiveStatObj *state = Current_Stat().state)
        state->SelectionsActive = uint8_t(ThisFunc[1]);
}

void Stat_Next_Selection()
{
    Step_Selection(true);
}

void Stat_Previous_Selection()
{
    Step_Selection(false);
}

void Stat_Set_Current_Selection()
{
    const Running_Stat r = Current_Stat();
    ActiveStatWindow *window = Current_Window(r);
    const int32_t n = int16_t(Reg_Or_Const(ThisFunc[1]));
    if (window && n >= 0 && n < r.def->NumSelections)
        Change_Selection(r, *window, uint32_t(n));
}

void Stat_Set_Current_Window()
{
    const Running_Stat r = Current_Stat();
    if (!r.state)
        return;
    const int32_t n = int16_t(Reg_Or_Const(ThisFunc[1]));
    uint32_t next;
    if (n >= 0 && n < r.def->NumWindows && uint32_t(n) + STAT_FIRST_DEFINED_WINDOW < r.state->NumWindows)
        next = uint32_t(n) + STAT_FIRST_DEFINED_WINDOW;
    else if (n == STAT_CAMERA_WINDOW || n == STAT_SCREEN_WINDOW)
        next = Live_Window(n);
    else
        return;
    const uint32_t current = r.state->CurrentWindow;
    if (current >= STAT_FIRST_DEFINED_WINDOW && current - STAT_FIRST_DEFINED_WINDOW < r.def->NumWindows)
        Run_Script(r.def->Windows[current - STAT_FIRST_DEFINED_WINDOW].LeaveScript);
    r.state->CurrentWindow = uint8_t(next);
    if (next >= STAT_FIRST_DEFINED_WINDOW)
        Run_Script(r.def->Windows[next - STAT_FIRST_DEFINED_WINDOW].EnterScript);
}

// Word 1 the target, word 2 the counter variable, word 3 the count: jump back and yield while the
// counter (unsigned) is below the count, or for ever when the count is 0 or less; then the counter
// is 0 and the script goes on.
void Stat_Loop()
{
    const Running_Stat r = Current_Stat();
    if (!r.state)
        return;
    int32_t &counter = stat_state::Stat_Variable(r, uint32_t(ThisFunc[2]));
    const int32_t count = ThisFunc[3];
    if (count > 0 && uint32_t(counter) >= uint32_t(count)) {
        counter = 0;
        return;
    }
    if (count > 0)
        counter++;
    Jump_And_Yield(ThisFunc[1]);
}

// Word 1 the status object's text holding the music list's path, word 2 the entry (low 8 bits);
// each a register with bit 30.
void Stat_Play_Temp_Music()
{
    const Running_Stat r = Current_Stat();
    if (!r.state)
        return;
    const uint32_t text = uint32_t(Reg_Or_Const(ThisFunc[1]));
    const uint8_t entry = uint8_t(Reg_Or_Const(ThisFunc[2]));
    if (!r.def->StatTexts || text >= r.def->NumStatTexts || !r.def->StatTexts[text])
        return;
    Play_Temp_Music_Path(r.def->StatTexts[text], entry);
}

void Func_PauseGame_Func()
{
    Registers[REG_GAME_PAUSE] = 1;
    PauseFunc = uint16_t(Reg_Or_Const(ThisFunc[1]));
    PauseStat = PAUSE_NONE;
}

// The pause status object is spawned as a 9002 at the origin, drawn over everything; a refused
// spawn pauses with nothing shown.
void Func_PauseGame_StatObj()
{
    constexpr int32_t PAUSE_PRIORITY = -65535;
    Registers[REG_GAME_PAUSE] = 1;
    PauseFunc = PAUSE_NONE;
    PauseStat = uint16_t(Reg_Or_Const(ThisFunc[1]));
    const int32_t params[] = {PauseStat};
    const uint16_t spawned = Num_Spawned_Objects;
    SpawnObject(OBJ_STATUS_UNDRAWN, 0, 0, PAUSE_PRIORITY, 0, 0, params, 1);
    PauseObject = Num_Spawned_Objects != spawned ? SpawnedObject : nullptr;
}
