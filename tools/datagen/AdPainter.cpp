// The cross-promotion screenshots, Data/IGA/<name>1.jpg and <name>2.jpg:
// one pair for each of the maker's titles that the "other games" screen
// shows on the desktop. Each picture is a finished shot of the game it
// advertises, as the ad's own lines describe it (modules/GameAds.cpp),
// painted like the rest of the art (lit shapes, soft shadows, glows,
// outlined lettering): the first shows the game with its logo, the second a
// later moment of play with the game's own score bar. JPEG, so fully opaque.
#include "tools/datagen/DataGenRandom.h"
#include "tools/datagen/PaintKit.h"
#include "tools/datagen/PictureJob.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every scene is drawn on a 256 x 256 canvas, scaled to the file's size.
const double S = 256.0;

// Shared fixed colours: scenes and helpers mix toward WHITE for highlights and use BLACK for
// outlines.
const Rgb WHITE = {1, 1, 1}, BLACK = {0, 0, 0};

// --- Shared pieces -------------------------------------------------------

void Rect(cairo_t *cr, double x, double y, double w, double h)
{
    // Starts a fresh path first, so the rectangle never joins whatever path an earlier step left
    // behind; callers fill it themselves.
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, w, h);
}

// A vertical gradient over a band of the canvas.
void Band(cairo_t *cr, double y0, double y1, Rgb top, Rgb bottom)
{
    // The rectangle always spans the full canvas width. A band whose y0 equals y1 has zero height
    // and fills nothing.
    Rect(cr, 0, y0, S, y1 - y0);
    FillVertical(cr, y0, y1, top, bottom);
    // Clears the rectangle so the next shape starts from an empty path.
    cairo_new_path(cr);
}

// A soft round light: full colour in the middle, clear at radius r.
void Glow(cairo_t *cr, double x, double y, double r, Rgb c, double alpha)
{
    // Alpha falls from `alpha` at the centre to 0.45 × alpha at 35% of r, then to 0 at r. For
    // alpha 0.8 that gives 0.36 at 0.35·r.
    cairo_pattern_t *p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(p, 0.0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.35, c.r, c.g, c.b, alpha * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1.0, c.r, c.g, c.b, 0.0);
    // cairo_arc adds a line from any current point to the arc's start, so the path is cleared
    // first to keep the disc round.
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * PAINT_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context's source holds its own reference to the pattern, so it can be released right
    // after the fill.
    cairo_pattern_destroy(p);
}

// A rolling ridge from the left edge to the right, filled down to `bottom`.
void Ridge(cairo_t *cr, double base, double amp, double waves, double phase, double bottom, Rgb top, Rgb low)
{
    cairo_new_path(cr);
    cairo_move_to(cr, 0, bottom);
    // 65 points, one every S/64 = 4 units, trace the crest from x = 0 to x = S. The two sines are
    // weighted 0.6 and 0.4, so their sum stays within ±1 and the crest stays between base - amp
    // and base + amp.
    for (int i = 0; i <= 64; i++) {
        double x = S * i / 64.0;
        // Across the full width the first sine advances waves·π radians, so waves = 2 is one full
        // period. The second sine runs 2.3 times as fast with its phase scaled by 1.7, which keeps
        // the ridge from repeating evenly.
        double y = base - amp * (0.6 * std::sin(x / S * waves * PAINT_PI + phase) +
                                 0.4 * std::sin(x / S * waves * 2.3 * PAINT_PI + phase * 1.7));
        cairo_line_to(cr, x, y);
    }
    // Drops to the bottom right corner; the path began at the bottom left, so closing it encloses
    // everything under the crest.
    cairo_line_to(cr, S, bottom);
    cairo_close_path(cr);
    // The gradient starts at base - amp, the highest the crest can reach, so the top colour lands
    // on the peaks. For example, base 170 and amp 22 start it at 148.
    FillVertical(cr, base - amp, bottom, top, low);
    cairo_new_path(cr);
}

// A pointed leaf or blade from (x, y) along `angle`.
void LeafPath(cairo_t *cr, double x, double y, double length, double width, double angle)
{
    // The leaf is built in a translated, rotated frame. There it lies along the local x axis from
    // 0 to length, and its two curves bulge to ±width as control points.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // A new sub-path lets several leaves share one path without lines joining them, as Grass and
    // the reeds rely on.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, length * 0.3, -width, length * 0.7, -width, length, 0);
    cairo_curve_to(cr, length * 0.7, width, length * 0.3, width, 0, 0);
    cairo_close_path(cr);
    // Restoring the transform does not undo the path. cairo stores path points in device space, so
    // the rotated leaf stays where it was built.
    cairo_restore(cr);
}

// Fills the leaf outline with lighting, then strokes a midrib from the base to 90% of its length
// along the same angle.
void Leaf(cairo_t *cr, double x, double y, double length, double width, double angle, Rgb c)
{
    LeafPath(cr, x, y, length, width, angle);
    FillLit(cr, c, 1.3, 0.65);
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + std::cos(angle) * length * 0.9, y + std::sin(angle) * length * 0.9);
    // The midrib is 12% of the width but never under 0.6. Width 4 would give 0.48 and is raised to
    // 0.6; the 52-wide leaf of the dew scene gets 6.24.
    cairo_set_line_width(cr, std::max(0.6, width * 0.12));
    SetColour(cr, Shade(c, 1.5), 0.6);
    cairo_stroke(cr);
}

// Tufts of grass blades along a line.
void Grass(cairo_t *cr, double y, double height, Rgb c, uint64_t seed, int blades = 70)
{
    // The generator is built from seed inside the call, so the blades never take draws from the
    // scene's own generators.
    DataGenRandom rng(seed);
    for (int i = 0; i < blades; i++) {
        // x runs 4 units past each edge so tufts reach both borders. Each blade is between half of
        // height and the full height.
        double x = rng.Range(-4, S + 4), h = height * rng.Range(0.5, 1.0);
        double lean = rng.Range(-0.35, 0.35);
        // -π/2 points straight up on cairo's y-down canvas, and lean tips each blade up to 0.35
        // rad either way. Bases sit 2 units below y so they cover the ground line.
        LeafPath(cr, x, y + 2, h, rng.Range(1.2, 2.4), -PAINT_PI / 2 + lean);
        SetColour(cr, Shade(c, rng.Range(0.75, 1.25)));
        // Each blade is filled on its own, with a shade drawn between 0.75 and 1.25 of the base
        // colour.
        cairo_fill(cr);
    }
}

// A lit ball with a soft shadow under it.
void Ball(cairo_t *cr, double x, double y, double r, Rgb c)
{
    // The shadow is painted first so the ball covers its middle and only the offset rim shows.
    SoftShadow(cr, [&](cairo_t *s) { EllipsePath(s, x, y, r, r); cairo_fill(s); }, 1.5, 2.5, 3, 0.45);
    EllipsePath(cr, x, y, r, r);
    FillLit(cr, c, 1.45, 0.55);
    cairo_new_path(cr);
}

// (x, y) is the stem's foot, and every coordinate is a multiple of size. The stem rises to y -
// 0.7·size. The cap's rim sits lower, at y - 0.62·size, so the cap overlaps the stem top and no
// gap shows.
void Mushroom(cairo_t *cr, double x, double y, double size, Rgb cap, bool spots)
{
    cairo_new_path(cr);
    cairo_move_to(cr, x - size * 0.18, y);
    cairo_curve_to(cr, x - size * 0.14, y - size * 0.5, x - size * 0.12, y - size * 0.6, x - size * 0.1, y - size * 0.7);
    cairo_line_to(cr, x + size * 0.1, y - size * 0.7);
    cairo_curve_to(cr, x + size * 0.12, y - size * 0.6, x + size * 0.14, y - size * 0.5, x + size * 0.18, y);
    cairo_close_path(cr);
    // Only the cap takes the caller's colour; the stem always uses this fixed cream gradient.
    FillVertical(cr, y - size * 0.7, y, Hex(0xf4ead0), Hex(0xb8a888));
    cairo_new_path(cr);
    cairo_move_to(cr, x - size * 0.55, y - size * 0.62);
    cairo_curve_to(cr, x - size * 0.5, y - size * 1.15, x + size * 0.5, y - size * 1.15, x + size * 0.55, y - size * 0.62);
    cairo_curve_to(cr, x + size * 0.2, y - size * 0.55, x - size * 0.2, y - size * 0.55, x - size * 0.55, y - size * 0.62);
    cairo_close_path(cr);
    FillLit(cr, cap, 1.35, 0.6);
    cairo_new_path(cr);
    if (spots) {
        // Each row is an x offset, a y offset and a radius, all as fractions of size. The y
        // offsets from -0.93 to -0.68 keep every spot on the cap's dome.
        const double SPOTS[5][3] = {{-0.3, -0.75, 0.07}, {0.0, -0.93, 0.08}, {0.28, -0.8, 0.06},
                                    {-0.08, -0.7, 0.05}, {0.38, -0.68, 0.04}};
        for (const auto &s : SPOTS)
            EllipsePath(cr, x + s[0] * size, y + s[1] * size, s[2] * size, s[2] * size * 0.8);
        SetColour(cr, Hex(0xfff8e8), 0.9);
        cairo_fill(cr);
    }
}

// A small star-shaped glint.
void Sparkle(cairo_t *cr, double x, double y, double r, Rgb c)
{
    // The halo reaches 1.8 times the star's radius and is drawn first, so the star sits on top of
    // it.
    Glow(cr, x, y, r * 1.8, c, 0.5);
    StarPath(cr, x, y, r, 0.25, 4, 0);
    SetColour(cr, Mix(c, WHITE, 0.6));
    cairo_fill(cr);
}

// The game's logo, centred on (x, y).
void Logo(cairo_t *cr, const char *name, double x, double y, double size, Rgb fill)
{
    // The shadow uses the same text path as the lettering so it matches its shape. It is drawn
    // first so the text covers it.
    SoftShadow(cr, [&](cairo_t *s) { TextPath(s, name, x, y, size); cairo_fill(s); }, 0, 2, 4, 0.7);
    // The outline width grows with the logo: 12% of size, so a size-30 logo gets 3.6.
    OutlinedText(cr, name, x, y, size, Mix(fill, WHITE, 0.55), fill, Hex(0x1a1008), size * 0.12);
}

// The game's score bar along the top: a dark strip with the title's small
// emblem on the left, a score in the middle and lives or items on the right.
void ScoreBar(cairo_t *cr, Rgb accent, const char *score, int lives, const std::function<void(double, double)> &emblem)
{
    cairo_new_path(cr);
    // The strip spans x 4 to 252 and y 4 to 28. Its middle row, y = 16, is where the emblem, the
    // score and the hearts are all centred.
    RoundedRectPath(cr, 4, 4, S - 8, 24, 7);
    SetColour(cr, Hex(0x0a0c08), 0.62);
    // Keeping the path lets the same rounded rectangle be stroked in the accent colour after the
    // dark fill.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    SetColour(cr, accent, 0.9);
    cairo_stroke(cr);
    // Each scene passes a lambda that captures its own context and draws the emblem at (18, 16),
    // the strip's left end, in canvas units.
    emblem(18, 16);
    OutlinedText(cr, score, S * 0.5, 16, 13, WHITE, Mix(accent, WHITE, 0.4), BLACK, 1.4);
    // Hearts fill leftward from x = 236, one every 15 units, so 3 lives sit at 236, 221 and 206.
    // With lives 0 none are drawn, leaving the right end free for a scene's own text.
    for (int i = 0; i < lives; i++) {
        double hx = S - 20 - i * 15, hy = 16;
        cairo_new_path(cr);
        // Each heart starts at its bottom tip, hy + 5. Two curves rise to lobes near hy - 8 and
        // meet at the notch, hy - 3.
        cairo_move_to(cr, hx, hy + 5);
        cairo_curve_to(cr, hx - 9, hy - 1, hx - 4, hy - 8, hx, hy - 3);
        cairo_curve_to(cr, hx + 4, hy - 8, hx + 9, hy - 1, hx, hy + 5);
        cairo_close_path(cr);
        FillLit(cr, Hex(0xe03a3a), 1.4, 0.6);
        cairo_new_path(cr);
    }
}

// Short in-play labels: fixed size 11 with a black outline, and the caller picks the middle
// colour.
void Caption(cairo_t *cr, const char *text, double x, double y, Rgb c)
{
    OutlinedText(cr, text, x, y, 11, WHITE, c, BLACK, 1.6);
}

// A dashed white outline where a building of a town builder goes next.
void BuildingPlot(cairo_t *cr, double x, double y, double w, double h, double r)
{
    cairo_new_path(cr);
    RoundedRectPath(cr, x, y, w, h, r);
    // Three units on, three off.
    const double DASH[2] = {3, 3};
    cairo_set_dash(cr, DASH, 2, 0);
    cairo_set_line_width(cr, 1.5);
    SetColour(cr, WHITE, 0.9);
    cairo_stroke(cr);
    // The dash pattern stays in the context until it is changed, so it is cleared here to keep
    // later strokes solid.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// (x, y) is the centre of the wall's foot, and k scales everything. The wall is 20k by 12k. The
// roof apex is at y - 22k and the roof overhangs the wall by 3k on each side. A lit window also
// gets a warm glow.
void House(cairo_t *cr, double x, double y, double k, Rgb wall, Rgb roof, bool lit)
{
    // The shadow has the wall's rectangle and is painted before the wall, so only its offset
    // shows.
    SoftShadow(cr, [&](cairo_t *s) { cairo_rectangle(s, x - 10 * k, y - 12 * k, 20 * k, 12 * k); cairo_fill(s); }, 2, 2,
               2, 0.4);
    Rect(cr, x - 10 * k, y - 12 * k, 20 * k, 12 * k);
    FillVertical(cr, y - 12 * k, y, wall, Shade(wall, 0.75));
    cairo_new_path(cr);
    cairo_move_to(cr, x - 13 * k, y - 11 * k);
    cairo_line_to(cr, x, y - 22 * k);
    cairo_line_to(cr, x + 13 * k, y - 11 * k);
    cairo_close_path(cr);
    FillLit(cr, roof, 1.3, 0.6);
    cairo_new_path(cr);
    // The window spans x - 3k to x + k and y - 9k to y - 5k. Its centre is (x - k, y - 7k), which
    // is where the glow below is placed.
    Rect(cr, x - 3 * k, y - 9 * k, 4 * k, 4 * k);
    SetColour(cr, lit ? Hex(0xffd870) : Hex(0x2a3a4a));
    cairo_fill(cr);
    if (lit)
        Glow(cr, x - 1 * k, y - 7 * k, 8 * k, Hex(0xffd870), 0.6);
}

// --- The scenes -----------------------------------------------------------
// Each draws picture 0 (with the logo) or 1 (a later moment, score bar).

// One lantern fly: wings, body and its glowing tail, k its size.
void LanternFly(cairo_t *cr, double fx, double fy, double k, Rgb glow)
{
    // The glow is centred near the tail, which is drawn last at (fx - 7k, fy + 11k). It is painted
    // first so the wings, body and tail all lie over it.
    Glow(cr, fx - 12 * k, fy + 10 * k, 30 * k, glow, 0.85);
    // side takes -1 and then +1, mirroring the wing's x offset and its last EllipsePath argument.
    for (int side = -1; side <= 1; side += 2) {
        EllipsePath(cr, fx + side * 10 * k, fy - 8 * k, 14 * k, 6 * k, side * -0.5);
        SetColour(cr, Hex(0xd8e8ff), 0.55);
        // The fill keeps the path so the same wing can then be outlined in white.
        cairo_fill_preserve(cr);
        SetColour(cr, WHITE, 0.8);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    EllipsePath(cr, fx, fy, 6 * k, 10 * k, 0.5);
    FillLit(cr, Hex(0x4a3020));
    cairo_new_path(cr);
    EllipsePath(cr, fx - 7 * k, fy + 11 * k, 7 * k, 7 * k);
    FillLit(cr, Mix(glow, WHITE, 0.5), 1.2, 0.9);
    cairo_new_path(cr);
}

// A night glade. The moon, trees, swarm and motes move between the two shots, and only the second
// lights the glade with flowers and brighter grass. Drawing runs back to front, so each later step
// covers the earlier ones.
void Lanternfly(cairo_t *cr, int picture)
{
    const Rgb GOLD = Hex(0xf8d860);
    Band(cr, 0, S, Hex(0x0a1030), Hex(0x1c2e4a));
    // A fixed seed keeps the star field the same in both shots. The stars stay in the upper half
    // of the canvas.
    DataGenRandom rng(11);
    for (int i = 0; i < 40; i++) {
        double x = rng.Range(0, S), y = rng.Range(0, S * 0.5);
        EllipsePath(cr, x, y, 0.8, 0.8);
        SetColour(cr, WHITE, rng.Range(0.3, 0.9));
        cairo_fill(cr);
    }
    // The moon moves from the right, x 200, to the left, x 60, in the second shot.
    double mx = picture == 0 ? 200 : 60;
    Glow(cr, mx, 52, 40, Hex(0xe8f0ff), 0.35);
    Ball(cr, mx, 52, 15, Hex(0xf0f0e0));
    Ridge(cr, 170, 22, 2.2, 0.5, S, Hex(0x14202c), Hex(0x0c1418));
    // The dark woods round the glade.
    for (int i = 0; i < 5; i++) {
        // Trunks stand at x = 20, 78, 136, 194 and 252, shifted 25 right in the second shot. Their
        // crown tops alternate between 95 and 120 by index parity.
        double x = 20 + i * 58 + (picture ? 25 : 0), top = 95 + (i % 2) * 25;
        // Each trunk runs from under its crown past the canvas bottom; the clip set in PaintAd
        // trims the overhang.
        Rect(cr, x - 3, top + 30, 6, S - top);
        SetColour(cr, Hex(0x08100c));
        cairo_fill(cr);
        EllipsePath(cr, x, top + 20, 22, 34);
        SetColour(cr, Hex(0x0c1a12));
        cairo_fill(cr);
    }
    // This nearer ridge is drawn after the woods so it hides the trunks' feet.
    Ridge(cr, 215, 10, 3.0, 1.9, S, Hex(0x1a3a24), Hex(0x0c1c10));
    if (picture) {
        // A glade the swarm has lit: warm ground and opened flowers.
        Glow(cr, 128, 225, 110, Hex(0xf8c860), 0.55);
        DataGenRandom flowers(15);
        for (int i = 0; i < 14; i++) {
            // Fourteen flowers land within x 50–206 and y 212–250, drawn from their own seed.
            double x = flowers.Range(50, 206), y = flowers.Range(212, 250);
            StarPath(cr, x, y, 3.5, 0.45, 5, 0);
            SetColour(cr, Mix(Hex(0xf0a0d0), WHITE, flowers.Range(0, 0.5)));
            cairo_fill(cr);
        }
    }
    // The grass changes from a dark green to a lighter one once the glade is lit.
    Grass(cr, 230, 24, picture ? Hex(0x3a6a30) : Hex(0x1c3c24), 12);
    // The lights still to gather.
    DataGenRandom motes(picture ? 14 : 13);
    for (int i = 0; i < 6; i++) {
        double x = motes.Range(20, 245), y = motes.Range(70, 200);
        Glow(cr, x, y, 9, Hex(0xb0ff90), 0.8);
    }
    // The swarm, flying in a loose wedge.
    const double SWARM[6][3] = {{150, 110, 1.0}, {120, 128, 0.7}, {176, 134, 0.75},
                                {98, 150, 0.55}, {196, 158, 0.6}, {140, 150, 0.5}};
    for (const auto &f : SWARM)
        LanternFly(cr, f[0] + (picture ? -20 : 0), f[1] + (picture ? 20 : 0), f[2], GOLD);
    // The logo or score bar comes last so it overlays everything else in the scene.
    if (picture == 0)
        Logo(cr, "Lanternfly", S / 2, 225, 30, GOLD);
    else
        ScoreBar(cr, GOLD, "GLADE 7 / 60", 3, [&](double x, double y) { Glow(cr, x, y, 9, GOLD, 1.0); });
}

// A sailing boat seen from the side, k its size.
void Boat(cairo_t *cr, double x, double y, double k, Rgb sail)
{
    // The hull is a trapezoid from the deck at y down to y + 7k. It is 28k wide at the deck and
    // 18k at the keel.
    cairo_new_path(cr);
    cairo_move_to(cr, x - 14 * k, y);
    cairo_line_to(cr, x + 14 * k, y);
    cairo_line_to(cr, x + 9 * k, y + 7 * k);
    cairo_line_to(cr, x - 9 * k, y + 7 * k);
    cairo_close_path(cr);
    FillLit(cr, Hex(0x8a5a2a));
    cairo_new_path(cr);
    // The sail runs from just above the deck up the mast to y - 24k and out to x + 12k. Its
    // gradient spans that full height.
    cairo_move_to(cr, x, y - 2 * k);
    cairo_line_to(cr, x, y - 24 * k);
    cairo_line_to(cr, x + 12 * k, y - 4 * k);
    cairo_close_path(cr);
    FillVertical(cr, y - 24 * k, y, sail, Shade(sail, 0.8));
    cairo_new_path(cr);
}

// The post is 16 units tall, with its top at y - 16, and the lamp ball sits at y - 17. A lit
// lamp's glow is drawn before the ball so the ball stays crisp.
void Lamp(cairo_t *cr, double x, double y, bool lit)
{
    Rect(cr, x - 0.8, y - 16, 1.6, 16);
    SetColour(cr, Hex(0x2a2420));
    cairo_fill(cr);
    if (lit)
        Glow(cr, x, y - 17, 10, Hex(0xffd870), 0.9);
    Ball(cr, x, y - 17, 2.2, lit ? Hex(0xfff0b0) : Hex(0x6a6a60));
}

// A dawn bay. The shore, quay, lamps and boats are the same in both shots. The village has five
// houses in the first shot and six in the second. The second also adds a plot marked for the next
// house, crates on the quay and a catch caption.
void PebbleCove(cairo_t *cr, int picture)
{
    const Rgb STONE = Hex(0xb8b0a0), SEA = Hex(0x3a7ab0);
    // Dawn over the bay.
    Band(cr, 0, 110, Hex(0x6a78b8), Hex(0xf8c0a0));
    Glow(cr, 70, 108, 50, Hex(0xfff0c0), 0.8);
    // The sea's top colour is SEA blended with the dawn's low colour, so the water meets the sky
    // in a matching tint.
    Band(cr, 105, S, Mix(SEA, Hex(0xf8c0a0), 0.35), Shade(SEA, 0.7));
    for (int i = 0; i < 10; i++) {
        // Ten glints step 23 units across. Their rows repeat every third glint at y = 118, 130 and
        // 142.
        Rect(cr, 10 + i * 23, 118 + (i % 3) * 12, 14, 1.2);
        SetColour(cr, WHITE, 0.45);
        cairo_fill(cr);
    }
    // The cove's shore, the stone quay and the village on the hill.
    cairo_new_path(cr);
    // The shore runs from the right edge at y 90, curving down and left to the bottom at x 110. It
    // closes through the bottom right corner.
    cairo_move_to(cr, S, 90);
    cairo_curve_to(cr, 200, 100, 170, 150, 150, 180);
    cairo_curve_to(cr, 130, 210, 120, 240, 110, S);
    cairo_line_to(cr, S, S);
    cairo_close_path(cr);
    FillVertical(cr, 90, S, Hex(0x7aa050), Hex(0x4a7a34));
    cairo_new_path(cr);
    // The quay is a four-sided stone slab reaching from the shore near x 150 out to about x 80.
    cairo_move_to(cr, 150, 180);
    cairo_line_to(cr, 80, 196);
    cairo_line_to(cr, 82, 206);
    cairo_line_to(cr, 148, 194);
    cairo_close_path(cr);
    FillVertical(cr, 180, 206, Shade(STONE, 1.1), Shade(STONE, 0.7));
    cairo_new_path(cr);
    // Each row holds x, y and k for one house. Rows 0 to 4 stand in both shots.
    const double HOUSES[6][3] = {{196, 112, 0.9}, {222, 106, 1.0}, {178, 140, 1.1},
                                 {210, 146, 1.2}, {166, 176, 1.0}, {238, 136, 0.8}};
    const Rgb ROOFS[3] = {Hex(0x3a5a7a), Hex(0xa04a2a), Hex(0x5a4a3a)};
    // built is how many rows of HOUSES are drawn: 5 in the first shot and 6 in the second, so the
    // house at (238, 136) is the new one.
    int built = picture ? 6 : 5;
    for (int i = 0; i < built; i++)
        House(cr, HOUSES[i][0], HOUSES[i][1], HOUSES[i][2], STONE, ROOFS[i % 3], i % 2 == 0);
    for (int i = 0; i < 3; i++)
        Lamp(cr, 100 + i * 22, 198 - i * 4.5, true);
    Boat(cr, 60, 170, 1.2, Hex(0xf0e0c8));
    Boat(cr, 30, 132, 0.7, Hex(0xe0a080));
    if (picture) {
        // The next house going up stone by stone, and a boat's trade.
        BuildingPlot(cr, 222, 162, 26, 22, 3);
        for (int i = 0; i < 4; i++) {
            EllipsePath(cr, 228 + i * 5, 181, 3, 2.4);
            FillLit(cr, STONE);
            cairo_new_path(cr);
        }
        for (int i = 0; i < 3; i++) {
            // Three crates step 9 units right and 2 up along the quay. They share one 180–195
            // gradient, so their shading lines up.
            Rect(cr, 84 + i * 9, 186 - i * 2, 8, 7);
            FillVertical(cr, 180, 195, Hex(0xb08a5a), Hex(0x7a5a34));
            cairo_new_path(cr);
        }
        Caption(cr, "+12 FISH", 60, 140, Hex(0x70c0e0));
        // lives is 0, which leaves the bar's right side free for this wider two-count score.
        ScoreBar(cr, Hex(0xe0a060), "STONE 24   FISH 12", 0, [&](double x, double y) {
            EllipsePath(cr, x, y, 7, 5.5);
            FillLit(cr, STONE);
            cairo_new_path(cr);
        });
    } else {
        Logo(cr, "Pebble Cove", S / 2, 40, 30, Hex(0x5ab0e0));
    }
}

// A fox sitting, seen from the side, facing right; k its size.
void Fox(cairo_t *cr, double x, double y, double k)
{
    // The fox faces right with (x, y) at its seat and k its scale.
    const Rgb FUR = Hex(0xd8662a);
    cairo_new_path(cr);
    // The tail comes first so the body overlaps its root. The white ellipse at x - 26k marks the
    // tail's tip.
    cairo_move_to(cr, x - 6 * k, y);
    cairo_curve_to(cr, x - 30 * k, y - 2 * k, x - 30 * k, y - 20 * k, x - 16 * k, y - 14 * k);
    cairo_curve_to(cr, x - 20 * k, y - 6 * k, x - 12 * k, y - 4 * k, x - 6 * k, y - 6 * k);
    cairo_close_path(cr);
    FillLit(cr, FUR, 1.3, 0.6);
    cairo_new_path(cr);
    EllipsePath(cr, x - 26 * k, y - 10 * k, 4 * k, 5 * k);
    SetColour(cr, Hex(0xf8f0e0));
    cairo_fill(cr);
    // The body ellipse is centred at y - 10k, so it reaches down to y + 2k.
    EllipsePath(cr, x, y - 10 * k, 9 * k, 12 * k);
    FillLit(cr, FUR, 1.3, 0.6);
    cairo_new_path(cr);
    EllipsePath(cr, x + 3 * k, y - 8 * k, 4 * k, 7 * k);
    SetColour(cr, Hex(0xf8f0e0));
    cairo_fill(cr);
    EllipsePath(cr, x + 3 * k, y - 25 * k, 7 * k, 6 * k);
    FillLit(cr, FUR, 1.3, 0.6);
    cairo_new_path(cr);
    // The snout's point is at (x + 17k, y - 23k), which is exactly where the black nose ball is
    // placed.
    cairo_move_to(cr, x + 8 * k, y - 27 * k);
    cairo_line_to(cr, x + 17 * k, y - 23 * k);
    cairo_line_to(cr, x + 8 * k, y - 21 * k);
    cairo_close_path(cr);
    SetColour(cr, FUR);
    cairo_fill(cr);
    // For side -1 the ear spans x - 5k to x + 2k; for side +1 it spans x + 3k to x + 6k. Both peak
    // at y - 37k.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, x + (side * 4 - 1) * k, y - 29 * k);
        cairo_line_to(cr, x + (side * 3 + 1) * k, y - 37 * k);
        cairo_line_to(cr, x + (side * 2 + 4) * k, y - 29 * k);
        cairo_close_path(cr);
        SetColour(cr, Shade(FUR, 0.8));
        cairo_fill(cr);
    }
    Ball(cr, x + 17 * k, y - 23 * k, 1.4 * k, Hex(0x1a1010));
    EllipsePath(cr, x + 6 * k, y - 26 * k, 1.2 * k, 1.2 * k);
    SetColour(cr, Hex(0x1a1010));
    cairo_fill(cr);
}

// The small things a hidden-object scene hides, each drawn at (x, y).
void HiddenThing(cairo_t *cr, int kind, double x, double y, double k)
{
    // kind 0, 1 and 2 draw a key, a watch and a feather. Any other kind falls to the acorn. Every
    // size scales by k.
    switch (kind) {
    case 0:  // a key
        cairo_new_path(cr);
        // The ring has radius 3k and is centred at x - 5k, so it ends at x - 2k, where the shaft
        // begins. The teeth hang from x + 4k and x + 7k.
        cairo_arc(cr, x - 5 * k, y, 3 * k, 0, 2 * PAINT_PI);
        // move_to opens a new sub-path, so no line joins the ring to the shaft.
        cairo_move_to(cr, x - 2 * k, y);
        cairo_line_to(cr, x + 7 * k, y);
        cairo_line_to(cr, x + 7 * k, y + 3 * k);
        cairo_move_to(cr, x + 4 * k, y);
        cairo_line_to(cr, x + 4 * k, y + 2.5 * k);
        cairo_set_line_width(cr, 1.6 * k);
        SetColour(cr, Hex(0xe0c050));
        cairo_stroke(cr);
        break;
    case 1:  // a pocket watch
        Ball(cr, x, y, 5 * k, Hex(0xe0c050));
        EllipsePath(cr, x, y, 3.5 * k, 3.5 * k);
        SetColour(cr, Hex(0xf8f0e0));
        cairo_fill(cr);
        cairo_new_path(cr);
        // The hands point up 2.5k and right 2k from the watch's centre.
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y - 2.5 * k);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 2 * k, y);
        cairo_set_line_width(cr, 0.7 * k);
        SetColour(cr, BLACK);
        cairo_stroke(cr);
        break;
    case 2:  // a feather
        // The leaf starts 6k left of and 4k below (x, y) and points up-right at -0.6 rad. Its
        // length is 14k, so its midpoint falls almost exactly on (x, y).
        Leaf(cr, x - 6 * k, y + 4 * k, 14 * k, 3 * k, -0.6, Hex(0x6a9ad0));
        break;
    default:  // an acorn
        // The nut body sits below the point and the cap above it, so the cap is drawn second and
        // overlaps the nut's top.
        EllipsePath(cr, x, y + 1.5 * k, 3.5 * k, 4.5 * k);
        FillLit(cr, Hex(0xb0803a));
        cairo_new_path(cr);
        EllipsePath(cr, x, y - 2 * k, 4.5 * k, 2.5 * k);
        FillLit(cr, Hex(0x6a4a2a));
        cairo_new_path(cr);
        break;
    }
}

// A dusk forest for the hidden-object game. In the first shot the scene ends with the logo. The
// second circles one find and adds a list panel in which the same item is struck out.
void Gloamwood(cairo_t *cr, int picture)
{
    const Rgb EMBER = Hex(0xf0a040);
    Band(cr, 0, S, Hex(0x3a2a58), Hex(0xc07a5a));
    Glow(cr, 150, 140, 120, Hex(0xf8b070), 0.4);
    // The old forest in three depths of trunks and hanging leaves.
    for (int layer = 0; layer < 3; layer++) {
        // Each depth has its own seed, so its trunks and leaves stay put if another layer's draws
        // change.
        DataGenRandom rng(31 + layer);
        Rgb c = Mix(Hex(0x6a5a6a), Hex(0x1a1418), layer / 2.0);
        for (int i = 0; i < 6 - layer; i++) {
            double x = rng.Range(0, S), w = 12 + layer * 10;
            Rect(cr, x - w / 2, 0, w, S);
            FillVertical(cr, 0, S, Shade(c, 1.2), c);
            cairo_new_path(cr);
            for (int b = 0; b < 4; b++) {
                // Angles between -2.8 and -0.3 rad all point upward on the y-down canvas, so
                // leaves fan up from points 10 to 120 units down each trunk.
                double y = rng.Range(10, 120), length = rng.Range(20, 40), angle = rng.Range(-2.8, -0.3);
                Leaf(cr, x, y, length, 4, angle, Mix(Hex(0x3a5a3a), c, 0.5));
            }
        }
    }
    Ridge(cr, 200, 10, 3, 0.3, S, Hex(0x3a4a2a), Hex(0x1a2214));
    // Ferns, mushrooms and a fallen log on the forest floor.
    cairo_new_path(cr);
    // The log runs from x 120 to 230. The end ellipse at x 226 shows its cut face.
    RoundedRectPath(cr, 120, 206, 110, 18, 9);
    FillVertical(cr, 206, 224, Hex(0x7a5a3a), Hex(0x4a3420));
    cairo_new_path(cr);
    EllipsePath(cr, 226, 215, 5, 9);
    FillLit(cr, Hex(0xc8a070));
    cairo_new_path(cr);
    // Six fronds grow from x 20 to 60, each tilted 0.15 rad further left, from -1.2 to -1.95.
    for (int i = 0; i < 6; i++)
        Leaf(cr, 20 + i * 8, 240, 34, 5, -1.2 - i * 0.15, Hex(0x4a8a3a));
    // Each row is a mushroom's x, y and size.
    const double CAPS[4][3] = {{36, 232, 16}, {212, 246, 20}, {96, 246, 12}, {244, 238, 12}};
    for (const auto &m : CAPS)
        Mushroom(cr, m[0], m[1], m[2], Hex(0xc0503a), true);
    // The fox that hid the things, watching from behind a trunk.
    Fox(cr, 176, 206, picture ? 0.8 : 1.0);
    // The hidden things themselves, small and half in shadow.
    const double HIDDEN[4][2] = {{60, 180}, {150, 226}, {100, 120}, {232, 176}};
    for (int i = 0; i < 4; i++)
        HiddenThing(cr, i, HIDDEN[i][0], HIDDEN[i][1], 0.9);
    // The first shot ends here; everything below belongs only to the second.
    if (picture == 0) {
        Logo(cr, "Gloamwood", S / 2, 36, 32, EMBER);
        return;
    }
    // A find circled, and the list of what is still to find.
    cairo_new_path(cr);
    // A ring of radius 12 around HIDDEN[2] marks the find, with a soft glow added over it.
    cairo_arc(cr, HIDDEN[2][0], HIDDEN[2][1], 12, 0, 2 * PAINT_PI);
    cairo_set_line_width(cr, 2.5);
    SetColour(cr, Hex(0xfff0a0));
    cairo_stroke(cr);
    Glow(cr, HIDDEN[2][0], HIDDEN[2][1], 18, Hex(0xfff0a0), 0.4);
    cairo_new_path(cr);
    // The panel spans y 226 to 252. Its middle row, 239, carries the label, the items and the
    // strike line.
    RoundedRectPath(cr, 4, 226, S - 8, 26, 7);
    SetColour(cr, Hex(0x140c10), 0.7);
    cairo_fill_preserve(cr);
    SetColour(cr, EMBER, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    OutlinedText(cr, "FIND:", 30, 239, 11, WHITE, EMBER, BLACK, 1.2);
    for (int i = 0; i < 4; i++) {
        // List items sit at x = 74, 118, 162 and 206, drawn 1.3 times their size in the scene.
        HiddenThing(cr, i, 74 + i * 44, 239, 1.3);
        if (i == 2) {
            cairo_new_path(cr);
            // The strike spans 24 units centred on x = 162, the third item, matching the circled
            // find.
            cairo_move_to(cr, 74 + i * 44 - 12, 239);
            cairo_line_to(cr, 74 + i * 44 + 12, 239);
            cairo_set_line_width(cr, 2);
            SetColour(cr, Hex(0xfff0a0));
            cairo_stroke(cr);
        }
    }
    // Fox draws from its seat upward, so at size 0.35 its base is moved 8 down to centre the small
    // fox on the strip.
    ScoreBar(cr, EMBER, "SCENE 12 / 40", 0, [&](double x, double y) { Fox(cr, x - 2, y + 8, 0.35); });
}

void Beetle(cairo_t *cr, double x, double y, double angle, Rgb shell)
{
    // The beetle is built around the origin, heading along local +x, where the head ball sits, so
    // `angle` is its heading.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    SoftShadow(cr, [&](cairo_t *s) { EllipsePath(s, 0, 0, 12, 8); cairo_fill(s); }, 2, 2, 2, 0.5);
    Ball(cr, 11, 0, 4, Hex(0x1a1a1a));
    EllipsePath(cr, 0, 0, 11, 8);
    FillLit(cr, shell, 1.5, 0.5);
    cairo_new_path(cr);
    cairo_move_to(cr, -11, 0);
    cairo_line_to(cr, 9, 0);
    cairo_set_line_width(cr, 1);
    SetColour(cr, BLACK, 0.6);
    cairo_stroke(cr);
    // A pale band across the shell near its rear.
    Rect(cr, -6, -8, 3, 16);
    SetColour(cr, WHITE, 0.8);
    cairo_fill(cr);
    // Restoring removes the translation and rotation before the caller draws anything else.
    cairo_restore(cr);
}

void SporeDrift(cairo_t *cr, int picture)
{
    // The second shot's sky starts from a deeper blue.
    Band(cr, 0, S, picture ? Hex(0x5a8ad0) : Hex(0x8ac8e8), Hex(0xe0f0e0));
    // The seed differs per shot. The same generator then feeds the wind streaks, so changing the
    // cloud draws also moves the streaks.
    DataGenRandom rng(41 + picture);
    for (int i = 0; i < 4; i++) {
        double x = rng.Range(0, S), y = rng.Range(20, 110);
        for (int k = 0; k < 4; k++)
            EllipsePath(cr, x + k * 12 - 18, y + (k % 2) * 4, 16, 10);
        SetColour(cr, WHITE, 0.8);
        cairo_fill(cr);
    }
    // Wind streaks.
    for (int i = 0; i < 6; i++) {
        // Six streaks, every 26 units from y 60 to 190, with randomly drawn start and end x.
        double y = 60 + i * 26;
        cairo_new_path(cr);
        cairo_move_to(cr, rng.Range(0, 60), y);
        cairo_curve_to(cr, 90, y - 10, 150, y + 10, rng.Range(200, 250), y - 4);
        cairo_set_line_width(cr, 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColour(cr, WHITE, 0.55);
        cairo_stroke(cr);
    }
    // The ground drops from 200 to 236 and the mushrooms shrink to 0.6 in the second shot, so that
    // shot looks down from higher up.
    double ground = picture ? 236 : 200;
    Ridge(cr, ground, 8, 2, 1.0, S, Hex(0x6aa04a), Hex(0x3a6a2a));
    Grass(cr, ground + 6, 16, Hex(0x5a9a3a), 42);
    const double CAPS[5][3] = {{30, 0, 46}, {90, 6, 30}, {150, -4, 56}, {215, 4, 40}, {250, 8, 24}};
    const Rgb CAP_COLOURS[3] = {Hex(0xd04a3a), Hex(0xd8a05a), Hex(0xa86ac0)};
    for (int i = 0; i < 5; i++)
        Mushroom(cr, CAPS[i][0], ground + 10 + CAPS[i][1], CAPS[i][2] * (picture ? 0.6 : 1.0), CAP_COLOURS[i % 3],
                 i % 3 == 0);
    // Patches of moss grown where the spore landed before.
    for (int i = 0; i < 1 + picture * 2; i++) {
        double mx = 60 + i * 70, my = ground + 8;
        for (int k = 0; k < 7; k++)
            EllipsePath(cr, mx + (k - 3) * 5, my - (k % 2) * 3, 7, 5);
        FillLit(cr, Hex(0x8ad04a), 1.4, 0.6);
        cairo_new_path(cr);
        Sparkle(cr, mx + 8, my - 8, 3, Hex(0xd0ff90));
    }
    // Beetles on the wing to dodge, the gusts' seeds and the spore itself.
    Beetle(cr, picture ? 90 : 200, picture ? 150 : 80, picture ? 0.4 : 2.6, Hex(0x3a6ad0));
    if (picture)
        Beetle(cr, 220, 130, 2.9, Hex(0xd03a2a));
    for (int i = 0; i < 5; i++)
        Sparkle(cr, 40 + i * 40, 96 + std::sin(i * 1.3) * 24 + (picture ? -20 : 0), 4, Hex(0xf0e070));
    double sx = picture ? 170 : 110, sy = picture ? 90 : 120;
    Glow(cr, sx, sy, 30, WHITE, 0.6);
    // Sixteen rays, π/8 apart, complete one full turn around the spore, each 18 long.
    for (int k = 0; k < 16; k++) {
        double a = k * PAINT_PI / 8;
        cairo_new_path(cr);
        cairo_move_to(cr, sx, sy);
        cairo_line_to(cr, sx + std::cos(a) * 18, sy + std::sin(a) * 18);
        cairo_set_line_width(cr, 1.2);
        SetColour(cr, WHITE, 0.9);
        cairo_stroke(cr);
    }
    Ball(cr, sx, sy, 8, Hex(0xf0e8c8));
    for (int e = -1; e <= 1; e += 2) {
        EllipsePath(cr, sx + e * 3, sy - 1, 1.4, 2);
        SetColour(cr, Hex(0x2a1a10));
        cairo_fill(cr);
    }
    if (picture == 0)
        Logo(cr, "Spore Drift", S / 2, 34, 32, Hex(0xd8a05a));
    else
        ScoreBar(cr, Hex(0xd8a05a), "MOSS 3 / 5", 2, [&](double x, double y) { Ball(cr, x, y, 6, Hex(0xf0e8c8)); });
}

// x is the castle's middle, base its ground line and k its scale. Four towers are drawn back to
// front through the tower lambda, then the gate and flag.
void Castle(cairo_t *cr, double x, double base, double k, Rgb stone)
{
    // Draws one tower centred on tx with its foot on base, w wide and h tall, topped with merlons,
    // fronds and a vine.
    auto tower = [&](double tx, double w, double h) {
        Rect(cr, tx - w / 2, base - h, w, h);
        FillVertical(cr, base - h, base, Shade(stone, 1.15), Shade(stone, 0.7));
        cairo_new_path(cr);
        // Three merlons, each w/5 wide, start at 0, w/2.5 and 2w/2.5 from the left wall. The last
        // ends at 0.8w + 0.2w = w, flush with the right wall.
        for (int i = 0; i < 3; i++) {
            Rect(cr, tx - w / 2 + i * w / 2.5, base - h - 5 * k, w / 5, 5 * k);
            SetColour(cr, Shade(stone, 1.05));
            cairo_fill(cr);
        }
        // A dark window slot at 70% of the tower's height.
        Rect(cr, tx - 1.5 * k, base - h * 0.7, 3 * k, 6 * k);
        SetColour(cr, Hex(0x2a2018));
        cairo_fill(cr);
        // Each tower grown from a fern: fronds unfurl from its top and a
        // vine winds down its wall.
        for (int f = -2; f <= 2; f++)
            Leaf(cr, tx + f * w / 6, base - h - 3 * k, 12 * k, 3 * k, -PAINT_PI / 2 + f * 0.45, Hex(0x3a9a3a));
        // The vine starts on the left wall 4k below the top. Each of four curves swings to one
        // side and back to the centre line, going 2h/9 lower each time, so it ends at base - h/9.
        cairo_new_path(cr);
        cairo_move_to(cr, tx - w / 2, base - h + 4 * k);
        for (int v = 1; v <= 4; v++)
            cairo_curve_to(cr, tx + (v % 2 ? w / 2 : -w / 2), base - h + (v * 2 - 1) * h / 9,
                           tx + (v % 2 ? w / 2 : -w / 2), base - h + v * 2 * h / 9, tx, base - h + v * 2 * h / 9);
        cairo_set_line_width(cr, 1.6 * k);
        SetColour(cr, Hex(0x2a6a22));
        cairo_stroke(cr);
    };
    // One shadow rectangle, 100k by 50k, lies under the whole castle and is painted before any
    // tower.
    SoftShadow(cr, [&](cairo_t *s) { cairo_rectangle(s, x - 50 * k, base - 50 * k, 100 * k, 50 * k); cairo_fill(s); },
               3, 3, 5, 0.4);
    // Order gives depth: the wide keep first, the side towers next, and the tall centre tower
    // last, in front.
    tower(x, 70 * k, 38 * k);
    tower(x - 40 * k, 22 * k, 62 * k);
    tower(x + 40 * k, 22 * k, 62 * k);
    tower(x, 26 * k, 70 * k);
    // Gate and flag.
    cairo_new_path(cr);
    // An arc from π to 2π sweeps the upper half on the y-down canvas, so the gate is an 8k-radius
    // arch whose sides drop to base.
    cairo_arc(cr, x, base - 12 * k, 8 * k, PAINT_PI, 2 * PAINT_PI);
    cairo_line_to(cr, x + 8 * k, base);
    cairo_line_to(cr, x - 8 * k, base);
    cairo_close_path(cr);
    SetColour(cr, Hex(0x3a2414));
    cairo_fill(cr);
    // The pole runs from base - 92k down to base - 70k, the top of the 70k centre tower. Its 1.6
    // width is not scaled by k.
    Rect(cr, x - 0.8, base - 92 * k, 1.6, 22 * k);
    SetColour(cr, Hex(0x3a2a1a));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x + 0.8, base - 92 * k);
    cairo_line_to(cr, x + 18 * k, base - 87 * k);
    cairo_line_to(cr, x + 0.8, base - 82 * k);
    cairo_close_path(cr);
    FillLit(cr, Hex(0xd03a3a));
    cairo_new_path(cr);
}

// The foot ellipse lies at y, and the shell ball sits above it, slightly right. The spiral arc
// stops at 1.6π, so it reads as a curl rather than a ring.
void Snail(cairo_t *cr, double x, double y, double k)
{
    EllipsePath(cr, x, y, 12 * k, 4 * k);
    FillLit(cr, Hex(0xb8a070));
    cairo_new_path(cr);
    Ball(cr, x + 2 * k, y - 8 * k, 8 * k, Hex(0xa0603a));
    cairo_new_path(cr);
    cairo_arc(cr, x + 2 * k, y - 8 * k, 4 * k, 0, 1.6 * PAINT_PI);
    cairo_set_line_width(cr, 1.2 * k);
    SetColour(cr, Hex(0x5a2a10), 0.8);
    cairo_stroke(cr);
}

// The castle is on a hill framed by fern fronds, with snails advancing from the right. The second
// shot enlarges the castle and moves it to the lower left, moves the snails, and adds shots and a
// tower being planted.
void FernCastle(cairo_t *cr, int picture)
{
    const Rgb FERN = Hex(0x3a8a3a);
    Band(cr, 0, S, Hex(0x6aa8d8), Hex(0xd8eef0));
    Ridge(cr, 170, 18, 1.5, 2.0, S, Hex(0x7ab060), Hex(0x4a8038));
    // In the second shot the castle is 1.3 times larger and drawn to the left and lower.
    double k = picture ? 1.3 : 1.0;
    Castle(cr, picture ? 90 : 128, picture ? 190 : 165, k, Hex(0x8ab070));
    // The near ridge is drawn after the castle so its foot sinks into the grass.
    Ridge(cr, 220, 6, 2, 0.6, S, Hex(0x5a9a40), Hex(0x2e6a2a));
    // Fern fronds framing the scene.
    auto frond = [&](double x, double y, double angle, double length, double side) {
        // The stem is a straight line at `angle`, and 14 pairs of leaflets are placed along it at
        // t = 0 to 13/14.
        double dx = std::cos(angle), dy = std::sin(angle);
        for (int i = 0; i < 14; i++) {
            double t = i / 14.0, px = x + dx * length * t, py = y + dy * length * t;
            // Leaflets shrink toward the tip. For length 150 they are 46 long at the base and
            // about 7 at the last step.
            double leaf = (1.0 - t) * length * 0.28 + 4;
            // Each pair sits 1.1 rad either side of the stem. Its shade brightens from 0.8 at the
            // base to about 1.17 at the tip.
            Leaf(cr, px, py, leaf, leaf * 0.22, angle - 1.1 * side, Shade(FERN, 0.8 + t * 0.4));
            Leaf(cr, px, py, leaf, leaf * 0.22, angle + 1.1 * side, Shade(FERN, 0.8 + t * 0.4));
        }
    };
    // Two fronds lean in from the bottom corners and a third rises from the bottom left.
    frond(-10, 250, -1.0, 150, 1);
    frond(266, 250, -2.1, 140, -1);
    frond(20, 256, -1.35, 110, 1);
    // The snails coming, and the defenders' shots.
    for (int i = 0; i < 3; i++)
        Snail(cr, 160 + i * 30 + (picture ? 10 : 0), 228 + (i % 2) * 8, 1.0);
    if (picture) {
        for (int i = 0; i < 3; i++) {
            // Three arrows, each 12 long pointing down-right, step 22 right and 18 down toward the
            // snails.
            double ax = 130 + i * 22, ay = 150 + i * 18;
            cairo_new_path(cr);
            cairo_move_to(cr, ax, ay);
            cairo_line_to(cr, ax + 12, ay + 7);
            cairo_set_line_width(cr, 1.6);
            SetColour(cr, Hex(0x3a2a1a));
            cairo_stroke(cr);
        }
        Ball(cr, 200, 140, 6, Hex(0x8a8478));
        // A tower being planted at the wall's end.
        for (int f = -2; f <= 2; f++)
            Leaf(cr, 160, 200, 16, 4, -PAINT_PI / 2 + f * 0.4, Hex(0x4ab04a));
        Sparkle(cr, 160, 186, 5, Hex(0xd0ff90));
        ScoreBar(cr, Hex(0xd03a3a), "WAVE 6", 3, [&](double x, double y) {
            StarPath(cr, x, y, 8, 0.45, 5, -PAINT_PI / 2);
            FillLit(cr, Hex(0xe8c040));
            cairo_new_path(cr);
        });
    } else {
        Logo(cr, "Fern Castle", S / 2, 36, 32, Hex(0x7ad060));
    }
}

// The racing droplet, with a face and a shine; k its size.
void Droplet(cairo_t *cr, double x, double y, double k, double lean)
{
    // The drop is built at the origin and rotated by lean. Its point is at (0, -16k) and its round
    // bottom reaches 14k.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, lean);
    Glow(cr, 0, 0, 22 * k, Hex(0xa0e8ff), 0.5);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -16 * k);
    cairo_curve_to(cr, 6 * k, -8 * k, 11 * k, -2 * k, 11 * k, 4 * k);
    cairo_curve_to(cr, 11 * k, 11 * k, 6 * k, 14 * k, 0, 14 * k);
    cairo_curve_to(cr, -6 * k, 14 * k, -11 * k, 11 * k, -11 * k, 4 * k);
    cairo_curve_to(cr, -11 * k, -2 * k, -6 * k, -8 * k, 0, -16 * k);
    cairo_close_path(cr);
    FillLit(cr, Hex(0x5ab8f0), 1.6, 0.6);
    cairo_new_path(cr);
    // The highlight sits up-left of centre, and the eyes are placed low on the body.
    EllipsePath(cr, -4 * k, -2 * k, 2.5 * k, 4 * k, 0.4);
    SetColour(cr, WHITE, 0.85);
    cairo_fill(cr);
    for (int e = -1; e <= 1; e += 2) {
        EllipsePath(cr, e * 3.5 * k + 1 * k, 5 * k, 1.4 * k, 2 * k);
        SetColour(cr, Hex(0x10304a));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// A round drop of radius r inside a glow 2.2 times wider, with a small tilted highlight up-left.
void DewDrop(cairo_t *cr, double x, double y, double r)
{
    Glow(cr, x, y, r * 2.2, Hex(0xa0e8ff), 0.5);
    EllipsePath(cr, x, y, r, r);
    FillLit(cr, Hex(0x70c8f0), 1.6, 0.6);
    cairo_new_path(cr);
    EllipsePath(cr, x - r * 0.35, y - r * 0.35, r * 0.3, r * 0.2, -0.7);
    SetColour(cr, WHITE, 0.9);
    cairo_fill(cr);
}

// A dawn meadow crossed by one huge leaf whose midrib is the droplet's track. The second shot
// moves the droplet further down the leaf, removes the dew beyond t = 0.55 and shows the timer.
void DewRunner(cairo_t *cr, int picture)
{
    // Sunrise behind the meadow.
    Band(cr, 0, S, Hex(0xf0a070), Hex(0xf8e8c0));
    Glow(cr, 60, 150, 80, Hex(0xfff0c0), 0.9);
    Ball(cr, 60, 150, 18, Hex(0xfff4c0));
    // The ridge's phase shifts by 1.5 in the second shot, so the hills change shape.
    Ridge(cr, 150, 16, 2, picture * 1.5, S, Hex(0x9ac070), Hex(0x6a9a4a));
    // The leaf the droplet races down: one long blade from the top right to
    // the bottom left, its midrib the track.
    const double x0 = 270, y0 = 30, x1 = -20, y1 = 240;
    // The angle is about 2.515 rad and the length about 358. Both ends lie off the canvas, so the
    // leaf crosses the whole picture and PaintAd's clip trims it.
    const double angle = std::atan2(y1 - y0, x1 - x0), length = std::hypot(x1 - x0, y1 - y0);
    // The shadow uses the same leaf outline, offset downward.
    SoftShadow(cr, [&](cairo_t *s) { LeafPath(s, x0, y0, length, 52, angle); cairo_fill(s); }, 0, 6, 6, 0.4);
    Leaf(cr, x0, y0, length, 52, angle, Hex(0x5ab03a));
    // Side veins.
    for (int i = 1; i < 9; i++) {
        // Veins start at t = 1/9 to 8/9 along the straight line between the ends, which is the
        // midrib. Each runs 26 units out at 0.7 rad to either side.
        double t = i / 9.0, px = x0 + (x1 - x0) * t, py = y0 + (y1 - y0) * t;
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(cr);
            cairo_move_to(cr, px, py);
            cairo_line_to(cr, px + std::cos(angle + side * 0.7) * 26, py + std::sin(angle + side * 0.7) * 26);
            cairo_set_line_width(cr, 1);
            SetColour(cr, Hex(0xa0e070), 0.5);
            cairo_stroke(cr);
        }
    }
    // Dew to collect along the leaf, some already gone in the second shot.
    for (int i = 0; i < 7; i++) {
        // The seven drops sit at t = 0.1, 0.22, …, 0.82. In the second shot the three above 0.55
        // (0.58, 0.70, 0.82) are skipped.
        double t = 0.1 + i * 0.12;
        if (picture && t > 0.55)
            continue;
        // Odd drops shift by (+10, +6) and even ones by (-10, -6), zigzagging across the midrib.
        DewDrop(cr, x0 + (x1 - x0) * t + (i % 2 ? 10 : -10), y0 + (y1 - y0) * t + (i % 2 ? 6 : -6), 4);
    }
    // The droplet's place on the midrib. At t = 0.38 it is (159.8, 109.8); at 0.72 it is (61.2,
    // 181.2), lower left.
    double t = picture ? 0.72 : 0.38;
    double dx = x0 + (x1 - x0) * t, dy = y0 + (y1 - y0) * t;
    // The streak behind the racing droplet.
    cairo_new_path(cr);
    // The streak reaches 45 units back along angle + π, up the leaf toward its top right end, the
    // way the droplet came.
    cairo_move_to(cr, dx + 45 * std::cos(angle + PAINT_PI), dy + 45 * std::sin(angle + PAINT_PI));
    cairo_line_to(cr, dx, dy);
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, Hex(0xd0f4ff), 0.55);
    cairo_stroke(cr);
    // The droplet sits 6 units above the line. Its lean is tied to the leaf's slope through
    // `angle`.
    Droplet(cr, dx, dy - 6, 1.3, angle - PAINT_PI / 2 - 0.9);
    if (picture) {
        ScoreBar(cr, Hex(0x70c8f0), "0:42.15", 0, [&](double x, double y) { DewDrop(cr, x, y, 6); });
        // This score bar has no hearts, so its right end holds this dew counter.
        OutlinedText(cr, "DEW 5", S - 32, 16, 10, WHITE, Hex(0x70c8f0), BLACK, 1.2);
    } else {
        Logo(cr, "Dew Runner", 150, 220, 30, Hex(0x70c8f0));
    }
}

// Twenty-two filaments fan over angles -π to 0, the upper half on the y-down canvas. Each curves
// from a shared point at y + 0.6r out to radius r, and the seed body hangs below at y + 0.75r.
void Thistle(cairo_t *cr, double x, double y, double r, Rgb tuft)
{
    Glow(cr, x, y - r * 0.2, r * 1.5, WHITE, 0.35);
    for (int k = 0; k < 22; k++) {
        double a = -PAINT_PI + k * PAINT_PI / 21;
        cairo_new_path(cr);
        cairo_move_to(cr, x, y + r * 0.6);
        cairo_curve_to(cr, x + std::cos(a) * r * 0.5, y + std::sin(a) * r * 0.2, x + std::cos(a) * r,
                       y + std::sin(a) * r * 0.8, x + std::cos(a) * r, y + std::sin(a) * r);
        cairo_set_line_width(cr, 0.9);
        SetColour(cr, Mix(tuft, WHITE, 0.6), 0.95);
        cairo_stroke(cr);
    }
    EllipsePath(cr, x, y + r * 0.75, r * 0.18, r * 0.3);
    FillLit(cr, tuft);
    cairo_new_path(cr);
}

// A match-three board set in a meadow, with one row of matched seed heads lifting away as
// thistles. The second shot turns the sky to dusk, matches the whole row and adds a chain caption.
void Thistledown(cairo_t *cr, int picture)
{
    const Rgb SEEDS[4] = {Hex(0xb060c0), Hex(0xe0b040), Hex(0x5a9ad0), Hex(0xe06a6a)};
    // The second shot's sky moves to dusk colours.
    Band(cr, 0, S, picture ? Hex(0x5a5a9a) : Hex(0x7aa8e0), picture ? Hex(0xf0b080) : Hex(0xd8e8f0));
    Ridge(cr, 110, 12, 1.6, 0.2, S, Hex(0x8aa060), Hex(0x5a7a40));
    // The board: seed heads in the meadow's grass, 6 x 5.
    const double bx = 38, by = 118, cell = 30;
    cairo_new_path(cr);
    RoundedRectPath(cr, bx - 6, by - 6, cell * 6 + 12, cell * 4 + 12, 10);
    SetColour(cr, Hex(0x2a3a1a), 0.5);
    cairo_fill(cr);
    DataGenRandom rng(71);
    for (int row = 0; row < 4; row++)
        for (int col = 0; col < 6; col++) {
            // kind is drawn for every cell before the matched test, so both shots take the same
            // draws and unmatched cells keep the same kind.
            int kind = rng.Int(0, 4);
            // A row of three (a chain of a whole row in the second shot)
            // lifting away.
            bool matched = row == 1 && (picture ? true : col >= 2 && col <= 4);
            double x = bx + col * cell + cell / 2, y = by + row * cell + cell / 2;
            if (matched) {
                Glow(cr, x, y, 15, WHITE, 0.5);
                // Matched heads rise 40 units in the first shot. In the second they rise 70 +
                // 6·col, so the chain climbs in a slant from 70 at column 0 to 100 at column 5.
                Thistle(cr, x, y - (picture ? 70 + col * 6 : 40), 12, SEEDS[0]);
                continue;
            }
            // An unmatched head is a shaded ball under an eight-pointed star tinted toward white.
            Ball(cr, x, y, 10, Shade(SEEDS[kind], 0.9));
            StarPath(cr, x, y - 2, 7, 0.5, 8, 0);
            SetColour(cr, Mix(SEEDS[kind], WHITE, 0.5), 0.9);
            cairo_fill(cr);
        }
    if (picture) {
        // The caption sits at y 44, just below the score bar's bottom at 28.
        Caption(cr, "CHAIN x4", 128, 30 + 14, SEEDS[1]);
        ScoreBar(cr, SEEDS[0], "MEADOW 4 / 8", 0, [&](double x, double y) { Thistle(cr, x, y - 2, 8, SEEDS[0]); });
    } else {
        Logo(cr, "Thistledown", S / 2, 36, 30, Hex(0xc070d0));
    }
}

// A small one of the bog folk: a mossy mound with lantern eyes.
void BogFolk(cairo_t *cr, double x, double y, double k)
{
    // The curve's control points at y - 22k bring the mound's top to y - 16.5k, three quarters of
    // the control height. The lantern eyes sit at y - 11k.
    cairo_new_path(cr);
    cairo_move_to(cr, x - 12 * k, y);
    cairo_curve_to(cr, x - 12 * k, y - 22 * k, x + 12 * k, y - 22 * k, x + 12 * k, y);
    cairo_close_path(cr);
    FillLit(cr, Hex(0x4a6a3a), 1.4, 0.5);
    cairo_new_path(cr);
    for (int e = -1; e <= 1; e += 2) {
        Glow(cr, x + e * 4 * k, y - 11 * k, 5 * k, Hex(0xf0f080), 0.9);
        EllipsePath(cr, x + e * 4 * k, y - 11 * k, 1.6 * k, 2 * k);
        SetColour(cr, Hex(0xffffc0));
        cairo_fill(cr);
    }
}

// A night marsh with a stilt village, a boardwalk and a trail of marsh lights. The second shot
// adds a dialogue panel with a speaking bog dweller and a riddle, and the first a moon glow and
// the logo.
void MireLights(cairo_t *cr, int picture)
{
    const Rgb WISP = Hex(0x80f0b0);
    Band(cr, 0, S, Hex(0x0a1418), Hex(0x1a2a22));
    // A darker lower band from 110 down forms the marsh water.
    Band(cr, 110, S, Hex(0x14221e), Hex(0x0a1410));
    // The lost village on stilts across the marsh, its windows lit.
    for (int i = 0; i < 4; i++) {
        // Four huts every 22 units from x 150, with alternate huts raised 4.
        double x = 150 + i * 22, y = 100 - (i % 2) * 4;
        Rect(cr, x - 8, y - 10, 16, 10);
        SetColour(cr, Hex(0x1a1612));
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, x - 10, y - 9);
        cairo_line_to(cr, x, y - 18);
        cairo_line_to(cr, x + 10, y - 9);
        cairo_close_path(cr);
        // The roof and stilts reuse the hut's colour: cairo_fill leaves the source unchanged, so
        // no new SetColour is needed.
        cairo_fill(cr);
        for (int s = -1; s <= 1; s += 2) {
            Rect(cr, x + s * 6, y, 1.5, 10);
            cairo_fill(cr);
        }
        Glow(cr, x, y - 5, 6, Hex(0xf0c060), 0.9);
    }
    // Reflections and lily pads on the still water.
    DataGenRandom rng(81);
    for (int i = 0; i < 8; i++) {
        double x = rng.Range(10, 246), y = rng.Range(140, 245), r = rng.Range(10, 18);
        EllipsePath(cr, x, y, r, r * 0.45);
        FillLit(cr, Hex(0x2a5a2a), 1.3, 0.6);
        cairo_new_path(cr);
    }
    // Reeds at the sides.
    for (int i = 0; i < 30; i++) {
        // The first 15 reeds stand on the left (x 0–70) and the rest on the right (200–S). Their
        // bases fall on five rows from y 150 to 230.
        double x = i < 15 ? rng.Range(0, 70) : rng.Range(200, S), h = rng.Range(30, 80);
        LeafPath(cr, x, 150 + (i % 5) * 20, h, 1.6, -PAINT_PI / 2 + rng.Range(-0.2, 0.2));
        SetColour(cr, Hex(0x0c1a12));
        cairo_fill(cr);
    }
    // The boardwalk and the marsh lights leading along it.
    cairo_new_path(cr);
    // The boardwalk climbs from the bottom edge at x 110 to (160, 112), just under the huts.
    cairo_move_to(cr, 110, S);
    cairo_curve_to(cr, 120, 200, 90, 150, 160, 112);
    cairo_set_line_width(cr, 10);
    SetColour(cr, Hex(0x3a2a1a));
    cairo_stroke(cr);
    for (int i = 0; i < 6; i++) {
        // Six lights at t = 0 to 1 in steps of 0.2 rise from y 236 to 118 along the walk. They
        // shrink and fade: glow radius 18 to 10, alpha 0.85 to 0.55, core 2.4 to 1.4.
        double t = i / 5.0, x = 112 + std::sin(t * 3.2) * -18 + t * 40, y = 236 - t * 118;
        Glow(cr, x + 12, y - 10, 18 - t * 8, WISP, 0.85 - t * 0.3);
        EllipsePath(cr, x + 12, y - 10, 2.4 - t, 2.4 - t);
        SetColour(cr, WHITE);
        cairo_fill(cr);
    }
    BogFolk(cr, 70, 222, 1.2);
    if (picture) {
        cairo_new_path(cr);
        // The panel covers y 176 to 250. A larger bog dweller is drawn inside at its left as the
        // speaker.
        RoundedRectPath(cr, 6, 176, S - 12, 74, 8);
        SetColour(cr, Hex(0x0a100c), 0.78);
        cairo_fill_preserve(cr);
        SetColour(cr, WISP, 0.9);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        BogFolk(cr, 34, 222, 1.3);
        const char *LINES[3] = {"\"What walks the bog at", "night and leaves no", "track behind it?\""};
        for (int i = 0; i < 3; i++)
            OutlinedText(cr, LINES[i], 150, 194 + i * 17, 11, WHITE, Mix(WISP, WHITE, 0.5), BLACK, 1.0);
        ScoreBar(cr, WISP, "CHAPTER 5", 0, [&](double x, double y) { Glow(cr, x, y, 9, WISP, 1.0); });
    } else {
        Glow(cr, 200, 40, 24, Hex(0xd8e8f0), 0.4);
        Logo(cr, "Mire Lights", S / 2, 40, 32, WISP);
    }
}

// The hedgehog rolled into a ball of spines, k its size.
void Hedgehog(cairo_t *cr, double x, double y, double k)
{
    // The shadow is a plain disc the size of the spine ball, offset down-right.
    SoftShadow(cr, [&](cairo_t *s) { EllipsePath(s, x, y, 11 * k, 11 * k); cairo_fill(s); }, 2, 3, 3, 0.5);
    // An 18-point star forms the ring of spines around the body.
    StarPath(cr, x, y, 13 * k, 0.72, 18, 0.1);
    FillLit(cr, Hex(0x6a4a2a), 1.4, 0.5);
    cairo_new_path(cr);
    EllipsePath(cr, x + 4 * k, y + 3 * k, 6 * k, 5 * k);
    FillLit(cr, Hex(0xe0c09a), 1.2, 0.7);
    cairo_new_path(cr);
    Ball(cr, x + 9 * k, y + 3 * k, 1.6 * k, Hex(0x1a1010));
    EllipsePath(cr, x + 5 * k, y, 1 * k, 1.2 * k);
    SetColour(cr, Hex(0x1a1010));
    cairo_fill(cr);
}

// A top-down bramble maze with berry clusters and a rolling hedgehog. The second shot moves the
// hedgehog further right, removes the first three berry clusters and shows the berry count.
void BrambleRush(cairo_t *cr, int picture)
{
    // The maze seen from above: earth paths between bramble hedges.
    Band(cr, 0, S, Hex(0x9a7a50), Hex(0x8a6a44));
    // Eight rows of eight characters: '#' is hedge and any other character is path.
    const char *MAZE[8] = {"########", "#..#...#", "#.##.#.#", "#....#.#", "##.###.#", "#..#...#", "#.#..#.#",
                           "########"};
    // Each maze cell is 256 / 8 = 32 units.
    const double cell = S / 8;
    // The seed does not depend on the shot, so the hedges' leaves and thorns are the same in both.
    DataGenRandom rng(91);
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++) {
            if (MAZE[r][c] != '#')
                continue;
            double x = c * cell, y = r * cell;
            cairo_new_path(cr);
            // Each hedge cell is grown 2 units on every side, so neighbouring cells overlap into
            // one continuous hedge with rounded ends.
            RoundedRectPath(cr, x - 2, y - 2, cell + 4, cell + 4, 10);
            FillVertical(cr, y, y + cell, Hex(0x2a5a26), Hex(0x1a3a18));
            cairo_new_path(cr);
            for (int k = 0; k < 4; k++) {
                // Leaves stay at least 4 units inside the cell and take any angle up to a full
                // turn.
                double lx = x + rng.Range(4, cell - 4), ly = y + rng.Range(4, cell - 4), angle = rng.Range(0, 6.3);
                Leaf(cr, lx, ly, 11, 4, angle, Hex(0x3a7a30));
            }
            // Thorns along the hedge.
            for (int k = 0; k < 3; k++) {
                double tx = x + rng.Range(2, cell - 2), ty = y + rng.Range(2, cell - 2);
                StarPath(cr, tx, ty, 2.5, 0.3, 3, rng.Range(0, 6.3));
                SetColour(cr, Hex(0xd8c8a0));
                cairo_fill(cr);
            }
        }
    // Berries for the winter store along the paths.
    const double BERRIES[7][2] = {{1.5, 1.5}, {2.5, 1.5}, {5.5, 1.5}, {4.5, 3.5}, {6.5, 4.5}, {1.5, 5.5}, {4.5, 6.5}};
    // The second shot starts at cluster 3, so the first three clusters have been eaten.
    for (int i = picture ? 3 : 0; i < 7; i++) {
        // Positions are in cell units, and the .5 centres a cluster in its cell: (1.5, 1.5) lands
        // at (48, 48).
        double x = BERRIES[i][0] * cell, y = BERRIES[i][1] * cell;
        for (int b = 0; b < 3; b++)
            Ball(cr, x + (b - 1) * 4, y + (b == 1 ? -3 : 1), 3.2, Hex(0x4a1a5a));
    }
    // The hedgehog rolling along the path, its speed lines behind it.
    double hx = picture ? 5.5 * cell : 2.5 * cell, hy = picture ? 3.5 * cell : 3.5 * cell;
    // Three speed lines trail to the left of the hedgehog, so it reads as rolling right. Each
    // lower line is slightly longer.
    for (int i = 0; i < 3; i++) {
        cairo_new_path(cr);
        cairo_move_to(cr, hx - 16 - i * 2, hy - 6 + i * 6);
        cairo_line_to(cr, hx - 30 - i * 4, hy - 6 + i * 6);
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColour(cr, WHITE, 0.7);
        cairo_stroke(cr);
    }
    Hedgehog(cr, hx, hy, 1.1);
    if (picture)
        ScoreBar(cr, Hex(0x9a5ad0), "BERRIES 36", 3, [&](double x, double y) { Ball(cr, x, y, 5, Hex(0x4a1a5a)); });
    else
        Logo(cr, "Bramble Rush", S / 2, 128 + 48, 30, Hex(0xe05a3a));
}

// A cross-section of soil with roots, a tunnel, stones, gems and the digging mole. The second shot
// moves the view 84 units deeper, replacing the oak on the surface with a crystal cave and the
// unearthed treasure.
void RootQuest(cairo_t *cr, int picture)
{
    // top is the ground surface. It is 44 in the first shot; in the second, -40 puts the surface
    // above the canvas and moves everything else up 84.
    double top = picture ? -40 : 44;
    // The sky band's height is clamped to zero when the surface is off the top, so no sky shows.
    Band(cr, 0, std::max(0.0, top), Hex(0x9ad0f0), Hex(0xd8f0f0));
    // Soil in layers.
    const Rgb LAYERS[4] = {Hex(0x6a4a2a), Hex(0x5a3a20), Hex(0x4a2e1a), Hex(0x3a2418)};
    for (int i = 0; i < 4; i++) {
        // Four soil layers start every 60 units below the surface. Each fills down to the bottom,
        // so later layers cover the lower part of earlier ones.
        double y0 = top + i * 60;
        Ridge(cr, y0 + 6, 5, 3, i * 1.3, S, LAYERS[i], Shade(LAYERS[i], 0.8));
    }
    // Grass is drawn only while the surface is on the canvas.
    if (top > 0)
        Grass(cr, top + 4, 14, Hex(0x5aa03a), 101);
    // The seed differs per shot. The pebbles and later the gems both draw from this generator.
    DataGenRandom rng(102 + picture);
    for (int i = 0; i < 40; i++) {
        double x = rng.Range(0, S), y = rng.Range(top + 10, S), rx = rng.Range(2, 6), ry = rng.Range(1.5, 4);
        EllipsePath(cr, x, y, rx, ry);
        FillLit(cr, Hex(0x8a7a6a), 1.3, 0.6);
        cairo_new_path(cr);
    }
    // Roots reaching down.
    for (int i = 0; i < 5; i++) {
        double x = 20 + i * 55;
        cairo_new_path(cr);
        cairo_move_to(cr, x, top);
        cairo_curve_to(cr, x + 20, top + 60, x - 25, top + 110, x + 10, top + 190);
        // Root widths alternate 5, 3, 5, 3, 5.
        cairo_set_line_width(cr, 5 - i % 2 * 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColour(cr, Hex(0xc8a070));
        cairo_stroke(cr);
    }
    // The tunnel dug so far.
    cairo_new_path(cr);
    // The tunnel starts at the surface at x 128 and ends near the mole.
    cairo_move_to(cr, 128, top);
    cairo_curve_to(cr, 100, top + 60, 170, 130, 150, 190);
    cairo_set_line_width(cr, 22);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, Hex(0x1a100a));
    cairo_stroke(cr);
    // Stones and a pocket of water that the steered root must go round.
    const double STONES[3][3] = {{60, 150, 16}, {205, 120, 13}, {90, 220, 11}};
    for (const auto &st : STONES) {
        // Stone y is top + st[1] - 44. In the first shot top is 44, so the listed y is used as is;
        // in the second it moves up 84.
        Ball(cr, st[0], top + st[1] - 44, st[2], Hex(0x8a8478));
    }
    EllipsePath(cr, 215, top + 160, 26, 12);
    FillVertical(cr, top + 148, top + 172, Hex(0x70b0e0), Hex(0x2a5a8a));
    cairo_new_path(cr);
    cairo_new_path(cr);
    // The steered root is pale and thicker than the others. The glow below marks its growing tip
    // at (70, top + 192).
    cairo_move_to(cr, 40, top);
    cairo_curve_to(cr, 95, top + 60, 100, top + 110, 60, top + 140);
    cairo_curve_to(cr, 30, top + 160, 40, top + 180, 70, top + 192);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, Hex(0xf0d8a0));
    cairo_stroke(cr);
    Glow(cr, 70, top + 192, 14, Hex(0xfff0a0), 0.9);
    // Gems, and a glowing crystal cave in the depths.
    const Rgb GEMS[3] = {Hex(0x40d0e0), Hex(0xe04a8a), Hex(0x6ae04a)};
    for (int i = 0; i < 6; i++) {
        // Gems fall between top + 70 and 240, so they rise into view as the second shot goes
        // deeper.
        double x = rng.Range(20, 236), y = rng.Range(top + 70, 240);
        Glow(cr, x, y, 12, GEMS[i % 3], 0.6);
        StarPath(cr, x, y, 6, 1.0, 6, 0);
        FillLit(cr, GEMS[i % 3], 1.6, 0.6);
        cairo_new_path(cr);
    }
    if (picture) {
        // The crystal cave sits in the lower right: a violet glow with five pale crystals rising
        // from the bottom edge.
        Glow(cr, 200, 230, 60, Hex(0x8a6af0), 0.6);
        for (int i = 0; i < 5; i++) {
            LeafPath(cr, 175 + i * 12, 256, 30 + (i % 2) * 16, 5, -PAINT_PI / 2 + (i - 2) * 0.2);
            FillLit(cr, Hex(0xb09af0), 1.5, 0.6);
            cairo_new_path(cr);
        }
    }
    if (picture) {
        // The old oak's treasure, unearthed.
        Rect(cr, 26, 206, 36, 24);
        FillVertical(cr, 206, 230, Hex(0x9a6a3a), Hex(0x5a3a1a));
        cairo_new_path(cr);
        Rect(cr, 26, 214, 36, 3);
        SetColour(cr, Hex(0xe0c030));
        cairo_fill(cr);
        Glow(cr, 44, 206, 22, Hex(0xffe080), 0.7);
        Sparkle(cr, 50, 200, 4, Hex(0xffe080));
    } else {
        // The old oak whose roots these are.
        Rect(cr, 196, 0, 34, top + 4);
        FillVertical(cr, 0, top, Hex(0x6a4a2a), Hex(0x4a3018));
        cairo_new_path(cr);
        EllipsePath(cr, 213, 0, 50, 22);
        FillLit(cr, Hex(0x3a7a2a));
        cairo_new_path(cr);
    }
    // The mole with a miner's lamp.
    double mx = 150, my = picture ? 180 : 186;
    // The mole has a dark body ball, a pink snout to the right, a half-disc helmet arched above, a
    // lamp glow over the helmet, and two paws below.
    Ball(cr, mx, my, 14, Hex(0x3a3038));
    Ball(cr, mx + 12, my + 2, 6, Hex(0xe8a0a0));
    cairo_new_path(cr);
    cairo_arc(cr, mx + 2, my - 8, 11, PAINT_PI, 2 * PAINT_PI);
    cairo_close_path(cr);
    FillLit(cr, Hex(0xe0c030));
    cairo_new_path(cr);
    Glow(cr, mx + 4, my - 14, 20, Hex(0xfff0a0), 0.9);
    for (int side = -1; side <= 1; side += 2)
        Ball(cr, mx + side * 12, my + 12, 4.5, Hex(0xe8a0a0));
    if (picture == 0)
        Logo(cr, "Root Quest", S / 2, 22, 30, Hex(0xe0c030));
    else
        ScoreBar(cr, Hex(0xe0c030), "DEPTH 42 m", 3, [&](double x, double y) {
            StarPath(cr, x, y, 7, 1.0, 6, 0);
            FillLit(cr, GEMS[0], 1.6, 0.6);
            cairo_new_path(cr);
        });
}

void Frog(cairo_t *cr, double x, double y, double k, bool jumping)
{
    // Only a jumping frog casts a shadow, set 24 units below it as if on the ground under it.
    if (jumping)
        SoftShadow(cr, [&](cairo_t *s) { EllipsePath(s, x, y + 24, 14 * k, 8 * k); cairo_fill(s); }, 0, 0, 4, 0.4);
    for (int side = -1; side <= 1; side += 2) {
        // Hind legs point down (π/2). A jumping frog's legs are 20k long and spread only 0.3 rad,
        // stretched out; a sitting frog's are 12k and 1.1 rad, tucked to the sides.
        Leaf(cr, x + side * 8 * k, y + 6 * k, (jumping ? 20 : 12) * k, 3.5 * k, PAINT_PI / 2 + side * (jumping ? 0.3 : 1.1),
             Hex(0x4aa03a));
        // Front legs point up and outward at 0.9 rad either side.
        Leaf(cr, x + side * 6 * k, y - 6 * k, 9 * k, 2.5 * k, -PAINT_PI / 2 + side * 0.9, Hex(0x4aa03a));
    }
    EllipsePath(cr, x, y, 11 * k, 13 * k);
    FillLit(cr, Hex(0x5ac04a), 1.4, 0.55);
    cairo_new_path(cr);
    for (int side = -1; side <= 1; side += 2) {
        Ball(cr, x + side * 6 * k, y - 10 * k, 4 * k, Hex(0x6ad05a));
        EllipsePath(cr, x + side * 6 * k, y - 11 * k, 1.8 * k, 1.8 * k);
        SetColour(cr, BLACK);
        cairo_fill(cr);
    }
}

// A heron seen from above: wings spread, a long neck and beak.
void Heron(cairo_t *cr, double x, double y, double k)
{
    // The wide, offset shadow suggests the heron is flying high above the path.
    SoftShadow(cr, [&](cairo_t *s) { EllipsePath(s, x, y, 34 * k, 12 * k); cairo_fill(s); }, 10, 14, 8, 0.35);
    for (int side = -1; side <= 1; side += 2) {
        // The wings point at 0.15 and π - 0.15 rad, mirror images reaching right and left from the
        // body.
        LeafPath(cr, x, y, 36 * k, 9 * k, side > 0 ? 0.15 : PAINT_PI - 0.15);
        FillLit(cr, Hex(0x9aa4b0), 1.3, 0.6);
        cairo_new_path(cr);
    }
    EllipsePath(cr, x, y, 8 * k, 14 * k);
    FillLit(cr, Hex(0xc8d0d8), 1.3, 0.6);
    cairo_new_path(cr);
    // The neck curves up from the body to y - 30k, and the beak points up to y - 44k.
    cairo_move_to(cr, x, y - 12 * k);
    cairo_curve_to(cr, x + 4 * k, y - 20 * k, x - 4 * k, y - 26 * k, x, y - 30 * k);
    cairo_set_line_width(cr, 4 * k);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, Hex(0xc8d0d8));
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x - 2 * k, y - 31 * k);
    cairo_line_to(cr, x, y - 44 * k);
    cairo_line_to(cr, x + 2 * k, y - 31 * k);
    cairo_close_path(cr);
    SetColour(cr, Hex(0xe0b040));
    cairo_fill(cr);
}

void PuddleJump(cairo_t *cr, int picture)
{
    // A rainy garden path seen from above, dotted with puddles.
    Band(cr, 0, S, Hex(0x5a8a3a), Hex(0x4a7a32));
    cairo_new_path(cr);
    // The path is a single 120-wide stroke along a curve from the top edge to the bottom.
    cairo_move_to(cr, 40, 0);
    cairo_curve_to(cr, 10, 90, 230, 150, 190, S);
    cairo_set_line_width(cr, 120);
    SetColour(cr, Hex(0x8a6a48));
    cairo_stroke(cr);
    // Each row is a puddle's x, y and radius.
    const double PUDDLES[6][3] = {{50, 60, 24}, {120, 46, 18}, {90, 130, 26}, {170, 120, 20}, {140, 200, 24},
                                  {220, 200, 16}};
    // The seed differs per shot. The ripples and later the rain share this generator.
    DataGenRandom rng(111 + picture);
    for (const auto &p : PUDDLES) {
        cairo_new_path(cr);
        // Each puddle is flattened to 0.7 of its radius and tilted, with a gradient across its
        // full height.
        EllipsePath(cr, p[0], p[1], p[2], p[2] * 0.7, 0.3);
        FillVertical(cr, p[1] - p[2], p[1] + p[2], Hex(0x8ac0e0), Hex(0x3a6a90));
        cairo_new_path(cr);
        for (int r = 0; r < 2; r++) {
            double rx = p[0] + rng.Range(-p[2] * 0.4, p[2] * 0.4), ry = p[1] + rng.Range(-p[2] * 0.3, p[2] * 0.3);
            for (int ring = 1; ring <= 2; ring++) {
                EllipsePath(cr, rx, ry, 3.0 * ring, 2.0 * ring);
                cairo_set_line_width(cr, 0.8);
                // Each ripple has two rings, 3 by 2 and 6 by 4 units, with alpha 0.5 and 0.25.
                SetColour(cr, WHITE, 0.5 / ring);
                cairo_stroke(cr);
            }
        }
    }
    // Flies to catch.
    for (int i = 0; i < 3; i++) {
        double x = 150 + i * 30, y = 60 + (i % 2) * 22;
        EllipsePath(cr, x - 3, y - 2, 3.5, 2, -0.4);
        EllipsePath(cr, x + 3, y - 2, 3.5, 2, 0.4);
        SetColour(cr, WHITE, 0.7);
        cairo_fill(cr);
        Ball(cr, x, y, 2.2, Hex(0x2a2a2a));
    }
    if (picture) {
        // Mid-hop from one puddle to the next, a heron closing in.
        cairo_new_path(cr);
        // The hop arc runs from puddle 2 at (90, 130) to puddle 3 at (170, 120). In the first shot
        // the frog sits at puddle 2's centre.
        cairo_move_to(cr, 90, 130);
        cairo_curve_to(cr, 110, 100, 150, 100, 170, 120);
        const double DASH[2] = {3, 4};
        cairo_set_dash(cr, DASH, 2, 0);
        cairo_set_line_width(cr, 1.5);
        SetColour(cr, WHITE, 0.8);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        // The leaping frog is placed near the top of the arc.
        Frog(cr, 132, 104, 1.3, true);
        Heron(cr, 60, 214, 1.0);
    } else {
        Frog(cr, 90, 130, 1.3, false);
    }
    // The rain.
    for (int i = 0; i < 60; i++) {
        // The rain comes after the frog and heron so it falls over them. x reaches S + 20 because
        // each streak slants 4 units left.
        double x = rng.Range(0, S + 20), y = rng.Range(0, S);
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x - 4, y + 12);
        cairo_set_line_width(cr, 1);
        SetColour(cr, Hex(0xd8e8f8), 0.5);
        cairo_stroke(cr);
    }
    // The score bar is drawn after the rain so the rain never covers it.
    if (picture)
        ScoreBar(cr, Hex(0x5ac04a), "FLIES 18", 2, [&](double x, double y) { Frog(cr, x, y + 1, 0.55, false); });
    else
        Logo(cr, "Puddle Jump", S / 2, 232, 30, Hex(0x6ad05a));
}

// A mountain tarn with a village and mill by day, and the same place at night with two more houses
// and every window lit.
void Tarnwick(cairo_t *cr, int picture)
{
    bool night = picture == 1;
    Band(cr, 0, 130, night ? Hex(0x101a3a) : Hex(0x7ab0e0), night ? Hex(0x3a4a7a) : Hex(0xd0e8f0));
    // Mountains with snow caps round the tarn.
    const double PEAKS[4][3] = {{30, 50, 60}, {100, 30, 80}, {180, 45, 70}, {240, 60, 50}};
    for (const auto &p : PEAKS) {
        cairo_new_path(cr);
        // Each peak is a triangle from p[0] ± p[2] on the shoreline at 130 up to (p[0], p[1]).
        cairo_move_to(cr, p[0] - p[2], 130);
        cairo_line_to(cr, p[0], p[1]);
        cairo_line_to(cr, p[0] + p[2], 130);
        cairo_close_path(cr);
        FillVertical(cr, p[1], 130, night ? Hex(0x4a5a7a) : Hex(0x8a9ab0), night ? Hex(0x1a2a3a) : Hex(0x4a5a6a));
        cairo_new_path(cr);
        // The snow cap is a chevron from the summit down 20 units at a quarter of the half-width
        // on each side, notched back up to 14.
        cairo_move_to(cr, p[0] - p[2] * 0.25, p[1] + 20);
        cairo_line_to(cr, p[0], p[1]);
        cairo_line_to(cr, p[0] + p[2] * 0.25, p[1] + 20);
        cairo_line_to(cr, p[0], p[1] + 14);
        cairo_close_path(cr);
        SetColour(cr, WHITE, night ? 0.6 : 0.95);
        cairo_fill(cr);
    }
    // The lake, with the mountains' light in it.
    Band(cr, 130, 190, night ? Hex(0x2a3a6a) : Hex(0x8ac0e0), night ? Hex(0x0a1430) : Hex(0x3a7aa8));
    for (int i = 0; i < 8; i++) {
        Rect(cr, 30 + i * 26, 140 + (i % 3) * 14, 16, 1.2);
        SetColour(cr, WHITE, 0.4);
        cairo_fill(cr);
    }
    if (night)
        Glow(cr, 200, 30, 30, Hex(0xe8f0ff), 0.5);
    // A boat on the water.
    Boat(cr, 163, 160, 0.8, Hex(0xf0e8d8));
    // The shore and the village.
    Ridge(cr, 200, 8, 2, 0.4, S, night ? Hex(0x2a4a2a) : Hex(0x6aa04a), night ? Hex(0x142414) : Hex(0x3a6a2a));
    const double HOUSES[7][3] = {{30, 215, 1.2}, {65, 205, 1.0}, {100, 222, 1.3}, {140, 210, 1.0},
                                 {175, 228, 1.4}, {215, 212, 1.1}, {245, 230, 1.0}};
    const Rgb ROOFS[3] = {Hex(0xb04a2a), Hex(0x4a5a8a), Hex(0x8a6a3a)};
    // Five houses by day and seven at night. House windows follow `night`, so every house is lit
    // in the second shot.
    int built = night ? 7 : 5;
    // The stream into the tarn, under a bridge in the village.
    cairo_new_path(cr);
    // The stream is drawn before the houses and the bridge so both lie over it.
    cairo_move_to(cr, 122, 196);
    cairo_curve_to(cr, 130, 215, 116, 235, 126, S);
    cairo_set_line_width(cr, 12);
    SetColour(cr, night ? Hex(0x1a2a5a) : Hex(0x5a9ad0));
    cairo_stroke(cr);
    for (int i = 0; i < built; i++)
        House(cr, HOUSES[i][0], HOUSES[i][1], HOUSES[i][2], Hex(0xf0e0c0), ROOFS[i % 3], night);
    cairo_new_path(cr);
    // An arc from 1.1π to 1.9π is the upper part of a circle on the y-down canvas, so it arches
    // over the stream at (124, 222) as a bridge.
    cairo_arc(cr, 124, 222, 11, PAINT_PI * 1.1, PAINT_PI * 1.9);
    cairo_set_line_width(cr, 4);
    SetColour(cr, Hex(0x9a8a70));
    cairo_stroke(cr);
    for (int i = 0; i < 6; i++) {
        // Six trees every 46 units from x 12 along the bottom.
        double x = 12 + i * 46, y = 245;
        Rect(cr, x - 1.5, y - 8, 3, 10);
        SetColour(cr, Hex(0x3a2414));
        cairo_fill(cr);
        EllipsePath(cr, x, y - 14, 7, 10);
        FillLit(cr, night ? Hex(0x1a3a1a) : Hex(0x2a6a2a));
        cairo_new_path(cr);
    }
    // The mill on the stream, its wheel turning.
    Rect(cr, 132, 226, 16, 16);
    FillVertical(cr, 226, 242, Hex(0xd8c8a8), Hex(0xa89878));
    cairo_new_path(cr);
    cairo_move_to(cr, 130, 227);
    cairo_line_to(cr, 140, 218);
    cairo_line_to(cr, 150, 227);
    cairo_close_path(cr);
    FillLit(cr, Hex(0x8a4a2a));
    cairo_new_path(cr);
    // Four spokes π/4 apart each cross the hub at (128, 240), 9 units either way, giving eight
    // spoke ends. The 0.3 offset turns the wheel off the axes.
    for (int spoke = 0; spoke < 4; spoke++) {
        double angle = spoke * PAINT_PI / 4 + 0.3;
        cairo_new_path(cr);
        cairo_move_to(cr, 128 - std::cos(angle) * 9, 240 - std::sin(angle) * 9);
        cairo_line_to(cr, 128 + std::cos(angle) * 9, 240 + std::sin(angle) * 9);
        cairo_set_line_width(cr, 1.8);
        SetColour(cr, Hex(0x5a3a1a));
        cairo_stroke(cr);
    }
    if (picture == 0) {
        // Where the next house goes.
        BuildingPlot(cr, 204, 206, 24, 24, 4);
        Logo(cr, "Tarnwick", S / 2, 96, 34, Hex(0xc0d8e8));
    } else {
        ScoreBar(cr, Hex(0xc0d8e8), "VILLAGERS 58", 0, [&](double x, double y) {
            // House draws up from its wall foot, so moving it 7 down at size 0.6 centres it on the
            // strip.
            House(cr, x, y + 7, 0.6, Hex(0xf0e0c0), ROOFS[0], false);
        });
    }
}

// Pairs the name used in each output file's path with the scene function that paints it.
struct AdTitle {
    const char *picture;  // the picture name in the ad table
    // Called with picture 0 for the logo shot or 1 for the play shot.
    void (*paint)(cairo_t *cr, int picture);
};

// Twelve titles, each producing two pictures.
const AdTitle AD_TITLES[] = {
    {"Lanternfly", Lanternfly}, {"PebbleCove", PebbleCove},   {"Gloamwood", Gloamwood},
    {"SporeDrift", SporeDrift}, {"FernCastle", FernCastle},   {"DewRunner", DewRunner},
    {"Thistledown", Thistledown}, {"MireLights", MireLights}, {"BrambleRush", BrambleRush},
    {"RootQuest", RootQuest},   {"PuddleJump", PuddleJump},   {"Tarnwick", Tarnwick},
};

bool PaintAd(cairo_t *cr, int w, int h, const AdTitle &title, int picture)
{
    cairo_save(cr);
    // Scales the 256-unit scene to the output size: 512 × 512 gives a factor of 2. Unequal w and h
    // stretch the scene.
    cairo_scale(cr, w / S, h / S);
    Rect(cr, 0, 0, S, S);
    // Clips to the canvas so shapes drawn past its edges never reach outside it. The restore below
    // removes both the clip and the scale.
    cairo_clip(cr);
    cairo_new_path(cr);
    title.paint(cr, picture);
    cairo_restore(cr);
    // Reports success only when the context holds no error after drawing.
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

void AdPainterAddJobs(std::vector<PictureJob> *jobs)
{
    // Each title yields two jobs, numbered from 1: "IGA/" + name + "1.jpg" for picture 0 and
    // "2.jpg" for picture 1.
    for (const AdTitle &title : AD_TITLES)
        for (int picture = 0; picture < 2; picture++)
            jobs->push_back(PictureJob{"IGA/" + std::string(title.picture) + std::to_string(picture + 1) + ".jpg",
                                       [&title, picture](cairo_t *cr, int w, int h, std::string *) {
                                           // title is captured by reference to an element of
                                           // AD_TITLES, which has static storage, so it outlives
                                           // the loop. picture is captured by value, so each job
                                           // keeps its own 0 or 1.
                                           return PaintAd(cr, w, h, title, picture);
                                       }});
}
