#include "Monkey.h"

#include "MonkeyChecks.h"
#include "MonkeyHand.h"
#include "MonkeyReport.h"
#include "ReplayKeeper.h"

#include "GameTypes.h"
#include "QuitSignals.h"

#include "backend/headless/RunSettings.h"

#include "engine/core/Engine.h"
#include "engine/data/DataDir.h"
#include "engine/data/Store.h"
#include "engine/input/Input.h"
#include "engine/interface/InputMapping.h"
#include "engine/interface/UiPointer.h"
#include "engine/media/Audio.h"
#include "levelplay/GlobalScripts.h"
#include "services/AddressOpener.h"
#include "services/CustomAnalytics.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>

namespace {

namespace fs = std::filesystem;

// The run: launches the app, feeds it the hand's gestures frame by frame, has every frame checked, and starts
// the app again when the player quits.
class Monkey {
public:
    Monkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), err_(err), hand_(options.seed), report_(options, out),
          checks_(tally_, [this](MonkeyCheck check, const std::string& what, const std::string& detail) {
              return fail(check, what, detail);
          }) {}

    ~Monkey() {
        app_.reset();
        services::setOpener(previousOpener_);
        if (!dataDir_.empty()) {
            std::error_code ec;
            fs::remove_all(dataDir_, ec);
        }
    }

    int run();

private:
    // One launch of the app: what a player's start of the program makes.
    struct App {
        engine::TypeRegistry registry;
        engine::Log log;
        std::unique_ptr<engine::Store> store;
        // Declared before the engine, so that it outlives what the engine holds that listens to it.
        std::unique_ptr<engine::Settings> settings;
        std::unique_ptr<engine::Engine> engine;
        std::unique_ptr<engine::InputFeed> feed;
    };

    engine::Engine& e() { return *app_->engine; }
    engine::InputFeed& feed() { return *app_->feed; }
    double playSeconds() const { return static_cast<double>(tally_.frames) * options_.frameSeconds; }

    bool makeDataDir() {
        std::string problem;
        const std::optional<fs::path> scratch = engine::makeScratchFolder("sniper-range-monkey", problem);
        if (!scratch) {
            err_ << problem << "\n";
            return false;
        }
        dataDir_ = *scratch;
        std::error_code ec;
        fs::create_directories(dataDir_ / "readback", ec);
        if (ec) {
            err_ << "cannot make a temporary data folder: " << ec.message() << "\n";
            return false;
        }
        return true;
    }

    // Starts the app as a player's launch does, as far as its store and settings; false when it cannot.
    bool open() {
        levelplay::GlobalScripts::reset();
        app_ = std::make_unique<App>();
        App& a = *app_;
        registerGameTypes(a.registry);
        a.log.echoToStderr = false;
        a.log.addSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) report_.noteError(std::string(line), dataDir_, tally_.frames);
        });
        a.engine = std::make_unique<engine::Engine>(a.registry, a.log);
        if (!a.engine->loadBuildList(options_.scenesDir) || a.engine->buildList().empty()) {
            err_ << "cannot read the scene list in " << options_.scenesDir.string() << "\n";
            return false;
        }
        a.store = std::make_unique<engine::Store>(dataDir_ / std::string(engine::storeFileName), a.log);
        storeLoaded_ = a.store->load();
        a.engine->setStore(a.store.get());
        a.settings = headless::openRunSettings(*a.engine, options_.configDir.empty() ? dataDir_ / "config" : options_.configDir, a.log);
        a.engine->random().seed(options_.seed + static_cast<unsigned long long>(tally_.launches));
        ++tally_.launches;
        return true;
    }

    // Goes on with the launch open() began, up to the first scene of the build list. False when it cannot.
    bool start() {
        App& a = *app_;
        a.engine->input().setScreenSize(hand_.pickScreen());
        a.feed = std::make_unique<engine::InputFeed>(a.engine->input());
        a.feed->setUi(&engine::uiPointer(*a.engine));
        prepareGameEngine(*a.engine);
        if (!options_.replays.empty()) {
            ReplayKeeper& keeper = ReplayKeeper::attach(*a.engine);
            keeper.folder = options_.replays;
            keeper.keepEveryRun = true;
            keeper.seed = options_.seed;
        }
        a.engine->hooks().sceneEntered.push_back([this](engine::Scene&) { checks_.sceneEntered(); });
        hand_.attach(*a.engine, *a.feed);
        checks_.launched();
        gesture_ = {};
        const std::string first = a.engine->buildList().front();
        if (!a.engine->enterSceneNow(first)) {
            auto lines = a.log.captured();
            err_ << "cannot start the scene " << first << (lines.empty() ? "" : ": " + lines.back()) << "\n";
            return false;
        }
        return true;
    }

    // The player quit: the app starts again, and the store the quit saved must load as it was, before the game
    // makes its first changes (the settings it keeps in the store too, for one). True when the run must stop.
    bool relaunch() {
        checks_.quitSaved(dataDir_);
        app_.reset();
        if (!open()) {
            report_.noRelaunch(playSeconds(), tally_.frames);
            return true;
        }
        if (checks_.relaunched(storeLoaded_, *app_->store)) return true;
        if (!start()) {
            report_.noRelaunch(playSeconds(), tally_.frames);
            return true;
        }
        return false;
    }

    void nextGesture() {
        Gesture g = hand_.next();
        ++tally_.gestures;
        if (options_.trace)
            out_ << fmt::format("frame {} ({}, scale {}): {}\n", tally_.frames, e().activeSceneName(), e().time().timeScale, g.label);
        gesture_ = std::move(g);
    }

    // Reports a finding of the checks; true when the run must stop.
    bool fail(MonkeyCheck check, const std::string& what, const std::string& detail = "") {
        MonkeyMoment at;
        // A doubled load is the tap's, in the scene it was made in (the frame after it runs the new one).
        at.scene = check == MonkeyCheck::SceneLoad ? inputScene_ : app_ && app_->engine ? e().activeSceneName() : std::string();
        at.seconds = playSeconds();
        at.frame = tally_.frames;
        at.launch = tally_.launches;
        at.input = gesture_.label;
        return report_.finding(check, at, what, detail, app_ && app_->engine ? ReplayKeeper::of(*app_->engine) : nullptr);
    }

    // What the engine keeps for a reader (log lines, sounds played, analytics events) is read here and let go,
    // so an hour of play measures the game, not those lists.
    void drain() {
        app_->log.takeCaptured();
        if (auto* rec = engine::audio(e()).recorder()) rec->takeEvents();
        services::sentEvents(e()).clear();
    }

    const MonkeyOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    MonkeyHand hand_;
    MonkeyTally tally_;
    MonkeyReport report_;
    MonkeyChecks checks_;
    fs::path dataDir_;
    std::unique_ptr<App> app_;
    services::Opener previousOpener_;

    Gesture gesture_;
    // The scene the last input was made in.
    std::string inputScene_;
    bool storeLoaded_ = true;
};

int Monkey::run() {
    if (!(options_.seconds > 0.0) || !(options_.frameSeconds > 0.f)) {
        err_ << "monkey: the run needs seconds and a frame time above 0\n";
        return 2;
    }
    const std::vector<std::string>& checks = monkeyCheckNames();
    for (const std::string& a : options_.allow)
        if (std::find(checks.begin(), checks.end(), a.substr(0, a.find('@'))) == checks.end()) {
            err_ << "--allow: '" << a << "' names no check; the checks are " << fmt::format("{}", fmt::join(checks, ", ")) << "\n";
            return 2;
        }
    if (!makeDataDir()) return 2;
    // Store pages and web addresses are counted, never opened.
    previousOpener_ = services::setOpener([this](const std::string&) { ++tally_.addresses; });
    out_ << fmt::format("monkey: seed {}, {} s of play at {:.4f} s a frame\n", options_.seed, options_.seconds,
                        options_.frameSeconds);
    out_.flush();
    if (!open() || !start()) return 2;

    const auto frames = static_cast<long long>(std::ceil(options_.seconds / options_.frameSeconds - 1e-9));
    bool stop = false;
    while (!stop && tally_.frames < frames) {
        if (quitSignal() != 0) {
            out_ << fmt::format("stopped by a signal after {:.2f} s of play\n", playSeconds());
            e().quit();
            report_.print(tally_, playSeconds());
            return 1;
        }
        try {
            if (gesture_.frames.empty()) nextGesture();
            const unsigned long long before = e().counters().sceneLoadRequests;
            inputScene_ = e().activeSceneName();
            auto input = std::move(gesture_.frames.front());
            gesture_.frames.pop_front();
            input();
            const unsigned long long afterInput = e().counters().sceneLoadRequests;
            ++tally_.frames;
            if (!e().quitRequested()) {
                feed().flush();
                const Stillness still = checks_.beforeFrame(e());
                e().frame(options_.frameSeconds);
                hand_.updateCursorCapture();
                stop = checks_.afterFrame(e(), afterInput - before, e().counters().sceneLoadRequests - afterInput, still,
                                          *app_->store, dataDir_);
                if (!stop) drain();
            }
            // The player quit (the main menu's exit): start the app again on the same data folder.
            if (!stop && e().quitRequested()) stop = relaunch();
        } catch (const std::exception& ex) {
            stop = fail(MonkeyCheck::Engine, std::string("the game threw: ") + ex.what());
        }
    }
    if (!report_.failed() && app_ && app_->engine && !e().quitRequested()) {
        // A last read-back, then the quit a player ends with.
        checks_.storeReadsBack(*app_->store, dataDir_);
        e().quit();
    }
    report_.print(tally_, playSeconds());
    return report_.failed() ? 1 : 0;
}

} // namespace

int runMonkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err) {
    Monkey monkey(options, out, err);
    return monkey.run();
}
