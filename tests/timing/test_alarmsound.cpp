/*
 * Checks the bundled chime resource's wave header and sound, decodeWave's conversion of wave bytes
 * to 16-bit samples and its refusals, SoundPlayer's worker thread against a scripted device, and
 * end-to-end playback through test::AlsaCapture. FakeDevice hands out FakeStreams through a
 * PcmOpener. Device and streams share one mutex and condition variable, so a test can block
 * writes, fake frames still pending in the device, make it serve one stream at a time, and wait on
 * what was written. The shared Stream records outlive the stream objects, so closing and written
 * samples can be checked after the player lets go.
 */
#include "timing/AlarmSound.h"

#include "support/TempDir.h"
#include "timing/SoundPlayer.h"

#include <gtest/gtest.h>

#include "support/AlsaCapture.h"

#include <QFile>
#include <QtEndian>

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <thread>

namespace {

// 29823 frames of 4 bytes (stereo, 16 bit) make a 119292-byte data chunk; at 22050 Hz that lasts
// about 1.3525 s.
constexpr int kChimeFrames = 29823;
constexpr int kChimeRate = 22050;
// 12 bytes of RIFF header, 24 of fmt chunk and 8 of data chunk header.
constexpr int kHeaderBytes = 44;

QByteArray chimeBytes()
{
    // An empty array when the resource is missing; the size assertion in the header test then
    // fails before any fixed-offset read.
    QFile file(QStringLiteral(":/WAVE/SOUND"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// No bounds check: callers make sure offset + 4 bytes lie inside the array.
quint32 le32(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

quint16 le16(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

std::vector<qint16> samplesOf(const QByteArray &pcm)
{
    // Samples are interleaved as the file stores them; an odd trailing byte is dropped by the
    // halving.
    std::vector<qint16> samples(static_cast<size_t>(pcm.size() / 2));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(pcm.constData() + 2 * i);
    return samples;
}

std::vector<qint16> chimeSamples()
{
    // Assumes the chime's header is the canonical 44 bytes, as the header test checks.
    return samplesOf(chimeBytes().mid(kHeaderBytes));
}

// A canonical 44-byte header in front of the given sample bytes.
QByteArray makeWave(quint16 format, quint16 channels, quint32 rate, quint16 bits, const QByteArray &data)
{
    QByteArray wave;
    const auto put32 = [&](quint32 v) { wave.append(reinterpret_cast<const char *>(&v), 4); };
    const auto put16 = [&](quint16 v) { wave.append(reinterpret_cast<const char *>(&v), 2); };
    // Bytes per frame; for stereo 16-bit that is 2 × 16 / 8 = 4, giving a byte rate of 22050 × 4 =
    // 88200.
    const quint16 block = static_cast<quint16>(channels * bits / 8);
    wave.append("RIFF");
    // The RIFF size counts everything after its first 8 bytes: "WAVE" (4), the fmt chunk (24) and
    // the data chunk header (8) make the 36, plus the samples.
    put32(static_cast<quint32>(36 + data.size()));
    wave.append("WAVEfmt ");
    // A 16-byte fmt chunk: the plain form with no extension.
    put32(16);
    put16(format);
    put16(channels);
    put32(rate);
    put32(rate * block);
    put16(block);
    put16(bits);
    wave.append("data");
    put32(static_cast<quint32>(data.size()));
    wave.append(data);
    return wave;
}

double rms(const std::vector<qint16> &samples, size_t from, size_t to)
{
    // Covers [from, to); to must be greater than from, or the division is by zero.
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

// Strength of one frequency in a mono signal (Goertzel).
double magnitude(const std::vector<double> &signal, double frequency, int rate)
{
    // Goertzel recurrence: s0 = x + c·s1 − s2 with c = 2cos(2πf/rate). At f = rate/4 (5512.5 Hz) c
    // is 0, so the recurrence only negates every other state.
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / rate);
    double s1 = 0, s2 = 0;
    for (double x : signal) {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // This combination of the last two states is the DFT magnitude at that frequency without its
    // phase; a longer signal yields larger values, so magnitudes compare only within one signal.
    return std::sqrt(s1 * s1 + s2 * s2 - coefficient * s1 * s2);
}

TEST(Chime, IsAStereo16BitWaveOfAboutOneAndAThirdSeconds)
{
    const QByteArray wave = chimeBytes();
    // ASSERT rather than EXPECT, so a short or missing resource stops here before the fixed-offset
    // reads.
    ASSERT_EQ(wave.size(), kHeaderBytes + kChimeFrames * 4);
    EXPECT_EQ(wave.left(4), "RIFF");
    // The RIFF size is the file size minus its first 8 bytes.
    EXPECT_EQ(le32(wave, 4), quint32(wave.size() - 8));
    EXPECT_EQ(wave.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(wave, 16), 16u);
    EXPECT_EQ(le16(wave, 20), 1u); // PCM
    EXPECT_EQ(le16(wave, 22), 2u);
    EXPECT_EQ(le32(wave, 24), quint32(kChimeRate));
    // Byte rate 22050 × 4 and block alignment 4 = 2 channels × 2 bytes.
    EXPECT_EQ(le32(wave, 28), 88200u);
    EXPECT_EQ(le16(wave, 32), 4u);
    EXPECT_EQ(le16(wave, 34), 16u);
    EXPECT_EQ(wave.mid(36, 4), "data");
    EXPECT_EQ(le32(wave, 40), quint32(kChimeFrames * 4));
    EXPECT_NEAR(double(kChimeFrames) / kChimeRate, 1.35, 0.01);
}

TEST(Chime, SoundsLikeTheChime)
{
    const std::vector<qint16> samples = chimeSamples();
    ASSERT_EQ(samples.size(), size_t(kChimeFrames) * 2);

    int peak = 0;
    for (qint16 s : samples)
        peak = std::max(peak, std::abs(int(s)));
    // The peak in dB below full scale; −14 dB means a peak near 32768 × 10^−0.7 ≈ 6540.
    EXPECT_NEAR(20 * std::log10(peak / 32768.0), -14.0, 1.0);

    // Loudest within the first 0.4 s, fading after, silent from 1.30 s.
    const size_t window = size_t(0.4 * kChimeRate) * 2;
    // window is 0.4 s of frames times two interleaved samples: size_t(8820) × 2 = 17640 samples.
    // The three windows then cover 0–0.4 s, 0.4–0.8 s and 0.8–1.2 s.
    const double first = rms(samples, 0, window);
    EXPECT_GT(first, 2 * rms(samples, window, 2 * window));
    EXPECT_GT(rms(samples, window, 2 * window), rms(samples, 2 * window, 3 * window));
    // size_t(28665) × 2 = 57330, so the last 59646 − 57330 = 2316 samples (1158 frames) must all
    // be zero.
    const size_t silentFrom = size_t(1.30 * kChimeRate) * 2;
    EXPECT_TRUE(std::all_of(samples.begin() + long(silentFrom), samples.end(), [](qint16 s) { return s == 0; }));

    // Two channels, alike but not the same.
    std::vector<double> left, right, mix;
    // Even indexes are left and odd are right. The mix adds both channels, so the spectrum below
    // sees both.
    for (size_t i = 0; i + 1 < window; i += 2) {
        left.push_back(samples[i]);
        right.push_back(samples[i + 1]);
        mix.push_back(double(samples[i]) + samples[i + 1]);
    }
    double cross = 0, ll = 0, rr = 0, differing = 0;
    for (size_t i = 0; i < left.size(); ++i) {
        cross += left[i] * right[i];
        ll += left[i] * left[i];
        rr += right[i] * right[i];
        differing += left[i] != right[i] ? 1 : 0;
    }
    // Normalised cross-correlation above 0.5 means the channels move together; the count above 0.5
    // means more than half the frames still hold two different values.
    EXPECT_GT(cross / std::sqrt(ll * rr), 0.5);
    EXPECT_GT(differing / double(left.size()), 0.5);

    // The two strongest partials lie near 590 Hz and 880 Hz.
    std::vector<std::pair<double, double>> spectrum; // magnitude, frequency
    // 781 probe frequencies, 100 to 4000 Hz in 5 Hz steps.
    for (double f = 100; f <= 4000; f += 5)
        spectrum.emplace_back(magnitude(mix, f, kChimeRate), f);
    // Sorting through reverse iterators puts the largest magnitude first; equal magnitudes are
    // ordered by frequency.
    std::sort(spectrum.rbegin(), spectrum.rend());
    const double strongest = spectrum[0].second;
    // The second partial is the strongest probe more than 60 Hz from the first, so neighbouring
    // probes on the same peak's slope are skipped.
    const auto second = std::find_if(spectrum.begin(), spectrum.end(),
                                     [&](const auto &p) { return std::abs(p.second - strongest) > 60; });
    ASSERT_NE(second, spectrum.end());
    // Names the two partials by pitch, whichever of them is the stronger.
    const double low = std::min(strongest, second->second);
    const double high = std::max(strongest, second->second);
    EXPECT_NEAR(low, 590, 15);
    EXPECT_NEAR(high, 880, 15);
}

TEST(DecodeWave, ReadsWhatLibsndfileReadsAsSixteenBit)
{
    {
        SCOPED_TRACE("the chime");
        const auto sound = decodeWave(chimeBytes());
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->channels, 2);
        EXPECT_EQ(sound->sampleRate, kChimeRate);
        EXPECT_EQ(sound->samples, chimeSamples());
    }
    {
        SCOPED_TRACE("8-bit mono");
        // 8-bit samples are unsigned around 0x80: 0x80 → 0, 0xff → (255 − 128) × 256 = 32512, 0x00
        // → −128 × 256 = −32768.
        const auto sound = decodeWave(makeWave(1, 1, 8000, 8, QByteArray("\x80\xff\x00", 3)));
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->channels, 1);
        EXPECT_EQ(sound->sampleRate, 8000);
        EXPECT_EQ(sound->samples, (std::vector<qint16>{0, 32512, -32768}));
    }
    {
        SCOPED_TRACE("32-bit float stereo");
        const float values[] = {0.5f, -1.0f};
        // Format 3 is IEEE float. 8 bytes over 2 channels × 4 bytes give one frame; 0.5 and −1.0
        // scale to about 16384 and −32767, and the tolerance of 2 allows for the scale factor and
        // rounding.
        const auto sound = decodeWave(makeWave(3, 2, 44100, 32, QByteArray(reinterpret_cast<const char *>(values), 8)));
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->frames(), 1);
        ASSERT_EQ(sound->samples.size(), 2u);
        EXPECT_NEAR(sound->samples[0], 16384, 2);
        EXPECT_NEAR(sound->samples[1], -32767, 2);
    }
}

TEST(DecodeWave, RejectsWhatIsNoUsableWave)
{
    const QByteArray chime = chimeBytes();
    // Each row breaks the file at a different level: no bytes, no RIFF tag, a header cut inside
    // the fmt chunk, a valid header with zero frames, and a wrong container tag in front of
    // otherwise intact chime bytes.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } rows[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("this is no sound")},
        {"cut_inside_header", chime.left(30)},
        {"no_frames", makeWave(1, 2, 22050, 16, QByteArray())},
        {"not_a_wave_container", QByteArray("FORM").append(chime.mid(4))},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(decodeWave(row.bytes));
    }
}

// A sound device whose progress the test controls.
class FakeDevice
{
public:
    // One record per opened stream. It is shared with its FakeStream, so the test can read it
    // after the player has destroyed the stream; written holds interleaved samples.
    struct Stream
    {
        std::vector<qint16> written;
        bool closed = false;
        bool holding = false;
        long holdAfter = -1; // frames taken before writes block until released
    };

    class FakeStream final : public PcmStream
    {
    public:
        FakeStream(FakeDevice &device, std::shared_ptr<Stream> stream)
            : FDevice(device)
            , FStream(std::move(stream))
        {
        }
        // Marks the record closed under the lock and wakes waiters; closing is the only sign the
        // test gets that the player has released the device.
        ~FakeStream() override
        {
            std::lock_guard lock(FDevice.FMutex);
            FStream->closed = true;
            FDevice.FChanged.notify_all();
        }
        long write(const qint16 *frames, long count) override
        {
            std::unique_lock lock(FDevice.FMutex);
            // written counts samples, so the frame limit is multiplied by the channel count. With
            // holdAfter 2205 in stereo, the first write that starts with 4410 or more samples
            // stored blocks, so a stream can hold a little more than the limit.
            if (FStream->holdAfter >= 0 && long(FStream->written.size()) >= FStream->holdAfter * FDevice.FChannels) {
                FStream->holding = true;
                FDevice.FChanged.notify_all();
                // Only release() ends the wait. FReleased is never reset, so after one release no
                // stream of this device blocks again.
                FDevice.FChanged.wait(lock, [this] { return FDevice.FReleased; });
                FStream->holding = false;
            }
            // Uses the channel count of the latest open, which is the one each stream was opened
            // with, since tests open streams of one sound only.
            FStream->written.insert(FStream->written.end(), frames, frames + count * FDevice.FChannels);
            FDevice.FChanged.notify_all();
            return count;
        }
        long pendingFrames() override
        {
            std::lock_guard lock(FDevice.FMutex);
            // Device-wide, not per stream: the test sets how many frames the device claims are
            // still to be played.
            return FDevice.FPending;
        }

    private:
        FakeDevice &FDevice;
        std::shared_ptr<Stream> FStream;
    };

    // The lambda keeps a pointer to this device, so the device must outlive every player that uses
    // it. In exclusive mode it refuses (returns nullptr) while any earlier stream is still open.
    // std::exchange hands a pending hold to this stream alone and clears it.
    PcmOpener opener()
    {
        return [this](int channels, int) -> std::unique_ptr<PcmStream> {
            std::lock_guard lock(FMutex);
            if (FExclusive && std::any_of(FStreams.begin(), FStreams.end(), [](const auto &s) { return !s->closed; }))
                return nullptr;
            FChannels = channels;
            auto stream = std::make_shared<Stream>();
            stream->holdAfter = std::exchange(FHoldNextAfter, -1);
            FStreams.push_back(stream);
            return std::make_unique<FakeStream>(*this, stream);
        };
    }

    void holdNextStreamAfter(long frames) { FHoldNextAfter = frames; }
    void setExclusive(bool exclusive) { FExclusive = exclusive; }
    void setPending(long frames)
    {
        std::lock_guard lock(FMutex);
        FPending = frames;
    }
    void release()
    {
        std::lock_guard lock(FMutex);
        FReleased = true;
        FChanged.notify_all();
    }

    // Waits (bounded, against a hang) until the condition on the streams holds.
    bool waitFor(const std::function<bool(const std::vector<std::shared_ptr<Stream>> &)> &condition)
    {
        std::unique_lock lock(FMutex);
        // Bounded at 30 s so a broken player fails the test instead of hanging it; false means the
        // condition never held.
        return FChanged.wait_for(lock, std::chrono::seconds(30), [&] { return condition(FStreams); });
    }

    std::vector<std::shared_ptr<Stream>> streams()
    {
        // A copy of the list taken under the lock; the Stream records themselves are still shared
        // with live streams.
        std::lock_guard lock(FMutex);
        return FStreams;
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::vector<std::shared_ptr<Stream>> FStreams;
    long FHoldNextAfter = -1;
    long FPending = 0;
    int FChannels = 1;
    bool FExclusive = false;
    bool FReleased = false;
};

TEST(SoundPlayer, SecondSoundDuringPlaybackStopsTheFirstAndStartsFromTheBeginning)
{
    const auto chime = decodeWave(chimeBytes());
    ASSERT_TRUE(chime);
    FakeDevice device;
    SoundPlayer player(device.opener());

    // 2205 frames, a tenth of a second, so the first sound is held in the middle of its playback.
    device.holdNextStreamAfter(kChimeRate / 10);
    ASSERT_TRUE(player.play(chime));
    // Waits until the first stream blocks inside write, so the second play surely arrives during
    // playback.
    ASSERT_TRUE(device.waitFor([](const auto &s) { return s.size() == 1 && s[0]->holding; }));

    // Returns while the first sound's device is still busy.
    ASSERT_TRUE(player.play(chime));
    // The second play must return while the first stream's writer is still blocked; only then is
    // the device released.
    EXPECT_TRUE(player.isPlaying());
    device.release();
    player.waitUntilIdle();

    const auto streams = device.streams();
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_TRUE(streams[0]->closed);
    ASSERT_LT(streams[0]->written.size(), chime->samples.size());
    EXPECT_GE(streams[0]->written.size(), size_t(kChimeRate / 10) * 2);
    // The first stream's samples are an unbroken prefix of the chime: it was cut short, not
    // skipped through.
    EXPECT_TRUE(std::equal(streams[0]->written.begin(), streams[0]->written.end(), chime->samples.begin()));
    EXPECT_TRUE(streams[1]->closed);
    // The second sound starts over from the chime's first frame.
    EXPECT_EQ(streams[1]->written, chime->samples);
}

TEST(SoundPlayer, DeviceForOneStreamIsFreedForTheNewSound)
{
    const auto chime = decodeWave(chimeBytes());
    FakeDevice device;
    // A device that serves one open stream at a time: the second open succeeds only once the
    // player has closed the first stream.
    device.setExclusive(true);
    // 1 << 30 (1073741824) pending frames keep the first stream looking busy after all its samples
    // are written.
    device.setPending(1 << 30); // still playing what it was given
    SoundPlayer player(device.opener());

    ASSERT_TRUE(player.play(chime));
    ASSERT_TRUE(
        device.waitFor([&](const auto &s) { return !s.empty() && s[0]->written.size() == chime->samples.size(); }));
    ASSERT_TRUE(player.play(chime));
    device.setPending(0);
    player.waitUntilIdle();

    const auto streams = device.streams();
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_TRUE(streams[0]->closed);
    EXPECT_EQ(streams[1]->written, chime->samples);
}

TEST(SoundPlayer, NoSoundIsFalseAndNoDeviceIsReportedByTheWorker)
{
    // An opener that always fails. A null sound is refused at once, while a real one is accepted
    // and the failure shows only later through deviceFailed.
    SoundPlayer player([](int, int) { return std::unique_ptr<PcmStream>(); });
    EXPECT_FALSE(player.play(nullptr));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.play(decodeWave(chimeBytes())));
    player.waitUntilIdle();
    EXPECT_TRUE(player.deviceFailed());
    EXPECT_FALSE(player.isPlaying());
}

// A sound server that is slow to answer holds up the worker, never the caller.
TEST(SoundPlayer, TheDeviceIsOpenedOnTheWorkerAndPlayReturnsAtOnce)
{
    const auto chime = decodeWave(chimeBytes());
    std::mutex mutex;
    std::condition_variable changed;
    bool opening = false, answer = false;
    std::thread::id openedOn;
    FakeDevice device;
    const PcmOpener fast = device.opener();
    // Blocks the worker inside open, under the test's own mutex, until the test sets answer, then
    // opens through the fake device. The thread id shows which thread opened it.
    SoundPlayer player([&](int channels, int rate) {
        std::unique_lock lock(mutex);
        openedOn = std::this_thread::get_id();
        opening = true;
        changed.notify_all();
        changed.wait(lock, [&] { return answer; });
        return fast(channels, rate);
    });

    ASSERT_TRUE(player.play(chime)); // returns although the device has not answered
    {
        std::unique_lock lock(mutex);
        // Both waits release the mutex while waiting, so the test and the blocked opener take
        // turns on it.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return opening; }));
        EXPECT_NE(openedOn, std::this_thread::get_id());
        EXPECT_TRUE(player.isPlaying());
        answer = true;
        changed.notify_all();
    }
    player.waitUntilIdle();
    EXPECT_FALSE(player.deviceFailed());
    ASSERT_EQ(device.streams().size(), 1u);
    EXPECT_EQ(device.streams()[0]->written, chime->samples);
}

TEST(SoundPlayer, EndsItsThreadWhileASoundPlays)
{
    const auto chime = decodeWave(chimeBytes());
    FakeDevice device;
    // The device never drains, so leaving the block must stop the player's thread and close the
    // stream without waiting for the end of playback.
    device.setPending(1 << 30);
    {
        SoundPlayer player(device.opener());
        ASSERT_TRUE(player.play(chime));
        ASSERT_TRUE(
        device.waitFor([&](const auto &s) { return !s.empty() && s[0]->written.size() == chime->samples.size(); }));
        EXPECT_TRUE(player.isPlaying());
    }
    EXPECT_TRUE(device.streams()[0]->closed);
}

class AlsaFileDevice : public ::testing::Test
{
protected:
    void useConfig(const QByteArray &config) { FCapture.useConfig(config); }
    QString capturePath() const { return FCapture.capturePath(); }
    QByteArray captured() const { return FCapture.captured(); }

    test::AlsaCapture FCapture;
    // Holds files the test writes itself, apart from the capture.
    test::TempDir FHome; // for files of the test itself
};

TEST_F(AlsaFileDevice, PlaysTheChimeFramesIntoTheDevice)
{
    // PlayResourceSound uses the shared resourceSoundPlayer, so the test waits for it to go idle
    // before reading the capture.
    ASSERT_TRUE(PlayResourceSound(QStringLiteral("SOUND")));
    resourceSoundPlayer().waitUntilIdle();
    EXPECT_FALSE(resourceSoundPlayer().deviceFailed());
    const QByteArray frames = captured();
    EXPECT_EQ(frames.size(), kChimeFrames * 4);
    // The device got the chime's data chunk byte for byte, with no conversion and no header.
    EXPECT_TRUE(frames == chimeBytes().mid(kHeaderBytes));
    const std::vector<qint16> samples = samplesOf(frames);
    ASSERT_FALSE(samples.empty());
    // An RMS above 300 rules out a capture of silence of the right length.
    EXPECT_GT(rms(samples, 0, samples.size()), 300);
}

TEST_F(AlsaFileDevice, NameLetterCaseIsIgnored)
{
    ASSERT_TRUE(PlayResourceSound(QStringLiteral("Sound")));
    resourceSoundPlayer().waitUntilIdle();
    EXPECT_EQ(captured().size(), kChimeFrames * 4);
}

TEST_F(AlsaFileDevice, NameWithoutWaveResourcePlaysNothing)
{
    const QString names[] = {QStringLiteral("NOSUCH"), QString(), QStringLiteral("../WAVE/SOUND"),
                             QStringLiteral("NOTAWAVE")};
    // Each name must be refused before any playback, so the capture file is never created.
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(PlayResourceSound(name));
    }
    resourceSoundPlayer().waitUntilIdle();
    EXPECT_FALSE(QFile::exists(capturePath()));
}

TEST_F(AlsaFileDevice, AnyWaveTheLibraryReadsPlays)
{
    QByteArray bytes;
    // 800 alternating 8-bit samples, 0x40 → −16384 and 0xC0 → 16384, which arrive as 800 × 2 bytes
    // of 16-bit mono.
    for (int i = 0; i < 800; ++i)
        bytes.append(char(i % 2 ? 0xC0 : 0x40));
    ASSERT_TRUE(resourceSoundPlayer().play(decodeWave(makeWave(1, 1, 8000, 8, bytes))));
    resourceSoundPlayer().waitUntilIdle();
    EXPECT_EQ(captured().size(), 800 * 2);
}

TEST_F(AlsaFileDevice, NoSoundDeviceIsReportedByThePlayerAndPrintsNothing)
{
    // Points the default device at card 97 so that opening the device fails.
    useConfig("pcm.!default { type hw; card 97 }\n");
    const QString errors = FHome.file(QStringLiteral("stderr.txt"));
    // Sends stderr to a file until the player is idle, then restores it, so anything the sound
    // library prints on failure is caught; the file must stay empty.
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(errors.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    // Playing is still handed over successfully; the failure appears only in deviceFailed.
    const bool handedOver = PlayResourceSound(QStringLiteral("SOUND"));
    resourceSoundPlayer().waitUntilIdle();
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);

    EXPECT_TRUE(handedOver);
    EXPECT_TRUE(resourceSoundPlayer().deviceFailed());
    EXPECT_EQ(FHome.read(QStringLiteral("stderr.txt")), QByteArray());
}

} // namespace
