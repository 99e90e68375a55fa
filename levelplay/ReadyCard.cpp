/*
 * Fills the card's texts once at start, from the current level's catalogue row and the stored
 * range mode; a text reference that is not set is skipped, so a card can do without it.
 */
#include "ReadyCard.h"

#include "GlobalScripts.h"
#include "LevelManger.h"
#include "RangeMode.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"
#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"

namespace levelplay {

void ReadyCard::start() {
    const int n = engine().store().getInt(keys::CurrentLevel);
    // A level outside the catalogue builds nothing, and the card names nothing.
    const std::optional<LevelRow> row = levelRow(n);
    if (engine::UiText* t = levelText.get()) t->setText(row ? "Level " + std::to_string(n) : "");
    if (engine::UiText* t = goalText.get()) t->setText(row ? row->objectiveText : "");
    if (engine::UiText* t = modeText.get()) {
        // The Marksman line carries {breath} as a placeholder that fillPrompts replaces below.
        // This happens once, so a control rebound or a device changed after start does not alter
        // the card.
        const std::string line = rangeMode(engine().store()) == RangeMode::Marksman
                                     ? "Marksman: sway ({breath} steadies), wind, bullet drop"
                                     : "Classic: the bullet flies true";
        // The breath's control as bound, for the device in use.
        const engine::Input& in = engine().input();
        t->setText(engine::fillPrompts(in.controls(), in.lastDevice(), line));
    }
}

void ReadyCard::describe(engine::TypeBuilder<ReadyCard>& t) {
    t.field("levelText", &ReadyCard::levelText).field("goalText", &ReadyCard::goalText).field("modeText", &ReadyCard::modeText);
}

} // namespace levelplay
