// The joystick devices: opened at start-up, calibrated for two seconds when one opened, drained
// every frame.
#include "linux/joysticks.h"

#include "linux/pace.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

const char *const DEVICE_PATHS[JOYSTICKS] = {"/dev/input/js0", "/dev/input/js1"};

// The event's type with the initial-state bit masked off, for an axis.
constexpr uint8_t EVENT_AXIS = JS_EVENT_AXIS;
constexpr uint8_t EVENT_INIT = JS_EVENT_INIT;
// An axis that reported this value is taken as one that reports nothing useful.
constexpr int16_t DEAD_AXIS_MIN = -32767;
constexpr size_t NAME_SIZE = 512;

int System_Open(const char *path) { return open(path, O_RDONLY | O_NONBLOCK); }
int System_Ioctl(int fd, unsigned long request, void *argument)
{
    return ioctl(fd, request, argument);
}
ssize_t System_Read(int fd, void *buffer, size_t size) { return read(fd, buffer, size); }
int System_Close(int fd) { return close(fd); }

constexpr JoystickCalls SYSTEM_CALLS = {System_Open, System_Ioctl, System_Read, System_Close};

// Takes every event waiting on the device; each whole axis event of an axis the device has goes
// to `axis`. A short read is dropped.
template <typename AxisEvent> void Read_Events(const JoystickDevice &device, AxisEvent axis)
{
    js_event event;
    static_assert(sizeof event == 8, "a joystick event is 8 bytes");
    for (;;) {
        const ssize_t got = JoystickIO.Read(device.fd, &event, sizeof event);
        if (got <= 0)
            return;
        if (size_t(got) != sizeof event)
            continue;
        if ((event.type & ~EVENT_INIT) == EVENT_AXIS && event.number < device.axes)
            axis(event.number, event.value);
    }
}

} // namespace

JoystickDevice Joysticks[JOYSTICKS];
int JoystickCount;
const char *Joystick_Paths[JOYSTICKS] = {DEVICE_PATHS[0], DEVICE_PATHS[1]};
JoystickCalls JoystickIO = SYSTEM_CALLS;

bool Joystick_Open(int index)
{
    JoystickDevice &device = Joysticks[index];
    char name[NAME_SIZE];
    if (JoystickIO.Ioctl(device.fd, JSIOCGAXES, &device.axes) < 0 ||
        JoystickIO.Ioctl(device.fd, JSIOCGBUTTONS, &device.buttons) < 0 ||
        JoystickIO.Ioctl(device.fd, JSIOCGNAME(NAME_SIZE), name) < 0)
        return false;
    device.axis_values.assign(device.axes, 0);
    device.calibration.assign(device.axes, AxisRange{0, 0});
    device.button_states.assign(device.buttons, 0);
    return true;
}

void Joystick_Init()
{
    for (int index = 0; index < JOYSTICKS; index++) {
        JoystickDevice &device = Joysticks[index];
        device.fd = JoystickIO.Open(Joystick_Paths[index]);
        if (device.fd < 0)
            continue;
        if (!Joystick_Open(index)) {
            // Without its counts the device's events cannot be placed: it is not used.
            JoystickIO.Close(device.fd);
            device = JoystickDevice{};
            continue;
        }
        JoystickCount++;
    }

    dwCurrTick = dwLastTick = PaceTime.Ticks();
    // With no device open there is nothing to calibrate: waiting would only freeze the window
    // and lose the keys pressed meanwhile.
    if (JoystickCount == 0)
        return;
    do {
        for (JoystickDevice &device : Joysticks) {
            if (device.fd < 0)
                continue;
            Read_Events(device, [&device](uint8_t axis, int16_t value) {
                AxisRange &range = device.calibration[axis];
                if (value < range.min)
                    range.min = value;
                if (value > range.max)
                    range.max = value;
            });
        }
        // A pass a millisecond, not a busy loop.
        PaceTime.Sleep(1);
        dwCurrTick = PaceTime.Ticks();
    } while (uint32_t(dwCurrTick - dwLastTick) < JOYSTICK_CALIBRATION_MS);

    for (JoystickDevice &device : Joysticks) {
        if (device.fd < 0)
            continue;
        for (AxisRange &range : device.calibration) {
            if (range.min == DEAD_AXIS_MIN) {
                range = AxisRange{1, 0};
            } else {
                // 16-bit arithmetic, as the ranges are kept.
                range.min = int16_t(range.min - JOYSTICK_AXIS_MARGIN);
                range.max = int16_t(range.max + JOYSTICK_AXIS_MARGIN);
            }
        }
    }
}

void Joystick_Drain()
{
    for (const JoystickDevice &device : Joysticks)
        if (device.fd >= 0)
            Read_Events(device, [](uint8_t, int16_t) {});
}

void Reset_Linux_Joysticks()
{
    for (JoystickDevice &device : Joysticks)
        device = JoystickDevice{};
    JoystickCount = 0;
    for (int index = 0; index < JOYSTICKS; index++)
        Joystick_Paths[index] = DEVICE_PATHS[index];
    JoystickIO = SYSTEM_CALLS;
}
