#pragma once

#include <QByteArray>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Interleaved signed 16-bit frames, ready for the sound device.
struct PcmSound
{
    int channels = 0;
    int sampleRate = 0;
    std::vector<qint16> samples;

    long frames() const { return channels > 0 ? static_cast<long>(samples.size()) / channels : 0; }
};

// Decodes WAVE data held in memory with libsndfile, whatever encoding of
// WAVE the library reads. Nothing for data it cannot read or without frames.
std::shared_ptr<const PcmSound> decodeWave(const QByteArray &bytes);

// One open playback stream of the sound device, used by one thread at a
// time. Destroying it stops what is still queued and closes the device.
class PcmStream
{
public:
    virtual ~PcmStream() = default;
    // Queues frames, blocking until the device takes at least some of them
    // (never longer than the device needs to play a few milliseconds);
    // returns the frames taken, negative when the device failed.
    virtual long write(const qint16 *frames, long count) = 0;
    // Frames queued but not yet heard; starts playing what the writes left
    // waiting. 0 when all has been heard.
    virtual long pendingFrames() = 0;
};

using PcmOpener = std::function<std::unique_ptr<PcmStream>(int channels, int sampleRate)>;

// ALSA's default device, opened and set up for the format; nothing when
// there is no usable device. ALSA's own messages are never printed.
std::unique_ptr<PcmStream> openDefaultPcm(int channels, int sampleRate);

// Plays one sound at a time on a worker thread of its own, which also opens
// and sets up the device. play() returns at once; a sound started while
// another plays stops it.
class SoundPlayer
{
public:
    explicit SoundPlayer(PcmOpener opener = openDefaultPcm);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer &) = delete;
    SoundPlayer &operator=(const SoundPlayer &) = delete;

    // True when the sound was handed to the worker (false only for no sound).
    bool play(std::shared_ptr<const PcmSound> sound);
    void stop();
    bool isPlaying() const;
    // Blocks until nothing plays (also for tests that read what was played).
    void waitUntilIdle();
    // Whether the device could not be opened for the last sound taken up.
    bool deviceFailed() const;

private:
    void run();
    void playOut(const PcmSound &sound, PcmStream &stream);
    bool interrupted() const;

    PcmOpener FOpener;
    mutable std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::shared_ptr<const PcmSound> FNext;
    bool FBusy = false;
    bool FInterrupt = false;
    bool FQuit = false;
    bool FDeviceFailed = false;
    std::thread FWorker;
};
