/*
 * Stores a custom view size only when each side is positive, a multiple of 8 and at most
 * CUSTOM_SIZE_MAX.
 */
#include "CommonIO/CommonIO.h"

int32_t CustomWidth;
int32_t CustomHeight;

bool Set_Custom_Size(int32_t width, int32_t height)
{
    const auto fits = [](int32_t n) { return n > 0 && n <= CUSTOM_SIZE_MAX && n % 8 == 0; };
    if (!fits(width) || !fits(height))
        return false;
    CustomWidth = width;
    CustomHeight = height;
    return true;
}
