// Two-dimensional drawing of the stand-in platform, with cairo and pango-cairo.
#include "CocoaGL/standin/draw.h"
#include "CocoaGL/standin/platform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The focused images, innermost last, and the graphics context of each.
struct Focus {
    // Retained by lockFocus and released by unlockFocus.
    NSImage *image;
    // Made by lockFocus with a cairo context of its own on the image's surface; unlockFocus frees
    // both.
    NSGraphicsContext *context;
};
// Drawing always goes to the back entry. Nested lockFocus calls push, and unlockFocus pops only
// the innermost.
std::vector<Focus> Focus_Stack;

cairo_t *Focused_Cairo()
{
    // Null when nothing is focused; every drawing call below then does nothing.
    return Focus_Stack.empty() ? nullptr : Focus_Stack.back().context->Platform()->cairo;
}

double Clamp01(double v)
{
    // NaN becomes 0 instead of passing through clamp.
    return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0);
}

// The current point of the cairo path, or false when there is none.
bool Current_Point(cairo_t *cr, double *x, double *y)
{
    if (!cairo_has_current_point(cr))
        return false;
    cairo_get_current_point(cr, x, y);
    return true;
}

// An arc of radius r tangent to the line from the current point p0 to p1 and to the line from p1
// to p2, after a line to its first tangent point. Without a current point, or with the points in
// a line or r at most 0, a line to p1.
void Arc_To(cairo_t *cr, NSPoint p1, NSPoint p2, double r)
{
    double x0, y0;
    if (!Current_Point(cr, &x0, &y0)) {
        // With no current point the element only moves to p1, so it draws nothing.
        cairo_move_to(cr, p1.x, p1.y);
        return;
    }
    const double ax = x0 - p1.x, ay = y0 - p1.y;   // toward the start
    const double bx = p2.x - p1.x, by = p2.y - p1.y;   // toward the end
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // The cross product's sign gives the direction of the turn. Near 0 the three points lie in a
    // line and no circle touches both lines.
    const double cross = ax * by - ay * bx;
    if (r <= 0 || la == 0 || lb == 0 || std::fabs(cross) < 1e-12) {
        cairo_line_to(cr, p1.x, p1.y);
        return;
    }
    // Clamped so that rounding cannot push the argument of acos outside -1 .. 1.
    const double cosine = std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0);
    const double half = std::acos(cosine) / 2;   // half the angle at the corner
    // Example: p0 (0,0), p1 (10,0), p2 (10,10) and r 2 make a right angle, so half is 45 degrees,
    // t is 2, and the tangent points are (8,0) and (10,2).
    const double t = r / std::tan(half);           // corner to tangent points
    const double ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
    const double t1x = p1.x + ux * t, t1y = p1.y + uy * t;
    const double t2x = p1.x + vx * t, t2y = p1.y + vy * t;
    const double bisx = ux + vx, bisy = uy + vy, bl = std::hypot(bisx, bisy);
    // The centre lies on the bisector, r / sin(half) from the corner; in the example d is about
    // 2.83 and the centre is (8,2).
    const double d = r / std::sin(half);
    const double cx = p1.x + bisx / bl * d, cy = p1.y + bisy / bl * d;
    cairo_line_to(cr, t1x, t1y);
    // In the example a1 is -pi/2 and a2 is 0, and cross is -100, so cairo_arc sweeps from -pi/2 up
    // to 0.
    const double a1 = std::atan2(t1y - cy, t1x - cx), a2 = std::atan2(t2y - cy, t2x - cx);
    // The short way round: counter-clockwise (increasing angle) when the turn is to the left.
    if (cross < 0)
        cairo_arc(cr, cx, cy, r, a1, a2 < a1 ? a2 + 2 * M_PI : a2);
    else
        cairo_arc_negative(cr, cx, cy, r, a1, a2 > a1 ? a2 - 2 * M_PI : a2);
}

PangoLayout *Layout(cairo_t *cr, const std::vector<NSAttributedString::Run> &runs)
{
    // One layout over the runs joined together, with each run's font, colour and alpha set over
    // its own byte range; the caller unrefs it.
    PangoLayout *layout = pango_cairo_create_layout(cr);
    std::string text;
    PangoAttrList *list = pango_attr_list_new();
    for (const NSAttributedString::Run &run : runs) {
        // Pango attribute indices are byte offsets into the UTF-8 text, so a run starts at the
        // byte length so far.
        const guint start = guint(text.size());
        text += run.text;
        PangoAttribute *font;
        if (run.font)
            font = pango_attr_font_desc_new(run.font->Platform()->description);
        else {
            // A run without a font gets Sans at an absolute size of 12.
            PangoFontDescription *d = pango_font_description_from_string("Sans");
            pango_font_description_set_absolute_size(d, 12 * PANGO_SCALE);
            font = pango_attr_font_desc_new(d);
            // The attribute holds its own copy, so the description can be freed here.
            pango_font_description_free(d);
        }
        font->start_index = start;
        font->end_index = guint(text.size());
        pango_attr_list_insert(list, font);
        // Maps 0..1 onto 0..65535; for example, 0.5 gives 32768.
        const auto channel = [](double v) { return guint16(std::lround(Clamp01(v) * 65535)); };
        // A run without a colour is opaque black.
        const double r = run.color ? run.color->redComponent() : 0;
        const double g = run.color ? run.color->greenComponent() : 0;
        const double b = run.color ? run.color->blueComponent() : 0;
        const double a = run.color ? run.color->alphaComponent() : 1;
        PangoAttribute *colour = pango_attr_foreground_new(channel(r), channel(g), channel(b));
        colour->start_index = start;
        colour->end_index = guint(text.size());
        pango_attr_list_insert(list, colour);
        PangoAttribute *alpha = pango_attr_foreground_alpha_new(channel(a));
        alpha->start_index = start;
        alpha->end_index = guint(text.size());
        pango_attr_list_insert(list, alpha);
    }
    pango_layout_set_text(layout, text.c_str(), int(text.size()));
    pango_layout_set_attributes(layout, list);
    // The layout holds its own reference to the list, so this one is dropped.
    pango_attr_list_unref(list);
    return layout;
}

// A cairo context for measuring text, on a surface of its own.
cairo_t *Measuring_Cairo()
{
    // Made once and kept for the life of the program; 1 x 1 is enough because only extents are
    // read from it.
    static cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    static cairo_t *cr = cairo_create(surface);
    return cr;
}

} // namespace

// ---------------------------------------------------------------------------
// NSColor, NSFont
// ---------------------------------------------------------------------------

NSColor *NSColor::colorWithDeviceRed_green_blue_alpha(double red, double green, double blue,
                                                      double alpha)
{
    NSColor *c = new NSColor;
    // Components are clamped to 0..1 when the colour is made, and NaN becomes 0.
    c->r_ = Clamp01(red);
    c->g_ = Clamp01(green);
    c->b_ = Clamp01(blue);
    c->a_ = Clamp01(alpha);
    return static_cast<NSColor *>(c->autorelease());
}

void NSColor::set() const
{
    // With nothing focused the colour is not applied, and it is not kept for a later focus.
    if (cairo_t *cr = Focused_Cairo())
        cairo_set_source_rgba(cr, r_, g_, b_, a_);
}

NSFont *NSFont::fontWithName_size(const char *name, double size)
{
    // A null name gives Sans. A suffix after the last dash that holds Bold, Italic or Oblique is
    // cut off and sets the weight and style. For example, "Helvetica-BoldOblique" gives Helvetica,
    // bold and italic, while "Noto-Sans" keeps its whole name.
    std::string family = name ? name : "Sans";
    bool bold = false, italic = false;
    const size_t dash = family.rfind('-');
    if (dash != std::string::npos) {
        const std::string style = family.substr(dash + 1);
        bold = style.find("Bold") != std::string::npos;
        italic = style.find("Italic") != std::string::npos || style.find("Oblique") != std::string::npos;
        if (bold || italic)
            family.resize(dash);
    }
    NSFont *font = new NSFont;
    // size_ keeps the size as asked, even where pango is given a larger one.
    font->size_ = size;
    PangoFontDescription *d = pango_font_description_new();
    pango_font_description_set_family(d, family.c_str());
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Sizes under 1, zero and negatives included, reach pango as 1.
    pango_font_description_set_absolute_size(d, std::max(size, 1.0) * PANGO_SCALE);
    font->platform_ = new NSFontPlatform{d};
    return static_cast<NSFont *>(font->autorelease());
}

NSFont::~NSFont()
{
    pango_font_description_free(platform_->description);
    delete platform_;
}

// ---------------------------------------------------------------------------
// NSAttributedString
// ---------------------------------------------------------------------------

NSAttributedString *NSAttributedString::initWithString_attributes(const char *text,
                                                                  const NSTextAttributes &attributes)
{
    // The run keeps its font and colour retained until the string's destructor releases them.
    if (attributes.font)
        attributes.font->retain();
    if (attributes.foregroundColor)
        attributes.foregroundColor->retain();
    // Null text becomes an empty run.
    runs_.push_back({text ? text : "", attributes.font, attributes.foregroundColor});
    return this;
}

NSAttributedString::~NSAttributedString()
{
    for (Run &run : runs_) {
        if (run.font)
            run.font->release();
        if (run.color)
            run.color->release();
    }
}

std::string NSAttributedString::string() const
{
    std::string text;
    for (const Run &run : runs_)
        text += run.text;
    return text;
}

NSSize NSAttributedString::size() const
{
    // Measured on the shared measuring context, so size works with nothing focused.
    PangoLayout *layout = Layout(Measuring_Cairo(), runs_);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    // Pango units become pixels rounded up; for example, a width of 30.2 becomes 31.
    return {std::ceil(double(logical.width) / PANGO_SCALE),
            std::ceil(double(logical.height) / PANGO_SCALE)};
}

void NSAttributedString::drawAtPoint(NSPoint point) const
{
    cairo_t *cr = Focused_Cairo();
    if (!cr)
        return;
    // After this transform the point is the bottom-left corner of the text's logical box.
    const NSSize extent = size();
    cairo_save(cr);
    // The image's coordinates run bottom-up; the text's top-down from its top-left corner.
    cairo_translate(cr, point.x, point.y + extent.height);
    cairo_scale(cr, 1, -1);
    PangoLayout *layout = Layout(cr, runs_);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_restore(cr);
}

void NSMutableAttributedString::appendAttributedString(const NSAttributedString *other)
{
    // Each copied run takes its own retains, so both strings hold their own references.
    for (const Run &run : other->Runs()) {
        if (run.font)
            run.font->retain();
        if (run.color)
            run.color->retain();
        runs_.push_back(run);
    }
}

void NSMutableAttributedString::setForegroundColor(NSColor *color)
{
    for (Run &run : runs_) {
        // Retains before releasing, so setting the colour a run already has cannot free it in
        // between; each run holds one reference.
        if (color)
            color->retain();
        if (run.color)
            run.color->release();
        run.color = color;
    }
}

// ---------------------------------------------------------------------------
// NSBezierPath
// ---------------------------------------------------------------------------

NSBezierPath *NSBezierPath::bezierPath()
{
    return static_cast<NSBezierPath *>((new NSBezierPath)->autorelease());
}

void NSBezierPath::moveToPoint(NSPoint point)
{
    // Elements are only recorded; cairo sees them when fill or stroke traces the path.
    elements_.push_back({NSMoveToBezierPathElement, {point, {}}, 0});
}

void NSBezierPath::lineToPoint(NSPoint point)
{
    elements_.push_back({NSLineToBezierPathElement, {point, {}}, 0});
}

void NSBezierPath::appendBezierPathWithArcFromPoint_toPoint_radius(NSPoint from, NSPoint to,
                                                                   double radius)
{
    // from is the corner and to sets the direction of the second tangent line. The arc is worked
    // out against whichever point comes before it at trace time.
    elements_.push_back({NSArcToBezierPathElement, {from, to}, radius});
}

void NSBezierPath::appendBezierPathWithRect(NSRect rect)
{
    const double x = rect.origin.x, y = rect.origin.y;
    const double w = rect.size.width, h = rect.size.height;
    moveToPoint({x, y});
    lineToPoint({x + w, y});
    // The four corners go counter-clockwise in the bottom-up coordinates.
    lineToPoint({x + w, y + h});
    lineToPoint({x, y + h});
    closePath();
}

void NSBezierPath::closePath()
{
    elements_.push_back({NSClosePathBezierPathElement, {}, 0});
}

void NSBezierPath::Trace() const
{
    cairo_t *cr = Focused_Cairo();
    // Starts a fresh path, so each fill or stroke sees only this path.
    cairo_new_path(cr);
    for (const Element &e : elements_) {
        switch (e.kind) {
        case NSMoveToBezierPathElement: cairo_move_to(cr, e.points[0].x, e.points[0].y); break;
        case NSLineToBezierPathElement: cairo_line_to(cr, e.points[0].x, e.points[0].y); break;
        case NSArcToBezierPathElement: Arc_To(cr, e.points[0], e.points[1], e.radius); break;
        case NSClosePathBezierPathElement: cairo_close_path(cr); break;
        }
    }
}

void NSBezierPath::fill() const
{
    cairo_t *cr = Focused_Cairo();
    if (!cr)
        return;
    Trace();
    // Fills with the source colour set through NSColor::set, under cairo's current fill rule.
    cairo_fill(cr);
}

void NSBezierPath::stroke() const
{
    cairo_t *cr = Focused_Cairo();
    if (!cr)
        return;
    Trace();
    // The width is set on the focused cairo context and stays there after the stroke.
    cairo_set_line_width(cr, line_width_);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------------------
// NSImage focus, NSGraphicsContext, NSBitmapImageRep
// ---------------------------------------------------------------------------

NSImage *NSImage::initWithSize(NSSize size)
{
    // Each side is rounded up and limited to 0..32767; for example, 10.2 x 0 gives 11 x 0.
    const int w = int(std::clamp(std::ceil(size.width), 0.0, 32767.0));
    const int h = int(std::clamp(std::ceil(size.height), 0.0, 32767.0));
    platform_ = new NSImagePlatform{nullptr, cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)};
    return this;
}

void NSImage::lockFocus()
{
    // An image without a surface pushes nothing, and its matching unlockFocus does nothing either,
    // since it is not the innermost focus.
    if (!platform_ || !platform_->surface)
        return;
    auto *context = new NSGraphicsContext;
    cairo_t *cr = cairo_create(platform_->surface);
    // Translating and then flipping puts y = 0 at the bottom row and y = height at the top.
    const double height = cairo_image_surface_get_height(platform_->surface);
    // Bottom-up coordinates, as the platform's.
    cairo_translate(cr, 0, height);
    cairo_scale(cr, 1, -1);
    context->platform_ = new NSGraphicsContextPlatform{cr, height};
    // The image stays retained while it is focused, so releases elsewhere cannot free it during
    // drawing.
    retain();
    Focus_Stack.push_back({this, context});
}

void NSImage::unlockFocus()
{
    // Only the innermost focused image can unlock; any other call is ignored.
    if (Focus_Stack.empty() || Focus_Stack.back().image != this)
        return;
    NSGraphicsContext *context = Focus_Stack.back().context;
    Focus_Stack.pop_back();
    // Destroying the cairo context before the flush lets all pending drawing reach the surface.
    cairo_destroy(context->platform_->cairo);
    cairo_surface_flush(platform_->surface);
    delete context->platform_;
    context->platform_ = nullptr;
    // The graphics context has lost its platform part, so a caller still holding it gets no cairo
    // context through it.
    context->release();
    release();
}

NSGraphicsContext *NSGraphicsContext::currentContext()
{
    return Focus_Stack.empty() ? nullptr : Focus_Stack.back().context;
}

void NSGraphicsContext::setShouldAntialias(bool antialias)
{
    // Stored even when the context has no cairo context, and in that case nothing else happens.
    antialias_ = antialias;
    if (!platform_)
        return;
    // Shapes use cairo's default antialiasing or none; text uses grey antialiasing or none.
    cairo_set_antialias(platform_->cairo, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_t *options = cairo_font_options_create();
    cairo_font_options_set_antialias(options,
                                     antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(platform_->cairo, options);
    cairo_font_options_destroy(options);
}

NSBitmapImageRep *NSBitmapImageRep::initWithFocusedViewRect(NSRect rect)
{
    NSGraphicsContext *context = NSGraphicsContext::currentContext();
    // Sizes are floored. Anything under one pixel in either side, or nothing focused, releases the
    // receiver and gives null.
    const int w = int(std::floor(rect.size.width)), h = int(std::floor(rect.size.height));
    if (!context || w <= 0 || h <= 0) {
        release();
        return nullptr;
    }
    cairo_surface_t *surface = cairo_get_target(context->Platform()->cairo);
    // Flushing makes pixels drawn through cairo visible in the data read below.
    cairo_surface_flush(surface);
    const int sw = cairo_image_surface_get_width(surface);
    const int sh = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t *data = cairo_image_surface_get_data(surface);
    width_ = w;
    height_ = h;
    // Zeroed, so pixels outside the image stay transparent black.
    pixels_.assign(size_t(w) * size_t(h) * 4, 0);
    // The rectangle is bottom-up; rows are captured top row first. Outside the image: transparent.
    const int left = int(std::floor(rect.origin.x));
    // Turns the bottom-up rectangle into surface rows. For example, on a 100-row image a rectangle
    // at y 10 with height 20 covers rows 70 to 89.
    const int top = sh - (int(std::floor(rect.origin.y)) + h);
    for (int row = 0; row < h; row++) {
        const int sy = top + row;
        if (sy < 0 || sy >= sh)
            continue;
        for (int col = 0; col < w; col++) {
            const int sx = left + col;
            if (sx >= 0 && sx < sw)
                memcpy(&pixels_[(size_t(row) * size_t(w) + size_t(col)) * 4],
                       data + size_t(sy) * size_t(stride) + size_t(sx) * 4, 4);
        }
    }
    return this;
}
