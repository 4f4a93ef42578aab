// Archive builder: lays out data archives ("kbt.dat", "kbt1st.dat") with the
// scrambled header and name tables, the hashed directory and members stored
// plain or packed. The q71archive tool and the tests call it; the game never does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dosfile.h"

enum class MemberPacking { Plain, RA, JR };

struct ArchiveMemberSource {
    std::string name;  // as the game looks it up below the base directory: "q71data\lev\a.txt"
    std::vector<std::uint8_t> data;
    MemberPacking packing = MemberPacking::Plain;
};

struct ArchiveLayout {
    std::uint32_t version = ArchiveVersion;
    std::uint32_t hashKind = HashKindMul83;
    // With autoTables the prefix table holds every directory part of the
    // member names (longest first) and the extension table every extension;
    // otherwise the lists below are written as given.
    bool autoTables = true;
    std::vector<std::string> prefixes;
    std::vector<std::string> extensions;
};

// What the builder did with one member, in input order.
struct ArchiveMemberInfo {
    std::string name;
    std::uint32_t hash = 0;
    std::uint32_t offset = 0;
    std::uint32_t storedSize = 0;
    // The packing actually stored: a JR image that could not be unpacked in
    // place at the end of its own buffer is stored plain.
    MemberPacking stored = MemberPacking::Plain;
};

// Prefix and extension indexes are stored as one character "0" + index and
// "A" + index, which must stay a non-zero byte.
constexpr std::size_t ArchiveMaxPrefixes = 0x100 - '0';
constexpr std::size_t ArchiveMaxExtensions = 0x100 - 'A';

// Builds the archive image into out. false with a message in error when a
// name is too long, two names hash alike, a table is over its limits or the
// image would pass 4 GiB.
bool buildArchive(const std::vector<ArchiveMemberSource>& members, const ArchiveLayout& layout,
                  std::vector<std::uint8_t>& out, std::string& error, std::vector<ArchiveMemberInfo>* info = nullptr);

// Writes bytes as the host file at hostPath; false with a message on failure.
bool writeArchiveFile(const std::string& hostPath, const std::vector<std::uint8_t>& bytes, std::string& error);
