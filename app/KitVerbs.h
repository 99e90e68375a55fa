#pragma once

namespace headless {
struct ScriptOptions;
}

// The scripted-run verbs that drive the player's rifle: {"aim": SELECTOR} and {"fire": true}.
void addKitVerbs(headless::ScriptOptions& options);
