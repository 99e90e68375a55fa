#include "Fonts.h"

#include "engine/base/FileRead.h"

#include <stb_truetype.h>

#include <cstdlib>

namespace sdl {

namespace {

// Pixel sizes baked into the atlas. The top one covers the frame-time display (h/10) up to 1080p.
constexpr float kSizes[] = {15.f, 22.f, 32.f, 48.f, 72.f, 108.f};

// The interface's renderer uploads the atlas as colour pixels; converted here, on the loading worker, the atlas
// keeps them and the window's thread only copies them to the driver.
void toRgba(ImFontAtlas& atlas) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
}

} // namespace

std::filesystem::path findUiFont() {
    if (const char* env = std::getenv("SNIPER_RANGE_FONT"); env && *env && std::filesystem::exists(env)) return env;
    const char* candidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/local/share/fonts/DejaVuSans.ttf",
    };
    for (const char* c : candidates)
        if (std::filesystem::exists(c)) return c;
    return {};
}

bool FontSet::load(std::string& note) {
    atlas_ = std::make_unique<ImFontAtlas>();
    ImFontAtlas& atlas = *atlas_;
    fonts_.clear();
    file_ = findUiFont();
    std::vector<unsigned char> data;
    engine::FileReadError ignored;
    if (auto bytes = file_.empty() ? std::nullopt : engine::readWholeFile(file_, ignored))
        data.assign(bytes->begin(), bytes->end());
    auto builtIn = [&](std::string why) {
        atlas.Clear();
        note = std::move(why);
        fonts_.clear();
        fonts_.emplace_back(13.f, atlas.AddFontDefault());
        atlas.Build();
        toRgba(atlas);
        return false;
    };
    if (data.empty())
        return builtIn("the UI typeface (DejaVu Sans, package fonts-dejavu-core) was not found; using the built-in font");
    // ImGui stops the whole game on a file that is not a typeface; its own first test, made here beforehand.
    stbtt_fontinfo info;
    const int offset = data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset))
        return builtIn("the UI typeface " + file_.string() + " is not a typeface; using the built-in font");
    // Latin-1 and the stars of the ratings (U+2605, U+2606).
    static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2605, 0x2606, 0};
    for (float size : kSizes) {
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;  // the atlas takes a copy of its own
        config.OversampleH = size < 30.f ? 2 : 1;
        config.OversampleV = 1;
        config.PixelSnapH = true;
        ImFont* f = atlas.AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), size, &config,
                                                   kRanges);
        if (f) fonts_.emplace_back(size, f);
    }
    if (fonts_.empty() || !atlas.Build())
        return builtIn("the UI typeface " + file_.string() + " could not be read; using the built-in font");
    // The glyphs are baked: the atlas's copies of the file (one a size, 0.75 MB each) are not needed again.
    atlas.ClearInputData();
    toRgba(atlas);
    return true;
}

ImFont* FontSet::pick(float pixels) const {
    if (fonts_.empty()) return ImGui::GetFont();
    for (auto& [size, font] : fonts_)
        if (size >= pixels - 0.5f) return font;
    return fonts_.back().second;
}

} // namespace sdl
