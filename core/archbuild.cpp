/*
 * Builds a data-archive image in memory and writes it to a host file. Member names are lowercased
 * and checked, and the prefix and extension tables are either gathered from the names or taken
 * from the layout. Each name is shortened through those tables and hashed; the hashes must all
 * differ and are sorted as signed 32-bit values. The image is the reserved header, then the
 * members in input order (RA or JR packed where asked), then a table block of counts, name tables
 * and one directory record per member in hash order. The three header words, the counts and the
 * table characters are XORed with ArchiveKey; member data and directory records are not.
 */
#include "core/archbuild.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/bytes.h"
#include "core/packer.h"

namespace {

// Lowers ASCII letters only, without the C locale, so "Q71DATA\LEV\A.TXT" and "q71data\lev\a.txt"
// become the same name and the same hash.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(const std::string& text) {
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
    return out;
}

// Formats a hash for error messages, e.g. 0x1A2B3C4D; ten characters plus the terminator fit the
// buffer.
std::string hex32(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Every directory part (up to and including the last "\") of the names,
// longest first so that the most specific prefix matches first.
std::vector<std::string> collectPrefixes(const std::vector<std::string>& names) {
    // The set drops duplicates and yields lexicographic order, which the stable sort below keeps
    // among prefixes of equal length.
    std::set<std::string> found;
    for (const std::string& name : names) {
        // Only the text up to the last backslash is taken: "q71data\lev\a.txt" adds
        // "q71data\lev\", and "q71data\" appears only if some name lies directly in it. A name
        // without a backslash adds nothing.
        std::size_t separator = name.rfind('\\');
        if (separator != std::string::npos) {
            found.insert(name.substr(0, separator + 1));
        }
    }
    std::vector<std::string> prefixes(found.begin(), found.end());
    // Longest first: "q71data\lev\" (12 characters) sorts before "q71data\" (8).
    std::stable_sort(prefixes.begin(), prefixes.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    // After the sort, the prefixes cut off here are the shortest. The limit is 0x100 - '0', which
    // is 208.
    if (prefixes.size() > ArchiveMaxPrefixes) {
        prefixes.resize(ArchiveMaxPrefixes);
    }
    return prefixes;
}

// Every extension (from the last "." of the file name part, "." included).
std::vector<std::string> collectExtensions(const std::vector<std::string>& names) {
    std::set<std::string> found;
    for (const std::string& name : names) {
        std::size_t dot = name.rfind('.');
        std::size_t separator = name.rfind('\\');
        // The dot must come after the last backslash: "dir.v2\file" has no extension, while
        // "a.tar.gz" gives ".gz".
        if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) {
            found.insert(name.substr(dot));
        }
    }
    std::vector<std::string> extensions(found.begin(), found.end());
    // Keeps the first 0x100 - 'A' = 191 extensions in lexicographic order.
    if (extensions.size() > ArchiveMaxExtensions) {
        extensions.resize(ArchiveMaxExtensions);
    }
    return extensions;
}

// Returns the bytes to store and sets stored to the packing they carry. An RA image is kept as
// packed. A JR image that jrUnpacksInPlace rejects is discarded, and the original data is stored
// plain.
std::vector<std::uint8_t> storedImage(const ArchiveMemberSource& member, MemberPacking& stored) {
    stored = member.packing;
    if (member.packing == MemberPacking::RA) {
        return packRA(member.data.data(), member.data.size());
    }
    if (member.packing == MemberPacking::JR) {
        std::vector<std::uint8_t> image = packJR(member.data.data(), member.data.size());
        if (jrUnpacksInPlace(image)) {
            return image;
        }
        stored = MemberPacking::Plain;
    }
    return member.data;
}

}  // namespace

// On failure, out may already hold part of an image and info is left untouched, so the return
// value decides whether either can be used.
bool buildArchive(const std::vector<ArchiveMemberSource>& members, const ArchiveLayout& layout,
                  std::vector<std::uint8_t>& out, std::string& error, std::vector<ArchiveMemberInfo>* info) {
    out.clear();
    std::vector<std::string> names;
    for (const ArchiveMemberSource& member : members) {
        // DatFilePathMax counts the terminator, so the longest accepted name has DatFilePathMax -
        // 1 characters; the converted buffer below relies on this.
        if (member.name.empty() || member.name.size() >= DatFilePathMax) {
            error = "member name \"" + member.name + "\" is empty or longer than " +
                    std::to_string(DatFilePathMax - 1) + " characters";
            return false;
        }
        names.push_back(lowered(member.name));
    }
    // The member count is stored in a 16-bit field.
    if (members.size() > 0xFFFF) {
        error = "more than 65535 members";
        return false;
    }

    std::vector<std::string> prefixes, extensions;
    // Lists given in the layout are only lowercased; they keep their given order and are neither
    // sorted nor deduplicated.
    if (layout.autoTables) {
        prefixes = collectPrefixes(names);
        extensions = collectExtensions(names);
    } else {
        for (const std::string& prefix : layout.prefixes) {
            prefixes.push_back(lowered(prefix));
        }
        for (const std::string& extension : layout.extensions) {
            extensions.push_back(lowered(extension));
        }
    }
    // Automatic tables are already cut to these limits, so this check catches lists supplied in
    // the layout.
    if (prefixes.size() > ArchiveMaxPrefixes || extensions.size() > ArchiveMaxExtensions) {
        error = "too many prefixes or extensions";
        return false;
    }
    std::size_t stringSpace = 0;
    for (const std::vector<std::string>* table : {&prefixes, &extensions}) {
        for (const std::string& text : *table) {
            // Each string is stored as a length byte followed by its characters, so 255 is the
            // limit and each string takes size + 1 bytes (e.g. "q71data\lev\" takes 13).
            if (text.size() > 0xFF) {
                error = "name-table string \"" + text + "\" is longer than 255 characters";
                return false;
            }
            stringSpace += text.size() + 1;
        }
    }
    // The total string space is stored in a 16-bit count.
    if (stringSpace > 0xFFFF) {
        error = "name tables need more than 65535 bytes";
        return false;
    }

    // Directory: hash of each converted name, unique, sorted as signed numbers.
    std::vector<const char*> prefixPointers, extensionPointers;
    // These pointers point into the strings of prefixes and extensions, so those vectors must not
    // change while the pointers are in use.
    for (const std::string& prefix : prefixes) {
        prefixPointers.push_back(prefix.c_str());
    }
    for (const std::string& extension : extensions) {
        extensionPointers.push_back(extension.c_str());
    }
    NameHashFunction hash = nameHashForKind(layout.hashKind);
    std::vector<ArchiveMemberInfo> placed(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        char converted[DatFilePathMax];
        convertMemberName(names[i].c_str(), "", prefixPointers.data(), prefixPointers.size(),
                          extensionPointers.data(), extensionPointers.size(), converted);
        placed[i].name = names[i];
        // The hash is taken over the converted name, so the prefix and extension tables written
        // below are part of what each directory hash depends on.
        placed[i].hash = hash(converted);
    }
    // Sorts indexes instead of placed, so placed stays in input order for the member layout and
    // for info.
    std::vector<std::size_t> order(members.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Compares as signed values, so 0x80000000 sorts before 0x00000001.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return static_cast<std::int32_t>(placed[a].hash) < static_cast<std::int32_t>(placed[b].hash);
    });
    // After sorting, equal hashes are neighbours, so one pass finds a collision; the first pair
    // found is reported.
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (placed[order[i]].hash == placed[order[i - 1]].hash) {
            error = "members \"" + placed[order[i - 1]].name + "\" and \"" + placed[order[i]].name +
                    "\" have the same hash " + hex32(placed[order[i]].hash) + "; try another hash kind";
            return false;
        }
    }

    // Header, then the members back to back, then the table block.
    out.resize(ArchiveHeaderSize);
    // Members are laid out in input order, not hash order, and each offset counts from the start
    // of the image.
    for (std::size_t i = 0; i < members.size(); ++i) {
        std::vector<std::uint8_t> image = storedImage(members[i], placed[i].stored);
        // Offsets and sizes are 32-bit fields, so the check runs before the bytes are appended.
        if (out.size() + image.size() > 0xFFFFFFFFull) {
            error = "archive would pass 4 GiB";
            return false;
        }
        placed[i].offset = static_cast<std::uint32_t>(out.size());
        placed[i].storedSize = static_cast<std::uint32_t>(image.size());
        out.insert(out.end(), image.begin(), image.end());
    }
    std::size_t tableOffset = out.size();
    // For example, 3 members and 20 bytes of strings need ArchiveTableHeaderSize + 20 + 3 *
    // DirEntrySize bytes.
    std::size_t tableSize = ArchiveTableHeaderSize + stringSpace + DirEntrySize * members.size();
    if (tableOffset + tableSize > 0xFFFFFFFFull) {
        error = "archive would pass 4 GiB";
        return false;
    }

    // The header can only be filled in now, because the table offset is known once every member is
    // placed.
    writeLe32(&out[0], static_cast<std::uint32_t>(tableOffset) ^ ArchiveKey);
    writeLe32(&out[4], layout.version ^ ArchiveKey);
    writeLe32(&out[8], layout.hashKind ^ ArchiveKey);

    // The counts are scrambled with the low 16 bits of the key and the table characters with the
    // low 8 bits.
    const auto key16 = static_cast<std::uint16_t>(ArchiveKey);
    const auto key8 = static_cast<std::uint8_t>(ArchiveKey);
    std::uint8_t counts[ArchiveTableHeaderSize];
    writeLe16(counts, static_cast<std::uint16_t>(members.size()) ^ key16);
    writeLe16(counts + 2, static_cast<std::uint16_t>(prefixes.size()) ^ key16);
    writeLe16(counts + 4, static_cast<std::uint16_t>(extensions.size()) ^ key16);
    writeLe16(counts + 6, static_cast<std::uint16_t>(stringSpace) ^ key16);
    out.insert(out.end(), counts, counts + sizeof counts);
    for (const std::vector<std::string>* table : {&prefixes, &extensions}) {
        for (const std::string& text : *table) {
            // The length byte is written unscrambled; only the characters are XORed.
            out.push_back(static_cast<std::uint8_t>(text.size()));
            for (char c : text) {
                out.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) ^ key8));
            }
        }
    }
    // Directory records follow the signed hash order and are written unscrambled.
    for (std::size_t index : order) {
        std::uint8_t record[DirEntrySize];
        writeLe32(record, placed[index].hash);
        writeLe32(record + 4, placed[index].offset);
        writeLe32(record + 8, placed[index].storedSize);
        out.insert(out.end(), record, record + sizeof record);
    }
    // info is filled only on success, in input order, including each member's offset, size and
    // actual packing.
    if (info != nullptr) {
        *info = std::move(placed);
    }
    return true;
}

bool writeArchiveFile(const std::string& hostPath, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::FILE* file = std::fopen(hostPath.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + hostPath;
        return false;
    }
    // An empty image skips fwrite and leaves an empty file.
    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose flushes buffered data, so its failure counts as a write failure; the incomplete file
    // is then removed.
    if (std::fclose(file) != 0 || !written) {
        error = "cannot write " + hostPath;
        std::remove(hostPath.c_str());
        return false;
    }
    return true;
}
