/*
 * Keeps a name-keyed table of per-axis joystick calibrations, parses and writes its text form,
 * loads it once from the state directory, and applies it to polled states. readJoyCalibrations
 * merges each good line into the table through findJoyCalibration and setJoyCalibration, so one
 * device's axes can come from several lines. A second map ties open device handles to their names.
 * noteCalibratedDevice records a handle and triggers the one-time file load, and
 * applyDeviceCalibration looks up that name's calibration on each poll and rescales the four axes
 * with calibrateAxis. The fileRead flag keeps the load to one until forgetJoyCalibrations clears
 * it.
 */
#include "platform/joycalib.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>

#include "platform/paths.h"

namespace plat {

namespace {

// Same order as the axes array; these are the spellings the file uses.
constexpr const char* AXIS_NAMES[4] = {"X", "Y", "Z", "RZ"};

// std::map keeps the names sorted, so writeJoyCalibrations emits devices in name order.
std::map<std::string, JoyCalibration> table;
bool fileRead = false;
// Open device handles and the names they were opened under.
std::map<int, std::string> deviceNames;

// The name must leave room for a terminating zero within JOY_NAME_SIZE and hold no line break, so
// a saved name reads back as one line.
bool usableName(std::string_view name) {
    if (name.empty() || name.size() >= JOY_NAME_SIZE) return false;
    for (char c : name)
        if (c == '\n' || c == '\r' || c == '\0') return false;
    return true;
}

bool anyAxis(const JoyCalibration& calibration) {
    for (const AxisCalibration& axis : calibration.axes)
        if (axis.set) return true;
    return false;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words of the value part (at most `limit`); -1 when there are more.
int splitWords(std::string_view text, std::string_view* words, int limit) {
    int count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        if (i >= text.size()) break;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        // The limit is tested only once another word has been found. Trailing blanks after the
        // last allowed word therefore do not count: "X 1 2 3 " gives 4, while "X 1 2 3 4" gives
        // -1.
        if (count == limit) return -1;
        words[count++] = text.substr(start, i - start);
    }
    return count;
}

// A decimal 0-65535 with nothing else in the word.
bool parseValue(std::string_view word, std::int32_t* value) {
    // At most five digits keeps v small before the range test; "99999" passes the length test and
    // then fails the 65535 bound.
    if (word.empty() || word.size() > 5) return false;
    std::int32_t v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > 65535) return false;
    *value = v;
    return true;
}

// Compares case-insensitively, so "rz", "Rz" and "RZ" all give 3.
int axisIndex(std::string_view word) {
    for (int axis = 0; axis < 4; ++axis) {
        const std::string_view name = AXIS_NAMES[axis];
        if (word.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size(); ++i) {
            char c = word[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != name[i]) same = false;
        }
        if (same) return axis;
    }
    return -1;
}

std::string filePath(bool forWrite) {
    return hostPath((std::string("c:\\") + JOY_CALIBRATION_FILE).c_str(), forWrite);
}

}  // namespace

// The strict order rejects a degenerate half such as minimum == centre, which also keeps both
// divisors in calibrateAxis above zero.
bool validAxisCalibration(std::int32_t minimum, std::int32_t centre, std::int32_t maximum) {
    return minimum >= 0 && maximum <= 65535 && minimum < centre && centre < maximum;
}

// With minimum 1000, centre 30000 and maximum 60000, raw 15500 gives 14500 * 32767 / 29000 =
// 16383, and raw 45000 gives 32767 + 15000 * 32768 / 30000 = 49151.
std::int32_t calibrateAxis(const AxisCalibration& axis, std::int32_t raw) {
    // The validity test also covers a set axis handed to setJoyCalibration with out-of-order
    // values.
    if (!axis.set || !validAxisCalibration(axis.minimum, axis.centre, axis.maximum)) return raw;
    if (raw <= axis.minimum) return 0;
    if (raw >= axis.maximum) return 65535;
    if (raw <= axis.centre)
        return static_cast<std::int32_t>(std::int64_t{raw - axis.minimum} * 32767 / (axis.centre - axis.minimum));
    return 32767 + static_cast<std::int32_t>(std::int64_t{raw - axis.centre} * 32768 / (axis.maximum - axis.centre));
}

bool setJoyCalibration(const char* name, const JoyCalibration& calibration) {
    if (!name || !usableName(name)) return false;
    // A calibration with every axis unset removes the name, and returns true even when the name
    // was absent.
    if (!anyAxis(calibration)) {
        table.erase(name);
        return true;
    }
    auto it = table.find(name);
    // A full table blocks only new names; an existing name can always be replaced.
    if (it == table.end() && static_cast<int>(table.size()) >= JOY_CALIBRATION_DEVICES) return false;
    table[name] = calibration;
    return true;
}

bool findJoyCalibration(const char* name, JoyCalibration* out) {
    if (!name) return false;
    auto it = table.find(name);
    if (it == table.end()) return false;
    *out = it->second;
    return true;
}

void forgetJoyCalibrations() {
    table.clear();
    fileRead = false;
}

int readJoyCalibrations(const char* text, std::size_t size) {
    if (!text) return 0;
    int taken = 0;
    std::string_view rest(text, size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without a newline is still read.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == ';') continue;
        // The name runs to the last "=", so it may itself hold "=": "a=b=X 1 2 3" names device
        // "a=b".
        const std::size_t equals = line.rfind('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, equals);
        if (!usableName(name) || name.find('\0') != std::string_view::npos) continue;
        std::string_view words[4];
        // Exactly four words are needed: the axis and three numbers.
        if (splitWords(line.substr(equals + 1), words, 4) != 4) continue;
        const int axis = axisIndex(words[0]);
        std::int32_t minimum = 0, centre = 0, maximum = 0;
        if (axis < 0 || !parseValue(words[1], &minimum) || !parseValue(words[2], &centre) ||
            !parseValue(words[3], &maximum))
            continue;
        const std::string key(name);
        JoyCalibration calibration;
        // Starting from the name's current calibration means the line changes only its own axis; a
        // new name starts from the defaults.
        findJoyCalibration(key.c_str(), &calibration);
        AxisCalibration& entry = calibration.axes[axis];
        // Out of order: the axis keeps the default.
        if (validAxisCalibration(minimum, centre, maximum)) {
            entry = AxisCalibration{true, minimum, centre, maximum};
            ++taken;
        } else {
            // Out-of-order values clear this axis, even if an earlier line had set it.
            entry = AxisCalibration{};
        }
        // The result is ignored. With the table full a new name is dropped, and a name left with
        // no set axis is removed.
        setJoyCalibration(key.c_str(), calibration);
    }
    return taken;
}

std::string writeJoyCalibrations() {
    // Only set axes are written, one line each, in the form readJoyCalibrations reads back.
    std::string text = "; Q-71 joystick calibrations: <device>=<axis> <minimum> <centre> <maximum>\n";
    for (const auto& [name, calibration] : table)
        for (int axis = 0; axis < 4; ++axis) {
            const AxisCalibration& a = calibration.axes[axis];
            if (!a.set) continue;
            char values[64];
            std::snprintf(values, sizeof values, "=%s %d %d %d\n", AXIS_NAMES[axis], a.minimum, a.centre, a.maximum);
            text += name;
            text += values;
        }
    return text;
}

void loadJoyCalibrationFile() {
    if (fileRead) return;
    // Set before the open, so a missing file is not tried again.
    fileRead = true;
    std::FILE* file = openHostFile(filePath(false), "rb");
    if (!file) return;
    std::string text;
    char buffer[4096];
    std::size_t got;
    // A calibration file has a few lines; anything past 1 MB is not one.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < (1u << 20)) text.append(buffer, got);
    std::fclose(file);
    readJoyCalibrations(text.data(), text.size());
}

bool saveJoyCalibrationFile() {
    // The state directory must exist first. Only ReplaceResult::Done counts as success.
    if (!makeStateDirectory()) return false;
    const std::string text = writeJoyCalibrations();
    return replaceFile(filePath(true), text.data(), text.size()) == ReplaceResult::Done;
}

// Loading the file here fills the table before the handle's first poll. A negative handle, or an
// index joyInfo rejects, records nothing.
void noteCalibratedDevice(int device, int index) {
    loadJoyCalibrationFile();
    JoyDeviceInfo info;
    if (device >= 0 && joyInfo(index, &info)) deviceNames[device] = info.name;
}

void forgetCalibratedDevice(int device) { deviceNames.erase(device); }

// A handle with no recorded name, or whose name has no calibration, passes through unchanged. Only
// the four axes are touched; buttons and hat are not.
void applyDeviceCalibration(int device, JoyState* state) {
    auto it = deviceNames.find(device);
    if (it == deviceNames.end()) return;
    JoyCalibration calibration;
    if (!findJoyCalibration(it->second.c_str(), &calibration)) return;
    for (int axis = 0; axis < 4; ++axis) state->axes[axis] = calibrateAxis(calibration.axes[axis], state->axes[axis]);
}

// Finding the name is enough, because setJoyCalibration removes any name whose axes are all unset,
// so every table entry has a set axis.
bool deviceCalibrated(int device) {
    auto it = deviceNames.find(device);
    JoyCalibration calibration;
    return it != deviceNames.end() && findJoyCalibration(it->second.c_str(), &calibration);
}

}  // namespace plat
