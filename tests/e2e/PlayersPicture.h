// How the end-to-end tests judge the Players screen's picture at any window
// size: the title's orange letters and the logo's green ring, found in a
// shot as rectangles and compared in game units (640 x 480 over the client
// area), where a picture laid out for one size and shown at another is off
// by a fifth or more.
#pragma once

#include "tests/e2e/E2eDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>

namespace e2e {

// A rectangle of a shot in its pixels, or in game units.
struct Box {
    double left = 0, top = 0, right = -1, bottom = -1;
    bool Found() const { return right >= left; }
    double Width() const { return right - left + 1; }
    double Height() const { return bottom - top + 1; }
};

inline std::ostream &operator<<(std::ostream &out, const Box &box)
{
    return out << "(" << box.left << ", " << box.top << ") - (" << box.right << ", " << box.bottom << ")";
}

// The title's orange letters; the gold of their tops and the logo's
// yellow sparks are nearer yellow.
inline bool TitleOrange(uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    return r > 180 && g > 90 && g < r - 40 && b < g - 40;
}

// The logo's green ring and name; the buttons' green is far darker.
inline bool LogoGreen(uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    return g > 140 && g > r + 30 && g > b + 50;
}

// The pixels of a colour within columns left..right - 1 and rows top..
// bottom - 1 of a shot, reading every `step`th pixel of every `step`th row,
// as a rectangle; a few pixels do not make one.
inline Box FindColourIn(const Screen &shot, bool (*colour)(uint32_t), int left, int top, int right, int bottom,
                        int step)
{
    Box box;
    box.left = right;
    box.top = bottom;
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, shot.height); y += step)
        for (int x = std::max(left, 0); x < std::min(right, shot.width); x += step)
            if (colour(shot.At(x, y))) {
                count++;
                box.left = std::min<double>(box.left, x);
                box.right = std::max<double>(box.right, x);
                box.top = std::min<double>(box.top, y);
                box.bottom = std::max<double>(box.bottom, y);
            }
    return count >= 12 ? box : Box();
}

// The same in the top left `width` x `height` of a shot. Every other pixel
// of every other row is read, so that a shot is judged before the next
// frame shows.
inline Box FindColour(const Screen &shot, bool (*colour)(uint32_t), int width, int height)
{
    return FindColourIn(shot, colour, 0, 0, width, height, 2);
}

// A rectangle in a client area's pixels, in game units.
inline Box InUnits(const Box &pixels, int width, int height)
{
    const double x = 640.0 / width, y = 480.0 / height;
    return {pixels.left * x, pixels.top * y, (pixels.right + 1) * x - 1, (pixels.bottom + 1) * y - 1};
}

// Two rectangles alike: their sides within `slack`, and within a
// further share of the expected one's size, for the logo's turning sparks
// at its edge and for a picture that keeps its shape on a window of
// another shape (the logo: 2% wider in units on a maximised window's
// 1280 x 1005). A picture drawn for another size is off by a fifth.
inline bool Alike(const Box &found, const Box &expected, double slack, double share)
{
    const double x = slack + share * expected.Width(), y = slack + share * expected.Height();
    return found.Found() && std::fabs(found.left - expected.left) <= x &&
           std::fabs(found.right - expected.right) <= x && std::fabs(found.top - expected.top) <= y &&
           std::fabs(found.bottom - expected.bottom) <= y;
}

} // namespace e2e
