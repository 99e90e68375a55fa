#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace frontend {

// The mode screen: Missions reveals the list of mission groups (each opens its level list by name), Free
// battle fixes mode, level index and environment and opens the free-play arena behind the loading panel.
class MissionSelection : public engine::Behaviour {
public:
    std::shared_ptr<engine::AudioClip> buttonSound;
    // The loading panel, hidden at start.
    engine::Ref<engine::GameObject> loading;
    // Background picture.
    engine::Ref<engine::GameObject> bg;
    // The scrollable list of mission-group buttons, hidden at start.
    engine::Ref<engine::GameObject> scroll;
    // The screen's other buttons (back and the like).
    engine::Ref<engine::GameObject> btns;
    // The Missions and Free battle buttons.
    engine::Ref<engine::GameObject> missions;
    engine::Ref<engine::GameObject> freebattle;
    // The mission-group buttons inside scroll, in group order.
    std::vector<engine::Ref<engine::GameObject>> levelsContent;

    // Unlocked mission groups, 1..3.
    int levelOpen = 0;
    // The last scene name passed to ChangeScene (shared by every mode screen).
    static inline std::string levelLoaded;

    void awake() override;
    void start() override;
    void update() override;

    void Missions();
    void ChangeScene(const std::string& sceneName);
    void SelectWeather(int environment);
    void FreeBattle();
    void OnLoading1();
    void NextScene();
    void OnBtnBack();

    static void describe(engine::TypeBuilder<MissionSelection>& t);
};

} // namespace frontend
