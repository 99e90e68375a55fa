#pragma once

#include "MonkeyReport.h"

#include "engine/core/Engine.h"

#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class Store;
}

// What must not change while time stands still: the shots fired and where the player stands and looks.
struct Stillness {
    bool taken = false;
    int shots = 0;
    glm::vec3 body{0.f}, eye{0.f};
    glm::quat bodyTurn{1.f, 0.f, 0.f, 0.f}, view{1.f, 0.f, 0.f, 0.f};
};

// What the monkey checks after every frame (see Monkey.h), and the store's read-backs. Findings go to `fail`,
// which says whether the run must stop; what the checks count goes into the tally.
class MonkeyChecks {
public:
    using Fail = std::function<bool(MonkeyCheck check, const std::string& what, const std::string& detail)>;

    MonkeyChecks(MonkeyTally& tally, Fail fail) : tally_(tally), fail_(std::move(fail)) {}

    // A new launch of the app.
    void launched() { standingFrames_ = 0; }
    // The engine entered a scene (its sceneEntered hook).
    void sceneEntered() { entered_ = true; }

    // Before a frame: what it must leave as it is. A frame that starts with time standing still must leave the
    // player as it was; not the first such frame, which may still carry out what the last running frame read.
    Stillness beforeFrame(engine::Engine& e);
    // Every check after one frame, given the scene loads its input and the frame itself requested and the store
    // to read back now and then. True when the run must stop.
    bool afterFrame(engine::Engine& e, unsigned long long inputLoads, unsigned long long frameLoads, const Stillness& before,
                    engine::Store& store, const std::filesystem::path& dataDir);
    // Saves the store and reads the file into a second store, which must save the very same bytes. True when the
    // run must stop.
    bool storeReadsBack(engine::Store& live, const std::filesystem::path& dataDir);
    // The player quit: keeps the store the quit saved, for relaunched().
    void quitSaved(const std::filesystem::path& dataDir);
    // The app started again: the store the quit saved must load as it was. True when the run must stop.
    bool relaunched(bool storeLoaded, engine::Store& store);

private:
    bool fail(MonkeyCheck check, const std::string& what, const std::string& detail = "") { return fail_(check, what, detail); }

    MonkeyTally& tally_;
    Fail fail_;
    // Frames in a row that began with time standing still.
    int standingFrames_ = 0;
    bool entered_ = false;
    size_t sceneObjects_ = 0;
    int resultsShown_ = 0;
    bool successShown_ = false, failedShown_ = false;
    std::string savedAtQuit_;
};
