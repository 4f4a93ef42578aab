/*
 * Runs the open and save dialogs through runDialog. An installed responder answers; otherwise a
 * headless run, or a call made while a dialog is already open, cancels. Otherwise runDialog builds
 * a window with a file list, a name box and OK and Cancel buttons, and pumps messages until
 * dialogProc marks it done. The current pointer links dialogProc to the Dialog on runDialog's
 * stack, so only one window runs at a time. Every confirmed name must pass passesChecks before it
 * is copied into the request.
 */
#include "platform/filedialog.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/filefind.h"
#include "platform/paths.h"

namespace plat {

namespace {

// When set, this answers every dialog, even when a display is present, and no window is made.
FileDialogResponder responder = nullptr;

constexpr const char* DIALOG_CLASS = "q71_file_dialog";
constexpr int ID_OK = 1;
constexpr int ID_CANCEL = 2;
constexpr int ID_LIST = 3;

struct Dialog {
    Hwnd list = 0;
    Hwnd name = 0;
    bool done = false;
    bool confirmed = false;
};
Dialog* current = nullptr;

// The pattern of the filter pair index (1-based), "*" when there is none.
std::string patternOf(const FileDialogRequest& request) {
    // Each step is bounded by the end of the fixed filter array, so a list missing its final zero
    // byte stops there. Example: "Saves\0*.sav\0All\0*\0\0" gives "*.sav" for filterIndex 1, and
    // "*" for filterIndex 3, which runs out of pairs.
    const char* p = request.filter;
    const char* end = request.filter + sizeof request.filter;
    for (int pair = 1; p < end && *p; ++pair) {
        const char* description = p;
        p += strnlen(p, static_cast<std::size_t>(end - p)) + 1;
        if (p >= end) break;
        const char* pattern = p;
        p += strnlen(p, static_cast<std::size_t>(end - p)) + 1;
        (void)description;
        if (pair == request.filterIndex) return std::string(pattern, strnlen(pattern, static_cast<std::size_t>(end - pattern)));
    }
    return "*";
}

// Rewrites name in place, and runDialog copies out the rewritten name. Example: "game" with
// defaultExtension "sav" becomes "game.sav", and the length limit then applies to the longer name.
bool passesChecks(const FileDialogRequest& request, std::string& name) {
    if (name.empty()) return false;
    if (request.defaultExtension && *request.defaultExtension &&
        std::filesystem::path(name).extension().empty())
        name += std::string(".") + request.defaultExtension;
    std::string host = hostPath(name.c_str(), false);
    std::error_code error;
    if ((request.flags & OFN_FILEMUSTEXIST) && !hostFileExists(name.c_str())) return false;
    if (request.flags & OFN_PATHMUSTEXIST) {
        std::filesystem::path parent = std::filesystem::path(host).parent_path();
        if (!parent.empty() && !std::filesystem::is_directory(parent, error)) return false;
    }
    return name.size() <= request.fileNameSize;
}

LRESULT dialogProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (current && message == WM_COMMAND) {
        unsigned id = loWord(wParam);
        if (id == ID_OK || id == ID_CANCEL) {
            // OK and Cancel both end the loop; runDialog may clear both flags again when the name
            // fails the checks.
            current->confirmed = id == ID_OK;
            current->done = true;
            return 0;
        }
        if (id == ID_LIST && hiWord(wParam) == 1) {  // a file picked from the list goes to the name box
            char text[256] = {};
            LRESULT index = SendMessage(current->list, CB_GETCURSEL, 0, 0);
            // Items of 255 characters or more are skipped, so the 256-byte buffer always keeps its
            // end mark.
            if (index >= 0 && SendMessage(current->list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) < 255) {
                SendMessage(current->list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
                SetWindowText(current->name, text);
            }
            return 0;
        }
    }
    if (current && message == WM_CLOSE) {
        current->done = true;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

bool runDialog(FileDialogRequest& request) {
    // A null fileName still lets the dialog run, but the last step returns false because there is
    // nowhere to write the name.
    const char* offered = request.fileName ? request.fileName : "";
    std::string chosen = offered;
    bool confirmed = false;
    if (responder) {
        confirmed = responder(request.title ? request.title : "", offered, &chosen);
    } else if (isHeadless() || current) {
        std::fprintf(stderr, "%s: no file chosen\n", request.title ? request.title : "File");
        return false;
    } else {
        WindowClass dialogClass;
        dialogClass.name = DIALOG_CLASS;
        dialogClass.proc = dialogProc;
        dialogClass.background = systemColourBackground(COLOR_BTNFACE);
        RegisterClass(dialogClass);
        Dialog dialog;
        // current points at a stack object, so it is reset once the window block ends, whichever
        // path leaves it.
        current = &dialog;
        Hwnd window = CreateWindow(DIALOG_CLASS, request.title ? request.title : "", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                   240, 220, 320, 140, request.owner, 0);
        if (window) {
            dialog.list = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 290, 200, window,
                                       static_cast<Hmenu>(ID_LIST));
            for (const std::string& name : findMatchingFiles("", patternOf(request).c_str()))
                SendMessage(dialog.list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
            dialog.name = CreateWindow("EDIT", offered, WS_CHILD | WS_VISIBLE, 10, 40, 290, 22, window, 0);
            CreateWindow("BUTTON", "OK", WS_CHILD | WS_VISIBLE, 140, 75, 75, 24, window, static_cast<Hmenu>(ID_OK));
            CreateWindow("BUTTON", "Cancel", WS_CHILD | WS_VISIBLE, 225, 75, 75, 24, window, static_cast<Hmenu>(ID_CANCEL));
            SetFocus(dialog.name);
            Msg message;
            while (!dialog.done && IsWindow(window)) {
                int result = GetMessage(&message, 0, 0, 0);
                // GetMessage returns 0 for a quit message; posting it again leaves it for the next
                // loop that reads messages.
                if (result == 0) {
                    PostQuitMessage(static_cast<int>(message.wParam));
                    break;
                }
                if (result < 0) break;
                TranslateMessage(&message);
                DispatchMessage(&message);
                // A confirmed name that fails the checks keeps the dialog open.
                if (dialog.done && dialog.confirmed) {
                    // A copy is checked, so a failing name stays in the box as typed for the user
                    // to correct.
                    std::string name = GetWindowText(dialog.name);
                    if (!passesChecks(request, name)) dialog.done = dialog.confirmed = false;
                }
            }
            confirmed = dialog.confirmed;
            chosen = GetWindowText(dialog.name);
            DestroyWindow(window);
        }
        current = nullptr;
    }
    // The checks run here too, so a responder's answer meets the same rules and chosen gets the
    // default extension.
    if (!confirmed || !passesChecks(request, chosen) || !request.fileName) return false;
    // passesChecks kept chosen within fileNameSize characters, so together with its end mark it
    // fits fileNameSize + 1 bytes.
    std::snprintf(request.fileName, request.fileNameSize + 1, "%s", chosen.c_str());
    return true;
}

}  // namespace

bool GetOpenFileName(FileDialogRequest& request) { return runDialog(request); }
bool GetSaveFileName(FileDialogRequest& request) { return runDialog(request); }
void setFileDialogResponder(FileDialogResponder answer) { responder = answer; }

}  // namespace plat
