#pragma once

#include "Image.h"
#include "SdlBackend.h"

#include "backend/headless/ScriptRunner.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sdl {

// A scripted run in a real window: the script's frames are drawn and shown at the script's frame time, and the
// `{"screenshot": "FILE.png"}` step writes the last frame inside `folder`. Without a display the run goes on headless and each
// screenshot step says, once per step, that it was skipped.
class ScriptWindow {
public:
    // `window` false: only the screenshot verb is added, and it skips (for headless runs of the same script).
    explicit ScriptWindow(bool window, WindowOptions options = {});
    ~ScriptWindow();

    // Adds the window and the screenshot verb to the run's options (wrapping their prepareEngine).
    void attach(headless::ScriptOptions& options);

    // The window opened (once the run has started).
    bool opened() const { return backend_ != nullptr; }
    // Why it did not, when it did not.
    const std::string& error() const { return error_; }
    SdlBackend* backend() { return backend_.get(); }
    // Every screenshot taken so far, in step order (tests read them instead of the files).
    const std::vector<Image>& shots() const { return shots_; }
    // Screenshots are written inside this folder only (default: the working folder); a step's path is relative
    // to it, without "..", and never leads out of it through a link.
    std::filesystem::path folder;

private:
    bool window_;
    WindowOptions options_;
    std::unique_ptr<SdlBackend> backend_;
    std::string error_;
    std::vector<Image> shots_;
};

} // namespace sdl
