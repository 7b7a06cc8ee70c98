// Writes the alarm chime as a RIFF WAVE file: 16-bit PCM, stereo, 22,050 Hz,
// 29,823 frames (1.35 s). Run at build time; the output is embedded in the
// program, so the sound lives in the repository as this source only.
//
// The chime is two soft mallet strikes a fifth apart, D5 (587 Hz) and A5
// (880 Hz), the second 90 ms after the first. Each strike has a sine
// fundamental, a quiet octave and a short inharmonic shimmer that gives the
// metallic onset of a bell. The left channel leans to the low note and the
// right one to the high note, with a slight detune, so the two channels
// differ a little. A cosine fade brings everything to zero by 1.30 s.
//
// Usage: make_chime OUTPUT.wav

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kChannels = 2;
constexpr int kFrames = 29823;
constexpr double kPeakDb = -14.0;
constexpr double kFadeStart = 0.95;
constexpr double kFadeEnd = 1.30;

struct Partial
{
    double ratio;  // of the strike's pitch
    double gain;
    double decay;  // time constant in seconds
};

// Mallet on a bar: strong fundamental, octave a little behind it, and a
// bright inharmonic partial that dies within a tenth of a second.
constexpr Partial kPartials[] = {
    {1.0, 1.00, 0.30},
    {2.0, 0.16, 0.16},
    {2.76, 0.07, 0.06},
    {5.40, 0.025, 0.03},
};

struct Strike
{
    double start;  // seconds
    double pitch;  // Hz
    double gain[kChannels];
    double detune[kChannels];  // Hz added per channel
};

constexpr Strike kStrikes[] = {
    {0.000, 587.33, {1.00, 0.82}, {0.0, 0.6}},
    {0.090, 880.00, {0.78, 0.95}, {0.4, 0.0}},
};

double attack(double t)
{
    // 4 ms raised cosine: no click at the onset.
    constexpr double kAttack = 0.004;
    if (t >= kAttack)
        return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * t / kAttack);
}

double fade(double t)
{
    if (t <= kFadeStart)
        return 1.0;
    if (t >= kFadeEnd)
        return 0.0;
    return 0.5 + 0.5 * std::cos(std::numbers::pi * (t - kFadeStart) / (kFadeEnd - kFadeStart));
}

void put16(std::vector<unsigned char> &out, unsigned value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void put32(std::vector<unsigned char> &out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void putTag(std::vector<unsigned char> &out, const char *tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(tag[i]));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.wav\n", argv[0]);
        return 2;
    }

    std::vector<double> signal(static_cast<std::size_t>(kFrames) * kChannels, 0.0);
    for (int frame = 0; frame < kFrames; ++frame) {
        const double t = static_cast<double>(frame) / kRate;
        for (int channel = 0; channel < kChannels; ++channel) {
            double sum = 0.0;
            for (const Strike &strike : kStrikes) {
                const double local = t - strike.start;
                if (local < 0)
                    continue;
                double strikeSum = 0.0;
                for (const Partial &partial : kPartials) {
                    const double frequency = (strike.pitch + strike.detune[channel]) * partial.ratio;
                    strikeSum += partial.gain * std::exp(-local / partial.decay)
                        * std::sin(2 * std::numbers::pi * frequency * local);
                }
                sum += strike.gain[channel] * attack(local) * strikeSum;
            }
            signal[static_cast<std::size_t>(frame) * kChannels + channel] = sum * fade(t);
        }
    }

    double peak = 0.0;
    for (double s : signal)
        peak = std::fmax(peak, std::fabs(s));
    const double scale = peak > 0 ? 32768.0 * std::pow(10.0, kPeakDb / 20.0) / peak : 0.0;

    const std::uint32_t dataBytes = kFrames * kChannels * 2;
    std::vector<unsigned char> wave;
    wave.reserve(44 + dataBytes);
    putTag(wave, "RIFF");
    put32(wave, 36 + dataBytes);
    putTag(wave, "WAVE");
    putTag(wave, "fmt ");
    put32(wave, 16);
    put16(wave, 1); // PCM
    put16(wave, kChannels);
    put32(wave, kRate);
    put32(wave, kRate * kChannels * 2);
    put16(wave, kChannels * 2);
    put16(wave, 16);
    putTag(wave, "data");
    put32(wave, dataBytes);
    for (double s : signal) {
        const long sample = std::lround(s * scale);
        put16(wave, static_cast<unsigned>(static_cast<std::int16_t>(sample)) & 0xFFFF);
    }

    std::FILE *file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(wave.data(), 1, wave.size(), file) == wave.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
