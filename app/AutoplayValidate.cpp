#include "Autoplay.h"

#include "AutoplayAim.h"
#include "AutoplayLevels.h"
#include "AutoplaySession.h"

#include "engine/core/SceneLoader.h"
#include "engine/data/Store.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "kits/bullettime/BulletTarget.h"
#include "kits/rifle/RifleInputController.h"
#include "levelplay/LevelManger.h"
#include "levelplay/ObjectiveHandler.h"
#include "levelplay/TimeController.h"
#include "physics/Collider.h"
#include "range/BreakableObject.h"
#include "range/GirlAnimations.h"
#include "range/Marksman.h"
#include "range/ScopeSway.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using levelplay::kLevelCount;
using namespace autoplay;

// Every time limit leaves at least this much per bottle, and this much in all.
constexpr float kSecondsPerBottle = 6.f;
constexpr float kMinimumLimit = 30.f;
// A level opens safe: for this long after play starts the walker keeps off the lines the player starts
// looking and aiming along, however early the first shot comes.
constexpr float kSafeStartSeconds = 2.f;

// Whether the level, as it stands now, opens safe: the walker off the reticle's line (the view's centre, where a
// first click would send the bullet) and off the rifle's own line, and every bottle in front of the player,
// within the view. Empty when it does, else what is wrong.
std::string unsafeStart(engine::Engine& e) {
    engine::Camera* view = engine::mainCamera(e);
    if (!view) return "no camera to look through";
    const engine::Transform& eye = view->transform();
    if (std::string who = walkerOn(eye.position(), eye.forward()); !who.empty())
        return fmt::format("{} stands in the reticle's line", who);
    if (rifle::Rifle* gun = rifle::findActiveRifle(e)) {
        const engine::Transform& muzzle = gun->muzzleTransform();
        if (std::string who = walkerOn(muzzle.position(), muzzle.forward()); !who.empty())
            return fmt::format("{} stands in the rifle's line", who);
    }
    const float halfView = glm::radians(view->fieldOfView * 0.5f);
    for (range::BreakableObject* b : standingBottles(e)) {
        const glm::vec3 to = aimPoint(*b) - eye.position();
        if (glm::length(to) < 1e-3f || std::acos(std::clamp(glm::dot(glm::normalize(to), eye.forward()), -1.f, 1.f)) > halfView)
            return fmt::format("the player does not face the bottle at {}", pointText(aimPoint(*b)));
    }
    return "";
}

// The level data rules of the gameplay scene, for level n built in the session. Empty when they hold.
std::string checkLevelData(Session& s, int n, float dt, std::string& summary) {
    engine::Engine& e = s.e();
    s.frame(dt);
    if (e.findObjectsOfType<range::GirlAnimations>().size() != 1) return "the level needs exactly one walker (GirlAnimations)";
    for (const char* tag : {"path01", "path02"})
        if (!e.findWithTag(tag)) return fmt::format("no \"{}\" marker for the walker", tag);

    std::vector<range::BreakableObject*> bottles = standingBottles(e);
    for (range::BreakableObject* b : bottles) {
        GameObject& go = b->gameObject();
        if (go.tag != "BreakableGlass" || !go.getComponent<engine::BoxCollider>() || !go.getComponent<engine::MeshRenderer>() ||
            !go.getComponent<bullettime::BulletTarget>())
            return fmt::format("bottle {} needs the tag BreakableGlass, a box collider, a mesh renderer and a bullet target",
                               pointText(aimPoint(*b)));
    }
    const int count = static_cast<int>(bottles.size());
    levelplay::ObjectiveHandler* tracker = levelplay::ObjectiveHandler::instance.get();
    if (!tracker || static_cast<int>(tracker->AllObjectives.size()) < n || tracker->AllObjectives[n - 1].All.empty())
        return "no objective for this level";
    const levelplay::Objective& objective = tracker->AllObjectives[n - 1].All[0];
    if (objective.type != levelplay::ObjectiveTypes::Kill) return "its first objective is not a Kill objective";
    const int objectiveCount = static_cast<int>(objective.AsociatedObjects.size());
    const std::string text = objectiveText();
    std::smatch m;
    static const std::regex shoot(R"(^Shoot (\d+) bottles$)");
    if (!std::regex_match(text, m, shoot)) return fmt::format("objective text \"{}\" does not say how many bottles", text);
    const int textCount = std::stoi(m[1]);
    if (count != objectiveCount || count != textCount)
        return fmt::format("{} bottles stand, the objective counts {}, the text says {}", count, objectiveCount, textCount);

    rifle::Rifle* gun = rifle::findActiveRifle(e);
    if (!gun) return "no active rifle";
    if (gun->magazineCount <= count) return fmt::format("the magazine holds {} for {} bottles", gun->magazineCount, count);
    const int limit = timeLimit(e, n);
    const float needed = std::max(kMinimumLimit, kSecondsPerBottle * static_cast<float>(count));
    if (static_cast<float>(limit) < needed) return fmt::format("{} s is too little time for {} bottles", limit, count);

    // Behind the play button time stands still; once play starts the walker has a little way to go.
    if (std::string problem = unsafeStart(e); !problem.empty()) return "the level starts unsafe: " + problem;
    if (!clickWhenReady(s, "playButton", dt, 120)) return "the play button never took a click";
    for (float t = 0.f; t < kSafeStartSeconds; t += dt) {
        s.frame(dt);
        if (std::string problem = unsafeStart(e); !problem.empty())
            return fmt::format("the level starts unsafe: {:.1f} s into play, {}", t + dt, problem);
    }

    // Every bottle must be in reach at some moment while the walker goes her way: sample a full round of hers.
    std::vector<range::BreakableObject*> waiting = bottles;
    std::string lastBlocker;
    const float step = 0.1f;
    for (float t = 0.f; t < 60.f && !waiting.empty(); t += step) {
        std::erase_if(waiting, [&](range::BreakableObject* b) {
            std::string blocker = lineOfFire(e, *b, true);
            if (!blocker.empty()) lastBlocker = blocker;
            return blocker.empty();
        });
        s.frame(step);
    }
    if (!waiting.empty())
        return fmt::format("the bottle at {} can never be hit from the player's spot (in the way: {})",
                           pointText(aimPoint(*waiting.front())), lastBlocker);
    summary = fmt::format("{} bottles, {} cartridges, {} s", count, gun->magazineCount, limit);
    return "";
}

// The levels the gameplay scene holds data for against the level catalogue: every per-level list of the scene
// has one entry per catalogue level, and the timer one limit per level index modulo kTimeLimitCycle. Empty when
// they agree, else the first level that one side has and the other lacks.
std::string levelsAgainstCatalogue(const engine::Scene& scene) {
    const levelplay::LevelManger* levels = nullptr;
    const levelplay::ObjectiveHandler* objectives = nullptr;
    const levelplay::TimeController* timer = nullptr;
    for (const auto& go : scene.objects()) {
        if (!levels) levels = go->getComponent<levelplay::LevelManger>();
        if (!objectives) objectives = go->getComponent<levelplay::ObjectiveHandler>();
        if (!timer) timer = go->getComponent<levelplay::TimeController>();
    }
    if (!levels) return "the scene has no LevelManger, so no level data";
    if (!objectives) return "the scene has no ObjectiveHandler, so no level objectives";
    if (!timer) return "the scene has no TimeController, so no time limits";
    const std::pair<const char*, size_t> lists[] = {
        {"LevelManger.ActiveLevels", levels->ActiveLevels.size()},
        {"LevelManger.LevelObjectsSpawn", levels->LevelObjectsSpawn.size()},
        {"LevelManger.TotalBullets", levels->TotalBullets.size()},
        {"ObjectiveHandler.AllObjectives", objectives->AllObjectives.size()},
    };
    for (const auto& [list, size] : lists) {
        const int held = static_cast<int>(size);
        if (held > kLevelCount)
            return fmt::format("level {}: the scene data holds it ({} has {} entries) but the level catalogue has {} levels",
                               kLevelCount + 1, list, held, kLevelCount);
        if (held < kLevelCount)
            return fmt::format("level {}: the level catalogue has it but the scene data does not ({} has {} entries)",
                               held + 1, list, held);
    }
    const int limits = static_cast<int>(timer->timeToCompleteLevels.size());
    const int wanted = std::min(kLevelCount, levelplay::kTimeLimitCycle);
    if (limits != wanted)
        return fmt::format("TimeController.timeToCompleteLevels has {} time limits, the timer reads {} (one per level index "
                           "modulo {})", limits, wanted, levelplay::kTimeLimitCycle);
    return "";
}

// Runs frames until the bullet of the last shot is gone; false when it outlives `seconds` of game time.
bool waitForLanding(Session& s, rifle::Rifle& gun, float dt, float seconds = 10.f) {
    for (float t = 0.f; t < seconds; t += dt) {
        if (!gun.lastBullet.get()) return true;
        s.frame(dt);
    }
    return false;
}

// Level n in Marksman, with the scope held still (no drift): one shot held dead on a bottle's centre, then one
// held over and into the wind. Empty when the corrected shot breaks its bottle; `uncorrectedMissed` says what the
// first shot did.
std::string marksmanShots(Session& s, int n, float dt, bool& uncorrectedMissed) {
    engine::Engine& e = s.e();
    e.random().seed(static_cast<unsigned long long>(n));
    if (!s.enterLevel(n, std::cerr)) return "the gameplay scene did not start in Marksman";
    s.frame(dt);
    if (!range::Marksman::playing()) return "the level does not play in Marksman with the mode stored";
    if (!clickWhenReady(s, "playButton", dt, 120)) return "the play button never took a click";
    range::ScopeSway* sway = marksmanSway();
    if (sway) sway->setEnabled(false);
    auto shoot = [&](bool corrected, bool& broke) -> std::string {
        for (float t = 0.f; t < 60.f; t += dt) {
            rifle::Rifle* gun = rifle::findActiveRifle(e);
            levelplay::ObjectiveHandler* tracker = levelplay::ObjectiveHandler::instance.get();
            if (gun && tracker && tracker->Started && gun->canFire()) {
                if (rifle::FirstPersonController* c = rifle::controllerOf(e, *gun)) c->setSway(glm::vec2(0.f));
                std::vector<range::BreakableObject*> standing = standingBottles(e);
                for (range::BreakableObject* bottle : standing) {
                    const glm::vec3 point = aimPoint(*bottle);
                    const glm::vec3 straight = glm::normalize(point - gun->sightTransform().position());
                    const glm::vec3 dir = corrected ? correctedDirection(*gun, point) : straight;
                    // Both the straight line and the curve keep clear of the walker and of everything else.
                    if (!lineOfFire(e, *bottle, false).empty()) continue;
                    if (curveOfFire(e, *gun, *bottle, dir, false).walkerNear) continue;
                    if (std::string problem = aimAlong(e, *gun, dir); !problem.empty()) return problem;
                    s.hits().clear();
                    rifle::fireActiveRifle(e);
                    if (!waitForLanding(s, *gun, dt)) return "the bullet never landed";
                    broke = bottle->broken;
                    return "";
                }
            }
            s.frame(dt);
        }
        return "no bottle came clear of the walker within 60 s";
    };
    bool broke = false;
    if (std::string problem = shoot(false, broke); !problem.empty()) return problem;
    uncorrectedMissed = !broke;
    if (std::string problem = shoot(true, broke); !problem.empty()) return problem;
    if (!broke) return "a shot held over the drop and into the wind missed its bottle";
    return "";
}

int validateLevels(Session& s, const fs::path& scenesDir, std::ostream& out, std::ostream& err) {
    const float dt = 1.f / 60.f;
    for (const std::string& name : s.e().buildList()) {
        std::string error;
        auto scene = engine::loadSceneFile(s.e(), scenesDir / (name + ".json"), error);
        if (!scene) {
            out << "FAIL  scene " << name << ": " << error << "\n";
            return 1;
        }
        out << "ok    scene " << name << " (" << scene->objects().size() << " objects, " << scene->templates().size()
            << " templates)\n";
        if (name != kGameplayScene) continue;
        if (std::string problem = levelsAgainstCatalogue(*scene); !problem.empty()) {
            out << "FAIL  " << problem << "\n";
            return 1;
        }
    }
    if (s.e().buildIndexOf(kGameplayScene) < 0) {
        out << "FAIL  " << kGameplayScene << " is not in the scene list\n";
        return 1;
    }
    int missedUncorrected = 0;
    for (int n = 1; n <= kLevelCount; ++n) {
        std::string summary;
        std::string problem = s.enterLevel(n, err) ? checkLevelData(s, n, dt, summary) : "the gameplay scene did not start";
        if (problem.empty()) {
            s.e().random().seed(static_cast<unsigned long long>(n));
            std::ostringstream playByPlay;
            auto outcome = playRange(s, n, n, dt, playByPlay, err, true);
            if (outcome.empty() || !outcome[0].won)
                problem = "the bot lost it: " + (outcome.empty() ? std::string("it did not start") : outcome[0].reason) +
                          "\n" + playByPlay.str();
            else if (outcome[0].stars < 3)
                problem = fmt::format("the bot won it with {} of 3 stars: its three stars are out of reach\n{}",
                                      outcome[0].stars, playByPlay.str());
            else
                summary += fmt::format("; won by the bot in {:.1f} s of game time with {} shots, {} stars, score {}",
                                       outcome[0].gameSeconds, outcome[0].shots, outcome[0].stars, outcome[0].score);
        }
        if (problem.empty()) {
            // The same level in Marksman: its shots, then the bot.
            engine::Store& store = s.e().store();
            levelplay::setRangeMode(store, levelplay::RangeMode::Marksman);
            bool missed = false;
            problem = marksmanShots(s, n, dt, missed);
            if (problem.empty()) {
                missedUncorrected += missed ? 1 : 0;
                s.e().random().seed(static_cast<unsigned long long>(n));
                std::ostringstream playByPlay;
                std::vector<LevelOutcome> outcome;
                if (s.enterLevel(n, err)) outcome = playRange(s, n, n, dt, playByPlay, err, true, true);
                if (outcome.empty() || !outcome[0].won)
                    problem = "in Marksman the bot lost it: " +
                              (outcome.empty() ? std::string("it did not start") : outcome[0].reason) + "\n" + playByPlay.str();
                else
                    summary += fmt::format("; Marksman: a dead-centre shot {}, a corrected one hits, won by the bot in "
                                           "{:.1f} s with {} shots", missed ? "misses" : "hits", outcome[0].gameSeconds,
                                           outcome[0].shots);
            } else {
                problem = "in Marksman: " + problem;
            }
            levelplay::setRangeMode(store, levelplay::RangeMode::Classic);
        }
        if (!problem.empty()) {
            out << fmt::format("FAIL  level {}: {}\n", n, problem);
            return 1;
        }
        out << fmt::format("ok    level {}: {}\n", n, summary);
    }
    out << fmt::format("Marksman: a shot held dead on a bottle's centre without correction misses in {} of {} levels\n",
                       missedUncorrected, kLevelCount);
    out << "every scene loads and every level can be won in both modes\n";
    return 0;
}

} // namespace

int runValidate(const fs::path& scenesDir, std::ostream& out, std::ostream& err, const std::function<bool()>& stop,
                const fs::path& configDir) {
    Session s(stop);
    if (!s.open(scenesDir, std::nullopt, nullptr, configDir, 1, err)) return 2;
    try {
        return validateLevels(s, scenesDir, out, err);
    } catch (const Session::Stopped&) {
        s.e().quit();
        out << "stopped\n";
        return 1;
    }
}
