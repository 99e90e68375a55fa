/*
 * Records a round from the start of its scene to its result dialog, writes it to disk, and plays
 * such recordings again. Two engine hooks drive it: a starting scene either begins a recording or,
 * when play() has left a header waiting, restores the state the replay began from, and the end of
 * a frame closes the recording once the game is over. A file goes through load() before play(),
 * and the caller then steps it frame by frame. Watching the last run takes the same path from
 * memory, with a separate store swapped in and the player's own store, controls and clock put back
 * afterwards.
 */
#include "ReplayKeeper.h"

#include "controls/FPSInputControllerMobile.h"
#include "engine/base/FileRead.h"
#include "engine/core/Engine.h"
#include "engine/data/JsonRead.h"
#include "engine/data/Settings.h"
#include "engine/data/Store.h"
#include "kits/aircombat/DamageReceiver.h"
#include "kits/aircombat/ScoreKeeper.h"
#include "kits/bullettime/BulletTarget.h"
#include "kits/rifle/Rifle.h"
#include "kits/rifle/RifleInputController.h"
#include "levelplay/BestResults.h"
#include "levelplay/GameDialogs_KT7.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/LevelManger.h"
#include "levelplay/LevelRating.h"
#include "levelplay/TimeController.h"
#include "levelplay/WatchReplay.h"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <unordered_map>

namespace fs = std::filesystem;
using engine::Json;
using levelplay::GlobalScripts;

namespace {

// The scenes whose runs are recorded.
bool isRoundScene(const std::string& scene) {
    return scene == levelplay::scenes::GamePlay_KT7 || scene == levelplay::scenes::GamePlay;
}

// The free battle of the mode screen stores this "Mode".
constexpr int kFreeBattleMode = 2;
// The first replay format; a file of another is refused.
constexpr int kReplayFormat = 1;
// Replay files are small; anything past this is not one.
constexpr std::uintmax_t kMostFileBytes = std::uintmax_t{256} << 20;

// Worked out when the recording begins and kept in its header, so a later change of mode or level
// in the store does not rename the run or its files.
std::string roundOf(engine::Engine& e, const std::string& scene) {
    if (scene == levelplay::scenes::GamePlay)
        return levelplay::arenaRound(GlobalScripts::CurrLevelIndex, e.store().getInt(levelplay::keys::Mode) == kFreeBattleMode);
    // A range run of another mode keeps its replays apart, as its results are ("Marksman.L3").
    return levelplay::rangeResultsMode(e.store()) + levelplay::rangeRound(e.store().getInt(levelplay::keys::CurrentLevel));
}

// The app-wide values a run reads beside the store: the record of GlobalScripts and the kits' shared flags.
Json captureGlobals() {
    // The keys here and in restoreGlobals() must stay in step: each is read back there with at(),
    // which throws when a key is missing. A new static value that affects play needs an entry in
    // both.
    return {{"mainmenu_checkbt", GlobalScripts::mainmenu_checkbt}, {"gameState", static_cast<int>(GlobalScripts::gameState)},
            {"damage_player", GlobalScripts::damage_player}, {"HeadShot", GlobalScripts::HeadShot},
            {"isreset", GlobalScripts::isreset}, {"DimndCount", GlobalScripts::DimndCount},
            {"CurrLevelIndex", GlobalScripts::CurrLevelIndex}, {"currIndex", GlobalScripts::currIndex},
            {"countBottle", GlobalScripts::countBottle}, {"playerPassed", GlobalScripts::playerPassed},
            {"Try", GlobalScripts::Try}, {"bulletCount", controls::FPSInputControllerMobile::bulletCount},
            {"impactArmed", bullettime::BulletTarget::impactArmed}, {"showOverlay", rifle::Rifle::showOverlay},
            {"isGameOver", levelplay::GameDialogs_KT7::isGameOver}, {"rateUsFlag", levelplay::GameDialogs_KT7::rateUsFlag},
            {"isTimeOver", levelplay::TimeController::isTimeOver}, {"isGamePaused", levelplay::TimeController::isGamePaused},
            {"isAttackMode", levelplay::TimeController::isAttackMode}};
}

// Throws at the first value that is missing or of the wrong type; sceneStarting() catches that and
// logs it.
void restoreGlobals(const Json& g) {
    GlobalScripts::mainmenu_checkbt = g.at("mainmenu_checkbt").get<int>();
    const int state = g.at("gameState").get<int>();
    // Any number other than 1 becomes GameReady, so a stray value in a file cannot turn into an
    // enum value that does not exist.
    GlobalScripts::gameState = state == 1 ? GlobalScripts::GameState::GamePlaying : GlobalScripts::GameState::GameReady;
    GlobalScripts::damage_player = g.at("damage_player").get<float>();
    GlobalScripts::HeadShot = g.at("HeadShot").get<bool>();
    GlobalScripts::isreset = g.at("isreset").get<bool>();
    GlobalScripts::DimndCount = g.at("DimndCount").get<int>();
    GlobalScripts::CurrLevelIndex = g.at("CurrLevelIndex").get<int>();
    GlobalScripts::currIndex = g.at("currIndex").get<bool>();
    GlobalScripts::countBottle = g.at("countBottle").get<int>();
    GlobalScripts::playerPassed = g.at("playerPassed").get<bool>();
    GlobalScripts::Try = g.at("Try").get<int>();
    controls::FPSInputControllerMobile::bulletCount = g.at("bulletCount").get<std::int32_t>();
    bullettime::BulletTarget::impactArmed = g.at("impactArmed").get<bool>();
    rifle::Rifle::showOverlay = g.at("showOverlay").get<bool>();
    levelplay::GameDialogs_KT7::isGameOver = g.at("isGameOver").get<bool>();
    levelplay::GameDialogs_KT7::rateUsFlag = g.at("rateUsFlag").get<bool>();
    levelplay::TimeController::isTimeOver = g.at("isTimeOver").get<bool>();
    levelplay::TimeController::isGamePaused = g.at("isGamePaused").get<bool>();
    levelplay::TimeController::isAttackMode = g.at("isAttackMode").get<bool>();
}

// Finds the keeper by its engine's address. The pointers here own nothing; attach() adds an entry
// and the keeper's destructor removes it.
std::unordered_map<const engine::Engine*, ReplayKeeper*>& keepers() {
    static std::unordered_map<const engine::Engine*, ReplayKeeper*> map;
    return map;
}

} // namespace

// Both hooks capture this and are not taken back by the destructor, so the keeper has to last as
// long as the engine can call them. attach() sees to that; a keeper built directly needs the same
// care.
ReplayKeeper::ReplayKeeper(engine::Engine& engine) : engine_(engine), recorder_(engine), player_(engine) {
    // Aims and shots noted by a script rather than made on a device are carried out again on the
    // active rifle. Only an aim uses the point.
    player_.onGameEvent = [this](engine::ReplayEvent kind, glm::vec3 at) {
        if (kind == engine::ReplayEvent::Aim) rifle::aimActiveRifle(engine_, at);
        else rifle::fireActiveRifle(engine_);
    };
    engine.hooks().sceneStarting.push_back([this](const std::string& scene) { sceneStarting(scene); });
    engine.hooks().endFrame.push_back([this] { endFrame(); });
}

// Without this, an engine built later at the same address would be handed a keeper that no longer
// exists.
ReplayKeeper::~ReplayKeeper() { keepers().erase(&engine_); }

ReplayKeeper& ReplayKeeper::attach(engine::Engine& engine) {
    // A second keeper on one engine would add its hooks again and record every run twice.
    if (ReplayKeeper* k = of(engine)) return *k;
    // The engine's hooks own the keeper, so it lives exactly as long as the engine.
    auto owned = std::make_shared<ReplayKeeper>(engine);
    ReplayKeeper* k = owned.get();
    keepers()[&engine] = k;
    engine.extension<levelplay::ReplayWatching>() = {[k] { return k->canWatch(); }, [k] { k->watchLast(); }};
    // The callback has nothing to do when called; the copy of the shared pointer it captures is
    // what keeps the keeper alive after this function returns.
    engine.hooks().sceneLeaving.push_back([owned](engine::Scene&) {});
    return *k;
}

ReplayKeeper* ReplayKeeper::of(engine::Engine& engine) {
    auto it = keepers().find(&engine);
    return it == keepers().end() ? nullptr : it->second;
}

fs::path ReplayKeeper::replayFolder() const {
    // A store at data/save.json gives data/replays. An empty result means no files are kept:
    // endFrame() stops before writing and watchLast() falls back to the temporary folder.
    if (!folder.empty()) return folder;
    const fs::path& store = engine_.store().file();
    return store.empty() ? fs::path() : store.parent_path() / "replays";
}

// Hashes the raw bytes of the scene file, so even a change of spacing makes older replays of that
// level refused. The text is padded with zeros to 16 hex digits (255 becomes 00000000000000ff) and
// so is not empty on success; an empty string means the file could not be read, with the reason in
// why.
std::string ReplayKeeper::hashOfScene(const std::string& scene, std::string& why) const {
    engine::FileReadError err;
    const std::optional<std::string> bytes = engine::readWholeFile(engine_.sceneFolder() / (scene + ".json"), err);
    if (!bytes) {
        why = "the scene " + scene + " cannot be read";
        return "";
    }
    return fmt::format("{:016x}", engine::hash64(*bytes));
}

// Three cases, in this order: the scene play() asked for restores the replay's start, any other
// scene during a replay is left alone, and otherwise a new recording may begin. The first must be
// tested before the second, since the player is already under way when its own scene starts.
void ReplayKeeper::sceneStarting(const std::string& scene) {
    if (startPending_) {
        // The replay's own scene: the run starts again from the state it started from.
        std::string why;
        // A failure here or in the app-wide values is logged and the replay goes on; a difference
        // it causes can then show in the result at the end.
        if (!engine::restoreStart(engine_, startPending_->at("start"), why))
            engine_.log().error("replay: " + why);
        try {
            restoreGlobals(startPending_->at("globals"));
        } catch (const std::exception& e) {
            engine_.log().error(std::string("replay: damaged: its app-wide values: ") + e.what());
        }
        // Cleared so that the next scene to start is not taken for the replay's beginning.
        startPending_.reset();
        return;
    }
    if (player_.playing()) return;
    // A run left before its result dialog ends here without a file.
    recorder_.cancel();
    if (!recordRuns || !isRoundScene(scene)) return;
    std::string why;
    const std::string hash = hashOfScene(scene, why);
    // Without the hash load() could not tell whether the level has changed, so such a run is not
    // recorded.
    if (hash.empty()) return;
    recorder_.begin({{"format", kReplayFormat}, {"game", kGameVersion}, {"scene", scene}, {"levelHash", hash},
                     {"round", roundOf(engine_, scene)}, {"seed", std::to_string(seed)}, {"globals", captureGlobals()}});
}

// Fields whose object is absent are left out rather than set to null, so a run and its replay
// match only when the same objects exist at the end. A field added here becomes part of that
// comparison, so its value has to come out the same on every replay.
Json ReplayKeeper::resultOf(engine::Engine& e) {
    levelplay::GameDialogs_KT7* dialogs = levelplay::GameDialogs_KT7::instance.get();
    // With neither panel open, as when a script saves a run halfway, the result is "none"; with
    // both open, won takes precedence.
    const bool won = dialogs && dialogs->successPanel && dialogs->successPanel->activeInHierarchy();
    const bool lost = dialogs && dialogs->failedPanel && dialogs->failedPanel->activeInHierarchy();
    Json r = {{"result", won ? "won" : lost ? "lost" : "none"}, {"frame", e.time().frameCount},
              {"time", e.time().time}, {"scene", e.activeSceneName()}};
    if (levelplay::LevelManger* setup = levelplay::LevelManger::Inatance.get())
        if (rifle::Rifle* gun = setup->playerGun.get()) {
            r["shots"] = gun->shotsFired;
            r["cartridges"] = gun->magazineCount;
        }
    if (auto* keeper = e.findObjectOfType<aircombat::ScoreKeeper>()) r["kills"] = keeper->Killed;
    r["standing"] = e.findAllWithTag("BreakableGlass").size();
    if (engine::GameObject* player = e.findWithTag("Player")) {
        const glm::vec3 p = player->transform().position();
        r["player"] = {p.x, p.y, p.z};
        if (auto* health = aircombat::findReceiver(*player)) r["health"] = health->hitPoints;
    }
    // Stars and score count only once the rating has been made.
    if (auto* rating = e.findObjectOfType<levelplay::LevelRating>(); rating && rating->rated) {
        r["stars"] = rating->stars;
        r["score"] = rating->score;
    }
    return r;
}

// Writes to a file with .part added to its name and renames it over the target when complete, so a
// failed write leaves the earlier replay of that name as it was.
bool ReplayKeeper::write(const engine::Replay& replay, const fs::path& file, std::string& why) {
    std::error_code ec;
    // An error here is not reported on its own: without the folder the stream below cannot open,
    // and that is.
    fs::create_directories(file.parent_path(), ec);
    const fs::path part = file.string() + ".part";
    {
        // The inner block closes the stream before the rename, which Windows can refuse for a file
        // that is still open.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << engine::encodeReplay(replay);
        // Pushes out what is still buffered, so a full disk shows in the stream's state before it
        // is tested.
        out.flush();
        if (!out) {
            why = "cannot write " + part.string();
            return false;
        }
    }
    fs::rename(part, file, ec);
    if (ec) {
        why = "cannot write " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Called at the end of each frame, but goes further only when a run is being recorded and the game
// is over.
void ReplayKeeper::endFrame() {
    if (!recorder_.recording() || !levelplay::GameDialogs_KT7::isGameOver) return;
    const fs::path dir = replayFolder();
    engine::Replay replay = recorder_.finish();
    const Json result = resultOf(engine_);
    replay.header["result"] = result;
    // Kept before the folder is looked at, so the last run can be watched even with a memory-only
    // store. The result is already in its header, in memory as on disk.
    lastRun_ = replay;
    if (dir.empty()) return;
    const std::string round = replay.header.value("round", std::string("run"));
    std::string why;
    std::vector<fs::path> files{dir / (round + "-last.replay")};
    auto* rating = engine_.findObjectOfType<levelplay::LevelRating>();
    // A newly won best of L3 with every run kept gives L3-last.replay, L3-best.replay and, in an
    // empty folder, run-0001-L3.replay.
    if (result["result"] == "won" && rating && rating->newBest) files.push_back(dir / (round + "-best.replay"));
    if (keepEveryRun) files.push_back(dir / fmt::format("run-{:04}-{}.replay", nextRunNumber(dir), round));
    // One file failing does not stop the others; lastWritten_ ends up naming the last that
    // succeeded.
    for (const fs::path& f : files) {
        if (!write(replay, f, why)) engine_.log().error("replay: " + why);
        else lastWritten_ = f.string();
    }
}

// Scans the folder on the first call and simply counts up from then on. With run-0007-L3.replay as
// the highest there, the first number given is 8.
int ReplayKeeper::nextRunNumber(const fs::path& dir) {
    // The numbers go on from the runs already in the folder: a session that starts the game again (the monkey's
    // quits) keeps its earlier runs.
    if (runs_ == 0) {
        std::error_code ec;
        // With the error code a missing folder gives no entries instead of an exception, and
        // numbering starts at 1.
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // In run-0007-L3.replay the digits stand at positions 4 to 7 and the hyphen at 8; the
            // length test makes sure position 8 exists. If those four characters are not digits,
            // atoi gives 0 and the maximum stays as it is.
            if (name.size() > 9 && name.starts_with("run-") && name[8] == '-')
                runs_ = std::max(runs_, std::atoi(name.substr(4, 4).c_str()));
        }
    }
    return ++runs_;
}

bool ReplayKeeper::saveRunSoFar(const fs::path& file, std::string& why) {
    if (!recorder_.recording()) {
        why = "no run is being recorded";
        return false;
    }
    // A snapshot where endFrame() uses finish(), because the run may still be going on.
    engine::Replay replay = recorder_.snapshot();
    replay.header["result"] = resultOf(engine_);
    return write(replay, file, why);
}

// Tests run from the general to the particular: file, format, game version, scene, level data,
// then the parts play() will need. A header field that is missing or of the wrong type throws, and
// the catch at the end turns that into a "damaged" refusal, so a bad file does not bring an
// exception to the caller.
std::optional<engine::Replay> ReplayKeeper::load(const fs::path& file, std::string& why) {
    engine::FileReadError err;
    // The limit is 256 shifted left by 20 bits, or 268435456 bytes.
    const std::optional<std::string> bytes = engine::readWholeFile(file, err, kMostFileBytes);
    if (!bytes) {
        why = "cannot read it: " + err.reason;
        return std::nullopt;
    }
    std::optional<engine::Replay> replay = engine::decodeReplay(*bytes, why);
    if (!replay) return std::nullopt;
    const Json& h = replay->header;
    try {
        if (h.at("format").get<int>() != kReplayFormat) {
            why = fmt::format("it is in replay format {}; this game reads format {}", h.at("format").dump(), kReplayFormat);
            return std::nullopt;
        }
        const std::string game = h.at("game").get<std::string>();
        if (game != kGameVersion) {
            why = fmt::format("it was recorded by version {} of the game; this is version {}", game, kGameVersion);
            return std::nullopt;
        }
        const std::string scene = h.at("scene").get<std::string>();
        // The name comes from the file, so it is matched against the recorded scenes before
        // hashOfScene() builds a path from it.
        if (!isRoundScene(scene) || engine_.buildIndexOf(scene) < 0) {
            why = "it plays the scene " + scene + ", which this game does not have";
            return std::nullopt;
        }
        std::string hashWhy;
        const std::string hash = hashOfScene(scene, hashWhy);
        if (hash.empty()) {
            why = hashWhy;
            return std::nullopt;
        }
        if (h.at("levelHash").get<std::string>() != hash) {
            why = fmt::format("the level it was recorded on ({}, round {}) has changed since", scene,
                              h.value("round", std::string("?")));
            return std::nullopt;
        }
        // Checked here, so a replay that starts is one that can run.
        (void)h.at("start").at("time");
        // Thrown only to reach the catch below, so it is worded like the other header faults.
        if (!h.at("start").at("settings").is_object()) throw std::runtime_error("its settings are not an object");
        (void)h.at("globals").at("CurrLevelIndex").get<int>();
        // runReplay() reads the first frame without asking and relies on this.
        if (replay->frames.empty()) {
            why = "damaged: it holds no frames";
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        why = std::string("damaged: its header: ") + e.what();
        return std::nullopt;
    }
    return replay;
}

// The header and scene name are copied before the replay is moved into the player, and
// startPending_ has to be set before the scene loads, because sceneStarting() looks there for the
// state to restore. Any recording in progress is dropped.
void ReplayKeeper::play(engine::Replay replay) {
    recorder_.cancel();
    startPending_ = replay.header;
    const std::string scene = replay.header.at("scene").get<std::string>();
    player_.begin(std::move(replay));
    engine_.loadScene(scene);
}

void ReplayKeeper::watchLast() {
    // Also keeps a second call from taking the sandbox for the player's own store, which would
    // then not come back.
    if (!canWatch() || player_.playing()) return;
    ownStore_ = &engine_.store();
    // The progress is on disk before it is set aside: a quit while watching saves only the copy.
    if (!ownStore_->file().empty()) ownStore_->save();
    const fs::path dir = replayFolder();
    // A store of its own, so nothing the replay stores touches the progress; it is never saved beside it.
    sandbox_ = std::make_unique<engine::Store>((dir.empty() ? fs::temp_directory_path() : dir) / ".watching.json",
                                               engine_.log());
    engine_.setStore(sandbox_.get());
    // Noted before the replay starts, for endWatching() to put back.
    realtimeBefore_ = engine_.time().realtimeSinceStartup;
    controlsBefore_ = engine_.input().controls();
    watching_ = true;
    paused_ = false;
    fast_ = false;
    owed_ = 0.0;
    if (onWatching) onWatching(true);
    // Passes a copy, so the same run can be watched again.
    play(*lastRun_);
}

// Turns display time into recorded frames: real time adds to owed_, and a frame is stepped once
// its whole length is owed. With frames of 0.02 s, a tick of 0.05 s plays two and carries 0.01 s
// over; at double speed it owes 0.1 s and plays five. After a stall of 2 s only a third of a
// second is made up. Each step keeps its recorded length, so speed does not change the outcome.
bool ReplayKeeper::watchTick(float realSeconds) {
    if (!watching_) return false;
    if (!paused_) owed_ += static_cast<double>(realSeconds) * (fast_ ? 2.0 : 1.0);
    // At most a third of a second behind, as the engine's own frames.
    owed_ = std::min(owed_, 1.0 / 3.0 * (fast_ ? 2.0 : 1.0));
    while (player_.playing() && !player_.done()) {
        const float next = player_.replay().frames[player_.frameIndex()].dt;
        if (owed_ < next) break;
        owed_ -= next;
        player_.step();
    }
    // Played to its end, the game's own frames go on (the dialog, time standing still) until Escape.
    return !player_.done();
}

// Runs the remaining frames in one go, paused or not. They are stepped in full and only the
// drawing is switched off, so the game reaches the same end as at normal pace.
void ReplayKeeper::skipToEnd() {
    if (drawing) drawing(false);
    while (player_.playing() && !player_.done()) player_.step();
    if (drawing) drawing(true);
}

void ReplayKeeper::stopPlaying() {
    player_.stop();
    // The player's own settings again, as they were before the replay's stood in.
    engine_.settings().endStandIn();
}

// Undoes watchLast() and expects it to have run, since ownStore_ and the remembered controls and
// clock come from there.
void ReplayKeeper::endWatching() {
    stopPlaying();
    engine_.setStore(ownStore_);
    // Only after the engine has its own store back; before that it would be left pointing at a
    // destroyed one.
    sandbox_.reset();
    if (!(controlsBefore_ == engine_.input().controls())) engine_.input().setControls(controlsBefore_);
    // Real time goes on from where it was, never back.
    engine_.time().realtimeSinceStartup = std::max(engine_.time().realtimeSinceStartup, realtimeBefore_);
    // Cleared before the callback, so a listener that asks watching() already gets false.
    watching_ = false;
    if (onWatching) onWatching(false);
}

void ReplayKeeper::watchKey(const std::string& key) {
    if (!watching_) return;
    switch (replayControlOf(key)) {
    // Played to its end, only leaving is left to do.
    case ReplayControl::Pause:
        if (!player_.done()) paused_ = !paused_;
        break;
    case ReplayControl::Faster:
        if (!player_.done()) fast_ = !fast_;
        break;
    case ReplayControl::Skip: skipToEnd(); break;
    case ReplayControl::Leave:
        // Plays to the end first, so the game is left at the run's result and not in the middle of
        // it when the player's own store returns.
        skipToEnd();
        endWatching();
        break;
    case ReplayControl::None: break;
    }
}

// Adds up the recorded lengths of the frames already played, so it stands still while paused:
// three frames of 0.02 s give 0.06, whatever the speed. The bound keeps an index past the last
// frame inside the list. With nothing playing it is 0, as is runSeconds().
double ReplayKeeper::playedSeconds() const {
    if (!player_.playing()) return 0.0;
    const auto& frames = player_.replay().frames;
    double sum = 0.0;
    for (size_t i = 0; i < std::min(player_.frameIndex(), frames.size()); ++i) sum += frames[i].dt;
    return sum;
}

double ReplayKeeper::runSeconds() const {
    if (!player_.playing()) return 0.0;
    double sum = 0.0;
    for (const auto& f : player_.replay().frames) sum += f.dt;
    return sum;
}

ReplayShown ReplayKeeper::watchShown() const {
    return {playedSeconds(), runSeconds(), paused_, fast_, player_.done()};
}

// The verb comes as two functions: the first checks the step and returns an error text, empty when
// it is fine, and the second carries it out and throws on failure.
void addReplayVerbs(headless::ScriptOptions& options) {
    options.verbs["saveReplay"] = {
        [](const Json& step) -> std::string {
            const Json& v = step["saveReplay"];
            if (!v.is_string() || v.get<std::string>().empty()) return "saveReplay: expected a file name";
            return step.size() == 1 ? "" : "saveReplay: takes nothing else";
        },
        [](const Json& step, engine::Engine& e) -> Json {
            ReplayKeeper* keeper = ReplayKeeper::of(e);
            // Stands when no keeper is attached; saveRunSoFar() replaces it with its own reason.
            std::string why = "no replays in this run";
            if (!keeper || !keeper->saveRunSoFar(step["saveReplay"].get<std::string>(), why))
                throw std::runtime_error("saveReplay: " + why);
            Json line = ReplayKeeper::resultOf(e);
            line["saved"] = step["saveReplay"];
            return line;
        }};
}
