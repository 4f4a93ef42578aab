// Writes the standard weapon loads of the fighter and attack types from the
// compact load table of data/weapons into "cfg/weapons/" under the base
// directory: "<TYPE>.pak" (one line a package: its name and its load file,
// the EMPTY package last) and the load files "<type><package>.pyl" of PYLON
// lines, with the shared "empty.pyl". The mission reader loads these when a
// flight names "WEAPONS STANDARD <package>".
//
// Every load is checked against what the game arms: a known type, package and
// weapon keyword, a station 0-18 (19 is the gun, armed apart), one weapon type
// on each twinned pair 0/1 and 2/3, a store a plane carries (no guns, shells,
// decoy cartridges, sub-munitions, or ship and ground launchers), on the Q71's
// main bay a weapon that fits there, air-to-air packages without ground
// stores, air-to-ground packages with one. Every fighter and attack type must
// have A2A1 and AFD1. A fault stops the build with the table line.
//
// usage: q71loads <table> <base directory>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "flight/planetype.h"
#include "missions/mdlwords.h"
#include "sim/stations.h"
#include "sim/weapontypes.h"

namespace {

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "q71loads: %s\n", message.c_str());
    std::exit(1);
}

int indexIn(const char* const* names, int count, const std::string& word) {
    for (int i = 0; i < count; ++i)
        if (names[i] && word == names[i]) return i;
    return -1;
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Stores a plane can carry on a station: not the guns (the gun station is
// armed apart), the rows launched only from ships or the ground (50-54,
// 56-68), decoy cartridges and shells, sub-munitions (79, 80) and shrapnel.
bool carried(int type) {
    if (type <= 3 || (type >= 50 && type <= 68 && type != 55) || type >= 77) return false;
    const WeaponType* row = GetWeaponTypeRow(type);
    return row && row->weaponClass != WEAPON_CLASS_DECOY && row->weaponClass != WEAPON_CLASS_SHELL;
}

constexpr int ECM_POD = 73;

// An air-to-ground weapon: a ground-class row that is not a pod (pods only
// help the weapons).
bool groundStore(int type) {
    const WeaponType* row = GetWeaponTypeRow(type);
    return row && row->weaponClass == WEAPON_CLASS_GROUND && type != WEAPON_TYPE_LASER_POD &&
           type != WEAPON_TYPE_TIALD_POD && type != ECM_POD;
}

struct Load {
    std::string package;
    int weapons[GUN_STATION] = {};  // by station; 0 empty
};

struct TypeLoads {
    std::vector<Load> loads;  // in table order
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: q71loads <table> <base directory>");
    std::ifstream in(argv[1]);
    if (!in) fail(std::string("cannot read ") + argv[1]);
    std::map<int, TypeLoads> types;  // by plane type
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = std::string(argv[1]) + ":" + std::to_string(number) + ": ";
        std::istringstream words(line);
        std::string typeName, package, item;
        if (!(words >> typeName) || typeName[0] == '#') continue;
        const int type = indexIn(PlaneTypeNames, PLANE_TYPE_NAME_COUNT, typeName);
        if (type < 0 || type >= PLANE_TYPE_COUNT) fail(where + "unknown plane type " + typeName);
        if (!(words >> package) || indexIn(WeaponPackageNames, WEAPON_PACKAGE_NAME_COUNT, package) < 0)
            fail(where + "unknown package " + package);
        if (package == "EMPTY") fail(where + "EMPTY is written for every type");
        TypeLoads& loads = types[type];
        for (const Load& other : loads.loads)
            if (other.package == package) fail(where + typeName + " " + package + " given twice");
        Load load;
        load.package = package;
        while (words >> item) {
            const std::size_t colon = item.find(':');
            if (colon == std::string::npos) fail(where + "no ':' in " + item);
            const std::string stations = item.substr(0, colon), weapon = item.substr(colon + 1);
            int first = -1, last = -1;
            char dash = 0, rest = 0;
            std::istringstream range(stations);
            if (!(range >> first)) fail(where + "bad stations " + stations);
            if (range >> dash) {
                if (dash != '-' || !(range >> last) || (range >> rest)) fail(where + "bad stations " + stations);
            } else {
                last = first;
            }
            if (first > last) fail(where + "bad stations " + stations);
            if (first < 0 || last >= GUN_STATION)
                fail(where + "stations " + stations + " outside 0-" + std::to_string(GUN_STATION - 1));
            const int kind = indexIn(WeaponKeywords, WEAPON_KEYWORD_COUNT, weapon);
            if (kind < 0) fail(where + "unknown weapon " + weapon);
            if (!carried(kind)) fail(where + weapon + " is not carried on a station");
            for (int station = first; station <= last; ++station) {
                if (load.weapons[station] != 0) fail(where + "station " + std::to_string(station) + " loaded twice");
                // The Q71's main bay arms a station with the row's count for it.
                if (type == PLAYER_PLANE_TYPE && station < 4 &&
                    ((GetWeaponTypeRow(kind)->bayCounts >> (2 * station)) & 3) == 0)
                    fail(where + weapon + " does not fit main-bay station " + std::to_string(station));
                load.weapons[station] = kind;
            }
        }
        bool anyAir = false, anyGround = false;
        for (int station = 0; station < GUN_STATION; ++station) {
            const int kind = load.weapons[station];
            if (kind == 0) continue;
            anyAir = anyAir || GetWeaponTypeRow(kind)->weaponClass == WEAPON_CLASS_AIR;
            anyGround = anyGround || groundStore(kind);
            if (station < 4 && load.weapons[TwinStation(station)] != 0 && load.weapons[TwinStation(station)] != kind)
                fail(where + "twin stations " + std::to_string(station) + " and " +
                     std::to_string(TwinStation(station)) + " carry different weapons");
        }
        const bool airPackage = package.compare(0, 3, "A2A") == 0;
        if (airPackage) {
            for (int kind : load.weapons)
                if (kind != 0 && GetWeaponTypeRow(kind)->weaponClass == WEAPON_CLASS_GROUND)
                    fail(where + package + " carries the ground store " + WeaponKeywords[kind]);
            if (!anyAir) fail(where + package + " carries no air-to-air weapon");
        }
        if (package.compare(0, 3, "AFD") == 0 && !anyGround) fail(where + package + " carries no air-to-ground weapon");
        loads.loads.push_back(load);
    }

    for (int type = 0; type < PLANE_TYPE_COUNT; ++type) {
        const std::uint8_t role = PlaneTypeTable[type].role;
        if (role != ROLE_FIGHTER && role != ROLE_ATTACK) continue;
        for (const char* needed : {"A2A1", "AFD1"}) {
            bool found = false;
            for (const Load& load : types[type].loads) found = found || load.package == needed;
            if (!found) fail(std::string(argv[1]) + ": " + PlaneTypeNames[type] + " has no " + needed);
        }
    }

    const std::filesystem::path folder = std::filesystem::path(argv[2]) / "cfg" / "weapons";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) fail("cannot create " + folder.string());
    auto writeFile = [](const std::filesystem::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        if (!(out << text) || !out.flush()) fail("cannot write " + path.string());
    };
    // Every load file lists all 20 stations in order, "NO_WEAPON" on empty
    // ones and on the gun station (the gun is armed apart): readers that take
    // the station from the line's position and readers that take it from the
    // line's number then agree.
    auto stationLines = [](const int* weapons) {
        std::string text;
        for (int station = 0; station <= GUN_STATION; ++station) {
            const int weapon = station < GUN_STATION && weapons != nullptr ? weapons[station] : 0;
            text += "PYLON " + std::to_string(station) + " " + WeaponKeywords[weapon] + "\n";
        }
        return text;
    };
    writeFile(folder / "empty.pyl", "; No stores at all.\n" + stationLines(nullptr));
    for (const auto& [type, loads] : types) {
        const std::string name = PlaneTypeNames[type];
        std::string pak = "; Standard loads of the " + name + ": package name, then the load file beside this one.\n";
        for (const Load& load : loads.loads) {
            const std::string file = lower(name + load.package) + ".pyl";
            pak += load.package + " " + file + "\n";
            std::string pyl = "; " + name + " " + load.package + ".\n";
            pyl += stationLines(load.weapons);
            writeFile(folder / file, pyl);
        }
        pak += "EMPTY empty.pyl\n";
        writeFile(folder / (name + ".pak"), pak);
    }
    return 0;
}
