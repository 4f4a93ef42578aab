// LoadShape alone: the table it records into is shapetab.cpp's, so a program
// that brings its own LoadShape (the world stores' tests) links without this file.
#include <cstring>

#include "core/clump.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "render/shapeprep.h"
#include "render/shapetab.h"

namespace {
bool shapeDirectoryKnown = false;
char shapeDrive[DataPathMax];
char shapeDirectory[DataPathMax];

// Joins the parts into out; fatal "Couldn't find %s" when they do not fit.
void joinPath(char (&out)[DataPathMax], const char* a, const char* b, const char* c) {
    if (std::strlen(a) + std::strlen(b) + std::strlen(c) + 3 > sizeof out) {
        FatalError("Couldn't find %s", c);
        return;
    }
    std::strcpy(out, a);
    std::strcat(out, b);
    std::strcat(out, c);
    std::strcat(out, ".3");
}
}  // namespace

std::int16_t LoadShape(const char* name) {
    if (ShapeTable.count == 0) {
        // A new table (a new level) looks below the base directory of now.
        shapeTableStart();
        shapeDirectoryKnown = false;
    }
    if (!shapeDirectoryKnown) {
        shapeDirectoryKnown = true;
        char unknown[DataPathMax];
        // The shape directory is "3\" below the base directory.
        MakeBasePath(unknown, "3\\unknown.3");
        SplitPath(unknown, shapeDrive, shapeDirectory, nullptr, nullptr);
    }
    char copy[DataPathMax];
    std::strncpy(copy, name, sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    char key[DataPathMax];
    SplitPath(copy, nullptr, nullptr, key, nullptr);
    for (char* c = key; *c; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');

    int entry = FindShapeEntry(key);
    if (entry >= 0) return static_cast<std::int16_t>(ShapeTable.handles[entry]);

    EmmHandle handle;
    std::size_t size;
    if (ClumpFindEntry(&ShapeClump, key)) {
        size = ClumpEntrySize();
        handle = emmAlloc(size);
        ClumpReadEntry(emmGetAdr(handle));
    } else {
        char path[DataPathMax];
        joinPath(path, shapeDrive, shapeDirectory, key);
        size = dosFileSize(path);
        if (size == 0) {
            joinPath(path, "", "", key);
            size = dosFileSize(path);
        }
        if (size == 0) {
            FatalError("Couldn't find %s", path);
            return 0;
        }
        handle = emmAlloc(size);
        if (!dosLoadFile(path, emmGetAdr(handle), static_cast<std::uint32_t>(size))) {
            FatalError("Couldn't find %s", path);
            return 0;
        }
    }
    PrepareShapeCode(static_cast<std::uint8_t*>(emmGetAdr(handle)), size, key);

    int added = ShapeTable.count;
    std::size_t length = std::strlen(key);
    char* permanent = static_cast<char*>(alloc(length + 1));
    std::memcpy(permanent, key, length + 1);
    ShapeTable.handles[added] = handle;
    ShapeTable.names[added] = permanent;
    if (++ShapeTable.count >= SHAPE_TABLE_SIZE) FatalError("Out of space for shapes");
    return static_cast<std::int16_t>(handle);
}
