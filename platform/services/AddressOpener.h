#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace services {

// Opens a web or store address with the desktop's opener. Throws std::runtime_error when the opener cannot be
// started; the caller logs that and goes on.
using Opener = std::function<void(const std::string& address)>;

// Starts `xdg-open ADDRESS` as a child process (no shell: the address is one argument) and reaps it in the
// background.
void openWithDesktop(const std::string& address);

// For runs with nobody at the screen (scripts, the bot, validation, the headless show): each address is written
// to `out` as one line, "not opened (no player at the screen): ADDRESS", and nothing is started. `out` must
// outlive the opener.
Opener recordingOpener(std::ostream& out);

// The opener in use; openWithDesktop unless replaced.
const Opener& opener();
// Replaces the opener (tests put a recorder here); returns the previous one so it can be put back.
Opener setOpener(Opener opener);

// Opens an address through the opener in use.
void openAddress(const std::string& address);

} // namespace services
