// Progress survives the game being killed at any moment: every launch finds the store as one of the states
// the game saved, never damaged and never lost.

#include "FrontendFixture.h"
#include "GameProcess.h"

#include "services/ConsentStep.h"

#include "engine/data/DataDir.h"

#include <chrono>
#include <random>
#include <thread>

namespace {

using Json = nlohmann::json;

// The store's values as its file holds them: {"Key": {"int": 1}, ...}.
using Values = Json;

Json intValue(int v) { return {{"int", v}}; }
Json floatValue(double v) { return {{"float", v}}; }

// One launch of the play-through: consent on a first launch, the volume set on the main menu, the level
// selection, a level picked, and a quit while the range loads. It saves on consent, when the level selection
// opens, on the pick and on quitting.
struct Launch {
    double volume;
    int level;

    Json script(bool firstLaunch) const {
        Json steps = Json::array();
        steps.push_back({{"frames", 1}});
        if (firstLaunch) steps.push_back({{"click", "ConsentAccept"}});
        steps.push_back({{"until", "scene"}, {"equals", "MainMenu_KT7"}, {"timeout", 6.1}});
        steps.push_back({{"slider", "Volume"}, {"value", volume}});
        steps.push_back({{"click", "Play"}});
        steps.push_back({{"frames", 2}});
        steps.push_back({{"call", "MissionOneSelection_KT7.ChangeScene"}, {"arg", std::to_string(level)}});
        steps.push_back({{"seconds", 3}});
        steps.push_back({{"quit", true}});
        return {{"seed", 1}, {"steps", steps}};
    }

    // Every state the launch can leave on disk, starting from `before`, in the order it saves them.
    std::vector<Values> states(const Values& before) const {
        std::vector<Values> out{before};
        Values s = before;
        if (!s.contains(services::consentKey)) {
            s[services::consentKey] = intValue(1);
            out.push_back(s);
        }
        s["SoundValue"] = floatValue(volume);
        if (!s.contains("CurrentLevel")) s["CurrentLevel"] = intValue(1);
        int open = s.contains("LevelOpen") ? s["LevelOpen"]["int"].get<int>() : 0;
        s["LevelOpen"] = intValue(std::clamp(open, 1, 15));
        out.push_back(s);
        s["CurrentLevel"] = intValue(level);
        out.push_back(s);
        return out;
    }
};

// The store file's values; empty when there is no file. Fails the test when the file cannot be read back.
Values readStore(const fs::path& dataDir) {
    const fs::path file = dataDir / "prefs.json";
    if (!fs::exists(file)) return Values::object();
    std::ifstream in(file);
    Json doc = Json::parse(in, nullptr, false);
    EXPECT_FALSE(doc.is_discarded()) << "the store file is not valid JSON";
    if (doc.is_discarded() || !doc.contains("values")) return Values::object();
    // The game's own reader must accept it too.
    engine::Log log;
    log.echoToStderr = false;
    engine::Store store(file, log);
    EXPECT_TRUE(store.load()) << (log.captured().empty() ? "" : log.captured().back());
    return doc["values"];
}

bool setAside(const fs::path& dataDir) {
    for (auto& e : fs::directory_iterator(dataDir))
        if (e.path().filename().string().find(".corrupt") != std::string::npos) return true;
    return false;
}

// The store's values as the file holds them right now, for watching a running launch: null while there is no
// file or it cannot be read (it is replaced whole, so a read never sees half of one).
Json peekStore(const fs::path& dataDir) {
    std::ifstream in(dataDir / "prefs.json");
    if (!in) return Values::object();
    Json doc = Json::parse(in, nullptr, false);
    return doc.is_discarded() || !doc.contains("values") ? Json() : doc["values"];
}

using Clock = std::chrono::steady_clock;

// Follows a launch through the states it saves: when each one showed up in the store, in seconds from the start.
class Progress {
public:
    Progress(const fs::path& dataDir, std::vector<Values> states) : dir_(dataDir), states_(std::move(states)) {}

    // Polls the store until the launch has saved state k (state 0 is the one it started from) or ended; false
    // when it ended first.
    bool waitFor(size_t k, GameProcess& run) {
        for (;;) {
            const Json now = peekStore(dir_);
            for (size_t j = reached_ + 1; j < states_.size(); ++j)
                if (now == states_[j]) reached_ = j;
            if (reached_ >= k) return true;
            if (run.ended()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
    fs::path dir_;
    std::vector<Values> states_;
    size_t reached_ = 0;
};

// How long a launch spends after saving each of its states, measured on this machine by running one to its end.
std::vector<double> phaseSeconds(const fs::path& work, const fs::path& data, const Launch& launch, bool firstLaunch,
                                 const Values& before) {
    const std::vector<Values> states = launch.states(before);
    GameProcess run(work, data, launch.script(firstLaunch), "timing");
    Progress progress(data, states);
    std::vector<double> at;
    const auto start = Clock::now();
    for (size_t k = 0; k < states.size() && progress.waitFor(k, run); ++k)
        at.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    EXPECT_EQ(run.wait(), 0) << run.errors();
    at.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    std::vector<double> phases;
    for (size_t k = 0; k + 1 < at.size(); ++k) phases.push_back(at[k + 1] - at[k]);
    return phases;
}

TEST(KilledRunTest, EveryRestartFindsTheLastOrTheNextSavedState) {
    if (!GameProcess::available()) GTEST_SKIP() << "the game executable is not built";
    TempDir work, data;

    // The phases of a first launch and of a later one (no consent step), to spread the kills over them.
    std::vector<double> firstPhases, laterPhases;
    {
        TempDir scratch;
        const Launch a{0.5, 3}, b{0.25, 4};
        firstPhases = phaseSeconds(work.path(), scratch.path(), a, true, Values::object());
        laterPhases = phaseSeconds(work.path(), scratch.path(), b, false, a.states(Values::object()).back());
        ASSERT_FALSE(firstPhases.empty());
        ASSERT_FALSE(laterPhases.empty());
    }

    // Each launch is killed in a phase picked at random, at a random moment of it: the phase is found by what
    // the launch has saved so far, so a slow machine moves the moments with it.
    std::mt19937 rng(20240611u);
    Values before = Values::object();
    int killedMidway = 0;
    const int launches = 40;
    for (int i = 0; i < launches; ++i) {
        SCOPED_TRACE("launch " + std::to_string(i));
        Launch launch{(i % 4) * 0.25, 2 + i % 13};
        const std::vector<Values> allowed = launch.states(before);
        const bool firstLaunch = !before.contains(services::consentKey);
        const std::vector<double>& phases = firstLaunch ? firstPhases : laterPhases;
        const size_t phase = std::uniform_int_distribution<size_t>(0, std::min(phases.size(), allowed.size()) - 1)(rng);
        const double into = std::uniform_real_distribution<double>(0.0, 0.9)(rng) * phases[phase];
        {
            GameProcess run(work.path(), data.path(), launch.script(firstLaunch), "launch");
            ASSERT_TRUE(run.started());
            Progress progress(data.path(), allowed);
            if (progress.waitFor(phase, run)) std::this_thread::sleep_for(std::chrono::duration<double>(into));
            run.kill();
            int status = run.wait();
            if (status == -SIGKILL) {
                ++killedMidway;
            } else {
                ASSERT_EQ(status, 0) << run.errors();
            }
        }
        ASSERT_FALSE(setAside(data.path())) << "a damaged store was found and moved aside";
        Values now = readStore(data.path());
        ASSERT_NE(std::find(allowed.begin(), allowed.end(), now), allowed.end())
            << "the store holds a state the game never saved: " << now.dump();
        if (!before.empty()) {
            ASSERT_FALSE(now.empty()) << "saved progress was lost";
        }
        before = now;
    }
    EXPECT_GT(killedMidway, launches / 2) << "most launches should be cut short";

    // A launch that is left alone ends with the last of its states.
    Launch last{0.75, 9};
    GameProcess run(work.path(), data.path(), last.script(!before.contains(services::consentKey)), "last");
    ASSERT_EQ(run.wait(), 0) << run.errors();
    EXPECT_EQ(readStore(data.path()), last.states(before).back());
}

// Two copies of the game on one data folder: the second waits for the first, so however both are killed, the
// store reads back whole and progress once saved is never lost.
TEST(KilledRunTest, TwoCopiesOnOneFolderNeverTearTheStore) {
    if (!GameProcess::available()) GTEST_SKIP() << "the game executable is not built";
    TempDir work, data;

    // Left alone, both finish: the second says once that it waits, then plays.
    {
        GameProcess first(work.path(), data.path(), Launch{0.5, 3}.script(true), "first");
        engine::DataDirLock probe;
        for (int i = 0; i < 6000 && probe.tryHold(data.path()) != engine::DataDirLock::Result::Busy; ++i) {
            probe.release();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        probe.release();
        GameProcess second(work.path(), data.path(), Launch{0.25, 4}.script(false), "second");
        ASSERT_EQ(first.wait(), 0) << first.errors();
        ASSERT_EQ(second.wait(), 0) << second.errors();
        const std::string said = second.errors();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("Another copy of the game is using"), std::string::npos) << said;
        // The second one's values are the last saved: it ran after the first.
        const Values saved = readStore(data.path());
        EXPECT_EQ(saved["SoundValue"], floatValue(0.25)) << saved.dump();
        EXPECT_EQ(saved["CurrentLevel"], intValue(4)) << saved.dump();
    }

    std::mt19937 rng(20240612u);
    std::uniform_real_distribution<double> moment(0.2, 3.0);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        {
            GameProcess a(work.path(), data.path(), Launch{(round % 4) * 0.25, 2 + round % 13}.script(false), "a");
            GameProcess b(work.path(), data.path(), Launch{(round % 3) * 0.5, 3 + round % 11}.script(false), "b");
            std::this_thread::sleep_for(std::chrono::duration<double>(moment(rng)));
            a.kill();
            b.kill();
            a.wait();
            b.wait();
        }
        ASSERT_FALSE(setAside(data.path())) << "a damaged store was found and moved aside";
        const Values now = readStore(data.path());
        ASSERT_FALSE(now.empty()) << "saved progress was lost";
        ASSERT_TRUE(now.contains("LevelOpen") && now.contains(services::consentKey)) << now.dump();
    }
}

} // namespace
