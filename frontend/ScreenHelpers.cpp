/*
 * Helpers that keep no state of their own: they act on the objects, engine or store passed in.
 * Those that touch scene objects check each reference, component or child first, so a partly
 * filled screen still works. The scene loaders go by the engine's active scene index, and the
 * store helper writes only when a value needs correcting.
 */
#include "ScreenHelpers.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"
#include "engine/interface/Ui.h"
#include "engine/media/Audio.h"

#include <charconv>

namespace frontend {

void playClick(engine::Behaviour& screen, const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip) return;
    if (auto* source = screen.gameObject().getComponent<engine::AudioSource>()) source->playOneShot(clip);
}

void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.get()) go->setActive(shown);
}

void unlockEntries(const std::vector<engine::Ref<engine::GameObject>>& entries, int count, int lockChild) {
    // A count above the list's length is cut to it; zero or a negative count unlocks nothing.
    // Entries past the count are left as they are, not locked again.
    const int n = std::min<int>(count, static_cast<int>(entries.size()));
    for (int i = 0; i < n; ++i) {
        engine::GameObject* entry = entries[i].get();
        if (!entry) continue;
        if (auto* button = entry->getComponent<engine::UiButton>()) button->interactable = true;
        if (lockChild < 0) continue;
        const auto& children = entry->transform().children();
        if (lockChild < static_cast<int>(children.size())) {
            engine::GameObject& lock = children[lockChild]->gameObject();
            if (lock.activeSelf()) lock.setActive(false);
        }
    }
}

void loadRelative(engine::Engine& engine, int step) { engine.loadScene(engine.activeSceneIndex() + step); }

void loadAfterPanel(engine::Engine& engine, const std::string& scene) {
    if (!engine.loadScene(scene)) engine.loadScene(engine.activeSceneIndex());
}

std::optional<int> parseDecimal(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars takes a minus but no plus, so the plus is removed by hand. Without the check
    // after it, "+-5" would read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // The whole text must be used up: "12a" stops at the a and gives nothing.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int clampStoredInt(engine::Engine& engine, const char* key, int lo, int hi) {
    engine::Store& store = engine.store();
    const int stored = store.getInt(key);
    if (stored <= lo - 1) store.setInt(key, lo);
    // Reads the key again, so it sees the write above. With 1..3, a stored 0 becomes 1 and a
    // stored 7 becomes 3.
    if (store.getInt(key) >= hi + 1) store.setInt(key, hi);
    return store.getInt(key);
}

} // namespace frontend
