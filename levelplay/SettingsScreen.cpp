/*
 * Builds a modal settings dialog from UI objects and ties its widgets to engine::Settings. Open
 * creates the frame and tabs, buildPage fills in the chosen page from a table of rows, clicks and
 * slider moves write to the settings, and refresh copies the stored values back into the widgets.
 * The bindings page works differently: it edits a copy of the input's control settings, stores
 * that as JSON, and has update poll for a captured press while a row listens. Closing takes two
 * steps, Close and then lateUpdate, and a count shared through the engine tells other code when
 * the dialog holds the keys.
 */
#include "SettingsScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Settings.h"
#include "engine/input/Input.h"
#include "engine/interface/InputMapping.h"
#include "engine/interface/UiPointer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace levelplay {

namespace {

namespace s = engine::setting;
using glm::vec2;

// How a row shows its value.
enum class Shown { Times, Percent, Fraction, Degrees, DegreesPerSecond, Plain, Toggle, Choice };

// One line of a page. Rows are filled in by position, so a toggle with its own off and on texts
// has to give a step too, as the Window row does with 1.
struct RowSpec {
    int page;
    const char* key;
    const char* label;
    Shown shown;
    // What - and + change a number by.
    float step = 1.f;
    // Toggles: what off and on read as.
    const char* off = "Off";
    const char* on = "On";
};

// Rows appear on their page in the order they have here. The list is built once and not changed
// afterwards, so the pointers that specOf hands out stay valid.
const std::vector<RowSpec>& rowSpecs() {
    using P = SettingsScreen;
    static const std::vector<RowSpec> rows = {
        {P::Controls, s::MouseSensitivity, "Mouse sensitivity", Shown::Times, 0.1f},
        {P::Controls, s::ScopedSensitivity, "Scoped sensitivity", Shown::Times, 0.05f},
        {P::Controls, s::ZoomFittedAim, "Aim fits the zoom", Shown::Toggle},
        {P::Controls, s::InvertMouseY, "Invert mouse Y", Shown::Toggle},
        {P::Controls, s::InvertGamepadY, "Invert gamepad Y", Shown::Toggle},
        {P::Controls, s::GamepadLookSpeed, "Gamepad look speed", Shown::DegreesPerSecond, 10.f},
        {P::Controls, s::GamepadDeadZone, "Stick dead zone", Shown::Plain, 0.01f},
        {P::Controls, s::GamepadCurve, "Stick response", Shown::Choice},
        {P::Controls, s::RollWithWheel, "Roll the scope with the wheel", Shown::Toggle},
        {P::Sound, s::MasterVolume, "Master volume", Shown::Percent, 0.05f},
        {P::Sound, s::EffectsVolume, "Effects", Shown::Percent, 0.05f},
        {P::Sound, s::AmbientVolume, "Ambient", Shown::Percent, 0.05f},
        {P::Sound, s::InterfaceVolume, "Interface", Shown::Percent, 0.05f},
        {P::Sound, s::MusicVolume, "Music", Shown::Percent, 0.05f},
        {P::Sound, s::MuteInBackground, "Mute when the window is in the background", Shown::Toggle},
        {P::Display, s::Fullscreen, "Window", Shown::Toggle, 1.f, "Windowed", "Fullscreen"},
        {P::Display, s::Vsync, "Vsync", Shown::Toggle},
        {P::Display, s::FrameCap, "Frame cap", Shown::Choice},
        {P::Display, s::ResolutionScale, "3D resolution", Shown::Fraction, 5.f},
        {P::Display, s::ArenaFieldOfView, "Arena field of view", Shown::Degrees, 1.f},
        {P::Display, s::ShowFrameTime, "Frame time display", Shown::Toggle},
        {P::Comfort, s::BulletCamera, "Bullet camera", Shown::Choice},
        {P::Comfort, s::ReduceMotion, "Reduce motion", Shown::Toggle},
        {P::Comfort, s::HighContrastReticle, "High-contrast reticle", Shown::Toggle},
        {P::Comfort, s::TextSize, "Text size", Shown::Choice},
    };
    return rows;
}

// Null for a key without a row; step and refresh both check for that.
const RowSpec* specOf(const std::string& key) {
    for (const RowSpec& r : rowSpecs())
        if (key == r.key) return &r;
    return nullptr;
}

// Tab captions, indexed by page number. The bindings page is reached from Controls and lights that
// tab.
constexpr const char* kPageNames[SettingsScreen::PageCount] = {"Controls", "Sound", "Display", "Comfort"};

// The dialogs' colours.
const engine::Color kDialogColor{0.08f, 0.1f, 0.18f, 1.f};
// Also the colour of the tabs that are not chosen.
const engine::Color kButtonColor{0.15f, 0.2f, 0.3f, 0.95f};
const engine::Color kTabChosenColor{0.25f, 0.42f, 0.62f, 0.98f};
const engine::Color kDimColor{0.f, 0.f, 0.f, 0.55f};
const engine::Color kLabelColor{0.85f, 0.88f, 0.95f, 1.f};

// The reference-pixel layout of the dialog: 700 x 680 in the middle of the screen, inside the square that shows
// whole on every screen (see engine::uiScale).
constexpr float kHalfWidth = 350.f, kHalfHeight = 340.f;
// A row is 37 high with a gap of 6. The page area is 680 - 100 - 148 = 432 high, and Controls
// fills it with nine settings and the bindings row: 10 * 43 = 430. An eleventh row would run into
// the buttons at the bottom.
constexpr float kRowHeight = 43.f;
// Actions on one screen of the bindings list.
constexpr int kBindingRows = 7;

// Changes the first byte alone, "squared" to "Squared". The cast to unsigned char is needed
// because toupper is undefined for negative char values.
std::string capitalised(std::string name) {
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// Percent is for values stored as a fraction of one (0.35 reads "35%"), Fraction for values stored
// as a percentage already (75 reads "75%"). Rounding keeps a float just below a whole number from
// showing one too low.
std::string shownValue(const engine::Settings& settings, const RowSpec& row) {
    const float v = settings.number(row.key);
    switch (row.shown) {
    case Shown::Times: return fmt::format("{:.2f}x", v);
    case Shown::Percent: return fmt::format("{}%", static_cast<int>(std::lround(v * 100.f)));
    case Shown::Fraction: return fmt::format("{}%", static_cast<int>(std::lround(v)));
    case Shown::Degrees: return fmt::format("{}\u00b0", static_cast<int>(std::lround(v)));
    case Shown::DegreesPerSecond: return fmt::format("{}\u00b0/s", static_cast<int>(std::lround(v)));
    case Shown::Plain: return fmt::format("{:.2f}", v);
    case Shown::Toggle: return v != 0.f ? row.on : row.off;
    case Shown::Choice: {
        const std::string name = settings.choiceName(row.key);
        // The text size's choice names get a percent sign; other choices are shown by name with a
        // capital.
        if (std::string(row.key) == s::TextSize) return name + "%";
        return capitalised(name);
    }
    }
    // Reached just for a value outside the enumerators, since each case above returns.
    return {};
}

// Creates an object with a rectangle. Equal anchors pin a box of fixed size to one point of the
// parent, with the offsets as its corners; anchors {0, 0} and {1, 1} stretch it with the parent,
// and the offsets then act as margins.
engine::GameObject* node(engine::Engine& e, const std::string& name, engine::GameObject* parent, vec2 anchorMin,
                         vec2 anchorMax, vec2 offsetMin, vec2 offsetMax) {
    engine::GameObject* go = e.createObject(name);
    if (parent) go->transform().setParent(&parent->transform(), false);
    auto* rect = go->addComponent<engine::UiRect>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->offsetMin = offsetMin;
    rect->offsetMax = offsetMax;
    return go;
}

// The default anchor is the parent's top centre, so x runs to both sides of the middle and y is
// negative going down.
engine::UiText* label(engine::Engine& e, const std::string& name, engine::GameObject* parent, vec2 offsetMin,
                      vec2 offsetMax, const std::string& text, int size, engine::TextAnchor align,
                      vec2 anchor = {0.5f, 1.f}) {
    engine::GameObject* go = node(e, name, parent, anchor, anchor, offsetMin, offsetMax);
    auto* t = go->addComponent<engine::UiText>();
    t->text = text;
    t->fontSize = size;
    t->alignment = align;
    return t;
}

// The two parts that callers change later: the panel for its colour, the text for its caption.
struct Button {
    engine::UiPanel* panel;
    engine::UiText* text;
};

// The caption is a child stretched over the whole button, so it stays centred at whatever size the
// offsets give.
Button button(engine::Engine& e, const std::string& name, engine::GameObject* parent, vec2 anchor, vec2 offsetMin,
              vec2 offsetMax, const std::string& text, int size, std::function<void()> onClick) {
    engine::GameObject* go = node(e, name, parent, anchor, anchor, offsetMin, offsetMax);
    auto* panel = go->addComponent<engine::UiPanel>();
    panel->color = kButtonColor;
    go->addComponent<engine::UiButton>()->addListener(std::move(onClick));
    engine::GameObject* caption = node(e, name + "Label", go, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    auto* t = caption->addComponent<engine::UiText>();
    t->text = text;
    t->fontSize = size;
    t->alignment = engine::TextAnchor::MiddleCenter;
    return {panel, t};
}

// Screens the dialog is open on, and the frame it last closed in.
struct OpenDialogs {
    // Raised by Open and lowered once for each dialog, by Close or, if the screen dies while open,
    // by onDestroy. A missed decrement would leave holdsKeys true for good.
    int open = 0;
    long long closedFrame = -1;
};

} // namespace

// Still true for the rest of the frame a dialog closes in: closed in frame 100, it holds the keys
// through 100 and lets go in 101, unless another is open. Code that runs later in that frame
// therefore does not act on the same press.
bool SettingsScreen::holdsKeys(engine::Engine& engine) {
    const auto& dialogs = engine.extension<OpenDialogs>();
    return dialogs.open > 0 || dialogs.closedFrame == engine.time().frameCount;
}

void SettingsScreen::Open() {
    if (isOpen()) return;
    // Reopened before lateUpdate has cleared the old dialog away. It has to go first, because
    // build overwrites root_ and the old objects could then no longer be destroyed from here.
    if (closing_) finishClosing();
    // page is a registered field, so it can hold a number that did not pass ShowPage's check.
    page = std::clamp(page, 0, static_cast<int>(Bindings));
    closing_ = false;
    ++engine().extension<OpenDialogs>().open;
    // Remembered before build, so that finishClosing can return the focus. It also has to come
    // after the finishClosing above, which puts the earlier opener back in focus.
    opener_ = engine::uiPointer(engine()).focused();
    build();
}

void SettingsScreen::Close() {
    if (!isOpen()) return;
    // Gone once this frame's Updates have run: until then it still holds the presses of this frame, so the
    // Escape that closed it does not reach the screen beneath as well.
    closing_ = true;
    auto& dialogs = engine().extension<OpenDialogs>();
    dialogs.open = std::max(0, dialogs.open - 1);
    dialogs.closedFrame = engine().time().frameCount;
    // With the rows gone, refresh has nothing left to write to while the objects wait for
    // lateUpdate.
    rows_.clear();
    tabs_.clear();
    // Otherwise the input would go on waiting for a press that no row is there to take.
    if (engine().input().capturingPress()) engine().input().cancelCapture();
    listeningAction_.clear();
    // The changes of a whole visit are saved here together, rather than at each click or slider
    // move.
    engine().settings().saveIfChanged();
}

// Second half of closing. The whole dialog hangs below root_, so destroying that one object takes
// the rest along. Clearing closing_ keeps lateUpdate from doing this again.
void SettingsScreen::finishClosing() {
    engine().destroy(root_);
    root_ = nullptr;
    dialog_ = nullptr;
    content_ = nullptr;
    closing_ = false;
    // The dialog's buttons are out of reach from now on, so the one beneath can take the focus back.
    engine::uiPointer(engine()).setFocus(opener_.get());
    opener_ = nullptr;
}

void SettingsScreen::lateUpdate() {
    // After every Update of the frame that closed it: until then the dialog kept the screen beneath out of reach.
    if (closing_) finishClosing();
}

void SettingsScreen::onDestroy() {
    // A dialog that Close has already handled was counted down there, so it must not be counted
    // twice.
    if (isOpen()) {
        auto& dialogs = engine().extension<OpenDialogs>();
        dialogs.open = std::max(0, dialogs.open - 1);
    }
}

// A number out of range is ignored. On a closed screen this just stores the page for the next
// Open. Leaving a page drops a rebinding in progress and its note, so neither turns up on the next
// one.
void SettingsScreen::ShowPage(int index) {
    if (index < 0 || index > Bindings) return;
    page = index;
    if (engine().input().capturingPress()) engine().input().cancelCapture();
    listeningAction_.clear();
    bindingNote_.clear();
    if (isOpen()) buildPage();
}

void SettingsScreen::ShowBindings(int screen) {
    // Rounds up: 16 actions at 7 to a screen give (16 + 6) / 7 = 3 screens, numbered 0 to 2. The
    // clamp below makes "<" on the first and ">" on the last stay put, and its inner max keeps the
    // range valid when there are no actions.
    const int screens = (static_cast<int>(engine::inputActions().size()) + kBindingRows - 1) / kBindingRows;
    bindingScreen_ = std::clamp(screen, 0, std::max(screens - 1, 0));
    ShowPage(Bindings);
}

void SettingsScreen::ResetToDefaults() {
    engine().settings().resetAll();
    // Every action's own controls again too.
    engine().settings().setRaw(engine::setting::Bindings, nlohmann::json::object());
    // refresh reaches just the widgets in rows_, which the bindings page leaves empty, so that
    // page has to be built anew to show the reset controls.
    if (page == Bindings) buildPage();
    refresh();
}

void SettingsScreen::build() {
    engine::Engine& e = engine();
    engine::GameObject* root = e.createObject("SettingsScreen");
    auto* canvas = root->addComponent<engine::UiCanvas>();
    // Above every dialog and loading panel of the game.
    canvas->sortOrder = 1000;
    root_ = root;
    // The dim backdrop takes every press around the dialog: nothing beneath works while it is open.
    engine::GameObject* dim = node(e, "SettingsBackdrop", root, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    dim->addComponent<engine::UiPanel>()->color = kDimColor;
    engine::GameObject* dialog =
        node(e, "SettingsDialog", dim, {0.5f, 0.5f}, {0.5f, 0.5f}, {-kHalfWidth, -kHalfHeight}, {kHalfWidth, kHalfHeight});
    dialog->addComponent<engine::UiPanel>()->color = kDialogColor;
    // Has to be set before buildPage runs, which does nothing without a dialog.
    dialog_ = dialog;
    label(e, "SettingsTitle", dialog, {-kHalfWidth, -72.f}, {kHalfWidth, -14.f}, "Settings", 40,
          engine::TextAnchor::MiddleCenter);

    tabs_.clear();
    const float tabWidth = 155.f, gap = 10.f;
    const float pages = static_cast<float>(PageCount);
    // Centres the row of tabs: four of 155 with three gaps of 10 are 650 wide, so the first starts
    // at -325 and the last ends at 325, in line with the outer edges of the two bottom buttons.
    const float x0 = -(pages * tabWidth + (pages - 1.f) * gap) / 2.f;
    // The handlers capture i by value, since they run long after the loop has ended.
    for (int i = 0; i < PageCount; ++i) {
        const float x = x0 + static_cast<float>(i) * (tabWidth + gap);
        tabs_.emplace_back(button(e, std::string("SettingsTab") + kPageNames[i], dialog, {0.5f, 1.f}, {x, -132.f},
                                  {x + tabWidth, -82.f}, kPageNames[i], 24, [this, i] { ShowPage(i); })
                               .panel);
    }
    button(e, "SettingsReset", dialog, {0.5f, 0.f}, {-325.f, 24.f}, {-25.f, 84.f}, "Reset to defaults", 26,
           [this] { ResetToDefaults(); });
    button(e, "SettingsBack", dialog, {0.5f, 0.f}, {25.f, 24.f}, {325.f, 84.f}, "Back", 26, [this] { Close(); });
    buildPage();
}

// Replaces the page area and leaves the title, tabs and bottom buttons alone. It serves both a
// change of page and a redraw of the same one after a binding changed.
void SettingsScreen::buildPage() {
    engine::Engine& e = engine();
    if (engine::GameObject* old = content_.get()) {
        // Out of the way at once, so this frame's presses find the new page.
        old->setActive(false);
        e.destroy(old);
    }
    // These point at widgets of the old page, so they go before new ones are added.
    rows_.clear();
    engine::GameObject* dialog = dialog_.get();
    if (!dialog) return;
    // Leaves 148 at the top for the title and tabs and 100 at the bottom for Reset and Back.
    engine::GameObject* content =
        node(e, "SettingsPage", dialog, {0.f, 0.f}, {1.f, 1.f}, {0.f, 100.f}, {0.f, -148.f});
    content_ = content;
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (auto* tab = tabs_[i].get())
            tab->color = static_cast<int>(i) == (page == Bindings ? Controls : page) ? kTabChosenColor : kButtonColor;

    if (page == Bindings) {
        buildBindings(*content);
        return;
    }
    engine::Settings& settings = e.settings();
    int n = 0;
    for (const RowSpec& spec : rowSpecs()) {
        if (spec.page != page) continue;
        const engine::SettingInfo* info = settings.info(spec.key);
        // A key the settings do not know gets no row. n is not advanced either, so the rows below
        // close up without a gap.
        if (!info) continue;
        // Row 0 spans 0 to -37, row 1 spans -43 to -80.
        const float top = -static_cast<float>(n) * kRowHeight, bottom = top - (kRowHeight - 6.f);
        const std::string name = std::string("Setting.") + spec.key;
        label(e, name + ".Label", content, {-335.f, bottom}, {20.f, top}, spec.label, 22, engine::TextAnchor::MiddleLeft)
            ->color = kLabelColor;
        const std::string key = spec.key;
        button(e, name + ".Less", content, {0.5f, 1.f}, {30.f, bottom}, {72.f, top}, "-", 28, [this, key] { step(key, -1); });
        button(e, name + ".More", content, {0.5f, 1.f}, {278.f, bottom}, {320.f, top}, "+", 28, [this, key] { step(key, +1); });
        // The slider stays empty for toggles and choices; refresh checks for it.
        Row row{key, nullptr, nullptr};
        if (info->kind == engine::SettingKind::Number) {
            engine::GameObject* track = node(e, name + ".Slider", content, {0.5f, 1.f}, {0.5f, 1.f}, {84.f, bottom},
                                             {180.f, top});
            auto* slider = track->addComponent<engine::UiSlider>();
            slider->minValue = info->min;
            slider->maxValue = info->max;
            slider->setValueWithoutNotify(settings.number(key));
            const float stepSize = spec.step;
            // Snaps to the grid that starts at the minimum: with a minimum of 0 and a step of
            // 0.05, 0.37 is 7.4 steps, rounds to 7 and is stored as 0.35. The refresh then moves
            // the handle to the stored value.
            slider->addListener([this, key, stepSize](float v) {
                const engine::SettingInfo* i = engine().settings().info(key);
                const float snapped = std::round((v - i->min) / stepSize) * stepSize + i->min;
                engine().settings().set(key, snapped);
                refresh();
            });
            row.slider = slider;
            row.value = label(e, name + ".Value", content, {196.f, bottom}, {272.f, top}, "", 20,
                              engine::TextAnchor::MiddleCenter);
        } else {
            // A toggle or a choice: the button itself steps to the next value.
            row.value = button(e, name + ".Value", content, {0.5f, 1.f}, {82.f, bottom}, {270.f, top}, "", 22,
                               [this, key] { step(key, +1); })
                            .text;
        }
        rows_.push_back(row);
        ++n;
    }
    if (page == Controls) {
        // n now counts the rows placed, so this one lands directly below the last setting.
        const float top = -static_cast<float>(n) * kRowHeight, bottom = top - (kRowHeight - 6.f);
        label(e, "Setting.bindings.Label", content, {-335.f, bottom}, {20.f, top}, "Keys and buttons", 22,
              engine::TextAnchor::MiddleLeft)
            ->color = kLabelColor;
        button(e, "SettingsBindings", content, {0.5f, 1.f}, {30.f, bottom}, {320.f, top}, "Change", 22,
               [this] { ShowBindings(0); });
    }
    // The value texts were created blank and get their contents here.
    refresh();
}

// Lays out one screen of actions with a key, a gamepad and a reset button each. The captions come
// from the input's current controls, not from the settings, and rows_ stays empty, so a changed
// binding shows after a rebuild rather than through refresh.
void SettingsScreen::buildBindings(engine::GameObject& content) {
    engine::Engine& e = engine();
    const auto& actions = engine::inputActions();
    const engine::ControlSettings& controls = e.input().controls();
    // Screen 0 starts at action 0, screen 1 at action 7. The last screen may be partly filled,
    // hence the second test in the loop.
    const int first = bindingScreen_ * kBindingRows;
    const int screens = (static_cast<int>(actions.size()) + kBindingRows - 1) / kBindingRows;
    const float rowHeight = 42.f;
    label(e, "Bindings.Heading", &content, {-335.f, -30.f}, {335.f, 0.f},
          "Action                                   Key or mouse          Gamepad", 18, engine::TextAnchor::MiddleLeft)
        ->color = kLabelColor;
    for (int i = 0; i < kBindingRows && first + i < static_cast<int>(actions.size()); ++i) {
        const engine::InputAction& action = actions[static_cast<size_t>(first + i)];
        const float top = -34.f - static_cast<float>(i) * rowHeight, bottom = top - (rowHeight - 5.f);
        const std::string name = "Binding." + action.id;
        label(e, name + ".Label", &content, {-335.f, bottom}, {-120.f, top}, action.displayName + " (" + action.group + ")",
              20, engine::TextAnchor::MiddleLeft)
            ->color = kLabelColor;
        // Caption of one binding button. index has to match the slot number passed to listen, 0
        // for the key and 1 for the pad, or the prompt would appear in the wrong column.
        const auto shown = [&](engine::BindingSlot slot, int index) {
            if (listeningAction_ == action.id && listeningSlot_ == index)
                return std::string(slot == engine::BindingSlot::Key ? "Press a key..." : "Press a button...");
            const std::string bound = engine::boundControl(controls, action.id, slot);
            // Unbound, what always does it (the wheel zooms, the left stick walks) rather than "none".
            const std::string& also = slot == engine::BindingSlot::Key ? action.alsoKey : action.alsoPad;
            return bound.empty() && !also.empty() ? also : engine::controlDisplayName(bound, slot);
        };
        // The handlers keep their own copy of the id, as they run after this loop is over.
        const std::string id = action.id;
        button(e, name + ".Key", &content, {0.5f, 1.f}, {-112.f, bottom}, {60.f, top},
               shown(engine::BindingSlot::Key, 0), 19, [this, id] { listen(id, 0); });
        button(e, name + ".Pad", &content, {0.5f, 1.f}, {68.f, bottom}, {240.f, top},
               shown(engine::BindingSlot::Pad, 1), 19, [this, id] { listen(id, 1); });
        button(e, name + ".Reset", &content, {0.5f, 1.f}, {248.f, bottom}, {335.f, top}, "Reset", 19, [this, id] {
            changeBindings([id](engine::ControlSettings& c) { engine::resetBinding(c, id); }, "");
        });
    }
    // Placed below seven rows even when fewer are shown, so the buttons stay still while paging.
    // With the note they end 402 down in an area 432 high; an eighth row would push the note past
    // its end.
    const float navTop = -34.f - static_cast<float>(kBindingRows) * rowHeight - 4.f, navBottom = navTop - 40.f;
    button(e, "BindingsBack", &content, {0.5f, 1.f}, {-335.f, navBottom}, {-185.f, navTop}, "< Controls", 20,
           [this] { ShowPage(Controls); });
    button(e, "BindingsPrevious", &content, {0.5f, 1.f}, {-175.f, navBottom}, {-75.f, navTop}, "<", 24,
           [this] { ShowBindings(bindingScreen_ - 1); });
    label(e, "BindingsScreen", &content, {-70.f, navBottom}, {70.f, navTop},
          fmt::format("{} / {}", bindingScreen_ + 1, screens), 20, engine::TextAnchor::MiddleCenter);
    button(e, "BindingsNext", &content, {0.5f, 1.f}, {75.f, navBottom}, {175.f, navTop}, ">", 24,
           [this] { ShowBindings(bindingScreen_ + 1); });
    button(e, "BindingsResetAll", &content, {0.5f, 1.f}, {185.f, navBottom}, {335.f, navTop}, "Reset all", 20, [this] {
        changeBindings([](engine::ControlSettings& c) { engine::resetAllBindings(c); }, "");
    });
    // Kept because takePress sets the note after the page has been rebuilt.
    noteText_ = label(e, "BindingsNote", &content, {-335.f, navBottom - 30.f}, {335.f, navBottom - 4.f}, bindingNote_, 18,
                      engine::TextAnchor::MiddleCenter);
    if (auto* note = noteText_.get()) note->color = {1.f, 0.85f, 0.45f, 1.f};
}

// Starts a rebinding of one action. The listening fields are set before the rebuild, which reads
// them to show "Press a key..." or "Press a button..." on the chosen button. From then on update
// hands each frame to takePress.
void SettingsScreen::listen(const std::string& action, int slot) {
    listeningAction_ = action;
    listeningSlot_ = slot;
    bindingNote_ = "Escape keeps the binding as it is.";
    engine().input().capturePress();
    buildPage();
}

// Works on a copy and stores the result as the raw bindings setting; the listener set up by
// linkSettings carries it from there to the input. The rebuild comes last because its captions are
// read from the input.
void SettingsScreen::changeBindings(const std::function<void(engine::ControlSettings&)>& change, std::string note) {
    engine::ControlSettings controls = engine().input().controls();
    change(controls);
    engine().settings().setRaw(engine::setting::Bindings, engine::bindingsToJson(controls));
    bindingNote_ = std::move(note);
    listeningAction_.clear();
    buildPage();
}

// Called by update once a frame while an action is listening; it returns without effect until a
// press has been captured.
void SettingsScreen::takePress() {
    engine::Input& in = engine().input();
    if (listeningAction_.empty()) return;
    std::optional<engine::CapturedPress> press = in.takeCapturedPress();
    if (!press) {
        // Starts the capture again if it has ended without a press, so the prompt on the button
        // stays true.
        if (!in.capturingPress()) in.capturePress();
        return;
    }
    const engine::BindingSlot want = listeningSlot_ == 0 ? engine::BindingSlot::Key : engine::BindingSlot::Pad;
    // Tested before the check of the kind, so Escape cancels in the gamepad column too instead of
    // being passed over as a key. It also means Escape cannot be bound from here.
    if (press->slot == engine::BindingSlot::Key && press->control == "Escape") {
        listeningAction_.clear();
        bindingNote_.clear();
        buildPage();
        return;
    }
    if (press->slot != want) {
        // A key for the pad column or a pad button for the key column: wait for one of the right kind.
        in.capturePress();
        return;
    }
    const std::string action = listeningAction_;
    std::string note;
    changeBindings(
        [&](engine::ControlSettings& c) {
            // The result becomes the note: an error text, the actions whose controls were swapped,
            // or both joined by "; ".
            const engine::RebindResult result = engine::rebind(c, action, want, press->control);
            if (!result.error.empty()) note = result.error;
            for (const std::string& other : result.swapped)
                if (const engine::InputAction* a = engine::findInputAction(other))
                    note += (note.empty() ? "" : "; ") + fmt::format("swapped with {}", a->displayName);
        },
        "");
    // The note is known only once the change has run, after an empty one was passed in. So it is
    // set afterwards, both in the field for later rebuilds and in the label just made.
    bindingNote_ = note;
    if (auto* t = noteText_.get()) t->text = note;
}

// Shared by the - and + buttons, with direction -1 or +1, and by the value buttons of toggles and
// choices, which pass +1.
void SettingsScreen::step(const std::string& key, int direction) {
    engine::Settings& settings = engine().settings();
    const engine::SettingInfo* info = settings.info(key);
    const RowSpec* spec = specOf(key);
    if (!info || !spec) return;
    const float v = settings.number(key);
    switch (info->kind) {
    // Flips whatever the direction, so - and + do the same on a toggle.
    case engine::SettingKind::Toggle: settings.setFlag(key, v == 0.f); break;
    case engine::SettingKind::Choice: {
        const int count = static_cast<int>(info->choices.size());
        // Wraps round at both ends. Adding count keeps the left side of % from going negative:
        // with three choices, one back from 0 is (0 - 1 + 3) % 3 = 2.
        settings.set(key, static_cast<float>((static_cast<int>(v) + direction + count) % count));
        break;
    }
    case engine::SettingKind::Number: {
        // Onto the step's grid, then one step on.
        const float k = std::round((v - info->min) / spec->step) + static_cast<float>(direction);
        settings.set(key, info->min + k * spec->step);
        break;
    }
    }
    refresh();
}

void SettingsScreen::refresh() {
    const engine::Settings& settings = engine().settings();
    for (Row& row : rows_) {
        const RowSpec* spec = specOf(row.key);
        if (!spec) continue;
        if (auto* text = row.value.get()) text->text = shownValue(settings, *spec);
        // Set without notifying, or the slider's listener would write the setting and call refresh
        // again.
        if (auto* slider = row.slider.get()) slider->setValueWithoutNotify(settings.number(row.key));
    }
}

void SettingsScreen::update() {
    if (!isOpen()) return;
    engine::Input& in = engine().input();
    // Comes before the close test: while a row listens, Escape has to cancel the rebinding and not
    // shut the dialog. The return also keeps the arrow keys from moving the focus, so they can be
    // captured.
    if (!listeningAction_.empty()) {
        takePress();
        return;
    }
    if (in.getKeyDown("Escape") || in.getButtonDown(engine::InputMapping::standard().cancelButton)) {
        Close();
        return;
    }
    engine::uiPointer(engine()).followArrowKeys();
    // Whatever changed them meanwhile (F11, F3, the main menu's slider) shows at once.
    refresh();
}

void SettingsScreen::describe(engine::TypeBuilder<SettingsScreen>& t) {
    t.field("page", &SettingsScreen::page);
    t.op("Open", &SettingsScreen::Open)
        .op("Close", &SettingsScreen::Close)
        .op("ShowPage", &SettingsScreen::ShowPage)
        .op("ResetToDefaults", &SettingsScreen::ResetToDefaults);
}

} // namespace levelplay
