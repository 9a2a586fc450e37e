// Writes the game's sound clips: short synthesized WAV files (16-bit mono) and a manifest with
// their lengths, which the game registers so the headless audio model knows when a sound ends.
//
//   popit_soundgen <output folder>
//
// Everything is computed from fixed parameters and a fixed noise seed, so a run writes the same
// bytes every time.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int SampleRate = 22050;
constexpr double Pi = 3.14159265358979323846;

using Samples = std::vector<double>;

// Rounds to the nearest whole sample: 0.002 s is 44.1 samples and gives 44.
int Count(double seconds) { return static_cast<int>(std::lround(seconds * SampleRate)); }
double TimeOf(int i) { return static_cast<double>(i) / SampleRate; }

// Deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(uint32_t seed) : _state(seed) {}
    double Next() {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
        // platform.
        _state = _state * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones in this kind of generator. The remaining 24
        // bits divided by 2^23 lie from 0 to just under 2, so the result can be -1 but stays just
        // below 1.
        return static_cast<double>(_state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

private:
    uint32_t _state;
};

// A sine whose frequency glides exponentially from f0 to f1 over the clip, with an exponential
// decay of the given time constant and a short attack against clicks.
Samples Chirp(double seconds, double f0, double f1, double decay, double attack = 0.003) {
    Samples out(static_cast<size_t>(Count(seconds)));
    // The phase is summed step by step because the frequency changes. Computing sin(2 * Pi * f *
    // t) from the current f would give the wrong pitch during the glide.
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = TimeOf(static_cast<int>(i));
        // Equal times give equal ratios, so a glide from 400 to 900 Hz passes 600 halfway, not
        // 650. Both frequencies must be above zero.
        double f = f0 * std::pow(f1 / f0, t / seconds);
        phase += 2 * Pi * f / SampleRate;
        // The ramp starts at zero and reaches full level after attack seconds, while the decay
        // falls to about 37% after decay seconds. An attack of zero would divide zero by zero at
        // the first sample.
        double envelope = std::min(1.0, t / attack) * std::exp(-t / decay);
        out[i] = std::sin(phase) * envelope;
    }
    return out;
}

// A struck tone: a few partials (frequency ratio, weight) decaying together.
Samples Bell(double seconds, double f, const std::vector<std::pair<double, double>>& partials, double decay) {
    Samples out(static_cast<size_t>(Count(seconds)));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = TimeOf(static_cast<int>(i));
        double v = 0;
        // The ratio also speeds up the decay: a partial at twice the frequency fades in half the
        // time, so the tone grows purer as it rings. The pitch is constant, so the phase can come
        // straight from t.
        for (auto [ratio, weight] : partials) v += weight * std::sin(2 * Pi * f * ratio * t) * std::exp(-t * ratio / decay);
        // A 2 ms rise from zero softens the strike.
        out[i] = v * std::min(1.0, t / 0.002);
    }
    return out;
}

// Noise through a one-pole low-pass whose cutoff follows cutoff(t), shaped by envelope(t).
Samples FilteredNoise(double seconds, uint32_t seed, const std::function<double(double)>& cutoff,
                      const std::function<double(double)>& envelope) {
    // A new generator for each call, so a clip's noise depends on its seed alone and not on which
    // clips were made before it.
    Noise noise(seed);
    Samples out(static_cast<size_t>(Count(seconds)));
    double y = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = TimeOf(static_cast<int>(i));
        // The share of the gap to the new noise value that the filter closes per sample. It is
        // about 0.76 for a cutoff of 5000 Hz and 0.08 for 300 Hz, so a lower cutoff follows more
        // slowly and sounds duller.
        double a = 1 - std::exp(-2 * Pi * cutoff(t) / SampleRate);
        y += a * (noise.Next() - y);
        // The envelope shapes the output only. The filter's own state y stays unscaled and carries
        // on to the next sample.
        out[i] = y * envelope(t);
    }
    return out;
}

// Adds b into a, starting at `at` seconds, scaled by gain.
void Mix(Samples& a, const Samples& b, double at, double gain = 1) {
    size_t offset = static_cast<size_t>(Count(at));
    // Grows the target with silence when b reaches past its end, and never shortens it. Adding a
    // 0.45 s bell at 0.03 s to a 0.09 s pop gives 0.48 s.
    if (a.size() < offset + b.size()) a.resize(offset + b.size(), 0);
    for (size_t i = 0; i < b.size(); ++i) a[offset + i] += b[i] * gain;
}

// Scales the clip so that its loudest sample reaches peak.
Samples Normalized(Samples s, double peak) {
    // Quiet clips are raised as well as loud ones lowered. A silent or empty clip keeps a maximum
    // of 0 and is returned unchanged, which avoids a division by zero.
    double max = 0;
    for (double v : s) max = std::max(max, std::fabs(v));
    if (max > 0)
        for (double& v : s) v *= peak / max;
    return s;
}

Samples Pop(double pitch) {
    // Pitch scales both ends of the glide, so 1.12 runs from 1008 down to about 291 Hz in the same
    // 0.09 s.
    Samples s = Chirp(0.09, 900 * pitch, 260 * pitch, 0.022);
    // A 12 ms burst of noise gives the attack its snap. Its seed comes from the pitch, 1000 for a
    // pitch of 1.0, so the variants differ in noise as well.
    Mix(s, FilteredNoise(0.012, static_cast<uint32_t>(pitch * 1000), [](double) { return 5000.0; },
                         [](double t) { return std::exp(-t / 0.003); }),
        0, 0.5);
    return Normalized(s, 0.8);
}

Samples GoldenPop() {
    // The two bells start while the pop still sounds and outlast it. The second ends last, at 0.09
    // + 0.4 = 0.49 s, which sets the length.
    Samples s = Pop(1.15);
    Mix(s, Bell(0.45, 1568, {{1, 1.0}, {2.01, 0.5}, {3.02, 0.25}}, 0.16), 0.03, 0.6);
    Mix(s, Bell(0.4, 2093, {{1, 1.0}, {2.0, 0.4}}, 0.14), 0.09, 0.5);
    // Pop already peaked at 0.8 and the bells add to it, so the sum is scaled again.
    return Normalized(s, 0.8);
}

Samples Whoosh(double seconds, uint32_t seed) {
    // The squared sine is zero at both ends and 1 in the middle. The cutoff moves with it from 300
    // up to 2800 Hz and back, so the sound is brightest where it is loudest.
    auto envelope = [seconds](double t) { return std::sin(Pi * t / seconds) * std::sin(Pi * t / seconds); };
    auto cutoff = [seconds](double t) { return 300 + 2500 * std::sin(Pi * t / seconds); };
    return Normalized(FilteredNoise(seconds, seed, cutoff, envelope), 0.6);
}

Samples StepGrass(int variant) {
    // Variants differ in length, brightness and seed: 1 lasts 0.11 s with a 1450 Hz cutoff, 4
    // lasts 0.14 s with 2200 Hz.
    double seconds = 0.1 + 0.01 * variant;
    auto cutoff = [variant](double) { return 1200.0 + 250 * variant; };
    auto envelope = [](double t) { return std::min(1.0, t / 0.004) * std::exp(-t / 0.03); };
    return Normalized(FilteredNoise(seconds, 100 + variant, cutoff, envelope), 0.45);
}

Samples StepWood(int variant) {
    // A low falling thump, from 255 to 190 Hz for variant 1 and from 330 to 250 Hz for variant 4.
    // The short noise mixed in is the tap at its start.
    Samples s = Chirp(0.12, 230 + 25 * variant, 170 + 20 * variant, 0.03);
    Mix(s, FilteredNoise(0.01, 200 + variant, [](double) { return 3000.0; }, [](double t) { return std::exp(-t / 0.002); }),
        0, 0.4);
    return Normalized(s, 0.5);
}

// Notes one after another, each a short bell.
Samples Arpeggio(const std::vector<double>& notes, double step, double tail, double decay) {
    Samples s;
    // Each note runs 0.05 s into the next, and the last rings for tail instead. Four notes with a
    // step of 0.12 and a tail of 0.45 start the last at 0.36 s and end at 0.93 s. No notes give an
    // empty clip.
    for (size_t i = 0; i < notes.size(); ++i)
        Mix(s, Bell(step + (i + 1 == notes.size() ? tail : 0.05), notes[i], {{1, 1.0}, {2, 0.3}, {3, 0.12}}, decay),
            step * static_cast<double>(i));
    return s;
}

Samples CashRegister() {
    // The noise is the mechanical clack. The bells enter at 0.04 and 0.1 s and stretch the clip to
    // 0.55 s.
    Samples s = FilteredNoise(0.05, 300, [](double) { return 4000.0; }, [](double t) { return std::exp(-t / 0.01); });
    Mix(s, Bell(0.5, 2637, {{1, 1.0}, {1.5, 0.6}, {2.76, 0.3}}, 0.2), 0.04, 0.8);
    Mix(s, Bell(0.45, 3520, {{1, 1.0}, {2.1, 0.3}}, 0.18), 0.1, 0.6);
    return Normalized(s, 0.75);
}

Samples CoinClink() {
    Samples s = Bell(0.28, 2637, {{1, 1.0}, {1.5, 0.7}}, 0.09);
    // The second clink ends at 0.27 s, inside the first one's 0.28 s, so the clip does not grow.
    Mix(s, Bell(0.22, 3951, {{1, 1.0}}, 0.07), 0.05, 0.7);
    return Normalized(s, 0.7);
}

Samples BeanSqueak(int variant) {
    double seconds = 0.16 + 0.02 * variant;
    Samples out(static_cast<size_t>(Count(seconds)));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = TimeOf(static_cast<int>(i));
        // The pitch doubles over the clip, from 740 to 1480 Hz for variant 1, with a wobble of 4%
        // up and down 28 times a second.
        double f = (650 + 90 * variant) * (1 + t / seconds) * (1 + 0.04 * std::sin(2 * Pi * 28 * t));
        phase += 2 * Pi * f / SampleRate;
        double envelope = std::sin(Pi * t / seconds);
        // The overtone is taken from the same running phase, so it stays exactly an octave above
        // through the glide and wobble.
        out[i] = (std::sin(phase) + 0.3 * std::sin(2 * phase)) * envelope;
    }
    return Normalized(out, 0.6);
}

// One second that loops seamlessly: every component completes whole cycles within it.
Samples SpinnerWhirr() {
    // Exactly one second, which is why 110, 220, 330 and 18 have to stay whole numbers. At 110.5
    // Hz the hum would end half a cycle off and click at each repeat.
    Samples out(static_cast<size_t>(SampleRate));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = TimeOf(static_cast<int>(i));
        double hum = std::sin(2 * Pi * 110 * t) + 0.5 * std::sin(2 * Pi * 220 * t) + 0.25 * std::sin(2 * Pi * 330 * t);
        double flutter = 0.6 + 0.4 * std::sin(2 * Pi * 18 * t);  // the lobes passing by
        out[i] = hum * flutter;
    }
    return Normalized(out, 0.5);
}

// Short ramps at both ends of a one-shot, so it starts and stops without a click.
Samples Edged(Samples s) {
    const size_t in = static_cast<size_t>(Count(0.002));
    const size_t out = static_cast<size_t>(Count(0.01));
    for (size_t i = 0; i < s.size(); ++i) {
        double gain = 1;
        // The gain is 0 at the first sample and climbs over about 2 ms.
        if (i < in) gain = static_cast<double>(i) / in;
        // Written as a sum because s.size() - out would wrap around for a clip shorter than the
        // ramp. The last sample gets a gain of 0, and where both ramps overlap the smaller gain
        // wins.
        if (i + out >= s.size()) gain = std::min(gain, static_cast<double>(s.size() - 1 - i) / out);
        s[i] *= gain;
    }
    return s;
}

struct Clip {
    // Used as the file name without its extension and as the name in the manifest. An ending of
    // "_loop" also exempts the clip from edge ramps.
    std::string name;
    Samples samples;
};

// The order here is the order of the manifest entries.
std::vector<Clip> AllClips() {
    std::vector<Clip> clips{
        {"pop_a", Pop(1.0)},
        {"pop_b", Pop(1.12)},
        {"pop_c", Pop(0.9)},
        {"pop_golden", GoldenPop()},
        {"panel_flip_whoosh", Whoosh(0.4, 7)},
    };
    for (int i = 1; i <= 4; ++i) clips.push_back({"step_grass_" + std::to_string(i), StepGrass(i)});
    for (int i = 1; i <= 4; ++i) clips.push_back({"step_wood_" + std::to_string(i), StepWood(i)});
    clips.push_back({"coin_tick", Normalized(Bell(0.05, 2093, {{1, 1.0}}, 0.02), 0.5)});
    clips.push_back({"land_open_fanfare", Normalized(Arpeggio({523.25, 659.25, 783.99, 1046.5}, 0.12, 0.45, 0.18), 0.75)});
    clips.push_back({"cash_register", CashRegister()});
    clips.push_back({"upgrade_chime", Normalized(Arpeggio({783.99, 1174.66}, 0.14, 0.45, 0.2), 0.7)});
    clips.push_back({"ui_click", Normalized(Chirp(0.03, 1800, 1200, 0.008, 0.001), 0.5)});
    clips.push_back({"ui_coin", CoinClink()});
    clips.push_back({"ui_item", Normalized(Chirp(0.15, 600, 1250, 0.06), 0.6)});
    clips.push_back({"ui_popup", Normalized(Chirp(0.2, 400, 900, 0.1), 0.55)});
    clips.push_back({"ui_popup_rv", Normalized(Arpeggio({880, 1318.5}, 0.1, 0.2, 0.12), 0.6)});
    Samples enter = Whoosh(0.35, 11);
    // The bell starts at 0.2 s, before the whoosh has ended, and extends the clip from 0.35 to
    // 0.55 s.
    Mix(enter, Bell(0.35, 1318.5, {{1, 1.0}, {2, 0.3}}, 0.15), 0.2, 0.6);
    clips.push_back({"minigame_enter", Normalized(enter, 0.7)});
    clips.push_back({"spinner_whirr_loop", SpinnerWhirr()});
    for (int i = 1; i <= 3; ++i) clips.push_back({"bean_squeak_" + std::to_string(i), BeanSqueak(i)});
    // Edge ramps come last, over the finished clips. Loops are left out because fading both ends
    // would leave an audible dip at every repeat.
    for (Clip& clip : clips)
        if (!clip.name.ends_with("_loop")) clip.samples = Edged(std::move(clip.samples));
    return clips;
}

// Writes the lowest byte first whatever the machine's own byte order, as WAV requires: 22050 in
// four bytes becomes 22 56 00 00 in hexadecimal.
void PutLE(std::ostream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

bool WriteWav(const std::filesystem::path& file, const Samples& samples) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    // Two bytes per sample. The size fields are 32 bits wide, which limits how long a clip can be.
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36. One
    // second of sound has 44100 data bytes and stores 44136 here.
    PutLE(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLE(out, 16, 4);              // format chunk size
    PutLE(out, 1, 2);               // PCM
    PutLE(out, 1, 2);               // mono
    PutLE(out, SampleRate, 4);
    PutLE(out, SampleRate * 2, 4);  // bytes per second
    PutLE(out, 2, 2);               // block align
    PutLE(out, 16, 2);              // bits per sample
    out.write("data", 4);
    PutLE(out, dataBytes, 4);
    for (double v : samples) {
        // Clamped first, because a value beyond full scale would wrap round to the opposite sign
        // in 16 bits. The range used is -32767 to 32767, the same on both sides of zero.
        long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767);
        // Going through int16_t keeps the two's complement pattern of negative values, so -1 is
        // written as ff ff.
        PutLE(out, static_cast<uint32_t>(static_cast<int16_t>(q)) & 0xffff, 2);
    }
    // A stream stays in its failed state, so this one check covers the writes above.
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: popit_soundgen <output folder>\n";
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::error_code error;
    // With an error code the call does not throw. A folder that could not be made shows up as a
    // failure to write the first clip.
    std::filesystem::create_directories(folder, error);
    // Collected in memory and written after all the clips, so a run that fails on a clip leaves
    // clips.json untouched.
    std::ostringstream manifest;
    manifest << "{\n  \"sampleRate\": " << SampleRate << ",\n  \"clips\": [\n";
    std::vector<Clip> clips = AllClips();
    for (size_t i = 0; i < clips.size(); ++i) {
        const Clip& clip = clips[i];
        if (!WriteWav(folder / (clip.name + ".wav"), clip.samples)) {
            std::cerr << "cannot write " << (folder / (clip.name + ".wav")) << "\n";
            return 1;
        }
        char length[32];
        // Taken from the real number of samples, so it matches the file even where a duration was
        // rounded or a mix made the clip longer.
        double seconds = static_cast<double>(clip.samples.size()) / SampleRate;
        // to_chars ignores the locale, so the decimal mark is always a point, as JSON needs. The
        // whirr's length comes out as 1.000000. No terminating zero is added, hence the view built
        // from the end pointer.
        auto written = std::to_chars(length, length + sizeof length, seconds, std::chars_format::fixed, 6);
        manifest << "    {\"name\": \"" << clip.name << "\", \"samples\": " << clip.samples.size()
                 << ", \"length\": " << std::string_view(length, static_cast<size_t>(written.ptr - length)) << "}"
                 << (i + 1 < clips.size() ? "," : "") << "\n";
    }
    manifest << "  ]\n}\n";
    std::ofstream out(folder / "clips.json", std::ios::trunc);
    out << manifest.str();
    // Catches both a file that could not be opened and a failed write.
    if (!out) {
        std::cerr << "cannot write " << (folder / "clips.json") << "\n";
        return 1;
    }
    std::cout << "wrote " << clips.size() << " clips to " << folder << "\n";
    return 0;
}
