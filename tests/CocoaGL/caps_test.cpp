// The renderer survey (on the stand-in's display and renderer tables, and on a real X server),
// text textures, rounded rectangles and the trackball.
#include "cocoa_display.h"
#include "cocoa_fixture.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

using namespace CocoaGL;

namespace {

// The flags' indices by extension name.
int Feature(const char *name)
{
    // A linear search by extension name. An unknown name fails the test and returns 0, the first
    // feature's index, so the caller can go on without indexing out of range.
    for (int i = 0; i < CAPS_FEATURE_COUNT; i++)
        if (strcmp(CAPS_FEATURES[i].extension, name) == 0)
            return i;
    ADD_FAILURE() << "no feature " << name;
    return 0;
}

// The names of the set flags.
std::vector<std::string> Set_Flags(uint16_t version, const char *extensions)
{
    uint8_t flags[CAPS_FEATURE_COUNT];
    // Every flag starts at 0xEE, which is neither 0 nor 1. The check below then catches any flag
    // that Set_Caps_Flags leaves unwritten or sets to some other value.
    memset(flags, 0xEE, sizeof flags);
    Set_Caps_Flags(version, extensions, flags);
    std::vector<std::string> names;
    for (int i = 0; i < CAPS_FEATURE_COUNT; i++) {
        EXPECT_LE(flags[i], 1) << CAPS_FEATURES[i].extension;
        // Names are collected in table order, which is why the expected lists in these tests
        // follow that order.
        if (flags[i])
            names.push_back(CAPS_FEATURES[i].extension);
    }
    return names;
}

} // namespace

TEST(CapsVersion, DigitsFromTheVersionText)
{
    // Each version digit takes four bits: "2.1" gives 0x210 and "1.5.0" gives 0x150. Text after
    // the first space is not part of the number, as the vendor and Mesa cases show.
    const struct {
        const char *text;
        uint16_t version;
    } cases[] = {
        {"2.1 vendor-3.4", 0x210},
        {"1.5.0", 0x150},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 0x450},
        {"2.1.2.5", 0x212},   // a fourth digit adds nothing
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Parse_GL_Version(c.text), c.version) << '"' << c.text << '"';
    // A null version string gives 0, the same as an empty one.
    EXPECT_EQ(Parse_GL_Version(nullptr), 0);
}

TEST(CapsFlags, TheTableHoldsEveryFeatureOnceInReportOrder)
{
    // The first and last entries pin the report order. The double loop checks that no extension
    // name appears twice.
    EXPECT_STREQ(CAPS_FEATURES[0].extension, "GL_APPLE_aux_depth_stencil");
    EXPECT_STREQ(CAPS_FEATURES[CAPS_FEATURE_COUNT - 1].extension, "GL_SGI_color_table");
    for (int i = 0; i < CAPS_FEATURE_COUNT; i++)
        for (int j = i + 1; j < CAPS_FEATURE_COUNT; j++)
            EXPECT_STRNE(CAPS_FEATURES[i].extension, CAPS_FEATURES[j].extension);
    // A label is the feature's description followed by its extension name in brackets.
    EXPECT_EQ(Caps_Feature_Label(CAPS_FEATURES[Feature("GL_APPLE_fence")]), "Fence (GL_APPLE_fence)");
    EXPECT_EQ(Caps_Feature_Label(CAPS_FEATURES[Feature("GL_EXT_texture_rectangle")]),
              "Texture rectangle (GL_EXT_texture_rectangle)");
}

TEST(CapsFlags, ExtensionsVersionsImagingAndAlternateNames)
{
    using Names = std::vector<std::string>;
    // Alternate names, and no version implications at 1.1.
    EXPECT_EQ(Set_Flags(0x110, "GL_APPLE_fence GL_ATIX_pn_triangles GL_APPLE_packed_pixel"),
              (Names{"GL_APPLE_fence", "GL_APPLE_packed_pixels", "GL_ATI_pn_triangles"}));
    // A whole name only: a longer name holding it sets nothing else.
    EXPECT_EQ(Set_Flags(0, "GL_ARB_shadow_ambient"), Names{"GL_ARB_shadow_ambient"});
    // Names only match whole: a known name with a prefix or a suffix attached sets nothing.
    EXPECT_EQ(Set_Flags(0, "XGL_APPLE_fence GL_APPLE_fenceX"), Names{});
    // Null extension text is accepted and sets nothing.
    EXPECT_EQ(Set_Flags(0, nullptr), Names{});

    // 2.1 sets exactly the flags of the 1.2 to 2.1 lists.
    const Names by_version = Set_Flags(0x210, "");
    // These are the names that version 0x210 alone implies, with empty extension text.
    const char *implied[] = {
        "GL_APPLE_packed_pixels", "GL_EXT_bgra", "GL_EXT_rescale_normal",
        "GL_EXT_separate_specular_color", "GL_EXT_texture3D", "GL_SGIS_texture_edge_clamp",
        "GL_SGIS_texture_lod", "GL_ARB_multisample", "GL_ARB_multitexture",
        "GL_ARB_texture_border_clamp", "GL_ARB_texture_compression", "GL_ARB_texture_cube_map",
        "GL_ARB_texture_env_add", "GL_ARB_texture_env_combine", "GL_ARB_texture_env_dot3",
        "GL_ARB_transpose_matrix", "GL_ARB_depth_texture", "GL_ARB_point_parameters",
        "GL_ARB_shadow", "GL_ARB_texture_env_crossbar", "GL_ARB_texture_mirrored_repeat",
        "GL_ARB_window_pos", "GL_EXT_blend_func_separate", "GL_EXT_multi_draw_arrays",
        "GL_EXT_secondary_color", "GL_EXT_stencil_two_side", "GL_EXT_stencil_wrap",
        "GL_EXT_texture_lod_bias", "GL_NV_blend_square", "GL_ARB_occlusion_query",
        "GL_ARB_vertex_buffer_object", "GL_ARB_draw_buffers", "GL_ARB_fragment_shader",
        "GL_ARB_point_sprite", "GL_ARB_shader_objects", "GL_ARB_shading_language_100",
        "GL_ARB_texture_non_power_of_two", "GL_ARB_vertex_shader",
        "GL_EXT_blend_equation_separate", "GL_ARB_pixel_buffer_object", "GL_EXT_texture_sRGB"};
    // Equal sizes, together with every listed name being present, mean that no other flag is set.
    EXPECT_EQ(by_version.size(), std::size(implied));
    for (const char *name : implied)
        EXPECT_NE(std::find(by_version.begin(), by_version.end(), name), by_version.end()) << name;
    // Each step's bound: 1.4 sets what 1.3 does plus its own list, not 1.5's.
    const Names at_14 = Set_Flags(0x14F, "");
    // 0x14F is 1.4 with the highest release digit. A 1.4 name is set, while one from the 1.5 list
    // is not, so each version step stops at its own list.
    EXPECT_NE(std::find(at_14.begin(), at_14.end(), "GL_NV_blend_square"), at_14.end());
    EXPECT_EQ(std::find(at_14.begin(), at_14.end(), "GL_ARB_occlusion_query"), at_14.end());

    // GL_ARB_imaging adds its nine.
    EXPECT_EQ(Set_Flags(0, "GL_ARB_imaging"),
              (Names{"GL_ARB_imaging", "GL_EXT_blend_color", "GL_EXT_blend_minmax",
                     "GL_EXT_blend_subtract", "GL_EXT_color_subtable", "GL_EXT_convolution",
                     "GL_EXT_histogram", "GL_HP_convolution_border_modes", "GL_SGI_color_matrix",
                     "GL_SGI_color_table"}));
}

// ---------------------------------------------------------------------------
// The survey on the stand-in's tables (no window system needed).
// ---------------------------------------------------------------------------

namespace {

StandInDisplay Display_At(CGDirectDisplayID id, CGOpenGLDisplayMask mask, double x,
                          std::optional<double> depth = 32, std::optional<double> refresh = {})
{
    // Each display is 1024 x 768 with its origin at (x, 0). Depth and refresh may be left empty to
    // stand for a mode that reports no such value.
    return {id, mask, CGRectMake(x, 0, 1024, 768), depth, refresh};
}

// 6144 megabytes is 6 << 30 bytes, more than 32 bits can hold. It is used to check that the byte
// fields take large memory.
constexpr int32_t GIB_6 = 6144;

} // namespace

struct CapsTables : CocoaFixture {
    // The records CheckOpenGLCaps fills for the tables.
    std::vector<DisplayCaps> Survey()
    {
        // First call: a null array only asks for the display count.
        CGDisplayCount count = 0;
        EXPECT_EQ(CheckOpenGLCaps(0, nullptr, &count), kCGErrorSuccess);
        std::vector<DisplayCaps> caps(count);
        CGDisplayCount filled = 0;
        // Second call: fills an array of that size. The filled count may be smaller, so the vector
        // is cut down to it.
        EXPECT_EQ(CheckOpenGLCaps(count, caps.data(), &filled), kCGErrorSuccess);
        caps.resize(filled);
        return caps;
    }
};

TEST_F(CapsTables, ModeValuesBecomeDepthAndRoundedRefresh)
{
    const struct {
        std::optional<double> depth, refresh;
        int16_t recorded_depth, recorded_refresh;
    } cases[] = {
        {32, 59.94, 32, 60},
        {16, 74.5, 16, 75},
        {32, std::nullopt, 32, 0},   // a flat panel gives no rate
        {std::nullopt, 60, -1, 60},
    };
    // Refresh rounds to the nearest whole rate (59.94 becomes 60, 74.5 becomes 75). A missing
    // refresh records 0 and a missing depth records -1.
    for (const auto &c : cases) {
        StandIn_Set_Displays({Display_At(7, 1, 0, c.depth, c.refresh)});
        const std::vector<DisplayCaps> caps = Survey();
        ASSERT_EQ(caps.size(), 1u);
        EXPECT_EQ(caps[0].cgDisplayID, 7u);
        EXPECT_EQ(caps[0].deviceDepth, c.recorded_depth);
        EXPECT_EQ(caps[0].deviceRefresh, c.recorded_refresh);
        EXPECT_EQ(caps[0].deviceWidth, 1024);
        EXPECT_EQ(caps[0].deviceHeight, 768);
    }
}

TEST_F(CapsTables, TwoDisplaysOnOneRendererGiveTwoRecordsAndTwoReports)
{
    StandIn_Set_Displays({Display_At(1, 1, 0), Display_At(2, 1, 1024)});
    // Renderer values in order: display mask, accelerated, renderer ID, video and texture memory
    // in megabytes, and full-screen capable. Mask 1 matches both displays, so both share this
    // renderer.
    StandIn_Set_Renderers({{1, true, 0x1234, 256, 128, true}});
    getCurrentCaps();
    ASSERT_EQ(gNumDisplays, 2u);
    ASSERT_EQ(capsTextures.size(), 2u);
    for (CGDisplayCount i = 0; i < 2; i++) {
        EXPECT_EQ(gDisplayCaps[i].cgDisplayID, i + 1);
        // The second display's origin is 1024, where Display_At placed it.
        EXPECT_EQ(gDisplayCaps[i].deviceOriginX, int32_t(i * 1024));
        EXPECT_EQ(gDisplayCaps[i].rendererID, 0x1234u);
        EXPECT_EQ(gDisplayCaps[i].fullScreenCapable, 1);
        // Megabytes become bytes: 256 << 20 and 128 << 20.
        EXPECT_EQ(gDisplayCaps[i].deviceVRAM, 256u << 20);
        EXPECT_EQ(gDisplayCaps[i].deviceTextureRAM, 128u << 20);
        const std::string report = capsTextures[i]->string()->string();
        // rfind at position 0 checks that the report starts with this text. Both reports name the
        // one renderer's memory in megabytes.
        EXPECT_EQ(report.rfind("GL Capabilities:\n  Max VRAM- 256 MB (128 MB free)\n", 0), 0u)
            << report;
    }
}

TEST_F(CapsTables, TheFirstAcceleratedRendererCountsAndLargeMemoryFits)
{
    StandIn_Set_Displays({Display_At(1, 2, 0)});
    // The first entry has the right mask but is not accelerated, and the second is accelerated but
    // on mask 1. So 0x33, the first that qualifies, is taken over the later 0x44.
    StandIn_Set_Renderers({{2, false, 0x11, 64, 64, false},
                           {1, true, 0x22, 512, 512, true},   // another display's
                           {2, true, 0x33, GIB_6, GIB_6, true},
                           {2, true, 0x44, 128, 128, true}});
    getCurrentCaps();
    ASSERT_EQ(gNumDisplays, 1u);
    EXPECT_EQ(gDisplayCaps[0].rendererID, 0x33u);
    // The full 6 << 30 bytes, with no truncation to 32 bits.
    EXPECT_EQ(gDisplayCaps[0].deviceVRAM, uint64_t(6) << 30);
    const std::string report = capsTextures[0]->string()->string();
    // The report turns the bytes back into megabytes: 6144.
    EXPECT_NE(report.find("Max VRAM- 6144 MB (6144 MB free)"), std::string::npos) << report;

    // None accelerated: the renderer fields stay 0.
    StandIn_Set_Renderers({{2, false, 0x11, 64, 64, true}});
    // With only an unaccelerated renderer the display is still recorded, but its renderer ID,
    // video memory and full-screen flag stay 0.
    const std::vector<DisplayCaps> caps = Survey();
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_EQ(caps[0].rendererID, 0u);
    EXPECT_EQ(caps[0].deviceVRAM, 0u);
    EXPECT_EQ(caps[0].fullScreenCapable, 0);
}

TEST_F(CapsTables, AtMostThirtyTwoDisplaysAndNoMoreThanAsked)
{
    std::vector<StandInDisplay> many;
    // Forty displays, each placed 1024 to the right of the one before.
    for (CGDirectDisplayID id = 1; id <= 40; id++)
        many.push_back(Display_At(id, 1, id * 1024.0));
    StandIn_Set_Displays(many);
    // The survey keeps only the first 32.
    EXPECT_EQ(Survey().size(), 32u);
    // Two asked for: the first two filled, the record past them untouched.
    DisplayCaps caps[3];
    // 0x5A bytes mark what the call leaves alone. Asked for two records, it must fill exactly two,
    // and the third must still read 0x5A5A5A5A.
    memset(caps, 0x5A, sizeof caps);
    CGDisplayCount filled = 0;
    EXPECT_EQ(CheckOpenGLCaps(2, caps, &filled), kCGErrorSuccess);
    EXPECT_EQ(filled, 2u);
    EXPECT_EQ(caps[1].cgDisplayID, 2u);
    EXPECT_EQ(caps[2].cgDisplayID, 0x5A5A5A5Au);
}

TEST_F(CapsTables, ChangesAreSeenAndUnchangedTablesProbeOnce)
{
    const std::vector<StandInDisplay> displays = {Display_At(1, 1, 0, 32, 60),
                                                  Display_At(2, 1, 1024, 32, 60)};
    const std::vector<StandInRenderer> renderers = {{1, true, 0x99, 512, 512, true}};
    StandIn_Set_Displays(displays);
    StandIn_Set_Renderers(renderers);
    // Before any survey, a null list with a count of 0 counts as changed.
    EXPECT_EQ(HaveOpenGLCapsChanged(nullptr, 0), 1);
    getCurrentCaps();
    getCurrentCaps();
    // The second getCurrentCaps finds nothing changed, so the tables are probed once and the
    // reports built once.
    EXPECT_EQ(Caps_Probes, 1u);
    EXPECT_EQ(Caps_Report_Builds, 1u);
    EXPECT_EQ(HaveOpenGLCapsChanged(gDisplayCaps, gNumDisplays), 0);
    // The same records with a different count count as changed.
    EXPECT_EQ(HaveOpenGLCapsChanged(gDisplayCaps, 1), 1);   // another count

    const struct {
        const char *what;
        std::function<void(std::vector<StandInDisplay> &, std::vector<StandInRenderer> &)> change;
    } cases[] = {
        {"a display gone", [](auto &d, auto &) { d.pop_back(); }},
        {"another identifier", [](auto &d, auto &) { d[1].display = 9; }},
        {"another mask", [](auto &d, auto &) { d[0].mask = 2; }},
        {"moved bounds", [](auto &d, auto &) { d[1].bounds.origin.y = 1; }},
        {"another width", [](auto &d, auto &) { d[0].bounds.size.width = 800; }},
        {"another depth", [](auto &d, auto &) { d[0].bitsPerPixel = 16; }},
        {"another refresh", [](auto &d, auto &) { d[0].refreshRate = 75; }},
        {"another renderer", [](auto &, auto &r) { r[0].rendererID = 0x98; }},
        {"other memory", [](auto &, auto &r) { r[0].videoMegabytes = 1024; }},
    };
    // Each case starts from fresh copies of the surveyed tables and changes one value, so the
    // cases never add up.
    for (const auto &c : cases) {
        std::vector<StandInDisplay> d = displays;
        std::vector<StandInRenderer> r = renderers;
        c.change(d, r);
        StandIn_Set_Displays(d);
        StandIn_Set_Renderers(r);
        EXPECT_EQ(HaveOpenGLCapsChanged(gDisplayCaps, gNumDisplays), 1) << c.what;
    }
    // The texture memory alone is not compared.
    std::vector<StandInRenderer> r = renderers;
    // Only the texture memory differs here, and that is not compared, so no change is reported.
    r[0].textureMegabytes = 1;
    StandIn_Set_Displays(displays);
    StandIn_Set_Renderers(r);
    EXPECT_EQ(HaveOpenGLCapsChanged(gDisplayCaps, gNumDisplays), 0);

    StandIn_Fail_Display_List();
    // A display list that cannot be read counts as changed.
    EXPECT_EQ(HaveOpenGLCapsChanged(gDisplayCaps, gNumDisplays), 1);
    // A change probes again and rebuilds the reports; no displays leave no records.
    StandIn_Set_Displays({Display_At(5, 1, 0)});
    // The new single display triggers a second probe and a second report build. The two old
    // records are replaced by one.
    getCurrentCaps();
    EXPECT_EQ(Caps_Probes, 2u);
    EXPECT_EQ(Caps_Report_Builds, 2u);
    ASSERT_EQ(gNumDisplays, 1u);
    EXPECT_EQ(gDisplayCaps[0].cgDisplayID, 5u);
}

TEST_F(CapsTables, WithoutAWindowSystemThereAreNoRecords)
{
    // The displays cannot be listed, as without an X server (an earlier test of the process may
    // have connected to one, and the connection lasts to the process's end).
    StandIn_Fail_Display_List();
    // With the list failing, the survey leaves a null record pointer, a count of 0 and no reports.
    getCurrentCaps();
    EXPECT_EQ(gDisplayCaps, nullptr);
    EXPECT_EQ(gNumDisplays, 0u);
    EXPECT_TRUE(capsTextures.empty());
}

// The main view takes stock when it is set up, and again when its geometry changes and the displays
// did too.
TEST_F(CocoaEngine, TheMainViewTakesStockOnSetUpAndGeometryChanges)
{
    StandIn_Set_Displays({Display_At(1, 1, 0)});
    StandIn_Set_Renderers({{1, true, 0x77, 64, 64, true}});
    // Setting up the main view runs the first survey.
    BasicOpenGLView *view = Main_View();
    EXPECT_EQ(Caps_Probes, 1u);
    ASSERT_EQ(gNumDisplays, 1u);
    EXPECT_EQ(gDisplayCaps[0].rendererID, 0x77u);
    // An update with the tables unchanged does not probe again.
    view->update();
    EXPECT_EQ(Caps_Probes, 1u) << "nothing changed";
    StandIn_Set_Displays({Display_At(1, 1, 0), Display_At(2, 1, 1024)});
    // A second display makes the update probe again and build one report per display.
    view->update();
    EXPECT_EQ(Caps_Probes, 2u);
    EXPECT_EQ(gNumDisplays, 2u);
    EXPECT_EQ(capsTextures.size(), 2u);
    view->release();
}

// ---------------------------------------------------------------------------
// Rounded rectangles and the trackball.
// ---------------------------------------------------------------------------

TEST(RoundRect, PathElements)
{
    // Rect at (2, 1), 10 x 6, with radius 4. The radius is cut to 3, half the shorter side. The
    // path moves to (7, 7), the middle of the edge at y 7, arcs around the four corners back to
    // (2, 7), then closes.
    NSBezierPath *path = bezierPathWithRoundedRect_cornerRadius(NSMakeRect(2, 1, 10, 6), 4);
    ASSERT_EQ(path->elementCount(), 6u);
    EXPECT_EQ(path->elementAtIndex(0).kind, NSMoveToBezierPathElement);
    EXPECT_EQ(path->elementAtIndex(0).points[0].x, 7);
    EXPECT_EQ(path->elementAtIndex(0).points[0].y, 7);
    const NSPoint corners[5] = {{2, 7}, {2, 1}, {12, 1}, {12, 7}, {2, 7}};
    for (size_t i = 1; i <= 4; i++) {
        // For each arc, the first point is the corner it rounds and the second is the next corner.
        const NSBezierPath::Element &e = path->elementAtIndex(i);
        EXPECT_EQ(e.kind, NSArcToBezierPathElement);
        EXPECT_EQ(e.radius, 3) << "half the smaller side";
        EXPECT_EQ(e.points[0].x, corners[i - 1].x);
        EXPECT_EQ(e.points[0].y, corners[i - 1].y);
        EXPECT_EQ(e.points[1].x, corners[i].x);
        EXPECT_EQ(e.points[1].y, corners[i].y);
    }
    EXPECT_EQ(path->elementAtIndex(5).kind, NSClosePathBezierPathElement);

    NSBezierPath *empty = NSBezierPath::bezierPath();
    // Zero width, or a negative height, adds nothing, so the path stays empty.
    appendBezierPathWithRoundedRect_cornerRadius(empty, NSMakeRect(3, 3, 0, 5), 4);
    appendBezierPathWithRoundedRect_cornerRadius(empty, NSMakeRect(3, 3, 5, -1), 4);
    EXPECT_EQ(empty->elementCount(), 0u);

    // Radius 0 gives a move, straight lines instead of arcs, and a close. The second line ends at
    // the far corner (10, 6).
    NSBezierPath *plain = bezierPathWithRoundedRect_cornerRadius(NSMakeRect(0, 0, 10, 6), 0);
    ASSERT_EQ(plain->elementCount(), 5u);
    EXPECT_EQ(plain->elementAtIndex(0).kind, NSMoveToBezierPathElement);
    for (size_t i = 1; i <= 3; i++)
        EXPECT_EQ(plain->elementAtIndex(i).kind, NSLineToBezierPathElement);
    EXPECT_EQ(plain->elementAtIndex(2).points[0].x, 10);
    EXPECT_EQ(plain->elementAtIndex(2).points[0].y, 6);
    StandIn_Reset();
}

TEST(Trackball, RollsAndTheirComposition)
{
    Reset_Caps();
    // A 200 x 100 view at (10, 20): radius 50, centre (110, 70).
    startTrackball(110, 70, 10, 20, 200, 100);
    // Sevens mark an untouched result. Moves of under a thousandth of a pixel, or no move at all,
    // leave the array as it was.
    float untouched[4] = {7, 7, 7, 7};
    const std::pair<float, float> small_moves[] = {{110.0005f, 70}, {110, 69.9995f}, {110, 70}};
    for (const auto &[x, y] : small_moves) {
        rollToTrackball(x, y, untouched);
        EXPECT_EQ(untouched[0], 7) << x << ", " << y;
        EXPECT_EQ(untouched[3], 7);
    }
    float quarter[4] = {0, 0, 0, 0};
    // The centre to the right edge is 50 pixels, one radius, and gives a 90 degree turn. The array
    // holds the angle, then the axis, here (0, 1, 0).
    rollToTrackball(160, 70, quarter);   // centre to the sphere's right edge
    EXPECT_NEAR(quarter[0], 90, 1e-3);
    EXPECT_NEAR(quarter[1], 0, 1e-6);
    EXPECT_NEAR(quarter[2], 1, 1e-6);
    EXPECT_NEAR(quarter[3], 0, 1e-6);
    // Past a quarter turn: left edge to right edge, half a turn.
    startTrackball(60, 70, 10, 20, 200, 100);
    float half[4] = {0, 0, 0, 0};
    rollToTrackball(160, 70, half);
    EXPECT_NEAR(half[0], 180, 1e-3);

    float total[4];
    memcpy(total, quarter, sizeof total);
    // A quarter turn added to itself about the same axis gives 180 degrees about (0, 1, 0).
    addToRotationTrackball(quarter, total);
    EXPECT_NEAR(total[0], 180, 1e-3);
    EXPECT_NEAR(total[1], 0, 1e-5);
    EXPECT_NEAR(total[2], 1, 1e-5);
    EXPECT_NEAR(total[3], 0, 1e-5);

    const float inverse[4] = {90, 0, -1, 0};
    float back[4];
    memcpy(back, quarter, sizeof back);
    // Adding the opposite quarter turn cancels exactly: angle 0, with axis (1, 0, 0).
    addToRotationTrackball(inverse, back);
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(back[1], 1);
    EXPECT_EQ(back[2], 0);
    EXPECT_EQ(back[3], 0);
}

// ---------------------------------------------------------------------------
// GLString without a context.
// ---------------------------------------------------------------------------

namespace {

// Helvetica at 9 points in opaque white, used for every string in these tests.
NSTextAttributes Body_Font()
{
    return {NSFont::fontWithName_size("Helvetica", 9),
            NSColor::colorWithDeviceRed_green_blue_alpha(1, 1, 1, 1)};
}

} // namespace

TEST_F(CocoaFixture, GLStringStartsWithTheDefaultsAndForgetsItsFrame)
{
    GLString *s = (new GLString)->initWithString_withAttributes("Ab", Body_Font());
    // A new string has no texture and no context until genTexture runs.
    EXPECT_EQ(s->texName(), 0u);
    EXPECT_EQ(s->context(), nullptr);
    EXPECT_EQ(s->texSize().width, 0);
    // Default margins are 4 x 2. A dynamic frame is the text size plus twice each margin, so width
    // + 8 and height + 4.
    EXPECT_EQ(s->marginSize().width, 4);
    EXPECT_EQ(s->marginSize().height, 2);
    EXPECT_EQ(s->cornerRadius(), 4);
    EXPECT_TRUE(s->antialias());
    EXPECT_FALSE(s->staticFrame());
    EXPECT_TRUE(s->requiresUpdate());
    EXPECT_EQ(s->textColor()->alphaComponent(), 1);
    EXPECT_EQ(s->boxColor()->alphaComponent(), 0);
    EXPECT_EQ(s->borderColor()->alphaComponent(), 0);

    const NSSize text = s->string()->size();
    EXPECT_GT(text.width, 0);
    EXPECT_GT(text.height, 0);
    EXPECT_EQ(s->frameSize().width, text.width + 8);
    EXPECT_EQ(s->frameSize().height, text.height + 4);

    s->setString_withAttributes("Abcdefgh", Body_Font());
    const NSSize longer = s->frameSize();
    // A longer text widens a dynamic frame.
    EXPECT_GT(longer.width, text.width + 8);

    // A static frame keeps its width of 50 whatever the text or the margins.
    s->useStaticFrame(NSMakeSize(50, 20));
    s->setString_withAttributes("A", Body_Font());
    EXPECT_EQ(s->frameSize().width, 50);
    s->setMargins(NSMakeSize(1, 1));
    EXPECT_EQ(s->frameSize().width, 50);
    s->useDynamicFrame();
    EXPECT_FALSE(s->staticFrame());
    const NSSize one = s->string()->size();
    // Back to a dynamic frame, the width follows the text again with the new 1 x 1 margins: width
    // + 2.
    EXPECT_EQ(s->frameSize().width, one.width + 2);
    s->release();
}

TEST_F(CocoaFixture, GLStringWithoutAContextLogsAndNeedsNoUpdate)
{
    GLString *s = (new GLString)->initWithString_withAttributes("Ab", Body_Font());
    testing::internal::CaptureStderr();
    // With no current OpenGL context, genTexture only writes this line to stderr.
    s->genTexture();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "StringTexture -genTexture: Failure to get current OpenGL context\n");
    // It still measures the frame and clears requiresUpdate, and texName stays 0. Changing
    // antialias makes an update needed again.
    EXPECT_FALSE(s->requiresUpdate());
    EXPECT_EQ(s->texName(), 0u);
    EXPECT_GT(s->texSize().width, 0);
    s->setAntialias(false);
    EXPECT_TRUE(s->requiresUpdate());
    s->release();
}

TEST_F(CocoaFixture, ReportedErrorsShareOneTexture)
{
    testing::internal::CaptureStderr();
    reportError("first");
    GLString *first = gErrStringTex;
    ASSERT_NE(first, nullptr);
    // The second report reuses the GLString in gErrStringTex and replaces its text. The first
    // message still reached stderr.
    reportError("second");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gErrStringTex, first);
    const std::string text = gErrStringTex->string()->string();
    EXPECT_EQ(text.rfind("Error: second (at time: ", 0), 0u) << text;
    EXPECT_NE(log.find("Error: first (at time: "), std::string::npos) << log;
    // Error reports use a red box at alpha 0.3 and a border at alpha 0.8.
    EXPECT_EQ(gErrStringTex->boxColor()->redComponent(), 1);
    EXPECT_NEAR(gErrStringTex->boxColor()->alphaComponent(), 0.3, 1e-9);
    EXPECT_NEAR(gErrStringTex->borderColor()->alphaComponent(), 0.8, 1e-9);
}

// ---------------------------------------------------------------------------
// On the test's own X server.
// ---------------------------------------------------------------------------

struct CapsOnX : CocoaFixture {
    // These tests fail at setup, rather than being skipped, when Display_Ready finds no X server.
    void SetUp() override { ASSERT_TRUE(Display_Ready()) << "no X server"; }
};

namespace {

// A GLX context of the test's own, on an unshown window, current while the object lives.
struct Own_Context {
    // The member initializers run before the constructor body, which depends on this display.
    Display *display = XOpenDisplay(nullptr);
    XVisualInfo *visual = nullptr;
    GLXContext context = nullptr;
    Window window = 0;
    Own_Context()
    {
        int attributes[] = {GLX_RGBA, None};
        // Any RGBA visual will do. The context is created as a direct context, sharing with no
        // other.
        visual = glXChooseVisual(display, DefaultScreen(display), attributes);
        context = glXCreateContext(display, visual, nullptr, True);
        XSetWindowAttributes a{};
        a.colormap = XCreateColormap(display, RootWindow(display, visual->screen), visual->visual,
                                     AllocNone);
        // A 1 x 1 window that is never mapped, just enough to make the context current on.
        window = XCreateWindow(display, RootWindow(display, visual->screen), 0, 0, 1, 1, 0,
                               visual->depth, InputOutput, visual->visual, CWColormap, &a);
        glXMakeCurrent(display, window, context);
    }
    ~Own_Context()
    {
        // The context is released before it is destroyed, and the window, visual and display are
        // freed after it.
        glXMakeCurrent(display, None, nullptr);
        glXDestroyContext(display, context);
        XDestroyWindow(display, window);
        XFree(visual);
        XCloseDisplay(display);
    }
    // Reads glGetString from whatever context is current, which is this one while the object
    // lives.
    std::string Text(GLenum name) { return reinterpret_cast<const char *>(glGetString(name)); }
};

} // namespace

TEST_F(CapsOnX, TheRealProbeReadsTheServersDisplayAndRenderer)
{
    std::string renderer, vendor, version;
    {
        // The reference strings come from this separate GLX context, which is destroyed at the
        // closing brace, before the probe runs.
        Own_Context own;
        renderer = own.Text(GL_RENDERER);
        vendor = own.Text(GL_VENDOR);
        version = own.Text(GL_VERSION);
    }
    // A context of CGL's own is current before and after the probe.
    CGLPixelFormatObj format = nullptr;
    int32_t formats = 0;
    // Display mask 1, with the list ending at 0.
    const CGLPixelFormatAttribute attributes[] = {kCGLPFADisplayMask, 1, 0};
    ASSERT_EQ(CGLChoosePixelFormat(attributes, &format, &formats), kCGLNoError);
    ASSERT_NE(format, nullptr);
    CGLContextObj mine = nullptr;
    ASSERT_EQ(CGLCreateContext(format, nullptr, &mine), kCGLNoError);
    CGLDestroyPixelFormat(format);
    ASSERT_EQ(CGLSetCurrentContext(mine), kCGLNoError);

    getCurrentCaps();
    // The probe must leave the caller's own context current.
    EXPECT_EQ(CGLGetCurrentContext(), mine);
    ASSERT_EQ(gNumDisplays, 1u);
    const DisplayCaps &caps = gDisplayCaps[0];
    // These are the values the test expects of its X server: 1280 x 1024 at 32 bits, with no
    // refresh rate.
    EXPECT_EQ(caps.deviceWidth, 1280);
    EXPECT_EQ(caps.deviceHeight, 1024);
    EXPECT_EQ(caps.deviceOriginX, 0);
    EXPECT_EQ(caps.deviceOriginY, 0);
    EXPECT_EQ(caps.deviceDepth, 32);
    EXPECT_EQ(caps.deviceRefresh, 0);
    // The record keeps at most 255 characters of each string.
    EXPECT_EQ(caps.strRendererName, renderer.substr(0, 255));
    EXPECT_EQ(caps.strRendererVendor, vendor.substr(0, 255));
    EXPECT_EQ(caps.strRendererVersion, version.substr(0, 255));
    EXPECT_EQ(caps.glVersion, Parse_GL_Version(version.c_str()));
    EXPECT_GE(caps.glVersion, 0x210);
    EXPECT_GT(caps.maxTextureSize, 0);
    EXPECT_GT(caps.maxRectTextureSize, 0);
    // Mesa's software renderer is not accelerated.
    EXPECT_EQ(caps.rendererID, 0u);
    // No accelerated renderer means 0 video memory.
    EXPECT_EQ(caps.deviceVRAM, 0u);
    ASSERT_EQ(capsTextures.size(), 1u);
    // Surveying right away again would find nothing changed.
    EXPECT_EQ(HaveOpenGLCapsChanged(gDisplayCaps, gNumDisplays), 0);

    EXPECT_EQ(CGLDestroyContext(mine), kCGLNoError);
    // Destroying the current context leaves no context current.
    EXPECT_EQ(CGLGetCurrentContext(), nullptr);
}

constexpr int VIEW_W = 160, VIEW_H = 80;

// An OpenGL view of VIEW_W x VIEW_H in a shown window, its context current, cleared to black,
// with the main view's projection (origin at the top-left corner, y down).
struct GLStringInView : CapsOnX {
    NSOpenGLView *view = nullptr;
    void SetUp() override
    {
        CapsOnX::SetUp();
        NSWindow *w = (new NSWindow)->initWithContentRect_styleMask_backing_defer(
            NSMakeRect(0, 0, VIEW_W, VIEW_H), NSTitledWindowMask, NSBackingStoreBuffered, false);
        view = (new NSOpenGLView)
                   ->initWithFrame_pixelFormat(NSMakeRect(0, 0, VIEW_W, VIEW_H),
                                               BasicOpenGLView::basicPixelFormat());
        w->setContentView(view);
        view->release();
        w->makeKeyAndOrderFront(nullptr);
        // Waits through Run_Until for the view's context to become current. SetUp fails if it
        // never does.
        ASSERT_TRUE(Run_Until([&] {
            view->openGLContext()->makeCurrentContext();
            return NSOpenGLContext::currentContext() == view->openGLContext();
        }));
        glViewport(0, 0, VIEW_W, VIEW_H);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Top 0 and bottom VIEW_H flip the y axis, so y grows downward as the drawing points
        // expect.
        glOrtho(0, VIEW_W, VIEW_H, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        // Cleared to black with alpha 0, so Black only fails where a drawing added colour.
        glClearColor(0, 0, 0, 0);
    }

    // The view's pixels after drawing, top row first, RGBA.
    std::vector<uint8_t> Draw(const std::function<void()> &draw)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw();
        // glFinish makes sure drawing is complete before the back buffer is read.
        glFinish();
        std::vector<uint8_t> bottom_up(VIEW_W * VIEW_H * 4);
        glReadBuffer(GL_BACK);
        // Rows are read tightly packed, 160 x 4 bytes each.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, VIEW_W, VIEW_H, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
        std::vector<uint8_t> top_down(bottom_up.size());
        // glReadPixels returns the bottom row first. The rows are reversed so that row y matches
        // the projection's y.
        for (int y = 0; y < VIEW_H; y++)
            memcpy(&top_down[size_t(y) * VIEW_W * 4],
                   &bottom_up[size_t(VIEW_H - 1 - y) * VIEW_W * 4], VIEW_W * 4);
        return top_down;
    }
    static const uint8_t *Pixel(const std::vector<uint8_t> &p, int x, int y)
    {
        // Four bytes per pixel, rows VIEW_W pixels long.
        return &p[(size_t(y) * VIEW_W + size_t(x)) * 4];
    }
    // Only the colour channels count; alpha is ignored.
    static bool Black(const uint8_t *px) { return px[0] == 0 && px[1] == 0 && px[2] == 0; }
};

namespace {

GLString *Report_Coloured(const char *text)
{
    // White text on a dark yellow box at alpha 0.4, inside a brighter yellow border at alpha 0.8.
    return (new GLString)
        ->initWithString_withAttributes_withTextColor_withBoxColor_withBorderColor(
            text, Body_Font(), NSColor::colorWithDeviceRed_green_blue_alpha(1, 1, 1, 1),
            NSColor::colorWithDeviceRed_green_blue_alpha(0.4, 0.4, 0, 0.4),
            NSColor::colorWithDeviceRed_green_blue_alpha(0.8, 0.8, 0, 0.8));
}

} // namespace

TEST_F(GLStringInView, TheTextureHoldsTheFrameAndKeepsItsName)
{
    GLString *s = Report_Coloured("Ab");
    const NSSize text = s->string()->size();
    s->genTexture();
    EXPECT_FALSE(s->requiresUpdate());
    ASSERT_NE(s->texName(), 0u);
    EXPECT_EQ(s->context(), CGLGetCurrentContext());
    // The texture takes the whole frame: the text plus 8 by 4 of margins.
    EXPECT_EQ(s->texSize().width, text.width + 8);
    EXPECT_EQ(s->texSize().height, text.height + 4);
    GLint width = 0, height = 0;
    // The strings use rectangle textures, so the size is queried on that target.
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, s->texName());
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, int(text.width + 8));
    EXPECT_EQ(height, int(text.height + 4));

    const GLuint name = s->texName();
    s->setBoxColor(NSColor::colorWithDeviceRed_green_blue_alpha(0, 0, 1, 1));
    s->genTexture();
    // Regenerating after a colour change keeps the same texture name.
    EXPECT_EQ(s->texName(), name);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    s->release();
    // Releasing the string deletes its texture.
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(GLStringInView, DrawnItShowsTheBoxBorderAndText)
{
    GLString *s = Report_Coloured("Ab");
    const std::vector<uint8_t> pixels = Draw([&] { s->drawAtPoint(NSMakePoint(10, 20)); });
    const NSSize frame = s->texSize();
    const int right = 10 + int(frame.width) - 1, bottom = 20 + int(frame.height) - 1;
    // Inside the box, below the text: the box colour (0.4 of 0.4 premultiplied) over black.
    const uint8_t *inside = Pixel(pixels, 10 + int(frame.width) / 2, bottom - 1);
    // The box colour is 0.4 times alpha 0.4, premultiplied, which is 0.16 of full: about 41 of 255
    // over black. The blue channel stays 0.
    EXPECT_NEAR(inside[0], 41, 2);
    EXPECT_NEAR(inside[1], 41, 2);
    EXPECT_NEAR(inside[2], 0, 2);
    // The border: brighter than the box.
    EXPECT_GT(Pixel(pixels, 10 + int(frame.width) / 2, bottom)[0], 100);
    // Outside the rounded corners, and outside the frame: black.
    const std::pair<int, int> outside[] = {{10, 20}, {right, 20},     {10, bottom}, {right, bottom},
                                           {9, 25},  {right + 1, 25}, {20, 19},     {20, bottom + 1}};
    // The four corner pixels are cut off by the rounding, and the other four lie just outside each
    // side of the frame.
    for (const auto &[x, y] : outside)
        EXPECT_TRUE(Black(Pixel(pixels, x, y))) << x << ", " << y;
    // Some pixel is the text's: white.
    bool white = false;
    // Any red channel above 200 means white text.
    for (int y = 20; y <= bottom; y++)
        for (int x = 10; x <= right; x++)
            white = white || Pixel(pixels, x, y)[0] > 200;
    EXPECT_TRUE(white);
    s->release();
}

TEST_F(GLStringInView, TheReportOfTheRendererIsDrawnTenPixelsInFromTheRight)
{
    StandIn_Set_Displays({Display_At(1, 1, 0)});
    StandIn_Set_Renderers({{1, true, 0x55, 64, 64, true}});
    getCurrentCaps();
    ASSERT_EQ(capsTextures.size(), 1u);
    // Another renderer: nothing drawn.
    std::vector<uint8_t> pixels =
        Draw([] { drawCaps(gDisplayCaps, gNumDisplays, 0x56, GLfloat(VIEW_W)); });
    // For renderer 0x56, which no display uses, the whole view stays black.
    for (int y = 0; y < VIEW_H; y++)
        for (int x = 0; x < VIEW_W; x++)
            ASSERT_TRUE(Black(Pixel(pixels, x, y))) << x << ", " << y;

    pixels = Draw([] { drawCaps(gDisplayCaps, gNumDisplays, 0x55, GLfloat(VIEW_W)); });
    // Drawn with a right edge of VIEW_W (160), the report's last column is 160 - 10 - 1 = 149.
    const int right = VIEW_W - 10 - 1;
    // Its right border, the box inside it (below the rounded corner), nothing to its right.
    EXPECT_GT(Pixel(pixels, right, 30)[0], 100);
    // Just inside the border is the box colour, 41 as in the earlier test.
    EXPECT_NEAR(Pixel(pixels, right - 1, 30)[0], 41, 2);
    EXPECT_TRUE(Black(Pixel(pixels, right + 1, 30)));
    // Its top border at y 10 (the view's y grows downward), nothing above it.
    EXPECT_GT(Pixel(pixels, right - 10, 10)[0], 100);
    // Nothing is drawn above the top border at y 10.
    EXPECT_TRUE(Black(Pixel(pixels, right - 10, 9)));
}

TEST_F(GLStringInView, WithoutBoxAndBorderOnlyTheTextIsDrawn)
{
    // With the default colours the box and border have alpha 0, so only the text can light pixels.
    GLString *s = (new GLString)->initWithString_withAttributes("Ab", Body_Font());
    const std::vector<uint8_t> pixels = Draw([&] { s->drawAtPoint(NSMakePoint(10, 20)); });
    const NSSize frame = s->texSize();
    const NSSize text = s->string()->size();
    int lit = 0;
    for (int y = 0; y < VIEW_H; y++)
        for (int x = 0; x < VIEW_W; x++) {
            // The text sits inside the frame at (10 + 4, 20 + 2), offset by the default margins.
            const bool in_text = x >= 10 + 4 && x < 10 + 4 + int(text.width) && y >= 20 + 2 &&
                                 y < 20 + 2 + int(text.height);
            if (!Black(Pixel(pixels, x, y))) {
                lit++;
                EXPECT_TRUE(in_text) << x << ", " << y;
            }
        }
    EXPECT_GT(lit, 0);
    // The frame still includes the invisible margins, so it is wider than the text.
    EXPECT_GT(frame.width, text.width);
    s->release();
}
