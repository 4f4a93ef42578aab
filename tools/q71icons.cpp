// Writes the icon description "icondesc.txt" from the compact icon table of
// data/icons: every one of the 376 icons gets a record naming its picture
// and rectangle; waypoint icons share the waypoint rectangle with an ADD of
// the circle, its fill colour and their number or letter as text.
//
// usage: q71icons <table> <output file>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "planner/icons.h"

namespace {

// Reports the message on stderr and ends the program with status 1, so every bad input stops the
// build before anything is written.
[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "q71icons: %s\n", message.c_str());
    std::exit(1);
}

// Names with blanks are written in quotes.
std::string quoted(const char* name) {
    std::string text = name;
    // Only a blank triggers the quotes; a name such as "Way 1" becomes "\"Way 1\"" and a name
    // without blanks is written as it stands.
    return text.find(' ') == std::string::npos ? text : "\"" + text + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: q71icons <table> <output file>");
    std::ifstream in(argv[1]);
    if (!in) fail(std::string("cannot read ") + argv[1]);
    struct Record {
        std::string picture, extra;
        int x, y, w, h;
    };
    // Both vectors are indexed by icon number; done records which icons some table line has
    // covered.
    std::vector<Record> records(NUM_ICON_ENUMS);
    std::vector<bool> done(NUM_ICON_ENUMS, false);
    // These defaults go into the FONT and TEXT_COLOUR lines unless a "font" line replaces them.
    std::string font = "micro", line;
    int fontSize = 8, textColour = 255;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string op;
        // Blank lines and lines whose first word starts with '#' are skipped.
        if (!(words >> op) || op[0] == '#') continue;
        if (op == "font") {
            if (!(words >> font >> fontSize >> textColour)) fail("bad font line: " + line);
        } else if (op == "grid") {
            int first, last, w, h, columns;
            std::string picture;
            if (!(words >> first >> last >> picture >> w >> h >> columns) || first < 0 || last >= NUM_ICON_ENUMS ||
                first > last || columns <= 0)
                fail("bad grid line: " + line);
            for (int n = first; n <= last; ++n) {
                // The cell comes from the absolute icon number n, not n - first: with 10 columns
                // of 16 x 16, icon 23 sits at 48, 32.
                records[n] = {picture, "", (n % columns) * w, (n / columns) * h, w, h};
                done[n] = true;
            }
        } else if (op == "label") {
            int first, last, x, y, w, h, add, tcol;
            std::string picture, texts;
            if (!(words >> first >> last >> picture >> x >> y >> w >> h >> add >> tcol >> texts) || first < 0 ||
                last >= NUM_ICON_ENUMS || first > last || add < 0 || add >= NUM_ICON_ENUMS)
                fail("bad label line: " + line);
            for (int n = first; n <= last; ++n) {
                // k counts from the range's first icon, so the labels restart at 1 or A on each
                // label line.
                const int k = n - first;
                // With first 100, icon 102 gets k = 2, giving "3" for digits and otherwise "C".
                const std::string text = texts == "digits" ? std::to_string(k + 1) : std::string(1, static_cast<char>('A' + k));
                records[n] = {picture, "    ADD " + quoted(IconName(add)) + "\n    TCOL " + std::to_string(tcol) +
                                           "\n    TEXT " + text + "\n",
                              x, y, w, h};
                // A later line that covers the same icon overwrites the earlier record.
                done[n] = true;
            }
        } else {
            fail("unknown line: " + line);
        }
    }
    // Each icon must be covered before any output is opened, so a gap leaves no half-written file.
    for (int n = 0; n < NUM_ICON_ENUMS; ++n)
        if (!done[n]) fail(std::string("no entry for icon ") + IconName(n));
    std::ofstream out(argv[2], std::ios::binary);
    if (!out) fail(std::string("cannot write ") + argv[2]);
    out << "; The interface's icons: built by q71icons from data/icons/icons.txt.\n";
    out << "NUM_ICONS " << NUM_ICON_ENUMS << "\n";
    // One palette per change of picture file.
    int changes = 0;
    std::string last;
    for (const Record& r : records)
        if (r.picture != last) ++changes, last = r.picture;
    out << "NUM_ICON_FILES " << changes << "\n";
    out << "FONT " << font << " " << fontSize << "\nTEXT_COLOUR " << textColour << "\n";
    // Clearing makes icon 0 open the first ICON_FILE line.
    last.clear();
    for (int n = 0; n < NUM_ICON_ENUMS; ++n) {
        const Record& r = records[n];
        if (r.picture != last) {
            out << "ICON_FILE " << r.picture << "\n";
            last = r.picture;
        }
        out << "ICON " << quoted(IconName(n)) << "\n    FROM " << r.x << " " << r.y << "\n    WIDTH " << r.w
            << "\n    HEIGHT " << r.h << "\n"
            << r.extra << "END\n";
    }
    // The exit status reports whether every write to the output stream succeeded.
    return out ? 0 : 1;
}
