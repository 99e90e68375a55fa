#include "Autoplay.h"

#include "GameTypes.h"

#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/data/DataDir.h"
#include "engine/data/Store.h"
#include "engine/input/Input.h"
#include "engine/interface/Ui.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "kits/bullettime/Bullet.h"
#include "kits/bullettime/BulletTarget.h"
#include "kits/rifle/RifleInputController.h"
#include "levelplay/GameDialogs_KT7.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/LevelManger.h"
#include "levelplay/LevelRating.h"
#include "levelplay/ObjectiveHandler.h"
#include "levelplay/TimeController.h"
#include "physics/Physics.h"
#include "range/Ballistics.h"
#include "range/BreakableObject.h"
#include "range/GirlAnimations.h"
#include "range/Marksman.h"
#include "range/RangeWind.h"
#include "range/ScopeSway.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

constexpr const char* kGameplayScene = "GamePlay_KT7";
using levelplay::kLevelCount;
// The line of fire keeps this far from the walker's body (her radius comes on top): she moves a little while
// the bullet flies, and a grazing shot is no shot.
constexpr float kWalkerMargin = 0.35f;
// Every time limit leaves at least this much per bottle, and this much in all.
constexpr float kSecondsPerBottle = 6.f;
constexpr float kMinimumLimit = 30.f;
// Real seconds the bot gives a level before it gives up on it.
constexpr float kLevelRealSeconds = 900.f;
// A level opens safe: for this long after play starts the walker keeps off the lines the player starts
// looking and aiming along, however early the first shot comes.
constexpr float kSafeStartSeconds = 2.f;
// How far those lines are followed: the rifle's reach.
constexpr float kRifleReach = 300.f;

// ---------------------------------------------------------------- geometry

// Shortest distance between the segments p0-p1 and q0-q1.
float segmentDistance(glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1) {
    const glm::vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.f, t = 0.f;
    if (a <= 1e-12f && e <= 1e-12f) return glm::length(r);
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.f, 1.f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.f, 1.f);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
            t = (b * s + f) / e;
            if (t < 0.f) {
                t = 0.f;
                s = std::clamp(-c / a, 0.f, 1.f);
            } else if (t > 1.f) {
                t = 1.f;
                s = std::clamp((b - c) / a, 0.f, 1.f);
            }
        }
    }
    return glm::length((p0 + d1 * s) - (q0 + d2 * t));
}

// The walker's body as a segment and a radius, in world space.
struct Body {
    glm::vec3 a{0.f}, b{0.f};
    float radius = 0.f;
};

std::optional<Body> walkerBody(range::GirlAnimations& walker) {
    auto* capsule = walker.gameObject().getComponent<engine::CapsuleCollider>();
    if (!capsule || !capsule->enabled) return std::nullopt;
    glm::vec3 axis(0.f);
    axis[std::clamp(capsule->direction, 0, 2)] = 1.f;
    const float half = std::max(capsule->height * 0.5f - capsule->radius, 0.f);
    const engine::Transform& t = walker.transform();
    const glm::vec3 scale = t.lossyScale();
    Body body;
    body.a = t.transformPoint(capsule->center - axis * half);
    body.b = t.transformPoint(capsule->center + axis * half);
    body.radius = capsule->radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    return body;
}

// The middle of the bottle's collider (what the bullet must meet), else its pivot.
glm::vec3 aimPoint(range::BreakableObject& bottle) {
    if (auto* box = bottle.gameObject().getComponent<engine::BoxCollider>()) return box->bounds().center();
    return bottle.transform().position();
}

bool within(const engine::Transform& t, const engine::Transform& root) { return &t == &root || t.isChildOf(root); }

// Whether a shot at the bottle now would meet it: aims the reticle at it, then follows the shot's line. Other
// bottles may be treated as passable (validate asks whether a bottle can be reached once those in front of it
// are gone). Empty when the line is clear, else what is in the way.
std::string lineOfFire(engine::Engine& e, range::BreakableObject& bottle, bool otherBottlesPassable) {
    rifle::Rifle* gun = rifle::findActiveRifle(e);
    if (!gun) return "no active rifle";
    const glm::vec3 point = aimPoint(bottle);
    if (std::string problem = rifle::aimActiveRifle(e, point); !problem.empty()) return problem;
    const glm::vec3 origin = gun->shotLine().origin;
    const float distance = glm::length(point - origin);
    if (distance < 1e-3f) return "the bottle sits where the shot starts";
    engine::PhysicsWorld& world = physics::attach(e);
    world.syncTransforms();
    const engine::Transform& shooterRoot = *gun->transform().root();
    for (const engine::RaycastHit& hit : world.raycastAll({origin, (point - origin) / distance}, distance + 0.5f)) {
        const engine::Transform& ht = hit.transform();
        if (within(ht, shooterRoot)) continue;
        if (within(ht, bottle.transform())) break;
        GameObject& other = hit.gameObject();
        if (otherBottlesPassable && other.getComponent<range::BreakableObject>()) continue;
        return other.name;
    }
    if (range::GirlAnimations* walker = range::GirlAnimations::instance.get(); walker && walker->moveState() != range::WalkerState::Dead)
        if (auto body = walkerBody(*walker))
            if (segmentDistance(origin, point, body->a, body->b) < body->radius + kWalkerMargin)
                return walker->gameObject().name;
    return "";
}

// Empty when the walker is clear of the ray from `origin` along `direction` (her radius and the margin
// included), else her name.
std::string walkerOn(glm::vec3 origin, glm::vec3 direction) {
    range::GirlAnimations* walker = range::GirlAnimations::instance.get();
    if (!walker || walker->moveState() == range::WalkerState::Dead) return "";
    auto body = walkerBody(*walker);
    if (!body) return "";
    const glm::vec3 end = origin + glm::normalize(direction) * kRifleReach;
    return segmentDistance(origin, end, body->a, body->b) < body->radius + kWalkerMargin ? walker->gameObject().name : "";
}

std::vector<range::BreakableObject*> standingBottles(engine::Engine& e) {
    std::vector<range::BreakableObject*> out;
    for (range::BreakableObject* b : e.findObjectsOfType<range::BreakableObject>())
        if (!b->broken) out.push_back(b);
    return out;
}

std::string vec(glm::vec3 v) { return fmt::format("({:.1f}, {:.1f}, {:.1f})", v.x, v.y, v.z); }

// ---------------------------------------------------------------- Marksman

// The drift the bot lets a shot leave with, degrees: 1.7 cm at the farthest bottles, which are 9 cm wide.
constexpr float kSteadyEnough = 0.03f;
constexpr const char* kBreathButton = "Breath";

range::ScopeSway* marksmanSway() {
    range::Marksman* m = range::Marksman::instance.get();
    return m && m->on ? m->sway.get() : nullptr;
}

// The acceleration a Marksman bullet fired now flies under.
glm::vec3 marksmanAcceleration() {
    range::Marksman* m = range::Marksman::instance.get();
    const range::RangeWind* w = m ? m->wind.get() : nullptr;
    return range::ballistics::acceleration(w ? w->wind() : glm::vec3(0.f));
}

// Where a shot along `direction` starts: on the view line, level with the barrel's end.
glm::vec3 shotOrigin(rifle::Rifle& gun, glm::vec3 direction) {
    const glm::vec3 eye = gun.sightTransform().position();
    return eye + direction * std::max(glm::dot(gun.muzzleTransform().position() - eye, direction), 0.f);
}

// Turns the player's own aim (the scope's drift left out) so that the view runs along `direction`.
std::string aimAlong(engine::Engine& e, rifle::Rifle& gun, glm::vec3 direction) {
    rifle::FirstPersonController* c = rifle::controllerOf(e, gun);
    if (!c) return "no first-person controller to turn";
    const glm::vec2 sway = c->sway;
    c->sway = glm::vec2(0.f);
    std::string problem = rifle::aimActiveRifle(e, gun.sightTransform().position() + direction * 100.f);
    c->setSway(sway);
    c->setView(c->yaw, c->pitch);
    return problem;
}

// The direction a Marksman shot must leave along now to meet `point`: over the drop and into the wind.
glm::vec3 correctedDirection(rifle::Rifle& gun, glm::vec3 point) {
    const glm::vec3 accel = marksmanAcceleration();
    glm::vec3 dir = glm::normalize(point - gun.sightTransform().position());
    // The start moves a little with the direction: settle both.
    for (int i = 0; i < 3; ++i) dir = range::ballistics::aimDirection(shotOrigin(gun, dir), point, accel);
    return dir;
}

// What a Marksman shot along `direction` would meet, followed along its curve.
struct CurveCheck {
    bool reachesBottle = false;
    // What it meets first when not the bottle ("nothing" when it meets nothing near).
    std::string blocker;
    // The walker is near the curve on its way.
    bool walkerNear = false;
};

CurveCheck curveOfFire(engine::Engine& e, rifle::Rifle& gun, range::BreakableObject& bottle, glm::vec3 direction,
                       bool otherBottlesPassable) {
    CurveCheck out;
    const glm::vec3 origin = shotOrigin(gun, direction), accel = marksmanAcceleration();
    const glm::vec3 velocity = direction * range::ballistics::kBulletSpeed;
    const float reach = glm::length(aimPoint(bottle) - origin) * 1.5f + 1.f;
    const float flight = reach / range::ballistics::kBulletSpeed;
    engine::PhysicsWorld& world = physics::attach(e);
    world.syncTransforms();
    const engine::Transform& shooterRoot = *gun.transform().root();
    range::GirlAnimations* walker = range::GirlAnimations::instance.get();
    std::optional<Body> body;
    if (walker && walker->moveState() != range::WalkerState::Dead) body = walkerBody(*walker);
    constexpr int kSegments = 32;
    glm::vec3 from = origin;
    for (int k = 1; k <= kSegments; ++k) {
        const glm::vec3 to = range::ballistics::positionAt(origin, velocity, accel, flight * static_cast<float>(k) / kSegments);
        if (body && segmentDistance(from, to, body->a, body->b) < body->radius + kWalkerMargin) out.walkerNear = true;
        const float length = glm::length(to - from);
        for (const engine::RaycastHit& hit : world.raycastAll({from, (to - from) / length}, length)) {
            const engine::Transform& ht = hit.transform();
            if (within(ht, shooterRoot)) continue;
            if (within(ht, bottle.transform())) {
                out.reachesBottle = true;
                return out;
            }
            if (otherBottlesPassable && hit.gameObject().getComponent<range::BreakableObject>()) continue;
            out.blocker = hit.gameObject().name;
            return out;
        }
        from = to;
    }
    out.blocker = "nothing";
    return out;
}

// Degrees the corrected direction stands over, and to the right of, the straight line to the point.
glm::vec2 heldOff(glm::vec3 straight, glm::vec3 corrected) {
    auto heading = [](glm::vec3 d) {
        return glm::vec2{glm::degrees(std::atan2(d.x, d.z)), glm::degrees(std::asin(std::clamp(d.y, -1.f, 1.f)))};
    };
    const glm::vec2 a = heading(straight), b = heading(corrected);
    return {engine::deltaAngle(a.x, b.x), b.y - a.y};
}

// ---------------------------------------------------------------- one run of the game

// An engine with the game's types, assets and physics, a store in its own folder, and the scene list.
class Session {
public:
    // Thrown by frame() once the run was asked to stop.
    struct Stopped {};

    explicit Session(std::function<bool()> stop) : stop_(std::move(stop)) {}

    bool open(const fs::path& scenesDir, const std::optional<fs::path>& dataDir, engine::DataDirLock* dataLock,
              unsigned long long seed, std::ostream& err) {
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
            ownsDataDir_ = true;
        }
        std::error_code ec;
        fs::create_directories(dataDir_, ec);
        store_ = std::make_unique<engine::Store>(dataDir_ / std::string(engine::storeFileName), log_);
        store_->load();
        store_->holdWith(dataLock);
        engine_->setStore(store_.get());
        engine_->random().seed(seed);
        prepareGameEngine(*engine_);
        // What each bullet meets, for the play-by-play.
        bullettime::Bullet::setHitHook(*engine_, "autoplay.record", [this](bullettime::Bullet&, const engine::RaycastHit& hit) {
            if (hit.collider) hits_.push_back(hit.collider->gameObject().name);
        });
        return true;
    }
    ~Session() {
        engine_.reset();
        if (ownsDataDir_) {
            std::error_code ec;
            fs::remove_all(dataDir_, ec);
        }
    }

    engine::Engine& e() { return *engine_; }
    std::vector<std::string>& hits() { return hits_; }

    // Every frame of the bot goes through here, so that a stop request takes effect at the next one.
    void frame(float dt) {
        if (stop_ && stop_()) throw Stopped{};
        engine_->frame(dt);
    }

    // Builds the gameplay scene for level n, as the level selection leaves things.
    bool enterLevel(int n, std::ostream& err) {
        engine::Store& store = engine_->store();
        store.setInt(levelplay::keys::CurrentLevel, n);
        store.setInt(levelplay::keys::LevelOpen, std::max(store.getInt(levelplay::keys::LevelOpen), n));
        levelplay::GlobalScripts::CurrLevelIndex = n - 1;
        if (!engine_->enterSceneNow(kGameplayScene)) {
            auto lines = log_.captured();
            err << "cannot start " << kGameplayScene << (lines.empty() ? "" : ": " + lines.back()) << "\n";
            return false;
        }
        return true;
    }

private:
    std::function<bool()> stop_;
    engine::TypeRegistry registry_;
    engine::Log log_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::Store> store_;
    fs::path dataDir_;
    bool ownsDataDir_ = false;
    std::vector<std::string> hits_;
};

// Clicks the named button once it takes clicks, running frames meanwhile; false after `frames` frames.
bool clickWhenReady(Session& s, const std::string& name, float dt, int frames) {
    for (int i = 0; i <= frames; ++i) {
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
    return timer->timeToCompleteLevels[static_cast<size_t>((level - 1) % levelplay::kTimeLimitCycle) % timer->timeToCompleteLevels.size()];
}

bool panelShown(const engine::Ref<GameObject>& panel) { return panel && panel->activeInHierarchy(); }

// Plays the level that the scene holds now, from its play button to its result.
LevelOutcome playLevel(Session& s, int level, float dt, std::ostream& out, bool marksman) {
    engine::Engine& e = s.e();
    LevelOutcome result;
    result.level = level;
    auto lose = [&](std::string why) {
        result.won = false;
        result.reason = std::move(why);
        return result;
    };
    s.frame(dt);
    rifle::Rifle* gun = rifle::findActiveRifle(e);
    const int bottles = static_cast<int>(standingBottles(e).size());
    out << fmt::format("level {}{}: \"{}\" - {} bottles, {} cartridges, {} s on the clock\n", level,
                       marksman ? " (Marksman)" : "", objectiveText(), bottles, gun ? gun->magazineCount : 0,
                       timeLimit(e, level));
    if (!clickWhenReady(s, "playButton", dt, 120)) return lose("the play button never took a click");
    const double start = e.time().time;

    const int frameLimit = static_cast<int>(kLevelRealSeconds / dt);
    engine::Ref<GameObject> inFlight;
    std::string target;
    // Marksman: the bot holds its breath before each shot (and holds nothing as a level starts: a level lost
    // mid-breath leaves the button down).
    bool holding = false;
    if (marksman) e.input().releaseButton(kBreathButton);
    auto breathe = [&](bool hold) {
        if (hold == holding) return;
        if (hold) e.input().pressButton(kBreathButton);
        else e.input().releaseButton(kBreathButton);
        holding = hold;
    };
    for (int frame = 0; frame < frameLimit; ++frame) {
        levelplay::GameDialogs_KT7* dialogs = levelplay::GameDialogs_KT7::instance.get();
        if (!dialogs) return lose("the scene has no dialogs");
        if (panelShown(dialogs->successPanel)) {
            result.won = true;
            result.gameSeconds = e.time().time - start;
            if (auto* rating = e.findObjectOfType<levelplay::LevelRating>(); rating && rating->rated) {
                result.stars = rating->stars;
                result.score = rating->score;
            }
            out << fmt::format("  won in {:.1f} s of game time with {} shots: {} star{}, score {}\n", result.gameSeconds,
                               result.shots, result.stars, result.stars == 1 ? "" : "s", result.score);
            return result;
        }
        if (panelShown(dialogs->failedPanel)) {
            result.gameSeconds = e.time().time - start;
            range::GirlAnimations* walker = range::GirlAnimations::instance.get();
            std::string why = walker && walker->moveState() == range::WalkerState::Dead ? "the walker was hit"
                              : levelplay::TimeController::isTimeOver ? "the time ran out"
                                                                      : "the magazine ran empty";
            out << fmt::format("  lost after {:.1f} s of game time: {}\n", result.gameSeconds, why);
            return lose(why);
        }
        gun = rifle::findActiveRifle(e);
        levelplay::ObjectiveHandler* tracker = levelplay::ObjectiveHandler::instance.get();
        if (inFlight.get() == nullptr && !target.empty()) {
            // The last bullet is gone: say what it met.
            std::string met = s.hits().empty() ? "nothing" : s.hits().front();
            const int left = tracker ? tracker->Enemies : 0;
            out << fmt::format("  shot {} at {}: hit {}, {} bottle{} left\n", result.shots, target, met, left,
                               left == 1 ? "" : "s");
            target.clear();
        }
        // Wait for the intro to hand the objectives over, for the bolt, and for the last bullet to land.
        range::ScopeSway* sway = marksman ? marksmanSway() : nullptr;
        if (marksman && !sway) return lose("the range has no Marksman scope");
        if (sway && gun && tracker && tracker->Started && target.empty() && gun->canFire() && e.time().timeScale > 0.f) {
            // A full breath first, then hold it and wait for the drift to settle where the aim is.
            if (!holding) {
                if (sway->gaspLeft <= 0.f && sway->breathLeft >= sway->breathSeconds - 1e-3f) breathe(true);
            } else if (sway->gaspLeft > 0.f) {
                breathe(false);
            } else if (sway->steadying && glm::length(sway->sway) <= kSteadyEnough) {
                std::vector<range::BreakableObject*> standing = standingBottles(e);
                const glm::vec3 eye = gun->shotLine().origin;
                std::sort(standing.begin(), standing.end(), [&](auto* a, auto* b) {
                    return glm::distance(aimPoint(*a), eye) < glm::distance(aimPoint(*b), eye);
                });
                for (range::BreakableObject* bottle : standing) {
                    const glm::vec3 point = aimPoint(*bottle);
                    const glm::vec3 dir = correctedDirection(*gun, point);
                    const CurveCheck curve = curveOfFire(e, *gun, *bottle, dir, false);
                    if (!curve.reachesBottle || curve.walkerNear) continue;
                    if (!aimAlong(e, *gun, dir).empty()) break;
                    s.hits().clear();
                    const int before = gun->shotsFired;
                    if (!rifle::fireActiveRifle(e).empty() || gun->shotsFired == before) break;
                    breathe(false);
                    ++result.shots;
                    inFlight = gun->lastBullet;
                    const glm::vec2 off = heldOff(glm::normalize(point - gun->sightTransform().position()), dir);
                    target = fmt::format("{} {} (held {:.2f} deg over, {:.2f} deg {})", bottle->gameObject().name,
                                         vec(point), off.y, std::abs(off.x), off.x < 0.f ? "left" : "right");
                    break;
                }
            }
        }
        if (!marksman && gun && tracker && tracker->Started && target.empty() && gun->canFire() && e.time().timeScale > 0.f) {
            std::vector<range::BreakableObject*> standing = standingBottles(e);
            const glm::vec3 eye = gun->shotLine().origin;
            std::sort(standing.begin(), standing.end(), [&](auto* a, auto* b) {
                return glm::distance(aimPoint(*a), eye) < glm::distance(aimPoint(*b), eye);
            });
            for (range::BreakableObject* bottle : standing) {
                if (!lineOfFire(e, *bottle, false).empty()) continue;
                s.hits().clear();
                const int before = gun->shotsFired;
                if (!rifle::fireActiveRifle(e).empty() || gun->shotsFired == before) break;
                ++result.shots;
                inFlight = gun->lastBullet;
                target = fmt::format("{} {}", bottle->gameObject().name, vec(aimPoint(*bottle)));
                break;
            }
        }
        s.frame(dt);
    }
    result.gameSeconds = e.time().time - start;
    out << fmt::format("  gave up after {:.0f} real seconds\n", kLevelRealSeconds);
    return lose("no result after " + fmt::format("{:.0f}", kLevelRealSeconds) + " real seconds");
}

// Plays first..last in one session; after a win it clicks next while that leads to the following level.
std::vector<LevelOutcome> playRange(Session& s, int first, int last, float dt, std::ostream& out, std::ostream& err,
                                    bool stopAtLoss, bool marksman = false) {
    std::vector<LevelOutcome> outcomes;
    bool loaded = false;
    for (int level = first; level <= last; ++level) {
        if (!loaded && !s.enterLevel(level, err)) {
            outcomes.push_back({level, false, "the gameplay scene did not start", 0.0, 0});
            break;
        }
        LevelOutcome outcome = playLevel(s, level, dt, out, marksman);
        outcomes.push_back(outcome);
        loaded = false;
        if (!outcome.won) {
            if (stopAtLoss) break;
            continue;
        }
        if (level == last || level + 1 > levelplay::kMostOpenLevels) continue;
        // The success dialog's next button stores the next level and reloads the scene.
        engine::Engine& e = s.e();
        if (!clickWhenReady(s, "successNext", dt, 60) || !e.sceneChangePending()) continue;
        for (int i = 0; i < 10 && e.sceneChangePending(); ++i) s.frame(dt);
        loaded = !e.sceneChangePending() && e.activeSceneName() == kGameplayScene &&
                 e.store().getInt(levelplay::keys::CurrentLevel) == level + 1;
        if (loaded) out << fmt::format("  next: level {}\n", level + 1);
    }
    return outcomes;
}

} // namespace

std::optional<std::pair<int, int>> parseLevelRange(const std::string& text) {
    static const std::regex pattern(R"(^\s*(\d{1,2})\s*(?:-\s*(\d{1,2}))?\s*$)");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) return std::nullopt;
    int a = std::stoi(m[1]);
    int b = m[2].matched ? std::stoi(m[2]) : a;
    if (a < 1 || b > kLevelCount || a > b) return std::nullopt;
    return std::make_pair(a, b);
}

std::string allLevels() { return fmt::format("1-{}", kLevelCount); }

int runAutoplay(const AutoplayOptions& options, std::ostream& out, std::ostream& err) {
    Session s(options.stop);
    if (!s.open(options.scenesDir, options.dataDir, options.dataLock, options.seed, err)) return 2;
    if (levelplay::rangeMode(s.e().store()) != options.mode) levelplay::setRangeMode(s.e().store(), options.mode);
    const bool marksman = options.mode == levelplay::RangeMode::Marksman;
    std::vector<LevelOutcome> outcomes;
    try {
        outcomes = playRange(s, options.firstLevel, options.lastLevel, options.frameSeconds, out, err, false, marksman);
    } catch (const Session::Stopped&) {
        s.e().quit();
        out << "stopped\n";
        return 1;
    }
    int won = static_cast<int>(std::count_if(outcomes.begin(), outcomes.end(), [](auto& o) { return o.won; }));
    const int played = options.lastLevel - options.firstLevel + 1;
    out << fmt::format("{} of {} levels won\n", won, played);
    return won == played ? 0 : 1;
}

// ---------------------------------------------------------------- validate

namespace {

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
            return fmt::format("the player does not face the bottle at {}", vec(aimPoint(*b)));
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
                               vec(aimPoint(*b)));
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
                           vec(aimPoint(*waiting.front())), lastBlocker);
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

int runValidate(const fs::path& scenesDir, std::ostream& out, std::ostream& err, const std::function<bool()>& stop) {
    Session s(stop);
    if (!s.open(scenesDir, std::nullopt, nullptr, 1, err)) return 2;
    try {
        return validateLevels(s, scenesDir, out, err);
    } catch (const Session::Stopped&) {
        s.e().quit();
        out << "stopped\n";
        return 1;
    }
}
