/*
 * Presses, redraws and mouse-drives the buttons of the selected instrumentation's MFDs, and hands
 * out hot areas for zoomed pages from a fixed pool. A press sets the state, redraws the picture
 * into the MFD's MAP texture slot, copies the state to LINK buttons, clears EXCLUDE buttons and
 * runs the display command named like the button. A push button is then held until the left mouse
 * button is seen up. Each frame mfdMousePointer reads the mouse, tests hot areas in viewport
 * coordinates and buttons in backdrop texture coordinates, then draws a cross cursor clamped to
 * the backdrop. Hot-area records go back to the pool only all at once, and a mouse capture
 * overrides hit testing while the button stays down.
 */
#include "cockpit/buttons.h"

#include <strings.h>

#include <algorithm>

#include "cockpit/mfdview.h"
#include "input/mouse.h"
#include "render/blit.h"
#include "render/drawlist.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/screenpoly.h"
#include "render/textwin.h"
#include "render/tmd.h"
#include "render/viewclip.h"
#include "sim/gamemain.h"
#include "sound/frontend_pending.h"

// Counts down from HOT_AREA_POOL. The records at indexes from this value up to the pool's end are
// the ones in use.
std::int32_t HotAreaPoolFree = HOT_AREA_POOL;
MFDButton* HeldPushButton = nullptr;
MFD* HeldPushButtonMfd = nullptr;
// Holds 0 or 1. Presses happen only on a 0 to 1 change, so holding the button over a button does
// not repeat the press.
std::uint8_t LastMouseButton = 0;
std::int32_t ButtonTextOnColour = 5;
std::int32_t ButtonTextOffColour = 0;

namespace {

constexpr int GUI_SOUND_PRESS = 4;
constexpr int GUI_SOUND_RELEASE = 5;
constexpr int HINT_COLOUR = 9;

// Records are handed out from the top. The first area added uses index HOT_AREA_POOL - 1.
HotArea hotAreaPool[HOT_AREA_POOL];

// The mouse capture (set by a hot area's callback while dragging).
struct Capture {
    // While this is set and the button is down, every hit goes to it, whatever lies under the
    // pointer.
    HotAreaCallback callback;
    HotArea area;  // carries the id and the user value
    MFD* argument;
} capture = {nullptr, {}, nullptr};

// Wide intermediate results are clamped, not wrapped, when they are narrowed. For example,
// 3000000000 becomes INT32_MAX.
std::int32_t saturate32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

std::int16_t saturate16(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, INT16_MIN, INT16_MAX)); }

// x1 + (x - t1) * (x2 - x1) / (t2 - t1); the start of the range when it is empty.
std::int32_t mapAxis(std::int32_t x, std::int32_t t1, std::int32_t t2, std::int32_t x1, std::int32_t x2) {
    // Example: x 50 in t 0..100 mapped to 200..400 gives 200 + 50 * 200 / 100 = 300. The division
    // truncates toward zero, and an empty source range returns x1 instead of dividing by zero.
    const std::int64_t span = std::int64_t{t2} - t1;
    if (span == 0) return x1;
    return saturate32(x1 + (std::int64_t{x} - t1) * (std::int64_t{x2} - x1) / span);
}

// Resolves a LINK or EXCLUDE name on first use; null while no MFD has it.
MFDButton* resolve(ButtonNameLink* link) {
    // A found button and its MFD are cached in the link for good. A name that is not found is
    // looked up again on each call, and link->mfd is written only on success.
    if (link->button == nullptr) link->button = mfdFindButton(link->name, &link->mfd);
    return link->button;
}

// The global line is reused for every stroke, with its endpoints clamped to 16 bits.
void crossLine(int colour, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    GlobalLine.pattern = 0;
    GlobalLine.line.colour = static_cast<std::int16_t>(colour);
    GlobalLine.line.x0 = saturate16(x1);
    GlobalLine.line.y0 = saturate16(y1);
    GlobalLine.line.x1 = saturate16(x2);
    GlobalLine.line.y1 = saturate16(y2);
    DrawClippedLine();
}

// Draws 3-pixel-thick, 15-pixel arms in colour 0 first, then thin colour-254 arms over them. The
// thin arms stop one pixel short of the centre, leaving the centre pixel in colour 0.
void drawCursor(std::int32_t x, std::int32_t y) {
    for (int d = -1; d <= 1; ++d) {
        crossLine(0, x - 7, y + d, x + 7, y + d);
        crossLine(0, x + d, y - 7, x + d, y + 7);
    }
    crossLine(254, x - 6, y, x - 1, y);
    crossLine(254, x + 1, y, x + 6, y);
    crossLine(254, x, y - 6, x, y - 1);
    crossLine(254, x, y + 1, x, y + 6);
}

}  // namespace

// ---- lookups ------------------------------------------------------------------------------------

MFDButton* mfdFindButtonInMFD(const char* name, MFD* mfd) {
    // Needs a selected instrumentation even though it searches only the given MFD. When two
    // buttons share a name, the first in list order wins.
    if (SelectedInstrumentation == nullptr || name == nullptr || mfd == nullptr) return nullptr;
    for (MFDButton* button = mfd->buttons; button != nullptr; button = button->next)
        if (button->name != nullptr && strcasecmp(button->name, name) == 0) return button;
    return nullptr;
}

MFDButton* mfdFindButton(const char* name, MFD** mfdOut) {
    if (SelectedInstrumentation == nullptr || name == nullptr) return nullptr;
    // MFDs are searched in list order. A same-named button in a later MFD can only be reached by
    // record or by passing its MFD.
    for (MFD* mfd = SelectedInstrumentation->mfds; mfd != nullptr; mfd = mfd->next) {
        if (MFDButton* button = mfdFindButtonInMFD(name, mfd)) {
            if (mfdOut != nullptr) *mfdOut = mfd;
            return button;
        }
    }
    return nullptr;
}

// ---- presses ------------------------------------------------------------------------------------

void mfdSetButton(std::uint8_t state, const char* name, MFDButton* button, MFD* mfd) {
    // A name overrides the record. With an MFD given, only that MFD is searched. Otherwise every
    // MFD is searched and mfd is set to the owner, which mfdDrawButtonImage needs. An unknown name
    // leaves the button null.
    if (name != nullptr) {
        if (mfd != nullptr)
            button = mfdFindButtonInMFD(name, mfd);
        else
            button = mfdFindButton(name, &mfd);
    }
    if (button == nullptr) return;
    button->state = state;
    mfdDrawButtonImage(button, mfd);
}

void mfdPressButton(const char* name, MFDButton* button, MFD* mfd) {
    if (name != nullptr) {
        if (mfd != nullptr)
            button = mfdFindButtonInMFD(name, mfd);
        else
            button = mfdFindButton(name, &mfd);
    }
    if (button == nullptr) return;
    // A toggle goes from 0 to 1 and from any nonzero value to 0. Any other button is set to 1 even
    // if it is already on.
    button->state = (button->flags & BUTTON_TOGGLE) ? static_cast<std::uint8_t>(1 - (button->state ? 1 : 0)) : 1;
    mfdDrawButtonImage(button, mfd);
    // Links take the new state and apply their own exclusions before this button's exclusions run.
    // An exclusion therefore wins over a link to the same button. The command runs last, so it
    // sees the final states.
    mfdApplyLinks(button);
    mfdApplyExclusions(button);
    mfdRunButtonCommand(button, mfd);
    // A later push press replaces the held record without first setting the earlier button off.
    if (button->flags & BUTTON_PUSH) {
        HeldPushButton = button;
        HeldPushButtonMfd = mfd;
    }
    PlayGuiEffect(GUI_SOUND_PRESS);
}

void mfdResetButtons() {
    if (SelectedInstrumentation != nullptr) {
        for (MFD* mfd = SelectedInstrumentation->mfds; mfd != nullptr; mfd = mfd->next) {
            for (MFDButton* button = mfd->buttons; button != nullptr; button = button->next) {
                // The reset bit is on only while the default is set and the command runs, so a
                // handler can tell this case from a press. No links, exclusions or sound apply
                // here.
                button->flags |= BUTTON_IN_RESET;
                mfdSetButton(button->defaultState, nullptr, button, mfd);
                mfdRunButtonCommand(button, mfd);
                button->flags &= ~BUTTON_IN_RESET;
            }
        }
    }
    // The button is forgotten rather than released, so no sound plays and no state is overwritten
    // after the defaults.
    mfdForgetPushButton();
}

void mfdRunButtonCommand(MFDButton* button, MFD* mfd) {
    if (button == nullptr || button->name == nullptr || RegisteredDisplayCommands == nullptr) return;
    // The table ends at a row with a null name. The first match stops the search even when its
    // handler is null.
    for (DisplayCommandRow* row = RegisteredDisplayCommands; row->name != nullptr; ++row) {
        if (strcasecmp(row->name, button->name) == 0) {
            if (row->handler != nullptr) row->handler(mfd, button);
            return;
        }
    }
}

void mfdApplyExclusions(MFDButton* button) {
    // Each resolved exclusion is set to 0 and redrawn. Its own links, exclusions and command are
    // not followed, and unresolved names are skipped.
    for (ButtonNameLink* link = button->exclusions; link != nullptr; link = link->next)
        if (MFDButton* other = resolve(link)) mfdSetButton(0, nullptr, other, link->mfd);
}

void mfdApplyLinks(MFDButton* button) {
    // A link gets only the pressing button's state plus its own exclusions, never its links or
    // command. Chains stop after one step, so buttons that link to each other cannot loop.
    for (ButtonNameLink* link = button->links; link != nullptr; link = link->next) {
        if (MFDButton* other = resolve(link)) {
            mfdSetButton(button->state, nullptr, other, link->mfd);
            mfdApplyExclusions(other);
        }
    }
}

void mfdReleasePushButton() {
    // This runs every frame the mouse button is up, so most calls find nothing held. Sound 5 plays
    // only when a button was held.
    if (HeldPushButton != nullptr) {
        mfdSetButton(0, nullptr, HeldPushButton, HeldPushButtonMfd);
        PlayGuiEffect(GUI_SOUND_RELEASE);
    }
    mfdForgetPushButton();
}

void mfdForgetPushButton() {
    HeldPushButton = nullptr;
    HeldPushButtonMfd = nullptr;
}

// ---- pictures -----------------------------------------------------------------------------------

void mfdDrawButtonImage(MFDButton* button, MFD* mfd) {
    // Requires the MFD's MAP record with a positive texture slot. A picture whose slot is negative
    // is not drawn.
    if (button == nullptr || mfd == nullptr || mfd->map == nullptr) return;
    const ButtonImage& image = button->state ? button->on : button->off;
    if (image.slot < 0 || mfd->map->textureSlot <= 0) return;
    // The picture comes from the instrument file: its rectangle must lie in
    // the source slot's 256 x 256 page, which the blit reads unchecked.
    if (button->w <= 0 || button->h <= 0 || image.u < 0 || image.v < 0 || image.u > 256 - button->w ||
        image.v > 256 - button->h)
        return;
    // Example of the check above: a 32-wide button accepts u from 0 to 224, since 224 + 32 = 256.
    std::uint8_t* target = tmdGetSlot(mfd->map->textureSlot);
    if (target == nullptr) return;
    // The MAP slot becomes the drawing surface only between the push and the pop, so the previous
    // surface is back afterwards.
    PushLogbase();
    SetLogbase(target, TMD_SLOT_WIDTH, TMD_SLOT_HEIGHT);
    const std::uint8_t* source = tmdGetSlot(image.slot);
    BlitSpriteTransparent(source, static_cast<std::int16_t>(image.u), static_cast<std::int16_t>(image.v),
                          static_cast<std::uint16_t>(button->w), static_cast<std::uint16_t>(button->h),
                          static_cast<std::int16_t>(button->x), static_cast<std::int16_t>(button->y));
    PopLogbase();
}

void mfdDrawButtonHD(MFDButton* button, MFDBackdrop* backdrop) {
    if (button == nullptr || backdrop == nullptr) return;
    const ButtonImageHD& image = button->state ? button->hdOn : button->hdOff;
    if (image.slot < 0) return;
    tmdGetSlot(image.slot);
    std::int32_t sx1, sy1, sx2, sy2;
    // The button's corners in backdrop texture space are mapped to the screen, and the quad spans
    // them. The texture corners are inclusive, so u 0 with w 64 reads columns 0 to 63.
    BackdropTextureToScreen(backdrop, button->x, button->y, &sx1, &sy1);
    BackdropTextureToScreen(backdrop, button->x + button->w, button->y + button->h, &sx2, &sy2);
    const std::int16_t texture[4][2] = {{saturate16(image.u), saturate16(image.v)},
                                        {saturate16(std::int64_t{image.u} + image.w - 1), saturate16(image.v)},
                                        {saturate16(std::int64_t{image.u} + image.w - 1),
                                         saturate16(std::int64_t{image.v} + image.h - 1)},
                                        {saturate16(image.u), saturate16(std::int64_t{image.v} + image.h - 1)}};
    const std::int16_t screen[4][2] = {{saturate16(sx1), saturate16(sy1)},
                                       {saturate16(sx2), saturate16(sy1)},
                                       {saturate16(sx2), saturate16(sy2)},
                                       {saturate16(sx1), saturate16(sy2)}};
    Draw2DTexturedPolygon(4, texture, screen);
    const MFDViewport* viewport = mfdGetViewport();
    // The label uses whatever font is current; the test only requires the viewport to own one.
    // Example: sx1 100, sx2 300, text width 40 gives x = (100 + 300 - 40) / 2 = 180.
    if (button->text != nullptr && GameRez >= 1 && GameRez <= 3 && viewport != nullptr && viewport->fonts[0] != nullptr) {
        SetTextColour(button->state ? ButtonTextOnColour : ButtonTextOffColour);
        const std::int32_t width = GetTextWidth(button->text);
        SetTextPos(saturate32((std::int64_t{sx1} + sx2 - width) / 2), saturate32((std::int64_t{sy1} + sy2) / 2));
        Print(button->text);
    }
}

void mfdSetButtonTextColours(int on, int off) {
    ButtonTextOnColour = on;
    ButtonTextOffColour = off;
}

// ---- hot areas -----------------------------------------------------------------------------------

int mfdAddHotArea(std::int32_t id, std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2,
                  std::int32_t user, HotAreaCallback callback, MFD* mfd) {
    // Nothing is consumed when the pool is empty or the MFD is null. Each record goes to the head
    // of the list, so the newest area wins where areas overlap.
    if (mfd == nullptr || HotAreaPoolFree <= 0) return 0;
    HotArea* area = &hotAreaPool[--HotAreaPoolFree];
    *area = HotArea{mfd->hotAreas, nullptr, id, x1, x2, y1, y2, user, callback};
    if (mfd->hotAreas != nullptr) mfd->hotAreas->previous = area;
    mfd->hotAreas = area;
    return 1;
}

// Only id and user survive in the captured area; its rectangle and links are zeroed. The capture
// ends on the next hit with the button up, so callbacks capture again on each hit to keep a drag
// going.
void mfdCaptureMouse(std::int32_t id, std::int32_t user, HotAreaCallback callback, MFD* argument) {
    capture.callback = callback;
    capture.area = HotArea{};
    capture.area.id = id;
    capture.area.user = user;
    capture.argument = argument;
}

void mfdClearHotAreas(MFD* mfd) {
    if (mfd != nullptr) mfd->hotAreas = nullptr;
    // The whole pool is refilled, not only this MFD's records.
    HotAreaPoolFree = HOT_AREA_POOL;
    capture.callback = nullptr;
}

void mfdResetHotAreaPool() {
    if (SelectedInstrumentation != nullptr)
        for (MFD* mfd = SelectedInstrumentation->mfds; mfd != nullptr; mfd = mfd->next) mfd->hotAreas = nullptr;
    HotAreaPoolFree = HOT_AREA_POOL;
}

HotArea* mfdHitHotArea(std::int32_t x, std::int32_t y, std::int32_t state, MFD* mfd) {
    // While the button is down, the capture gets the point even when it is outside every area or
    // the MFD is null, and the captured copy is returned.
    if (state && capture.callback != nullptr) {
        capture.callback(x, y, state, &capture.area, capture.argument);
        return &capture.area;
    }
    // On button up the capture is dropped before testing. The up event therefore goes to the area
    // under the pointer, whose callback is called with state 0.
    if (!state) capture.callback = nullptr;
    if (mfd == nullptr) return nullptr;
    for (HotArea* area = mfd->hotAreas; area != nullptr; area = area->next) {
        // Both bounds are inclusive, and the list is newest first.
        if (x >= area->x1 && x <= area->x2 && y >= area->y1 && y <= area->y2) {
            if (area->callback != nullptr) area->callback(x, y, state, area, mfd);
            return area;
        }
    }
    return nullptr;
}

// ---- the mouse pass --------------------------------------------------------------------------------

void BackdropTextureToScreen(const MFDBackdrop* backdrop, std::int32_t x, std::int32_t y, std::int32_t* sx,
                             std::int32_t* sy) {
    *sx = mapAxis(x, backdrop->tx1, backdrop->tx2, backdrop->x1, backdrop->x2);
    *sy = mapAxis(y, backdrop->ty1, backdrop->ty2, backdrop->y1, backdrop->y2);
}

// Swaps the two ranges of the texture-to-screen mapping. Both directions truncate, so a round trip
// can land one unit off.
void BackdropScreenToTexture(const MFDBackdrop* backdrop, std::int32_t x, std::int32_t y, std::int32_t* tx,
                             std::int32_t* ty) {
    *tx = mapAxis(x, backdrop->x1, backdrop->x2, backdrop->tx1, backdrop->tx2);
    *ty = mapAxis(y, backdrop->y1, backdrop->y2, backdrop->ty1, backdrop->ty2);
}

// Example: px 100, pw 200, W 1000, X0 500, x 200 gives (200 - 100) * 1000 / 200 - 500 = 0. A
// zero-size viewport maps every point to -X0.
void ViewportScreenToMFD(const MFDViewport* viewport, std::int32_t x, std::int32_t y, std::int32_t* mx,
                         std::int32_t* my) {
    *mx = viewport->pw == 0 ? -viewport->X0
                            : saturate32((std::int64_t{x} - viewport->px) * viewport->W / viewport->pw - viewport->X0);
    *my = viewport->ph == 0 ? -viewport->Y0
                            : saturate32((std::int64_t{y} - viewport->py) * viewport->H / viewport->ph - viewport->Y0);
}

void mfdMouseOverButtons(std::int32_t x, std::int32_t y, std::int32_t state, int index, MFD* mfd) {
    MFDButton* over = nullptr;
    // Widths and heights are half-open here, unlike the inclusive hot-area bounds. Only the first
    // button in the list containing the point is used.
    for (MFDButton* button = mfd->buttons; button != nullptr && over == nullptr; button = button->next)
        if (x >= button->x && x < std::int64_t{button->x} + button->w && y >= button->y &&
            y < std::int64_t{button->y} + button->h)
            over = button;
    if (over != nullptr) {
        if (over->hint != nullptr) mfdDrawHint(over, index, mfd);
        if (state && !LastMouseButton) mfdPressButton(nullptr, over, mfd);
    }
    // Updated even when no button is under the pointer. A press that starts off a button and
    // slides onto one therefore does not press it.
    LastMouseButton = state ? 1 : 0;
}

void mfdDrawHint(MFDButton* button, int index, MFD* mfd) {
    // Example of placement: on a 640-pixel screen a centre at cx 500 lies right of 320, so the
    // text starts at 500 - w - textWidth and ends left of the button. A centre in the upper half
    // puts the text h pixels below it.
    if (index < 0 || index >= MFD_SCREENS) return;
    MFDViewport* viewport = mfd->screens[index];
    const MFDBackdrop* backdrop = mfd->backdrops[index];
    if (viewport == nullptr || backdrop == nullptr || viewport->fonts[0] == nullptr) return;
    SetFont(viewport->fonts[0]);
    SetTextColour(HINT_COLOUR);
    const std::int32_t width = ScreenTarget.width, height = ScreenTarget.height;
    // The text and clip windows cover the whole screen, so a hint may reach past the backdrop.
    SetTextWindow(0, width - 1, 0, height - 1);
    SetClipWindow(0, width - 1, 0, height - 1);
    std::int32_t cx, cy;
    BackdropTextureToScreen(backdrop, button->x + button->w / 2, button->y + button->h / 2, &cx, &cy);
    cy = saturate32(cy > height / 2 ? std::int64_t{cy} - button->h : std::int64_t{cy} + button->h);
    const std::int32_t textWidth = GetTextWidth(button->hint);
    const std::int32_t start =
        saturate32(cx > width / 2 ? std::int64_t{cx} - button->w - textWidth : std::int64_t{cx} + button->w);
    const std::int16_t box[4][2] = {{saturate16(std::int64_t{start} - 1), saturate16(std::int64_t{cy} - 5)},
                                    {saturate16(std::int64_t{start} + textWidth + 1), saturate16(std::int64_t{cy} - 5)},
                                    {saturate16(std::int64_t{start} + textWidth + 1), saturate16(std::int64_t{cy} + 5)},
                                    {saturate16(std::int64_t{start} - 1), saturate16(std::int64_t{cy} + 5)}};
    Draw2DPolygon(0, 4, box);
    SetTextPos(start, cy);
    Print(button->hint);
}

// The order each frame is: hot areas in viewport MFD coordinates, buttons in backdrop texture
// coordinates, the push-button release, then the cursor. Only bit 0 of the mouse buttons counts.
void mfdMousePointer(int index, MFD* mfd) {
    if (mfd == nullptr || index < 0 || index >= MFD_SCREENS) return;
    const MFDBackdrop* backdrop = mfd->backdrops[index];
    if (backdrop == nullptr) return;
    std::int32_t x = 0, y = 0, buttons = 0;
    GetMouseState(&x, &y, &buttons);
    const std::int32_t state = buttons & 1;
    if (mfd->hotAreas != nullptr && mfdHotAreaFlag && mfd->screens[index] != nullptr) {
        std::int32_t mx, my;
        ViewportScreenToMFD(mfd->screens[index], x, y, &mx, &my);
        mfdHitHotArea(mx, my, state, mfd);
    }
    // LastMouseButton changes only here, so it goes stale while an MFD has no buttons.
    if (mfd->buttons != nullptr) {
        std::int32_t tx, ty;
        BackdropScreenToTexture(backdrop, x, y, &tx, &ty);
        mfdMouseOverButtons(tx, ty, state, index, mfd);
    }
    // Placed after the button test, so a push button pressed with the mouse goes off on the first
    // frame the mouse button is seen up.
    if (!state) mfdReleasePushButton();
    const std::int32_t bottom = ScreenTarget.height - 1;
    // The backdrop's span is taken in either order of x1 and x2. The bottom < 0 guard keeps the
    // clamp's upper bound from falling below its lower bound.
    const std::int32_t left = std::min(backdrop->x1, backdrop->x2), right = std::max(backdrop->x1, backdrop->x2);
    SetTextWindow(left, right, 0, bottom);
    SetClipWindow(left, right, 0, bottom);
    x = std::clamp(x, left, right);
    y = std::clamp(y, 0, bottom < 0 ? 0 : bottom);
    drawCursor(x, y);
}
