/*
 * Draws the weapon screens' loadout views into their bitmap regions with the software renderer,
 * and keeps the player model's station slots and sequences in step with the planner. Each view
 * draw first applies DragLoadoutModel to the shared LoadoutView angles. It then works inside a
 * RegionView scope that borrows the flight view's target, tables, eye and windows and hands them
 * back: it lays down the sky or a flat colour and draws the shapes. Only after the scope ends is
 * the region shown. Models come from LoadoutModelFor and are touched only while a level's engine
 * is open or ss calls are redirected.
 */
#include "planner/loadview.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/fixmath.h"
#include "flight/planetype.h"
#include "gui/bitmaps.h"
#include "gui/frontloop.h"
#include "gui/guiwin.h"
#include "hwacl/tables.h"
#include "planner/loadmodel_pending.h"
#include "planner/pakload.h"
#include "planner/skyback.h"
#include "planner/wepload.h"
#include "render/drawlist.h"
#include "render/font.h"
#include "render/init3d.h"
#include "render/logbase.h"
#include "render/shaperend.h"
#include "render/ss.h"
#include "render/ssdraw.h"
#include "render/globshape.h"
#include "render/textwin.h"
#include "render/viewclip.h"
#include "render/viewmatrix.h"
#include "sim/weapontypes.h"

// Shared by every view here: the drag speeds keep turning the model between frames, and the weapon
// spin grows while a weapon is shown.
LoadoutViewState LoadoutView;
// The last shape handle given to each slot, kept even while no model exists to take it; -1 means
// none.
std::int32_t LoadoutModelSlots[LOADOUT_MODEL_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

namespace {

// Drag speeds are mouse movement times 100, held to plus or minus this many angle units a frame.
constexpr std::int32_t SPEED_LIMIT = 1200;
// Added to weaponSpin on each frame a weapon is shown; its low 16 bits become the weapon's pitch.
constexpr std::int32_t SPIN_STEP = 600;
// The views' distances are laid out for aircraft of about ten units; our
// shapes are drawn SHAPE_SCALE times as large, so every distance of the
// views grows with them and each view shows the same picture.
constexpr std::int32_t SHAPE_SCALE = 8;
// The camera 12.5 units up, looking along z; the models ahead of it at its height.
constexpr std::int32_t CAMERA_Y = 0xC8000;
// Distance ahead of the camera at which the player's model and the ordinary types' models are
// drawn.
constexpr std::int32_t MODEL_Z = 0xB4000 * SHAPE_SCALE;
// Twice MODEL_Z (0x168000 is 2 x 0xB4000), used for the types isLargeType lists.
constexpr std::int32_t LARGE_MODEL_Z = 0x168000 * SHAPE_SCALE;
// The weapon keeps its height offset from the camera scaled by SHAPE_SCALE: (105 << 13) is 860160,
// which is 40960 above CAMERA_Y's 819200, so WEAPON_Y is 819200 + 8 x 40960 = 1146880.
constexpr std::int32_t WEAPON_X = -65536 * SHAPE_SCALE, WEAPON_Y = CAMERA_Y + ((105 << 13) - CAMERA_Y) * SHAPE_SCALE,
                       WEAPON_Z = 0x3C000 * SHAPE_SCALE;
// The stores overview looks along z from this point behind the row of stores, which is laid out at
// z = 0.
constexpr std::int32_t STORES_CAMERA_Z = -614400 * SHAPE_SCALE;
// Sideways spacing of the stores row for each step of a station's place; see the step lambda in
// DrawStoresOverview.
constexpr std::int32_t STORES_STEP = 40960 * SHAPE_SCALE;
constexpr std::uint8_t STORES_BACKGROUND = 115;
constexpr std::int16_t STORE_HEADING = 0x6000, STORE_ROLL = -32767;
// Palette indices: each name is printed in SHADOW_COLOUR one pixel down and right, then in
// NAME_COLOUR over it.
constexpr int NAME_COLOUR = 254, SHADOW_COLOUR = 0;

// These plane types are drawn at LARGE_MODEL_Z in the package view; every other type is drawn at
// MODEL_Z.
bool isLargeType(int planeType) {
    switch (planeType) {
    case 28: case 50: case 52: case 53: case 56: case 57: case 59: return true;
    default: return false;
    }
}

// The region as the software set's target with the projection centre in its
// middle and the clip and text windows over it; the flight view's target,
// draw tables, eye, angles and windows come back when the scope ends.
class RegionView {
public:
    // Saves the flight view's eye, angles, projection centre, clip and text windows and draw
    // tables before any of them changes.
    explicit RegionView(BitmapRegion& region)
        : eye_(EyePosition), angles_{ViewAngles[0], ViewAngles[1], ViewAngles[2]}, centre_(ProjectionCentre),
          clip_(ClipWindow), text_(TextWindow), draw_(CurrentDrawTable), frame_(CurrentFrameTable) {
        // Pushes the current target, so the destructor's PopLogbase returns to it.
        PushLogbase();
        // The views draw in software whichever back end shows the screen.
        if (SoftwareFrameTable.enterBitmap) {
            // Without a software set installed the current tables stay, and canDraw3D then reports
            // false, so no shape is drawn.
            CurrentDrawTable = &SoftwareDrawTable;
            CurrentFrameTable = &SoftwareFrameTable;
        }
        SetLogbase(region.pixels, region.width, region.height);
        // The projection centre is the region's middle: a 320 x 200 region projects around (160,
        // 100).
        SetProjectionCentre(region.width / 2, region.height / 2);
        SetClipWindow(0, region.width - 1, 0, region.height - 1);
        SetTextWindow(0, region.width - 1, 0, region.height - 1);
    }
    // Pops the target first, then puts back the tables, the eye, and the saved angles, centre and
    // windows.
    ~RegionView() {
        PopLogbase();
        CurrentDrawTable = draw_;
        CurrentFrameTable = frame_;
        EyePosition = eye_;
        SetViewAngles(angles_[0], angles_[1], angles_[2]);
        SetProjectionCentre(centre_.x, centre_.y);
        SetClipWindow(clip_.left, clip_.right, clip_.top, clip_.bottom);
        SetTextWindow(text_.left, text_.right, text_.top, text_.bottom);
    }
    // Copying is barred, since two copies would each restore the flight view when destroyed.
    RegionView(const RegionView&) = delete;
    RegionView& operator=(const RegionView&) = delete;
    // Whether shapes can be drawn: a level's engine open and the software set installed.
    static bool canDraw3D() {
        return EngineState == ENGINE_OPEN && SoftwareFrameTable.enterBitmap && SoftwareDrawTable.polygon[0];
    }

private:
    EyePoint eye_;
    Angle angles_[3];
    ProjectionCentreRecord centre_;
    ClipWindowRecord clip_;
    TextWindowRecord text_;
    DrawTable* draw_;
    FrameTable* frame_;
};

// The sky backdrop from its top-left corner, cut to the region; black beyond it.
void copySky(BitmapRegion& region) {
    // Clears the whole region to colour 0 first, so any part beyond the backdrop's width or height
    // stays black.
    const int w = region.width, h = region.height;
    std::memset(region.pixels, 0, static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Only the overlap is copied: each region row takes the first columns bytes of the matching
    // backdrop row, with each image stepped by its own width.
    const int columns = std::min(w, SKY_BACKDROP_WIDTH), rows = std::min(h, SKY_BACKDROP_HEIGHT);
    for (int y = 0; y < rows; ++y)
        std::memcpy(region.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(w),
                    SkyBackdropPixels + static_cast<std::size_t>(y) * SKY_BACKDROP_WIDTH,
                    static_cast<std::size_t>(columns));
}

// Queues a plain shape at a 16.16 point with its angles, when it lies ahead.
void queueShape(std::int16_t shape, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t heading,
                std::int16_t pitch, std::int16_t roll) {
    // Shape 0 and negative handles are not drawn.
    if (shape <= 0) return;
    std::int32_t view[3];
    TransformOrigin(view, x, y, z);
    // Points at or behind the eye's plane (view z of 0 or less) are dropped before they reach the
    // list.
    if (view[2] <= 0) return;
    // Fills the draw list's current slot in place; its depth word is then passed to AddDrawItem.
    DrawItem& item = *DrawListCurrent;
    item = DrawItem{};
    item.x = view[0];
    item.y = view[1];
    item.z = view[2];
    item.shape = static_cast<std::uint16_t>(shape);
    item.heading = heading;
    item.pitch = pitch;
    item.roll = roll;
    // The depth word is view z shifted down by 15 and capped at 32767: a z of 0x10000 gives 2.
    const std::int32_t depth = view[2] >> 15;
    item.depthWord = static_cast<std::int16_t>(std::min(depth, std::int32_t{32767}));
    item.scale = 1;
    item.kind = 4;  // rotated
    item.instance = -1;
    AddDrawItem(item.depthWord);
}

// Example: a 5-pixel move gives 500; a 15-pixel move gives 1500, held to 1200.
std::int32_t clampSpeed(std::int32_t moved) { return std::clamp(moved * 100, -SPEED_LIMIT, SPEED_LIMIT); }

BitmapFont* font(const char* name, int size) { return LoadFont(name, size); }

// A model drawn at (0, CAMERA_Y, z) with the view's angles, the camera at
// (0, CAMERA_Y, 0) looking ahead, with the weapon (0 none) beside it.
void drawModelScene(std::int16_t model, std::int32_t z, std::uint8_t weapon) {
    // Angles and eye are set on every call; RegionView's destructor puts the flight view's values
    // back.
    SetViewAngles(0, 0, 0);
    SetEyePosition(0, CAMERA_Y, 0);
    ClearDrawList();
    if (weapon != 0) {
        const WeaponType* row = GetWeaponTypeRow(weapon);
        // The weapon's close-up shape sits beside and above the model; its pitch is the low 16
        // bits of weaponSpin, so it wraps every 65536.
        if (row) queueShape(row->closeUpShape, WEAPON_X, WEAPON_Y, WEAPON_Z, 0,
                            static_cast<std::int16_t>(LoadoutView.weaponSpin & 0xFFFF), 0);
    }
    if (model >= 0) {
        // ssSetAngles takes pitch before heading; heading turns with vertical drag, pitch with
        // horizontal drag.
        ssSetAngles(model, static_cast<std::int16_t>(LoadoutView.pitch), static_cast<std::int16_t>(LoadoutView.heading), 0);
        ssDraw(model, 0, CAMERA_Y, z);
    }
    // Queued shapes are drawn only at this flush.
    FlushDrawList();
}

}  // namespace

std::int16_t PlayerLoadoutModel() {
    // Returns -1 unless a level's engine is open or ss calls are redirected, so callers skip the
    // model before a level loads.
    if (EngineState != ENGINE_OPEN && !SsCallRedirect) return -1;
    return LoadoutModelFor(PLAYER_PLANE_TYPE);
}

void SetLoadoutModelSlot(int slot, std::int32_t shape) {
    // Out-of-range slots are ignored entirely: they are neither recorded nor sent to the model.
    if (slot < 0 || slot >= LOADOUT_MODEL_SLOTS) return;
    // Recorded before the model check, so the record holds even when no model exists yet.
    LoadoutModelSlots[slot] = shape;
    const std::int16_t model = PlayerLoadoutModel();
    // The model's local global numbered by the slot takes the shape handle.
    if (model >= 0) ssSetLocalGlobal(model, shape, slot);
}

void RunLoadoutSequence(int sequence) {
    const std::int16_t model = PlayerLoadoutModel();
    if (model >= 0) ssRunSequence(model, sequence);
}

void SetTypeModelStores(int planeType, const std::uint8_t (&types)[LOADOUT_MODEL_SLOTS]) {
    // Same gate as PlayerLoadoutModel: without an open engine or redirection, nothing is set.
    if (EngineState != ENGINE_OPEN && !SsCallRedirect) return;
    const std::int16_t model = LoadoutModelFor(planeType);
    if (model < 0) return;
    for (int i = 0; i < LOADOUT_MODEL_SLOTS; ++i) {
        // Weapon 0 and weapon types with no row both clear the station to -1.
        const WeaponType* row = types[i] != 0 ? GetWeaponTypeRow(types[i]) : nullptr;
        ssSetLocalGlobal(model, row ? row->storeShape : -1, i);
    }
}

void DragLoadoutModel(const GuiWindow& window, const BitmapRegion& region, std::int32_t* lastX,
                      std::int32_t* lastY) {
    const std::int32_t mx = window.mouseX, my = window.mouseY;
    // Inside means strictly right of and below the region's corner and at most its width and
    // height beyond it, so the left and top edge pixels count as outside.
    if (region.x < mx && mx <= region.x + region.width && region.y < my && my <= region.y + region.height) {
        // Speeds change only while the button is held, but the last position is updated on every
        // frame the mouse is inside, so a press measures from the previous frame's point.
        if (window.leftButton) {
            LoadoutView.speedX = clampSpeed(mx - *lastX);
            LoadoutView.speedY = clampSpeed(my - *lastY);
        }
        *lastX = mx;
        *lastY = my;
    }
    // Runs on every call, inside or not, so the model keeps turning at the last speeds after
    // release; the 16-bit casts wrap the angles.
    LoadoutView.heading = static_cast<std::uint16_t>(LoadoutView.heading + LoadoutView.speedY);
    LoadoutView.pitch = static_cast<std::uint16_t>(LoadoutView.pitch - LoadoutView.speedX);
}

void DrawWeaponModelView(std::uint8_t weapon) {
    BitmapRegion& region = WepLoadView;
    DragLoadoutModel(WepLoadWindow, region, &LoadoutView.playerLastX, &LoadoutView.playerLastY);
    // The spin advances before the pixel check, so it moves even on frames that draw nothing.
    if (weapon != 0) LoadoutView.weaponSpin += SPIN_STEP;
    // A region with no pixels still gets the drag and the spin, but nothing is drawn.
    if (!region.pixels) return;
    {
        // The scope closes before ShowBitmapRegion, so the flight view's state is back before the
        // region is shown.
        RegionView view(region);
        copySky(region);
        // Without a drawable 3D set, only the sky and the weapon's name appear.
        if (RegionView::canDraw3D()) drawModelScene(PlayerLoadoutModel(), MODEL_Z, weapon);
        const WeaponType* row = weapon != 0 ? GetWeaponTypeRow(weapon) : nullptr;
        if (row && row->name) {
            // The name needs a weapon row with a name and a loaded font.
            if (BitmapFont* f = font("HELVETIC", 20)) {
                SetFont(f);
                // The shadow goes first at (11, 181), then the name at (10, 180) over it.
                PrintfAt(SHADOW_COLOUR, 11, 181, "%s", row->name);
                PrintfAt(NAME_COLOUR, 10, 180, "%s", row->name);
            }
        }
    }
    ShowBitmapRegion(&region);
}

void DrawPlaneModel(int planeType) {
    BitmapRegion& region = PakLoadView;
    // Keeps its own last mouse position while sharing the angles and speeds with the weapons view.
    DragLoadoutModel(PakLoadWindow, region, &LoadoutView.typeLastX, &LoadoutView.typeLastY);
    if (!region.pixels) return;
    {
        RegionView view(region);
        copySky(region);
        // No weapon is queued; this view draws only the type's model.
        if (RegionView::canDraw3D())
            drawModelScene(LoadoutModelFor(planeType), isLargeType(planeType) ? LARGE_MODEL_Z : MODEL_Z, 0);
    }
    ShowBitmapRegion(&region);
}

void DrawStoresOverview(const std::uint8_t (&types)[LOADOUT_MODEL_SLOTS]) {
    BitmapRegion& region = PakLoadStores;
    // No drag here: the stores region never turns.
    if (!region.pixels) return;
    {
        RegionView view(region);
        // A flat background instead of the sky.
        std::memset(region.pixels, STORES_BACKGROUND,
                    static_cast<std::size_t>(region.width) * static_cast<std::size_t>(region.height));
        // (15 - i) >> 1 is arithmetic: the stations past 15 step back the other way.
        const auto step = [](int i) { return (15 - i) >> 1; };
        // Shapes are queued and flushed before any text, so the names print over them.
        if (RegionView::canDraw3D()) {
            SetViewAngles(0, 0, 0);
            SetEyePosition(0, 0, STORES_CAMERA_Z);
            ClearDrawList();
            for (int i = 0; i < LOADOUT_MODEL_SLOTS; ++i) {
                const WeaponType* row = types[i] != 0 ? GetWeaponTypeRow(types[i]) : nullptr;
                if (!row) continue;
                // step(i) gives 7 for stations 0 and 1, 6 for stations 2 and 3, down to 0 for
                // stations 14 and 15; stations 16-19 give -1, -1, -2 and -2, which places them
                // across the centre from their odd or even partners.
                std::int32_t x = step(i) * STORES_STEP;
                // Odd stations mirror to negative x: station 2 lies at 6 x STORES_STEP and station
                // 3 at -6 x STORES_STEP.
                if (i & 1) x = -x;
                // The centre tank goes in the middle, whatever its station.
                if (types[i] == WEAPON_TYPE_CENTRE_FUEL) x = 0;
                queueShape(row->closeUpShape, x, 0, 0, STORE_HEADING, 0, STORE_ROLL);
            }
            FlushDrawList();
        }
        // Names are printed even when no shapes could be drawn.
        if (BitmapFont* f = font("MICRO", 8)) {
            SetFont(f);
            for (int i = 0; i < LOADOUT_MODEL_SLOTS; ++i) {
                const WeaponType* row = types[i] != 0 ? GetWeaponTypeRow(types[i]) : nullptr;
                if (!row || !row->name) continue;
                const int base = step(i) * 35;
                // Odd stations' names go at 268 - base and even ones at 268 + base - 20; with base
                // 245, station 0 lands at 493 and station 1 at 23.
                int x = (i & 1) ? 268 - base : 268 + base - 20;
                // Stations with bit 1 set (2, 3, 6, 7, and so on) print at row 40; the rest print
                // at row 50.
                int y = (i & 2) ? 40 : 50;
                // The centre tank's name is fixed at (248, 60).
                if (types[i] == WEAPON_TYPE_CENTRE_FUEL) {
                    x = 248;
                    y = 60;
                }
                PrintfAt(SHADOW_COLOUR, x, y, "%s", row->name);
                // Drawn one pixel up and left of the shadow.
                PrintfAt(NAME_COLOUR, x - 1, y - 1, "%s", row->name);
            }
        }
    }
    ShowBitmapRegion(&region);
}

void ResetLoadoutViews() {
    // Returns the angles, speeds, positions and spin to their defaults, sets every slot to -1 and
    // forgets the per-type models.
    LoadoutView = LoadoutViewState{};
    std::fill(std::begin(LoadoutModelSlots), std::end(LoadoutModelSlots), -1);
    ResetLoadoutModels();
}
