#include "core/datapath.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "platform/paths.h"
#include "platform/system.h"

namespace {

// The base directory once KBT has been seen set (and not empty); while it is
// unset every call looks again. A copy is kept because later environment
// changes may move the run time's own string.
char baseDirectory[DataPathMax];
bool baseDirectoryKnown = false;

// Without KBT the base is the folder that holds the program, so that the game
// run from its build folder finds its data there (never "\lev\..." at the
// root of the file system).
const char* programFolder() {
    static const std::string folder = plat::programDirectory();
    return folder.c_str();
}

const char* baseDir() {
    if (!baseDirectoryKnown) {
        const char* value = plat::environmentValue("KBT");
        if (value == nullptr || value[0] == '\0') {
            return programFolder();
        }
        std::size_t length = std::strlen(value);
        if (length >= sizeof baseDirectory) {
            length = sizeof baseDirectory - 1;
        }
        std::memcpy(baseDirectory, value, length);
        baseDirectory[length] = '\0';
        baseDirectoryKnown = true;
    }
    return baseDirectory;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Appends to a caller's buffer without passing its end; remembers a cut.
struct PathWriter {
    char* out;
    std::size_t size;
    std::size_t length = 0;
    bool cut = false;

    PathWriter(char* buffer, std::size_t bufferSize) : out(buffer), size(bufferSize) {
        if (size > 0) {
            out[0] = '\0';
        } else {
            cut = true;
        }
    }
    void put(char c) {
        if (length + 1 < size) {
            out[length++] = c;
            out[length] = '\0';
        } else {
            cut = true;
        }
    }
    void append(const char* text) {
        if (text == nullptr) {
            return;
        }
        for (; *text != '\0'; ++text) {
            put(*text);
        }
    }
    void appendLower(const char* text) {
        for (; *text != '\0'; ++text) {
            put(lowerAscii(*text));
        }
    }
    char last() const { return length > 0 ? out[length - 1] : '\0'; }
};

bool isEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

// A path below the base climbs with ".." only as far as the base itself: each
// ".." takes back the folder named before it, and one with nothing before it
// is dropped; "." segments go. A path without such segments is left as it is
// (its separators too), so "..\a2a2.pyl" from a package folder still names
// its neighbour, and no data file can name a file outside the base.
std::string keepBelowBase(const char* path) {
    std::string result(path);
    std::vector<std::string> segments(1);
    bool dots = false;
    for (const char* p = path;; ++p) {
        if (*p == '\0' || isSeparator(*p)) {
            const std::string& last = segments.back();
            if (last == "." || last == "..") dots = true;
            if (*p == '\0') break;
            segments.emplace_back();
        } else {
            segments.back() += *p;
        }
    }
    if (!dots) return result;
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::string& segment = segments[i];
        if (segment == ".") continue;
        if (segment == "..") {
            // Take back the last named folder (leading empty segments keep a
            // leading separator and are never taken back).
            for (std::size_t k = kept.size(); k-- > 0;) {
                if (!kept[k].empty()) {
                    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
                    break;
                }
            }
            continue;
        }
        kept.push_back(segment);
    }
    // A path that ended in a folder keeps its closing separator.
    const std::string& tail = segments.back();
    if ((tail == "." || tail == "..") && !kept.empty() && !kept.back().empty()) kept.emplace_back();
    result.clear();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) result += '\\';
        result += kept[i];
    }
    return result;
}

// Copies [begin, end) into out (DataPathMax bytes), cut to fit; out may be
// null. false when it had to cut.
bool copyPart(char* out, const char* begin, const char* end) {
    if (out == nullptr) {
        return true;
    }
    std::size_t length = static_cast<std::size_t>(end - begin);
    bool whole = length < DataPathMax;
    if (!whole) {
        length = DataPathMax - 1;
    }
    std::memcpy(out, begin, length);
    out[length] = '\0';
    return whole;
}

}  // namespace

const char* LanguageFolder = nullptr;

void resetBaseDir() {
    baseDirectoryKnown = false;
    baseDirectory[0] = '\0';
}

bool GetBaseDir(char* out, std::size_t outSize) {
    PathWriter writer(out, outSize);
    writer.append(baseDir());
    return !writer.cut;
}

bool MakeBasePath(char* out, std::size_t outSize, const char* relative) {
    // relative may live in out: work from a copy.
    char source[DataPathMax];
    bool whole = copyPart(source, relative, relative + std::strlen(relative));
    const char* base = baseDir();
    PathWriter writer(out, outSize);
    writer.cut = writer.cut || !whole;
    const char* rest = source;
    writer.append(base);
    writer.put('\\');
    if (rest[0] == '\\') {
        ++rest;
    }
    writer.appendLower(keepBelowBase(rest).c_str());
    return !writer.cut;
}

bool MakeDataPath(const char* directory, const char* name, const char* extension, char* out,
                  std::size_t outSize) {
    char parts[3][DataPathMax];
    const char* inputs[3] = {directory, name, extension};
    bool whole = true;
    for (int i = 0; i < 3; ++i) {
        const char* text = inputs[i] != nullptr ? inputs[i] : "";
        whole = copyPart(parts[i], text, text + std::strlen(text)) && whole;
    }
    std::string below = std::string(parts[0]) + parts[1];
    if (parts[2][0] != '\0') {
        below += '.';
        below += parts[2];
    }
    PathWriter writer(out, outSize);
    writer.cut = writer.cut || !whole;
    const std::string kept = keepBelowBase(below.c_str());
    writer.append(baseDir());
    // A directory brings its own leading separator; without one the name is
    // still put inside the base directory, not beside it.
    if (!kept.empty() && !isSeparator(kept[0])) {
        writer.put('\\');
    }
    writer.append(kept.c_str());
    return !writer.cut;
}

bool MakePath(char* out, std::size_t outSize, const char* drive, const char* directory, const char* name,
              const char* extension) {
    PathWriter writer(out, outSize);
    if (!isEmpty(drive)) {
        writer.append(drive);
        if (writer.last() != ':') {
            writer.put(':');
        }
    }
    if (!isEmpty(directory)) {
        writer.append(directory);
        for (std::size_t i = 0; i < writer.length; ++i) {
            if (out[i] == '/') {
                out[i] = '\\';
            }
        }
        if (writer.last() != '\\') {
            writer.put('\\');
        }
    }
    if (!isEmpty(name)) {
        writer.append(name);
        if (!isEmpty(extension)) {
            if (extension[0] != '.') {
                writer.put('.');
            }
            writer.append(extension);
        }
    }
    return !writer.cut;
}

void SplitPath(char* path, char* drive, char* directory, char* name, char* extension) {
    for (char* p = path; *p != '\0'; ++p) {
        if (*p == '/') {
            *p = '\\';
        }
    }
    const char* end = path + std::strlen(path);
    const char* rest = path;
    if (const char* colon = std::strchr(path, ':')) {
        rest = colon + 1;
    }
    copyPart(drive, path, rest);

    const char* lastSeparator = std::strrchr(rest, '\\');
    if (lastSeparator == nullptr) {
        lastSeparator = std::strchr(rest, ':');
    }
    const char* fileName = lastSeparator != nullptr ? lastSeparator + 1 : rest;
    copyPart(directory, rest, fileName);

    const char* dot = std::strrchr(fileName, '.');
    if (dot == nullptr) {
        dot = end;
    }
    copyPart(name, fileName, dot);
    copyPart(extension, dot, end);
}
