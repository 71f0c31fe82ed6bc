#include "platform/audio/AudioSources.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <new>

#include <sys/stat.h>

bool AudioFormatFromWave(const WAVEFORMATEX &wave, AudioFormat *format)
{
    if (wave.wFormatTag != WAVE_FORMAT_PCM || wave.nChannels < 1 || wave.nChannels > 2)
        return false;
    if (wave.wBitsPerSample != 8 && wave.wBitsPerSample != 16)
        return false;
    if (wave.nSamplesPerSec < 100 || wave.nSamplesPerSec > 200000)
        return false;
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
    MemorySource(const AudioFormat &format, std::shared_ptr<const std::vector<unsigned char>> bytes)
        : m_format(format), m_bytes(std::move(bytes)),
          m_frames(static_cast<long>(m_bytes->size() / static_cast<size_t>(format.FrameBytes()))), m_position(0)
    {
    }

    const AudioFormat &Format() const override { return m_format; }

    long Read(void *buffer, long frames) override
    {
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

size_t VorbisRead(void *buffer, size_t size, size_t count, void *file)
{
    return std::fread(buffer, size, count, static_cast<FILE *>(file));
}

// The most a song may decode to: about twelve minutes of 44.1 kHz stereo.
const size_t max_song_bytes = size_t(128) << 20;

// Decodes a whole Ogg Vorbis stream to 16-bit little-endian samples in the
// format of its first link; a chained link of another format ends the song
// there. The stream is opened without seek callbacks, so libvorbisfile only
// ever reads it once from its start to its end: its seeks over a damaged
// stream can crash in libogg (a negative-size copy in ogg_stream_pagein
// under ov_pcm_seek), while that one reading is safe. A hole or a broken
// link anywhere refuses the song whole.
AudioOpenResult DecodeVorbis(FILE *file, AudioFormat *format, std::vector<unsigned char> *samples)
{
    OggVorbis_File vorbis;
    ov_callbacks callbacks = {VorbisRead, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(file, &vorbis, nullptr, 0, callbacks) != 0)
        return AOR_DAMAGED;
    const vorbis_info *info = ov_info(&vorbis, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
        ov_clear(&vorbis);
        return AOR_UNSUPPORTED;
    }
    *format = AudioFormat{static_cast<int>(info->rate), info->channels, AST_S16LE};
    AudioOpenResult result = AOR_OK;
    // Room for a song of the game's bit rate (about 110 kbit/s, a twelfth of
    // the samples' size) and more, taken at once: growing the buffer would
    // copy it and touch fresh pages again, a good part of a long song's
    // decoding time. Room never written is never touched.
    struct stat file_stat;
    if (fstat(fileno(file), &file_stat) == 0 && file_stat.st_size > 0) {
        try {
            samples->reserve(std::min(max_song_bytes, static_cast<size_t>(file_stat.st_size) * 16));
        } catch (const std::bad_alloc &) {
            result = AOR_NO_MEMORY;
        }
    }
    unsigned char block[16384];
    while (result == AOR_OK) {
        long bytes = ov_read(&vorbis, reinterpret_cast<char *>(block), static_cast<int>(sizeof(block)), 0, 2, 1,
                             nullptr);
        if (bytes < 0)
            result = AOR_DAMAGED;
        if (bytes <= 0)
            break;
        info = ov_info(&vorbis, -1);
        if (!info || info->channels != format->channels || info->rate != format->rate)
            break;
        if (samples->size() + static_cast<size_t>(bytes) > max_song_bytes) {
            result = AOR_UNSUPPORTED;
            break;
        }
        try {
            samples->insert(samples->end(), block, block + bytes);
        } catch (const std::bad_alloc &) {
            result = AOR_NO_MEMORY;
            break;
        }
    }
    ov_clear(&vorbis);
    return result;
}

}  // namespace

std::unique_ptr<AudioSource> AudioMakeMemorySource(const AudioFormat &format,
                                                   std::shared_ptr<const std::vector<unsigned char>> bytes)
{
    if (!bytes)
        return nullptr;
    return std::unique_ptr<AudioSource>(new (std::nothrow) MemorySource(format, std::move(bytes)));
}

std::unique_ptr<AudioSource> AudioMakeMemorySource(const AudioFormat &format, std::vector<unsigned char> bytes)
{
    try {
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
    LONG want = static_cast<LONG>(std::min<DWORD>(format_chunk.cksize, sizeof(wave)));
    if (mmioRead(mmio, reinterpret_cast<char *>(&wave), want) != want)
        return AOR_DAMAGED;
    AudioFormat format;
    if (!AudioFormatFromWave(wave, &format))
        return AOR_UNSUPPORTED;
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
    return *source ? AOR_OK : AOR_NO_MEMORY;
}

AudioOpenResult AudioReadWaveFile(HMMIO mmio, std::unique_ptr<AudioSource> *source)
{
    if (!mmio)
        return AOR_DAMAGED;
    AudioOpenResult result = ReadWave(mmio, source);
    mmioClose(mmio, 0);
    return result;
}

AudioOpenResult AudioOpenVorbisFile(FILE *file, std::unique_ptr<AudioSource> *source)
{
    if (!file)
        return AOR_DAMAGED;
    AudioFormat format = {0, 0, AST_S16LE};
    std::vector<unsigned char> samples;
    AudioOpenResult result = DecodeVorbis(file, &format, &samples);
    std::fclose(file);
    if (result != AOR_OK)
        return result;
    *source = AudioMakeMemorySource(format, std::move(samples));
    return *source ? AOR_OK : AOR_NO_MEMORY;
}
