// The joysticks of the Linux program: the two joystick devices opened and calibrated at start-up
// and drained every frame. Nothing else in the engine reads what they report.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int JOYSTICKS = 2;
// Milliseconds the start-up calibration reads the devices, and the widening of each axis range.
constexpr uint32_t JOYSTICK_CALIBRATION_MS = 2000;
constexpr int16_t JOYSTICK_AXIS_MARGIN = 8000;

struct AxisRange {
    int16_t min;
    int16_t max;
};

struct JoystickDevice {
    uint8_t axes = 0;
    uint8_t buttons = 0;
    int fd = -1;                         // -1 while not open
    std::vector<AxisRange> calibration;  // per axis
    std::vector<int16_t> axis_values;    // per axis
    std::vector<uint8_t> button_states;  // per button
};

extern JoystickDevice Joysticks[JOYSTICKS];
// Devices opened and queried.
extern int JoystickCount;
// The device files, "/dev/input/js0" and "/dev/input/js1".
extern const char *Joystick_Paths[JOYSTICKS];

// The system calls the joystick code makes; a test replaces them. Open is read-only and
// non-blocking, -1 on failure; Ioctl, Read and Close are those of the system.
struct JoystickCalls {
    int (*Open)(const char *path);
    int (*Ioctl)(int fd, unsigned long request, void *argument);
    ssize_t (*Read)(int fd, void *buffer, size_t size);
    int (*Close)(int fd);
};
extern JoystickCalls JoystickIO;

// Opens both devices, queries the opened ones, then for 2000 ms of the pacing clock (PaceTime,
// linux/pace.h; dwCurrTick and dwLastTick) reads their axis events, sleeping 1 ms between passes,
// and widens each axis range by 8000 (an axis that reported -32767 gets min 1, max 0).
void Joystick_Init();
// Queries the axis count, button count and name of an opened device and sizes its arrays; false
// (the device is then closed by Joystick_Init) when a query fails.
bool Joystick_Open(int index);
// Reads and drops every waiting event of the open devices.
void Joystick_Drain();

// No device open, the real system calls and device files.
void Reset_Linux_Joysticks();
