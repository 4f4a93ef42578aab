// Data paths: the base directory named by the environment variable KBT, paths
// under it, and the splitting and joining of path parts. Every loader builds
// its file names through these; the search for a file in the "q71data" tree,
// which asks the data-file layer, is FindDataFile (core/dosfile.h).
#pragma once

#include <cstddef>

// Size of the game's path buffers in bytes, terminator included. Builders
// called with an array use its own size; SplitPath's parts are cut to this.
constexpr std::size_t DataPathMax = 260;

// Every builder below writes at most outSize bytes (terminator included) and
// cuts a longer result; it returns false when it had to cut.

// Copies the base directory into out: the value of KBT, or when KBT is unset or
// empty the folder that holds the program. The user's own directory keeps its
// case: only the game's names are lower-cased.
bool GetBaseDir(char* out, std::size_t outSize);
// base + "\" + relative (one leading "\" of relative dropped); the relative
// part is lower-cased.
bool MakeBasePath(char* out, std::size_t outSize, const char* relative);
// base + directory + name, then "." + extension when the extension is not
// empty. The directory brings its own leading separator ("\lev\"); a "\" is
// put after the base when it does not.
bool MakeDataPath(const char* directory, const char* name, const char* extension, char* out,
                  std::size_t outSize);
// Joins drive, directory, name and extension (any may be null or empty).
bool MakePath(char* out, std::size_t outSize, const char* drive, const char* directory, const char* name,
              const char* extension);

template <std::size_t N>
bool GetBaseDir(char (&out)[N]) {
    return GetBaseDir(out, N);
}
template <std::size_t N>
bool MakeBasePath(char (&out)[N], const char* relative) {
    return MakeBasePath(out, N, relative);
}
template <std::size_t N>
bool MakeDataPath(const char* directory, const char* name, const char* extension, char (&out)[N]) {
    return MakeDataPath(directory, name, extension, out, N);
}
template <std::size_t N>
bool MakePath(char (&out)[N], const char* drive, const char* directory, const char* name, const char* extension) {
    return MakePath(out, N, drive, directory, name, extension);
}

// Splits path into drive ("c:"), directory (ending in "\"), name and extension
// (with its "."). Every "/" of path is turned into "\" in place. Any output may
// be null; each other one must hold DataPathMax bytes.
void SplitPath(char* path, char* drive, char* directory, char* name, char* extension);

// Name of the language subfolder of the data folders ("\briefing\<name>\",
// "italian", ...), null for the shipped language: screens that lay out texts
// by language read it.
extern const char* LanguageFolder;

// Forgets the remembered base directory so the next call reads KBT again
// (tests that change KBT).
void resetBaseDir();
