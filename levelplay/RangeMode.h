#pragma once

#include <optional>
#include <string>

namespace engine {
class Store;
}

namespace levelplay {

// How the sniper levels play. Classic is the range as it always was and the default; Marksman adds scope sway,
// a steadying breath, wind and bullet drop. The choice is the player's, made on the level selection and kept in
// the store.
enum class RangeMode { Classic = 0, Marksman = 1 };

namespace keys {
inline constexpr const char* RangeMode = "RangeMode";  // int, 0 Classic, 1 Marksman
}

// The stored mode; anything but a known value reads as Classic.
RangeMode rangeMode(const engine::Store& store);
void setRangeMode(engine::Store& store, RangeMode mode);
// "Classic", "Marksman".
const char* rangeModeName(RangeMode mode);
// "classic" or "marksman" (any case) to a mode; nothing for other texts.
std::optional<RangeMode> parseRangeMode(const std::string& text);
// The store key of a result kept per mode: Classic keeps `key` itself (so a Classic player's results stay where
// they always were), Marksman keeps `key` + ".Marksman".
std::string perModeKey(const std::string& key, RangeMode mode);

} // namespace levelplay
