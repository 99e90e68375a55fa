#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputBindings.h"
#include "engine/interface/Ui.h"

#include <functional>

#include <string>
#include <vector>

namespace levelplay {

// The settings dialog, over whatever screen opened it (the main menu, the range's pause dialog, the arena's
// menu): pages Controls, Sound, Display and Comfort, each a list of rows with a value and its - and + buttons
// (a slider for numbers), "Reset to defaults" and "Back". Every change goes to the player's settings at once.
// It is built in code when opened, on a canvas above every other, so the screen beneath keeps its state (a
// paused range stays paused) and its buttons cannot be reached until Back, Escape or the gamepad's east
// button closes it, and the button that opened it has the focus again. The arrow keys and the d-pad move the
// focus, Return and the south button press.
class SettingsScreen : public engine::Behaviour {
public:
    enum Page { Controls, Sound, Display, Comfort, PageCount,
                // Reached from the Controls page: every action's key and gamepad button.
                Bindings = PageCount };

    // The page shown when it opens; default Sound (the only one the main menu had before).
    int page = Sound;

    void Open();
    void Close();
    void ShowPage(int index);
    // The bindings list's screen of actions (eight to a screen).
    void ShowBindings(int screen);
    void ResetToDefaults();
    bool isOpen() const { return root_.get() != nullptr && !closing_; }

    // A settings dialog is open in the scene, or closed during this frame: keys that would also work the
    // screen beneath (Escape) belong to it.
    static bool holdsKeys(engine::Engine& engine);

    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

    static void describe(engine::TypeBuilder<SettingsScreen>& t);

private:
    struct Row {
        std::string key;
        engine::Ref<engine::UiText> value;
        engine::Ref<engine::UiSlider> slider;
    };

    void build();
    void buildPage();
    void refresh();
    void step(const std::string& key, int direction);
    void buildBindings(engine::GameObject& content);
    // Waits for the next press for that action's key or pad binding.
    void listen(const std::string& action, int slot);
    void takePress();
    void changeBindings(const std::function<void(engine::ControlSettings&)>& change, std::string note);
    void finishClosing();

    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::GameObject> dialog_;
    engine::Ref<engine::GameObject> content_;
    std::vector<engine::Ref<engine::UiPanel>> tabs_;
    std::vector<Row> rows_;
    bool closing_ = false;
    // The bindings list: its screen, the action and slot waiting for a press, and the last thing a change did.
    int bindingScreen_ = 0;
    std::string listeningAction_;
    int listeningSlot_ = 0;
    std::string bindingNote_;
    engine::Ref<engine::UiText> noteText_;
    long long closedFrame_ = -1;
    // The button that had the focus when it opened (the one that opened it, for a keyboard or gamepad player):
    // it has the focus again once the dialog is gone.
    engine::Ref<engine::UiButton> opener_;
};

} // namespace levelplay
