/*
 * Sets up an engine with its store and settings, then drives it frame by frame for the bot and the
 * validator. open() must succeed before anything else is called, since the other calls use the
 * engine it builds. Level entry passes the chosen level through the store and a global index, and
 * the free functions read or click what the running scene then holds.
 */
#include "AutoplaySession.h"

#include "GameTypes.h"
#include "ReplayKeeper.h"

#include "backend/headless/RunSettings.h"

#include "engine/data/DataDir.h"
#include "engine/interface/Ui.h"
#include "kits/bullettime/Bullet.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/LevelManger.h"
#include "levelplay/TimeController.h"
#include "physics/Collider.h"

#include <algorithm>
#include <ostream>

namespace autoplay {

namespace fs = std::filesystem;
using engine::GameObject;

bool Session::open(const fs::path& scenesDir, const std::optional<fs::path>& dataDir, engine::DataDirLock* dataLock,
                   const fs::path& configDir, unsigned long long seed, std::ostream& err) {
    registerGameTypes(registry_);
    log_.echoToStderr = false;
    engine_ = std::make_unique<engine::Engine>(registry_, log_);
    if (!engine_->loadBuildList(scenesDir)) {
        err << "cannot read the scene list in " << scenesDir.string() << "\n";
        return false;
    }
    if (dataDir) {
        dataDir_ = *dataDir;
    } else {
        std::string problem;
        const std::optional<fs::path> scratch = engine::makeScratchFolder("sniper-range-bot", problem);
        if (!scratch) {
            err << problem << "\n";
            return false;
        }
        dataDir_ = *scratch;
        // Set only for the scratch folder, so the destructor leaves a folder the caller named
        // untouched.
        ownsDataDir_ = true;
    }
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    store_ = std::make_unique<engine::Store>(dataDir_ / std::string(engine::storeFileName), log_);
    store_->load();
    store_->holdWith(dataLock);
    engine_->setStore(store_.get());
    settings_ = headless::openRunSettings(*engine_, configDir, log_);
    engine_->random().seed(seed);
    prepareGameEngine(*engine_);
    // The bot turns the rifle and steadies the scope's drift by hand, which no replay of routed input can
    // repeat: its runs are not recorded (and so never offered or kept as replays).
    if (ReplayKeeper* keeper = ReplayKeeper::of(*engine_)) keeper->recordRuns = false;
    // What each bullet meets, for the play-by-play.
    bullettime::Bullet::setHitHook(*engine_, "autoplay.record", [this](bullettime::Bullet&, const engine::RaycastHit& hit) {
        // Names are kept instead of pointers, so an entry stays readable after its object is
        // destroyed.
        if (hit.collider) hits_.push_back(hit.collider->gameObject().name);
    });
    return true;
}

Session::~Session() {
    // The engine goes first because it was given a raw pointer to the store and a hook that
    // captures this session. Default member destruction would free settings_ and store_ before it.
    engine_.reset();
    if (ownsDataDir_) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

void Session::frame(float dt) {
    // Checked before the engine steps, so a stop request unwinds to the caller without playing
    // another frame.
    if (stop_ && stop_()) throw Stopped{};
    engine_->frame(dt);
}

bool Session::enterLevel(int n, std::ostream& err) {
    engine::Store& store = engine_->store();
    store.setInt(levelplay::keys::CurrentLevel, n);
    // The maximum keeps progress from shrinking: entering level 3 with 7 already open leaves 7.
    store.setInt(levelplay::keys::LevelOpen, std::max(store.getInt(levelplay::keys::LevelOpen), n));
    // The store counts levels from 1, this index from 0.
    levelplay::GlobalScripts::CurrLevelIndex = n - 1;
    if (!engine_->enterSceneNow(kGameplayScene)) {
        auto lines = log_.captured();
        err << "cannot start " << kGameplayScene << (lines.empty() ? "" : ": " + lines.back()) << "\n";
        return false;
    }
    return true;
}

bool clickWhenReady(Session& s, const std::string& name, float dt, int frames) {
    for (int i = 0; i <= frames; ++i) {
        // Looked up anew on each pass, because the frames in between may create, replace or enable
        // the button.
        if (GameObject* go = s.e().find(name))
            if (auto* button = go->getComponent<engine::UiButton>(); button && button->clickable()) return button->click();
        s.frame(dt);
    }
    return false;
}

std::string objectiveText() {
    levelplay::LevelManger* setup = levelplay::LevelManger::Inatance.get();
    return setup && setup->textStatment ? setup->textStatment->text : std::string();
}

int timeLimit(engine::Engine& e, int level) {
    auto* timer = e.findObjectOfType<levelplay::TimeController>();
    if (!timer || timer->timeToCompleteLevels.empty()) return 0;
    // Levels count from 1, hence the subtraction. With a cycle of 10, level 11 would share level
    // 1's limit; the second modulo keeps the index in range when the list is shorter than the
    // cycle.
    return timer->timeToCompleteLevels[static_cast<size_t>((level - 1) % levelplay::kTimeLimitCycle) % timer->timeToCompleteLevels.size()];
}

} // namespace autoplay
