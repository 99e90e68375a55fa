#pragma once

// SIGINT, SIGTERM and SIGHUP ask every command to stop at its next frame, the way the player's own quit does
// (quit hooks, then the store is saved). A second signal of the same kind ends the process at once, for a game
// that no longer answers.
void installQuitSignals();

// The signal that asked to stop, or 0.
int quitSignal();

// The conventional exit code of a run a signal stopped: 128 + the signal.
inline int quitSignalExitCode(int signal) { return 128 + signal; }
