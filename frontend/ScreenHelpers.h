#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Behaviour;
class GameObject;
class Engine;
} // namespace engine

// Small pieces every front-end screen shares.
namespace frontend {

// Plays the click once on the behaviour's own audio source; silently nothing when the object has no source or
// the screen has no clip (a silent button is better than a broken one).
void playClick(engine::Behaviour& screen, const std::shared_ptr<engine::AudioClip>& clip);

// Shows or hides a scene object; an absent one is skipped.
void setShown(const engine::Ref<engine::GameObject>& object, bool shown);

// Makes entries 0 .. count-1 clickable and, when lockChild >= 0, hides that child of each (its lock picture).
// Missing entries, buttons or children are skipped.
void unlockEntries(const std::vector<engine::Ref<engine::GameObject>>& entries, int count, int lockChild);

// Loads the scene `step` places away from the current one in the scene list. A step that would leave the list
// is logged by the engine and changes nothing.
void loadRelative(engine::Engine& engine, int step);

// Loads a scene after a loading panel. When it cannot be loaded (its file is missing; the engine logs one line)
// the current screen is built anew, so that its loading panel does not stay up for good.
void loadAfterPanel(engine::Engine& engine, const std::string& scene);

// The decimal integer a text spells (optional sign, optional blanks around it), or nothing when it spells
// anything else or does not fit an int.
std::optional<int> parseDecimal(std::string_view text);

// A stored integer key held within lo..hi; a value out of range is written back clamped. Returns the value.
int clampStoredInt(engine::Engine& engine, const char* key, int lo, int hi);

} // namespace frontend
