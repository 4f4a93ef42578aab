// q71speech: records the radio speech sample set and its 22 phrase banks.
//
//   q71speech <base directory>
//
// Bank 0 ("messages") has one record per radio message kind, made from the
// message's display format: each non-blank text between codes is a phrase
// recorded on its own, each code ("%A" .. "%W") an item that takes the next
// parameter word. Banks 1-21 hold one record per entry of the word tables the
// codes name (call signs, plane types, airbases, digits, ...). Every phrase is
// spoken by a few speech-synthesiser voices (the eight radio voices share
// them in turn), low-passed by the speech converter's own filter, taken down
// to 8000 Hz and stored in our speech codec. Sample 0 is a squelch burst.
//
// Writes under <base>/samples/speech/: speech.cfg, speech.bnk, one WAV a
// recording, and <bank>.idx / <bank>.bin for the 22 banks. The recordings are
// shared out among worker processes (the synthesiser is one per process).
#include <espeak-ng/speak_lib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "missions/mdlwords.h"
#include "platform/codec.h"
#include "sim/sides.h"
#include "sim/typenames.h"
#include "sound/radiotext.h"
#include "sound/speech.h"
#include "sound/speechcvt.h"

namespace {

constexpr int kVoices = SPEECH_VOICES;
// The synthesiser voices behind the eight radio voices (voice v speaks with
// kSynthVoices[v % count]).
constexpr const char* kSynthVoices[] = {"en-us+m3", "en+m1", "en-us+m7", "en+m4"};
constexpr int kSynthCount = sizeof kSynthVoices / sizeof kSynthVoices[0];
constexpr int kSynthPitch[kSynthCount] = {40, 55, 35, 48};
constexpr int kSynthRate[kSynthCount] = {185, 175, 195, 180};
constexpr int kMaxSamples = 4096;  // the sample loader's table limit

// One bank record as the speech banks store it.
struct Record {
    std::vector<std::int16_t> items;           // >= 0: the next literal phrase; < 0: a code
    std::vector<int> phrases;                  // the literal phrases (text numbers), in order
};

struct Bank {
    const char* name;
    std::vector<Record> records;
};

std::vector<std::string> texts;        // every phrase text, once
std::map<std::string, int> textIndex;  // text -> its number in `texts`

std::string spoken(const std::string& text) {
    std::string s;
    for (char c : text) s += c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Blanks at the ends carry nothing to say.
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

int phraseOf(const std::string& text) {
    const std::string s = spoken(text);
    auto it = textIndex.find(s);
    if (it != textIndex.end()) return it->second;
    texts.push_back(s);
    textIndex[s] = static_cast<int>(texts.size()) - 1;
    return static_cast<int>(texts.size()) - 1;
}

// Bank 0: a display format split at its codes.
Record messageRecord(const char* format) {
    Record r;
    std::string literal;
    auto flush = [&] {
        if (!spoken(literal).empty()) {
            r.items.push_back(static_cast<std::int16_t>(r.phrases.size()));
            r.phrases.push_back(phraseOf(literal));
        }
        literal.clear();
    };
    for (const char* f = format; *f; ++f) {
        if (*f == '%' && f[1] >= 'A' && f[1] <= 'W') {
            flush();
            r.items.push_back(static_cast<std::int16_t>(-(f[1] - 'A' + 1)));
            ++f;
        } else {
            literal += *f;
        }
    }
    flush();
    return r;
}

Record wordRecord(const std::string& text) {
    Record r;
    if (!spoken(text).empty()) r.phrases.push_back(phraseOf(text));
    return r;
}

std::vector<Record> table(const char* const* names, int count) {
    std::vector<Record> out;
    for (int i = 0; i < count; ++i) out.push_back(wordRecord(names[i] ? names[i] : ""));
    return out;
}
std::vector<Record> table(std::initializer_list<const char*> names) {
    std::vector<const char*> v(names);
    return table(v.data(), static_cast<int>(v.size()));
}

std::vector<Bank> buildBanks() {
    std::vector<Bank> banks(SPEECH_BANK_COUNT);
    for (int b = 0; b < SPEECH_BANK_COUNT; ++b) banks[static_cast<std::size_t>(b)].name = SpeechBanks[b].name;
    for (int k = 0; k < RADIO_MESSAGE_KINDS; ++k) banks[0].records.push_back(messageRecord(RadioMessageFormats[k]));
    banks[1].records = table(CallsignNames, CALLSIGN_NAME_COUNT);
    banks[2].records = table({"lead", "two", "three", "four"});
    banks[3].records = table(MissionTypeNames, MISSION_TYPE_NAMES);
    banks[4].records = table(AllegianceNames, NUM_ALLEGIANCES);
    banks[5].records = table({"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "niner"});
    banks[6].records = table({"north", "north east", "east", "south east", "south", "south west", "west", "north west"});
    banks[7].records = table({"ahead", "right", "behind", "left"});
    for (int h = 0; h < 12; ++h) banks[8].records.push_back(wordRecord(std::to_string(h == 0 ? 12 : h) + " o'clock"));
    banks[9].records = table(PlaneTypeNames, PLANE_TYPE_NAME_COUNT);
    banks[10].records = table(RadioAirbaseNames, RADIO_AIRBASE_NAMES);
    banks[11].records = table({"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india",
                               "juliet", "kilo", "lima", "mike", "november", "oscar", "papa", "quebec", "romeo",
                               "sierra", "tango", "uniform", "victor", "whiskey", "x-ray", "yankee", "zulu"});
    banks[12].records = table({"shooter", "empty"});
    banks[13].records = table({"loose", "tight"});
    banks[14].records = table({"fast", "slow"});
    banks[15].records = table({"high", "medium", "low"});
    banks[16].records = table({"angels"});
    banks[17].records = table({"flight level"});
    banks[18].records = table({"climb", "descend"});
    banks[19].records = table({"plus", "minus"});
    for (int a = 0; a < RADIO_AIRBASE_NAMES; ++a)
        banks[20].records.push_back(wordRecord(std::string(RadioAirbaseNames[a]) + " tower"));
    banks[21].records = table({"white", "red", "yellow", "green", "blue", "orange"});
    return banks;
}

// The sample number of phrase t as spoken by synthesiser voice s.
int sampleNumber(int t, int s) { return 1 + t * kSynthCount + s; }

void putLe16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}
void putLe32(std::string& out, std::uint32_t v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "q71speech: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void writeBank(const std::filesystem::path& dir, const Bank& bank) {
    std::string idx, bin;
    for (const Record& r : bank.records) {
        putLe32(idx, static_cast<std::uint32_t>(bin.size()));
        putLe32(bin, 0);
        const bool voiced = !r.phrases.empty() || !r.items.empty();
        putLe32(bin, voiced ? (1u << kVoices) - 1 : 0u);
        putLe32(bin, static_cast<std::uint32_t>(r.items.size()));
        // Each synthesiser voice's list of the record's phrases; the radio
        // voices point at the list of the synthesiser voice they speak with.
        std::vector<std::int16_t> numbers;
        std::int16_t start[kSynthCount] = {};
        for (int s = 0; s < kSynthCount; ++s) {
            start[s] = static_cast<std::int16_t>(numbers.size());
            for (int t : r.phrases) numbers.push_back(static_cast<std::int16_t>(sampleNumber(t, s)));
        }
        for (int v = 0; v < kVoices; ++v) putLe16(bin, static_cast<std::uint16_t>(start[v % kSynthCount]));
        for (std::int16_t i : r.items) putLe16(bin, static_cast<std::uint16_t>(i));
        for (std::int16_t n : numbers) putLe16(bin, static_cast<std::uint16_t>(n));
    }
    writeFile(dir / (std::string(bank.name) + ".idx"), idx);
    writeFile(dir / (std::string(bank.name) + ".bin"), bin);
}

std::string wavOf(const std::vector<std::int16_t>& pcm8000) { return MakeSpeechWav(pcm8000.data(), pcm8000.size()); }

std::string sampleName(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "sp%04d", n);
    return name;
}

// 22050 Hz from the synthesiser: the converter's low-pass (cut-off near
// 3.3 kHz), then linear interpolation down to 8000 Hz, with a little radio
// band-limiting of the lows by a one-pole high-pass.
std::vector<std::int16_t> toSpeechRate(std::vector<std::int16_t> pcm, int rate) {
    resetSpeechFilterState();
    if (!pcm.empty()) SpeechLowPassFilter(pcm.data(), static_cast<std::uint32_t>(pcm.size()));
    std::vector<std::int16_t> out;
    const double step = static_cast<double>(rate) / plat::CODEC_SPEECH_RATE;
    double hp = 0, last = 0;
    const double a = std::exp(-2 * M_PI * 250.0 / plat::CODEC_SPEECH_RATE);
    for (double pos = 0; pos + 1 < static_cast<double>(pcm.size()); pos += step) {
        const std::size_t i = static_cast<std::size_t>(pos);
        const double frac = pos - static_cast<double>(i);
        const double x = pcm[i] * (1 - frac) + pcm[i + 1] * frac;
        hp = a * (hp + x - last);
        last = x;
        out.push_back(static_cast<std::int16_t>(std::clamp(hp * 1.2, -32767.0, 32767.0)));
    }
    return out;
}

std::vector<std::int16_t>* synthTarget = nullptr;

int onSynth(short* wav, int count, espeak_EVENT*) {
    if (wav && count > 0) synthTarget->insert(synthTarget->end(), wav, wav + count);
    return 0;
}

// Records the phrases numbered worker, worker + workers, ... .
void recordShare(const std::filesystem::path& dir, int worker, int workers) {
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, 0);
    if (rate <= 0) {
        std::fprintf(stderr, "q71speech: the speech synthesiser did not start\n");
        std::exit(1);
    }
    espeak_SetSynthCallback(onSynth);
    std::vector<std::int16_t> pcm;
    synthTarget = &pcm;
    for (int s = 0; s < kSynthCount; ++s) {
        if (espeak_SetVoiceByName(kSynthVoices[s]) != EE_OK) {
            std::fprintf(stderr, "q71speech: no voice %s\n", kSynthVoices[s]);
            std::exit(1);
        }
        espeak_SetParameter(espeakRATE, kSynthRate[s], 0);
        espeak_SetParameter(espeakPITCH, kSynthPitch[s], 0);
        for (std::size_t t = static_cast<std::size_t>(worker); t < texts.size(); t += static_cast<std::size_t>(workers)) {
            pcm.clear();
            const std::string& text = texts[t];
            espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
            espeak_Synchronize();
            const int n = sampleNumber(static_cast<int>(t), s);
            writeFile(dir / (sampleName(n) + ".wav"), wavOf(toSpeechRate(pcm, rate)));
        }
    }
    espeak_Terminate();
}

// Sample 0: a short burst of band-limited noise, the squelch that closes a message.
void writeSquelch(const std::filesystem::path& dir) {
    std::vector<std::int16_t> pcm(plat::CODEC_SPEECH_RATE * 12 / 100);
    std::uint32_t state = 12345;
    double y = 0;
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        y += 0.45 * (noise - y);
        const double envelope = std::min(1.0, static_cast<double>(pcm.size() - i) / 200.0);
        pcm[i] = static_cast<std::int16_t>(y * 9000 * envelope);
    }
    writeFile(dir / (sampleName(0) + ".wav"), wavOf(pcm));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: q71speech <base directory>\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "samples" / "speech";
    std::filesystem::create_directories(dir);
    const std::vector<Bank> banks = buildBanks();
    const int samples = 1 + static_cast<int>(texts.size()) * kSynthCount;
    if (samples > kMaxSamples) {
        std::fprintf(stderr, "q71speech: %d recordings, over the %d a sample set holds\n", samples, kMaxSamples);
        return 1;
    }
    for (const Bank& bank : banks) writeBank(dir, bank);

    std::string cfg = "; Channels of the \"speech\" set: one radio message at a time.\nMaxChannels 1\n";
    writeFile(dir / "speech.cfg", cfg);
    std::string bnk = "; The radio speech recordings (tools/q71speech): sample 0 is the squelch,\n"
                      "; then each phrase in each synthesiser voice.\nBankLoadingName speech\nSampleType 1\n";
    bnk += "MaxSamples " + std::to_string(samples) + "\n";
    for (int n = 0; n < samples; ++n) bnk += "Sample " + sampleName(n) + " 1 1 0 0 0 0 1\n";
    writeFile(dir / "speech.bnk", bnk);
    writeSquelch(dir);

    const unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    const int workers = static_cast<int>(cores);
    std::vector<pid_t> children;
    for (int w = 0; w < workers; ++w) {
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("q71speech: fork");
            return 1;
        }
        if (pid == 0) {
            recordShare(dir, w, workers);
            std::fflush(nullptr);
            _exit(0);
        }
        children.push_back(pid);
    }
    int failed = 0;
    for (pid_t pid : children) {
        int status = 0;
        if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    if (failed) {
        std::fprintf(stderr, "q71speech: %d recording processes failed\n", failed);
        return 1;
    }
    std::printf("q71speech: %zu phrases, %d recordings\n", texts.size(), samples);
    return 0;
}
