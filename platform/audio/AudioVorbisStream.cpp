#include "platform/audio/AudioVorbisStream.h"
#include "platform/audio/AudioOggPages.h"
#include "platform/audio/AudioOutput.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

const long block_frames = 1024;
// The highest rate whose whole margin the ring holds; a song of a higher
// rate keeps as many frames ahead, a shorter time.
const long highest_margin_rate = 192000;
// Once the ring is full the decoder sleeps until the mixer has taken this
// much of it (a quarter of a second), then fills it up again in one go: a
// decoder woken for every block the mixer takes is woken about 43 times a
// second, and each wake takes a core from the threads that feed the sound
// server (the mixing thread among them) while the machine is busy.
const long refill_divisor = 4;
// How long a mixer run by hand waits for the decoder before it plays on.
const auto ready_wait = std::chrono::seconds(10);

// Tests hold the decoders back (AudioVorbisHoldDecodersForTests).
std::mutex hold_lock;
std::condition_variable hold_released;
bool decoders_held = false;

// The ring's blocks for a song of this rate: its margin, and one more for
// the block being read.
int RingBlocks(int rate)
{
    const long frames = AUDIO_STREAM_AHEAD_SECONDS * std::min(static_cast<long>(rate), highest_margin_rate);
    return static_cast<int>((frames + block_frames - 1) / block_frames + 1);
}

// The ring's blocks at or below which the decoder is woken to fill it.
int RefillMark(int rate)
{
    const long frames = std::min(static_cast<long>(rate), highest_margin_rate) / refill_divisor;
    return RingBlocks(rate) - static_cast<int>(std::max(1L, frames / block_frames));
}

size_t VorbisRead(void *buffer, size_t size, size_t count, void *file)
{
    return std::fread(buffer, size, count, static_cast<FILE *>(file));
}

// Frames of the song from start on, or (no frames) the song's end at start.
struct Block {
    long start = 0;
    long frames = 0;
    bool broken = false;  // the end came from damaged data
    std::vector<int16_t> samples;
};

class VorbisStream final : public AudioSource {
public:
    VorbisStream(FILE *file, const AudioOggSong &song)
        : m_file(file), m_format(song.format), m_ring_blocks(RingBlocks(song.format.rate)), m_declared(song.frames),
          m_first_page(song.start), m_damaged(song.damaged), m_length(song.frames), m_open(false), m_head(0),
          m_count(0), m_used(0), m_decoder_next(0), m_target(0), m_read_next(0), m_skipped(0), m_generation(0),
          m_stop(false), m_broken(false), m_link_start(0), m_told(0), m_told_origin(0), m_carried(0), m_carried_from(0)
    {
    }

    ~VorbisStream() override
    {
        if (m_thread.joinable()) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_stop = true;
            }
            m_decoder_wake.notify_all();
            // A decoder held by a test sees the stop under the hold's lock.
            {
                std::lock_guard<std::mutex> hold(hold_lock);
            }
            hold_released.notify_all();
            m_thread.join();
        }
        if (m_open)
            ov_clear(&m_vorbis);
        std::fclose(m_file);
    }

    // On the opening thread: the first link's headers, then the decoder.
    AudioOpenResult Open()
    {
        if (!OpenVorbis())
            return AOR_DAMAGED;
        const vorbis_info *info = ov_info(&m_vorbis, -1);
        if (!info || info->channels != m_format.channels || info->rate != m_format.rate)
            return AOR_DAMAGED;
        try {
            const size_t samples = static_cast<size_t>(block_frames * m_format.channels);
            m_blocks.resize(static_cast<size_t>(m_ring_blocks));
            for (Block &block : m_blocks)
                block.samples.resize(samples);
            m_decoding.samples.resize(samples);
            m_thread = std::thread(&VorbisStream::Decode, this);
        } catch (const std::bad_alloc &) {
            return AOR_NO_MEMORY;
        } catch (const std::system_error &) {
            return AOR_NO_MEMORY;
        }
        return AOR_OK;
    }

    const AudioFormat &Format() const override { return m_format; }
    long Length() const override { return m_length; }
    bool Broken() const override { return m_broken; }
    long Skipped() const override { return m_skipped; }
    bool HoldsDamage() const override { return m_damaged; }

    long Read(void *buffer, long frames) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        int16_t *to = static_cast<int16_t *>(buffer);
        const long channels = m_format.channels;
        long copied = 0;
        m_skipped = 0;
        while (copied < frames && m_count > 0) {
            const Block &block = m_blocks[static_cast<size_t>(m_head)];
            // A block that does not follow the frames given last comes after
            // a hole: it is told as the frames skipped before the next read.
            const long place = block.start + m_used;
            if (place != m_read_next) {
                if (copied > 0)
                    break;
                m_skipped = place - m_read_next;
                m_read_next = place;
            }
            if (block.frames == 0) {
                // The end stays first until the song is moved.
                if (copied == 0) {
                    m_length = block.start;
                    m_broken = block.broken;
                    return 0;
                }
                break;
            }
            long take = std::min(block.frames - m_used, frames - copied);
            std::memcpy(to + copied * channels, block.samples.data() + m_used * channels,
                        static_cast<size_t>(take * channels) * sizeof(int16_t));
            copied += take;
            m_used += take;
            m_read_next += take;
            if (m_used == block.frames)
                Pop();
        }
        return copied > 0 ? copied : AUDIO_SOURCE_WAITING;
    }

    bool Seek(long frame) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_broken || frame < 0 || frame > m_length)
            return false;
        // Past the end come the frames of the song from its start; past
        // damage nothing does.
        const Block &first = m_blocks[static_cast<size_t>(m_head)];
        if (m_count > 0 && first.frames == 0 && first.broken) {
            m_length = first.start;
            m_broken = true;
            return false;
        }
        if (m_count > 0 && first.frames == 0 && first.start != frame)
            Pop();
        long next = m_count > 0 ? m_blocks[static_cast<size_t>(m_head)].start + m_used : m_decoder_next;
        m_read_next = frame;
        if (next == frame)
            return true;
        m_head = 0;
        m_count = 0;
        m_used = 0;
        m_target = frame;
        m_decoder_next = frame;
        m_generation++;
        m_decoder_wake.notify_all();
        return true;
    }

    bool WaitReady() override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_ready.wait_for(lock, ready_wait, [this] { return m_count > 0; });
    }

    bool WaitAheadForTests() override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_ready.wait_for(lock, ready_wait, [this] {
            if (m_count == m_ring_blocks)
                return true;
            // A song that damage ended is decoded no further.
            const Block &last = m_blocks[static_cast<size_t>((m_head + m_count + m_ring_blocks - 1) % m_ring_blocks)];
            return m_count > 0 && last.frames == 0 && last.broken;
        });
    }

private:
    bool OpenVorbis()
    {
        ov_callbacks callbacks = {VorbisRead, nullptr, nullptr, nullptr};
        m_open = ov_open_callbacks(m_file, &m_vorbis, nullptr, 0, callbacks) == 0;
        return m_open;
    }

    // On the decoder's thread: the song from its start again.
    bool Reopen()
    {
        if (m_open)
            ov_clear(&m_vorbis);
        m_open = false;
        m_link_start = 0;
        m_told = 0;
        m_told_origin = 0;
        m_carried = 0;
        return std::fseek(m_file, m_first_page, SEEK_SET) == 0 && OpenVorbis();
    }

    // With the lock held. Wakes the decoder once the ring is down to its
    // refill mark.
    void Pop()
    {
        m_head = (m_head + 1) % m_ring_blocks;
        m_count--;
        m_used = 0;
        if (m_count <= RefillMark(m_format.rate))
            m_decoder_wake.notify_all();
    }

    // On the decoder's thread: takes the frames just decoded after
    // m_decoding's, from the song's frame place on, dropping those before
    // skip_to.
    void Keep(long place, long frames, long skip_to)
    {
        Block &block = m_decoding;
        const int frame_bytes = m_format.FrameBytes();
        char *to = reinterpret_cast<char *>(block.samples.data()) + block.frames * frame_bytes;
        const long drop = std::min(frames, std::max(0L, skip_to - place));
        if (drop == frames)
            return;
        if (drop > 0)
            std::memmove(to, to + drop * frame_bytes, static_cast<size_t>((frames - drop) * frame_bytes));
        if (block.frames == 0)
            block.start = place + drop;
        block.frames += frames - drop;
    }

    // On the decoder's thread: the song's frame where the frames the decoder
    // just gave begin. The decoder counts the frames it gives, and takes the
    // granule position of each page it finishes as its place again, so past
    // a hole its place is the song's own once more. Without seeking, it
    // counts each link from the link's start, and a new link's first frames
    // on from the last link's until the link's first granule position.
    long PlaceOfRead(long frames)
    {
        const int64_t limit = std::numeric_limits<long>::max() / 2;
        const int64_t told = std::min(std::max(static_cast<int64_t>(ov_pcm_tell(&m_vorbis)), int64_t{0}), limit);
        if (told - frames != m_told)
            m_told_origin = 0;  // a granule position: the link's own count
        m_told = told;
        const int64_t in_link = told - frames - m_told_origin;
        return m_link_start + static_cast<long>(std::min(std::max(in_link, int64_t{0}),
                                                         static_cast<int64_t>(m_declared - m_link_start)));
    }

    // On the decoder's thread: fills m_decoding from *at on, dropping the
    // frames before skip_to, until the block is full, a hole follows its
    // frames, or the song ends (true: its end follows the block's frames;
    // m_decoding.broken tells whether damage ended it).
    bool DecodeBlock(long *at, long skip_to, long generation, int *link)
    {
        Block &block = m_decoding;
        block.start = std::max(*at, skip_to);
        block.frames = 0;
        block.broken = false;
        if (skip_to >= m_declared) {
            *at = m_declared;
            m_carried = 0;
            return true;
        }
        const int frame_bytes = m_format.FrameBytes();
        char *const samples = reinterpret_cast<char *>(block.samples.data());
        if (m_carried > 0) {
            std::memmove(samples, samples + m_carried_from * frame_bytes, static_cast<size_t>(m_carried * frame_bytes));
            Keep(*at - m_carried, m_carried, skip_to);
            m_carried = 0;
        }
        while (block.frames < block_frames && !m_stop && m_generation == generation) {
            if (*at >= m_declared)
                return true;
            char *to = samples + block.frames * frame_bytes;
            long bytes = ov_read(&m_vorbis, to, static_cast<int>((block_frames - block.frames) * frame_bytes), 0, 2,
                                 1, nullptr);
            if (m_vorbis.current_link != *link) {
                *link = m_vorbis.current_link;
                m_link_start = *at;
                m_told_origin = m_told;
            }
            // Without seeking, the decoder tells each chained link's start as
            // a hole, and data it skipped within a link (damaged) as one too:
            // both are played past.
            if (bytes == OV_HOLE)
                continue;
            block.broken = bytes < 0;
            const vorbis_info *info = bytes > 0 ? ov_info(&m_vorbis, -1) : nullptr;
            if (!info || info->channels != m_format.channels || info->rate != m_format.rate)
                return true;
            long frames = bytes / frame_bytes;
            const long place = PlaceOfRead(frames);
            if (place > *at) {
                // Past a hole: the frames the block holds are the last before
                // it, and these begin the next block.
                if (block.frames > 0) {
                    m_carried = std::min(frames, m_declared - place);
                    m_carried_from = block.frames;
                    *at = place + m_carried;
                    return false;
                }
                *at = place;
            }
            frames = std::min(frames, m_declared - *at);
            Keep(*at, frames, skip_to);
            *at += frames;
        }
        return false;
    }

    // The decoder's thread.
    void Decode()
    {
        pthread_setname_np(pthread_self(), "HWSongDecoder");
        long generation = 0, at = 0, skip_to = 0;
        int link = 0;
        bool restart = false, idle = false;
        bool resting = false;  // the ring was full: sleep until it is down to its refill mark
        const int refill_mark = RefillMark(m_format.rate);
        AudioDecoderPriority priority;
        AudioOutputInitDecoderPriority(&priority);
        for (;;) {
            bool behind;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                resting = resting || m_count == m_ring_blocks;
                m_decoder_wake.wait(lock, [&] {
                    return m_stop || m_generation != generation ||
                           (!idle && m_count <= (resting ? refill_mark : m_ring_blocks - 1));
                });
                resting = false;
                if (m_stop)
                    return;
                if (m_generation != generation) {
                    generation = m_generation;
                    skip_to = m_target;
                    restart = restart || skip_to < at;
                    idle = false;
                }
                behind = m_count < m_ring_blocks / 2;
            }
            // Behind (a start, a move, a starved spell) the decoder runs at the
            // mixing thread's priority; with its lead, below the server's feed.
            AudioOutputSetDecoderPriority(&priority, behind);
            bool ended = true, broken = false;
            m_decoding.frames = 0;
            if (restart) {
                at = 0;
                link = 0;
                restart = false;
                broken = !Reopen();
            }
            if (!broken) {
                ended = DecodeBlock(&at, skip_to, generation, &link);
                broken = m_decoding.broken;
            }
            if (m_decoding.frames > 0) {
                m_decoding.broken = false;
                if (!Publish(generation))
                    continue;
            }
            if (!ended)
                continue;
            // A song ends at its length, which a hole just before its end
            // leaves past the frames decoded; one that damage stopped ends
            // where its decoding did.
            m_decoding.start = broken ? at : m_declared;
            m_decoding.frames = 0;
            m_decoding.broken = broken;
            if (!Publish(generation))
                continue;
            // A broken song plays no further; a whole one goes on from its start.
            idle = broken;
            restart = !broken;
            skip_to = 0;
        }
    }

    // Hands m_decoding to the reader unless the song was moved meanwhile;
    // false when it was. Waits for room, which the reader makes.
    bool Publish(long generation)
    {
        {
            std::unique_lock<std::mutex> hold(hold_lock);
            hold_released.wait(hold, [this] { return !decoders_held || m_stop; });
        }
        std::unique_lock<std::mutex> lock(m_lock);
        m_decoder_wake.wait(lock, [&] { return m_stop || m_generation != generation || m_count < m_ring_blocks; });
        if (m_stop || m_generation != generation)
            return false;
        Block &slot = m_blocks[static_cast<size_t>((m_head + m_count) % m_ring_blocks)];
        slot.start = m_decoding.start;
        slot.frames = m_decoding.frames;
        slot.broken = m_decoding.broken;
        std::copy(m_decoding.samples.begin(), m_decoding.samples.begin() + m_decoding.frames * m_format.channels,
                  slot.samples.begin());
        m_count++;
        m_decoder_next = slot.frames > 0 ? slot.start + slot.frames : 0;
        m_ready.notify_all();
        return true;
    }

    FILE *m_file;
    const AudioFormat m_format;
    const int m_ring_blocks;
    const long m_declared;             // the length the pages give
    const long m_first_page;           // where the decoder starts in the file
    const bool m_damaged;              // the song holds damaged data, played past
    std::atomic<long> m_length;        // that, or where the decoding ended
    OggVorbis_File m_vorbis;           // the decoder's own once it runs
    bool m_open;
    std::mutex m_lock;                 // guards what follows
    std::condition_variable m_decoder_wake;
    std::condition_variable m_ready;
    int m_head, m_count;               // the ring's first block and how many it holds
    long m_used;                       // frames of the first block read
    long m_decoder_next;               // the frame the decoder hands over next
    long m_target;                     // where the song was last moved to
    long m_read_next;                  // the frame that follows the frames Read gave last
    long m_skipped;                    // the hole before what Read gave last
    std::atomic<long> m_generation;    // counts the moves that emptied the ring
    std::atomic<bool> m_stop;
    std::atomic<bool> m_broken;
    std::vector<Block> m_blocks;
    Block m_decoding;                  // the decoder's block being filled
    // The decoder's place (see PlaceOfRead): where its link starts in the
    // song, its own count after its last read, and that count's origin.
    long m_link_start;
    int64_t m_told, m_told_origin;
    long m_carried, m_carried_from;    // frames read past a hole, after the block's, for the next one
    std::thread m_thread;
};

}  // namespace

AudioOpenResult AudioOpenVorbisFile(FILE *file, std::unique_ptr<AudioSource> *source)
{
    if (!file)
        return AOR_DAMAGED;
    AudioOggSong song = {{0, 0, AST_S16LE}, 0, 0, false, false, 0};
    AudioOpenResult result = AudioWalkOggPages(file, &song);
    if (result == AOR_OK && std::fseek(file, song.start, SEEK_SET) != 0)
        result = AOR_DAMAGED;
    if (result != AOR_OK) {
        std::fclose(file);
        return result;
    }
    std::unique_ptr<VorbisStream> stream(new (std::nothrow) VorbisStream(file, song));
    if (!stream) {
        std::fclose(file);
        return AOR_NO_MEMORY;
    }
    result = stream->Open();
    if (result != AOR_OK)
        return result;
    *source = std::move(stream);
    return song.partial ? AOR_PARTIAL : AOR_OK;
}

void AudioVorbisHoldDecodersForTests(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(hold_lock);
        decoders_held = hold;
    }
    hold_released.notify_all();
}
