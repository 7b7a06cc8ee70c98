#include "timing/SoundPlayer.h"

#include <alsa/asoundlib.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

// libsndfile reads the WAVE straight from memory through these.
struct MemoryFile
{
    const char *data;
    sf_count_t size;
    sf_count_t position;
};

sf_count_t memoryLength(void *user)
{
    return static_cast<MemoryFile *>(user)->size;
}

sf_count_t memorySeek(sf_count_t offset, int whence, void *user)
{
    auto *file = static_cast<MemoryFile *>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = file->size;
    const sf_count_t target = base + offset;
    if (target < 0 || target > file->size)
        return -1;
    file->position = target;
    return target;
}

sf_count_t memoryRead(void *buffer, sf_count_t count, void *user)
{
    auto *file = static_cast<MemoryFile *>(user);
    const sf_count_t n = std::clamp<sf_count_t>(file->size - file->position, 0, count);
    std::memcpy(buffer, file->data + file->position, static_cast<size_t>(n));
    file->position += n;
    return n;
}

sf_count_t memoryWrite(const void *, sf_count_t, void *)
{
    return 0;
}

sf_count_t memoryTell(void *user)
{
    return static_cast<MemoryFile *>(user)->position;
}

bool isWaveContainer(int format)
{
    const int container = format & SF_FORMAT_TYPEMASK;
    return container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX || container == SF_FORMAT_RF64;
}

// Short enough that a newer sound is noticed at once, long enough that the
// device is never starved.
constexpr unsigned kLatencyMicroseconds = 100000;

void quietAlsa(const char *, int, const char *, int, const char *, ...)
{
}

class AlsaStream final : public PcmStream
{
public:
    explicit AlsaStream(snd_pcm_t *pcm)
        : FPcm(pcm)
    {
    }

    ~AlsaStream() override
    {
        snd_pcm_drop(FPcm);
        snd_pcm_close(FPcm);
    }

    long write(const qint16 *frames, long count) override
    {
        for (int attempt = 0;; ++attempt) {
            const snd_pcm_sframes_t written = snd_pcm_writei(FPcm, frames, static_cast<snd_pcm_uframes_t>(count));
            if (written >= 0)
                return written;
            // An underrun (the worker was not scheduled in time) or a
            // suspend of the machine: recover and go on where we were.
            if (attempt >= 3 || snd_pcm_recover(FPcm, static_cast<int>(written), 1) < 0)
                return written;
        }
    }

    long pendingFrames() override
    {
        snd_pcm_state_t state = snd_pcm_state(FPcm);
        // A sound shorter than the device's buffer never reached the start
        // threshold.
        if (state == SND_PCM_STATE_PREPARED) {
            if (snd_pcm_start(FPcm) < 0)
                return 0;
            state = snd_pcm_state(FPcm);
        }
        if (state != SND_PCM_STATE_RUNNING && state != SND_PCM_STATE_DRAINING)
            return 0;
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(FPcm, &delay) < 0)
            return 0;
        return std::max<long>(delay, 0);
    }

private:
    snd_pcm_t *FPcm;
};

} // namespace

std::shared_ptr<const PcmSound> decodeWave(const QByteArray &bytes)
{
    MemoryFile memory{bytes.constData(), bytes.size(), 0};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    SNDFILE *file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file)
        return nullptr;
    const auto closeFile = [file] { sf_close(file); };
    if (!isWaveContainer(info.format) || info.channels < 1 || info.samplerate < 1) {
        closeFile();
        return nullptr;
    }
    // Floating-point samples use the whole 16-bit range, not just ±1.
    sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);

    auto sound = std::make_shared<PcmSound>();
    sound->channels = info.channels;
    sound->sampleRate = info.samplerate;
    // Read in blocks rather than trusting the header's frame count with
    // one large allocation.
    constexpr sf_count_t kBlock = 4096;
    for (;;) {
        const size_t used = sound->samples.size();
        sound->samples.resize(used + static_cast<size_t>(kBlock * info.channels));
        const sf_count_t read = sf_readf_short(file, sound->samples.data() + used, kBlock);
        sound->samples.resize(used + static_cast<size_t>(std::max<sf_count_t>(read, 0) * info.channels));
        if (read < kBlock)
            break;
    }
    closeFile();
    if (sound->frames() == 0)
        return nullptr;
    return sound;
}

std::unique_ptr<PcmStream> openDefaultPcm(int channels, int sampleRate)
{
    // Without a sound device ALSA explains itself on stderr; the program
    // stays silent, as it does for every other failure of the sound.
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(quietAlsa); });

    snd_pcm_t *pcm = nullptr;
    // Opened without blocking, so a device held by another program fails
    // at once instead of stalling the user interface.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return nullptr;
    if (snd_pcm_nonblock(pcm, 0) < 0
        || snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                              static_cast<unsigned>(channels), static_cast<unsigned>(sampleRate), 1,
                              kLatencyMicroseconds)
            < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::make_unique<AlsaStream>(pcm);
}

SoundPlayer::SoundPlayer(PcmOpener opener)
    : FOpener(std::move(opener))
{
}

SoundPlayer::~SoundPlayer()
{
    {
        std::lock_guard lock(FMutex);
        FQuit = true;
        FInterrupt = true;
    }
    FWake.notify_all();
    if (FWorker.joinable())
        FWorker.join();
}

bool SoundPlayer::play(std::shared_ptr<const PcmSound> sound)
{
    if (!sound || sound->frames() <= 0)
        return false;
    // The device is opened by the worker: a slow sound server must never
    // stall the caller, which is the user interface.
    std::shared_ptr<const PcmSound> replaced; // released outside the lock
    {
        std::lock_guard lock(FMutex);
        if (!FWorker.joinable())
            FWorker = std::thread([this] { run(); });
        replaced = std::exchange(FNext, std::move(sound));
        FInterrupt = true;
    }
    FWake.notify_all();
    return true;
}

void SoundPlayer::stop()
{
    std::shared_ptr<const PcmSound> dropped;
    {
        std::lock_guard lock(FMutex);
        dropped = std::exchange(FNext, nullptr);
        FInterrupt = true;
    }
    FWake.notify_all();
}

bool SoundPlayer::isPlaying() const
{
    std::lock_guard lock(FMutex);
    return FBusy || FNext;
}

void SoundPlayer::waitUntilIdle()
{
    std::unique_lock lock(FMutex);
    FIdle.wait(lock, [this] { return !FBusy && !FNext; });
}

bool SoundPlayer::interrupted() const
{
    std::lock_guard lock(FMutex);
    return FInterrupt;
}

bool SoundPlayer::deviceFailed() const
{
    std::lock_guard lock(FMutex);
    return FDeviceFailed;
}

void SoundPlayer::run()
{
    std::unique_lock lock(FMutex);
    for (;;) {
        FWake.wait(lock, [this] { return FQuit || FNext; });
        if (FQuit)
            break;
        std::shared_ptr<const PcmSound> sound = std::exchange(FNext, nullptr);
        FInterrupt = false;
        FBusy = true;
        lock.unlock();
        // The previous sound's stream is closed by now, so a device that
        // plays one stream at a time is free for this one.
        std::unique_ptr<PcmStream> stream = FOpener(sound->channels, sound->sampleRate);
        const bool opened = stream != nullptr;
        if (stream)
            playOut(*sound, *stream);
        stream.reset();
        lock.lock();
        FDeviceFailed = !opened;
        FBusy = false;
        FIdle.notify_all();
    }
    FNext = nullptr;
    FIdle.notify_all();
}

void SoundPlayer::playOut(const PcmSound &sound, PcmStream &stream)
{
    const long total = sound.frames();
    // Writes of 20 ms keep the worker quick to notice a newer sound.
    const long chunk = std::max(1, sound.sampleRate / 50);
    long done = 0;
    while (done < total) {
        if (interrupted())
            return;
        const long taken = stream.write(sound.samples.data() + done * sound.channels, std::min(chunk, total - done));
        if (taken < 0)
            return;
        done += taken;
    }

    // Let the device play what it still holds; a newer sound or the end of
    // the program cuts this short. A device that never reports the end is
    // given up after the time its queue should have taken.
    long pending = stream.pendingFrames();
    const auto giveUp = std::chrono::steady_clock::now()
        + std::chrono::milliseconds(pending * 1000 / sound.sampleRate + 1000);
    while (pending > 0 && std::chrono::steady_clock::now() < giveUp) {
        const auto slice = std::chrono::milliseconds(std::clamp(pending * 1000 / sound.sampleRate, 1L, 20L));
        std::unique_lock lock(FMutex);
        if (FWake.wait_for(lock, slice, [this] { return FInterrupt; }))
            return;
        lock.unlock();
        pending = stream.pendingFrames();
    }
}
