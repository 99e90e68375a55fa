#include "ReplayOverlay.h"

#include "engine/interface/Ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// The HUD's backing plates, and its words on them.
const engine::Color kPlate{0.02f, 0.03f, 0.05f, 0.5f};
const engine::Color kWords{1.f, 1.f, 1.f, 1.f};
const engine::Color kKeys{1.f, 0.86f, 0.35f, 1.f};
const engine::Color kMark{0.9f, 0.2f, 0.15f, 1.f};
const engine::Color kTrack{1.f, 1.f, 1.f, 0.25f};

std::string clock(double seconds) {
    const long whole = std::lround(std::floor(std::max(0.0, seconds)));
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

} // namespace

ReplayControl replayControlOf(const std::string& key) {
    if (key == "Space" || key == "Pad a" || key == "Pad start") return ReplayControl::Pause;
    if (key == "Right" || key == "2" || key == "Pad rightshoulder" || key == "Pad dpright") return ReplayControl::Faster;
    if (key == "End" || key == "Pad y") return ReplayControl::Skip;
    if (key == "Escape" || key == "Pad b" || key == "Pad back") return ReplayControl::Leave;
    return ReplayControl::None;
}

std::vector<engine::GuiDraw> replayOverlay(glm::ivec2 screen, const ReplayShown& shown) {
    const float s = engine::uiScale(screen);
    std::vector<engine::GuiDraw> out;
    // Reference pixels from the right-hand column's left edge, as the HUD's timer plate above it is placed.
    constexpr float kLeft = 0.f, kWidth = 280.f, kTop = 150.f;
    const float x0 = static_cast<float>(screen.x) - (kWidth + 10.f) * s;
    auto at = [s, x0](float x, float y, float w, float h) { return engine::Rect{x0 + x * s, y * s, w * s, h * s}; };
    auto fill = [&](engine::Rect r, engine::Color c) { out.push_back({"fill", r, "", 14, c, "UpperLeft"}); };
    auto label = [&](engine::Rect r, std::string text, float px, engine::Color c, const char* align) {
        out.push_back({"label", r, std::move(text), static_cast<int>(std::lround(px * s)), c, align});
    };

    // At the right, under the timer and above the rifle: clear of the counts, the frame-time display, the level's
    // heading, the start card and the result dialogs (660 wide in the middle) and, in portrait, of the crosshair.
    fill(at(kLeft, kTop, kWidth, 80.f), kPlate);
    if (shown.paused && !shown.ended) {
        fill(at(kLeft + 12.f, kTop + 12.f, 5.f, 18.f), kWords);
        fill(at(kLeft + 21.f, kTop + 12.f, 5.f, 18.f), kWords);
    } else {
        fill(at(kLeft + 12.f, kTop + 14.f, 14.f, 14.f), kMark);
    }
    label(at(kLeft + 36.f, kTop + 6.f, 96.f, 30.f), "REPLAY", 26.f, kWords, "MiddleLeft");
    std::string state;
    if (shown.ended) state = "END";
    else {
        if (shown.paused) state = "PAUSED";
        if (shown.fast) state += state.empty() ? "2×" : " · 2×";
    }
    if (!state.empty()) label(at(kLeft + 132.f, kTop + 6.f, kWidth - 144.f, 30.f), state, 20.f, kKeys, "MiddleRight");
    const double part = shown.length > 0.0 ? std::clamp(shown.at / shown.length, 0.0, 1.0) : 1.0;
    fill(at(kLeft + 12.f, kTop + 42.f, kWidth - 24.f, 8.f), kTrack);
    if (part > 0.0) fill(at(kLeft + 12.f, kTop + 42.f, (kWidth - 24.f) * static_cast<float>(part), 8.f), kWords);
    label(at(kLeft + 12.f, kTop + 52.f, kWidth - 24.f, 24.f), clock(shown.at) + " / " + clock(shown.length), 20.f,
          kWords, "MiddleLeft");

    // The controls: the keyboard's key and the pad's button, then what it does now.
    struct Row {
        const char* keys;
        std::string does;
    };
    std::vector<Row> rows;
    if (!shown.ended) {
        rows.push_back({"Space · A", shown.paused ? "play on" : "pause"});
        rows.push_back({"Right · RB", shown.fast ? "normal speed" : "2× speed"});
        rows.push_back({"End · Y", "skip to the end"});
    }
    rows.push_back({"Esc · B", "leave the replay"});
    constexpr float kRow = 28.f, kControlsTop = kTop + 86.f;
    fill(at(kLeft, kControlsTop, kWidth, 10.f + kRow * static_cast<float>(rows.size())), kPlate);
    for (size_t i = 0; i < rows.size(); ++i) {
        const float y = kControlsTop + 5.f + kRow * static_cast<float>(i);
        label(at(kLeft + 12.f, y, 100.f, kRow), rows[i].keys, 20.f, kKeys, "MiddleLeft");
        label(at(kLeft + 112.f, y, kWidth - 124.f, kRow), rows[i].does, 20.f, kWords, "MiddleLeft");
    }
    return out;
}
