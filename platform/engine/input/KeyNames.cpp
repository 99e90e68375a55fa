/*
 * Builds the fixed set of key names on the first call and hands out a reference to that same set
 * afterwards, so a lookup never rebuilds it.
 */
#include "KeyNames.h"

namespace engine {

const std::set<std::string>& keyNames() {
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const std::set<std::string> names = [] {
        std::set<std::string> all{
            "Return", "Escape", "Backspace", "Tab", "Space", "Delete", "Insert", "Home", "End", "PageUp",
            "PageDown", "Up", "Down", "Left", "Right", "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl",
            "Left Alt", "Right Alt", "Left GUI", "Right GUI", "CapsLock", "Menu", "PrintScreen", "ScrollLock",
            "Pause", "Numlock", "Keypad Enter", "Keypad +", "Keypad -", "Keypad *", "Keypad /", "Keypad .",
            "'", ",", "-", ".", "/", ";", "=", "[", "\\", "]", "`",
        };
        for (char c = 'A'; c <= 'Z'; ++c) all.insert(std::string(1, c));
        for (char c = '0'; c <= '9'; ++c) {
            all.insert(std::string(1, c));
            // The prefix keeps "Keypad 7" a separate entry from the "7" of the main row.
            all.insert(std::string("Keypad ") + c);
        }
        for (int f = 1; f <= 12; ++f) {
            std::string key = "F";
            key += std::to_string(f);
            all.insert(key);
        }
        return all;
    }();
    return names;
}

} // namespace engine
