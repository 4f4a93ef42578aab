// q71sf2: writes our own small sound-font bank: one preset (bank 0,
// program 0) of one instrument playing one looped sample, an organ-like
// wave of 440 Hz synthesised here.
//
//   q71sf2 <output.sf2>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
// A fixed-size, zero-padded name field.
void name(std::string& s, const char* text, std::size_t size) {
    std::string field(text);
    field.resize(size, '\0');
    s += field;
}
std::string chunk(const char* id, const std::string& body) {
    std::string out(id, 4);
    put32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    if (body.size() % 2) out += '\0';  // RIFF chunks are padded to an even size
    return out;
}
std::string list(const char* type, const std::string& body) { return chunk("LIST", std::string(type, 4) + body); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: q71sf2 <output.sf2>\n");
        return 2;
    }
    // 44000 Hz makes 440 Hz exactly 100 samples a period: 20 periods, the
    // middle 16 looped, then the 46 zero samples every sample must end with.
    constexpr int kRate = 44000, kPeriod = 100, kLength = 20 * kPeriod;
    constexpr int kLoopStart = 2 * kPeriod, kLoopEnd = 18 * kPeriod;
    std::string pcm;
    for (int i = 0; i < kLength; ++i) {
        const double t = static_cast<double>(i % kPeriod) / kPeriod;
        const double v = 0.6 * std::sin(2 * M_PI * t) + 0.25 * std::sin(4 * M_PI * t) + 0.12 * std::sin(6 * M_PI * t);
        put16(pcm, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 20000))));
    }
    for (int i = 0; i < 46; ++i) put16(pcm, 0);

    std::string ifil;
    put16(ifil, 2);
    put16(ifil, 1);
    std::string info = chunk("ifil", ifil) + chunk("isng", std::string("EMU8000\0", 8)) +
                       chunk("INAM", std::string("Q71 bank\0\0", 10));
    const std::string sdta = chunk("smpl", pcm);

    std::string phdr;
    name(phdr, "Q71 Organ", 20);
    put16(phdr, 0);  // preset
    put16(phdr, 0);  // bank
    put16(phdr, 0);  // first bag
    put32(phdr, 0);
    put32(phdr, 0);
    put32(phdr, 0);
    name(phdr, "EOP", 20);
    put16(phdr, 0);
    put16(phdr, 0);
    put16(phdr, 1);
    put32(phdr, 0);
    put32(phdr, 0);
    put32(phdr, 0);
    std::string pbag;
    put16(pbag, 0), put16(pbag, 0);  // the preset's zone
    put16(pbag, 1), put16(pbag, 0);  // terminal
    const std::string pmod(10, '\0');
    std::string pgen;
    put16(pgen, 41), put16(pgen, 0);  // instrument 0
    put16(pgen, 0), put16(pgen, 0);   // terminal
    std::string inst;
    name(inst, "Q71 Organ", 20);
    put16(inst, 0);
    name(inst, "EOI", 20);
    put16(inst, 1);
    std::string ibag;
    put16(ibag, 0), put16(ibag, 0);
    put16(ibag, 2), put16(ibag, 0);
    const std::string imod(10, '\0');
    std::string igen;
    put16(igen, 54), put16(igen, 1);  // sampleModes: loop
    put16(igen, 53), put16(igen, 0);  // sampleID (last)
    put16(igen, 0), put16(igen, 0);
    std::string shdr;
    name(shdr, "Q71 Organ", 20);
    put32(shdr, 0);
    put32(shdr, kLength);
    put32(shdr, kLoopStart);
    put32(shdr, kLoopEnd);
    put32(shdr, kRate);
    shdr += static_cast<char>(69);  // original pitch: A4
    shdr += '\0';
    put16(shdr, 0);
    put16(shdr, 1);  // mono
    name(shdr, "EOS", 20);
    shdr += std::string(26, '\0');
    const std::string pdta = chunk("phdr", phdr) + chunk("pbag", pbag) + chunk("pmod", pmod) + chunk("pgen", pgen) +
                             chunk("inst", inst) + chunk("ibag", ibag) + chunk("imod", imod) + chunk("igen", igen) +
                             chunk("shdr", shdr);
    const std::string body = std::string("sfbk") + list("INFO", info) + list("sdta", sdta) + list("pdta", pdta);
    std::string file = "RIFF";
    put32(file, static_cast<std::uint32_t>(body.size()));
    file += body;
    std::ofstream out(argv[1], std::ios::binary);
    out << file;
    if (!out) {
        std::fprintf(stderr, "q71sf2: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
