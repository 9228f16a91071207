// The stand-in platform's two-dimensional drawing: colours, fonts, attributed text, Bézier paths,
// drawing into an image and capturing it as a bitmap. Coordinates run bottom-up, as on the
// platform. Here it is cairo and pango: fonts are found by name through fontconfig
// ("Helvetica-Bold" is Helvetica, bold; a family the machine lacks is substituted), at one point
// per pixel; bitmaps hold premultiplied BGRA bytes, top row first.
#pragma once

#include "CocoaGL/standin/app.h"

#include <cstdint>
#include <string>
#include <vector>

class NSColor : public NSObject {
public:
    // Autoreleased; components are clamped to 0-1.
    static NSColor *colorWithDeviceRed_green_blue_alpha(double red, double green, double blue,
                                                        double alpha);
    // Opaque blue; autoreleased.
    static NSColor *blueColor() { return colorWithDeviceRed_green_blue_alpha(0, 0, 1, 1); }
    double redComponent() const { return r_; }
    double greenComponent() const { return g_; }
    double blueComponent() const { return b_; }
    double alphaComponent() const { return a_; }
    // The colour of the next fill and stroke in the focused image.
    void set() const;

private:
    double r_ = 0, g_ = 0, b_ = 0, a_ = 1;
};

struct NSFontPlatform;

class NSFont : public NSObject {
public:
    // Autoreleased. The name is a family, optionally followed by "-Bold", "-Italic" or
    // "-BoldItalic"; the size is in points (pixels here).
    static NSFont *fontWithName_size(const char *name, double size);
    NSFontPlatform *Platform() const { return platform_; }
    double pointSize() const { return size_; }

protected:
    ~NSFont() override;

private:
    NSFontPlatform *platform_ = nullptr;
    double size_ = 0;
};

// A text's attributes: its font and its colour (neither retained by the attributes themselves).
struct NSTextAttributes {
    NSFont *font = nullptr;                 // null: the system font, 12 points
    NSColor *foregroundColor = nullptr;     // null: black
};

// A text in runs, each with its own attributes (retained).
class NSAttributedString : public NSObject {
public:
    NSAttributedString *initWithString_attributes(const char *text,
                                                  const NSTextAttributes &attributes);
    // The text of all runs.
    std::string string() const;
    // The size of the laid-out text: the widest line, and the lines' height.
    NSSize size() const;
    // Draws the text with its top-left corner at the point's x and the point's y plus its height
    // (the point is the bottom-left corner of its size), into the focused image.
    void drawAtPoint(NSPoint point) const;

    struct Run {
        std::string text;
        NSFont *font;
        NSColor *color;
    };
    const std::vector<Run> &Runs() const { return runs_; }

protected:
    ~NSAttributedString() override;
    std::vector<Run> runs_;
};

class NSMutableAttributedString : public NSAttributedString {
public:
    void appendAttributedString(const NSAttributedString *other);
    // The colour of the whole text.
    void setForegroundColor(NSColor *color);
};

enum NSBezierPathElement {
    NSMoveToBezierPathElement,
    NSLineToBezierPathElement,
    // An arc of a radius from the current point toward the first point, turning there toward the
    // second, as far as the tangent to the second line.
    NSArcToBezierPathElement,
    NSClosePathBezierPathElement,
};

class NSBezierPath : public NSObject {
public:
    // Autoreleased, empty.
    static NSBezierPath *bezierPath();
    void moveToPoint(NSPoint point);
    void lineToPoint(NSPoint point);
    void appendBezierPathWithArcFromPoint_toPoint_radius(NSPoint from, NSPoint to, double radius);
    void appendBezierPathWithRect(NSRect rect);
    void closePath();
    void setLineWidth(double width) { line_width_ = width; }
    double lineWidth() const { return line_width_; }
    // Into the focused image, in the colour last set.
    void fill() const;
    void stroke() const;

    struct Element {
        NSBezierPathElement kind;
        NSPoint points[2];   // move, line: [0]; arc: from, to
        double radius;       // arc
    };
    size_t elementCount() const { return elements_.size(); }
    const Element &elementAtIndex(size_t index) const { return elements_[index]; }

private:
    void Trace() const;
    std::vector<Element> elements_;
    double line_width_ = 1;
};

struct NSGraphicsContextPlatform;

// The focused image's drawing state.
class NSGraphicsContext : public NSObject {
public:
    // The context of the image last focused; null when none is.
    static NSGraphicsContext *currentContext();
    void setShouldAntialias(bool antialias);
    bool shouldAntialias() const { return antialias_; }
    NSGraphicsContextPlatform *Platform() const { return platform_; }

    NSGraphicsContextPlatform *platform_ = nullptr;
    bool antialias_ = true;
};

// The pixels of a rectangle of the focused image.
class NSBitmapImageRep : public NSObject {
public:
    // Null (and the object released) when no image is focused or the rectangle is empty.
    NSBitmapImageRep *initWithFocusedViewRect(NSRect rect);
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    int bytesPerRow() const { return width_ * 4; }
    bool hasAlpha() const { return true; }
    int samplesPerPixel() const { return 4; }
    const uint8_t *bitmapData() const { return pixels_.data(); }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};
