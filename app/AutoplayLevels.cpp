/*
 * Plays levels one after another through the game's own buttons and rifle, and gathers an outcome
 * for each level it tries. playRange brings the scene to a level and playLevel runs it frame by
 * frame until a result panel shows or the frame budget is spent. Within a level, a non-empty
 * target means a shot is out: no other is fired until its bullet is gone and its hit is reported.
 * Classic shots go as soon as a line is clear, while Marksman shots also wait for breath and
 * scope.
 */
#include "AutoplayLevels.h"

#include "AutoplayAim.h"
#include "AutoplayReport.h"
#include "AutoplaySession.h"

#include "engine/data/Store.h"
#include "engine/input/Input.h"
#include "kits/rifle/RifleInputController.h"
#include "levelplay/GameDialogs_KT7.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/LevelRating.h"
#include "levelplay/ObjectiveHandler.h"
#include "levelplay/TimeController.h"
#include "range/BreakableObject.h"
#include "range/GirlAnimations.h"
#include "range/ScopeSway.h"

#include <fmt/format.h>

namespace autoplay {

namespace {

using engine::GameObject;

// Real seconds the bot gives a level before it gives up on it.
constexpr float kLevelRealSeconds = 900.f;
// The drift the bot lets a shot leave with, degrees: 1.7 cm at the farthest bottles, which are 9 cm wide.
constexpr float kSteadyEnough = 0.03f;
constexpr const char* kBreathButton = "Breath";

// False for an empty reference, and for a panel that is itself active under an inactive parent.
bool panelShown(const engine::Ref<GameObject>& panel) { return panel && panel->activeInHierarchy(); }

// Plays the level that the scene holds now, from its play button to its result.
LevelOutcome playLevel(Session& s, int level, float dt, PlayByPlay& report, bool marksman) {
    engine::Engine& e = s.e();
    LevelOutcome result;
    result.level = level;
    // Shots and game time already stored in the result are kept, so a caller that wants the time
    // in a loss sets it first.
    auto lose = [&](std::string why) {
        result.won = false;
        result.reason = std::move(why);
        return result;
    };
    s.frame(dt);
    rifle::Rifle* gun = rifle::findActiveRifle(e);
    const int bottles = static_cast<int>(standingBottles(e).size());
    report.levelStarts(level, marksman, objectiveText(), bottles, gun ? gun->magazineCount : 0, timeLimit(e, level));
    if (!clickWhenReady(s, "playButton", dt, 120)) return lose("the play button never took a click");
    // Taken after the click, so the wait for the play button is not part of the level's game time.
    const double start = e.time().time;

    // The budget is counted in frames, not on a clock: about 54000 of them at 1/60 second.
    const int frameLimit = static_cast<int>(kLevelRealSeconds / dt);
    engine::Ref<GameObject> inFlight;
    std::string target;
    // Marksman: the bot holds its breath before each shot (and holds nothing as a level starts: a level lost
    // mid-breath leaves the button down).
    bool holding = false;
    if (marksman) e.input().releaseButton(kBreathButton);
    // Sends the button only on a change, so it can be called freely without pressing twice.
    auto breathe = [&](bool hold) {
        if (hold == holding) return;
        if (hold) e.input().pressButton(kBreathButton);
        else e.input().releaseButton(kBreathButton);
        holding = hold;
    };
    for (int frame = 0; frame < frameLimit; ++frame) {
        levelplay::GameDialogs_KT7* dialogs = levelplay::GameDialogs_KT7::instance.get();
        if (!dialogs) return lose("the scene has no dialogs");
        // Looked at before the failed panel, so a win stands if both are shown. The rating is
        // copied when it has been made; otherwise stars and score stay 0.
        if (panelShown(dialogs->successPanel)) {
            result.won = true;
            result.gameSeconds = e.time().time - start;
            if (auto* rating = e.findObjectOfType<levelplay::LevelRating>(); rating && rating->rated) {
                result.stars = rating->stars;
                result.score = rating->score;
            }
            report.won(result);
            return result;
        }
        if (panelShown(dialogs->failedPanel)) {
            result.gameSeconds = e.time().time - start;
            range::GirlAnimations* walker = range::GirlAnimations::instance.get();
            // The cause is worked out by elimination: a dead walker outranks the clock, and an
            // empty magazine is what remains when neither applies.
            std::string why = walker && walker->moveState() == range::WalkerState::Dead ? "the walker was hit"
                              : levelplay::TimeController::isTimeOver ? "the time ran out"
                                                                      : "the magazine ran empty";
            report.lost(result.gameSeconds, why);
            return lose(why);
        }
        gun = rifle::findActiveRifle(e);
        levelplay::ObjectiveHandler* tracker = levelplay::ObjectiveHandler::instance.get();
        // The reference reads null once the bullet object is destroyed. The target is then
        // cleared, which opens the way for the next shot; the hits list was emptied just before
        // firing, so its first entry belongs to this bullet.
        if (inFlight.get() == nullptr && !target.empty()) {
            // The last bullet is gone: say what it met.
            std::string met = s.hits().empty() ? "nothing" : s.hits().front();
            report.shotLanded(result.shots, target, met, tracker ? tracker->Enemies : 0);
            target.clear();
        }
        // Wait for the intro to hand the objectives over, for the bolt, and for the last bullet to land.
        range::ScopeSway* sway = marksman ? marksmanSway() : nullptr;
        if (marksman && !sway) return lose("the range has no Marksman scope");
        // All of these must hold in the same frame, and a time scale of 0 means a dialog has
        // stopped play.
        if (sway && gun && tracker && tracker->Started && target.empty() && gun->canFire() && e.time().timeScale > 0.f) {
            // A full breath first, then hold it and wait for the drift to settle where the aim is.
            if (!holding) {
                // The breath is begun only when full, within a thousandth of a second, which
                // leaves the longest time for the scope to settle.
                if (sway->gaspLeft <= 0.f && sway->breathLeft >= sway->breathSeconds - 1e-3f) breathe(true);
            } else if (sway->gaspLeft > 0.f) {
                // The breath ran out before a shot was possible: let go, and start over when it is
                // full again.
                breathe(false);
            } else if (sway->steadying && glm::length(sway->sway) <= kSteadyEnough) {
                for (range::BreakableObject* bottle : bottlesNearestFirst(e, gun->shotLine().origin)) {
                    const glm::vec3 point = aimPoint(*bottle);
                    const glm::vec3 dir = correctedDirection(*gun, point);
                    const CurveCheck curve = curveOfFire(e, *gun, *bottle, dir, false);
                    // A blocked bottle, or one with the walker near the curve, gives way to the
                    // next nearest. If none will do, nothing is fired and the breath stays held
                    // for another try next frame.
                    if (!curve.reachesBottle || curve.walkerNear) continue;
                    if (!aimAlong(e, *gun, dir).empty()) break;
                    s.hits().clear();
                    // A shot counts only if the rifle's own counter moved: a call that reports no
                    // problem but fires nothing must not leave the bot waiting for a bullet.
                    const int before = gun->shotsFired;
                    if (!rifle::fireActiveRifle(e).empty() || gun->shotsFired == before) break;
                    breathe(false);
                    ++result.shots;
                    inFlight = gun->lastBullet;
                    target = PlayByPlay::target(bottle->gameObject().name, point,
                                                heldOff(glm::normalize(point - gun->sightTransform().position()), dir));
                    break;
                }
            }
        }
        if (!marksman && gun && tracker && tracker->Started && target.empty() && gun->canFire() && e.time().timeScale > 0.f) {
            for (range::BreakableObject* bottle : bottlesNearestFirst(e, gun->shotLine().origin)) {
                // This check also turns the rifle onto the bottle, so the shot must follow before
                // another bottle is checked.
                if (!lineOfFire(e, *bottle, false).empty()) continue;
                s.hits().clear();
                const int before = gun->shotsFired;
                if (!rifle::fireActiveRifle(e).empty() || gun->shotsFired == before) break;
                ++result.shots;
                inFlight = gun->lastBullet;
                target = PlayByPlay::target(bottle->gameObject().name, aimPoint(*bottle));
                break;
            }
        }
        s.frame(dt);
    }
    result.gameSeconds = e.time().time - start;
    report.gaveUp(kLevelRealSeconds);
    return lose("no result after " + fmt::format("{:.0f}", kLevelRealSeconds) + " real seconds");
}

} // namespace

std::vector<LevelOutcome> playRange(Session& s, int first, int last, float dt, std::ostream& out, std::ostream& err,
                                    bool stopAtLoss, bool marksman) {
    PlayByPlay report(out);
    std::vector<LevelOutcome> outcomes;
    bool loaded = false;
    // The loaded flag says that the last win's next button already brought this level up;
    // otherwise enterLevel does it. A level that cannot be entered ends the range, so there may be
    // fewer outcomes than levels.
    for (int level = first; level <= last; ++level) {
        if (!loaded && !s.enterLevel(level, err)) {
            outcomes.push_back({level, false, "the gameplay scene did not start", 0.0, 0});
            break;
        }
        LevelOutcome outcome = playLevel(s, level, dt, report, marksman);
        outcomes.push_back(outcome);
        loaded = false;
        if (!outcome.won) {
            if (stopAtLoss) break;
            continue;
        }
        // No next button is used after the last level of the range or beyond the open levels; a
        // level still to come is then entered by enterLevel.
        if (level == last || level + 1 > levelplay::kMostOpenLevels) continue;
        // The success dialog's next button stores the next level and reloads the scene.
        engine::Engine& e = s.e();
        if (!clickWhenReady(s, "successNext", dt, 60) || !e.sceneChangePending()) continue;
        for (int i = 0; i < 10 && e.sceneChangePending(); ++i) s.frame(dt);
        // The reloaded scene has the same name for each level, so the stored number must confirm
        // which one it holds. If a check fails, the flag stays false and the next round enters the
        // level afresh.
        loaded = !e.sceneChangePending() && e.activeSceneName() == kGameplayScene &&
                 e.store().getInt(levelplay::keys::CurrentLevel) == level + 1;
        if (loaded) report.next(level + 1);
    }
    return outcomes;
}

} // namespace autoplay
