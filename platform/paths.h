// Host paths: turns the game's file names ("q71data\lev\A.TXT", "c:\q71.$$$")
// into paths of this machine, and replaces whole files without losing data.
// Every file open and existence test of the game resolves its name here.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace plat {

// The per-user state directory: $XDG_STATE_HOME/q71 when that variable holds
// an absolute path, else ~/.local/state/q71. Not created by this call.
std::string stateDirectory();
// Creates the state directory (and its parents) when missing, readable and
// writable by this user only; false on failure.
bool makeStateDirectory();

// The folder that holds the running program (from /proc/self/exe, links
// resolved), without a trailing "/"; "." when the system cannot tell.
std::string programDirectory();

// Resolves a game path to a host path:
// - "\" and "/" both separate; empty components are skipped;
// - a drive-letter path ("c:\q71.$$$", "d:x") lands in the state directory,
//   the drive's root: its "." and ".." are resolved by name first and ".." at
//   the root stays there, so it never leaves the state directory;
// - a path beginning with a separator is absolute, any other is relative to
//   the current directory (and stays relative);
// - each component is looked up without regard to ASCII case, an exact match
//   winning over a case-folded one (several folded matches: the byte-wise
//   smallest name);
// - a component that is not found ends the lookup: it and the rest are kept as
//   written, so opening the result fails for a read;
// - forWrite: directories resolve as above, a final name that does not exist
//   in any case is kept as written (the file will be created under that name),
//   and the state directory is created for a drive-letter path.
std::string hostPath(const char* gamePath, bool forWrite);

// The process's current directory as a host path ("." when it cannot be told).
std::string currentDirectory();
// Creates the directory the game path names (its parent must exist); true
// when it exists afterwards.
bool makeDirectory(const char* gamePath);

// True when the game path names an existing regular file.
bool hostFileExists(const char* gamePath);

// Opens a host file as std::fopen does, except that anything but a regular
// file is refused (null, errno EISDIR for a directory, else ENOENT) without
// waiting: the game treats it like a missing file. A directory read as a
// stream would report a length no file has; a FIFO would block the open until
// a writer came and a device may act on being opened.
std::FILE* openHostFile(const std::string& hostPath, const char* mode);

// Result of replaceFile.
enum class ReplaceResult {
    Done,
    CannotCreate,  // the temporary file beside the target could not be created
    CannotWrite,   // writing, flushing or renaming failed; the target is unchanged
};

// Replaces the host file at hostTarget with the given bytes so that a crash
// leaves either the old file or the new one, never a part: writes a temporary
// file beside the target, flushes it to the disk, renames it over the target
// and flushes the directory. The temporary file is removed on failure.
ReplaceResult replaceFile(const std::string& hostTarget, const void* data, std::size_t size);

}  // namespace plat
