// The country flags grids "Data/Common/CountryFlags512.png" and the large
// "CountryFlags1024.png": 16 x 16 cells, cell c in column c mod 16 and row
// c div 16. Cells 0 to 221 hold the flags of the country table's rows in its
// order; cell 223 holds the flag that the code "UK" draws; cell 142 (New
// Caledonia, which draws France's cell) and cell 222 stay clear.
//
// The flags are the 4:3 SVGs of Debian's iso-flags-svg package (public
// domain), rendered with librsvg and stretched over their square cells:
// the game draws a whole cell over whatever rectangle a screen lays out
// for a flag, never in the flag's own shape. Where the package's picture
// is not the flag as flown today, the generator draws the flag itself
// (FlagDrawings.cpp) or mends the package's picture as it reads it; the
// table below says which. Every used cell is opaque to its edges, and
// the text in the package's pictures is set in DejaVu Sans whatever
// fonts the machine has (the generator points fontconfig at the DejaVu
// folder alone), so the grids are the same bytes on every machine.
#include "tools/datagen/FlagDrawings.h"
#include "tools/datagen/PaintKit.h"
#include "tools/datagen/PictureJob.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef HW_FLAG_SVG_DIR
#error "HW_FLAG_SVG_DIR must name the folder of the 4:3 flag SVGs"
#endif

namespace {

const int GRID = 16;
const int UK_CELL = 223;

// The flag of each row of the country table: a file of the package by its
// code, or a flag drawn here; "" is a cell left clear. The table's row GB is
// named England (the game reads "UK" and "United Kingdom" as that row), so
// it shows St George's cross; the "UK" cell shows the Union flag. Scotland
// and Wales take the package's own flags of theirs; Northern Ireland has no
// flag of its own in official use, so its row shows the Union flag, the
// flag flown there officially.
//
// Drawn here whole (FlagDrawings.cpp), since the package's picture is wrong
// or missing:
//   england  St George's cross: the package has no flag of England;
//   an  Netherlands Antilles: a withdrawn code, not in the package;
//   iq  Iraq: the package has the flag of 2004-2008, with three stars;
//   kg  Kyrgyzstan: the package has the flag before 2023 (wavy rays);
//   sy  Syria: the package has the flag before 2025 (red, two green stars);
//   ve  Venezuela: the package has the flag before 2006 (seven stars);
//   vi  US Virgin Islands: the package's file is a copy of the British
//       Virgin Islands' flag.
// Mended as they are read (MENDS below):
//   li  Liechtenstein: the package's blue and red are lavender and pink;
//   mr  Mauritania: the package has the flag before 2017, without its red
//       bands at the top and bottom.
const char *const ROW_FLAGS[222] = {
    "af", "al", "dz", "as", "ad", "ao", "ai", "aq", "ag", "ar", "am", "aw", "au", "at", "az", "bs",
    "bh", "bd", "bb", "by", "be", "bz", "bj", "bm", "bt", "bo", "ba", "bw", "br", "bn", "bg", "bf",
    "bi", "kh", "cm", "ca", "cv", "ky", "cf", "td", "cl", "cn", "co", "km", "cg", "cd", "ck", "cr",
    "ci", "hr", "cu", "cy", "cz", "dk", "dj", "dm", "do", "ec", "eg", "sv", "england", "gq", "er", "ee",
    "et", "fj", "fi", "fr", "ga", "gm", "ge", "de", "gh", "gi", "gr", "gl", "gd", "gp", "gu", "gt",
    "gn", "gw", "gy", "ht", "hn", "hk", "hu", "is", "in", "id", "ir", "iq", "ie", "im", "il", "it",
    "jm", "jp", "jo", "kz", "ke", "ki", "kp", "kr", "kw", "kg", "la", "lv", "lb", "ls", "lr", "ly",
    "li", "lt", "lu", "mo", "mk", "mg", "mw", "my", "mv", "ml", "mt", "mh", "mq", "mr", "mu", "mx",
    "fm", "md", "mc", "mn", "me", "ms", "ma", "mz", "mm", "na", "nr", "np", "nl", "an", "", "nz",
    "ni", "ne", "ng", "gb", "no", "om", "pk", "pw", "ps", "pa", "pg", "py", "pe", "ph", "pl", "pt",
    "pr", "qa", "re", "ro", "ru", "rw", "kn", "lc", "vc", "ws", "sm", "st", "sa", "_scotland", "sn", "rs",
    "sc", "sl", "sg", "sk", "si", "sb", "so", "za", "es", "lk", "sd", "sr", "sz", "se", "ch", "sy",
    "tw", "tj", "tz", "th", "tl", "tg", "to", "tt", "tn", "tr", "tm", "tc", "tv", "ug", "ua", "ae",
    "us", "uy", "uz", "vu", "va", "ve", "vn", "vg", "vi", "_wales", "eh", "ye", "zm", "zw",
};

// Mauritania's red bands, each 15 % of the height, over the package's
// green field, whose crescent and star lie between them.
void MauritaniaBands(cairo_t *cr)
{
    SetColour(cr, Hex(0xd01c1f));
    cairo_rectangle(cr, 0, 0, 640, 72);
    cairo_rectangle(cr, 0, 408, 640, 72);
    cairo_fill(cr);
}

// A package picture mended as it is read: colours replaced in the file's
// text, then something drawn over the picture.
struct Mend {
    const char *name;
    const char *colours[2][2];  // {from, to}, as the file spells them
    void (*over)(cairo_t *cr);
};

const Mend MENDS[] = {
    {"li", {{"#8a85ff", "#002b7f"}, {"#e4104d", "#ce1126"}}, nullptr},
    {"mr", {}, MauritaniaBands},
};

const Mend *FindMend(const std::string &name)
{
    for (const Mend &mend : MENDS)
        if (name == mend.name)
            return &mend;
    return nullptr;
}

bool ReadFile(const std::string &path, std::string *text)
{
    std::ifstream in(path, std::ios::binary);
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof();
}

bool RenderSvg(cairo_t *cr, const std::string &name, std::string *error)
{
    std::string path = std::string(HW_FLAG_SVG_DIR) + "/" + name + ".svg";
    std::string text;
    if (!ReadFile(path, &text) || text.empty()) {
        *error = path + ": cannot be read (the Debian package iso-flags-svg holds the flags)";
        return false;
    }
    const Mend *mend = FindMend(name);
    if (mend) {
        for (const auto &colour : mend->colours) {
            if (!colour[0])
                continue;
            size_t at = text.find(colour[0]);
            if (at == std::string::npos) {
                *error = path + ": has no colour " + colour[0] + " to mend";
                return false;
            }
            for (; at != std::string::npos; at = text.find(colour[0], at))
                text.replace(at, strlen(colour[0]), colour[1]);
        }
    }
    GError *failure = nullptr;
    RsvgHandle *handle = rsvg_handle_new_from_data((const guint8 *)text.data(), text.size(), &failure);
    if (!handle) {
        *error = path + ": " + (failure ? failure->message : "cannot be read");
        if (failure)
            g_error_free(failure);
        return false;
    }
    RsvgRectangle viewport = {0.0, 0.0, 640.0, 480.0};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &failure);
    if (!ok) {
        *error = path + ": " + (failure ? failure->message : "cannot be drawn");
        if (failure)
            g_error_free(failure);
    }
    g_object_unref(handle);
    if (ok && mend && mend->over)
        mend->over(cr);
    return ok;
}

// Makes a rendered flag opaque without darkening it: a pixel partly covered
// (a seam between two stripes, each edge smoothed on its own) takes the
// colour drawn there at full strength, and a pixel left clear (Denmark's
// file stops short of its right edge) takes its left neighbour's colour, or
// at the left edge the one above it.
void MakeOpaque(cairo_surface_t *surface)
{
    cairo_surface_flush(surface);
    unsigned char *data = cairo_image_surface_get_data(surface);
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; y++) {
        uint32_t *row = (uint32_t *)(data + (size_t)y * stride);
        for (int x = 0; x < width; x++) {
            uint32_t p = row[x];
            uint32_t alpha = p >> 24;
            if (alpha == 0) {
                if (x > 0)
                    row[x] = row[x - 1];
                else if (y > 0)
                    row[x] = ((uint32_t *)(data + (size_t)(y - 1) * stride))[x];
                else
                    row[x] = 0xff000000u;
                continue;
            }
            uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            r = std::min(255u, (r * 255 + alpha / 2) / alpha);
            g = std::min(255u, (g * 255 + alpha / 2) / alpha);
            b = std::min(255u, (b * 255 + alpha / 2) / alpha);
            row[x] = 0xff000000u | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Draws one flag, opaque, into a side x side picture.
bool PaintFlag(cairo_surface_t *flag, const std::string &name, int side, std::string *error)
{
    cairo_t *cr = cairo_create(flag);
    cairo_scale(cr, side / 640.0, side / 480.0);
    cairo_rectangle(cr, 0, 0, 640, 480);
    cairo_clip(cr);
    bool ok = FlagDraw(cr, name) || RenderSvg(cr, name, error);
    cairo_destroy(cr);
    if (ok)
        MakeOpaque(flag);
    return ok;
}

bool PaintFlags(cairo_t *cr, int width, int, std::string *error)
{
    int cell = width / GRID;
    // Each flag sits inside a dark rim, a 32nd of its cell (one texel in the
    // small grid, two in the large), so that filtering never blends in a
    // neighbour's colours.
    int inset = cell / 32;
    int side = cell - 2 * inset;
    for (int c = 0; c < GRID * GRID; c++) {
        std::string name = c < 222 ? ROW_FLAGS[c] : (c == UK_CELL ? "gb" : "");
        if (name.empty())
            continue;
        int x = (c % GRID) * cell, y = (c / GRID) * cell;
        cairo_rectangle(cr, x, y, cell, cell);
        SetColour(cr, Hex(0x202020));
        cairo_fill(cr);
        cairo_surface_t *flag = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
        bool ok = PaintFlag(flag, name, side, error);
        if (ok) {
            cairo_set_source_surface(cr, flag, x + inset, y + inset);
            cairo_paint(cr);
        }
        cairo_surface_destroy(flag);
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

void FlagPainterAddJobs(std::vector<PictureJob> *jobs)
{
    jobs->push_back(PictureJob{"Common/CountryFlags512.png", PaintFlags});
    jobs->push_back(PictureJob{"Common/CountryFlags1024.png", PaintFlags});
}
