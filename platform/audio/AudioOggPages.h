// A walk over an Ogg Vorbis file's pages, reading only their headers and
// each link's identification header: the song's format and length without
// decoding it, and whether damage in it makes the decoder skip data.
//
// Pages are found as the decoder finds them: by their capture pattern
// ("OggS") and their checksum, so bytes that are not a page (a tag before
// the first page or after the last, zeros, junk between links) are skipped,
// and a capture pattern inside them is not taken for a page.
//
// Damage within a link is played past as the decoder plays past it: a page
// that fails its check, pages missing and a page cut short leave a hole in
// the song; a file cut inside a page ends the song at its last whole page;
// a link whose last pages are missing ends where the next link begins. The
// length is what the whole pages' granule positions say.
#pragma once

#include "platform/audio/AudioSources.h"

#include <cstdint>
#include <cstdio>

struct AudioOggSong {
    AudioFormat format;  // of the first link, as 16-bit samples
    long frames;         // of the links that share that format, up to the first that does not
    long start;          // the first page's place in the file: the decoder starts there
    // The decoder skips damaged data in the song (see above): it plays fewer
    // frames than the length, and a line tells of it.
    bool damaged;
    // A link of another format follows the song and ends it.
    bool partial;
    int64_t checked;     // bytes the walk computed a checksum over
};

// Reads the file from its start, where it stands, to its end. Damaged: a
// page of another stream inside a link (streams interleaved), pages of a
// link out of order (or their granule positions going back), a link that
// does not start with a Vorbis identification header, a damaged song with
// no frame on a whole page (nothing of it plays), a file of false pages
// beyond the walk's budget (see AudioOggPages.cpp), or a file that starts
// with the capture pattern but holds no page. Unsupported: a file with no
// page and no capture pattern at its start, or a first link of more than
// two channels or no rate.
AudioOpenResult AudioWalkOggPages(FILE *file, AudioOggSong *song);
