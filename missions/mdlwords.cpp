/*
 * Defines the call-sign and plane-type word tables and the linear, case-sensitive lookup that
 * turns a description-file word into the index stored for it.
 */
#include "missions/mdlwords.h"

#include <cstring>

// A word's position is the value stored for it, so inserting or reordering entries changes what
// every stored call sign means; CALLSIGN_WOLF (31) and CALLSIGN_IRON (32) in the header must keep
// pointing at WOLF and IRON.
const char* const CallsignNames[CALLSIGN_NAME_COUNT] = {
    "MAGIC", "CARPET", "TEXACO", "MOBIL_BLACK", "RESCUE", "SANDY", "TOWER", "SLIP", "RILEY", "HERKY", "LOAD",
    "JINK", "CAPON", "BAMA", "INDIAN", "JOLLEY", "TIGER", "COCA", "GHOST", "AMBER", "BEAST", "RAID",
    "STRIKER", "VOODOO", "BULLET", "ARCHER", "ECHO", "BLACKACE", "EAGLE", "BLADE", "COMBAT", "WOLF", "IRON",
    "SPAD", "SHAZAM", "AL_ITNEEN", "AS_SABT", "AL_JUMA", "AL_ARBIA", "SHURTA", "MAKTAB", "SHAR", "ASHRA",
    "ITNEEN", "SABAA", "WAHID", "KHAMSA", "ARBAA", "ALFEEN", "KHAMAS", "SITTA", "TAMANTA", "MUMTAZ", "GHAALI",
    "KWAYYIS", "KHALAZ", "MOSCOW", "BEJING", "KIEV", "XIAN", "KAZAN", "FUSHIN", "LUGA", "FUXIN", "VLADIMIR",
    "HOHOT", "DUBNA", "DATONG", "GORKI", "HARBIN", "KURSK", "JILIN", "KARA", "IVANA", "URAD", "ZHUKOV",
    "YOUQI", "MOLOT", "BAYAN", "NIKITA", "ZHOUZHI", "YURI", "TIANSHUI", "RASPUTIN", "PETRAVICH", "IVAN",
};

// The index is the plane type kept in flights and planes; the mission reader prints these names
// back for any stored type below PLANE_TYPE_NAME_COUNT and "?" otherwise.
const char* const PlaneTypeNames[PLANE_TYPE_NAME_COUNT] = {
    "F14", "F15C", "F16", "F16U", "F18E", "Q71", "EF2000", "RAFALE", "SU37", "SU35", "SU27", "MIG21", "MIG35",
    "MIG29M", "MIG31", "F117A", "F15E", "A10", "B2", "JSF", "TORNADO", "AV8", "HAWK", "MIRAGE", "MIG27",
    "SU25", "SU30", "SU34", "U2S", "AURORA", "EC130", "RC135", "MIG25R", "MIG27R", "MYA17", "DARKSTAR",
    "GLOBALHAWK", "DECOY", "TU300", "COMANCHE", "APACHE", "STALLION", "BLACKHAWK", "CHINOOK", "COBRA", "MI24",
    "MI26", "MI28", "MI40", "KA50", "C17", "V22", "C130J", "GALAXY", "IL76MF", "ANT70", "E3", "E8", "A50",
    "KC135", "IL78R", "C747", "C767", "LEARJET", "UFO1", "UFO2",
};

// Scans from index 0 and returns the first exact match, so a word listed twice always resolves to
// its earlier index; count 0 gives -1. word must not be null, since strcmp reads it.
int MatchWordIn(const char* const* table, int count, const char* word) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(word, table[i]) == 0) return i;
    return -1;
}
