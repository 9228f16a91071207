// The renderer survey: one record per active display with what its first accelerated renderer
// can do, probed in a temporary OpenGL context per display, and a text report per record in a
// GLString. Also the trackball rotations.
#include "CocoaGL/CocoaGL.h"

#include "base/base.h"

#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace CocoaGL {

// Heap array of gNumDisplays survey records, allocated by getCurrentCaps and released with free;
// null while no survey is held.
DisplayCaps *gDisplayCaps = nullptr;
CGDisplayCount gNumDisplays = 0;
// One report GLString per survey record, in the same order as gDisplayCaps, each held by one
// reference that initCapsTexture or Reset_Caps releases.
std::vector<GLString *> capsTextures;
// Released and set back to null by Reset_Caps.
GLString *gErrStringTex = nullptr;
// Caps_Probes counts filling calls of CheckOpenGLCaps and Caps_Report_Builds counts calls of
// initCapsTexture; Reset_Caps sets both to zero.
uint32_t Caps_Probes = 0, Caps_Report_Builds = 0;

namespace {

// The trackball's sphere and where the roll started.
struct Trackball {
    // Half the shorter side of the view, with the view centre and the start point relative to that
    // centre, all set by startTrackball.
    float radius = 0;
    float centre[2] = {0, 0};
    float start[3] = {0, 0, 0};
};
// The single trackball state shared by startTrackball (writes), rollToTrackball and Sphere_Point
// (read) and Reset_Caps (clears).
Trackball Ball;

} // namespace

// The displays a survey takes in at most.
constexpr CGDisplayCount MAX_DISPLAYS = 32;

// Each entry holds the extension name, an optional second name, the core version from which the
// feature counts as present (packed as Parse_GL_Version packs it, so 0x140 is 1.4; 0 means none),
// and whether GL_ARB_imaging implies it. The index here is the index of DisplayCaps::flags and the
// order of the report's feature lines.
const Caps_Feature CAPS_FEATURES[CAPS_FEATURE_COUNT] = {
    {"GL_APPLE_aux_depth_stencil", nullptr, 0, false},
    {"GL_APPLE_client_storage", nullptr, 0, false},
    {"GL_APPLE_element_array", nullptr, 0, false},
    {"GL_APPLE_fence", nullptr, 0, false},
    {"GL_APPLE_float_pixels", nullptr, 0, false},
    {"GL_APPLE_flush_buffer_range", nullptr, 0, false},
    {"GL_APPLE_flush_render", nullptr, 0, false},
    {"GL_APPLE_object_purgeable", nullptr, 0, false},
    {"GL_APPLE_packed_pixels", "GL_APPLE_packed_pixel", 0x120, false},
    {"GL_APPLE_pixel_buffer", nullptr, 0, false},
    {"GL_APPLE_specular_vector", nullptr, 0, false},
    {"GL_APPLE_texture_range", nullptr, 0, false},
    {"GL_APPLE_transform_hint", nullptr, 0, false},
    {"GL_APPLE_vertex_array_object", nullptr, 0, false},
    {"GL_APPLE_vertex_array_range", nullptr, 0, false},
    {"GL_APPLE_vertex_program_evaluators", nullptr, 0, false},
    {"GL_APPLE_ycbcr_422", nullptr, 0, false},
    {"GL_ARB_depth_texture", nullptr, 0x140, false},
    {"GL_ARB_draw_buffers", nullptr, 0x200, false},
    {"GL_ARB_fragment_program", nullptr, 0, false},
    {"GL_ARB_fragment_program_shadow", nullptr, 0, false},
    {"GL_ARB_fragment_shader", nullptr, 0x200, false},
    {"GL_ARB_half_float_pixel", nullptr, 0, false},
    {"GL_ARB_imaging", nullptr, 0, false},
    {"GL_ARB_multisample", nullptr, 0x130, false},
    {"GL_ARB_multitexture", nullptr, 0x130, false},
    {"GL_ARB_occlusion_query", nullptr, 0x150, false},
    {"GL_ARB_pixel_buffer_object", nullptr, 0x210, false},
    {"GL_ARB_point_parameters", nullptr, 0x140, false},
    {"GL_ARB_point_sprite", nullptr, 0x200, false},
    {"GL_ARB_shader_objects", nullptr, 0x200, false},
    {"GL_ARB_shader_texture_lod", nullptr, 0, false},
    {"GL_ARB_shading_language_100", nullptr, 0x200, false},
    {"GL_ARB_shadow", nullptr, 0x140, false},
    {"GL_ARB_shadow_ambient", nullptr, 0, false},
    {"GL_ARB_texture_border_clamp", nullptr, 0x130, false},
    {"GL_ARB_texture_compression", nullptr, 0x130, false},
    {"GL_ARB_texture_cube_map", nullptr, 0x130, false},
    {"GL_ARB_texture_env_add", "GL_EXT_texture_env_add", 0x130, false},
    {"GL_ARB_texture_env_combine", nullptr, 0x130, false},
    {"GL_ARB_texture_env_crossbar", nullptr, 0x140, false},
    {"GL_ARB_texture_env_dot3", nullptr, 0x130, false},
    {"GL_ARB_texture_float", nullptr, 0, false},
    {"GL_ARB_texture_mirrored_repeat", nullptr, 0x140, false},
    {"GL_ARB_texture_non_power_of_two", nullptr, 0x200, false},
    {"GL_ARB_texture_rectangle", nullptr, 0, false},
    {"GL_ARB_transpose_matrix", nullptr, 0x130, false},
    {"GL_ARB_vertex_blend", nullptr, 0, false},
    {"GL_ARB_vertex_buffer_object", nullptr, 0x150, false},
    {"GL_ARB_vertex_program", nullptr, 0, false},
    {"GL_ARB_vertex_shader", nullptr, 0x200, false},
    {"GL_ARB_window_pos", nullptr, 0x140, false},
    {"GL_ATI_array_rev_comps_in_4_bytes", nullptr, 0, false},
    {"GL_ATI_blend_equation_separate", nullptr, 0, false},
    {"GL_ATI_blend_weighted_minmax", nullptr, 0, false},
    {"GL_ATI_pn_triangles", "GL_ATIX_pn_triangles", 0, false},
    {"GL_ATI_point_cull_mode", nullptr, 0, false},
    {"GL_ATI_separate_stencil", nullptr, 0, false},
    {"GL_ATI_text_fragment_shader", nullptr, 0, false},
    {"GL_ATI_texture_compression_3dc", nullptr, 0, false},
    {"GL_ATI_texture_env_combine3", nullptr, 0, false},
    {"GL_ATI_texture_float", nullptr, 0, false},
    {"GL_ATI_texture_mirror_once", nullptr, 0, false},
    {"GL_EXT_abgr", nullptr, 0, false},
    {"GL_EXT_bgra", nullptr, 0x120, false},
    {"GL_EXT_blend_color", nullptr, 0, true},
    {"GL_EXT_blend_equation_separate", nullptr, 0x200, false},
    {"GL_EXT_blend_func_separate", nullptr, 0x140, false},
    {"GL_EXT_blend_minmax", nullptr, 0, true},
    {"GL_EXT_blend_subtract", nullptr, 0, true},
    {"GL_EXT_clip_volume_hint", nullptr, 0, false},
    {"GL_EXT_color_subtable", nullptr, 0, true},
    {"GL_EXT_compiled_vertex_array", nullptr, 0, false},
    {"GL_EXT_depth_bounds_test", nullptr, 0, false},
    {"GL_EXT_convolution", nullptr, 0, true},
    {"GL_EXT_draw_range_elements", nullptr, 0, false},
    {"GL_EXT_fog_coord", nullptr, 0, false},
    {"GL_EXT_framebuffer_blit", nullptr, 0, false},
    {"GL_EXT_framebuffer_object", nullptr, 0, false},
    {"GL_EXT_geometry_shader4", nullptr, 0, false},
    {"GL_EXT_gpu_program_parameters", nullptr, 0, false},
    {"GL_EXT_gpu_shader4", nullptr, 0, false},
    {"GL_EXT_histogram", nullptr, 0, true},
    {"GL_EXT_packed_depth_stencil", nullptr, 0, false},
    {"GL_EXT_multi_draw_arrays", nullptr, 0x140, false},
    {"GL_EXT_paletted_texture", nullptr, 0, false},
    {"GL_EXT_rescale_normal", nullptr, 0x120, false},
    {"GL_EXT_secondary_color", nullptr, 0x140, false},
    {"GL_EXT_separate_specular_color", nullptr, 0x120, false},
    {"GL_EXT_shadow_funcs", nullptr, 0, false},
    {"GL_EXT_shared_texture_palette", nullptr, 0, false},
    {"GL_EXT_stencil_two_side", nullptr, 0x140, false},
    {"GL_EXT_stencil_wrap", nullptr, 0x140, false},
    {"GL_EXT_texture_compression_dxt1", nullptr, 0, false},
    {"GL_EXT_texture3D", nullptr, 0x120, false},
    {"GL_EXT_texture_compression_s3tc", nullptr, 0, false},
    {"GL_EXT_texture_filter_anisotropic", nullptr, 0, false},
    {"GL_EXT_texture_lod_bias", nullptr, 0x140, false},
    {"GL_EXT_texture_mirror_clamp", nullptr, 0, false},
    {"GL_EXT_texture_rectangle", nullptr, 0, false},
    {"GL_EXT_texture_sRGB", nullptr, 0x210, false},
    {"GL_EXT_transform_feedback", nullptr, 0, false},
    {"GL_HP_convolution_border_modes", nullptr, 0, true},
    {"GL_IBM_rasterpos_clip", nullptr, 0, false},
    {"GL_NV_blend_square", nullptr, 0x140, false},
    {"GL_NV_depth_clamp", nullptr, 0, false},
    {"GL_NV_fog_distance", nullptr, 0, false},
    {"GL_NV_light_max_exponent", nullptr, 0, false},
    {"GL_NV_multisample_filter_hint", nullptr, 0, false},
    {"GL_NV_point_sprite", nullptr, 0, false},
    {"GL_NV_register_combiners", nullptr, 0, false},
    {"GL_NV_register_combiners2", nullptr, 0, false},
    {"GL_NV_texgen_reflection", nullptr, 0, false},
    {"GL_NV_texture_env_combine4", nullptr, 0, false},
    {"GL_NV_texture_shader", nullptr, 0, false},
    {"GL_NV_texture_shader2", nullptr, 0, false},
    {"GL_NV_texture_shader3", nullptr, 0, false},
    {"GL_SGIS_generate_mipmap", nullptr, 0, false},
    {"GL_SGIS_texture_edge_clamp", nullptr, 0x120, false},
    {"GL_SGIS_texture_lod", nullptr, 0x120, false},
    {"GL_SGI_color_matrix", nullptr, 0, true},
    {"GL_SGI_color_table", nullptr, 0, true},
};

// Packs up to three digits into nibbles from the top, skipping dots and stopping at the first
// other character. For "2.1 ATI-1.5": '2' gives 0x200, '.' is skipped, '1' gives 0x210, and the
// blank stops the loop, so the result is 0x210. A null or empty text gives 0.
uint16_t Parse_GL_Version(const char *text)
{
    uint16_t version = 0;
    int shift = 8;
    for (const char *c = text; c && *c; c++) {
        if (*c == '.')
            continue;
        if (*c < '0' || *c > '9')
            break;
        // The shift runs 8, 4, 0 and then -4, so digits after the third are still scanned but add
        // nothing.
        if (shift >= 0) {
            version = uint16_t(version + ((*c - '0') << shift));
            shift -= 4;
        }
    }
    return version;
}

// True only for a whole blank-separated word. "GL_NV_register_combiners" is found inside
// "GL_NV_register_combiners2", but the next character is '2', not a blank or the end, so the
// search goes on. A null list, null name or empty name gives false.
bool Has_Extension(const char *extensions, const char *name)
{
    if (!extensions || !name || !*name)
        return false;
    const size_t length = strlen(name);
    // Each further search starts one character past the last hit, not past its length, so no
    // overlapping occurrence is skipped.
    for (const char *at = strstr(extensions, name); at; at = strstr(at + 1, name)) {
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

void Set_Caps_Flags(uint16_t version, const char *extensions, uint8_t flags[CAPS_FEATURE_COUNT])
{
    const bool imaging = Has_Extension(extensions, "GL_ARB_imaging");
    for (int i = 0; i < CAPS_FEATURE_COUNT; i++) {
        const Caps_Feature &f = CAPS_FEATURES[i];
        // A feature is on through its name, its second name, a core version at or above its
        // minimum, or GL_ARB_imaging when marked. For example, GL_ARB_multitexture (minimum 0x130)
        // is on for a version of 0x150 even when the extension string lacks it.
        flags[i] = Has_Extension(extensions, f.extension) ||
                   (f.alternate && Has_Extension(extensions, f.alternate)) ||
                   (f.version && version >= f.version) || (f.imaging && imaging);
    }
}

// Starting the search at index 3 skips the underscore after "GL". For "GL_ARB_texture_env_add" the
// next underscore is at 6, so the plain part is "texture_env_add". With its second name the label
// becomes "Texture env add (GL_ARB_texture_env_add, GL_EXT_texture_env_add)".
std::string Caps_Feature_Label(const Caps_Feature &feature)
{
    // The name after "GL_" and the vendor's prefix, underscores as blanks, first letter capital.
    std::string name = feature.extension;
    const size_t vendor_end = name.find('_', 3);
    std::string plain = vendor_end == std::string::npos ? name : name.substr(vendor_end + 1);
    std::replace(plain.begin(), plain.end(), '_', ' ');
    if (!plain.empty() && plain[0] >= 'a' && plain[0] <= 'z')
        plain[0] = char(plain[0] - 'a' + 'A');
    std::string names = name;
    if (feature.alternate)
        names += std::string(", ") + feature.alternate;
    return plain + " (" + names + ")";
}

namespace {

// Copies at most 255 characters plus the terminator. A null GL string becomes empty text.
void Copy_Text(char (&to)[256], const GLubyte *text)
{
    snprintf(to, sizeof to, "%s", text ? reinterpret_cast<const char *>(text) : "");
}

// The first accelerated renderer of the mask: identifier, full-screen property and memory sizes.
// False (nothing written) when there is none or the renderers cannot be queried.
bool First_Accelerated(CGOpenGLDisplayMask mask, uint32_t *id, uint8_t *full_screen,
                       uint64_t *video, uint64_t *texture)
{
    CGLRendererInfoObj info = nullptr;
    int32_t count = 0;
    // When the query fails, nothing is written through the out pointers, so the caller's values
    // stay as they were.
    if (CGLQueryRendererInfo(mask, &info, &count) != kCGLNoError || !info)
        return false;
    bool found = false;
    // The loop stops at the first renderer whose accelerated property reads non-zero. Renderers
    // that fail the query are skipped.
    for (int32_t i = 0; i < count && !found; i++) {
        int32_t accelerated = 0;
        if (CGLDescribeRenderer(info, i, kCGLRPAccelerated, &accelerated) != kCGLNoError ||
            !accelerated)
            continue;
        int32_t renderer = 0, fs = 0, vram = 0, tram = 0;
        // The results of these four queries are not checked; a property that cannot be read stays
        // 0.
        CGLDescribeRenderer(info, i, kCGLRPRendererID, &renderer);
        CGLDescribeRenderer(info, i, kCGLRPFullScreen, &fs);
        CGLDescribeRenderer(info, i, kCGLRPVideoMemoryMegabytes, &vram);
        CGLDescribeRenderer(info, i, kCGLRPTextureMemoryMegabytes, &tram);
        // Megabytes into 64-bit byte counts: no size overflows.
        *id = uint32_t(renderer);
        *full_screen = fs != 0;
        *video = uint64_t(uint32_t(std::max(vram, 0))) << 20;
        *texture = uint64_t(uint32_t(std::max(tram, 0))) << 20;
        found = true;
    }
    // The info object is destroyed whether or not a renderer was found, once the query has
    // returned one.
    CGLDestroyRendererInfo(info);
    return found;
}

// The mode's number under the key, or false.
bool Mode_Value(CFDictionaryRef mode, CFStringRef key, double *value)
{
    // The number under the key is converted to a double; the result is false when CFNumberGetValue
    // reports no exact conversion.
    return CFNumberGetValue(CFDictionaryGetValue(mode, key), kCFNumberDoubleType, value);
}

// The fields a change is judged by, of one active display as it is now.
void Read_Display(CGDirectDisplayID display, DisplayCaps *caps)
{
    // Only these fields, plus the renderer fields filled below, are written here. They are exactly
    // what HaveOpenGLCapsChanged compares, and the renderer strings, limits and flags are left
    // alone.
    caps->cgDisplayID = display;
    caps->cglDisplayMask = CGDisplayIDToOpenGLDisplayMask(display);
    const CGRect bounds = CGDisplayBounds(display);
    caps->deviceWidth = int32_t(bounds.size.width);
    caps->deviceHeight = int32_t(bounds.size.height);
    caps->deviceOriginX = int32_t(bounds.origin.x);
    caps->deviceOriginY = int32_t(bounds.origin.y);
    const CFDictionaryRef mode = CGDisplayCurrentMode(display);
    double value = 0;
    // A missing depth reads -1 and a missing refresh rate reads 0. The refresh is rounded to
    // nearest, so 59.94 + 0.5 = 60.44 gives 60.
    caps->deviceDepth = Mode_Value(mode, kCGDisplayBitsPerPixel, &value) ? int16_t(value) : -1;
    caps->deviceRefresh =
        Mode_Value(mode, kCGDisplayRefreshRate, &value) ? int16_t(value + 0.5) : 0;
    // The return value is ignored. Without an accelerated renderer, the identifier, full-screen
    // flag and memory sizes keep what the caller put there, which is zero from CheckOpenGLCaps's
    // reset.
    First_Accelerated(caps->cglDisplayMask, &caps->rendererID, &caps->fullScreenCapable,
                      &caps->deviceVRAM, &caps->deviceTextureRAM);
}

// Whether either name of the rectangle textures is among the flags.
bool Has_Rectangle_Textures(const uint8_t flags[CAPS_FEATURE_COUNT])
{
    // Searched by name rather than by index, so reordering CAPS_FEATURES does not change the
    // result.
    for (int i = 0; i < CAPS_FEATURE_COUNT; i++)
        if (flags[i] && (strcmp(CAPS_FEATURES[i].extension, "GL_EXT_texture_rectangle") == 0 ||
                         strcmp(CAPS_FEATURES[i].extension, "GL_ARB_texture_rectangle") == 0))
            return true;
    return false;
}

// What the renderer of the mask reports, read in a context of its own.
void Probe_Renderer(DisplayCaps *caps)
{
    // A zero-terminated attribute list that asks only for a format driving the displays in this
    // record's mask.
    const CGLPixelFormatAttribute attributes[] = {kCGLPFADisplayMask, caps->cglDisplayMask, 0};
    CGLPixelFormatObj format = nullptr;
    int32_t formats = 0;
    // Without a format, the record keeps only what Read_Display wrote: empty strings, zero limits
    // and no flags.
    CGLChoosePixelFormat(attributes, &format, &formats);
    if (!format)
        return;
    CGLContextObj context = nullptr;
    CGLCreateContext(format, nullptr, &context);
    // The pixel format is not used again once the context exists.
    CGLDestroyPixelFormat(format);
    if (!context)
        return;
    // The caller's current context, possibly none, is put back after the probe.
    const CGLContextObj previous = CGLGetCurrentContext();
    if (CGLSetCurrentContext(context) == kCGLNoError) {
        Copy_Text(caps->strRendererName, glGetString(GL_RENDERER));
        Copy_Text(caps->strRendererVendor, glGetString(GL_VENDOR));
        Copy_Text(caps->strRendererVersion, glGetString(GL_VERSION));
        caps->glVersion = Parse_GL_Version(caps->strRendererVersion);
        // The extension string is used only while this context is current, before it is destroyed
        // below.
        const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
        // value is reset to 0 before each query, so a limit the renderer does not report reads 0
        // rather than the previous limit.
        GLint value = 0;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &value);
        caps->textureUnits = value;
        value = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
        caps->maxTextureSize = value;
        value = 0;
        glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &value);
        caps->max3DTextureSize = value;
        value = 0;
        glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &value);
        caps->maxCubeMapTextureSize = value;
        // Flags are set from the version parsed above, so this must come after Parse_GL_Version.
        Set_Caps_Flags(caps->glVersion, extensions, caps->flags);
        value = 0;
        // The rectangle-texture limit is asked for only when either rectangle extension is
        // flagged; otherwise it stays 0.
        if (Has_Rectangle_Textures(caps->flags))
            glGetIntegerv(GL_MAX_RECTANGLE_TEXTURE_SIZE_ARB, &value);
        caps->maxRectTextureSize = value;
        glGetError();   // a limit this renderer does not know leaves no error behind
    }
    // The temporary context is destroyed before the previous one is made current again.
    CGLDestroyContext(context);
    CGLSetCurrentContext(previous);
}

} // namespace

// With maxDisplays 0 or no array, only the active display count is reported. Otherwise the first
// min(active, maxDisplays) displays are reset and probed, so with three active displays and
// maxDisplays 2, two records are filled and *displayCount is 2. A display-list error is returned
// with *displayCount 0.
CGError CheckOpenGLCaps(CGDisplayCount maxDisplays, DisplayCaps *displayCaps,
                        CGDisplayCount *displayCount)
{
    // At most MAX_DISPLAYS displays are listed, whatever maxDisplays asks for.
    CGDirectDisplayID displays[MAX_DISPLAYS];
    CGDisplayCount count = 0;
    *displayCount = 0;
    const CGError error = CGGetActiveDisplayList(MAX_DISPLAYS, displays, &count);
    if (error != kCGErrorSuccess)
        return error;
    if (maxDisplays == 0 || !displayCaps) {
        *displayCount = count;
        return kCGErrorSuccess;
    }
    count = std::min(count, maxDisplays);
    Caps_Probes++;
    for (CGDisplayCount i = 0; i < count; i++) {
        DisplayCaps *caps = &displayCaps[i];
        *caps = DisplayCaps{};
        Read_Display(displays[i], caps);
        Probe_Renderer(caps);
    }
    *displayCount = count;
    return kCGErrorSuccess;
}

// Returns 1 for no records, a display-list error, a different display count, or any record whose
// id, mask, bounds, depth, refresh, renderer id or VRAM differs at the same index; otherwise 0.
// The check uses only Read_Display, with no OpenGL context. Texture memory, the full-screen flag
// and everything Probe_Renderer reads are not compared.
uint8_t HaveOpenGLCapsChanged(const DisplayCaps *displayCaps, CGDisplayCount displayCount)
{
    if (!displayCaps || displayCount == 0)
        return 1;
    CGDirectDisplayID displays[MAX_DISPLAYS];
    CGDisplayCount count = 0;
    if (CGGetActiveDisplayList(MAX_DISPLAYS, displays, &count) != kCGErrorSuccess ||
        count != displayCount)
        return 1;
    for (CGDisplayCount i = 0; i < count; i++) {
        DisplayCaps now{};
        Read_Display(displays[i], &now);
        const DisplayCaps &was = displayCaps[i];
        if (now.cgDisplayID != was.cgDisplayID || now.cglDisplayMask != was.cglDisplayMask ||
            now.deviceWidth != was.deviceWidth || now.deviceHeight != was.deviceHeight ||
            now.deviceOriginX != was.deviceOriginX || now.deviceOriginY != was.deviceOriginY ||
            now.deviceDepth != was.deviceDepth || now.deviceRefresh != was.deviceRefresh ||
            now.rendererID != was.rendererID || now.deviceVRAM != was.deviceVRAM)
            return 1;
    }
    return 0;
}

// Keeps the current survey while HaveOpenGLCapsChanged reports 0. Otherwise it frees the survey,
// counts the displays, allocates that many records, probes them and rebuilds the reports.
void getCurrentCaps()
{
    if (gDisplayCaps) {
        if (!HaveOpenGLCapsChanged(gDisplayCaps, gNumDisplays))
            return;
        free(gDisplayCaps);
        gDisplayCaps = nullptr;
        gNumDisplays = 0;
    }
    CGDisplayCount count = 0;
    // With no active display, or when the list cannot be read, gDisplayCaps stays null and
    // gNumDisplays stays 0.
    if (CheckOpenGLCaps(0, nullptr, &count) != kCGErrorSuccess || count == 0)
        return;
    gDisplayCaps = static_cast<DisplayCaps *>(CheckedZalloc(count, sizeof(DisplayCaps), "caps"));
    // The display list is read again here, so gNumDisplays gets the number actually filled, which
    // is at most count.
    CheckOpenGLCaps(count, gDisplayCaps, &gNumDisplays);
    initCapsTexture(gDisplayCaps, gNumDisplays);
}

// Builds the report as a title line, one memory line, one texture-size line, a Features heading
// and one labelled line per set flag, in CAPS_FEATURES order. The result is autoreleased, so the
// caller keeps it only by retaining or copying it.
NSAttributedString *Caps_Report(const DisplayCaps &caps)
{
    NSColor *white = NSColor::colorWithDeviceRed_green_blue_alpha(1, 1, 1, 1);
    const NSTextAttributes title{NSFont::fontWithName_size("Helvetica-Bold", 12), white};
    const NSTextAttributes heading{NSFont::fontWithName_size("Helvetica-Bold", 9), white};
    const NSTextAttributes body{NSFont::fontWithName_size("Helvetica", 9), white};
    auto *report = static_cast<NSMutableAttributedString *>(
        (new NSMutableAttributedString)->initWithString_attributes("GL Capabilities:", title));
    // Each part is released right after it is appended, so this function holds no reference to any
    // part.
    const auto append = [report](const char *text, const NSTextAttributes &attributes) {
        NSAttributedString *part = (new NSAttributedString)->initWithString_attributes(text, attributes);
        report->appendAttributedString(part);
        part->release();
    };
    char line[256];
    // Byte counts are divided back into whole megabytes: 268435456 / 1048576 = 256.
    snprintf(line, sizeof line, "\n  Max VRAM- %llu MB (%llu MB free)",
             static_cast<unsigned long long>(caps.deviceVRAM / 1048576),
             static_cast<unsigned long long>(caps.deviceTextureRAM / 1048576));
    append(line, body);
    snprintf(line, sizeof line,
             "\n  Max Texture Size- 1D/2D: %d, 3D: %d, Cube: %d, Rect: %d (%d texture units)",
             caps.maxTextureSize, caps.max3DTextureSize, caps.maxCubeMapTextureSize,
             caps.maxRectTextureSize, caps.textureUnits);
    append(line, body);
    append("\n Features:", heading);
    for (int i = 0; i < CAPS_FEATURE_COUNT; i++)
        if (caps.flags[i])
            append(("\n  " + Caps_Feature_Label(CAPS_FEATURES[i])).c_str(), body);
    // initCapsTexture hands this straight to GLString, which copies its contents through Copy_Of.
    return static_cast<NSAttributedString *>(report->autorelease());
}

// The previous reports are released first, then one GLString is built per record in the same
// order, so capsTextures[i] belongs to displayCaps[i]. The box and border colours have non-zero
// alpha, so genTexture fills and strokes both.
void initCapsTexture(const DisplayCaps *displayCaps, CGDisplayCount displayCount)
{
    Caps_Report_Builds++;
    for (GLString *old : capsTextures)
        old->release();
    capsTextures.clear();
    NSColor *text = NSColor::colorWithDeviceRed_green_blue_alpha(1, 1, 1, 1);
    NSColor *box = NSColor::colorWithDeviceRed_green_blue_alpha(0.4, 0.4, 0, 0.4);
    NSColor *border = NSColor::colorWithDeviceRed_green_blue_alpha(0.8, 0.8, 0, 0.8);
    for (CGDisplayCount i = 0; i < displayCount; i++)
        capsTextures.push_back(
            (new GLString)->initWithAttributedString_withTextColor_withBoxColor_withBorderColor(
                Caps_Report(displayCaps[i]), text, box, border));
}

// Draws only the first record whose rendererID matches, right-aligned 10 units from the right edge
// and 10 from the bottom. With width 800 and a report 300 wide, x is 490. The loop is bounded by
// both the record count and the report count.
void drawCaps(const DisplayCaps *displayCaps, CGDisplayCount displayCount, uint32_t renderer,
              GLfloat width)
{
    for (CGDisplayCount i = 0; i < displayCount && i < capsTextures.size(); i++) {
        if (displayCaps[i].rendererID != renderer)
            continue;
        GLString *report = capsTextures[i];
        const NSSize size = report->frameSize();
        report->drawAtPoint(NSMakePoint(width - 10 - size.width, 10));
        return;
    }
}

// ---------------------------------------------------------------------------
// Rounded rectangles
// ---------------------------------------------------------------------------

NSBezierPath *bezierPathWithRoundedRect_cornerRadius(NSRect rect, double radius)
{
    NSBezierPath *path = NSBezierPath::bezierPath();
    appendBezierPathWithRoundedRect_cornerRadius(path, rect, radius);
    return path;
}

// Empty sizes and NaN sizes add nothing, and a radius of zero or less adds a plain rectangle. The
// radius is capped at half the shorter side, so for 100 by 40 with radius 30 it becomes 20 and the
// short ends are full semicircles. The outline starts at the top middle and passes the top-left,
// bottom-left, bottom-right and top-right corners in that order.
void appendBezierPathWithRoundedRect_cornerRadius(NSBezierPath *path, NSRect rect, double radius)
{
    const double x = rect.origin.x, y = rect.origin.y;
    const double w = rect.size.width, h = rect.size.height;
    // Written as !(w > 0) so that NaN widths and heights are rejected too.
    if (!(w > 0) || !(h > 0))
        return;
    if (!(radius > 0)) {
        path->appendBezierPathWithRect(rect);
        return;
    }
    const double r = std::min(radius, std::min(w, h) / 2);
    path->moveToPoint({x + w / 2, y + h});
    path->appendBezierPathWithArcFromPoint_toPoint_radius({x, y + h}, {x, y}, r);
    path->appendBezierPathWithArcFromPoint_toPoint_radius({x, y}, {x + w, y}, r);
    path->appendBezierPathWithArcFromPoint_toPoint_radius({x + w, y}, {x + w, y + h}, r);
    path->appendBezierPathWithArcFromPoint_toPoint_radius({x + w, y + h}, {x, y + h}, r);
    path->closePath();
}

// ---------------------------------------------------------------------------
// GLString
// ---------------------------------------------------------------------------

namespace {

// The new value is retained before the old one is released, so passing the object already in the
// slot keeps it alive. Either side may be null.
template <class T> void Replace(T *&slot, T *value)
{
    if (value)
        value->retain();
    if (slot)
        slot->release();
    slot = value;
}

// Returns a new mutable string holding one reference for the caller. A null input gives an empty
// string.
NSMutableAttributedString *Copy_Of(const NSAttributedString *text)
{
    auto *copy = new NSMutableAttributedString;
    if (text)
        copy->appendAttributedString(text);
    return copy;
}

} // namespace

GLString *GLString::initWithAttributedString_withTextColor_withBoxColor_withBorderColor(
    NSAttributedString *attributedString, NSColor *text, NSColor *box, NSColor *border)
{
    string_ = Copy_Of(attributedString);
    Replace(textColor_, text);
    Replace(boxColor_, box);
    Replace(borderColor_, border);
    return this;
}

GLString *GLString::initWithString_withAttributes_withTextColor_withBoxColor_withBorderColor(
    const char *aString, const NSTextAttributes &attributes, NSColor *text, NSColor *box,
    NSColor *border)
{
    // The temporary string is released once init has copied it into string_.
    NSAttributedString *s = (new NSAttributedString)->initWithString_attributes(aString, attributes);
    initWithAttributedString_withTextColor_withBoxColor_withBorderColor(s, text, box, border);
    s->release();
    return this;
}

// White text with a fully transparent box and border, so genTexture draws only the text.
GLString *GLString::initWithAttributedString(NSAttributedString *attributedString)
{
    return initWithAttributedString_withTextColor_withBoxColor_withBorderColor(
        attributedString, NSColor::colorWithDeviceRed_green_blue_alpha(1, 1, 1, 1),
        NSColor::colorWithDeviceRed_green_blue_alpha(1, 1, 1, 0),
        NSColor::colorWithDeviceRed_green_blue_alpha(1, 1, 1, 0));
}

GLString *GLString::initWithString_withAttributes(const char *aString,
                                                  const NSTextAttributes &attributes)
{
    return initWithString_withAttributes_withTextColor_withBoxColor_withBorderColor(
        aString, attributes, NSColor::colorWithDeviceRed_green_blue_alpha(1, 1, 1, 1),
        NSColor::colorWithDeviceRed_green_blue_alpha(1, 1, 1, 0),
        NSColor::colorWithDeviceRed_green_blue_alpha(1, 1, 1, 0));
}

GLString::~GLString()
{
    // The texture is deleted first, while cgl_ctx_ still names the context that owns it.
    deleteTexture();
    if (string_)
        string_->release();
    Replace<NSColor>(textColor_, nullptr);
    Replace<NSColor>(boxColor_, nullptr);
    Replace<NSColor>(borderColor_, nullptr);
}

// Deletes the texture in the context that made it, switching to that context and back only when it
// is not already current. texName_ and cgl_ctx_ are cleared in every case, so the next genTexture
// generates a new name.
void GLString::deleteTexture()
{
    if (!texName_ || !cgl_ctx_)
        return;
    const CGLContextObj previous = CGLGetCurrentContext();
    if (previous == cgl_ctx_ || CGLSetCurrentContext(cgl_ctx_) == kCGLNoError)
        glDeleteTextures(1, &texName_);
    if (previous != cgl_ctx_)
        CGLSetCurrentContext(previous);
    texName_ = 0;
    cgl_ctx_ = nullptr;
}

// Draws the box, border and text into an image of frameSize, captures it as a bitmap and uploads
// it to a rectangle texture in whatever context is current. A bitmap the same size as the last one
// updates the existing texture in place; a new size reallocates it with linear filtering.
// requiresUpdate_ is cleared even when no context is current.
void GLString::genTexture()
{
    const NSSize frame = frameSize();
    NSImage *image = (new NSImage)->initWithSize(frame);
    image->lockFocus();
    NSGraphicsContext::currentContext()->setShouldAntialias(antialias_);
    // The half-unit inset puts the one-unit border stroke on pixel centres, inside the frame.
    const NSRect inset = NSMakeRect(0.5, 0.5, frame.width - 1, frame.height - 1);
    if (boxColor_->alphaComponent() != 0) {
        boxColor_->set();
        bezierPathWithRoundedRect_cornerRadius(inset, cRadius_)->fill();
    }
    if (borderColor_->alphaComponent() != 0) {
        borderColor_->set();
        NSBezierPath *path = bezierPathWithRoundedRect_cornerRadius(inset, cRadius_);
        path->setLineWidth(1);
        path->stroke();
    }
    string_->setForegroundColor(textColor_);
    string_->drawAtPoint(NSMakePoint(marginSize_.width, marginSize_.height));
    // The bitmap is read from the image while its focus is still locked, so this must come before
    // unlockFocus.
    NSBitmapImageRep *bitmap = (new NSBitmapImageRep)
                                   ->initWithFocusedViewRect(NSMakeRect(0, 0, frame.width,
                                                                        frame.height));
    image->unlockFocus();
    image->release();
    const NSSize previous_size = texSize_;
    // The texture size is the bitmap's pixel size, which can differ from the frame size in points.
    texSize_ = bitmap ? NSMakeSize(bitmap->pixelsWide(), bitmap->pixelsHigh()) : NSMakeSize(0, 0);
    const CGLContextObj current = CGLGetCurrentContext();
    if (!current) {
        NSLog("StringTexture -genTexture: Failure to get current OpenGL context\n");
    } else if (bitmap) {
        cgl_ctx_ = current;
        // An existing texture name is reused, so regenerating does not make a new texture each
        // time.
        if (!texName_)
            glGenTextures(1, &texName_);
        // Saving the texture state means the caller's rectangle-texture binding is restored
        // afterwards.
        glPushAttrib(GL_TEXTURE_BIT);
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texName_);
        const GLenum format = bitmap->hasAlpha() ? GL_RGBA : GL_RGB;
        // The row length in pixels allows for padded rows. For example, 1216 bytes per row over 4
        // samples gives 304, even when the image is 301 pixels wide.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, bitmap->bytesPerRow() / bitmap->samplesPerPixel());
        // previous_size was taken before texSize_ changed, so this tests whether the texture's
        // storage can be reused.
        if (previous_size.width == texSize_.width && previous_size.height == texSize_.height) {
            glTexSubImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, 0, 0, GLsizei(texSize_.width),
                            GLsizei(texSize_.height), GL_BGRA, GL_UNSIGNED_BYTE,
                            bitmap->bitmapData());
        } else {
            glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GLint(format), GLsizei(texSize_.width),
                         GLsizei(texSize_.height), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         bitmap->bitmapData());
        }
        // Reset to 0 so later uploads in this context read packed rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPopAttrib();
    }
    if (bitmap)
        bitmap->release();
    requiresUpdate_ = false;
}

void GLString::setTextColor(NSColor *color)
{
    // Each setter only records the change and marks the texture stale; the next draw rebuilds it.
    Replace(textColor_, color);
    requiresUpdate_ = true;
}

void GLString::setBoxColor(NSColor *color)
{
    Replace(boxColor_, color);
    requiresUpdate_ = true;
}

void GLString::setBorderColor(NSColor *color)
{
    Replace(borderColor_, color);
    requiresUpdate_ = true;
}

void GLString::setAntialias(bool request)
{
    antialias_ = request;
    requiresUpdate_ = true;
}

void GLString::setMargins(NSSize size)
{
    marginSize_ = size;
    // A zero frame makes frameSize recompute from the text and margins. A static frame keeps its
    // set size.
    if (!staticFrame_)
        frameSize_ = NSMakeSize(0, 0);
    requiresUpdate_ = true;
}

// Computed lazily, with a 0 by 0 size marking it stale: text of 200 by 50 with margins 8 by 4
// gives 216 by 58. A static frame is returned exactly as it was set.
NSSize GLString::frameSize()
{
    if (!staticFrame_ && frameSize_.width == 0 && frameSize_.height == 0) {
        const NSSize text = string_->size();
        frameSize_ = NSMakeSize(text.width + marginSize_.width * 2,
                                text.height + marginSize_.height * 2);
    }
    return frameSize_;
}

void GLString::useStaticFrame(NSSize size)
{
    // The size is used as given, even 0 by 0, because frameSize does not recompute while
    // staticFrame_ is set.
    frameSize_ = size;
    staticFrame_ = true;
    requiresUpdate_ = true;
}

// Does nothing when the frame is already dynamic, so the texture is not marked stale needlessly.
void GLString::useDynamicFrame()
{
    if (!staticFrame_)
        return;
    staticFrame_ = false;
    frameSize_ = NSMakeSize(0, 0);
    requiresUpdate_ = true;
}

void GLString::setString(NSAttributedString *attributedString)
{
    // The copy is made before the old string is released.
    NSMutableAttributedString *copy = Copy_Of(attributedString);
    string_->release();
    string_ = copy;
    if (!staticFrame_)
        frameSize_ = NSMakeSize(0, 0);
    requiresUpdate_ = true;
}

void GLString::setString_withAttributes(const char *aString, const NSTextAttributes &attributes)
{
    NSAttributedString *s = (new NSAttributedString)->initWithString_attributes(aString, attributes);
    setString(s);
    s->release();
}

// Draws the texture as one quad stretched over bounds, regenerating it first if it is stale. Depth
// testing is off so the quad overlays the scene. The ONE, ONE_MINUS_SRC_ALPHA blend treats the
// texels as premultiplied by alpha. Pushing and popping the attributes returns the caller's
// enables, blend, texture and current state.
void GLString::drawWithBounds(NSRect bounds)
{
    if (requiresUpdate_)
        genTexture();
    if (!texName_)
        return;
    const float x = float(bounds.origin.x), y = float(bounds.origin.y);
    const float w = float(bounds.size.width), h = float(bounds.size.height);
    const float tw = float(texSize_.width), th = float(texSize_.height);
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texName_);
    // REPLACE uses the texel colours as they are, ignoring the current colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    // Rectangle textures take coordinates in texels, so the corners run 0 to texSize_ rather than
    // 0 to 1.
    glTexCoord2f(0, 0);
    glVertex2f(x, y);
    glTexCoord2f(0, th);
    glVertex2f(x, y + h);
    glTexCoord2f(tw, th);
    glVertex2f(x + w, y + h);
    glTexCoord2f(tw, 0);
    glVertex2f(x + w, y);
    glEnd();
    glPopAttrib();
}

void GLString::drawAtPoint(NSPoint point)
{
    if (requiresUpdate_)
        genTexture();
    // Drawn at the texture's own pixel size, so each texel covers one unit.
    if (texName_)
        drawWithBounds(NSMakeRect(point.x, point.y, texSize_.width, texSize_.height));
}

// Frees the survey and releases every report, the error texture, the counters and the trackball,
// leaving this code's shared state as at start-up.
void Reset_Caps()
{
    free(gDisplayCaps);
    gDisplayCaps = nullptr;
    gNumDisplays = 0;
    for (GLString *report : capsTextures)
        report->release();
    capsTextures.clear();
    if (gErrStringTex)
        gErrStringTex->release();
    gErrStringTex = nullptr;
    Caps_Probes = Caps_Report_Builds = 0;
    Ball = Trackball{};
}

// ---------------------------------------------------------------------------
// Trackball
// ---------------------------------------------------------------------------

namespace {

// A point of the view on the ball's sphere, relative to its centre (z 0 outside it).
void Sphere_Point(float x, float y, float point[3])
{
    // Example with radius 100 and centre (200, 150): the point (230, 150) gives (30, 0, sqrt(9100)
    // ≈ 95.4), while (260, 230) gives 10000 - 3600 - 6400 = 0, so z is 0. Points outside the
    // circle keep their x and y and get z 0.
    point[0] = x - Ball.centre[0];
    point[1] = y - Ball.centre[1];
    const float squared = Ball.radius * Ball.radius - point[0] * point[0] - point[1] * point[1];
    point[2] = squared > 0 ? std::sqrt(squared) : 0;
}

} // namespace

void startTrackball(float x, float y, float originX, float originY, float width, float height)
{
    // For a 640 by 480 view at the origin, the radius is 240 and the centre is (320, 240).
    Ball.radius = std::min(width, height) / 2;
    Ball.centre[0] = originX + width / 2;
    Ball.centre[1] = originY + height / 2;
    Sphere_Point(x, y, Ball.start);
}

// Writes the rotation from the start point to (x, y) as degrees followed by a unit axis. A move
// under 0.001 in both x and y leaves rot untouched.
void rollToTrackball(float x, float y, float rot[4])
{
    float end[3];
    Sphere_Point(x, y, end);
    const float *s = Ball.start;
    if (std::fabs(end[0] - s[0]) < 0.001f && std::fabs(end[1] - s[1]) < 0.001f)
        return;
    // The axis is the cross product of the start and end vectors. The angle comes from atan2 of
    // its length and the dot product, so the lengths of the two vectors cancel out. Start (100, 0,
    // 0) and end (0, 0, 100) give a cross product of (0, -10000, 0) and a dot product of 0, so the
    // result is 90 degrees about (0, -1, 0).
    const float cross[3] = {s[1] * end[2] - s[2] * end[1], s[2] * end[0] - s[0] * end[2],
                            s[0] * end[1] - s[1] * end[0]};
    const float dot = s[0] * end[0] + s[1] * end[1] + s[2] * end[2];
    const float length = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
    // The angle's quadrant from both signs: a roll past a quarter turn stays right.
    rot[0] = std::atan2(length, dot) * 57.29578f;
    // Parallel vectors give a zero cross product, so the x axis is used as a placeholder.
    if (length > 0) {
        rot[1] = cross[0] / length;
        rot[2] = cross[1] / length;
        rot[3] = cross[2] / length;
    } else {
        rot[1] = 1;
        rot[2] = rot[3] = 0;
    }
}

// Converts both rotations to quaternions and multiplies dA by A, so dA is applied after A, then
// writes the result back into A as degrees and a unit axis. With both at 90 degrees about z, each
// is (0.7071, 0, 0, 0.7071), the product is (0, 0, 0, 1), and A becomes 180 degrees about z.
void addToRotationTrackball(const float *dA, float *A)
{
    // Axis-angle rotations as unit quaternions (w; x, y, z).
    const auto quaternion = [](const float *r, double q[4]) {
        const double half = double(r[0]) / 57.29578 / 2;
        const double length = std::sqrt(double(r[1]) * r[1] + double(r[2]) * r[2] + double(r[3]) * r[3]);
        // A zero-length axis gives a zero vector part instead of a division by zero.
        const double s = length > 0 ? std::sin(half) / length : 0;
        q[0] = std::cos(half);
        q[1] = r[1] * s;
        q[2] = r[2] * s;
        q[3] = r[3] * s;
    };
    double a[4], b[4];
    quaternion(dA, a);
    quaternion(A, b);
    const double q[4] = {a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3],
                         a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2],
                         a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1],
                         a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0]};
    // When w is within 1e-7 of plus or minus one, sin(half) is near zero and the axis cannot be
    // recovered, so A becomes a zero angle about x.
    if (std::fabs(q[0] - 1) < 1e-7 || std::fabs(q[0] + 1) < 1e-7) {
        A[0] = 0;
        A[1] = 1;
        A[2] = A[3] = 0;
        return;
    }
    // Clamping keeps rounding error from pushing w outside the domain of acos.
    const double half = std::acos(std::clamp(q[0], -1.0, 1.0));
    const double s = std::sin(half);
    A[0] = float(half * 2 * 57.29578);
    A[1] = float(q[1] / s);
    A[2] = float(q[2] / s);
    A[3] = float(q[3] / s);
}

} // namespace CocoaGL
