#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <string>
#include <vector>

namespace frontend {

// The sniper level selection: unlocks as many buttons as the stored progress allows, stores the picked level
// and, behind the loading panel, opens the range 10 seconds later. Each level button is bound to
// ChangeScene (its level number as text) and setGlobalIndex (its 0-based index).
class MissionOneSelection_KT7 : public engine::Behaviour {
public:
    // The back button's panel and the back button; hidden while loading.
    engine::Ref<engine::GameObject> back;
    engine::Ref<engine::GameObject> button_back;
    // The loading panel with its bar; hidden until a level is picked.
    engine::Ref<engine::GameObject> loading;
    // The level buttons in level order (entry 0 is level 1); child 1 of each is its lock picture.
    std::vector<engine::Ref<engine::GameObject>> levelsContent;

    // Unlocked levels, 1..levelplay::kMostOpenLevels.
    int levelOpen = 0;

    void start() override;
    void update() override;

    void ChangeScene(const std::string& level);
    void setGlobalIndex(int index);
    void OnBtnBack();
    void OnLoading();
    void waiting();

    static void describe(engine::TypeBuilder<MissionOneSelection_KT7>& t);
};

} // namespace frontend
