// The joystick devices with FIFOs standing in for the device files: the two-second calibration
// on a test clock, devices whose queries fail, and the per-frame drain.
#include "linux/joysticks.h"

#include "front_fixture.h"
#include "linux/pace.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct JoystickFixture : FrontFixture {
    static inline uint32_t now;
    static inline uint32_t sleeps;
    // Written into the device's FIFO when the clock reaches `late_at`.
    static inline int writer = -1;
    static inline uint32_t late_at;
    static inline std::vector<js_event> late;
    // The query that fails (0: none), and the descriptors closed.
    static inline unsigned long failing;
    static inline std::vector<int> closed;

    std::string folder;
    std::string fifo;
    std::vector<std::string> device_paths;

    JoystickFixture()
    {
        char name[] = "/tmp/joystick_test_XXXXXX";
        folder = mkdtemp(name);
        fifo = folder + "/js0";
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // The test holds both ends open, so an empty device reads as "nothing yet".
        writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        EXPECT_GE(writer, 0);
        static const std::string missing = "/nonexistent/js1";
        device_paths = {fifo, missing};

        now = 0;
        sleeps = 0;
        late_at = UINT32_MAX;
        late.clear();
        PaceTime = {[] { return now; },
                    [](uint32_t ms) {
                        sleeps += ms;
                        now += ms;
                        if (now == late_at)
                            Write(late);
                    }};
        Install_Devices();
    }

    // No device open; the FIFO and the missing device as the device files, the fake queries
    // (none failing), closes recorded.
    void Install_Devices()
    {
        Reset_Linux_Joysticks();
        Joystick_Paths[0] = device_paths[0].c_str();
        Joystick_Paths[1] = device_paths[1].c_str();
        failing = 0;
        closed.clear();
        JoystickIO.Ioctl = Fake_Ioctl;
        JoystickIO.Close = [](int fd) {
            closed.push_back(fd);
            return close(fd);
        };
    }
    ~JoystickFixture() override
    {
        for (const JoystickDevice &device : Joysticks)
            if (device.fd >= 0)
                close(device.fd);
        close(writer);
        unlink(fifo.c_str());
        rmdir(folder.c_str());
    }

    // A joystick of three axes and four buttons; the failing query fails.
    static int Fake_Ioctl(int, unsigned long request, void *argument)
    {
        if (request == failing) {
            errno = ENOTTY;
            return -1;
        }
        if (request == JSIOCGAXES)
            *static_cast<uint8_t *>(argument) = 3;
        else if (request == JSIOCGBUTTONS)
            *static_cast<uint8_t *>(argument) = 4;
        else if (request == JSIOCGNAME(512))
            strcpy(static_cast<char *>(argument), "Test pad");
        else
            return -1;
        return 0;
    }

    static void Write(const std::vector<js_event> &events)
    {
        for (const js_event &e : events)
            ASSERT_EQ(write(writer, &e, sizeof e), ssize_t(sizeof e));
    }
    static js_event Axis(uint8_t number, int16_t value, uint8_t type = JS_EVENT_AXIS)
    {
        return js_event{0, value, type, number};
    }
    // Bytes still waiting in the FIFO.
    static size_t Unread()
    {
        size_t total = 0;
        char buffer[256];
        for (ssize_t got; (got = read(writer, buffer, sizeof buffer)) > 0;)
            total += size_t(got);
        return total;
    }
};

TEST_F(JoystickFixture, CalibrationTakesTheAxisRangesOfTwoSecondsAndWidensThem)
{
    Write({
        Axis(0, -20000),
        Axis(0, 15000, JS_EVENT_AXIS | JS_EVENT_INIT),   // the initial state counts too
        Axis(1, -32767),                                // a dead axis
        js_event{0, -30000, JS_EVENT_BUTTON, 0},        // buttons are not calibrated
        Axis(5, -100),                                  // beyond the three axes: ignored
        Axis(255, 100),
    });
    // Late in the calibration an event still counts; its widened maximum wraps at 16 bits.
    late_at = 0xFFFFFF00u + 1000;
    late = {Axis(2, 30000)};
    // The clock wraps during the calibration.
    now = 0xFFFFFF00u;

    Joystick_Init();

    EXPECT_EQ(sleeps, JOYSTICK_CALIBRATION_MS) << "one 1 ms sleep a pass";
    EXPECT_EQ(uint32_t(dwCurrTick - dwLastTick), JOYSTICK_CALIBRATION_MS);
    EXPECT_EQ(dwLastTick, 0xFFFFFF00u);
    EXPECT_EQ(JoystickCount, 1);
    const JoystickDevice &pad = Joysticks[0];
    EXPECT_GE(pad.fd, 0);
    EXPECT_EQ(pad.axes, 3);
    EXPECT_EQ(pad.buttons, 4);
    ASSERT_EQ(pad.calibration.size(), 3u);
    EXPECT_EQ(pad.axis_values, (std::vector<int16_t>{0, 0, 0}));
    EXPECT_EQ(pad.button_states, (std::vector<uint8_t>{0, 0, 0, 0}));
    const AxisRange want[] = {{-28000, 23000}, {1, 0}, {-8000, int16_t(-27536)}};
    for (int axis = 0; axis < 3; axis++) {
        EXPECT_EQ(pad.calibration[axis].min, want[axis].min) << "axis " << axis;
        EXPECT_EQ(pad.calibration[axis].max, want[axis].max) << "axis " << axis;
    }
    EXPECT_EQ(Joysticks[1].fd, -1) << "a missing device is skipped";
    EXPECT_EQ(Unread(), 0u);
}

TEST_F(JoystickFixture, WithoutDevicesThereIsNoCalibrationWait)
{
    Joystick_Paths[0] = Joystick_Paths[1];
    now = 5000;
    Joystick_Init();
    EXPECT_EQ(sleeps, 0u);
    EXPECT_EQ(dwCurrTick, 5000u);
    EXPECT_EQ(dwLastTick, 5000u);
    EXPECT_EQ(JoystickCount, 0);
    EXPECT_EQ(Joysticks[0].fd, -1);
    EXPECT_EQ(Joysticks[1].fd, -1);
}

TEST_F(JoystickFixture, ADeviceWhoseQueryFailsIsClosedAndNeverRead)
{
    const unsigned long queries[] = {JSIOCGAXES, JSIOCGBUTTONS, JSIOCGNAME(512)};
    for (unsigned long query : queries) {
        Install_Devices();
        failing = query;
        Write({Axis(0, -1000), Axis(0, 1000)});

        Joystick_Init();
        Joystick_Drain();

        EXPECT_EQ(closed.size(), 1u) << std::hex << query;
        EXPECT_EQ(JoystickCount, 0) << std::hex << query;
        EXPECT_EQ(Joysticks[0].fd, -1);
        EXPECT_TRUE(Joysticks[0].calibration.empty());
        EXPECT_EQ(Unread(), 2 * sizeof(js_event)) << "events of a closed device stay unread";
    }
}

TEST_F(JoystickFixture, TheDrainTakesEveryWaitingEventAndCalibratesNothing)
{
    Joystick_Init();
    Write({Axis(0, -32000), Axis(1, 32000), js_event{0, 1, JS_EVENT_BUTTON, 3}});
    // A torn event is dropped, not read as half of the next one.
    ASSERT_EQ(write(writer, "abc", 3), 3);
    Joystick_Drain();
    EXPECT_EQ(Unread(), 0u);
    EXPECT_EQ(Joysticks[0].calibration[0].min, -8000);
    EXPECT_EQ(Joysticks[0].calibration[1].max, 8000);
    Joystick_Drain();   // nothing waiting: returns at once
}

} // namespace
