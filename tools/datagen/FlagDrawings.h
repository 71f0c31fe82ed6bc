// The country flags that the data generator draws itself rather than taking
// from Debian's iso-flags-svg: each as flown today (Netherlands Antilles as
// it was flown until the code was withdrawn), drawn on the 640 x 480 field
// of the package's 4:3 flags.
#pragma once

#include <cairo.h>

#include <string>

// Draws the flag named `name` (a name of FlagPainter's table) and returns
// true, or returns false, drawing nothing, when it is not one drawn here.
bool FlagDraw(cairo_t *cr, const std::string &name);
