// Textures: tiling surface detail (grey, tinted by the material's colour), the scope overlay and the icons.

#include "Noise.h"
#include "Procedural.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace procedural {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

// Fills a texture from f(u, v) in [0, 1]² (v up, row 0 at the bottom), colour and alpha in [0, 1].
std::shared_ptr<engine::Texture> paint(const char* name, int size, const std::function<vec4(float, float)>& f) {
    auto t = std::make_shared<engine::Texture>();
    t->name = name;
    t->width = t->height = size;
    t->rgba.resize(static_cast<size_t>(size) * size * 4);
    const float inv = 1.f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples at texel centres, so u and v never reach 0 or 1. The clamp must come before
            // the byte conversion: patterns may overshoot, and 1.0 has to land on 255.
            vec4 c = glm::clamp(f((static_cast<float>(x) + 0.5f) * inv, (static_cast<float>(y) + 0.5f) * inv), 0.f, 1.f);
            unsigned char* px = &t->rgba[(static_cast<size_t>(y) * size + x) * 4];
            for (int k = 0; k < 4; ++k) px[k] = static_cast<unsigned char>(std::lround(c[k] * 255.f));
        }
    }
    return t;
}

vec4 grey(float v) { return {v, v, v, 1.f}; }

// Antialiased coverage of a shape from its signed distance (negative inside), in texture units.
float cover(float distance, float pixel) { return std::clamp(0.5f - distance / pixel, 0.f, 1.f); }

// Outside, the first term is the distance to the nearest edge or corner; inside, it is 0 and the
// second gives the negative depth. At the centre of a box with half size (0.3, 0.22) the result is
// -0.22. Subtracting a radius from the result grows the box and rounds its corners.
float boxDistance(vec2 p, vec2 centre, vec2 half) {
    vec2 d = glm::abs(p - centre) - half;
    return glm::length(glm::max(d, vec2(0))) + std::min(std::max(d.x, d.y), 0.f);
}

// Over-blends a colour with coverage a.
vec4 over(vec4 below, vec4 colour, float a) {
    // Colours are stored unmultiplied by alpha, hence the division by outA. Half coverage over a
    // clear texel keeps the full colour at alpha 0.5, so edges don't darken. Only a sets the
    // opacity; colour.w is not read.
    float outA = a + below.w * (1.f - a);
    if (outA <= 0.f) return vec4(0);
    vec3 rgb = (vec3(colour) * a + vec3(below) * below.w * (1.f - a)) / outA;
    return {rgb, outA};
}

// A noise lookup meets itself at the tile edge when the scale on u or v is a whole multiple of the
// period passed with it: u * 8 with period 8 ends where it began. Keep the two in step when
// changing either.
void addSurfaces(engine::AssetRegistry& r) {
    const int n = 128;
    r.add(paint("Noise", n, [](float u, float v) { return grey(0.7f + 0.3f * tiledFbm({u * 8, v * 8}, 8, 3, 101)); }));
    r.add(paint("WoodGrain", n, [](float u, float v) {
        float warp = tiledFbm({u * 4, v * 4}, 4, 3, 102);
        float ring = 0.5f + 0.5f * std::sin((u * 24.f + warp * 6.f) * 6.2831853f);
        return grey(0.68f + 0.22f * ring + 0.1f * tiledNoise({u * 64, v * 4}, 64, 103));
    }));
    r.add(paint("SandRipples", n, [](float u, float v) {
        float warp = tiledFbm({u * 4, v * 4}, 4, 2, 104);
        // 16 whole cycles over v, so the sine closes at the edge; the warp, itself periodic,
        // shifts the crests by up to 2 cycles.
        float ripple = 0.5f + 0.5f * std::sin((v * 16.f + warp * 2.f) * 6.2831853f);
        return grey(0.8f + 0.08f * ripple + 0.12f * tiledNoise({u * 128, v * 128}, 128, 105));
    }));
    r.add(paint("GrassBlades", n, [](float u, float v) {
        // On 128 texels a cell is 1 texel wide and 4 tall, which stretches the noise into upright
        // strokes. The pattern repeats four times across u.
        float blades = tiledNoise({u * 128, v * 32}, 32, 106);
        float patches = tiledFbm({u * 4, v * 4}, 4, 3, 107);
        return grey(0.6f + 0.25f * blades + 0.15f * patches);
    }));
    r.add(paint("SnowSparkle", n, [](float u, float v) {
        float drift = tiledFbm({u * 4, v * 4}, 4, 3, 108);
        // At this size u * 128 steps by one per texel, so each texel gets its own draw and about
        // 1.5% of them sparkle.
        float sparkle = hash2(static_cast<int>(u * 128), static_cast<int>(v * 128), 109) > 0.985f ? 0.08f : 0.f;
        return grey(0.9f + 0.06f * drift + sparkle);
    }));
    r.add(paint("StoneGrain", n, [](float u, float v) {
        float base = tiledFbm({u * 8, v * 8}, 8, 3, 110);
        // Darkens only where the noise passes close to 0.5, which traces thin winding contour
        // lines rather than patches.
        float crack = std::abs(tiledFbm({u * 4, v * 4}, 4, 2, 111) - 0.5f) < 0.015f ? -0.2f : 0.f;
        return grey(0.65f + 0.35f * base + crack);
    }));
    r.add(paint("ConcreteStain", n, [](float u, float v) {
        float stain = tiledFbm({u * 2, v * 2}, 2, 3, 112);
        return grey(0.75f + 0.15f * stain + 0.1f * tiledNoise({u * 128, v * 128}, 128, 113));
    }));
    r.add(paint("WaterRipples", n, [](float u, float v) {
        float w = tiledFbm({u * 4 + v * 2, v * 8}, 4, 3, 114);
        // The cube keeps most of the surface dim and sharpens the crests: w = 0.5 gives about
        // 0.84. From w of about 0.69 the value passes 1 and paint clamps it to white.
        return grey(0.75f + 0.25f * std::pow(w, 3.f) * 3.f);
    }));
    r.add(paint("MarkerStripes", 64, [](float, float v) {
        // Eight bands of 8 rows. The even count puts red at the bottom and white at the top, so
        // stacked tiles keep alternating.
        bool red = static_cast<int>(v * 8.f) % 2 == 0;
        return red ? vec4(0.85f, 0.12f, 0.1f, 1) : vec4(0.95f, 0.95f, 0.95f, 1);
    }));
    // A facade of 4 x 4 windows per tile; some lit warm.
    r.add(paint("Windows", n, [](float u, float v) {
        int cx = static_cast<int>(u * 4), cy = static_cast<int>(v * 4);
        float fx = u * 4 - cx, fy = v * 4 - cy;
        bool window = fx > 0.2f && fx < 0.8f && fy > 0.25f && fy < 0.85f;
        if (!window) return grey(0.75f + 0.1f * tiledNoise({u * 32, v * 32}, 32, 115));
        // Hashed by window, not by texel, so a whole pane shares one state; about 40% are lit.
        bool lit = hash2(cx, cy, 116) > 0.6f;
        return lit ? vec4(1.f, 0.85f, 0.55f, 1) : vec4(0.18f, 0.22f, 0.3f, 1);
    }));
}

// The pale edge round the scope's marks: its width in pixels of the 512 px picture and its opacity.
struct ScopeHalo {
    const char* name;
    float width;
    float opacity;
};

std::shared_ptr<engine::Texture> paintScope(const ScopeHalo& halo) {
    const int size = 512;
    const float px = 1.f / size;
    const vec4 pale{0.92f, 0.92f, 0.86f, 1.f};
    const float hw = halo.width * px, ha = halo.opacity;
    return paint(halo.name, size, [px, hw, ha, pale](float u, float v) {
        vec2 p{u - 0.5f, v - 0.5f};
        float radius = 0.47f;
        vec4 c{0, 0, 0, cover(-(glm::length(p) - radius), px)};
        float thin = 0.75f * px, thick = 3.f * px;
        float line = std::min(std::abs(p.x), std::abs(p.y));
        float along = std::max(std::abs(p.x), std::abs(p.y));
        float width = along > 0.3f ? thick : thin;
        const float inside = along < radius ? 1.f : 0.f;
        c = over(c, pale, cover(line - width - hw, px) * inside * ha);
        c = over(c, {0, 0, 0, 1}, cover(line - width, px) * inside);
        if (line > 4.f * px + hw) return c;
        for (int k = -4; k <= 4; ++k) {
            if (k == 0) continue;
            float at = 0.05f * static_cast<float>(k);
            float dot = std::min(glm::length(p - vec2(at, 0)), glm::length(p - vec2(0, at))) - 2.5f * px;
            c = over(c, pale, cover(dot - hw, px) * ha);
            c = over(c, {0, 0, 0, 1}, cover(dot, px));
        }
        return c;
    });
}

void addOverlays(engine::AssetRegistry& r) {
    // The scope: black all round a clear circle, a fine crosshair with heavier posts near the rim, and range dots,
    // every mark edged with a pale halo so that it reads on a dark night sky as on a bright one. (The high-contrast
    // choice draws a strong mark of its own over it.)
    r.add(paintScope(ScopeHalo{"ScopeOverlay", 1.5f, 0.55f}));

    // A padlock: rounded body, shackle arch, keyhole.
    const int icon = 128;
    const float ip = 1.f / icon;
    r.add(paint("Lock", icon, [ip](float u, float v) {
        vec2 p{u, v};
        vec4 c{0, 0, 0, 0};
        float arch = std::abs(glm::length(p - vec2(0.5f, 0.55f)) - 0.2f) - 0.045f;
        if (p.y < 0.55f) arch = std::max(arch, 0.5f);  // only the upper half of the ring
        c = over(c, {0.62f, 0.64f, 0.68f, 1}, cover(arch, ip));
        float body = boxDistance(p, {0.5f, 0.35f}, {0.3f, 0.22f}) - 0.04f;
        c = over(c, {0.95f, 0.75f, 0.2f, 1}, cover(body, ip));
        float hole = std::min(glm::length(p - vec2(0.5f, 0.4f)) - 0.055f, boxDistance(p, {0.5f, 0.28f}, {0.022f, 0.08f}));
        c = over(c, {0.25f, 0.18f, 0.05f, 1}, cover(hole, ip));
        return c;
    }));

    // A green bottle standing upright, with a light streak down its body.
    r.add(paint("BottleIcon", icon, [ip](float u, float v) {
        vec2 p{u, v};
        float body = boxDistance(p, {0.5f, 0.32f}, {0.14f, 0.24f}) - 0.04f;
        float shoulder = glm::length((p - vec2(0.5f, 0.58f)) * vec2(1.f, 1.6f)) - 0.17f;
        float neck = boxDistance(p, {0.5f, 0.75f}, {0.05f, 0.15f});
        float shape = std::min({body, shoulder, neck});
        vec4 c = over({0, 0, 0, 0}, {0.15f, 0.55f, 0.22f, 1}, cover(shape, ip));
        float glint = boxDistance(p, {0.42f, 0.35f}, {0.02f, 0.18f});
        c = over(c, {0.8f, 1.f, 0.85f, 1}, cover(glint, ip) * 0.7f * c.w);
        return c;
    }));

    // The arena's target: red and white rings round a black centre; shot through, three holes and a crack.
    for (bool hit : {false, true}) {
        r.add(paint(hit ? "TargetHitIcon" : "TargetIcon", icon, [ip, hit](float u, float v) {
            vec2 p{u - 0.5f, v - 0.5f};
            const float d = glm::length(p);
            vec4 c{0, 0, 0, 0};
            for (int ring = 0; ring < 4; ++ring) {
                const float radius = 0.44f - 0.1f * static_cast<float>(ring);
                const vec4 paintColor = ring % 2 == 0 ? vec4(0.82f, 0.16f, 0.12f, 1) : vec4(0.95f, 0.93f, 0.88f, 1);
                c = over(c, paintColor, cover(d - radius, ip));
            }
            c = over(c, {0.08f, 0.08f, 0.08f, 1}, cover(d - 0.06f, ip));
            if (!hit) return c;
            for (vec2 hole : {vec2(0.03f, 0.02f), vec2(-0.15f, 0.1f), vec2(0.12f, -0.2f)})
                c.w *= 1.f - cover(glm::length(p - hole) - 0.035f, ip);
            const float crack = std::abs(p.y - 0.6f * p.x - 0.02f) - 0.008f;
            c.w *= 1.f - cover(crack, ip) * (d < 0.4f ? 1.f : 0.f);
            return c;
        }));
    }

    // A soft round sprite for glass sparks and dust.
    r.add(paint("Particle", 64, [](float u, float v) {
        float d = glm::length(vec2(u - 0.5f, v - 0.5f)) * 2.f;
        float a = std::clamp(1.f - d, 0.f, 1.f);
        return vec4(1, 1, 1, a * a);
    }));
}

} // namespace

void addTextures(engine::AssetRegistry& registry) {
    addSurfaces(registry);
    addOverlays(registry);
}

} // namespace procedural
