// The flags drawn by the generator. Each fills the whole 640 x 480 field;
// proportions are those of the flag as flown, laid on the 4:3 field as the
// package lays its flags, so circles stay round when the game shows a flag
// at 4:3.
#include "tools/datagen/FlagDrawings.h"
#include "tools/datagen/PaintKit.h"

#include <cmath>

namespace {

const double FIELD_W = 640.0, FIELD_H = 480.0;
// The inner corners of a regular five-pointed star, as a share of its radius.
const double STAR_INNER = 0.382;

void FillRect(cairo_t *cr, double x, double y, double w, double h, unsigned colour)
{
    cairo_rectangle(cr, x, y, w, h);
    SetColour(cr, Hex(colour));
    cairo_fill(cr);
}

// Three equal horizontal bands, top to bottom.
void ThreeBands(cairo_t *cr, unsigned top, unsigned middle, unsigned bottom)
{
    const double band = FIELD_H / 3.0;
    FillRect(cr, 0, 0, FIELD_W, band, top);
    FillRect(cr, 0, band, FIELD_W, band, middle);
    FillRect(cr, 0, 2 * band, FIELD_W, band, bottom);
}

// A five-pointed star standing on two points.
void Star(cairo_t *cr, double x, double y, double r, unsigned colour)
{
    StarPath(cr, x, y, r, STAR_INNER, 5, -PAINT_PI / 2);
    SetColour(cr, Hex(colour));
    cairo_fill(cr);
}

// St George's cross: a red cross on white, a fifth of the height wide.
void England(cairo_t *cr)
{
    const double bar = FIELD_H / 5.0;
    FillRect(cr, 0, 0, FIELD_W, FIELD_H, 0xffffff);
    FillRect(cr, (FIELD_W - bar) / 2, 0, bar, FIELD_H, 0xce1124);
    FillRect(cr, 0, (FIELD_H - bar) / 2, FIELD_W, bar, 0xce1124);
}

// Red, white and black, and in the white the green words "Allahu Akbar" in
// square Kufic: read from the right, alif, lam, lam and heh ("Allah"), then
// alif with hamza, kaf, ba and ra ("Akbar"). Each stroke is a rectangle
// {x, y, width, height} on a baseline at y 268 to 282.
void Iraq(cairo_t *cr)
{
    ThreeBands(cr, 0xce1126, 0xffffff, 0x000000);
    const double STROKES[][4] = {
        // Allah
        {426, 196, 14, 86},  // alif
        {404, 196, 14, 86},  // lam
        {382, 196, 14, 86},  // lam
        {346, 268, 72, 14},  // the baseline that joins them to heh
        {346, 236, 10, 46},  // heh: a closed square loop
        {346, 236, 36, 10},
        {372, 236, 10, 46},
        // Akbar
        {304, 196, 14, 86},  // alif
        {298, 180, 14, 10},  // its hamza
        {272, 196, 14, 86},  // kaf, with its arm over ba
        {244, 196, 42, 12},
        {244, 248, 12, 34},  // ba
        {214, 268, 72, 14},  // the baseline from kaf to ra
        {200, 268, 14, 34},  // ra, falling below the line
    };
    SetColour(cr, Hex(0x007a3d));
    for (const auto &s : STROKES)
        cairo_rectangle(cr, s[0], s[1], s[2], s[3]);
    cairo_fill(cr);
}

// A red field with a yellow sun of 40 straight rays; inside the sun a red
// ring crossed by three and three lines, the tunduk.
void Kyrgyzstan(cairo_t *cr)
{
    const double CX = 320, CY = 240, RAY_OUT = 150, DISC = 84, RING = 62, RING_WIDTH = 11;
    const int RAYS = 40;
    FillRect(cr, 0, 0, FIELD_W, FIELD_H, 0xe8112d);
    SetColour(cr, Hex(0xffef00));
    const double half = PAINT_PI / RAYS * 0.55;
    for (int i = 0; i < RAYS; i++) {
        double a = i * 2.0 * PAINT_PI / RAYS;
        cairo_move_to(cr, CX + std::cos(a - half) * (DISC - 4), CY + std::sin(a - half) * (DISC - 4));
        cairo_line_to(cr, CX + std::cos(a) * RAY_OUT, CY + std::sin(a) * RAY_OUT);
        cairo_line_to(cr, CX + std::cos(a + half) * (DISC - 4), CY + std::sin(a + half) * (DISC - 4));
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_arc(cr, CX, CY, DISC, 0, 2 * PAINT_PI);
    cairo_fill(cr);
    SetColour(cr, Hex(0xe8112d));
    cairo_set_line_width(cr, RING_WIDTH);
    cairo_arc(cr, CX, CY, RING - RING_WIDTH / 2, 0, 2 * PAINT_PI);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_arc(cr, CX, CY, RING - 1, 0, 2 * PAINT_PI);
    cairo_clip(cr);
    cairo_set_line_width(cr, 9);
    for (double offset : {-22.0, 0.0, 22.0}) {
        cairo_move_to(cr, CX + offset, CY - RING);
        cairo_line_to(cr, CX + offset, CY + RING);
        cairo_move_to(cr, CX - RING, CY + offset);
        cairo_line_to(cr, CX + RING, CY + offset);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// White, with a red upright band and a blue cross band each a third of the
// height wide, and five white stars in an oval on the blue band.
void NetherlandsAntilles(cairo_t *cr)
{
    const double band = FIELD_H / 3.0;
    FillRect(cr, 0, 0, FIELD_W, FIELD_H, 0xffffff);
    FillRect(cr, (FIELD_W - band) / 2, 0, band, FIELD_H, 0xce1126);
    FillRect(cr, 0, band, FIELD_W, band, 0x012a87);
    for (int i = 0; i < 5; i++) {
        double a = -PAINT_PI / 2 + i * 2.0 * PAINT_PI / 5;
        Star(cr, 320 + std::cos(a) * 62, 240 + std::sin(a) * 46, 17, 0xffffff);
    }
}

// Green, white and black, with three red stars side by side in the white.
void Syria(cairo_t *cr)
{
    ThreeBands(cr, 0x007a3d, 0xffffff, 0x000000);
    for (double x : {170.0, 320.0, 470.0})
        Star(cr, x, 244, 46, 0xce1126);
}

// Yellow, blue and red, with eight white stars in an arc on the blue: four
// each side of the upright middle line, none on it.
void Venezuela(cairo_t *cr)
{
    ThreeBands(cr, 0xffcc00, 0x00247d, 0xcf142b);
    const double CX = 320, CY = 322, R = 118;
    for (double degrees : {-70.0, -50.0, -30.0, -10.0, 10.0, 30.0, 50.0, 70.0}) {
        double a = degrees * PAINT_PI / 180.0;
        Star(cr, CX + std::sin(a) * R, CY - std::cos(a) * R, 15, 0xffffff);
    }
}

// One wing of the eagle, spread up and out from its shoulder, drawn for
// the wing on the viewer's left; `side` -1 mirrors it.
void EagleWing(cairo_t *cr, double side)
{
    auto at = [&](double x) { return 320 + side * (x - 320); };
    cairo_move_to(cr, at(304), 196);
    cairo_line_to(cr, at(240), 132);
    cairo_line_to(cr, at(178), 110);
    cairo_line_to(cr, at(196), 146);
    cairo_line_to(cr, at(168), 150);
    cairo_line_to(cr, at(196), 182);
    cairo_line_to(cr, at(172), 192);
    cairo_line_to(cr, at(206), 220);
    cairo_line_to(cr, at(188), 234);
    cairo_line_to(cr, at(232), 250);
    cairo_line_to(cr, at(222), 268);
    cairo_line_to(cr, at(300), 262);
    cairo_close_path(cr);
}

// A white field with a yellow eagle, wings spread, the United States
// shield on its breast, an olive sprig and three arrows in its talons;
// a blue V left of the eagle and a blue I right of it.
void UsVirginIslands(cairo_t *cr)
{
    const unsigned YELLOW = 0xf4c430, OUTLINE = 0x8a6a10, BLUE = 0x0a3a8c, RED = 0xc8102e;
    FillRect(cr, 0, 0, FIELD_W, FIELD_H, 0xffffff);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The wings, the tail, the body and the head, outlined.
    EagleWing(cr, 1);
    EagleWing(cr, -1);
    cairo_move_to(cr, 300, 300);
    cairo_line_to(cr, 286, 350);
    cairo_line_to(cr, 320, 338);
    cairo_line_to(cr, 354, 350);
    cairo_line_to(cr, 340, 300);
    cairo_close_path(cr);
    EllipsePath(cr, 320, 252, 38, 62);
    EllipsePath(cr, 320, 172, 22, 24);
    SetColour(cr, Hex(YELLOW));
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(OUTLINE));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The beak, turned to the eagle's right.
    cairo_move_to(cr, 300, 168);
    cairo_line_to(cr, 284, 178);
    cairo_line_to(cr, 302, 182);
    cairo_close_path(cr);
    SetColour(cr, Hex(0xe8a317));
    cairo_fill(cr);
    // The shield: a blue chief over red and white upright stripes.
    cairo_save(cr);
    cairo_move_to(cr, 296, 214);
    cairo_line_to(cr, 344, 214);
    cairo_line_to(cr, 344, 270);
    cairo_curve_to(cr, 344, 286, 330, 292, 320, 298);
    cairo_curve_to(cr, 310, 292, 296, 286, 296, 270);
    cairo_close_path(cr);
    cairo_clip_preserve(cr);
    SetColour(cr, Hex(0xffffff));
    cairo_fill(cr);
    for (int i = 0; i < 7; i += 2)
        FillRect(cr, 296 + i * 48.0 / 7, 214, 48.0 / 7, 90, RED);
    FillRect(cr, 296, 214, 48, 20, BLUE);
    cairo_restore(cr);
    // The olive sprig in the talon on the viewer's left, the arrows in the
    // other.
    cairo_set_line_width(cr, 4);
    SetColour(cr, Hex(0x2e7d32));
    cairo_move_to(cr, 298, 318);
    cairo_line_to(cr, 252, 338);
    cairo_stroke(cr);
    for (int i = 0; i < 4; i++) {
        EllipsePath(cr, 286 - i * 11, 316 - i * 4, 9, 4, -0.4);
        EllipsePath(cr, 280 - i * 11, 334 - i * 4, 9, 4, 0.4);
    }
    cairo_fill(cr);
    SetColour(cr, Hex(BLUE));
    cairo_set_line_width(cr, 4);
    for (int i = 0; i < 3; i++) {
        double dy = i * 9.0;
        cairo_move_to(cr, 340, 312 + dy);
        cairo_line_to(cr, 392, 330 + dy);
        cairo_stroke(cr);
        cairo_move_to(cr, 398, 332 + dy);
        cairo_line_to(cr, 384, 322 + dy);
        cairo_line_to(cr, 386, 336 + dy);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // The letters.
    cairo_set_line_width(cr, 18);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_move_to(cr, 92, 196);
    cairo_line_to(cr, 122, 290);
    cairo_line_to(cr, 152, 196);
    cairo_move_to(cr, 518, 196);
    cairo_line_to(cr, 518, 290);
    cairo_stroke(cr);
}

struct DrawnFlag {
    const char *name;
    void (*paint)(cairo_t *cr);
};

const DrawnFlag DRAWN_FLAGS[] = {
    {"an", NetherlandsAntilles}, {"england", England}, {"iq", Iraq},       {"kg", Kyrgyzstan},
    {"sy", Syria},               {"ve", Venezuela},    {"vi", UsVirginIslands},
};

}  // namespace

bool FlagDraw(cairo_t *cr, const std::string &name)
{
    for (const DrawnFlag &flag : DRAWN_FLAGS) {
        if (name == flag.name) {
            cairo_save(cr);
            flag.paint(cr);
            cairo_restore(cr);
            return true;
        }
    }
    return false;
}
