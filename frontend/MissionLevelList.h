#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <memory>
#include <vector>

namespace frontend {

// What sets one mission group's level list apart from the others.
struct MissionGroup {
    // Unlocked levels of the group.
    const char* progressKey;
    // Logged before the stored progress.
    const char* logText;
    // CurrLevelIndex of the group's first button.
    int firstLevelIndex;
    // How many places back in the scene list the mode screen is.
    int backStep;
};

// Shared body of the mission-group level lists: ten level buttons unlocked from the group's own progress;
// a pick sets the level index and opens the free-play arena behind the loading panel 10 seconds later.
class MissionLevelList : public engine::Behaviour {
public:
    // The loading panel, hidden at start.
    engine::Ref<engine::GameObject> loading;
    // The back-button panel and the back button.
    engine::Ref<engine::GameObject> back;
    engine::Ref<engine::GameObject> backBtn;
    std::shared_ptr<engine::AudioClip> buttonSound;
    // The ten level buttons in order; child 0 of each is its lock picture.
    std::vector<engine::Ref<engine::GameObject>> levelsContent;

    // Unlocked levels of the group, 1..10.
    int levelOpen = 0;

    explicit MissionLevelList(MissionGroup group) : group_(group) {}

    void start() override;
    void update() override;

    template <int Button>
    void OnBtnLevel() {
        pickLevel(Button);
    }
    void OnLoading();
    void NextScene();
    void OnBtnBack();

    const MissionGroup& group() const { return group_; }

    // Fields and operations of a list class T.
    template <typename T>
    static void describeList(engine::TypeBuilder<T>& t);

private:
    template <typename T, int... Buttons>
    static void describeButtons(engine::TypeBuilder<T>& t, std::integer_sequence<int, Buttons...>) {
        (t.op("OnBtnLevel" + std::to_string(Buttons + 1), &MissionLevelList::OnBtnLevel<Buttons + 1>), ...);
    }
    void pickLevel(int button);

    MissionGroup group_;
};

template <typename T>
void MissionLevelList::describeList(engine::TypeBuilder<T>& t) {
    // The members live in this base; the builder wants them as members of T.
    auto of = []<typename M>(M MissionLevelList::*member) -> M T::* { return member; };
    t.field("loading", of(&MissionLevelList::loading))
        .field("back", of(&MissionLevelList::back))
        .field("backBtn", of(&MissionLevelList::backBtn))
        .field("buttonSound", of(&MissionLevelList::buttonSound))
        .field("levelsContent", of(&MissionLevelList::levelsContent))
        .state("levelOpen", of(&MissionLevelList::levelOpen));
    describeButtons(t, std::make_integer_sequence<int, 10>{});
    t.op("OnLoading", &MissionLevelList::OnLoading)
        .op("NextScene", &MissionLevelList::NextScene)
        .op("OnBtnBack", &MissionLevelList::OnBtnBack);
}

} // namespace frontend
