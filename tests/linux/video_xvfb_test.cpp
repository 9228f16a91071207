// SDL video on a real X server (a virtual one per test): the surface opened for each draw mode
// and size, and the presented frame read back from the window.
#include "front_fixture.h"
#include "sdl_readback.h"
#include "xvfb_server.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

// Each test starts its own virtual X server at the parameter's depth (24 or 16) and points SDL at
// it through DISPLAY. It selects a dummy audio driver and clears SDL_WINDOWID so SDL opens a
// top-level window of its own.
struct XvfbVideo : FrontFixture, testing::WithParamInterface<int> {
    std::unique_ptr<XvfbServer> server;
    Display *display = nullptr;

    void SetUp() override
    {
        server = std::make_unique<XvfbServer>(GetParam());
        ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server->Display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_WINDOWID");
        // This second Xlib connection belongs to the test helpers that wait for and read back
        // SDL's window; it is separate from SDL's own connection.
        display = XOpenDisplay(server->Display().c_str());
        ASSERT_NE(display, nullptr);
        Video_Restart_Hook = Init_Video_SDL;
    }
    void TearDown() override
    {
        // The teardown order matters: the hook is cleared before the reset so nothing reopens
        // video, and SDL quits before the display and the server go away.
        Video_Restart_Hook = nullptr;
        Reset_Linux();
        SDL_Quit();
        if (display)
            XCloseDisplay(display);
        server.reset();
    }
};

TEST_P(XvfbVideo, EveryModeAndSizeShowsTheFrame)
{
    const int depth = GetParam();
    // Seeding with the depth makes each depth's random frames the same from run to run.
    std::mt19937 rng(depth);
    for (int mode : {0, 1, 2, 5, 20}) {
        for (int scaling : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "draw mode " << mode << ", scaling " << scaling);
            // Scaling 0 uses windowsize 0, while 1 and 2 use windowsize 1 with videodouble set to
            // the scaling value, so each depth covers 5 modes times 3 settings, 15 surfaces.
            windowsize = scaling ? 1 : 0;
            videodouble = uint8_t(scaling);
            Set_Draw_Mode(uint32_t(mode));
            int w, h;
            // The expected size comes from Picture_Size with the same settings, so the surface is
            // checked against it rather than against fixed numbers.
            Picture_Size(mode, 0, windowsize, fullscreensize, &w, &h);
            ASSERT_NE(Video_Surface, nullptr);
            EXPECT_EQ(Video_Surface->w, w);
            EXPECT_EQ(Video_Surface->h, h);
            EXPECT_EQ(BitFlag, depth == 16 ? 16 : 32);
            const Window window = SDL_X_Window();
            // The window is read only once it is viewable; reading it before it is mapped would
            // fail.
            ASSERT_TRUE(Wait_Viewable(display, window));
            Random_Frame(rng);
            Show_Buffer_SDL();
            WindowPicture picture;
            ASSERT_TRUE(Read_Window(display, window, w, h, &picture));
            // A 16-bit server gives 5 bits per channel and the 24-bit one gives 8.
            EXPECT_EQ(picture.bits, depth == 16 ? 5 : 8);
            // An empty string means the picture matches; otherwise the text describes the
            // difference and is printed with the failure.
            const std::string difference = Compare_With_Reference(picture, mode, scaling);
            EXPECT_TRUE(difference.empty()) << difference;
        }
    }
}

TEST_P(XvfbVideo, FullScreenOpensADisplaySizedSurfaceAndTogglesBack)
{
    struct Case {
        int mode;
        uint8_t full_size;
        int w, h;
    };
    // Mode 5 at full size 0 opens 848x480, while modes 0 and 2 open 640x480; full_size 1 also
    // shows up as videodouble 1 after the toggle.
    const Case cases[] = {{5, 0, 848, 480}, {0, 1, 640, 480}, {2, 0, 640, 480}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "draw mode " << c.mode);
        // Each case starts reset and windowed, so the first toggle enters full screen and the
        // second returns to a window.
        Reset_Linux();
        Video_Restart_Hook = Init_Video_SDL;
        FullScreen = 0;
        fullscreensize = c.full_size;
        Set_Draw_Mode(uint32_t(c.mode));
        Toggle_FullScreen();
        ASSERT_NE(Video_Surface, nullptr);
        EXPECT_TRUE(Video_Surface->flags & SDL_FULLSCREEN);
        EXPECT_EQ(Video_Surface->w, c.w);
        EXPECT_EQ(Video_Surface->h, c.h);
        EXPECT_EQ(videodouble, c.full_size);
        EXPECT_EQ(getenv("SDL_WINDOWID"), nullptr);
        Show_Buffer_SDL();   // centred or straight, never out of bounds
        Toggle_FullScreen();
        ASSERT_NE(Video_Surface, nullptr);
        EXPECT_FALSE(Video_Surface->flags & SDL_FULLSCREEN);
        int w, h;
        // After toggling back, the window size again follows Picture_Size with the windowsize and
        // fullscreensize now in effect.
        Picture_Size(c.mode, 0, windowsize, fullscreensize, &w, &h);
        EXPECT_EQ(Video_Surface->w, w);
        EXPECT_EQ(Video_Surface->h, h);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, XvfbVideo, testing::Values(24, 16),
                         [](const testing::TestParamInfo<int> &info) {
                             // The parameter names read "24bits" and "16bits" in test output.
                             return std::to_string(info.param) + "bits";
                         });

} // namespace
