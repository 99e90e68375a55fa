// At night what the player shoots at must still stand out: a bottle of level 13 and a soldier of the arena's free
// battle (always at night) differ from what lies around them about as much as a bottle of the desert's daylight.

#include "WindowTestSupport.h"

#include "app/GameTypes.h"
#include "app/WindowPlay.h"

#include "engine/core/Scene.h"
#include "engine/data/Store.h"
#include "engine/interface/Ui.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "levelplay/GlobalScripts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

const glm::ivec2 kSize{1280, 720};

float luminanceAt(const sdl::Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
}

// The screen box (top-left origin, whole pixels) round everything an object draws, or nothing when it is not in
// front of the camera and on the screen.
std::optional<sdltest::Region> screenBox(engine::Engine& e, engine::GameObject& go) {
    engine::Camera* camera = nullptr;
    for (engine::Camera* c : e.findObjectsOfType<engine::Camera>())
        if (c->enabled && c->gameObject().activeInHierarchy()) camera = c;
    if (!camera) return std::nullopt;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (engine::MeshRenderer* part : go.getComponentsInChildren<engine::MeshRenderer>()) {
        const engine::Bounds b = part->worldBounds();
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y, corner & 4 ? b.max.z : b.min.z};
            const glm::vec3 at = camera->worldToScreenPoint(p, kSize);
            if (at.z <= 0.f) return std::nullopt;
            x0 = std::min(x0, at.x), x1 = std::max(x1, at.x);
            y0 = std::min(y0, kSize.y - at.y), y1 = std::max(y1, kSize.y - at.y);
        }
    }
    const sdltest::Region r{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                            static_cast<int>(std::ceil(x1 - x0)) + 1, static_cast<int>(std::ceil(y1 - y0)) + 1};
    const int margin = std::max(r.w, r.h) + 2;
    if (r.x - margin < 0 || r.y - margin < 0 || r.x + r.w + margin > kSize.x || r.y + r.h + margin > kSize.y) return std::nullopt;
    return r;
}

// What a player sees of an object: how far its pixels stand from their surroundings (the most differing quarter of
// the pixels in its box, against the mean of a ring round the box as wide as the box is large; mixed pixels at
// the edges and background seen through a thin neck count little this way), and how lit it is itself (the mean of
// its brightest quarter: a black silhouette stands out from snow but shows nothing of what it is).
struct Seen {
    float contrast = 0.f;
    float lit = 0.f;
};

float brightestQuarter(std::vector<float> values) {
    std::sort(values.rbegin(), values.rend());
    const size_t quarter = std::max<size_t>(1, values.size() / 4);
    double sum = 0.0;
    for (size_t i = 0; i < quarter && i < values.size(); ++i) sum += values[i];
    return static_cast<float>(sum / static_cast<double>(quarter));
}

Seen seen(const sdl::Image& shot, sdltest::Region box) {
    const int margin = std::max(box.w, box.h);
    double ring = 0.0;
    int ringCount = 0;
    for (int y = box.y - margin; y < box.y + box.h + margin; ++y)
        for (int x = box.x - margin; x < box.x + box.w + margin; ++x) {
            if (x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h) continue;
            ring += luminanceAt(shot, x, y);
            ++ringCount;
        }
    const float around = static_cast<float>(ring / std::max(ringCount, 1));
    std::vector<float> differences, levels;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            levels.push_back(luminanceAt(shot, x, y));
            differences.push_back(std::abs(levels.back() - around));
        }
    return {brightestQuarter(differences), brightestQuarter(levels)};
}

// The medians over the objects tagged `tag` that are on the screen, in a window where `reach` has set the scene
// up; nothing when the window cannot open here.
std::optional<Seen> medianSeen(const std::function<void(sdltest::WindowRig&)>& reach, const char* tag, int& count) {
    sdltest::freshLaunch();
    sdltest::WindowRig rig(kSize, registerGameTypes);
    if (!rig.backend) return std::nullopt;
    prepareGameEngine(*rig.engine);
    reach(rig);
    rig.frames(20, 0.05f);
    const sdl::Image shot = rig.shot();
    std::vector<float> contrasts, lits;
    for (auto& go : rig.engine->activeScene()->objects()) {
        if (go->tag != tag || !go->activeInHierarchy()) continue;
        if (auto box = screenBox(*rig.engine, *go)) {
            const Seen s = seen(shot, *box);
            contrasts.push_back(s.contrast);
            lits.push_back(s.lit);
        }
    }
    levelplay::GlobalScripts::reset();
    count = static_cast<int>(contrasts.size());
    if (contrasts.empty()) return Seen{};
    const auto median = [](std::vector<float>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return Seen{median(contrasts), median(lits)};
}

void playRangeLevel(sdltest::WindowRig& rig, int level) {
    prepareLevelStart(rig.engine->store(), level);
    ASSERT_TRUE(rig.enter("GamePlay_KT7"));
    rig.frames(3, 0.05f);
    ASSERT_TRUE(rig.engine->find("playButton")->getComponent<engine::UiButton>()->click());
}

// Measured on the desert's level 1 in daylight (1280 x 720, the software renderer): its bottles stand out from
// what surrounds them by about 84 luminance steps (of 255) and their lit parts reach about 200. A night scene must
// give at least half the contrast and a third of the light. Before the night had its moon over the player's
// shoulder and its moonlit haze, level 13's bottles measured 30 (the threshold is 42); now 44, and lit to 85.
constexpr float kContrastShare = 0.5f, kLightShare = 0.33f;

TEST(NightReadability, BottlesAndSoldiersStandOutAtNightAsBottlesDoByDay) {
    int count = 0;
    const std::optional<Seen> day = medianSeen([](sdltest::WindowRig& rig) { playRangeLevel(rig, 1); }, "BreakableGlass", count);
    if (!day) GTEST_SKIP() << "no OpenGL 3.3 window here";
    ASSERT_GE(count, 2) << "the bottles of level 1 are in view";

    const std::optional<Seen> night = medianSeen([](sdltest::WindowRig& rig) { playRangeLevel(rig, 13); }, "BreakableGlass", count);
    ASSERT_GE(count, 2) << "the bottles of level 13 are in view";
    const std::optional<Seen> battle = medianSeen(
        [](sdltest::WindowRig& rig) {
            levelplay::GlobalScripts::CurrLevelIndex = 10;
            rig.engine->store().setInt("Mode", 2);
            rig.engine->store().setInt("Enviroment", 3);
            ASSERT_TRUE(rig.enter("GamePlay"));
        },
        "Enemy", count);
    ASSERT_GE(count, 1) << "a soldier of the free battle is in view";
    for (auto [name, s] : {std::pair{"level 13", *night}, std::pair{"free battle", *battle}}) {
        SCOPED_TRACE(name);
        EXPECT_GE(s.contrast, day->contrast * kContrastShare) << "day " << day->contrast;
        EXPECT_GE(s.lit, day->lit * kLightShare) << "day " << day->lit;
    }
    std::printf("day %.1f/%.1f, level 13 %.1f/%.1f, free battle %.1f/%.1f\n", day->contrast, day->lit, night->contrast,
                night->lit, battle->contrast, battle->lit);
}

} // namespace
