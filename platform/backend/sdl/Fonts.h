#pragma once

#include <imgui.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sdl {

// The UI typeface at a ladder of sizes in ImGui's font atlas. Text of any size is drawn with the nearest size at
// or above it, scaled down, so big titles and the h/10 frame-time display stay sharp.
class FontSet {
public:
    // Reads the typeface and bakes its ladder of sizes into an atlas of the set's own, for an ImGui context made
    // afterwards (it needs none, so it may run on a worker). Without the typeface on this machine ImGui's built-in
    // font stands in and `note` says so (false).
    bool load(std::string& note);
    // The baked atlas; it must outlive the ImGui context made with it.
    ImFontAtlas* atlas() const { return atlas_.get(); }
    // The font to draw text of this many pixels with (always a valid font once loaded).
    ImFont* pick(float pixels) const;
    // The inspector's font.
    ImFont* base() const { return fonts_.empty() ? nullptr : fonts_.front().second; }
    const std::filesystem::path& file() const { return file_; }

private:
    std::unique_ptr<ImFontAtlas> atlas_;
    std::vector<std::pair<float, ImFont*>> fonts_;
    std::filesystem::path file_;
};

// Where the UI typeface is looked for: $SNIPER_RANGE_FONT, then the usual system font folders.
std::filesystem::path findUiFont();

} // namespace sdl
