// The screen converters, listed once so that their declarations, definitions and the member
// table that the presentation code searches cannot drift apart.
#pragma once

// Every output depth of one kind and screen size: X(kind, width, height, depth).
#define SCREEN_CONVERTER_DEPTHS(X, kind, w, h) \
    X(kind, w, h, 8) \
    X(kind, w, h, 15) \
    X(kind, w, h, 16) \
    X(kind, w, h, 24) \
    X(kind, w, h, 32)

#define SCREEN_CONVERTERS_NORMAL(X) \
    SCREEN_CONVERTER_DEPTHS(X, Normal, 320, 224) \
    SCREEN_CONVERTER_DEPTHS(X, Normal, 320, 240) \
    SCREEN_CONVERTER_DEPTHS(X, Normal, 424, 240) \
    SCREEN_CONVERTER_DEPTHS(X, Normal, 640, 480)

#define SCREEN_CONVERTERS_DOUBLE(X) \
    SCREEN_CONVERTER_DEPTHS(X, Double, 320, 224) \
    SCREEN_CONVERTER_DEPTHS(X, Double, 320, 240) \
    SCREEN_CONVERTER_DEPTHS(X, Double, 424, 240)

#define SCREEN_CONVERTERS_SCANLINE(X) \
    SCREEN_CONVERTER_DEPTHS(X, ScanLine, 320, 224) \
    SCREEN_CONVERTER_DEPTHS(X, ScanLine, 320, 240)

#define SCREEN_CONVERTERS_WIDE(X) \
    SCREEN_CONVERTER_DEPTHS(X, Wide, 320, 224) \
    SCREEN_CONVERTER_DEPTHS(X, Wide, 320, 240)

// All 55 members: Buffer{kind}_{w}_{h}_{depth}.
#define SCREEN_CONVERTERS(X) \
    SCREEN_CONVERTERS_NORMAL(X) \
    SCREEN_CONVERTERS_DOUBLE(X) \
    SCREEN_CONVERTERS_SCANLINE(X) \
    SCREEN_CONVERTERS_WIDE(X)

#define SCREEN_CONVERTER_NAME(kind, w, h, depth) Buffer##kind##_##w##_##h##_##depth
