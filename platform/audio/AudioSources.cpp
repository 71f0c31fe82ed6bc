/*
 * Turns PCM bytes into mixer sources. A RIFF WAVE file is read whole through the mmio reader, its
 * format is checked by AudioFormatFromWave, and its data chunk goes to a memory source that plays
 * it frame by frame. Memory sources hold their bytes through a shared_ptr, so several sources can
 * read one block, each at its own position. Failures come back as AudioOpenResult values, and a
 * failed allocation becomes AOR_NO_MEMORY or a null source.
 */
#include "platform/audio/AudioSources.h"

#include <algorithm>
#include <cstring>
#include <new>

bool AudioFormatFromWave(const WAVEFORMATEX &wave, AudioFormat *format)
{
    if (wave.wFormatTag != WAVE_FORMAT_PCM || wave.nChannels < 1 || wave.nChannels > 2)
        return false;
    if (wave.wBitsPerSample != 8 && wave.wBitsPerSample != 16)
        return false;
    if (wave.nSamplesPerSec < 100 || wave.nSamplesPerSec > 200000)
        return false;
    // The block size must match the sample layout exactly: stereo 16-bit needs 2 * 16 / 8 = 4
    // bytes.
    if (wave.nBlockAlign != wave.nChannels * wave.wBitsPerSample / 8)
        return false;
    if (format) {
        format->rate = static_cast<int>(wave.nSamplesPerSec);
        format->channels = wave.nChannels;
        format->type = wave.wBitsPerSample == 8 ? AST_U8 : AST_S16LE;
    }
    return true;
}

namespace {

class MemorySource final : public AudioSource {
public:
    // The frame count rounds down: 10 bytes at 4 bytes a frame give 2 frames, and the last 2 bytes
    // never play.
    MemorySource(const AudioFormat &format, std::shared_ptr<const std::vector<unsigned char>> bytes)
        : m_format(format), m_bytes(std::move(bytes)),
          m_frames(static_cast<long>(m_bytes->size() / static_cast<size_t>(format.FrameBytes()))), m_position(0)
    {
    }

    const AudioFormat &Format() const override { return m_format; }

    long Read(void *buffer, long frames) override
    {
        // With 2 frames left and 5 asked, 2 are copied. At the end the count is 0, so nothing is
        // copied and 0 is returned.
        long count = std::max(0L, std::min(frames, m_frames - m_position));
        size_t frame_bytes = static_cast<size_t>(m_format.FrameBytes());
        if (count > 0)
            std::memcpy(buffer, m_bytes->data() + static_cast<size_t>(m_position) * frame_bytes,
                        static_cast<size_t>(count) * frame_bytes);
        m_position += count;
        return count;
    }

    bool Seek(long frame) override
    {
        // A seek to m_frames itself is accepted, and the next Read then returns 0.
        if (frame < 0 || frame > m_frames)
            return false;
        m_position = frame;
        return true;
    }

    long Length() const override { return m_frames; }

private:
    AudioFormat m_format;
    std::shared_ptr<const std::vector<unsigned char>> m_bytes;
    long m_frames;
    long m_position;
};

}  // namespace

std::unique_ptr<AudioSource> AudioMakeMemorySource(const AudioFormat &format,
                                                   std::shared_ptr<const std::vector<unsigned char>> bytes)
{
    if (!bytes)
        return nullptr;
    // The nothrow new gives null when memory runs out, so callers test for null rather than catch.
    return std::unique_ptr<AudioSource>(new (std::nothrow) MemorySource(format, std::move(bytes)));
}

std::unique_ptr<AudioSource> AudioMakeMemorySource(const AudioFormat &format, std::vector<unsigned char> bytes)
{
    try {
        // make_shared can throw bad_alloc, which is reported as a null source like the other
        // overload's failure.
        return AudioMakeMemorySource(format, std::make_shared<const std::vector<unsigned char>>(std::move(bytes)));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

static AudioOpenResult ReadWave(HMMIO mmio, std::unique_ptr<AudioSource> *source)
{
    MMCKINFO riff = {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(mmio, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR)
        return AOR_DAMAGED;
    MMCKINFO format_chunk = {};
    format_chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(mmio, &format_chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR || format_chunk.cksize < 16)
        return AOR_DAMAGED;
    WAVEFORMATEX wave = {};
    // A 16-byte chunk fills only the PCM fields and leaves the rest zero from the initializer.
    // Bytes of a longer chunk past the struct stay unread.
    LONG want = static_cast<LONG>(std::min<DWORD>(format_chunk.cksize, sizeof(wave)));
    if (mmioRead(mmio, reinterpret_cast<char *>(&wave), want) != want)
        return AOR_DAMAGED;
    AudioFormat format;
    if (!AudioFormatFromWave(wave, &format))
        return AOR_UNSUPPORTED;
    // The data chunk is searched within the RIFF chunk, so the reader must first leave the format
    // chunk.
    mmioAscend(mmio, &format_chunk, 0);
    MMCKINFO data = {};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(mmio, &data, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        return AOR_DAMAGED;
    std::vector<unsigned char> bytes;
    try {
        bytes.resize(data.cksize);
    } catch (const std::bad_alloc &) {
        return AOR_NO_MEMORY;
    }
    LONG size = static_cast<LONG>(data.cksize);
    if (mmioRead(mmio, reinterpret_cast<char *>(bytes.data()), size) != size)
        return AOR_DAMAGED;
    *source = AudioMakeMemorySource(format, std::move(bytes));
    // A null source here means the memory source could not be allocated.
    return *source ? AOR_OK : AOR_NO_MEMORY;
}

AudioOpenResult AudioReadWaveFile(HMMIO mmio, std::unique_ptr<AudioSource> *source)
{
    if (!mmio)
        return AOR_DAMAGED;
    AudioOpenResult result = ReadWave(mmio, source);
    // The reader is closed after success and failure alike. On failure *source is left as it was.
    mmioClose(mmio, 0);
    return result;
}
