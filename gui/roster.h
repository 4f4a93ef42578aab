// The pilot roster: the pilots of "players.lst" (current directory) in file
// order, the current pilot, the photos and insignia the login offers, and
// the current pilot's folder "players\<n>\" that the pilot log, the score
// table and the campaign save are kept in. The login screen fills it.
// Game thread.
#pragma once

#include <cstddef>
#include <cstdint>

struct PictureEntry;

constexpr int PILOT_TEXT_SIZE = 50;  // name and callsign: 49 characters and the end mark
constexpr std::size_t PILOT_DIRECTORY_SIZE = 1024;
constexpr int LOGIN_TEXT_LIMIT = 16;  // longest name or callsign a login accepts
constexpr int LOGIN_PICTURES = 20;    // photos, and insignia, offered at most
constexpr int LOGIN_PICTURE_SIZE = 96;

struct Pilot {
    Pilot* previous = nullptr;
    Pilot* next = nullptr;
    char name[PILOT_TEXT_SIZE] = {};
    char callsign[PILOT_TEXT_SIZE] = {};
    char directory[PILOT_DIRECTORY_SIZE] = {};  // as stored, written back as read
    std::int32_t number = 0;
    std::int32_t photo = 0, insignia = 0;
    // The n of the stored directory's trailing "players\<n>": the pilot's files
    // are always in "players\<n>\" below the current directory.
    std::int32_t folder = 0;
};

extern Pilot* RosterFirst;
extern Pilot* RosterLast;
extern std::int32_t RosterCount;
extern Pilot* CurrentPilot;  // null until a login
extern std::int32_t PilotsCreated;

// The current pilot's folder, "players\<n>\" (relative to the current
// directory); empty before a login (the current directory).
extern char PilotDirectory[PILOT_DIRECTORY_SIZE];

// The login's picture lists (entries' blocks from the interface pool).
extern PictureEntry* LoginPhotos;
extern PictureEntry* LoginInsignia;
extern std::int32_t LoginPhotoCount, LoginInsigniaCount;

// Reads the roster file; a missing file is created empty (fatal "Couldn't
// create file %s" when it cannot be). A stored directory that does not end in
// "players" and a number is fatal "Bad player path, player no %d". Returns
// the pilot count.
std::int32_t ReadRoster(const char* fileName);
// Rewrites the whole file (replaced at once).
void WriteRoster(const char* fileName, const Pilot* current);
// Keeps copies (49 characters at most) for FindOrCreatePilot; 1 when both are non-empty.
int SetLoginNames(const char* name, const char* callsign);
// The first pilot with the kept name and callsign (exact), or null.
Pilot* FindLoginPilot();
Pilot* FindOrCreatePilot();
// A new pilot of the kept names in a new folder "players\<n>\" (n the roster
// count, passed over while a listed pilot has it), appended to the roster.
Pilot* CreatePilot();
// Makes "players" and the pilot's folder when missing (unless the folder
// holds "squad.0").
void MakePilotFolder(const Pilot* pilot);
void AppendPilotNode(Pilot* pilot, Pilot** first, Pilot** last);
// The pilot at a roster position, or null.
Pilot* RosterPilotAt(int position);
int RosterPosition(const Pilot* pilot);
// Makes the pilot current: its folder becomes PilotDirectory.
void SetCurrentPilot(Pilot* pilot);
// Frees the roster (tests, and the login's first step must find it empty).
void ClearRoster();

// The current pilot's name; "PILOT" while none has logged in (lobby start).
const char* GetPilotName();

// The stored photo or insignia of the current pilot (96 x 96 pixels, 768-byte
// palette), kept when the login closes.
extern std::uint8_t PilotPhotoPixels[LOGIN_PICTURE_SIZE * LOGIN_PICTURE_SIZE];
extern std::uint8_t PilotPhotoPalette[768];
extern std::uint8_t PilotInsigniaPixels[LOGIN_PICTURE_SIZE * LOGIN_PICTURE_SIZE];
extern std::uint8_t PilotInsigniaPalette[768];
