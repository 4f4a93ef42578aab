/*
 * Records the player's plane and flight-model record one step at a time into a file, and plays the
 * steps back into the same structures. visitStep names each value of a step once. Measure sizes
 * it, Writer packs it and Reader unpacks it, so flightRecordSize, RecordPlayerStep and
 * PlayBackPlayerStep share one layout. One handle serves both directions, and recorderWriting
 * tells which way it is open. A call in the other direction, or with no file, closes it and
 * reopens it from the start, writing or checking the header. CloseFlightRecorder drops the handle
 * so the next call starts anew.
 */
#include "acmi/recorder.h"

#include <bit>
#include <cstring>

#include "core/bytes.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "core/files.h"
#include "flight/fmodel.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

// The option byte; these functions never read it, so the caller picks recording or playback.
std::uint8_t RecorderMode = RECORDER_OFF;
std::int16_t FastPlayback = 0;

namespace {

constexpr const char* FLIGHT_RECORDING = "acmi\\flight.rec";
// The header's first four bytes, compared byte for byte on playback.
constexpr std::uint8_t MAGIC[4] = {'Q', '7', '1', 'R'};
// Four magic bytes, the 16-bit version at offset 4 and the 16-bit record size at offset 6; a
// record size of 300 is stored as bytes 0x2C 0x01.
constexpr int HEADER_SIZE = 8;
// Room for one step record (checked against flightRecordSize at the first use).
constexpr int RECORD_MAX = 2048;

// The recorder's one file: written while recording, read while playing back.
int recorderFile = -1;
// True while recorderFile was opened for writing; a playback call seeing it true reopens the file
// for reading, and a record call seeing it false reopens for writing.
bool recorderWriting = false;

// Visits every value of a step in file order. The same walk writes, reads and
// measures a record, so the three cannot disagree.
template <typename Visitor>
void visitStep(Visitor& v, Plane& plane, FlightModelState& fm) {
    // Changing, adding or reordering any visit here changes the step size and layout together. Old
    // files then fail the size check in the header, which is also tied to
    // FLIGHT_RECORDING_VERSION.
    v.s32(plane.pos.x);
    v.s32(plane.pos.y);
    v.s32(plane.pos.z);
    v.u16(plane.pitch);
    v.u16(plane.heading);
    v.u16(plane.roll);
    v.vector(plane.fmPosition);
    v.vector(plane.fmBodyVelocity);
    v.vector(plane.fmWorldVelocity);
    v.f32(plane.fmHeading);
    v.f32(plane.fmPitch);
    v.f32(plane.fmRoll);
    v.f32(plane.fmSpeed);
    // Every element of the orientation matrix, in array order.
    for (double& value : plane.orientation.m) v.f64(value);
    v.u8(plane.onGround);
    // The flight-model record's state and out fields, in record order.
    v.u8(fm.attitudeMode);
    v.u8(fm.statusFlags);
    v.u8(fm.systemFlags);
    v.u8(fm.vapourFlags);
    v.f64(fm.aileron);
    v.f64(fm.stabilator);
    v.f64(fm.stabilatorDifferential);
    v.f64(fm.rudder);
    v.f64(fm.flaps);
    v.f64(fm.flaperonDifferential);
    v.f64(fm.leadingEdgeFlaps);
    v.f64(fm.leadingEdgeDifferential);
    v.f64(fm.noseWheelAngle);
    v.f64(fm.speedBrake);
    v.vector(fm.position);
    v.f64(fm.heading);
    v.f64(fm.pitch);
    v.f64(fm.roll);
    for (double& value : fm.orientation.m) v.f64(value);
    v.f64(fm.angleOfAttack);
    v.f64(fm.sideslip);
    v.vector(fm.earthVelocity);
    v.vector(fm.bodyVelocity);
    v.vector(fm.bodyAcceleration);
    v.vector(fm.bodyRates);
    v.vector(fm.angularAcceleration);
    v.f64(fm.trueAirspeed);
    v.f64(fm.equivalentAirspeed);
    v.f64(fm.mach);
    v.f64(fm.groundSpeed);
    v.f64(fm.track);
    v.f64(fm.dynamicPressure);
    // Each engine record in array order, so the record grows with the engine count.
    for (EngineRecord& engine : fm.engines) {
        v.u8(engine.running);
        v.u8(engine.afterburnerLocked);
        v.f64(engine.throttle);
        v.f64(engine.thrust);
        v.f64(engine.afterburnerFraction);
        v.f64(engine.spool);
        v.f64(engine.vectorYaw);
        v.f64(engine.vectorPitch);
    }
    v.f64(fm.fuelMass);
    v.f64(fm.pilotLoadFactor);
    v.vector(fm.pilotOffset);
    v.f64(fm.fuelFlow);
    v.u8(fm.ejectionPhase);
}

// Adds each field's byte count without touching the values; a vector is three doubles, 24 bytes.
struct Measure {
    int size = 0;
    void u8(std::uint8_t&) { size += 1; }
    void u16(std::uint16_t&) { size += 2; }
    void s32(std::int32_t&) { size += 4; }
    void f32(float&) { size += 4; }
    void f64(double&) { size += 8; }
    void vector(Vector3&) { size += 24; }
};

// Packs values at p and advances it; the caller's buffer must hold flightRecordSize bytes.
struct Writer {
    std::uint8_t* p;
    void u8(std::uint8_t& v) { *p++ = v; }
    void u16(std::uint16_t& v) {
        writeLe16(p, v);
        p += 2;
    }
    void s32(std::int32_t& v) {
        writeLe32(p, static_cast<std::uint32_t>(v));
        p += 4;
    }
    void f32(float& v) {
        writeLe32(p, std::bit_cast<std::uint32_t>(v));
        p += 4;
    }
    // The double's bit pattern goes out as its low 32 bits, then its high 32 bits, which with
    // little-endian halves is the full 8-byte little-endian pattern that Reader::f64 rebuilds.
    void f64(double& v) {
        std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
        writeLe32(p, static_cast<std::uint32_t>(bits));
        writeLe32(p + 4, static_cast<std::uint32_t>(bits >> 32));
        p += 8;
    }
    void vector(Vector3& v) {
        f64(v.x);
        f64(v.y);
        f64(v.z);
    }
};

// Reads through a ByteReader bounded to one record's bytes.
struct Reader {
    ByteReader in;
    void u8(std::uint8_t& v) { v = in.u8(); }
    void u16(std::uint16_t& v) { v = in.u16le(); }
    void s32(std::int32_t& v) { v = in.s32le(); }
    void f32(float& v) { v = std::bit_cast<float>(in.u32le()); }
    void f64(double& v) {
        std::uint64_t low = in.u32le();
        std::uint64_t high = in.u32le();
        v = std::bit_cast<double>(low | (high << 32));
    }
    void vector(Vector3& v) {
        f64(v.x);
        f64(v.y);
        f64(v.z);
    }
};

// The recording's path under the base data path.
void recordingPath(char (&path)[DataPathMax]) { MakeBasePath(path, FLIGHT_RECORDING); }

}  // namespace

// Measured once by walking a zero-initialised plane and flight-model record, then cached in the
// static. 0 marks "not measured yet"; that is unambiguous because the walk always adds bytes.
int flightRecordSize() {
    static int size = 0;
    if (size == 0) {
        Measure measure;
        Plane plane{};
        FlightModelState fm{};
        visitStep(measure, plane, fm);
        size = measure.size;
    }
    return size;
}

// Returns 1 without writing when there is no player plane, so a missing plane never stops the
// caller.
int RecordPlayerStep() {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return 1;
    const int size = flightRecordSize();
    // Checked before the fixed stack buffer is filled, so a step layout that outgrows RECORD_MAX
    // stops with the sizes instead of overrunning the buffer.
    if (size > RECORD_MAX) FatalError("Flight recorder: a step record of %d bytes passes %d", size, RECORD_MAX);
    // No file, or a file open for reading: start the recording afresh from its header.
    if (recorderFile < 0 || !recorderWriting) {
        // Closes a file left open for playback before the same path is opened for writing.
        CloseFlightRecorder();
        char path[DataPathMax];
        recordingPath(path);
        recorderFile = FileOpenWrite(path);
        // recorderFile stays -1, so the next step tries to create the file again.
        if (recorderFile < 0) return 0;
        recorderWriting = true;
        std::uint8_t header[HEADER_SIZE];
        std::memcpy(header, MAGIC, 4);
        writeLe16(header + 4, FLIGHT_RECORDING_VERSION);
        writeLe16(header + 6, static_cast<std::uint16_t>(size));
        // Header: magic, version, then this build's step size, all little-endian.
        if (FileWrite(header, HEADER_SIZE, recorderFile) != HEADER_SIZE) return 0;
    }
    // Each call builds one step in this buffer and writes exactly size bytes of it.
    std::uint8_t record[RECORD_MAX];
    Writer writer{record};
    visitStep(writer, *plane, PlayerFlightModel);
    // A short write returns 0 and leaves the file open.
    return FileWrite(record, size, recorderFile) == size ? 1 : 0;
}

void PlayBackPlayerStep() {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return;
    const int size = flightRecordSize();
    // No file, or one opened for recording: reopen the recording for reading from its start.
    if (recorderFile < 0 || recorderWriting) {
        // Closes a file still open for writing, so its records are on disk before it is read.
        CloseFlightRecorder();
        char path[DataPathMax];
        recordingPath(path);
        recorderFile = FileOpenRead(path);
        std::uint8_t header[HEADER_SIZE];
        // A failed open or a short header both count as not whole.
        bool whole = recorderFile >= 0 && FileRead(header, HEADER_SIZE, recorderFile) == HEADER_SIZE;
        // The magic, the version and the step size must all match this build; a file written with
        // another step layout is refused rather than misread.
        if (!whole || std::memcmp(header, MAGIC, 4) != 0 || readLe16(header + 4) != FLIGHT_RECORDING_VERSION ||
            readLe16(header + 6) != size) {
            // Closed before the fatal error so the handle does not stay open.
            CloseFlightRecorder();
            FatalError("Flight recording %s is missing or damaged", path);
        }
        // Marks the handle as open for reading, so later calls skip the header.
        recorderWriting = false;
    }
    std::uint8_t record[RECORD_MAX];
    // At the end of the file, a short final record leaves the plane and flight model as they were;
    // the read position still moves past the partial bytes.
    if (size > RECORD_MAX || FileRead(record, size, recorderFile) != size) return;
    // The reader is bounded to the bytes just read.
    Reader reader{ByteReader(record, static_cast<std::size_t>(size))};
    visitStep(reader, *plane, PlayerFlightModel);
}

// Resets both the handle and the direction, so the next record or playback call reopens the file
// from its start.
void CloseFlightRecorder() {
    if (recorderFile >= 0) FileClose(recorderFile);
    recorderFile = -1;
    recorderWriting = false;
}
