#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <memory>
#include <vector>

namespace engine {
class UiText;
}

namespace frontend {

// The item picker: one item of GOList shown at a time, stepped through in a ring with the buttons or the arrow
// keys; the shown item is remembered under "SelectedHorse". Forward goes on to the next scene of the list, back
// to the main menu that opened it.
class HorseSelection : public engine::Behaviour {
public:
    std::shared_ptr<engine::AudioClip> buttonSound;
    // The items; exactly one is shown.
    std::vector<engine::Ref<engine::GameObject>> GOList;
    // Goes on to the next scene; shown whenever an unlocked item is shown.
    engine::Ref<engine::GameObject> nextbtn;
    // Caption cleared whenever an unlocked item is shown.
    engine::Ref<engine::UiText> textselect;

    // Index of the shown item.
    int _currentID = 0;
    // Highest unlocked item index, 0..3.
    int levelOpen = 0;

    void start() override;
    void update() override;

    void ShowNext();
    void ShowPrevious();
    void ShowID(int id);
    void ButtonNexLevel();
    void ButtonBack();

    static void describe(engine::TypeBuilder<HorseSelection>& t);
};

// Keys only the item picker uses.
namespace horsekeys {
inline constexpr const char* SelectedHorse = "SelectedHorse";  // int, the item shown last
inline constexpr const char* Playerselect1 = "Playerselect1";  // int, highest unlocked item index
} // namespace horsekeys

} // namespace frontend
