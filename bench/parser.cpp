// Keyword parser speed in lines per second on a large generated description
// file: keyword lines with numbers, quoted names and comments, read through
// the data-file layer and dispatched through a keyword table as a reader does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/dosfile.h"
#include "core/parser.h"

namespace {

// Lines per generated file; each timed pass reads all of them and adds the parser's final line
// number.
constexpr int GENERATED_LINES = 200000;

// Writes the file once and returns its path.
const std::string& generatedFile() {
    // The lambda runs on the first call only, so the file is written once and later calls return
    // the same path.
    static const std::string path = [] {
        // A fixed seed, so every run writes and parses the same text.
        std::mt19937 random(1998);
        // The quoted names include doubled quotes inside a quoted string, next to a bare word.
        const char* names[] = {"\"Red Flight\"", "\"Blue 2\"", "HOMEBASE", "\"Port \"\"Sudan\"\"\"", "TANKER"};
        std::string text;
        for (int line = 0; line < GENERATED_LINES; ++line) {
            // Picks one of eight line shapes with equal weight: comment, waypoint, name, speed,
            // blank, altitude, formation, or lowercase flight.
            switch (random() % 8) {
            case 0: text += "; comment line with some words in it\r\n"; break;
            case 1: text += "WAYPOINT " + std::to_string(random() % 400) + ", " + std::to_string(random() % 400) +
                            ", " + std::to_string(random() % 30000) + ", 0x" + std::to_string(random() % 9000) +
                            "\r\n";
                break;
            case 2: text += "NAME " + std::string(names[random() % 5]) + " ; trailing note\r\n"; break;
            case 3: text += "SPEED " + std::to_string(random() % 700) + "." + std::to_string(random() % 10) + "\r\n"; break;
            case 4: text += "\r\n"; break;
            case 5: text += "   ALTITUDE  -" + std::to_string(random() % 2000) + "\r\n"; break;
            case 6: text += "FORMATION WEDGE 4 TIGHT\r\n"; break;
            default: text += "flight " + std::to_string(random() % 800) + "\r\n"; break;
            }
        }
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "q71-bench-parser";
        std::filesystem::create_directories(dir);
        std::filesystem::path file = dir / "generated.mdl";
        // Binary mode keeps the \r\n endings exactly as written.
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }();
    return path;
}

std::int64_t sink = 0;
// Reads the four comma-separated values of a WAYPOINT line.
void onWaypoint(Parser* parser) {
    for (int i = 0; i < 4; ++i) sink += ParseInt(parser);
}
void onName(Parser* parser) {
    ParseNextToken(parser);
    sink += parser->token[0];
}
void onSpeed(Parser* parser) { sink += static_cast<std::int64_t>(ParseFloat(parser)); }
void onAltitude(Parser* parser) { sink += ParseInt(parser); }
// Reads WEDGE as a word, 4 as a number and TIGHT as a token.
void onFormation(Parser* parser) {
    ParseNextWord(parser);
    sink += ParseInt(parser);
    ParseNextToken(parser);
}
void onFlight(Parser* parser) { sink += ParseInt(parser); }

void BM_KeywordParser(benchmark::State& state) {
    const std::string& path = generatedFile();
    std::int64_t lines = 0;
    for (auto _ : state) {
        // A null entry ends the table; the table is rebuilt on every pass along with the parser.
        ParseKeyword table[] = {{"FLIGHT", onFlight},       {"FORMATION", onFormation}, {"ALTITUDE", onAltitude},
                                {"SPEED", onSpeed},         {"NAME", onName},           {"WAYPOINT", onWaypoint},
                                {nullptr, nullptr}};
        DosHandle handle = dosOpen(path.c_str());
        Parser* parser = ParseNew(handle);
        parser->keywords = table;
        for (;;) {
            ParseReadLine(parser);
            if (parser->line[0] == '\0') break;
            ParseNextKeyword(parser);
        }
        lines += parser->lineNumber;
        // The parser is freed before the handle it reads from is closed.
        ParseFree(parser);
        dosClose(handle);
    }
    benchmark::DoNotOptimize(sink);
    // kIsRate divides the summed line count by the elapsed time, giving lines per second.
    state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_KeywordParser)->Unit(benchmark::kMillisecond);

}  // namespace
