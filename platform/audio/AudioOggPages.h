// A walk over an Ogg Vorbis file's pages, reading only their headers and
// each link's identification header: the song's format and length without
// decoding it, and the damage that shows in the pages' order.
#pragma once

#include "platform/audio/AudioSources.h"

#include <cstdio>

struct AudioOggSong {
    AudioFormat format;  // of the first link, as 16-bit samples
    long frames;         // of the links that share that format, up to the first that does not
};

// Reads the file from where it stands to its end. Damaged: a page that does
// not follow the one before it, is cut short, skips a page of its link or
// belongs to another stream in the middle of a link, or a link that does
// not start with a Vorbis identification header. Unsupported: a first link
// of more than two channels or no rate.
AudioOpenResult AudioWalkOggPages(FILE *file, AudioOggSong *song);
