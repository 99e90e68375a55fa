#include "UiPainter.h"

#include "engine/data/Settings.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/interface/Gui.h"
#include "engine/interface/UiPointer.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cmath>

namespace sdl {

namespace {

// Alpha is clamped after scaling; ImGui's conversion saturates the colour channels itself.
ImU32 toU32(const engine::Color& c, float alphaScale = 1.f) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alphaScale, 0.f, 1.f)));
}

// Textured (or plain) quad; uv (0, 0) is the picture's bottom-left since textures keep row 0 at the bottom.
void drawImage(ImDrawList* list, GLuint texture, const engine::Rect& r, ImVec2 uvMin, ImVec2 uvMax, ImU32 color) {
    // Corner a is the top-left on screen and takes uvMin, so an upright picture needs uvMin (0, 1)
    // and uvMax (1, 0).
    ImVec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h);
    // Texture name 0 means no picture, and the rect is then filled with the plain colour.
    if (texture) list->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), a, b, uvMin, uvMax, color);
    else list->AddRectFilled(a, b, color);
}

// A radial cut from twelve o'clock, clockwise, covering `fill` of the turn.
// The scope picture is round: it keeps its square shape whatever the screen's, centred (plus the sway), and the
// rest of the screen is as black as the picture's edge.
constexpr std::string_view kScopePicture = "ScopeOverlay";

// A bright cross with a black edge and a gap in the middle, centred on `c`: the high-contrast reticle.
void drawStrongMark(ImDrawList* list, ImVec2 c, float arm, float gap, float thick) {
    const float edge = std::max(2.f, thick * 0.5f);
    const auto bar = [&](float x0, float y0, float x1, float y1, float grow, ImU32 color) {
        list->AddRectFilled(ImVec2(x0 - grow, y0 - grow), ImVec2(x1 + grow, y1 + grow), color);
    };
    for (int pass = 0; pass < 2; ++pass) {
        const float grow = pass == 0 ? edge : 0.f;
        const ImU32 color = pass == 0 ? IM_COL32(0, 0, 0, 255) : IM_COL32(255, 235, 40, 255);
        const float h = thick * 0.5f;
        bar(c.x - gap - arm, c.y - h, c.x - gap, c.y + h, grow, color);
        bar(c.x + gap, c.y - h, c.x + gap + arm, c.y + h, grow, color);
        bar(c.x - h, c.y - gap - arm, c.x + h, c.y - gap, grow, color);
        bar(c.x - h, c.y + gap, c.x + h, c.y + gap + arm, grow, color);
        bar(c.x - h, c.y - h, c.x + h, c.y + h, grow, color);
    }
}

void drawScope(ImDrawList* list, GLuint texture, const engine::Rect& r, glm::vec2 offset, bool strong) {
    const float side = std::min(r.w, r.h);
    const float x0 = r.x + (r.w - side) * 0.5f + offset.x, y0 = r.y + (r.h - side) * 0.5f + offset.y;
    const ImU32 black = IM_COL32(0, 0, 0, 255);
    const float rx1 = r.x + r.w, ry1 = r.y + r.h;
    list->PushClipRect(ImVec2(r.x, r.y), ImVec2(rx1, ry1), true);
    if (x0 > r.x) list->AddRectFilled(ImVec2(r.x, r.y), ImVec2(x0, ry1), black);
    if (x0 + side < rx1) list->AddRectFilled(ImVec2(x0 + side, r.y), ImVec2(rx1, ry1), black);
    if (y0 > r.y) list->AddRectFilled(ImVec2(x0, r.y), ImVec2(x0 + side, y0), black);
    if (y0 + side < ry1) list->AddRectFilled(ImVec2(x0, y0 + side), ImVec2(x0 + side, ry1), black);
    list->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), ImVec2(x0, y0),
                   ImVec2(x0 + side, y0 + side), ImVec2(0, 1), ImVec2(1, 0), IM_COL32_WHITE);
    // Over the picture's fine cross, on the true line of sight, a mark that no background swallows.
    if (strong) drawStrongMark(list, ImVec2(x0 + side * 0.5f, y0 + side * 0.5f), side * 0.06f, side * 0.012f, std::max(3.f, side * 0.006f));
    list->PopClipRect();
}

// Builds the cut as a fan of triangles around the centre, each with its own three vertices. A step
// is at most 1/64 of a turn: a fill of 0.25 gives 16 triangles.
void drawRadial(ImDrawList* list, GLuint texture, const engine::Rect& r, float fill, ImU32 color) {
    const int segments = std::max(2, static_cast<int>(std::ceil(64 * fill)));
    const ImVec2 c(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    auto point = [&](float t) {
        // Angle clockwise from the top; the point lies on the rect's edge so the picture is cut, not shrunk.
        float a = t * 2.f * 3.14159265f;
        float dx = std::sin(a), dy = -std::cos(a);
        // Stretches the unit direction until its longer component is 1, which puts the point on
        // the edge. At t = 0.125 both components are about 0.707, k is about 1.414 and the point
        // is the top right corner.
        float k = 1.f / std::max(std::abs(dx), std::abs(dy));
        return ImVec2(c.x + dx * k * r.w * 0.5f, c.y + dy * k * r.h * 0.5f);
    };
    // Screen y grows downwards and texture v upwards, hence the 1 minus; the lower bound on the
    // size avoids dividing by zero.
    auto uv = [&](ImVec2 p) { return ImVec2((p.x - r.x) / std::max(r.w, 1e-3f), 1.f - (p.y - r.y) / std::max(r.h, 1e-3f)); };
    // The texture has to be set before vertices are reserved, because it belongs to the draw
    // command they are added to.
    if (texture) list->PushTextureID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)));
    // Without a picture the vertices sample the white pixel of ImGui's font atlas, which leaves
    // just the colour.
    const ImVec2 whiteUv = ImGui::GetFontTexUvWhitePixel();
    // The reserved counts must match exactly what the loop writes: three vertices and three
    // indices per segment.
    list->PrimReserve(segments * 3, segments * 3);
    for (int i = 0; i < segments; ++i) {
        ImVec2 p0 = point(fill * i / segments), p1 = point(fill * (i + 1) / segments);
        for (ImVec2 p : {c, p0, p1}) list->PrimWriteVtx(p, texture ? uv(p) : whiteUv, color);
        // Writing a vertex advances the current index, so three back is the first vertex of this
        // triangle.
        ImDrawIdx base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx - 3);
        list->PrimWriteIdx(base);
        list->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1));
        list->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2));
    }
    if (texture) list->PopTextureID();
}

// Converts a retained UI rect, measured from the bottom of the screen, to ImGui's origin at the
// top.
engine::Rect topLeft(const engine::Rect& r, glm::ivec2 screen) { return r.flippedY(static_cast<float>(screen.y)); }

// Text grown by the player's text size, as far as its rect allows: one line still fits the rect's height (a label
// never spills over the one beneath) and a text that fitted the rect's width on its lines still does (it does not
// break into more lines over its neighbours); never smaller than it was made.
float grown(const FontSet& fonts, const std::string& text, float pixels, float factor, const engine::Rect& r) {
    if (factor <= 1.f || text.empty()) return pixels;
    float size = std::max(pixels, std::min(pixels * factor, r.h));
    const auto width = [&](float px) { return fonts.pick(px)->CalcTextSizeA(px, FLT_MAX, 0.f, text.c_str()).x; };
    if (width(pixels) <= r.w) {
        const float w = width(size);
        // A little short of the edge: the wrapping measures the same text at the size it picks.
        if (w > r.w) size = std::max(pixels, size * r.w / w * 0.96f);
    }
    return size;
}

// A name that matches none of the nine anchors falls back to the upper left.
engine::TextAnchor anchorNamed(const std::string& name) {
    for (int i = 0; i < 9; ++i)
        if (name == engine::textAnchorName(static_cast<engine::TextAnchor>(i))) return static_cast<engine::TextAnchor>(i);
    return engine::TextAnchor::UpperLeft;
}

} // namespace

// Splits the text into lines before drawing anything, because vertical alignment needs the line
// count. Nothing is clipped here, so text too large for the rect runs over its edges.
void drawText(ImDrawList* list, const FontSet& fonts, const engine::Rect& rect, const std::string& text, float pixels,
              ImU32 color, engine::TextAnchor anchor, bool wrap) {
    if (text.empty() || pixels <= 0.5f) return;
    ImFont* font = fonts.pick(pixels);
    // The wrap call takes a scale, the measuring and drawing calls a pixel size; a 32 pixel font
    // drawn at 24 has scale 0.75.
    const float scale = pixels / font->FontSize;
    struct Line {
        const char* b;
        const char* e;
    };
    std::vector<Line> lines;
    const char* s = text.data();
    const char* end = s + text.size();
    // Equality is allowed so that a trailing newline still yields a last, empty line: "a\n" counts
    // as two lines.
    while (s <= end) {
        const char* nl = std::find(s, end, '\n');
        const char* p = s;
        do {
            const char* cut = nl;
            if (wrap && rect.w > 1.f) {
                cut = font->CalcWordWrapPositionA(scale, p, nl, rect.w);
                // Without this step p would stay in place and the loop would not end.
                if (cut == p && p < nl) ++cut;  // a word wider than the rect still shows
            }
            // Trailing spaces are left out so that centring and right alignment measure only what
            // is visible.
            const char* lineEnd = cut;
            while (lineEnd > p && (lineEnd[-1] == ' ')) --lineEnd;
            lines.push_back({p, lineEnd});
            p = cut;
            while (p < nl && *p == ' ') ++p;
        } while (p < nl);
        if (nl == end) break;
        s = nl + 1;
    }
    const float lineHeight = pixels;
    const float total = lineHeight * static_cast<float>(lines.size());
    // Anchors are numbered row by row in threes: 5 gives column 2 and row 1, right-aligned at
    // middle height.
    const int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    float y = row == 0 ? rect.y : row == 1 ? rect.y + (rect.h - total) * 0.5f : rect.y + rect.h - total;
    for (const Line& l : lines) {
        const float w = font->CalcTextSizeA(pixels, FLT_MAX, 0.f, l.b, l.e).x;
        const float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.w - w) * 0.5f : rect.x + rect.w - w;
        // Whole pixel positions keep the glyphs sharp; an empty line draws nothing but still moves
        // y down.
        if (l.e > l.b) list->AddText(font, pixels, ImVec2(std::floor(x), std::floor(y)), color, l.b, l.e);
        y += lineHeight;
    }
}

void UiPainter::draw(engine::Engine& engine, ImDrawList* list, glm::ivec2 screen) {
    engine::UiPointer& pointer = engine::uiPointer(engine);
    pointer.refreshHover();
    focusShown_ = pointer.showFocus() ? pointer.focused() : nullptr;
    textScale_ = static_cast<float>(std::atoi(engine.settings().choiceName(engine::setting::TextSize).c_str())) / 100.f;
    if (textScale_ <= 0.f) textScale_ = 1.f;
    // The scope's picture lies under the retained UI, so the HUD, the sliders and the dialogs stay readable over
    // its dark border, and so does what the pass asked to have there; the rest of it draws on top of everything.
    drawGuiPass(engine, list, GuiLayer::Under);
    std::vector<engine::UiCanvas*> canvases = engine.findObjectsOfType<engine::UiCanvas>();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const engine::UiCanvas* a, const engine::UiCanvas* b) { return a->sortOrder < b->sortOrder; });
    for (engine::UiCanvas* canvas : canvases)
        drawTree(engine, canvas->gameObject(), list, screen, canvas->scaleFactor(screen));
    drawGuiPass(engine, list, GuiLayer::Rest);
}

void UiPainter::drawTree(engine::Engine& engine, engine::GameObject& go, ImDrawList* list, glm::ivec2 screen, float scale) {
    // Skips the whole subtree. The check covers the parents too, since a nested canvas starts here
    // without them having been visited.
    if (!go.activeInHierarchy() || go.isMarkedForRemoval()) return;
    drawElement(engine, go, list, screen, scale);
    for (engine::Transform* child : go.transform().children()) {
        engine::GameObject& c = child->gameObject();
        if (c.getComponent<engine::UiCanvas>()) continue;  // a nested canvas draws in its own turn
        drawTree(engine, c, list, screen, scale);
    }
}

void UiPainter::drawElement(engine::Engine& engine, engine::GameObject& go, ImDrawList* list, glm::ivec2 screen, float scale) {
    auto* rectComponent = go.getComponent<engine::UiRect>();
    engine::Rect r = rectComponent ? topLeft(rectComponent->rectOnScreen(screen), screen)
                                   : engine::Rect{0.f, 0.f, static_cast<float>(screen.x), static_cast<float>(screen.y)};
    if (auto* panel = go.getComponent<engine::UiPanel>()) {
        list->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), toU32(panel->color));
    }
    if (auto* image = go.getComponent<engine::UiImage>()) {
        GLuint tex = textures_.get(image->texture);
        const float fill = image->fillAmount();
        const ImU32 color = toU32(image->color);
        if (fill >= 1.f) {
            drawImage(list, tex, r, ImVec2(0, 1), ImVec2(1, 0), color);
        } else if (fill > 0.f) {
            switch (image->fillMethod) {
            case engine::FillMethod::Horizontal:
                drawImage(list, tex, {r.x, r.y, r.w * fill, r.h}, ImVec2(0, 1), ImVec2(fill, 0), color);
                break;
            case engine::FillMethod::Vertical:
                drawImage(list, tex, {r.x, r.y + r.h * (1.f - fill), r.w, r.h * fill}, ImVec2(0, fill), ImVec2(1, 0), color);
                break;
            case engine::FillMethod::Radial360: drawRadial(list, tex, r, fill, color); break;
            }
        }
    }
    if (auto* slider = go.getComponent<engine::UiSlider>()) {
        const float t = slider->normalizedValue();
        const float trackH = std::max(4.f, r.h * 0.3f);
        const float cy = r.y + r.h * 0.5f;
        const ImU32 dim = slider->interactable ? 255 : 140;
        list->AddRectFilled(ImVec2(r.x, cy - trackH * 0.5f), ImVec2(r.x + r.w, cy + trackH * 0.5f), IM_COL32(30, 30, 35, 200), trackH * 0.5f);
        list->AddRectFilled(ImVec2(r.x, cy - trackH * 0.5f), ImVec2(r.x + r.w * t, cy + trackH * 0.5f),
                            IM_COL32(90, 170, 240, dim), trackH * 0.5f);
        const float knob = std::max(6.f, r.h * 0.45f);
        list->AddCircleFilled(ImVec2(r.x + r.w * t, cy), knob, IM_COL32(240, 240, 240, dim));
    }
    if (auto* button = go.getComponent<engine::UiButton>()) {
        // Hover, press, focus and the greyed look of a disabled button, drawn with the button itself so that
        // whatever lies over it (a loading panel) covers them too.
        ImVec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h);
        if (!button->interactable) list->AddRectFilled(a, b, IM_COL32(40, 40, 40, 110));
        else if (button->pressed) list->AddRectFilled(a, b, IM_COL32(0, 0, 0, 70));
        else if (button->hovered) list->AddRectFilled(a, b, IM_COL32(255, 255, 255, 40));
        if (focusShown_ == button)
            list->AddRect(ImVec2(a.x - 2, a.y - 2), ImVec2(b.x + 2, b.y + 2), IM_COL32(255, 220, 90, 230), 3.f, 0, 3.f);
    }
    if (auto* text = go.getComponent<engine::UiText>())
        drawText(list, fonts_, r, text->text, grown(fonts_, text->text, static_cast<float>(text->fontSize) * scale, textScale_, r),
                 toU32(text->color), text->alignment);
    (void)engine;
}

void UiPainter::drawGuiPass(engine::Engine& engine, ImDrawList* list, GuiLayer layer) {
    drawGui(engine, list, engine::gui(engine).lastPass(), layer);
}

void UiPainter::drawOver(engine::Engine& engine, ImDrawList* list, const std::vector<engine::GuiDraw>& drawn) {
    drawGui(engine, list, drawn, GuiLayer::Rest);
}

void UiPainter::drawGui(engine::Engine& engine, ImDrawList* list, const std::vector<engine::GuiDraw>& drawn, GuiLayer layer) {
    for (const engine::GuiDraw& d : drawn) {
        const bool scope = d.kind == "texture" && d.text == kScopePicture;
        if ((scope || d.underInterface) != (layer == GuiLayer::Under)) continue;
        const engine::Rect& r = d.rect;
        const ImVec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h);
        const ImU32 color = toU32(d.color);
        const engine::TextAnchor anchor = anchorNamed(d.align);
        const float px = grown(fonts_, d.text, static_cast<float>(d.fontSize), textScale_, r);
        if (d.kind == "label") {
            drawText(list, fonts_, r, d.text, px, color, anchor);
        } else if (d.kind == "box") {
            list->AddRectFilled(a, b, IM_COL32(20, 20, 20, 150), 3.f);
            drawText(list, fonts_, {r.x + 4, r.y + 3, r.w - 8, r.h - 6}, d.text, px, color, engine::TextAnchor::UpperCenter);
        } else if (d.kind == "button") {
            const glm::vec2 m = engine.input().mousePosition();
            bool over = r.contains({m.x, static_cast<float>(engine.input().screenSize().y) - m.y});
            list->AddRectFilled(a, b, over ? IM_COL32(85, 85, 95, 220) : IM_COL32(55, 55, 62, 220), 3.f);
            list->AddRect(a, b, IM_COL32(140, 140, 150, 200), 3.f);
            drawText(list, fonts_, {r.x + 4, r.y + 2, r.w - 8, r.h - 4}, d.text, px, color, anchor);
        } else if (d.kind == "fill") {
            list->AddRectFilled(a, b, color);
        } else if (d.kind == "texture") {
            GLuint tex = textures_.get(engine.assets().find<engine::Texture>(d.text));
            if (!tex) continue;
            if (scope) {
                drawScope(list, tex, r, scopeOffset, engine.settings().flag(engine::setting::HighContrastReticle));
                continue;
            }
            drawImage(list, tex, r, ImVec2(0, 1), ImVec2(1, 0), IM_COL32_WHITE);
        }
    }
}

} // namespace sdl
