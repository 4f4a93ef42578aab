// The music player (see music.h).
#include "sound/music.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/bytes.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/files.h"
#include "core/gametime.h"
#include "core/parser.h"
#include "core/windebug.h"
#include "gui/frontend.h"
#include "platform/audio.h"
#include "platform/system.h"
#include "sound/cdaudio.h"
#include "sound/smp.h"
#include "sound/soundfont.h"

// The one player state, shared by the music.cfg reader, the public calls, the intro thread and the
// stream callback.
MusicPlayerState MusicPlayer;

namespace {

MusicPlayerState& P = MusicPlayer;

// Song being defined while music.cfg is read (-1 outside a song block).
int cfgSong = -1;
// True between [BeginIntro] and [EndIntro]; IntroSong lines are fatal outside it.
bool cfgInIntro = false;
// The latest Theme line's theme of the song (Channel lines add to it).
int cfgLatestTheme = -1;

// The MIDI message for a controller on a channel (0-based).
std::uint32_t controller(int channel, int number, int value) {
    // A MIDI control change: status 0xB0 with the channel in the low four bits, then controller
    // and value bytes. Example: controller(2, 7, 100) gives 0xB2 | 0x0700 | 0x640000 = 0x006407B2.
    // The channel is masked to 4 bits and the value to 7; the controller number is not masked.
    return 0xB0u | static_cast<std::uint32_t>(channel & 15) | static_cast<std::uint32_t>(number) << 8 |
           static_cast<std::uint32_t>(value & 0x7F) << 16;
}

// ---- music.cfg ----

Song& cfgCurrentSong(const char* notInSong) {
    // Song-level keywords before MaxSongs (maxSongs is 0) or outside a [BeginSong] block stop the
    // program here.
    if (cfgSong < 0 || cfgSong >= P.maxSongs) FatalError("%s", notInSong);
    return P.songs[cfgSong];
}

// The font's name token is read first so the parser stays in step on every early return. When the
// manager or the card memory cannot be found, streamSelector keeps its value; a bank is loaded
// only when its size is below the card's total memory, and selector 1 is chosen only if the load
// succeeds.
void cfgSoundFont(Parser* parser) {
    ParseNextToken(parser);
    if (SoundFontLoaded) {
        P.streamSelector = 1;
        return;
    }
    std::uint32_t total = 0, available = 0;
    if (!OpenAweManager()) {
        WinDebugPrintf(4, "No awecard found\n");
        return;
    }
    if (!GetAweMemory(&total, &available)) {
        WinDebugPrintf(4, "No memory found\n");
        return;
    }
    std::uint32_t size = 0;
    GetSoundFontSize(parser->token, &size);
    if (size < total) {
        char name[80];
        QueryAweBank(name, sizeof name);
        P.streamSelector = LoadSoundFont(parser->token) ? 1 : 0;
        // The music goes on with the synth's own instruments; the bank that
        // would not load (empty, cut short) is named on the debug channel.
        if (!P.streamSelector) WinDebugPrintf(4, "Unable to load sound font %s\n", parser->token);
    }
}

// A second MaxSongs line replaces the table, dropping every song defined before it.
void cfgMaxSongs(Parser* parser) {
    const int n = ParseInt(parser);
    if (n <= 0) FatalError("No songs defined");
    if (n > MUSIC_MAX_SONGS) FatalError("Too many songs");
    P.songs = std::make_unique<Song[]>(static_cast<std::size_t>(n));
    P.maxSongs = n;
    P.songsDefined = 0;
}

// Songs fill the table in file order: the n-th [BeginSong] defines slot n-1.
void cfgBeginSong(Parser*) {
    if (cfgSong >= 0) FatalError("can't define a song within a song");
    if (P.songsDefined >= P.maxSongs) FatalError("Too many songs");
    cfgSong = P.songsDefined++;
    cfgLatestTheme = -1;
}

void cfgEndSong(Parser*) { cfgSong = -1; }

// The stream table is sized here; position is the fill cursor while the file is read and becomes
// the play index once songs run.
void cfgMaxStreams(Parser* parser) {
    Song& song = cfgCurrentSong("not in song");
    const int n = ParseInt(parser);
    if (n <= 0) FatalError("MaxStreams 0");
    if (n > MUSIC_MAX_STREAMS) FatalError("Too many streams");
    song.streams = std::make_unique<MidiStream[]>(static_cast<std::size_t>(n));
    song.maxStreams = n;
    song.position = 0;
}

// Both the selector and the file name are read before any check, so a skipped line is still
// consumed. Lines whose selector differs from streamSelector are ignored, so a song can list
// streams for both selectors. After an ending is stored, further EndStream lines are dropped
// silently while a Stream line is fatal. lastIndex ends on the latest stored stream, which bounds
// the play loop in AdvanceStream.
void readStreamLine(Parser* parser, bool ending) {
    Song& song = cfgCurrentSong("not in song");
    const int selector = ParseInt(parser);
    ParseNextToken(parser);
    if (ending && song.hasEnding) return;
    if (selector != P.streamSelector) return;
    if (song.hasEnding) FatalError("Song %d : more than one endstream", cfgSong + 1);
    if (song.position >= song.maxStreams) FatalError("Too many streams");
    // Each stored stream is read and its headers prepared at once, which needs the device open
    // before the file is read.
    const std::string error = ReadMidiStreamFile(parser->token, &song.streams[song.position]);
    if (!error.empty()) FatalError("%s : %s", parser->token, error.c_str());
    song.lastIndex = song.position;
    if (ending) {
        song.endingIndex = song.position;
        song.hasEnding = 1;
    }
    ++song.position;
}

void cfgStream(Parser* parser) { readStreamLine(parser, false); }
void cfgEndStream(Parser* parser) { readStreamLine(parser, true); }

void cfgMaxThemes(Parser* parser) {
    Song& song = cfgCurrentSong("Not in a song");
    const int n = ParseInt(parser);
    // A mask holds 32 themes; more (or a negative count) would index past it.
    if (n < 0 || n > MUSIC_MAX_THEMES) FatalError("Too many themes");
    // At least one element is allocated so the table exists even for MaxThemes 0, where every
    // later Theme line is fatal.
    song.themes = std::make_unique<Theme[]>(static_cast<std::size_t>(std::max(n, 1)));
    song.maxThemes = n;
    song.themeCount = 0;
    cfgLatestTheme = -1;  // the themes before this line are gone
}

void cfgTheme(Parser* parser) {
    Song& song = cfgCurrentSong("Not in a song");
    // The t-th Theme line of a song becomes theme t, whatever number the file gives it.
    ParseInt(parser);  // the file's own number is not used: themes count in order
    const int full = ParseInt(parser);
    if (song.themeCount >= song.maxThemes) FatalError("Too many themes");
    const int t = song.themeCount++;
    Theme& theme = song.themes[t];
    theme.fullLevel = std::clamp(full, 0, 127);
    // The theme starts at its full level only when a StartTheme line read earlier set its bit in
    // introMask; otherwise it starts silent.
    theme.level = (P.introMask & themeBit(t)) ? theme.fullLevel : 0;
    cfgLatestTheme = t;
}

// Channels are 1-based in the file and 0-based in the theme. Example: "Channel 3 100" sets bit 2
// of channelMask and channelVolumes[2] = 100; volumes are clamped to 0..127.
void cfgChannel(Parser* parser) {
    Song& song = cfgCurrentSong("Not in a song");
    const int channel = ParseInt(parser);
    const int volume = ParseInt(parser);
    if (channel < 1 || channel > 16) FatalError("Bad channel id");
    // Only a theme of this song's present table takes channels.
    if (cfgLatestTheme < 0 || cfgLatestTheme >= song.themeCount) FatalError("Invalid theme id");
    Theme& theme = song.themes[cfgLatestTheme];
    theme.channelMask = static_cast<std::uint16_t>(theme.channelMask | 1u << (channel - 1));
    theme.channelVolumes[channel - 1] = static_cast<std::uint8_t>(std::clamp(volume, 0, 127));
}

void cfgNumThemeMaps(Parser* parser) {
    const int n = ParseInt(parser);
    // The count is clamped to 0..1024, so a negative count leaves an empty table and every Map
    // line after it is fatal.
    P.themeMap.assign(static_cast<std::size_t>(std::clamp(n, 0, 1024)), 0);
    P.mapCount = 0;
}

void cfgMap(Parser* parser) {
    ParseInt(parser);  // the allegiance: entries count in file order
    const int theme = ParseInt(parser);
    if (P.mapCount >= static_cast<int>(P.themeMap.size())) FatalError("Too many mappings");
    // Stored 0-based; a Map line naming theme 0 stores -1.
    P.themeMap[static_cast<std::size_t>(P.mapCount++)] = theme - 1;
}

void cfgBeginIntro(Parser*) {
    if (cfgSong >= 0 || cfgInIntro) FatalError("Bad mapping syntax");
    cfgInIntro = true;
}

void cfgEndIntro(Parser*) { cfgInIntro = false; }

// The intro song is a 0-based index, checked against maxSongs, so it may name a slot whose song
// block is not yet read. Earlier intro commands are dropped, but introMask keeps its bits.
void cfgIntroSong(Parser* parser) {
    const int n = ParseInt(parser);
    if (!cfgInIntro) FatalError("Bad mapping syntax");
    if (n < 0 || n >= P.maxSongs) FatalError("Bad song in intro");
    P.introSong = n;
    P.intro.clear();
    P.intro.reserve(static_cast<std::size_t>(std::max(P.songs[n].themeCount, 0)));
}

// All three numbers are read before theme 0 is skipped, so such a line is still consumed. Themes
// are 1-based here; an intro has at most as many commands as its song has themes.
void cfgStartTheme(Parser* parser) {
    const int theme = ParseInt(parser);
    const int time = ParseInt(parser);
    const int step = ParseInt(parser);
    if (theme == 0) return;
    if (P.introSong < 0 || static_cast<int>(P.intro.size()) >= P.songs[P.introSong].themeCount)
        FatalError("Too many intro commands");
    P.introMask |= themeBit(theme - 1);
    P.intro.push_back({theme - 1, time, step, 0});
}

void cfgStartOffset(Parser* parser) { P.startOffsetMs = ParseInt(parser); }
void cfgCdStartTrack(Parser* parser) { P.cdStartTrack = ParseInt(parser); }
void cfgAmbientVolume(Parser* parser) { P.ambientVolume = ParseInt(parser); }
// A value of 0 keeps the previous theme; any other is turned 0-based. The same holds for
// WeapTrackTheme.
void cfgWeapLockTheme(Parser* parser) {
    const int t = ParseInt(parser);
    if (t != 0) P.weapLockTheme = t - 1;
}
void cfgWeapTrackTheme(Parser* parser) {
    const int t = ParseInt(parser);
    if (t != 0) P.weapTrackTheme = t - 1;
}

// Keyword to handler table for music.cfg, ended by a null entry; the bracketed names open and
// close song and intro blocks.
ParseKeyword MusicKeywords[] = {
    {"SoundFont", cfgSoundFont},         {"MaxSongs", cfgMaxSongs},
    {"[BeginSong]", cfgBeginSong},       {"[EndSong]", cfgEndSong},
    {"MaxStreams", cfgMaxStreams},       {"Stream", cfgStream},
    {"EndStream", cfgEndStream},         {"MaxThemes", cfgMaxThemes},
    {"Theme", cfgTheme},                {"Channel", cfgChannel},
    {"NumThemeMaps", cfgNumThemeMaps},   {"Map", cfgMap},
    {"[BeginIntro]", cfgBeginIntro},     {"[EndIntro]", cfgEndIntro},
    {"IntroSong", cfgIntroSong},         {"StartTheme", cfgStartTheme},
    {"StartOffset", cfgStartOffset},     {"CDStartTrack", cfgCdStartTrack},
    {"AmbientVolume", cfgAmbientVolume}, {"WeapLockTheme", cfgWeapLockTheme},
    {"WeapTrackTheme", cfgWeapTrackTheme}, {nullptr, nullptr}};

// ---- output helpers ----

void sendChannelVolume(int channel, int volume) {
    // Sends controller 7 (channel volume), trying up to three times; a third failure is dropped
    // without notice.
    if (!P.stream) return;
    for (int attempt = 0; attempt < 3; ++attempt)
        if (plat::midiOutShortMsg(P.stream, controller(channel, 7, volume)) == plat::MIDI_OK) return;
}

// On each of the 16 channels: controller 64 (sustain) at 0, then controller 123 (all notes off),
// each tried up to three times.
void allNotesOff() {
    if (!P.stream) return;
    for (int channel = 0; channel < 16; ++channel) {
        for (const std::uint32_t message : {controller(channel, 64, 0), controller(channel, 123, 0)})
            for (int attempt = 0; attempt < 3; ++attempt)
                if (plat::midiOutShortMsg(P.stream, message) == plat::MIDI_OK) break;
    }
}

bool active() { return P.deviceOpen && P.musicOn; }

// Fatal when no song has been started yet (currentSong is -1 until StartSong or a switch sets it).
Song& currentSong() {
    const int s = P.currentSong.load();
    if (s < 0 || s >= P.maxSongs) FatalError("No current song");
    return P.songs[s];
}

Theme& themeOf(Song& song, int theme) {
    if (theme < 0 || theme >= song.themeCount) FatalError("Invalid theme id");
    return song.themes[theme];
}

// Each of the theme's channels gets its configured volume scaled by level/127. Example: channel
// volume 100 at level 64 sends 64 * 100 / 127 = 50.
void applyLevel(Theme& theme, int level) {
    theme.level = level;
    for (int c = 0; c < 16; ++c)
        if (theme.channelMask & (1u << c)) sendChannelVolume(c, level * theme.channelVolumes[c] / 127);
}

// The prepared flag keeps a stream from being prepared twice; without an open stream nothing is
// prepared and the flag stays clear.
void prepareHeaders(MidiStream& s) {
    if (s.prepared || !P.stream) return;
    for (plat::MidiHeader& h : s.headers) plat::midiOutPrepareHeader(P.stream, &h);
    s.prepared = 1;
}

void unprepareHeaders(MidiStream& s) {
    if (!s.prepared || !P.stream) return;
    for (plat::MidiHeader& h : s.headers) plat::midiOutUnprepareHeader(P.stream, &h);
    s.prepared = 0;
}

// Null when no song is current, the song has no stream table, its position is out of range, or the
// stream at that position holds no buffers.
MidiStream* currentStream() {
    const int g = P.currentSong.load();
    if (g < 0 || g >= P.maxSongs) return nullptr;
    Song& song = P.songs[g];
    if (!song.streams || song.position < 0 || song.position >= song.maxStreams) return nullptr;
    MidiStream& s = song.streams[song.position];
    return s.bufferCount > 0 ? &s : nullptr;
}

// Starts the current stream from its first buffer: time division, play
// count, restart, first buffer. Returns the stream's error without queueing.
int restartStream() {
    // Also returns 0 when there is nothing to play. While paused the restart is skipped, yet the
    // first buffer is still queued, so it plays on resume.
    MidiStream* s = currentStream();
    if (!s || !P.stream) return 0;
    const plat::MidiResult division = plat::midiStreamTimeDivision(P.stream, s->timeDivision);
    if (division != plat::MIDI_OK) return division;
    s->playCount = 0;
    s->bufferIndex = 0;
    if (!P.paused) {
        const plat::MidiResult r = plat::midiStreamRestart(P.stream);
        if (r != plat::MIDI_OK) return r;
    }
    QueueStreamBuffer();
    return 0;
}

// The sleep of the intro thread: a stop (shut-down) wakes it. Set when the
// thread has returned.
plat::Event* introStop = nullptr;
plat::Event* introEnded = nullptr;
// With ms 0 it does not wait and only reports whether the intro still runs; otherwise it returns
// false once introStop is set during the wait and true when the wait runs out.
bool introSleep(std::uint32_t ms) {
    if (ms == 0) return P.introRunning.load() != 0;
    return !introStop->waitFor(ms);
}

// The thread entry: polls every 2 ms until the synth reports its stream loaded, runs the intro
// commands, then marks the intro done and signals introEnded whether the commands finished or were
// stopped.
void introThread(void*) {
    // The intro keeps time with the first song, which waits for the synth's
    // font: so does the intro (a stop ends the wait).
    while (!plat::midiStreamLoaded(P.stream))
        if (!introSleep(2)) break;
    RunIntroCommands(introSleep);
    P.introDone = 1;
    introEnded->set();
}

// Wakes the intro thread and waits for it to return, so the songs it reads
// are not freed under it.
void stopIntro() {
    // Does nothing when no intro was started or its events were never made; the wait for the
    // thread is bounded at 5 seconds.
    if (!P.introRunning || !introStop) return;
    introStop->set();
    introEnded->waitFor(5000);
}

// Set when the ending phase reaches 2 (the buffer chain is over).
plat::Event* endingDone = nullptr;

// Headers are unprepared for every stream of every song before the table goes; this needs
// P.stream, so it must run before the stream is closed.
void freeSongs() {
    for (int g = 0; g < P.maxSongs; ++g) {
        Song& song = P.songs[g];
        for (int i = 0; i < song.maxStreams; ++i) unprepareHeaders(song.streams[i]);
    }
    P.songs.reset();
    P.maxSongs = P.songsDefined = 0;
}

}  // namespace

// ---- reading ----

void ReadMusicCfg() {
    // The parse state is reset first, so a later read (after a close and reopen) starts with no
    // song open and no intro marks.
    P.introMask = 0;
    P.mapCount = 0;
    cfgSong = -1;
    cfgInIntro = false;
    cfgLatestTheme = -1;
    // With DEBUG_MUSIC set in the environment, the file search setting is switched to 0 for the
    // read and put back afterwards.
    const bool debug = std::getenv("DEBUG_MUSIC") != nullptr;
    std::uint32_t search = 0;
    if (debug) search = dosSetSearch(0);
    char path[DataPathMax];
    MakeBasePath(path, "music\\music.cfg");
    // A file of size 0 is treated the same as one that is not found.
    if (dosFileSize(path) == 0) FatalError("ERROR: Unable to find %s", path);
    const DosHandle file = dosOpen(path);
    if (file == -1) FatalError("ERROR: Unable to open %s", path);
    ParseKeywordFile(file, MusicKeywords, nullptr);
    if (debug) dosSetSearch(search);
    // A file emptied of its songs, or cut short inside or before one.
    if (P.maxSongs <= 0) FatalError("No songs defined");
    if (cfgSong >= 0) FatalError("Song %d : no [EndSong]", cfgSong + 1);
    // Every slot declared by MaxSongs must have its own song block.
    if (P.songsDefined < P.maxSongs) FatalError("Too few songs");
    cfgSong = -1;
}

// Reads a RIFF "MIDS" image: a fmt chunk of three 32-bit words (time division, largest buffer,
// flags) and a data chunk of buffer blocks. It fills the stream's data copy, one header per block
// and its length in ms, and returns an error text or "" on success.
std::string ParseMidiStreamImage(const std::uint8_t* image, std::size_t size, MidiStream* s) {
    ByteReader r(image, size);
    const std::uint8_t* riff = r.bytes(4);
    const std::uint32_t riffSize = r.u32le();
    const std::uint8_t* form = r.bytes(4);
    if (!riff || !form || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(form, "MIDS", 4) != 0)
        return "This is not a midi stream file";
    // The chunks of the form, bounded by the RIFF size and the image.
    const std::size_t formEnd = std::min<std::size_t>(size, 8 + static_cast<std::size_t>(riffSize));
    bool haveFormat = false;
    const std::uint8_t* data = nullptr;
    std::uint32_t dataSize = 0;
    while (r.offset() + 8 <= formEnd) {
        const std::uint8_t* id = r.bytes(4);
        const std::uint32_t chunkSize = r.u32le();
        const std::size_t start = r.offset();
        // Only the first fmt chunk and the first data chunk are used; a data chunk before any fmt
        // chunk is an error.
        if (std::memcmp(id, "fmt ", 4) == 0 && !haveFormat) {
            haveFormat = true;
            const std::uint32_t words[3] = {r.u32le(), r.u32le(), r.u32le()};
            if (r.failed() || chunkSize < 12 || start + 12 > formEnd) return "Failed to read format chunk.";
            s->timeDivision = words[0];
            s->largestBuffer = words[1];
            s->formatFlags = words[2];
        } else if (std::memcmp(id, "data", 4) == 0 && !data) {
            if (!haveFormat) return "Midi stream file has no \"FMT\" chunk";
            if (chunkSize == 0) return "The data chunk contains no data.";
            if (start + chunkSize > formEnd) return "Failed to read data chunk.";
            data = image + start;
            dataSize = chunkSize;
        }
        // Chunks are padded to an even length: a 5-byte chunk that starts at byte 20 is followed
        // by the next one at byte 26.
        const std::size_t next = start + static_cast<std::size_t>(chunkSize) + (chunkSize & 1u);
        if (next > formEnd || !r.seek(next)) break;
    }
    if (!haveFormat) return "Midi stream file has no \"FMT\" chunk";
    if (!data) return "midi stream file has no data chunk";

    // The headers below point into this vector, so it must not be reassigned or resized while they
    // are in use.
    s->data.assign(data, data + dataSize);
    s->size = dataSize;
    ByteReader d(s->data.data(), s->data.size());
    // The data chunk begins with the block count; each block is a start tick, a byte count, then
    // that many bytes of events.
    const std::uint32_t blocks = d.u32le();
    // Each block takes 8 bytes at least: a count beyond that cannot fit.
    if (d.failed() || blocks > dataSize / 8) return "Failed to read data chunk.";
    s->headers.assign(blocks, plat::MidiHeader{});
    double ms = 0;
    std::uint32_t tempo = 500000;
    // The low 31 bits give ticks per beat; when they are 0, 96 is used so the length formula never
    // divides by zero.
    const std::uint32_t division = (s->timeDivision & 0x7FFFFFFF) ? (s->timeDivision & 0x7FFFFFFF) : 96;
    for (std::uint32_t b = 0; b < blocks; ++b) {
        const std::size_t blockStart = d.offset();
        d.u32le();  // start tick, not used
        const std::uint32_t bytes = d.u32le();
        const std::size_t eventsAt = d.offset();
        if (d.failed() || bytes > d.remaining()) return "Failed to read data chunk.";
        // Every event, and its long data, inside the block.
        ByteReader events(s->data.data() + eventsAt, bytes);
        bool first = true;
        while (events.remaining() > 0) {
            // Each event is three 32-bit words: delta ticks, a stream id that is skipped, and the
            // event word.
            const std::uint32_t delta = events.u32le();
            events.u32le();
            const std::uint32_t word = events.u32le();
            if (events.failed()) return "Failed to read data chunk.";
            if (word & plat::MIDI_EVENT_LONG) {
                // Long data follows the event, padded to 4 bytes: a length of 5 skips 8 bytes.
                const std::size_t longBytes = ((word & 0xFFFFFFu) + 3u) & ~std::size_t{3};
                if (!events.skip(longBytes)) return "Failed to read data chunk.";
            } else if (((word >> 24) & 0x3F) == plat::MIDI_EVENT_TEMPO && (word & 0xFFFFFF) != 0) {
                // The length counts every block at the stream's first tempo, as it plays.
                if (b == 0 && first) tempo = word & 0xFFFFFF;
            }
            // The first event word of the first block is kept; QueueStreamBuffer writes it over
            // the first event of a block whose word has bit 24 set.
            if (b == 0 && first) s->tempoWord = word;
            first = false;
            // Each delta adds delta * tempo / (1000 * division) ms. Example: 96 ticks at tempo
            // 500000 with a division of 96 add 500 ms.
            ms += static_cast<double>(delta) * tempo / (1000.0 * division);
        }
        plat::MidiHeader& h = s->headers[b];
        h.data = s->data.data() + eventsAt;
        h.bufferLength = h.bytesRecorded = bytes;
        h.user = b;
        // The next block starts 8 header bytes plus the event bytes, rounded down to a multiple of
        // 4, after this one.
        if (!d.seek(blockStart + (bytes & ~3u) + 8)) return "Failed to read data chunk.";
    }
    s->appliedTempoWord = s->tempoWord;
    s->bufferCount = static_cast<int>(blocks);
    s->bufferIndex = 0;
    // Capped at 4.0e9 so the value fits an unsigned 32-bit field.
    s->lengthMs = static_cast<std::uint32_t>(std::min(ms, 4.0e9));
    return "";
}

// A failed open is fatal, while a short read returns the EIO text and a bad image returns the
// parser's error; headers are prepared only when the parse succeeds.
std::string ReadMidiStreamFile(const char* name, MidiStream* s) {
    // Opened from the disk, not from the archives.
    char relative[DataPathMax];
    std::snprintf(relative, sizeof relative, "music\\%s", name);
    char path[DataPathMax];
    MakeBasePath(path, relative);
    const int handle = FileOpenRead(path);
    if (handle < 0) FatalError("Failed to open file : %s", name);
    const long length = FileSeekEnd(0, handle);
    FileSeekStart(0, handle);
    // A negative length gives an empty image, which the parser rejects as not a midi stream file.
    std::vector<std::uint8_t> image(static_cast<std::size_t>(std::max(length, 0L)));
    const long got = image.empty() ? 0 : FileRead(image.data(), static_cast<long>(image.size()), handle);
    FileClose(handle);
    if (got != static_cast<long>(image.size())) return std::strerror(EIO);
    std::string error = ParseMidiStreamImage(image.data(), image.size(), s);
    if (error.empty()) prepareHeaders(*s);
    return error;
}

// ---- the device and the songs ----

int OpenMidiMusic() {
    // A second call returns 1 at once. On a failed open, musicOn is cleared and 0 returned, so
    // every call guarded by active() turns into a no-op.
    if (P.deviceOpen) return 1;
    // The synth is heard through the mixer: the output runs even while the
    // sampled sounds are off (the sample player accepts an output that runs).
    if (!plat::audioIsOpen()) smpOpenOutput();
    // On an output that runs in real time the font loads while the front end
    // starts, and the first song waits for it as it waited for the open: time
    // passes for both alike. An output pulled by hand (tests) keeps a clock of
    // its own, which a song held for the load would fall behind: there the
    // font loads at the open.
    const plat::MidiLoad load =
        plat::audioDeviceKind() == plat::AudioDevice::Manual ? plat::MidiLoad::Now : plat::MidiLoad::Background;
    if (plat::midiStreamOpen(&P.stream, MidiStreamCallback, 0, load) != plat::MIDI_OK) {
        P.stream = nullptr;
        P.musicOn = 0;
        AlertOrExit("%s", "The MIDI device is in use by another application. Disabling MIDI music.");
        return 0;
    }
    P.deviceOpen = 1;
    P.musicOn = 1;
    // The selector is set before the file is read, and a SoundFont line in the file may change it;
    // the device is already open so the streams read can be prepared.
    P.streamSelector = SoundFontLoaded ? 1 : 0;
    ReadMusicCfg();
    if (!endingDone) endingDone = new plat::Event(true, false);
    endingDone->reset();
    if (plat::midiOutVolumeSupported()) {
        P.volumeSupported = 1;
        P.restoreVolume = 127;
    }
    // ShutdownMusic is registered as an exit function only once, however often the device is
    // opened.
    if (!P.exitRegistered) {
        AddExitFunction(ShutdownMusic);
        P.exitRegistered = 1;
    }
    return 1;
}

// Switches at once, without waiting for the end of the current stream: the song starts from its
// first stream and its first buffer, and no theme masks change.
void StartSong(int song) {
    if (!active()) return;
    if (song < 0 || song >= P.maxSongs) FatalError("bad stream num");
    P.currentSong = song;
    P.pendingSong = song;
    P.songs[song].position = 0;
    restartStream();
}

// A deferred switch: the mask and fade are kept on the song and taken by AdvanceStream at the end
// of the current stream, then applied by QueueStreamBuffer.
void RequestSong(int song, std::uint32_t mask, int fade) {
    if (!active()) return;
    if (song < 0 || song >= P.maxSongs) FatalError("Bad song %d", song);
    P.songs[song].startMask = mask;
    P.songs[song].fade = static_cast<std::uint32_t>(fade);
    P.pendingSong = song;
    P.switchRequested = 1;
}

void PlaySong(int song) {
    if (!active()) return;
    if (song < 0 || song >= P.maxSongs) FatalError("Bad song %d", song);
    // Asking for the song already playing does nothing.
    if (song == P.currentSong.load()) return;
    const int count = P.songs[song].themeCount;
    // Every theme of the song starts on, with no fade. Example: 3 themes give mask 0b111; 32 or
    // more give all bits.
    RequestSong(song, count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1u, 0);
}

int CurrentMusicSong() { return P.currentSong.load(); }

// ---- themes ----

void ThemeOn(int theme) {
    if (!active()) return;
    Song& song = currentSong();
    Theme& t = themeOf(song, theme);
    const std::uint32_t bit = themeBit(theme);
    // A theme already marked active is left as it is and its volumes are not resent.
    if (P.activeMask.load() & bit) return;
    P.activeMask.fetch_or(bit);
    t.level = t.fullLevel;
    for (int c = 0; c < 16; ++c)
        if (t.channelMask & (1u << c)) sendChannelVolume(c, t.channelVolumes[c]);
}

// Clears the active bit and sends volume 0 to each of the theme's channels, even when the theme
// was already off.
void ThemeOff(int theme) {
    if (!active()) return;
    Song& song = currentSong();
    Theme& t = themeOf(song, theme);
    P.activeMask.fetch_and(~themeBit(theme));
    t.level = 0;
    for (int c = 0; c < 16; ++c)
        if (t.channelMask & (1u << c)) sendChannelVolume(c, 0);
}

void FadeThemeIn(int theme) {
    if (!active()) return;
    // The lookup only checks the id (fatal when bad); MusicFadeStep does the stepping. The fade-in
    // and fade-out masks are kept exclusive for each theme.
    themeOf(currentSong(), theme);
    P.fadingInMask.fetch_or(themeBit(theme));
    P.fadingOutMask.fetch_and(~themeBit(theme));
}

void FadeThemeOut(int theme) {
    if (!active()) return;
    themeOf(currentSong(), theme);
    P.fadingOutMask.fetch_or(themeBit(theme));
    P.fadingInMask.fetch_and(~themeBit(theme));
}

// Both this and IsThemeSilent return 0 while the music is not active.
int IsThemeFull(int theme) {
    if (!active()) return 0;
    Theme& t = themeOf(currentSong(), theme);
    return t.level.load() == t.fullLevel ? 1 : 0;
}

int IsThemeSilent(int theme) {
    if (!active()) return 0;
    return themeOf(currentSong(), theme).level.load() == 0 ? 1 : 0;
}

int GetThemeCount(int song) {
    if (!active()) return 0;
    if (song < 0 || song >= P.maxSongs) FatalError("bad stream num");
    return P.songs[song].themeCount;
}

// Nothing is done when the mask equals the active mask. A fade of 1 fades each theme; any other
// value switches it at once. Afterwards the active mask is exactly the given mask, even for themes
// still fading out.
void SetThemes(std::uint32_t mask, int fade) {
    if (!active()) return;
    Song& song = currentSong();
    if (mask == P.activeMask.load()) return;
    const std::uint32_t songMask = song.themeCount >= 32 ? 0xFFFFFFFFu : (1u << song.themeCount) - 1u;
    // Fade-out bits beyond this song's themes are dropped, since the loop below only reaches the
    // song's own themes.
    P.fadingOutMask.fetch_and(songMask);
    for (int t = 0; t < song.themeCount; ++t) {
        if (mask & themeBit(t)) {
            if (fade == 1) FadeThemeIn(t);
            else ThemeOn(t);
        } else {
            if (fade == 1) FadeThemeOut(t);
            else ThemeOff(t);
        }
    }
    P.activeMask = mask;
}

void SetThemeLevel(int theme, int level) {
    if (!active()) return;
    applyLevel(themeOf(currentSong(), theme), level);
}

// Runs at most once per MUSIC_FADE_INTERVAL_MS, moving each fading theme by MUSIC_FADE_STEP. The
// unsigned difference keeps the interval check right when the clock wraps. MsClock, when set,
// replaces the system clock.
void MusicFadeStep() {
    if (!active()) return;
    const std::uint32_t now = MsClock ? MsClock() : GetSystemMs();
    if (now - P.lastFadeMs < MUSIC_FADE_INTERVAL_MS) return;
    P.lastFadeMs = now;
    Song& song = currentSong();
    for (int t = 0; t < song.themeCount; ++t) {
        Theme& theme = song.themes[t];
        const std::uint32_t bit = themeBit(t);
        if (P.fadingInMask.load() & bit) {
            int level = theme.level.load() + MUSIC_FADE_STEP;
            // A fading-in theme counts as active from its first step; a fading-out theme stays
            // active until it reaches 0.
            P.activeMask.fetch_or(bit);
            if (level >= theme.fullLevel) {
                level = theme.fullLevel;
                P.fadingInMask.fetch_and(~bit);
            }
            applyLevel(theme, level);
        } else if (P.fadingOutMask.load() & bit) {
            int level = theme.level.load() - MUSIC_FADE_STEP;
            if (level <= 0) {
                level = 0;
                P.activeMask.fetch_and(~bit);
                P.fadingOutMask.fetch_and(~bit);
            }
            applyLevel(theme, level);
        }
    }
}

// Returns the 0-based theme stored for that allegiance, or MUSIC_NO_THEME when the music is off or
// the index is outside the entries read.
int GetThemeMapping(int allegiance) {
    if (!active() || allegiance < 0 || allegiance >= P.mapCount) return MUSIC_NO_THEME;
    return P.themeMap[static_cast<std::size_t>(allegiance)];
}

// ---- output ----

void SetMidiVolume(int volume) {
    if (!active() || !P.volumeSupported) return;
    // The 0..127 volume is scaled by 516, so 127 gives 65532, which fits 16 bits; the same value
    // goes into both halves of the volume word. A failed set is fatal.
    const std::uint32_t half = static_cast<std::uint32_t>(std::clamp(volume, 0, 127)) * 516u;
    if (plat::midiOutSetVolume(P.stream, half | half << 16) != plat::MIDI_OK) FatalError("SetMidiVolume %d", volume);
}

void PauseMidiMusic() {
    if (!active() || P.paused) return;
    // Without the loaded font, sustain and all notes are switched off on every channel before the
    // pause.
    if (!SoundFontLoaded) allNotesOff();
    plat::midiStreamPause(P.stream);
    P.paused = 1;
}

void ResumeMidiMusic() {
    if (!active() || !P.paused) return;
    // The flag is cleared before the restart, so restartStream called afterwards restarts the
    // stream too.
    P.paused = 0;
    plat::midiStreamRestart(P.stream);
}

// The duck amount is 20 with the sound font loaded and 100 without it.
int MusicDuckAmount() { return SoundFontLoaded ? 20 : 100; }

// ---- intro ----

bool RunIntroCommands(IntroSleepFn sleep) {
    // Returns false only when the sleep reports a stop; with no intro song it succeeds at once.
    if (P.introSong < 0 || P.introSong >= P.maxSongs) return true;
    Song& song = P.songs[P.introSong];
    int elapsed = 0;
    for (IntroCommand& c : P.intro) {
        // Each timeMs counts from the intro's start, brought forward by startOffsetMs; elapsed
        // holds the time slept so far, ramps included. Example: offset 500, commands at 1000 and
        // 3000: wait 500, then 3000 - 500 - 500 = 2000.
        const int wait = c.timeMs - elapsed - P.startOffsetMs;
        if (wait > 0) {
            if (!sleep(static_cast<std::uint32_t>(wait))) return false;
            elapsed += wait;
        }
        if (c.theme < 0 || c.theme >= song.themeCount) continue;
        Theme& theme = song.themes[c.theme];
        for (;;) {
            // c.level stays in the command, so running the intro again carries on from the level
            // reached.
            c.level = std::min(c.level + c.step, theme.fullLevel);
            // The device hears the ramp only while the intro song is current and the music active;
            // otherwise only the stored level moves, ready for when the song starts.
            if (active() && P.currentSong.load() == P.introSong) applyLevel(theme, c.level);
            else theme.level = c.level;
            P.activeMask.fetch_or(themeBit(c.theme));
            // A step of 0 or less would never reach the full level.
            if (c.level >= theme.fullLevel || c.step <= 0) break;
            if (!sleep(MUSIC_FADE_INTERVAL_MS)) return false;
            elapsed += static_cast<int>(MUSIC_FADE_INTERVAL_MS);
        }
    }
    return true;
}

// Only one intro thread runs at a time; both events are made on first use and reset on each start,
// and a failed thread start is fatal.
void StartIntroMusic() {
    if (!active() || P.introRunning) return;
    if (!introStop) introStop = new plat::Event(true, false);
    if (!introEnded) introEnded = new plat::Event(true, false);
    introStop->reset();
    introEnded->reset();
    P.introRunning = 1;
    P.introDone = 0;
    if (plat::startThread(introThread, nullptr, 32 * 1024) == 0) FatalError("Can't create intro music thread");
}

// ---- the stream callback ----

void QueueStreamBuffer() {
    // Called from restartStream and from the callback after AdvanceStream. It applies a pending
    // song switch, then sends the current stream's next buffer.
    const int g = P.currentSong.load();
    if (g < 0 || g >= P.maxSongs || !P.stream) return;
    if (P.switchPending) {
        Song& song = P.songs[g];
        const int previous = P.previousSong.load();
        if (previous != g && song.themeCount > 0) {
            // The themes the new song does not start with go at once.
            const std::uint32_t keep = previous >= 0 && previous < P.maxSongs ? P.songs[previous].startMask.load() : 0;
            for (int t = 0; t < song.themeCount; ++t)
                if (!(keep & themeBit(t))) ThemeOff(t);
        }
        SetThemes(song.startMask.load(), static_cast<int>(song.fade.load()));
        P.switchPending = 0;
    }
    MidiStream* s = currentStream();
    if (!s || s->bufferIndex < 0 || s->bufferIndex >= s->bufferCount) return;
    plat::MidiHeader& h = s->headers[static_cast<std::size_t>(s->bufferIndex)];
    // A block that starts with a tempo event plays at the stream's first tempo.
    if (h.bytesRecorded >= 12 && (readLe32(h.data + 8) & (1u << 24)))
        writeLe32(const_cast<std::uint8_t*>(h.data) + 8, s->appliedTempoWord);
    const plat::MidiResult r = plat::midiStreamOut(P.stream, &h);
    // A still-playing result is accepted; any other failure is fatal.
    if (r != plat::MIDI_OK && r != plat::MIDI_ERR_STILLPLAYING)
        FatalError("Can't play stream buffer %d, reason %d", s->bufferIndex, static_cast<int>(r));
}

// Returns 0 when a buffer should be queued next and 1 when the chain stops. Within a stream it
// only steps the buffer index; at a stream's end it either plays the ending, finishes, switches
// song, or moves to the next stream.
int AdvanceStream() {
    const int g = P.currentSong.load();
    if (g < 0 || g >= P.maxSongs) return 1;
    Song& song = P.songs[g];
    MidiStream* s = currentStream();
    if (!s) return 1;
    if (++s->bufferIndex < s->bufferCount) return 0;
    // The ending stream has just finished: phase 2 stops the CD track, signals endingDone and
    // stops queueing.
    if (P.stopRequested && P.endingPhase >= 1) {
        const int phase = ++P.endingPhase;
        StopCdTrack();
        if (phase >= 2) {
            if (endingDone) endingDone->set();
            return 1;
        }
    }
    // A stop was asked for: the song jumps to its ending stream from its first buffer instead of
    // looping.
    if (P.stopRequested && P.endingPhase == 0) {
        song.position = song.endingIndex;
        if (MidiStream* e = currentStream()) e->bufferIndex = 0;
        P.endingPhase = 1;
        return 0;
    }
    s->bufferIndex = 0;
    ++s->playCount;
    const int pending = P.pendingSong.load();
    // A requested switch happens only at a stream boundary. The new song starts at stream 0;
    // switchPending makes QueueStreamBuffer apply its themes, and a fade of 0 clears every fade in
    // progress.
    if (P.switchRequested && pending != g && pending >= 0 && pending < P.maxSongs) {
        P.activeMask = 0;
        P.switchRequested = 0;
        P.previousSong = g;
        P.switchPending = 1;
        P.currentSong = pending;
        P.songs[pending].position = 0;
        if (P.songs[pending].fade.load() == 0) {
            P.fadingInMask = 0;
            P.fadingOutMask = 0;
        }
    } else {
        // Streams 0 up to lastIndex - 1 loop. Example: streams A, B and an ending at 0, 1, 2 give
        // lastIndex 2, so A and B alternate and the ending plays only after a stop.
        if (++song.position >= song.lastIndex) song.position = 0;
    }
    if (MidiStream* next = currentStream()) next->bufferIndex = 0;
    ++P.positionCount;
    return 0;
}

// Position messages are only counted. Each finished buffer queues the next one in Normal mode;
// while Closing, the buffers that come back are only counted, and once Closed they are ignored.
void MidiStreamCallback(plat::MidiStream*, std::uint32_t message, std::uintptr_t, plat::MidiHeader*) {
    if (message == plat::MIDI_MOM_POSITIONCB) {
        ++P.positionCount;
        return;
    }
    if (message != plat::MIDI_MOM_DONE) return;
    switch (P.callbackMode.load()) {
        case MusicCallbackMode::Normal:
            if (AdvanceStream() == 0) QueueStreamBuffer();
            break;
        case MusicCallbackMode::Closing:
            ++P.buffersDone;
            break;
        case MusicCallbackMode::Closed:
            break;
    }
}

// ---- shut-down ----

void ShutdownMusic() {
    // The intro thread is stopped first so it does not read songs that the close frees.
    stopIntro();
    CloseMidiMusic();
}

// Does nothing unless the device is open.
void CloseMidiMusic() {
    if (!P.deviceOpen) return;
    // The ending is waited for only when it can come: a stop was asked for,
    // the stream is not paused and the output still pulls it. After a fatal
    // error, or once the sound output has closed, none of that need hold. The
    // program is ending: the current stream and the ending get a short grace,
    // never their whole length (seconds), then the reset below cuts them. The
    // null output (headless, or no sound device) drops what it pulls: no one
    // would hear the ending, so it is not waited for.
    if (P.stopRequested && !P.paused && P.endingPhase < 2 && endingDone && plat::audioIsOpen() &&
        plat::audioDeviceKind() != plat::AudioDevice::Null)
        endingDone->waitFor(MUSIC_ENDING_GRACE_MS);
    // Every queued buffer comes back (the reset returns them) before the
    // headers are freed; the callback only counts them from now on.
    P.callbackMode = MusicCallbackMode::Closing;
    if (P.stream) {
        plat::midiOutReset(P.stream);
        plat::midiStreamSync(P.stream);
        if (P.volumeSupported) {
            // The output volume is put back to restoreVolume (127 scales to 65532) before the
            // stream closes.
            const std::uint32_t half = static_cast<std::uint32_t>(P.restoreVolume) * 516u;
            plat::midiOutSetVolume(P.stream, half | half << 16);
        }
    }
    P.callbackMode = MusicCallbackMode::Closed;
    // Songs are freed while the stream is still open, since unpreparing their headers needs it.
    freeSongs();
    if (P.stream) plat::midiStreamClose(P.stream);
    P.stream = nullptr;
    P.deviceOpen = 0;
    P.themeMap.clear();
    P.intro.clear();
}

// Puts every player field back to its starting value and closes any open stream, so each test
// starts from a fresh player; the second freeSongs finds no songs left when a stream was closed.
void resetMusicForTests() {
    stopIntro();
    if (P.stream) {
        P.stopRequested = 0;
        P.callbackMode = MusicCallbackMode::Closed;
        plat::midiOutReset(P.stream);
        plat::midiStreamSync(P.stream);
        freeSongs();
        plat::midiStreamClose(P.stream);
        P.stream = nullptr;
    }
    freeSongs();
    P.deviceOpen = 0;
    P.musicOn = 0;
    P.currentSong = P.pendingSong = P.previousSong = -1;
    P.switchRequested = P.switchPending = 0;
    // All theme bits start active.
    P.activeMask = 0xFFFFFFFFu;
    P.fadingInMask = P.fadingOutMask = 0;
    P.stopRequested = 0;
    P.endingPhase = 0;
    P.callbackMode = MusicCallbackMode::Normal;
    P.buffersDone = 0;
    P.positionCount = 0;
    P.lastFadeMs = 0;
    P.volumeSupported = 0;
    P.restoreVolume = 127;
    P.streamSelector = 0;
    P.themeMap.clear();
    P.mapCount = 0;
    P.intro.clear();
    P.introSong = -1;
    P.introMask = 0;
    P.startOffsetMs = 0;
    P.cdStartTrack = 1;
    P.ambientVolume = 15;
    P.weapLockTheme = P.weapTrackTheme = 0;
    P.paused = 0;
    P.introRunning = 0;
    P.introDone = 0;
    if (endingDone) endingDone->reset();
    cfgSong = -1;
    cfgInIntro = false;
}
