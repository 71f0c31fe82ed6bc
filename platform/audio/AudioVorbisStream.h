// Ogg Vorbis songs decoded while they play. Opening one walks its pages for
// its format and length and reads its first link's headers; the decoding
// runs on a thread of the song's own, which fills two seconds of the song
// ahead of the mixer, then sleeps until the mixer has taken a quarter of a
// second of it and fills it up again: the song plays on through at least
// 1.75 s in which a busy machine gives that thread no core, and the thread
// wakes about four times a second, not once for each block the mixer takes
// (which cost the threads that feed the sound server their cores). While it
// is behind (less than half its lead: a start, a move, a starved spell) it
// runs at the mixing thread's nice value where the system allows it, so it
// catches up on a starved machine; with its lead it runs at its own, below
// the threads that feed the sound server (see AudioOutput.h). Neither
// the opening thread nor the mixer's decodes, and the memory a song takes
// does not grow with its length: its two seconds as 16-bit samples (352 KB
// for 44.1 kHz stereo), and never more than two seconds of 192 kHz.
//
// Moving in the song is done on that thread too, without the decoder's own
// seek (which can crash on damaged data): a move ahead decodes forward to
// the place, a move back opens the file again from its start and decodes
// forward. At the song's end the thread goes on from its start, so a
// looping song comes round without waiting for it.
//
// The decoder starts at the song's first page; bytes that are not pages
// (before it, between pages, after the last) are skipped. Chained links of
// the first link's format play one after the other; a link of another
// format ends the song there (the opening answers AOR_PARTIAL).
//
// Damage plays as libvorbisfile plays it. A page that fails its check,
// pages missing or a page cut short are a hole the song plays past: the
// frames after it keep the decoder's count until it finishes the next page,
// whose granule position then moves the song's place on by the frames
// skipped (Skipped tells the reader), so the place stays the song's own and
// the length what the pages say; the song plays fewer frames than its
// length. (The decoder takes no place from a link's last page: after a hole
// just before it, the place catches up at the song's end.) A file cut inside
// a page, or whose last page is damaged, ends at its last whole page, as any
// song ends. Such a song loops and moves as a whole one does; HoldsDamage
// tells of it. A song is refused only where the decoder cannot play it or
// the walk finds its pages out of order or interleaved with another
// stream's (see AudioOggPages.h). Damage that stops the decoder while it
// plays (a link's headers it cannot read) ends the song there for good: its
// length becomes the frames played and it no longer moves (Seek fails,
// Broken is true).
#pragma once

#include "platform/audio/AudioSources.h"

#include <cstdio>
#include <memory>

// The song decoded ahead of the mixer, at the song's own rate.
const long AUDIO_STREAM_AHEAD_SECONDS = 2;

// The file is taken over (closed in every case).
AudioOpenResult AudioOpenVorbisFile(FILE *file, std::unique_ptr<AudioSource> *source);

// Tests: while held, the songs' decoders hand the mixer nothing more (at
// most the block each has in hand), as on a machine that gives them no
// core; let go, they go on.
void AudioVorbisHoldDecodersForTests(bool hold);
