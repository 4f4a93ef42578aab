// Argument helpers shared by the mission, player and unit description readers:
// the common "too few" and "too many" argument checks with the line's text,
// and the check that keeps file names read from a description file inside
// the data tree.
#pragma once

#include <cstddef>

struct Parser;

// Next token into parser->token; an empty one is fatal "Too few arguments for
// line:\n"%s"\n%s file: %s\nLine number: %d" (the line, label, file, line number).
void descRequireWord(Parser* parser, const char* label, const char* file);
// Fatal "Too many arguments for line: ... CFG file: ..." when a token is left.
void descNoMoreArgs(Parser* parser, const char* file);
// True for a name that would leave the data tree: a drive letter, a leading
// separator or a ".." part.
bool descUnsafeName(const char* name);
// Copies at most size - 1 characters of text, upper-cased, then appends
// extension unless the upper-cased text already contains it; false when the
// result was cut.
bool descUpperWithExtension(char* out, std::size_t size, const char* text, const char* extension);
// True when the upper-cased path contains the (upper-case) extension.
bool descHasExtensionIgnoringCase(const char* path, const char* extension);
