#include "HorseSelection.h"

#include "ScreenHelpers.h"

#include "levelplay/GlobalScripts.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"
#include "engine/input/Input.h"
#include "engine/interface/Ui.h"

namespace frontend {

void HorseSelection::start() {
    engine::Store& store = engine().store();
    store.setInt(horsekeys::SelectedHorse, 0);
    engine().time().timeScale = 1.f;
    for (auto& item : GOList) setShown(item, false);
    if (store.getInt(horsekeys::Playerselect1) < 1) store.setInt(horsekeys::Playerselect1, 0);
    if (store.getInt(horsekeys::Playerselect1) > 2) store.setInt(horsekeys::Playerselect1, 3);
    levelOpen = store.getInt(horsekeys::Playerselect1);
    ShowID(0);
}

void HorseSelection::update() {
    engine::Input& input = engine().input();
    if (input.getKeyDown("Right")) {
        ShowNext();
        playClick(*this, buttonSound);
    }
    if (input.getKeyDown("Left")) {
        playClick(*this, buttonSound);
        ShowPrevious();
    }
}

void HorseSelection::ShowNext() {
    playClick(*this, buttonSound);
    ShowID(_currentID + 1);
}

void HorseSelection::ShowPrevious() {
    playClick(*this, buttonSound);
    ShowID(_currentID - 1);
}

void HorseSelection::ShowID(int id) {
    const int count = static_cast<int>(GOList.size());
    if (count == 0) {
        logError("no items to show");
        return;
    }
    // A ring: one past the end is the first, one before the start the last. Anything further out (a bad
    // binding) is taken the same way rather than reading past the list.
    if (id >= count) id = 0;
    if (id < 0) id = count - 1;
    if (_currentID >= 0 && _currentID < count) setShown(GOList[_currentID], false);
    _currentID = id;
    if (id <= levelOpen) {
        setShown(nextbtn, true);
        if (engine::UiText* caption = textselect.get()) caption->setText("");
    }
    setShown(GOList[id], true);
    engine::Store& store = engine().store();
    store.setInt(horsekeys::SelectedHorse, id);
    engine().log().info(std::to_string(store.getInt(horsekeys::SelectedHorse)));
}

void HorseSelection::ButtonNexLevel() {
    playClick(*this, buttonSound);
    loadRelative(engine(), +1);
}

void HorseSelection::ButtonBack() {
    playClick(*this, buttonSound);
    // The main menu opens the picker by name (the level selection sits between them in the scene list), and the
    // mode screen's back returns here: back from the picker is back to the menu, not to the scene before it.
    engine().loadScene(levelplay::scenes::MainMenu_KT7);
}

void HorseSelection::describe(engine::TypeBuilder<HorseSelection>& t) {
    t.field("buttonSound", &HorseSelection::buttonSound)
        .field("GOList", &HorseSelection::GOList)
        .field("nextbtn", &HorseSelection::nextbtn)
        .field("textselect", &HorseSelection::textselect)
        .state("_currentID", &HorseSelection::_currentID)
        .state("levelOpen", &HorseSelection::levelOpen);
    t.op("ShowNext", &HorseSelection::ShowNext)
        .op("ShowPrevious", &HorseSelection::ShowPrevious)
        .op("ShowID", &HorseSelection::ShowID)
        .op("ButtonNexLevel", &HorseSelection::ButtonNexLevel)
        .op("ButtonBack", &HorseSelection::ButtonBack);
}

} // namespace frontend
