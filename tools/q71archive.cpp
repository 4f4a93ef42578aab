// q71archive: builds a data archive ("kbt.dat", "kbt1st.dat") from files.
//
//   q71archive [-q] -o OUT [-k KIND] [-C DIR] [-p plain|ra|jr] PATH... [-p ...] PATH...
//
// Each PATH is taken relative to DIR (default: the current directory); a
// directory adds every file below it. A member is named by its path relative
// to DIR, lower case, with "\" separators ("q71data\lev\a.txt"), which is the
// name the game asks for below its base directory. -p sets the packing of the
// paths that follow it (default plain); -k the hash kind (default 3). The
// members are listed on standard output, unless -q leaves only the summary.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/archbuild.h"

namespace fs = std::filesystem;

namespace {

int usage() {
    std::fprintf(stderr, "usage: q71archive [-q] -o OUT [-k KIND] [-C DIR] [-p plain|ra|jr] PATH...\n");
    return 2;
}

bool readHostFile(const fs::path& path, std::vector<std::uint8_t>& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string memberName(const fs::path& relative) {
    std::string name = relative.generic_string();
    for (char& c : name) {
        if (c == '/') {
            c = '\\';
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

bool addPath(const fs::path& root, const std::string& argument, MemberPacking packing,
             std::vector<ArchiveMemberSource>& members) {
    fs::path full = root / argument;
    std::vector<fs::path> files;
    std::error_code code;
    if (fs::is_directory(full, code)) {
        for (const auto& item : fs::recursive_directory_iterator(full, code)) {
            if (item.is_regular_file()) {
                files.push_back(item.path());
            }
        }
        std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(full, code)) {
        files.push_back(full);
    } else {
        std::fprintf(stderr, "q71archive: no file %s\n", full.string().c_str());
        return false;
    }
    for (const fs::path& file : files) {
        ArchiveMemberSource member;
        member.name = memberName(fs::relative(file, root));
        member.packing = packing;
        if (!readHostFile(file, member.data)) {
            std::fprintf(stderr, "q71archive: cannot read %s\n", file.string().c_str());
            return false;
        }
        members.push_back(std::move(member));
    }
    return true;
}

const char* packingName(MemberPacking packing) {
    switch (packing) {
        case MemberPacking::RA:
            return "ra";
        case MemberPacking::JR:
            return "jr";
        default:
            return "plain";
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string output;
    fs::path root = ".";
    ArchiveLayout layout;
    MemberPacking packing = MemberPacking::Plain;
    std::vector<ArchiveMemberSource> members;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        bool hasValue = i + 1 < argc;
        if (word == "-q") {
            quiet = true;
        } else if (word == "-o" && hasValue) {
            output = argv[++i];
        } else if (word == "-k" && hasValue) {
            layout.hashKind = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 0));
        } else if (word == "-C" && hasValue) {
            root = argv[++i];
        } else if (word == "-p" && hasValue) {
            std::string kind = argv[++i];
            if (kind == "plain") {
                packing = MemberPacking::Plain;
            } else if (kind == "ra") {
                packing = MemberPacking::RA;
            } else if (kind == "jr") {
                packing = MemberPacking::JR;
            } else {
                return usage();
            }
        } else if (!word.empty() && word[0] == '-') {
            return usage();
        } else if (!addPath(root, word, packing, members)) {
            return 1;
        }
    }
    if (output.empty()) {
        return usage();
    }

    std::vector<std::uint8_t> image;
    std::vector<ArchiveMemberInfo> info;
    std::string error;
    if (!buildArchive(members, layout, image, error, &info) || !writeArchiveFile(output, image, error)) {
        std::fprintf(stderr, "q71archive: %s\n", error.c_str());
        return 1;
    }
    for (std::size_t i = 0; !quiet && i < info.size(); ++i) {
        const ArchiveMemberInfo& member = info[i];
        std::printf("%08X %10u %-5s %s\n", member.hash, member.storedSize, packingName(member.stored),
                    member.name.c_str());
    }
    std::printf("%s: %zu members, %zu bytes\n", output.c_str(), info.size(), image.size());
    return 0;
}
