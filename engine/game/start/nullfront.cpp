// The null front end: the engine without a window, for tests and headless runs.
#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "base/frontend.h"
#include "game/start/start.h"
#include "game/start/reset.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

// Tests read these; Reset_Start_Null_Front_End zeroes them.
uint32_t Null_Frames_Presented;
uint32_t Null_Quit_Requests;
uint32_t Null_Exit_Requests;
char Null_Window_Title[256];
size_t Null_Icon_Size;

namespace {

// Room for the largest picture any draw mode presents: 848 x 480 pixels of 4 bytes.
constexpr size_t SCREEN_BYTES = 848 * 480 * 4;

// Each element is the held key codes of one frame; each Null_Read_Keys call takes the front one.
std::deque<std::vector<uint8_t>> Queued_Keys;
std::vector<uint8_t> Screen;

void Null_Read_Keys()
{
    // An empty queue leaves every key up, so keys still held are released on that frame.
    uint8_t raw[128] = {};
    if (!Queued_Keys.empty()) {
        for (uint8_t k : Queued_Keys.front())
            raw[k & 127] = 1;
        Queued_Keys.pop_front();
    }
    // The same folding as a windowed front end, so press, hold and repeat behave as they do there.
    Fold_Key_Planes(raw, Front_End_Key_Codes, FRONT_END_KEY_CODES);
}

void Null_Present()
{
    Null_Frames_Presented++;
}

void Null_Set_Title(const char *title)
{
    // A null title is kept as an empty string; longer titles are cut to 255 characters.
    snprintf(Null_Window_Title, sizeof Null_Window_Title, "%s", title ? title : "");
}

bool Null_Set_Icon(const uint8_t *, size_t size)
{
    Null_Icon_Size = size;
    // Every icon is accepted, so Load_Program_Icon takes the one in the current folder when it can
    // be read.
    return true;
}

void Null_Toggle_FullScreen()
{
    FullScreen = !FullScreen;
}

void Null_Quit()
{
    Null_Quit_Requests++;
}

void Null_Exit_Program()
{
    Null_Exit_Requests++;
}

int64_t Null_Clock()
{
    // A fixed clock gives the same random seeds on every run, since start-up seeds from it.
    return FIXED_CLOCK;
}

// A draw mode reopens the video output: the memory screen stays, its pixels cleared.
void Null_Video_Restart()
{
    // Zero-filled at the size of the largest picture; ScreenBuffer is pointed at it again because
    // the vector's storage may have changed.
    Screen.assign(SCREEN_BYTES, 0);
    ScreenBuffer = Screen.data();
    ScreenBufferSize = uint32_t(Screen.size());
    ScreenPitch = 0;
}

} // namespace

void Install_Null_Front_End()
{
    // The functions go in by position, in the order of FrontEnd's members.
    FrontEnd = {Null_Read_Keys,    Null_Present, Null_Set_Title,
                Null_Set_Icon,     Null_Toggle_FullScreen, Null_Quit,
                Null_Exit_Program, Null_Clock,   &YARVLIN_STRINGS};
    Video_Restart_Hook = Null_Video_Restart;
    // Run once here so that a ScreenBuffer exists before any draw mode is set.
    Null_Video_Restart();
}

void Null_Queue_Keys(const std::vector<uint8_t> &held)
{
    Queued_Keys.push_back(held);
}

void Reset_Start_Null_Front_End()
{
    Queued_Keys.clear();
    // ScreenBuffer is cleared only when it points into Screen; a buffer set by another front end
    // stays.
    if (ScreenBuffer == Screen.data())
        ScreenBuffer = nullptr, ScreenBufferSize = 0, ScreenPitch = 0;
    // Assigning a new vector releases the storage, which clear() would keep.
    Screen = std::vector<uint8_t>();
    Null_Frames_Presented = 0;
    Null_Quit_Requests = 0;
    Null_Exit_Requests = 0;
    memset(Null_Window_Title, 0, sizeof Null_Window_Title);
    Null_Icon_Size = 0;
}
