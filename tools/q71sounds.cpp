// q71sounds: synthesises our own recordings of the sample sets from the
// recipe list data/samples/recipes.txt into 22050 Hz 16-bit mono PCM WAV
// files under <base>/samples/<set>/<name>.wav.
//
//   q71sounds <recipes.txt> <base directory>
//
// A recipe line: SET NAME KIND SECONDS [numbers...] [| TEXT]; "#" starts a
// comment. Kinds and their numbers:
//   tone F A            a sine of F Hz at amplitude A (0-1)
//   pulse F ON OFF A    a tone switched on for ON s and off for OFF s, repeated
//   chirp F1 F2 A       a sine sweeping from F1 to F2 Hz
//   click F A           a short decaying burst at F Hz
//   hiss CUT A          low-passed noise (cut-off CUT Hz), a seamless loop
//   engine F A          a turbine: harmonics of F Hz with a whine and rumble, a loop
//   burner A            a roaring afterburner, a loop
//   rotor F A           noise chopped by blades F times a second, a loop
//   gun F A             a burst of F rounds a second, a loop
//   launch A            a rising whoosh that fades
//   flyby A             a whoosh passing by (loud in the middle)
//   explosion CUT A     a blast with a rumbling tail
//   voice F A | TEXT    a voice-like phrase: one formant syllable per vowel
//                       group of TEXT on a pitch of F Hz (the text sets the
//                       length; SECONDS is ignored)
// Every output is deterministic (fixed seeds), so builds repeat.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

// A small linear congruential generator: the same noise on every machine.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed * 2654435761u + 1u) {}
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

// One-pole low-pass filter.
struct LowPass {
    double a, y = 0;
    explicit LowPass(double cutoff) : a(1.0 - std::exp(-kTau * cutoff / kRate)) {}
    double operator()(double x) { return y += a * (x - y); }
};

// Two-pole resonator (a formant).
struct Resonator {
    double b1, b2, g, y1 = 0, y2 = 0;
    Resonator(double f, double bandwidth) {
        const double r = std::exp(-M_PI * bandwidth / kRate);
        b1 = 2 * r * std::cos(kTau * f / kRate);
        b2 = -r * r;
        g = 1 - r;
    }
    double operator()(double x) {
        const double y = g * x + b1 * y1 + b2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

using Wave = std::vector<double>;

Wave frames(double seconds) { return Wave(static_cast<std::size_t>(std::max(1.0, seconds * kRate)), 0.0); }

// Short fades so that nothing clicks at the ends.
void fadeEnds(Wave& w, double seconds = 0.005) {
    const std::size_t n = std::min(w.size() / 2, static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < n; ++i) {
        const double g = static_cast<double>(i) / static_cast<double>(n);
        w[i] *= g;
        w[w.size() - 1 - i] *= g;
    }
}

// Makes the end run into the start: the last tenth is cross-faded with a
// lead-in made beyond the loop, so the loop point is seamless.
Wave loopOf(Wave w) {
    const std::size_t n = w.size() / 10;
    const std::size_t length = w.size() - n;
    Wave out(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(length));
    for (std::size_t i = 0; i < n; ++i) {
        const double g = static_cast<double>(i) / static_cast<double>(n);
        out[i] = out[i] * g + w[length + i] * (1 - g);
    }
    return out;
}

void normalise(Wave& w, double amplitude) {
    double peak = 0;
    for (double v : w) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (double& v : w) v *= amplitude / peak;
}

Wave tone(double seconds, double f, double a) {
    Wave w = frames(seconds);
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = a * std::sin(kTau * f * static_cast<double>(i) / kRate);
    fadeEnds(w);
    return w;
}

Wave pulse(double seconds, double f, double on, double off, double a) {
    Wave w = frames(seconds);
    const double period = on + off;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double phase = std::fmod(t, period);
        double g = phase < on ? 1.0 : 0.0;
        g *= std::min(1.0, std::min(phase, on - phase) / 0.003 + 0.0);  // soft edges
        w[i] = a * std::max(0.0, g) * std::sin(kTau * f * t);
    }
    return w;
}

Wave chirp(double seconds, double f1, double f2, double a) {
    Wave w = frames(seconds);
    double phase = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double f = f1 + (f2 - f1) * static_cast<double>(i) / static_cast<double>(w.size());
        phase += kTau * f / kRate;
        w[i] = a * std::sin(phase);
    }
    fadeEnds(w);
    return w;
}

Wave click(double seconds, double f, double a) {
    Wave w = frames(seconds);
    Noise noise(7);
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::exp(-t * 90.0);
        w[i] = a * env * (0.8 * std::sin(kTau * f * t) + 0.2 * noise.next());
    }
    fadeEnds(w, 0.002);
    return w;
}

Wave hiss(double seconds, double cutoff, double a, std::uint32_t seed) {
    Wave w = frames(seconds * 1.1);
    Noise noise(seed);
    LowPass lp(cutoff), lp2(cutoff);
    for (double& v : w) v = lp2(lp(noise.next()));
    normalise(w, a);
    return loopOf(w);
}

Wave engine(double seconds, double f, double a) {
    Wave w = frames(seconds * 1.1);
    Noise noise(11);
    LowPass rumble(180), air(3000);
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (int h = 1; h <= 6; ++h) v += std::sin(kTau * f * h * t + h) / (h * h);
        v += 0.25 * std::sin(kTau * f * 23.0 * t);  // the turbine whine
        v += 0.8 * rumble(noise.next() * 4.0) + 0.3 * air(noise.next());
        w[i] = v;
    }
    normalise(w, a);
    return loopOf(w);
}

Wave burner(double seconds, double a) {
    Wave w = frames(seconds * 1.1);
    Noise noise(13);
    LowPass low(400), mid(1500);
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double flutter = 1.0 + 0.15 * std::sin(kTau * 7.0 * t);
        w[i] = flutter * (low(noise.next() * 3.0) + 0.5 * mid(noise.next()));
    }
    normalise(w, a);
    return loopOf(w);
}

Wave rotor(double seconds, double f, double a) {
    // A whole number of blade passes, so the loop keeps the beat.
    const double passes = std::max(1.0, std::round(seconds * f));
    Wave w = frames(passes / f);
    Noise noise(17);
    LowPass low(600);
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double phase = std::fmod(t * f, 1.0);
        const double chop = std::exp(-phase * 9.0);
        w[i] = (0.3 + chop) * low(noise.next() * 3.0) + 0.2 * std::sin(kTau * f * 2 * t);
    }
    normalise(w, a);
    return w;
}

Wave gun(double seconds, double f, double a) {
    const double rounds = std::max(1.0, std::round(seconds * f));
    Wave w = frames(rounds / f);
    Noise noise(19);
    LowPass low(2500);
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double phase = std::fmod(t * f, 1.0) / f;
        const double env = std::exp(-phase * 160.0);
        w[i] = env * (low(noise.next() * 2.0) + 0.5 * std::sin(kTau * 95.0 * phase));
    }
    normalise(w, a);
    return w;
}

Wave launch(double seconds, double a) {
    Wave w = frames(seconds);
    Noise noise(23);
    double cutoff = 300;
    LowPass low(cutoff);
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(w.size());
        const double env = std::min(1.0, x * 20.0) * std::pow(1.0 - x, 1.5);
        low.a = 1.0 - std::exp(-kTau * (300.0 + 3000.0 * x) / kRate);
        w[i] = env * low(noise.next() * 2.0);
    }
    normalise(w, a);
    fadeEnds(w);
    return w;
}

Wave flyby(double seconds, double a) {
    Wave w = frames(seconds);
    Noise noise(29);
    LowPass low(500);
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(w.size()) - 0.45;
        const double env = std::exp(-x * x * 30.0);
        low.a = 1.0 - std::exp(-kTau * (2500.0 - 2000.0 * (x + 0.45)) / kRate);  // falling pitch
        w[i] = env * low(noise.next() * 2.0);
    }
    normalise(w, a);
    fadeEnds(w);
    return w;
}

Wave explosion(double seconds, double cutoff, double a, std::uint32_t seed) {
    Wave w = frames(seconds);
    Noise noise(seed);
    LowPass low(cutoff), sub(90);
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, t * 400.0) * std::exp(-t * 3.0 / seconds);
        const double crackle = noise.next() > 0.995 ? noise.next() * 0.8 * std::exp(-t * 4.0) : 0.0;
        w[i] = env * (low(noise.next() * 2.0) + 1.5 * sub(noise.next() * 4.0)) + crackle;
    }
    normalise(w, a);
    fadeEnds(w);
    return w;
}

// Formant frequencies (F1, F2, F3) of a vowel letter.
void formantsOf(char v, double out[3]) {
    switch (v) {
        case 'a': out[0] = 730, out[1] = 1090, out[2] = 2440; break;
        case 'e': out[0] = 530, out[1] = 1840, out[2] = 2480; break;
        case 'i': case 'y': out[0] = 390, out[1] = 1990, out[2] = 2550; break;
        case 'o': out[0] = 570, out[1] = 840, out[2] = 2410; break;
        default: out[0] = 440, out[1] = 1020, out[2] = 2240; break;  // u and the rest
    }
}

// One syllable a vowel group: a short consonant burst when consonants lead
// into it, then the vowel voiced on a falling pitch.
Wave voice(const std::string& text, double f0, double a) {
    std::vector<std::pair<char, bool>> syllables;  // vowel, led by a consonant
    bool consonant = false, inVowel = false;
    for (char c : text) {
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const bool vowel = std::string("aeiouy").find(l) != std::string::npos;
        if (vowel && !inVowel) syllables.push_back({l, consonant});
        if (std::isalpha(static_cast<unsigned char>(l)) && !vowel) consonant = true;
        if (vowel) consonant = false;
        inVowel = vowel;
        if (c == ' ') inVowel = false;
    }
    if (syllables.empty()) syllables.push_back({'a', false});
    const double syllable = 0.16, gap = 0.03;
    Wave w = frames(static_cast<double>(syllables.size()) * (syllable + gap) + 0.05);
    Noise noise(31);
    std::size_t at = 0;
    double phase = 0;
    for (std::size_t s = 0; s < syllables.size(); ++s) {
        double f[3];
        formantsOf(syllables[s].first, f);
        Resonator r1(f[0], 80), r2(f[1], 110), r3(f[2], 160);
        const std::size_t length = static_cast<std::size_t>(syllable * kRate);
        const std::size_t lead = syllables[s].second ? static_cast<std::size_t>(0.03 * kRate) : 0;
        for (std::size_t i = 0; i < length && at + i < w.size(); ++i) {
            const double x = static_cast<double>(i) / static_cast<double>(length);
            double source;
            if (i < lead) {
                source = 0.3 * noise.next();
            } else {
                const double pitch = f0 * (1.1 - 0.2 * (static_cast<double>(s) + x) / static_cast<double>(syllables.size()));
                phase += pitch / kRate;
                if (phase >= 1) phase -= 1;
                source = phase < 0.4 ? std::sin(M_PI * phase / 0.4) : 0.0;  // a glottal pulse
            }
            const double env = std::min(1.0, std::min(x, 1 - x) * 12.0);
            w[at + i] = env * (r1(source) + 0.6 * r2(source) + 0.3 * r3(source));
        }
        at += length + static_cast<std::size_t>(gap * kRate);
    }
    normalise(w, a);
    fadeEnds(w);
    return w;
}

void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A RIFF WAVE image of the wave; with `info`, a LIST chunk goes before "fmt ".
// Chunks are packed: no pad byte follows an odd length (as the game reads them).
std::string wavImage(const Wave& w, const std::string& info) {
    std::string data;
    for (double v : w) {
        const long s = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        put16(data, static_cast<std::uint32_t>(static_cast<std::int16_t>(s)) & 0xFFFF);
    }
    std::string body = "WAVE";
    if (!info.empty()) {
        body += "LIST";
        put32(body, static_cast<std::uint32_t>(info.size()));
        body += info;
    }
    body += "fmt ";
    put32(body, 16);
    put16(body, 1);
    put16(body, 1);
    put32(body, kRate);
    put32(body, kRate * 2);
    put16(body, 2);
    put16(body, 16);
    body += "data";
    put32(body, static_cast<std::uint32_t>(data.size()));
    body += data;
    std::string out = "RIFF";
    put32(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    std::cerr << "q71sounds: " << where << ": " << what << "\n";
    std::exit(1);
}

// The ambience disc: "cd/track01.raw" (5 s: too short for the CD thread, which
// never plays tracks under 16 s) and "cd/track02.raw" (40 s of wind over a
// slow low drone), raw 44100 Hz 16-bit stereo, little endian.
void writeCdTracks(const std::filesystem::path& base) {
    constexpr int cdRate = 44100;
    const std::filesystem::path dir = base / "cd";
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, double seconds, std::uint32_t seed, bool ambience) {
        const int frames = static_cast<int>(seconds * cdRate);
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(frames) * 4);
        Noise noise(seed);
        double windL = 0, windR = 0, gust = 0;
        for (int i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / cdRate;
            double l = 0, r = 0;
            if (ambience) {
                // Wind: noise through slow low-passes, its strength swelling
                // with two unrelated periods; the drone fifths drift in pan.
                gust += 0.00002 * (noise.next() - gust);
                const double swell = 0.55 + 0.25 * std::sin(kTau * t / 11.0) + 0.2 * std::sin(kTau * t / 7.3 + 1.0);
                windL += 0.02 * (noise.next() - windL);
                windR += 0.02 * (noise.next() - windR);
                const double drone = 0.18 * std::sin(kTau * 55.0 * t) + 0.12 * std::sin(kTau * 82.5 * t + 0.5) +
                                     0.05 * std::sin(kTau * 110.0 * t);
                const double pan = 0.5 + 0.3 * std::sin(kTau * t / 13.0);
                l = 1.6 * swell * windL + drone * (1.0 - pan);
                r = 1.6 * swell * windR + drone * pan;
                // Half a second of fade at both ends, so the loop's restart is soft.
                const double edge = std::min({1.0, t / 0.5, (seconds - t) / 0.5});
                l *= edge;
                r *= edge;
            } else {
                l = r = 0.2 * std::sin(kTau * 220.0 * t) * std::min(1.0, (seconds - t) / 0.2);
            }
            for (const double v : {l, r}) {
                const auto sample = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 20000.0));
                const auto u = static_cast<std::uint16_t>(sample);
                bytes += static_cast<char>(u & 0xFF);
                bytes += static_cast<char>(u >> 8);
            }
        }
        std::ofstream out(dir / name, std::ios::binary);
        out << bytes;
        if (!out) fail((dir / name).string(), "cannot write");
    };
    write("track01.raw", 5.0, 7, false);
    write("track02.raw", 40.0, 11, true);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: q71sounds <recipes.txt> <base directory>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) fail(argv[1], "cannot open");
    const std::filesystem::path base = argv[2];
    std::string line;
    int lineNumber = 0, written = 0;
    std::uint32_t seed = 100;
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::string where = std::string(argv[1]) + ":" + std::to_string(lineNumber);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string text;
        if (const auto bar = line.find('|'); bar != std::string::npos) {
            text = line.substr(bar + 1);
            line.erase(bar);
        }
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string set, name, kind;
        double seconds = 0;
        if (!(words >> set)) continue;
        if (!(words >> name >> kind >> seconds) || seconds <= 0 || seconds > 60) fail(where, "bad recipe");
        std::vector<double> p;
        for (double v; words >> v;) p.push_back(v);
        auto need = [&](std::size_t n) {
            if (p.size() != n) fail(where, kind + " takes " + std::to_string(n) + " numbers");
        };
        Wave w;
        ++seed;
        if (kind == "tone") need(2), w = tone(seconds, p[0], p[1]);
        else if (kind == "pulse") need(4), w = pulse(seconds, p[0], p[1], p[2], p[3]);
        else if (kind == "chirp") need(3), w = chirp(seconds, p[0], p[1], p[2]);
        else if (kind == "click") need(2), w = click(seconds, p[0], p[1]);
        else if (kind == "hiss") need(2), w = hiss(seconds, p[0], p[1], seed);
        else if (kind == "engine") need(2), w = engine(seconds, p[0], p[1]);
        else if (kind == "burner") need(1), w = burner(seconds, p[0]);
        else if (kind == "rotor") need(2), w = rotor(seconds, p[0], p[1]);
        else if (kind == "gun") need(2), w = gun(seconds, p[0], p[1]);
        else if (kind == "launch") need(1), w = launch(seconds, p[0]);
        else if (kind == "flyby") need(1), w = flyby(seconds, p[0]);
        else if (kind == "explosion") need(2), w = explosion(seconds, p[0], p[1], seed);
        else if (kind == "voice") {
            need(2);
            if (text.empty()) fail(where, "voice needs its text after |");
            w = voice(text, p[0], p[1]);
        } else fail(where, "unknown kind " + kind);
        const std::filesystem::path dir = base / "samples" / set;
        std::filesystem::create_directories(dir);
        // The first interface click carries an odd-length LIST chunk, as files
        // written by other editors do.
        const std::string info = set == "gui" && name == "gui00" ? std::string("INFOISFT\x05\0\0\0q71s\0", 17) : "";
        std::ofstream out(dir / (name + ".wav"), std::ios::binary);
        out << wavImage(w, info);
        if (!out) fail((dir / (name + ".wav")).string(), "cannot write");
        ++written;
    }
    writeCdTracks(base);
    std::printf("q71sounds: %d recordings, 2 CD tracks\n", written);
    return 0;
}
