/*
 * Turns a won run into stars and a score. At the start the round gets its name and the star rule
 * is written; after that, each frame looks for the moment play begins, so that RateWin can measure
 * the run from there. RateWin then gathers the run's facts from the other components, rates them,
 * hands the result to the store and fills the dialog's texts. The arena flag picks which facts,
 * rating function and results key apply.
 */
#include "LevelRating.h"

#include "BestResults.h"
#include "GameManager_KT7.h"
#include "GlobalScripts.h"
#include "LevelManger.h"
#include "ObjectiveHandler.h"
#include "TimeController.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"
#include "kits/aircombat/DamageReceiver.h"
#include "kits/aircombat/ScoreKeeper.h"
#include "kits/rifle/Rifle.h"

#include <algorithm>

namespace levelplay {

namespace {

// The free battle of the mode screen stores this "Mode".
constexpr int kFreeBattleMode = 2;
// The arena player's health at the start of a round.
constexpr int kArenaHealth = 100;

// A text the scene leaves unset is skipped, so the rating itself still runs without its display.
void write(const engine::Ref<engine::UiText>& text, const std::string& value) {
    if (engine::UiText* t = text.get()) t->setText(value);
}

} // namespace

void LevelRating::start() {
    rated = false;
    newBest = false;
    playedFrom = -1.0;
    round = arena ? arenaRound(GlobalScripts::CurrLevelIndex, engine().store().getInt(keys::Mode) == kFreeBattleMode)
                  : rangeRound(engine().store().getInt(keys::CurrentLevel));
    write(ruleText, arena ? arenaRatingRule(killTarget()) : rangeRatingRule());
}

// Only the first frame that finds GamePlayed set is recorded; the early return keeps later frames
// from moving the start.
void LevelRating::update() {
    if (playedFrom >= 0.0) return;
    if (GameManager_KT7* controller = GameManager_KT7::instance.get(); controller && controller->GamePlayed)
        playedFrom = engine().time().time;
}

// Sums the objects of every Kill objective of the level, not just the current one: Kill objectives
// with 3 and 2 objects around a Secure one give 5. No tracker, or an index outside its list, gives
// 0.
int LevelRating::killTarget() {
    ObjectiveHandler* tracker = ObjectiveHandler::instance.get();
    const int index = GlobalScripts::CurrLevelIndex;
    if (!tracker || index < 0 || index >= static_cast<int>(tracker->AllObjectives.size())) return 0;
    int count = 0;
    for (const Objective& o : tracker->AllObjectives[static_cast<size_t>(index)].All)
        if (o.type == ObjectiveTypes::Kill) count += static_cast<int>(o.AsociatedObjects.size());
    return count;
}

RangeRun LevelRating::rangeFacts() {
    RangeRun run;
    run.bottles = killTarget();
    if (LevelManger* setup = LevelManger::Inatance.get())
        if (rifle::Rifle* gun = setup->playerGun.get()) {
            run.shots = gun->shotsFired;
            run.cartridgesLeft = gun->magazineCount;
        }
    if (TimeController* timer = engine().findObjectOfType<TimeController>()) {
        run.secondsLeft = timer->timeToCompleteLevel;
        const int k = timer->remainder;
        // An index outside the list leaves the limit at the record's default.
        if (k >= 0 && k < static_cast<int>(timer->timeToCompleteLevels.size()))
            run.limit = static_cast<float>(timer->timeToCompleteLevels[static_cast<size_t>(k)]);
    }
    return run;
}

ArenaRun LevelRating::arenaFacts() {
    ArenaRun run;
    run.killTarget = killTarget();
    run.maxHealth = kArenaHealth;
    if (aircombat::ScoreKeeper* keeper = engine().findObjectOfType<aircombat::ScoreKeeper>()) run.kills = keeper->Killed;
    if (engine::GameObject* player = engine().findWithTag("Player"))
        if (aircombat::DamageReceiver* health = aircombat::findReceiver(*player)) run.health = health->hitPoints;
    run.seconds = seconds;
    return run;
}

void LevelRating::RateWin() {
    if (rated) return;
    rated = true;
    // A win before update saw play begin counts from now, which gives 0 seconds.
    const double from = playedFrom >= 0.0 ? playedFrom : engine().time().time;
    // Has to precede arenaFacts, which copies seconds into its run.
    seconds = static_cast<float>(engine().time().time - from);
    Rating rating;
    if (arena) {
        rating = rateArenaRun(arenaFacts());
    } else {
        // With a limit of 60 and 12.5 left, the time becomes 47.5; a clock at -0.2 counts as 0
        // left and gives 60. Without a positive limit, the game time measured above stands.
        const RangeRun run = rangeFacts();
        rating = rateRangeRun(run);
        // The range's time is the clock's: what the limit lost.
        if (run.limit > 0.f) seconds = std::max(run.limit - std::max(run.secondsLeft, 0.f), 0.f);
    }
    score = rating.score;
    stars = rating.stars;
    // Each mode of the range keeps its own results.
    newBest = keepBest(engine().store(), round, rating, seconds, arena ? "" : rangeResultsMode(engine().store()));
    // The qualifier is needed because the member starsText hides the free function of that name.
    write(starsText, levelplay::starsText(stars));
    write(scoreText, "Score " + std::to_string(score) + (newBest ? "   New best" : ""));
}

void LevelRating::describe(engine::TypeBuilder<LevelRating>& t) {
    using R = LevelRating;
    t.field("arena", &R::arena)
        .field("ruleText", &R::ruleText)
        .field("starsText", &R::starsText)
        .field("scoreText", &R::scoreText)
        .state("rated", &R::rated)
        .state("score", &R::score)
        .state("stars", &R::stars)
        .state("newBest", &R::newBest)
        .state("seconds", &R::seconds)
        .state("round", &R::round);
    t.op("RateWin", &R::RateWin);
}

} // namespace levelplay
