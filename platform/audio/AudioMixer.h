// The mixer behind every sound and song: a set of voices, each reading PCM
// from its source, converted and resampled to the mixer's output (32-bit
// float, stereo, interleaved) and added up at its own gain.
//
// The device's audio callback calls Mix on its own thread; every voice
// operation takes the mixer's lock. A song whose next frames are not
// decoded yet is silent in that mix and goes on from the same place in the
// next, so its position counts only what was heard. A test can call Mix
// directly into a buffer, without a device; its mixer waits for the songs'
// decoding instead (SetWaitForSources), so what it hears does not depend on
// the decoders' pace.
//
// A wait of a voice that has been heard since it was last moved is a
// dropout of the song's own (its decoder fell behind) and is counted and
// told; the wait for a voice's first frames after it was made or moved is
// the time the move takes and is neither.
//
// Where a song's decoder skipped damaged data (a hole), the voice's place
// moves on by the hole's frames as it reads past it (a song resampled, up
// to the converter's 512 held-back frames before they are heard): its place
// stays the song's own and its length what the song's pages say.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

struct _SDL_AudioStream;

enum AudioSampleType {
    AST_U8,     // unsigned 8-bit
    AST_S16LE,  // signed 16-bit, little-endian
};

struct AudioFormat {
    int rate;      // frames per second
    int channels;  // 1 or 2
    AudioSampleType type;

    int FrameBytes() const { return channels * (type == AST_U8 ? 1 : 2); }
};

// Read's answer when the frames at the source's place are not decoded yet.
const long AUDIO_SOURCE_WAITING = -1;

// Where a voice's samples come from: a block in memory or a song decoded
// while it plays. The mixer calls every method with its lock held.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual const AudioFormat &Format() const = 0;
    // Copies up to frames frames; the number copied, 0 at the end (or after
    // damaged data, which ends the sound), or AUDIO_SOURCE_WAITING.
    virtual long Read(void *buffer, long frames) = 0;
    // False when the source cannot move there (out of range, or past damage).
    virtual bool Seek(long frame) = 0;
    virtual long Length() const = 0;  // in frames
    // Whether damaged data ended the source.
    virtual bool Broken() const { return false; }
    // Frames of the source passed over just before what the last Read gave
    // (or before the end it met): a hole where damaged data was skipped.
    // The source's place goes on after them, so it keeps its length.
    virtual long Skipped() const { return 0; }
    // Whether the source holds damaged data that it plays past (its holes).
    virtual bool HoldsDamage() const { return false; }
    // Waits until Read has something to answer but AUDIO_SOURCE_WAITING;
    // false when that does not come within seconds.
    virtual bool WaitReady() { return true; }
    // Tests: waits until all the source keeps decoded ahead is there (or
    // its end, where damage ends it); false when that does not come within
    // seconds.
    virtual bool WaitAheadForTests() { return true; }
};

class AudioMixer;

// How a voice reached the end of its source.
enum AudioVoiceEnd {
    AVE_ENDED,       // it stopped there
    AVE_CAME_ROUND,  // it was looping and went on from its first frame without a gap
    AVE_BROKEN,      // damaged data ended it early, for good
};

// Called on the mixing thread, with the mixer locked, when a voice reaches
// the end of its source.
typedef void (*AudioVoiceEndCB)(void *user, AudioVoiceEnd end);
// Called on the mixing thread, with the mixer locked, for each mix a playing
// voice fell silent in because its decoder was behind (see above).
typedef void (*AudioVoiceWaitCB)(void *user);

class AudioVoice {
public:
    // Null when the source's format cannot be converted.
    static std::unique_ptr<AudioVoice> Create(AudioMixer &mixer, std::unique_ptr<AudioSource> source);
    ~AudioVoice();

    // A voice that stops at its end (a sound effect) is no longer playing
    // afterwards; one that does not (a song) stays started, silent at its
    // end, until it is stopped or moved back.
    void SetStopAtEnd(bool stop_at_end);
    void SetEndCallback(AudioVoiceEndCB callback, void *user);
    void SetWaitCallback(AudioVoiceWaitCB callback, void *user);

    // Starting a voice that is already playing changes only its looping.
    void Start(bool looping);
    // A looping voice comes round from its last frame to its first within
    // one mix; the end callback is called as that join is heard.
    void SetLooping(bool looping);
    void Stop();
    bool IsPlaying() const;
    bool IsLooping() const;
    bool IsAtEnd() const;

    // Volume in hundredths of a decibel, -10000 (silence) to 0 (unchanged).
    void SetVolume(long hundredths_db);
    long GetVolume() const;

    // Positions are in frames of the source; a position past the end is the
    // end, and so is any position of a source that can no longer move.
    void SetPosition(long frame);
    long GetPosition() const;
    long GetLength() const;
    const AudioFormat &GetFormat() const;

    // Hands the voice a new source of the same format; playing goes on from
    // the same place. False when the format differs.
    bool ReplaceSource(std::unique_ptr<AudioSource> source);

    // The gain of a volume: 10^(v/2000), and exactly 0 at -10000.
    static float GainOfVolume(long hundredths_db);

private:
    friend class AudioMixer;
    AudioVoice(AudioMixer &mixer, std::unique_ptr<AudioSource> source, _SDL_AudioStream *stream);
    void MixInto(float *out, int frames);
    void Rewind(long frame);
    bool Refill();
    long HeardPosition() const;

    AudioMixer &m_mixer;
    std::unique_ptr<AudioSource> m_source;
    _SDL_AudioStream *m_stream;
    bool m_playing;
    bool m_looping;
    bool m_stop_at_end;
    bool m_resampling;
    bool m_source_done;  // the source is read out and the converter flushed
    bool m_at_end;
    bool m_end_armed;    // the end callback is due when the end is reached
    long m_volume;
    float m_gain;
    long m_read_frame;   // next frame to be read from the source
    long m_start_frame;  // where the voice was last moved to, less a length per join heard
    long m_out_frames;   // output frames mixed since then
    int m_joins_ahead;   // times the source came round that are not heard yet
    AudioVoiceEndCB m_end_cb;
    void *m_end_user;
    AudioVoiceWaitCB m_wait_cb;
    void *m_wait_user;
    std::vector<unsigned char> m_read_buffer;
    std::vector<float> m_mix_buffer;
};

class AudioMixer {
public:
    explicit AudioMixer(int rate);
    ~AudioMixer();

    int GetRate() const { return m_rate; }
    // Fills frames stereo frames (2 x frames floats) with the sum of all
    // playing voices. A sum within half of full scale comes out as it is; a
    // louder one is limited (see Limit), so no sample reaches -1 or 1.
    void Mix(float *out, int frames);
    int GetVoiceCount() const;
    void SetWaitForSources(bool wait);
    // How many times a playing voice fell silent within a mix because its
    // source's next frames were not decoded yet, once heard (see above).
    long GetSourceWaits() const;

private:
    friend class AudioVoice;
    void Add(AudioVoice *voice);
    void Remove(AudioVoice *voice);
    void Limit(float *out, int frames);

    int m_rate;
    bool m_wait_for_sources;
    long m_source_waits;
    mutable std::mutex m_lock;
    std::vector<AudioVoice *> m_voices;
    // How far below 1 the limiter's gain on the sum is (0 unless a loud sum
    // pulled it down), the frames it holds before coming back, and the share
    // of the cut kept from one frame to the next as it comes back.
    float m_limit_cut;
    long m_limit_hold;
    long m_limit_hold_frames;
    float m_limit_release;
};
