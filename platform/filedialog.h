// Open and save file dialogs: a modal window of our own controls on the
// calling (window) thread: the files matching the chosen filter in a
// drop-down list, a name box, OK and Cancel. Headless, or when a responder is
// installed, the responder answers instead (no responder: cancelled).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/window.h"

namespace plat {

constexpr std::uint32_t OFN_HIDEREADONLY = 0x00000004;
constexpr std::uint32_t OFN_SHOWHELP = 0x00000010;
constexpr std::uint32_t OFN_PATHMUSTEXIST = 0x00000800;
constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x00001000;

struct FileDialogRequest {
    Hwnd owner = 0;
    char filter[256] = {};        // description, pattern pairs, each ended by a zero byte; one more ends the list
    int filterIndex = 1;          // 1-based pair shown first
    char* fileName = nullptr;     // in: the name offered; out: the name chosen
    std::size_t fileNameSize = 0; // characters that fit, without the end mark
    const char* title = nullptr;
    const char* defaultExtension = nullptr;  // added to a chosen name without an extension
    std::uint32_t flags = 0;
};

// true with fileName set when the user confirmed a name that passes the flags'
// checks (OFN_FILEMUSTEXIST: an existing file; OFN_PATHMUSTEXIST: an existing
// directory); false when cancelled.
bool GetOpenFileName(FileDialogRequest& request);
bool GetSaveFileName(FileDialogRequest& request);

// Answers dialogs without showing them: given the title and the name offered,
// returns true and the chosen name, or false to cancel.
using FileDialogResponder = bool (*)(const char* title, const char* offered, std::string* chosen);
void setFileDialogResponder(FileDialogResponder responder);

}  // namespace plat
