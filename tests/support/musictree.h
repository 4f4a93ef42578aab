// Test support: MIDI stream file images built in memory and a small music
// tree ("music\music.cfg" and its streams) written under a base folder, for
// the tests of the music and of the options that start it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace musictree {

inline void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One stream event: delta ticks and the event word.
struct Ev {
    std::uint32_t delta;
    std::uint32_t word;
};
using Block = std::vector<Ev>;

inline std::string blockBytes(const Block& events) {
    std::string body;
    for (const Ev& e : events) {
        put32(body, e.delta);
        put32(body, 0);
        put32(body, e.word);
    }
    return body;
}

// A "MIDS" file of the blocks with the time division.
inline std::string mids(const std::vector<Block>& blocks, std::uint32_t division = 96) {
    std::string data;
    put32(data, static_cast<std::uint32_t>(blocks.size()));
    for (const Block& b : blocks) {
        const std::string body = blockBytes(b);
        put32(data, 0);
        put32(data, static_cast<std::uint32_t>(body.size()));
        data += body;
    }
    std::string fmt;
    put32(fmt, division);
    put32(fmt, 0);
    put32(fmt, 0);
    std::string form = "MIDS";
    form += "fmt ";
    put32(form, 12);
    form += fmt;
    form += "data";
    put32(form, static_cast<std::uint32_t>(data.size()));
    form += data;
    std::string out = "RIFF";
    put32(out, static_cast<std::uint32_t>(form.size()));
    return out + form;
}

// A stream of `blocks` blocks, each a tempo event then one note-on of key
// `key` on channel 0 96 ticks later (a quarter note at 500000 us: 11025
// frames at 22050 Hz).
inline std::string noteStream(int blocks, int key) {
    std::vector<Block> all;
    for (int b = 0; b < blocks; ++b)
        all.push_back({{0, 0x01000000u | 500000u}, {96, 0x90u | static_cast<std::uint32_t>(key) << 8 | 100u << 16}});
    return mids(all);
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A working music tree under base: song 0 with three streams and an ending,
// 13 themes on channels 1-13 (full levels 100, channel volumes 127), song 1
// with one stream and an ending, the map of three allegiances.
inline const char* const BasicCfg =
    "MaxSongs 2\n"
    "[BeginSong]\nMaxStreams 4\nStream 0 a.mds\nStream 0 b.mds\nStream 0 c.mds\nEndStream 0 e.mds\n"
    "MaxThemes 13\n"
    "Theme 1 100\nChannel 1 127\nTheme 2 100\nChannel 2 127\nTheme 3 100\nChannel 3 127\n"
    "Theme 4 100\nChannel 4 127\nTheme 5 100\nChannel 5 127\nTheme 6 100\nChannel 6 127\n"
    "Theme 7 100\nChannel 7 127\nTheme 8 100\nChannel 8 127\nTheme 9 100\nChannel 9 127\n"
    "Theme 10 100\nChannel 10 127\nTheme 11 100\nChannel 11 127\nTheme 12 100\nChannel 12 127\n"
    "Theme 13 100\nChannel 13 127\n"
    "[EndSong]\n"
    "[BeginSong]\nMaxStreams 2\nStream 0 m.mds\nEndStream 0 e.mds\nMaxThemes 2\n"
    "Theme 1 100\nChannel 14 127\nTheme 2 100\nChannel 15 127\n[EndSong]\n"
    "NumThemeMaps 3\nMap 0 2\nMap 1 3\nMap 2 0\n"
    "WeapTrackTheme 4\nWeapLockTheme 5\n";

// Writes music.cfg with the text and the streams a, b, c, e, m (keys 60-64).
inline void writeTree(const std::filesystem::path& base, const std::string& cfg = BasicCfg) {
    const std::filesystem::path music = base / "music";
    writeFile(music / "music.cfg", cfg);
    const char* names[] = {"a.mds", "b.mds", "c.mds", "e.mds", "m.mds"};
    for (int i = 0; i < 5; ++i) writeFile(music / names[i], noteStream(2, 60 + i));
}

}  // namespace musictree
