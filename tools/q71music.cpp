// q71music: turns our text scores into MIDI stream files ("MIDS") and puts
// them, with the hand-written music.cfg, into "music/" under the base
// directory. Every "<name>.txt" of the score folder gives "<name>.mds" for
// the General MIDI synth and "<name>_sf.mds" for the sound-font card's bank
// (bank 1, program 0 on every melodic channel).
//
//   q71music <score folder> <base directory>
//
// A score is a list of lines (";" starts a comment):
//   division <ticks a quarter>       default 96
//   tempo <microseconds a quarter>   default 500000
//   blockticks <ticks>               ticks of one stream block (buffer), default 384
//   length <ticks>                   the stream's length; it ends with a no-op event there
//   program <channel 1-16> <0-127>
//   volume <channel> <0-127>         the channel's volume at the start
//   notes <channel> <start> <step> <length> <velocity> <key>...
//                                    one note a step from start; key 0 is a rest
//   repeat <times> <ticks>           repeats the notes since the last repeat or
//                                    mark that many more times, each later by ticks
//   mark                             the next repeat starts after this line
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    std::cerr << "q71music: " << where << ": " << what << "\n";
    std::exit(1);
}

struct Event {
    std::uint32_t tick;
    int order;  // keeps the score's order among equal ticks (offs before ons)
    std::uint32_t word;
};

struct Score {
    std::uint32_t division = 96, tempo = 500000, blockTicks = 384, length = 0;
    std::map<int, int> programs;  // channel 0-15 -> program
    std::map<int, int> volumes;
    std::vector<Event> notes;
};

std::uint32_t shortMessage(int status, int channel, int d1, int d2) {
    return static_cast<std::uint32_t>(status | channel) | static_cast<std::uint32_t>(d1) << 8 |
           static_cast<std::uint32_t>(d2) << 16;
}

long number(std::istringstream& in, const std::string& where, long low, long high) {
    long v = 0;
    if (!(in >> v) || v < low || v > high)
        fail(where, "expected a number from " + std::to_string(low) + " to " + std::to_string(high));
    return v;
}

Score readScore(const fs::path& path) {
    std::ifstream file(path);
    if (!file) fail(path.string(), "cannot open");
    Score s;
    std::string line;
    int lineNumber = 0, order = 0;
    std::size_t repeatFrom = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        const std::string where = path.string() + ":" + std::to_string(lineNumber);
        if (const auto semi = line.find(';'); semi != std::string::npos) line.resize(semi);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        if (word == "division") s.division = static_cast<std::uint32_t>(number(in, where, 1, 32767));
        else if (word == "tempo") s.tempo = static_cast<std::uint32_t>(number(in, where, 1, 0xFFFFFF));
        else if (word == "blockticks") s.blockTicks = static_cast<std::uint32_t>(number(in, where, 1, 1 << 20));
        else if (word == "length") s.length = static_cast<std::uint32_t>(number(in, where, 1, 1 << 24));
        else if (word == "program") {
            const int c = static_cast<int>(number(in, where, 1, 16));
            s.programs[c - 1] = static_cast<int>(number(in, where, 0, 127));
        } else if (word == "volume") {
            const int c = static_cast<int>(number(in, where, 1, 16));
            s.volumes[c - 1] = static_cast<int>(number(in, where, 0, 127));
        } else if (word == "notes") {
            const int c = static_cast<int>(number(in, where, 1, 16)) - 1;
            long t = number(in, where, 0, 1 << 24);
            const long step = number(in, where, 1, 1 << 20);
            const long length = number(in, where, 1, 1 << 20);
            const int velocity = static_cast<int>(number(in, where, 1, 127));
            int keys = 0;
            long key = 0;
            while (in >> key) {
                if (key < 0 || key > 127) fail(where, "a key is 0 (rest) to 127");
                if (key > 0) {
                    s.notes.push_back({static_cast<std::uint32_t>(t), 2 * order + 1,
                                       shortMessage(0x90, c, static_cast<int>(key), velocity)});
                    s.notes.push_back({static_cast<std::uint32_t>(t + length), 2 * order,
                                       shortMessage(0x80, c, static_cast<int>(key), 0)});
                    ++order;
                }
                t += step;
                ++keys;
            }
            if (!in.eof()) fail(where, "a key is a number");
            if (keys == 0) fail(where, "notes without keys");
        } else if (word == "mark") {
            repeatFrom = s.notes.size();
        } else if (word == "repeat") {
            const long times = number(in, where, 1, 1000);
            const long every = number(in, where, 1, 1 << 20);
            const std::vector<Event> base(s.notes.begin() + static_cast<std::ptrdiff_t>(repeatFrom), s.notes.end());
            for (long k = 1; k <= times; ++k)
                for (const Event& e : base) s.notes.push_back({e.tick + static_cast<std::uint32_t>(k * every), e.order, e.word});
            repeatFrom = s.notes.size();
        } else {
            fail(where, "unknown word \"" + word + "\"");
        }
    }
    if (s.length == 0) fail(path.string(), "no length");
    for (const Event& e : s.notes)
        if (e.tick > s.length) fail(path.string(), "a note ends after the length");
    return s;
}

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string chunk(const char* id, const std::string& body) {
    std::string out(id, 4);
    put32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    if (body.size() & 1) out += '\0';
    return out;
}

// The stream file: a tempo event opens every block, the notes follow by
// tick, a no-op event marks the length.
std::string encode(const Score& score, bool soundFontBank) {
    std::vector<Event> events;
    int order = -1000000;
    for (const auto& [channel, volume] : score.volumes) events.push_back({0, order++, shortMessage(0xB0, channel, 7, volume)});
    std::map<int, int> programs = score.programs;
    if (soundFontBank) {
        for (int c = 0; c < 16; ++c)
            if (c != 9) programs[c] = 0;
    }
    for (const auto& [channel, program] : programs) {
        if (soundFontBank && channel != 9) events.push_back({0, order++, shortMessage(0xB0, channel, 0, 1)});
        events.push_back({0, order++, shortMessage(0xC0, channel, program, 0)});
    }
    events.insert(events.end(), score.notes.begin(), score.notes.end());
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });

    const std::uint32_t blocks = (score.length + score.blockTicks - 1) / score.blockTicks;
    std::string data;
    put32(data, blocks);
    std::uint32_t previous = 0, largest = 0;
    std::size_t next = 0;
    for (std::uint32_t b = 0; b < blocks; ++b) {
        const std::uint32_t start = b * score.blockTicks;
        const std::uint32_t end = std::min(score.length, start + score.blockTicks);
        std::string body;
        auto event = [&](std::uint32_t tick, std::uint32_t word) {
            put32(body, tick - previous);
            put32(body, 0);
            put32(body, word);
            previous = tick;
        };
        event(start, 0x01000000u | score.tempo);
        for (; next < events.size() && (events[next].tick < end || (b + 1 == blocks && events[next].tick <= end)); ++next)
            event(events[next].tick, events[next].word);
        if (b + 1 == blocks) event(score.length, 0x02000000u);
        largest = std::max<std::uint32_t>(largest, static_cast<std::uint32_t>(body.size()));
        put32(data, start);
        put32(data, static_cast<std::uint32_t>(body.size()));
        data += body;
    }
    std::string format;
    put32(format, score.division);
    put32(format, largest);
    put32(format, 0);
    std::string form = "MIDS" + chunk("fmt ", format) + chunk("data", data);
    return chunk("RIFF", form);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: q71music <score folder> <base directory>\n";
        return 2;
    }
    const fs::path scores = argv[1];
    const fs::path out = fs::path(argv[2]) / "music";
    fs::create_directories(out);
    int written = 0;
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(scores))
        if (entry.path().extension() == ".txt") sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    for (const fs::path& source : sources) {
        const Score score = readScore(source);
        for (const bool bank : {false, true}) {
            const fs::path target = out / (source.stem().string() + (bank ? "_sf.mds" : ".mds"));
            std::ofstream file(target, std::ios::binary);
            const std::string bytes = encode(score, bank);
            if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) fail(target.string(), "cannot write");
            ++written;
        }
    }
    std::error_code ec;
    fs::copy_file(scores / "music.cfg", out / "music.cfg", fs::copy_options::overwrite_existing, ec);
    if (ec) fail((scores / "music.cfg").string(), ec.message());
    std::cout << "q71music: " << written << " stream files\n";
    return 0;
}
