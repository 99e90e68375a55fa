/*
 * Runs through the level buttons once, at start, and gives a text child to those with a best
 * result. The button's place in the list yields a round, the round and mode select the stored
 * result, and an empty line means no label. Nothing here updates a label afterwards.
 */
#include "BestResultLabels.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/data/Store.h"
#include "engine/interface/Ui.h"
#include "levelplay/BestResults.h"

namespace frontend {

void BestResultLabels::start() {
    for (size_t i = 0; i < levelsContent.size(); ++i) {
        engine::GameObject* button = levelsContent[i].get();
        if (!button) continue;
        // Counted from the list position, so a null entry still uses up its number: with
        // firstRound 1, entry 4 is round 5 whatever came before it.
        const int n = firstRound + static_cast<int>(i);
        const std::string round = arena ? levelplay::arenaRound(n, false) : levelplay::rangeRound(n);
        const std::string mode = arena ? "" : levelplay::rangeResultsMode(engine().store());
        const std::string line = levelplay::bestLine(levelplay::readBest(engine().store(), round, mode));
        if (line.empty()) continue;
        engine::GameObject* label = engine().createObject(button->name + "Best");
        label->transform().setParent(&button->transform(), false);
        auto* rect = label->addComponent<engine::UiRect>();
        rect->anchorMin = {0.f, 0.f};
        rect->anchorMax = {1.f, 0.f};
        // Both anchors have y 0, so the offsets alone set the height: 27 - 3 = 24.
        rect->offsetMin = {0.f, 3.f};
        rect->offsetMax = {0.f, 27.f};
        auto* text = label->addComponent<engine::UiText>();
        text->text = line;
        text->fontSize = fontSize;
        text->alignment = engine::TextAnchor::MiddleCenter;
        text->color = engine::Color{1.f, 0.82f, 0.3f, 1.f};
    }
}

void BestResultLabels::describe(engine::TypeBuilder<BestResultLabels>& t) {
    t.field("levelsContent", &BestResultLabels::levelsContent)
        .field("firstRound", &BestResultLabels::firstRound)
        .field("arena", &BestResultLabels::arena)
        .field("fontSize", &BestResultLabels::fontSize);
}

} // namespace frontend
