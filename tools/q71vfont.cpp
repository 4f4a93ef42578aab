// Builds the vector font description file ("fontdesc.txt") from our stroke
// source: each character a set of named segments of a 4 x 6 grid. The output
// is the reader's keyword format, CR LF line ends, the same bytes on every
// machine.
//   q71vfont <source> <fontdesc.txt>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One stroke from (x0, y0) to (x1, y1) on the 4 x 6 grid; its four numbers go into a LINE record
// unchanged.
struct Segment {
    int x0, y0, x1, y1;
};
// Each letter of a character's segment string picks one stroke, and case matters: 'a' is the left
// half of the top edge, (0,0)-(2,0), and 'A' is its right half, (2,0)-(4,0).
const std::map<char, Segment> kSegments = {
    {'a', {0, 0, 2, 0}}, {'A', {2, 0, 4, 0}}, {'b', {4, 0, 4, 3}}, {'c', {4, 3, 4, 6}}, {'d', {0, 6, 2, 6}},
    {'D', {2, 6, 4, 6}}, {'e', {0, 3, 0, 6}}, {'f', {0, 0, 0, 3}}, {'g', {0, 3, 2, 3}}, {'G', {2, 3, 4, 3}},
    {'h', {0, 0, 2, 3}}, {'i', {2, 0, 2, 3}}, {'j', {4, 0, 2, 3}}, {'k', {2, 3, 0, 6}}, {'l', {2, 3, 2, 6}},
    {'m', {2, 3, 4, 6}}, {'n', {0, 0, 2, 6}}, {'o', {4, 0, 2, 6}},
};

// Returns 1 rather than exiting, so main ends with "return fail(...)" and that becomes the exit
// code.
int fail(const std::string& message) {
    std::fprintf(stderr, "q71vfont: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: q71vfont <source> <fontdesc.txt>");
    std::ifstream in(argv[1]);
    if (!in) return fail(std::string("cannot read ") + argv[1]);
    std::string fontName;
    std::vector<std::pair<char, std::string>> chars;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Dropping a trailing CR makes a source with CR LF line ends read the same as one with LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string first, segments;
        // A line with only one word leaves segments empty, so such a character is written with
        // NUM_LINES 0.
        words >> first >> segments;
        if (first == "font") {
            fontName = segments;
        } else if (first == "blank") {
            chars.emplace_back(' ', "");
        } else if (first.size() == 1) {
            for (char s : segments)
                if (kSegments.find(s) == kSegments.end())
                    return fail("line " + std::to_string(number) + ": unknown segment " + std::string(1, s));
            chars.emplace_back(first[0], segments);
        } else {
            return fail("line " + std::to_string(number) + ": not a character");
        }
    }
    if (fontName.empty()) return fail("no font name");
    // The lower-case letters draw as their capitals.
    const std::size_t named = chars.size();
    // The loop stops at the count taken before it starts, so the lower-case copies it adds are
    // never copied again.
    for (std::size_t i = 0; i < named; ++i)
        if (chars[i].first >= 'A' && chars[i].first <= 'Z')
            chars.emplace_back(static_cast<char>(chars[i].first - 'A' + 'a'), chars[i].second);
    // The count includes the copies. For example, 26 capitals, their 26 copies and 11 other
    // characters make 63.
    if (chars.size() != 63) return fail("the font needs 63 characters, has " + std::to_string(chars.size()));
    std::ostringstream out;
    out << "; Vector fonts, built by q71vfont from data/vfont.\r\n";
    out << "NUM_FONTS 1\r\n";
    out << "VFONT " << fontName << "\r\n";
    out << "NUM_CHARS " << chars.size() << "\r\n";
    for (const auto& [c, segments] : chars) {
        // The space, which comes from a "blank" line, is written quoted rather than bare after
        // CHAR.
        if (c == ' ') out << "CHAR \" \"\r\n";
        else out << "CHAR " << c << "\r\n";
        out << "WIDTH 5\r\nHEIGHT 6\r\n";
        // Each letter of the string is counted, so a letter given twice writes its LINE twice.
        out << "NUM_LINES " << segments.size() << "\r\n";
        for (char s : segments) {
            const Segment& g = kSegments.at(s);
            out << "LINE " << g.x0 << " " << g.y0 << " " << g.x1 << " " << g.y1 << "\r\n";
        }
        out << "END_CHAR\r\n";
    }
    out << "END_VFONT\r\n";
    // Binary mode keeps the "\r\n" bytes as they are on every platform.
    std::ofstream file(argv[2], std::ios::binary);
    file << out.str();
    return file ? 0 : fail(std::string("cannot write ") + argv[2]);
}
