// Reading back what an X window shows, through an X connection of the test's own.
#pragma once

#include "picture_reference.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

struct WindowPicture {
    int width = 0, height = 0;
    int bits = 8;   // precision of the display's smallest channel
    std::vector<Rgb> pixels;

    Rgb At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

inline Rgb Channel_Colour(unsigned long pixel, const XImage *image)
{
    auto channel = [&](unsigned long mask) {
        const unsigned long v = (pixel & mask) >> std::countr_zero(mask);
        const int width = std::popcount(mask);
        return uint8_t(width >= 8 ? v >> (width - 8) : v << (8 - width));
    };
    return {channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)};
}

// The window's top-left width x height pixels as colours.
inline bool Read_Window(Display *display, Window window, int width, int height, WindowPicture *out)
{
    XImage *image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes,
                              ZPixmap);
    if (!image)
        return false;
    out->width = width;
    out->height = height;
    out->bits = std::min({std::popcount(image->red_mask), std::popcount(image->green_mask),
                          std::popcount(image->blue_mask), 8});
    out->pixels.resize(size_t(width) * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            out->pixels[size_t(y) * width + x] = Channel_Colour(XGetPixel(image, x, y), image);
    XDestroyImage(image);
    return true;
}

// The first pixel where the picture differs from the reference for a windowed frame of the mode
// and scaling (pixels the frame leaves alone black); empty when they match.
inline std::string Compare_With_Reference(const WindowPicture &p, int mode, int scaling)
{
    for (int y = 0; y < p.height; y++) {
        for (int x = 0; x < p.width; x++) {
            const Rgb want = Expected_Pixel(mode, scaling, x, y).value_or(Rgb{0, 0, 0});
            const Rgb got = p.At(x, y);
            if (!Same_Colour(got, want, p.bits))
                return "at " + std::to_string(x) + ", " + std::to_string(y) + ": " +
                       std::to_string(got.r) + " " + std::to_string(got.g) + " " +
                       std::to_string(got.b) + ", expected " + std::to_string(want.r) + " " +
                       std::to_string(want.g) + " " + std::to_string(want.b);
        }
    }
    return {};
}
