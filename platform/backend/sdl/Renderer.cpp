#include "Renderer.h"

#include "engine/core/Engine.h"
#include "engine/data/Settings.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/procedural/Figure.h"

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>

namespace sdl {

namespace {

constexpr int kMaxCasters = 16;
// The contact grid: cells a side, and the casters one cell holds (the nearest to the eye when more meet there).
constexpr int kGridSide = 32;
constexpr int kCellSlots = 8;  // CELL_SLOTS of the mesh shader
constexpr int kCellTexels = kCellSlots + 1;

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    // The inverse's transpose up to a factor, its determinant, which the normalising in the fragment shader takes
    // out but for the sign (a mirrored part): three cross products instead of a whole inverse.
    mat3 m = mat3(aModel);
    mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vNormal = cofactors * aNormal * sign(dot(m[0], cofactors[0]));
    vUv = aUv;
    gl_Position = uViewProj * world;
}
)";

// The mesh shader in kinds, with TEXTURED and CONTACT defined or not as a part needs them (a picture to sample,
// casters near enough to darken it): the software driver runs every line for every pixel, so a part without a
// picture pays for no sampling and a part out of every caster's reach for no contact loop. ANY is the kind that
// draws every part (a picture only when uFlags says so); it draws what the others will until they are built.
const char* kMeshFragment = R"(#version 330 core
// kCellSlots
#define CELL_SLOTS 8
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform float uGloss;
// What the part is: 1 textured, 2 unlit. One uniform rather than two: every uniform the shader reads is a guarded
// load in the software driver's build of it.
uniform int uFlags;
#if defined(TEXTURED) || defined(ANY)
uniform sampler2D uTex;
#endif
uniform vec3 uToSun;
uniform vec3 uSunColor;
// The light from the sky and the ground on a surface facing up by n.y: uAmbient + uAmbientUp * n.y.
uniform vec3 uAmbient;
uniform vec3 uAmbientUp;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
// Contact darkening: the casters of each cell of a grid laid over the ground, kCellTexels texels a cell in a row,
// each a caster (centre x, bottom y, centre z, radius) and a radius of 0 after the last. A pixel reads only its
// own cell's casters, most cells having none, instead of every caster of the frame.
uniform sampler2D uCasters;
// The grid: x and z of its corner, cells per unit, cells a side (0 when nothing casts).
uniform vec4 uCasterGrid;
out vec4 oColor;

#ifdef CONTACT
// Darkening of upward-facing surfaces right under an object: a soft blob that widens and fades with height.
float contact(vec3 n) {
    ivec2 cell = ivec2(floor((vWorld.xz - uCasterGrid.xy) * uCasterGrid.z));
    int side = int(uCasterGrid.w);
    bool looks = n.y >= 0.35 && all(greaterThanEqual(cell, ivec2(0))) && all(lessThan(cell, ivec2(side)));
    cell = clamp(cell, ivec2(0), ivec2(max(side - 1, 0)));
    float light = 1.0;
    // The loop's start differs from pixel to pixel, so the driver keeps it a loop that ends once every pixel of a
    // block has met its cell's end: a pixel that does not look starts on the end.
    for (int i = looks ? 0 : CELL_SLOTS; i <= CELL_SLOTS; ++i) {
        vec4 c = texelFetch(uCasters, ivec2(cell.x * (CELL_SLOTS + 1) + i, cell.y), 0);
        if (c.w <= 0.0) break;
        float h = c.y - vWorld.y;
        float reach = c.w * 3.0 + 0.3;
        if (h < -0.05 || h > reach) continue;
        float r = c.w * (1.0 + max(h, 0.0) * 0.35) + 0.05;
        float t = length(vWorld.xz - c.xz) / r;
        float k = (1.0 - smoothstep(0.35, 1.0, t)) * (1.0 - clamp(h / reach, 0.0, 1.0));
        light *= 1.0 - 0.6 * k;
    }
    return light;
}
#endif

void main() {
    vec4 base = uColor;
#if defined(TEXTURED)
    base *= texture(uTex, vUv);
#elif defined(ANY)
    if ((uFlags & 1) != 0) base *= texture(uTex, vUv);
#endif
    vec3 toEye = normalize(uEye - vWorld);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 color;
    if ((uFlags & 2) != 0) {
        color = base.rgb;
    } else {
#ifdef CONTACT
        float occlusion = contact(n);
#else
        // Out of every caster's reach the loop gives exactly this.
        float occlusion = 1.0;
#endif
        float diffuse = max(dot(n, uToSun), 0.0);
        vec3 ambient = uAmbient + uAmbientUp * n.y;
        vec3 halfway = normalize(uToSun + toEye);
        float spec = pow(max(dot(n, halfway), 0.0), mix(8.0, 160.0, uGloss)) * uGloss * diffuse;
        color = base.rgb * (ambient * occlusion + uSunColor * diffuse * mix(1.0, occlusion, 0.85)) + uSunColor * spec;
    }
    float alpha = base.a;
#ifdef GLASS
    // Glass shows its edges: more opaque and brighter where it turns away from the eye.
    float rim = pow(1.0 - abs(dot(n, toEye)), 3.0);
    alpha = clamp(base.a + rim * 0.55, 0.0, 1.0);
    color += vec3(rim * 0.3);
#endif
    float d = length(uEye - vWorld) * uFogDensity;
    float fog = 1.0 - exp(-d * d);
    oColor = vec4(mix(color, uFogColor, clamp(fog, 0.0, 1.0)), alpha);
}
)";

// The mesh shader of a kind (these bits); kAnyMesh is the one that draws every part.
constexpr int kTextured = 1, kContact = 2, kAnyMesh = 4;
std::string meshFragment(int kind, bool glass = false) {
    std::string defines = std::string(kind & kTextured ? "#define TEXTURED\n" : "") +
                          (kind & kContact ? "#define CONTACT\n" : "") + (kind & kAnyMesh ? "#define ANY\n" : "") +
                          (glass ? "#define GLASS\n" : "");
    return std::string(kMeshFragment).insert(std::strlen("#version 330 core\n"), defines);
}

// Glass: the mesh shader with the glass's lines. The opaque parts' shaders are the same without them, which the
// driver then need not build into them.
const std::string kGlassFragment = meshFragment(kAnyMesh | kContact, true);

const char* kSkyVertex = R"(#version 330 core
// The ray from the eye to the far plane at this corner of the screen, kept homogeneous: it is linear across the
// screen, so the corners' values interpolate to every pixel's own. Made on our side: each uniform a shader reads
// costs the software driver a guarded load in its build.
layout(location = 0) in vec4 aRay;
out vec4 vRay;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vRay = aRay;
    // On the far plane: drawn after the opaque parts with the depth test, only where none of them is.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The clouds' cover over the plane they are projected on (p below, within the baked square): it depends on the
// sky alone, so it is worked out once per sky into a picture (kCloudSide texels a side) rather than per pixel.
constexpr int kCloudSide = 2048;
// The half side of that square: the farthest p reaches, at the horizon (1.3 / 0.12).
constexpr float kCloudReach = 1.3f / 0.12f;

const char* kCloudBakeVertex = R"(#version 330 core
out vec2 vP;
uniform float uReach;
void main() {
    vec2 q = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vP = q * uReach;
    gl_Position = vec4(q, 0.0, 1.0);
}
)";

// The clouds' cover at a point p of the plane they lie on, for the sky shader's clouds worked out per pixel and for
// the picture they are baked into: the same lines in both.
const char* kCloudCover = R"(
uniform float uClouds;
// Always 4, the count of the clouds' octaves and of a noise cell's corners. A count the compiler cannot see keeps
// the loops loops: the software driver compiles one copy of the hash far faster than sixteen.
uniform int uFour;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
// The four corners' hashes blended by the smoothed position in the cell.
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float v = 0.0;
    for (int k = 0; k < uFour; ++k) {
        vec2 corner = vec2(k & 1, k >> 1);
        vec2 w = mix(1.0 - u, u, corner);
        v += w.x * w.y * hash(i + corner);
    }
    return v;
}
// The clouds' noise, given up as soon as it can no longer reach `edge` whatever the octaves left add (each at most
// its amplitude): no cloud shows there, and most of a sky stops after its first octave.
float fbm(vec2 p, float edge) {
    float v = 0.0, a = 0.5;
    for (int i = 0; i < uFour; ++i) {
        v += a * noise(p);
        p *= 2.03;
        a *= 0.5;
        if (v + 2.0 * a < edge) break;
    }
    return v;
}
float cloudCover(vec2 p) {
    float edge = 1.0 - uClouds * 0.8;
    return smoothstep(edge, 1.15 - uClouds * 0.6, fbm(p, edge));
}
)";

const std::string kCloudBakeFragment = std::string("#version 330 core\n") + kCloudCover + R"(
in vec2 vP;
out vec4 oCover;
void main() { oCover = vec4(cloudCover(vP)); }
)";

const char* kSkyFragment = R"(#version 330 core
// Built in kinds, with STARS and CLOUDS defined or not as the sky has them: the software driver runs every line of a
// shader for every pixel, branch or no branch, so a sky pays only for what it shows (and builds faster). With BAKED
// the clouds' cover is read from the picture it was baked into (after the first frame), else worked out here.
in vec4 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunColor;
uniform vec3 uToSun;
out vec4 oColor;

#ifdef STARS
uniform float uStars;
float hash3(vec3 p) { return fract(sin(dot(p, vec3(127.1, 311.7, 74.7))) * 43758.5453); }
#endif
#if defined(CLOUDS) && defined(BAKED)
// The cover baked over the square of p within +-uCloudReach.
uniform sampler2D uCloudCover;
uniform float uCloudReach;
#endif

void main() {
    vec3 dir = normalize(vRay.xyz / vRay.w);
    float y = dir.y;
    // Up to the top or down to the ground through one power: the driver builds every power it is given, taken or not.
    vec3 color = mix(uHorizon, y >= 0.0 ? uTop : uGround, pow(abs(y), y >= 0.0 ? 0.55 : 0.35));
#ifdef STARS
    if (y > 0.0) {
        vec3 cell = floor(dir * 260.0);
        float s = step(0.9965, hash3(cell)) * (0.5 + 0.5 * hash3(cell + 7.0));
        color += vec3(s * uStars * smoothstep(0.02, 0.25, y));
    }
#endif
    float sun = max(dot(dir, uToSun), 0.0);
    // The sun's two powers by squaring: the driver builds a power as a logarithm and an exponential, far dearer.
    float s2 = sun * sun, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16, s64 = s32 * s32;
    float s128 = s64 * s64, s256 = s128 * s128, s512 = s256 * s256;
    color += uSunColor * (s512 * s256 * s128 * s4 * 3.0 + s8 * s4 * s2 * 0.22);
#ifdef CLOUDS
    if (y > 0.0) {
        vec2 p = dir.xz / (y + 0.12) * 1.3;
#ifdef BAKED
        float cover = textureLod(uCloudCover, p / (2.0 * uCloudReach) + 0.5, 0.0).r;
#else
        float cover = cloudCover(p);
#endif
        cover *= smoothstep(0.0, 0.18, y);
        vec3 cloud = mix(uHorizon, vec3(1.0), 0.65) * (0.75 + 0.25 * sun) + uSunColor * 0.08;
        color = mix(color, cloud, cover);
    }
#endif
    oColor = vec4(color, 1.0);
}
)";

// The sky shader of a kind: bit 0 clouds, bit 1 stars, bit 2 the clouds' cover baked.
constexpr int kSkyClouds = 1, kSkyStars = 2, kSkyBaked = 4;
std::string skyFragment(int kind) {
    std::string defines = std::string(kind & kSkyClouds ? "#define CLOUDS\n" : "") +
                          (kind & kSkyStars ? "#define STARS\n" : "") + (kind & kSkyBaked ? "#define BAKED\n" : "");
    if ((kind & kSkyClouds) && !(kind & kSkyBaked)) defines += kCloudCover;
    return std::string(kSkyFragment).insert(std::strlen("#version 330 core\n"), defines);
}

// The corners arrive already spread out in world space, so this just projects them. Fog is worked
// out per vertex with the mesh shader's formula and changes the colour but not the opacity.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    float d = length(uEye - aPos) * uFogDensity;
    vColor = vec4(mix(aColor.rgb, uFogColor, clamp(1.0 - exp(-d * d), 0.0, 1.0)), aColor.a);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Cuts a round, soft sprite out of its square: opaque up to 0.4 of the radius, gone at 1, and
// brightened by up to 0.25 in the middle. Trails pass at most 0.6 across and 0 along, so their
// long edges keep about 74 percent of their opacity.
const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 oColor;
void main() {
    float r = length(vCorner);
    if (r > 1.0) discard;
    oColor = vec4(vColor.rgb + vec3(0.25 * (1.0 - r)), vColor.a * (1.0 - smoothstep(0.4, 1.0, r)));
}
)";

// Lays the contact grid over the ground the casters (centre x, bottom y, centre z, radius; nearest to the eye first)
// can darken and lists in each cell the casters that reach into it, in their order: kCellTexels texels a cell,
// the unused ones zero. Gives the grid as the mesh shader reads it (x and z of its corner, cells per unit, cells
// a side; all zero when nothing casts).
// The widest a caster's blob gets: at the greatest height under it that it darkens (as the mesh shader works it
// out), a little more for rounding.
float casterReach(const glm::vec4& c) { return c.w * (1.f + (c.w * 3.f + 0.3f) * 0.35f) + 0.05f + 1e-3f; }

// Whether any caster can darken something within these bounds: the mesh shader darkens from 0.05 above a caster's
// bottom down to its reach below, within its widest blob.
bool withinReach(const engine::Bounds& b, const std::vector<glm::vec4>& casters) {
    for (const glm::vec4& c : casters) {
        const float r = casterReach(c), below = c.w * 3.f + 0.3f + 1e-3f;
        if (b.min.x <= c.x + r && b.max.x >= c.x - r && b.min.z <= c.z + r && b.max.z >= c.z - r &&
            b.min.y <= c.y + 0.05f + 1e-3f && b.max.y >= c.y - below)
            return true;
    }
    return false;
}

glm::vec4 fillCasterGrid(const std::vector<glm::vec4>& casters, std::vector<glm::vec4>& cells) {
    cells.assign(static_cast<size_t>(kGridSide) * kGridSide * kCellTexels, glm::vec4(0.f));
    if (casters.empty()) return glm::vec4(0.f);
    auto reach = casterReach;
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (const glm::vec4& c : casters) {
        lo = glm::min(lo, glm::vec2(c.x, c.z) - reach(c));
        hi = glm::max(hi, glm::vec2(c.x, c.z) + reach(c));
    }
    const float perUnit = static_cast<float>(kGridSide) / std::max(std::max(hi.x - lo.x, hi.y - lo.y), 1e-3f);
    std::array<int, kGridSide * kGridSide> used{};
    for (const glm::vec4& c : casters) {
        const float r = reach(c);
        const glm::ivec2 from = glm::clamp(glm::ivec2(glm::floor((glm::vec2(c.x, c.z) - r - lo) * perUnit)), 0, kGridSide - 1);
        const glm::ivec2 to = glm::clamp(glm::ivec2(glm::floor((glm::vec2(c.x, c.z) + r - lo) * perUnit)), 0, kGridSide - 1);
        for (int y = from.y; y <= to.y; ++y)
            for (int x = from.x; x <= to.x; ++x) {
                int& n = used[static_cast<size_t>(y * kGridSide + x)];
                if (n == kCellSlots) continue;
                cells[static_cast<size_t>(y) * kGridSide * kCellTexels + static_cast<size_t>(x) * kCellTexels + n++] = c;
            }
    }
    return {lo.x, lo.y, perUnit, static_cast<float>(kGridSide)};
}

// A point p lies on the inner side when dot(n, p) + d is not negative. With n of unit length that
// sum is a distance in world units, which outside() compares with the size of a box.
struct Plane {
    glm::vec3 n;
    float d;
};

// The six planes of the view volume, normals pointing inwards.
std::array<Plane, 6> frustumPlanes(const glm::mat4& m) {
    std::array<Plane, 6> planes;
    const glm::vec4 rows[4] = {glm::row(m, 0), glm::row(m, 1), glm::row(m, 2), glm::row(m, 3)};
    // A point is in view when -w <= x, y, z <= w in clip space. Each of these six inequalities is
    // a sum or difference of matrix rows dotted with the point, which makes it a plane in the
    // space the matrix starts from.
    const glm::vec4 eq[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                             rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (int i = 0; i < 6; ++i) {
        float len = glm::length(glm::vec3(eq[i]));
        // A row combination without a direction has no length to divide by; using 1 keeps the
        // plane finite instead of filling it with NaN.
        if (len < 1e-12f) len = 1.f;
        planes[i] = {glm::vec3(eq[i]) / len, eq[i].w / len};
    }
    return planes;
}

// True when the box lies wholly behind one plane. r is the box's half-size measured along the
// normal: with n = (1, 0, 0), d = 5 and half-size 1, a centre at x = -7 gives -2 < -1 and is out,
// while x = -5.5 gives -0.5 and stays. A box near a corner of the view can be kept though it is
// not visible, which costs a draw but loses nothing.
bool outside(const std::array<Plane, 6>& planes, const engine::Bounds& b) {
    const glm::vec3 c = b.center(), e = b.extents();
    for (const Plane& p : planes) {
        const float r = glm::dot(e, glm::abs(p.n));
        if (glm::dot(p.n, c) + p.d < -r) return true;
    }
    return false;
}

// Gives the world box around a transformed box without moving its eight corners: the absolute
// columns of the matrix, weighted by the half-sizes, add up to the new half-sizes. A square of
// half-size 1 turned by 45 degrees gets 1.414 on both axes. The matrix must be affine, since w is
// dropped.
engine::Bounds transformBounds(glm::vec3 lo, glm::vec3 hi, const glm::mat4& m) {
    const glm::vec3 c = glm::vec3(m * glm::vec4((lo + hi) * 0.5f, 1.f));
    const glm::vec3 e = (hi - lo) * 0.5f;
    const glm::mat3 a(m);
    const glm::vec3 we = glm::abs(a[0]) * e.x + glm::abs(a[1]) * e.y + glm::abs(a[2]) * e.z;
    return {c - we, c + we};
}

glm::vec3 rgb(const engine::Color& c) { return {c.r, c.g, c.b}; }

// Makes normals for a mesh that lacks them. Vertices shared by several triangles get a blend of
// their directions; vertices used by one triangle stay flat. A vertex in no usable triangle, or
// whose sum cancels out, points up so that normalizing does not divide by zero.
std::vector<glm::vec3> smoothNormals(const engine::Mesh& mesh) {
    std::vector<glm::vec3> n(mesh.vertices.size(), glm::vec3(0.f));
    for (auto& part : mesh.submeshes)
        for (size_t i = 0; i + 2 < part.size(); i += 3) {
            unsigned a = part[i], b = part[i + 1], c = part[i + 2];
            if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
            // The cross product is left unnormalized on purpose: its length is twice the
            // triangle's area, so large faces weigh more than slivers in the sum.
            glm::vec3 f = glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
            n[a] += f, n[b] += f, n[c] += f;
        }
    for (auto& v : n) v = glm::length(v) > 1e-12f ? glm::normalize(v) : glm::vec3(0, 1, 0);
    return n;
}

// Held inside the function so that it is constructed on first use, which makes it ready even for a
// caller that runs during static initialization.
FrameDresser& defaultDresser() {
    static FrameDresser dresser;
    return dresser;
}

} // namespace

// Shared by the renderers that have no dresser_ of their own. draw looks it up each frame, so a
// change takes effect on the next one, and an empty dresser leaves the frame undressed.
void Renderer::setDefaultDresser(FrameDresser dresser) { defaultDresser() = std::move(dresser); }

// Returns degrees, x sideways and y up and down, from the time alone, so the same moment gives the
// same sway. At one second the breath is at its peak: y = 0.08 and x is about 0.049. The sideways
// drift takes eight seconds, twice as long as the breath.
glm::vec2 Renderer::breathSway(double seconds) {
    // A breath every four seconds lifts and lowers the view; a slower drift wanders sideways.
    const double breath = seconds * (2.0 * 3.14159265358979 / 4.0);
    // The phase stays in double until here; in float, a long session would leave too few digits
    // for a smooth sine.
    return {static_cast<float>(0.05 * std::sin(breath * 0.5 + 1.0)), static_cast<float>(0.08 * std::sin(breath))};
}

Renderer::~Renderer() {
    for (auto& [k, m] : meshes_) releaseMesh(m);
    for (GLuint p : {meshProgram_, glassProgram_, particleProgram_})
        if (p) glDeleteProgram(p);
    for (GLuint p : skyPrograms_)
        if (p) glDeleteProgram(p);
    for (GLuint p : meshKinds_)
        if (p) glDeleteProgram(p);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (cloudCover_) glDeleteTextures(1, &cloudCover_);
    if (cloudProgram_) glDeleteProgram(cloudProgram_);
    glDeleteTextures(static_cast<GLsizei>(casterTextures_.size()), casterTextures_.data());
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
}

bool Renderer::init(std::string& error) {
    (void)error;  // nothing here can be refused: the programs are built on first use
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, 3 * sizeof(glm::vec4), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
    glBindVertexArray(0);
    // Two by two with a mipmap and the sampling of the pictures: a one-level texture would be a different case
    // to the driver. Both levels are given, since making the mipmap would cost the driver a shader of its own.
    const std::array<unsigned char, 16> white = {255, 255, 255, 255, 255, 255, 255, 255,
                                                 255, 255, 255, 255, 255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // A few contact grids in turn, so that writing this frame's does not wait for the last frame's drawing.
    glGenTextures(static_cast<GLsizei>(casterTextures_.size()), casterTextures_.data());
    for (GLuint t : casterTextures_) {
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kGridSide * kCellTexels, kGridSide, 0, GL_RGBA, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

// Zeroing the names makes a second call harmless and stops a stale name from deleting an object
// that GL has since given the same number.
void Renderer::releaseMesh(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    m.vao = m.vbo = m.ebo = 0;
}

// Returns the GPU copy of a mesh, uploading it the first time, or null for a mesh with nothing to
// draw. The key is an address, which a new mesh can reuse after an old one is freed, hence the
// check of the weak owner. The vertex count is compared too, but not the contents. draw keeps the
// returned pointers in its items while later calls add meshes, so the container must leave its
// elements in place.
const Renderer::GpuMesh* Renderer::meshFor(const std::shared_ptr<engine::Mesh>& mesh) {
    if (!mesh || mesh->vertices.empty() || mesh->submeshes.empty()) return nullptr;
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end() && (it->second.source.lock() != mesh || it->second.vertexCount != mesh->vertices.size())) {
        releaseMesh(it->second);
        meshes_.erase(it);
        it = meshes_.end();
    }
    if (it != meshes_.end()) return &it->second;

    GpuMesh g;
    g.source = mesh;
    g.vertexCount = mesh->vertices.size();
    g.boundsMin = mesh->boundsMin();
    g.boundsMax = mesh->boundsMax();
    const auto& vs = mesh->vertices;
    // Given normals are used when there is one per vertex; otherwise they would be read past their
    // end in the loop below. Missing texture coordinates become zero one by one.
    std::vector<glm::vec3> normals =
        mesh->normals.size() == vs.size() ? mesh->normals : smoothNormals(*mesh);
    std::vector<float> data;
    data.reserve(vs.size() * 8);
    for (size_t i = 0; i < vs.size(); ++i) {
        glm::vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : glm::vec2(0.f);
        data.insert(data.end(), {vs[i].x, vs[i].y, vs[i].z, normals[i].x, normals[i].y, normals[i].z, uv.x, uv.y});
    }
    std::vector<unsigned> indices;
    for (auto& part : mesh->submeshes) {
        GLsizei first = static_cast<GLsizei>(indices.size());
        // Indices past the vertex list would read outside the buffer; such triangles are left out.
        for (size_t i = 0; i + 2 < part.size(); i += 3)
            if (part[i] < vs.size() && part[i + 1] < vs.size() && part[i + 2] < vs.size())
                indices.insert(indices.end(), {part[i], part[i + 1], part[i + 2]});
        // First index and count within the shared index buffer: submeshes of 6 and 3 indices give
        // (0, 6) and (6, 3). A submesh with no usable triangle still gets an entry, with count 0,
        // so that part numbers keep matching the numbers passed to materialFor.
        g.parts.emplace_back(first, static_cast<GLsizei>(indices.size()) - first);
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    // The element buffer's binding is stored in the vertex array, so it must happen while g.vao is
    // bound, and must not be undone before the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(),
                 GL_STATIC_DRAW);
    // The four columns of aModel, advanced once per instance instead of once per vertex. Their
    // pointers are missing here because they depend on the run being drawn; drawRun sets them
    // before each call.
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(3 + i);
        glVertexAttribDivisor(3 + i, 1);
    }
    glBindVertexArray(0);
    return &(meshes_[mesh.get()] = std::move(g));
}

// The highest depth wins, even over the main camera; at equal depth the main one is preferred, and
// otherwise the first found stays. Null when no camera is enabled, in which case draw leaves just
// the cleared horizon colour.
engine::Camera* Renderer::viewCamera(engine::Engine& engine) {
    engine::Camera* best = nullptr;
    for (engine::Camera* c : engine.findObjectsOfType<engine::Camera>()) {
        if (!c->enabled) continue;
        if (!best || c->depth > best->depth || (c->depth == best->depth && c->isMain() && !best->isMain())) best = c;
    }
    return best;
}

int Renderer::skyKind(const engine::SkyMaterial& sky) {
    // A cover this thin never shows: the clouds' lower edge, 1 - 0.8 x cover, lies above the most their noise
    // reaches (its octaves' amplitudes add up to 0.9375), so the sky is built without them.
    const float clouds = std::clamp(sky.clouds, 0.f, 1.f), stars = std::clamp(sky.stars, 0.f, 1.f);
    return (1.f - clouds * 0.8f < 0.9375f ? kSkyClouds : 0) | (stars > 0.f ? kSkyStars : 0);
}

bool Renderer::bakeClouds(engine::Engine& engine, float clouds) {
    if (cloudCover_ && bakedClouds_ == clouds) return true;
    if (!lateProgram(engine, cloudProgram_, cloudsFailed_, "cloud shader", kCloudBakeVertex,
                     kCloudBakeFragment.c_str(), "baked clouds are"))
        return false;
    if (!cloudCover_) {
        glGenTextures(1, &cloudCover_);
        glBindTexture(GL_TEXTURE_2D, cloudCover_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kCloudSide, kCloudSide, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    GLint into = 0, from = 0, viewport[4] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &into);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &from);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLuint target = 0;
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cloudCover_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // Each texel the cover at its centre's p, as the sky worked it out per pixel.
        glViewport(0, 0, kCloudSide, kCloudSide);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(cloudProgram_);
        glUniform1f(glGetUniformLocation(cloudProgram_, "uClouds"), clouds);
        glUniform1i(glGetUniformLocation(cloudProgram_, "uFour"), 4);
        glUniform1f(glGetUniformLocation(cloudProgram_, "uReach"), kCloudReach);
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(into));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(from));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glEnable(GL_DEPTH_TEST);
    glDeleteFramebuffers(1, &target);
    if (!complete) {
        engine.log().error("renderer: baked clouds are not drawn: the driver cannot draw into their picture");
        cloudsFailed_ = true;
        return false;
    }
    bakedClouds_ = clouds;
    return true;
}

void Renderer::drawSky(engine::Engine& engine, const engine::SkyMaterial& sky, int kind, const glm::mat4& viewProj,
                       glm::vec3 eye) {
    const float stars = std::clamp(sky.stars, 0.f, 1.f);
    const std::string fragment = skyFragment(kind);
    const GLuint program = lateProgram(engine, skyPrograms_[static_cast<size_t>(kind)],
                                       skyFailed_[static_cast<size_t>(kind)], "sky shader", kSkyVertex,
                                       fragment.c_str(), "the sky is");
    if (!program) return;
    glUseProgram(program);
    auto u = [&](const char* n) { return glGetUniformLocation(program, n); };
    glUniform3fv(u("uTop"), 1, glm::value_ptr(rgb(sky.top)));
    glUniform3fv(u("uHorizon"), 1, glm::value_ptr(rgb(sky.horizon)));
    glUniform3fv(u("uGround"), 1, glm::value_ptr(rgb(sky.ground)));
    glUniform3fv(u("uSunColor"), 1, glm::value_ptr(rgb(sky.sunColor)));
    glm::vec3 toSun = glm::length(sky.sunDirection) > 1e-6f ? -glm::normalize(sky.sunDirection) : glm::vec3(0, 1, 0);
    glUniform3fv(u("uToSun"), 1, glm::value_ptr(toSun));
    if (kind & kSkyBaked) {
        glUniform1i(u("uCloudCover"), 0);
        glUniform1f(u("uCloudReach"), kCloudReach);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, cloudCover_);
    } else if (kind & kSkyClouds) {
        glUniform1f(u("uClouds"), std::clamp(sky.clouds, 0.f, 1.f));
        glUniform1i(u("uFour"), 4);
    }
    if (kind & kSkyStars) glUniform1f(u("uStars"), stars);
    // Behind everything already drawn: the depth test leaves its pixels to the sky's costly noise only where the
    // depth buffer still holds the far plane it was cleared to.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // The corners of the triangle that covers the screen, as the vertex shader places them.
    const glm::mat4 inverse = glm::inverse(viewProj);
    glm::vec4 rays[3];
    const glm::vec2 corners[3] = {{-1.f, -1.f}, {3.f, -1.f}, {-1.f, 3.f}};
    for (int i = 0; i < 3; ++i) {
        const glm::vec4 far = inverse * glm::vec4(corners[i], 1.f, 1.f);
        rays[i] = glm::vec4(glm::vec3(far) - eye * far.w, far.w);
    }
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof rays, rays);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
}

void Renderer::useMeshProgram(GLuint program, const MeshFrame& f) {
    glUseProgram(program);
    auto u = [&](const char* n) { return glGetUniformLocation(program, n); };
    glUniformMatrix4fv(u("uViewProj"), 1, GL_FALSE, glm::value_ptr(f.viewProj));
    glUniform3fv(u("uToSun"), 1, glm::value_ptr(f.toSun));
    glUniform3fv(u("uSunColor"), 1, glm::value_ptr(f.sunColor));
    glUniform3fv(u("uAmbient"), 1, glm::value_ptr(f.ambient));
    glUniform3fv(u("uAmbientUp"), 1, glm::value_ptr(f.ambientUp));
    glUniform3fv(u("uEye"), 1, glm::value_ptr(f.eye));
    glUniform3fv(u("uFogColor"), 1, glm::value_ptr(f.fogColor));
    glUniform1f(u("uFogDensity"), f.fogDensity);
    glUniform1i(u("uTex"), 0);
    glUniform4fv(u("uCasterGrid"), 1, glm::value_ptr(f.casterGrid));
    glUniform1i(u("uCasters"), 1);
}

// Builds a program on its first use and returns 0 if that fails. program and failed are the
// caller's own fields: the flag stops a broken shader from being compiled, and reported in the
// log, again each frame.
GLuint Renderer::lateProgram(engine::Engine& engine, GLuint& program, bool& failed, const char* name,
                             const char* vertexSource, const char* fragmentSource, const char* notDrawn) {
    if (!program && !failed) {
        std::string why;
        program = buildProgram(name, vertexSource, fragmentSource, why);
        failed = !program;
        if (failed) engine.log().error(std::string("renderer: ") + notDrawn + " not drawn: " + why);
    }
    return program;
}

GLuint Renderer::meshProgramFor(int kind) {
    // Textured parts in reach of casters pay for all of it: the program that draws every part is theirs.
    if (kind == (kTextured | kContact)) return meshProgram_;
    GLuint& program = meshKinds_[static_cast<size_t>(kind)];
    if (!program && !meshKindFailed_[static_cast<size_t>(kind)] && framesDrawn_ > 1 && kindBuiltIn_ != framesDrawn_) {
        std::string why;
        program = buildProgram("mesh shader", kMeshVertex, meshFragment(kind).c_str(), why);
        meshKindFailed_[static_cast<size_t>(kind)] = !program;
        kindBuiltIn_ = framesDrawn_;
    }
    return program ? program : meshProgram_;
}

GLuint Renderer::pictureOf(engine::Engine& engine, const engine::Material& m) {
    return m.texture.empty() ? 0 : textures_.get(engine.assets().find<engine::Texture>(m.texture));
}

void Renderer::setMaterial(engine::Engine& engine, GLuint program, const engine::Material& m) {
    auto u = [&](const char* n) { return glGetUniformLocation(program, n); };
    glUniform4f(u("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform1f(u("uGloss"), std::clamp(m.glossiness, 0.f, 1.f));
    GLuint tex = pictureOf(engine, m);
    // Opaque parts without a picture have the white one bound, so that all opaque draws are one case to the driver,
    // but skip sampling it, which would cost every frame; glass without one has nothing bound, a cheaper case for
    // the driver to build.
    glUniform1i(u("uFlags"), (tex ? 1 : 0) | (m.unlit ? 2 : 0));
    if (!tex && !m.transparent) tex = whiteTexture_;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
}

void Renderer::setResolutionScale(float scale) {
    resolutionScale_ = std::isfinite(scale) ? std::clamp(scale, 0.5f, 1.f) : 1.f;
    scaledFailed_ = false;
}

glm::ivec2 Renderer::sceneSize(glm::ivec2 frame) const {
    frame = glm::max(frame, glm::ivec2(1));
    if (resolutionScale_ >= 1.f) return frame;
    return glm::max(glm::ivec2(glm::round(glm::vec2(frame) * resolutionScale_)), glm::ivec2(1));
}

void Renderer::draw(engine::Engine& engine, glm::ivec2 size) {
    stats_ = {};
    size = glm::max(size, glm::ivec2(1));
    const glm::ivec2 scene = sceneSize(size);
    if (scene == size || scaledFailed_) {
        scaled_.release();
        drawScene(engine, size, size);
        return;
    }
    GLint into = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &into);
    std::string why;
    if (!scaled_.resize(scene, why)) {
        // Once, then the scene goes on at full size until the scale is set again.
        engine.log().error("renderer: the scene is drawn at full size: " + why);
        scaledFailed_ = true;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(into));
        drawScene(engine, size, size);
        return;
    }
    scaled_.bind();
    drawScene(engine, size, scene);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled_.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(into));
    glBlitFramebuffer(0, 0, scene.x, scene.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(into));
    glViewport(0, 0, size.x, size.y);
}

void Renderer::drawScene(engine::Engine& engine, glm::ivec2 size, glm::ivec2 viewport) {
    static const engine::SkyMaterial defaultSky;
    const engine::SkyMaterial& sky = engine.activeScene() && engine.activeScene()->sky ? *engine.activeScene()->sky : defaultSky;
    int skyKindNow = skyKind(sky);
    glViewport(0, 0, viewport.x, viewport.y);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    engine::Camera* camera = viewCamera(engine);
    if (!camera) return;
    ++framesDrawn_;
    // The clouds' cover is baked into a picture of its own once the first frame is out (that one works it out per
    // pixel: a first frame waits for every build), in a frame that builds nothing else, and again when it changes.
    const float clouds = std::clamp(sky.clouds, 0.f, 1.f);
    if ((skyKindNow & kSkyClouds) && bakedClouds_ != clouds && !cloudsFailed_ && framesDrawn_ > 1 &&
        kindBuiltIn_ != framesDrawn_) {
        kindBuiltIn_ = framesDrawn_;
        bakeClouds(engine, clouds);
    }
    if ((skyKindNow & kSkyClouds) && bakedClouds_ == clouds) skyKindNow |= kSkyBaked;
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    dressing_ = {};
    aimOffset_ = glm::vec2(0.f);
    if (const FrameDresser& dress = defaultDresser()) dress(engine, *camera, dressing_);
    const glm::mat4 projection = camera->projection(aspect);
    glm::mat4 view = camera->view();
    // With reduced motion the picture keeps still through the scope; Marksman's sway moves the view itself.
    if (dressing_.scope && !dressing_.steadyScope && !engine.settings().flag(engine::setting::ReduceMotion)) {
        // The breath turns the picture a little; the true line of sight moves off the centre with it, and the
        // scope's reticle follows it there, so the reticle never lies about where the bullet goes.
        const glm::vec2 sway = glm::radians(breathSway(engine.time().realtimeSinceStartup));
        const glm::mat4 turn = glm::rotate(glm::rotate(glm::mat4(1.f), sway.y, glm::vec3(1, 0, 0)), sway.x, glm::vec3(0, 1, 0));
        const glm::mat4 plain = view;
        view = turn * view;
        const glm::vec3 ahead = camera->transform().position() + camera->transform().forward() * 100.f;
        const glm::vec4 clip = projection * view * glm::vec4(ahead, 1.f);
        const glm::vec4 centre = projection * plain * glm::vec4(ahead, 1.f);
        if (clip.w > 1e-6f && centre.w > 1e-6f) {
            const glm::vec2 d = glm::vec2(clip) / clip.w - glm::vec2(centre) / centre.w;
            aimOffset_ = {d.x * 0.5f * static_cast<float>(size.x), -d.y * 0.5f * static_cast<float>(size.y)};
        }
    }
    const glm::mat4 viewProj = projection * view;
    const glm::vec3 eye = camera->transform().position();
    // World units per pixel at one unit of distance.
    const float pixelAngle = 2.f * std::tan(glm::radians(std::clamp(camera->fieldOfView, 0.1f, 179.f)) * 0.5f) /
                             static_cast<float>(size.y);

    // Collect what the camera sees.
    static const engine::Material fallback = [] {
        engine::Material m;
        m.name = "Default";
        m.color = {0.8f, 0.8f, 0.8f, 1.f};
        return m;
    }();
    const engine::Material* defaultMaterial = engine.assets().find<engine::Material>("Default").get();
    if (!defaultMaterial) defaultMaterial = &fallback;
    const auto planes = frustumPlanes(viewProj);
    opaque_.clear();
    transparent_.clear();
    struct Caster {
        glm::vec4 data;
        float distance;
    };
    std::vector<Caster> casters;
    for (engine::MeshRenderer* r : engine.findObjectsOfType<engine::MeshRenderer>()) {
        if (!r->enabled || !r->mesh) continue;
        if (std::find(dressing_.hidden.begin(), dressing_.hidden.end(), r) != dressing_.hidden.end()) continue;
        const GpuMesh* mesh = meshFor(r->mesh);
        if (!mesh) continue;
        const glm::mat4 model = r->transform().localToWorld();
        const engine::Bounds wb = transformBounds(mesh->boundsMin, mesh->boundsMax, model);
        const float distance = glm::length(wb.center() - eye);
        if (r->castShadows) {
            const glm::vec3 e = wb.extents();
            // Ground, walls and other large pieces cast no blob.
            if (e.x < 3.f && e.z < 3.f && e.y < 4.f)
                casters.push_back({{wb.center().x, wb.min.y, wb.center().z, std::max(e.x, e.z)}, distance});
        }
        if (outside(planes, wb)) {
            ++stats_.culled;
            continue;
        }
        if (addFigure(engine, *r, model, distance, defaultMaterial)) continue;
        for (size_t p = 0; p < mesh->parts.size(); ++p) {
            if (mesh->parts[p].second == 0) continue;
            const engine::Material* m = r->materialFor(p);
            if (!m) m = defaultMaterial;
            Item item{mesh, p, m, model, distance, wb};
            (m->transparent ? transparent_ : opaque_).push_back(item);
        }
    }
    std::sort(casters.begin(), casters.end(), [](const Caster& a, const Caster& b) { return a.distance < b.distance; });
    std::vector<glm::vec4> casterData;
    for (size_t i = 0; i < casters.size() && i < static_cast<size_t>(kMaxCasters); ++i) casterData.push_back(casters[i].data);
    const glm::vec4 grid = fillCasterGrid(casterData, casterCells_);

    glm::vec3 toSun = glm::length(sky.sunDirection) > 1e-6f ? -glm::normalize(sky.sunDirection) : glm::vec3(0, 1, 0);
    // mix(ground, top, n.y * 0.5 + 0.5) * 0.5 + horizon * 0.12, split into what n.y multiplies and what it does not.
    const glm::vec3 top = rgb(sky.top), ground = rgb(sky.ground);
    const MeshFrame frame{viewProj,
                      toSun,
                      rgb(sky.sunColor),
                      (top + ground) * 0.25f + rgb(sky.horizon) * 0.12f + rgb(sky.ambientFill),
                      (top - ground) * 0.25f,
                      eye,
                      rgb(sky.fog),
                      std::max(sky.fogDensity, 0.f),
                      grid};
    // Built with the first frame that has something to draw (a menu has none), and drawing every part.
    static const std::string anyMesh = meshFragment(kAnyMesh | kContact);
    if (!lateProgram(engine, meshProgram_, meshFailed_, "mesh shader", kMeshVertex, anyMesh.c_str(), "meshes are"))
        opaque_.clear();
    else
        useMeshProgram(meshProgram_, frame);
    casterRow_ = (casterRow_ + 1) % casterTextures_.size();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, casterTextures_[casterRow_]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kGridSide * kCellTexels, kGridSide, GL_RGBA, GL_FLOAT,
                    glm::value_ptr(casterCells_[0]));
    glActiveTexture(GL_TEXTURE0);

    // Opaque parts grouped by material, then mesh: one instanced call per group.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        return std::tie(a.material, a.mesh, a.part) < std::tie(b.material, b.mesh, b.part);
    });
    // Glass from far to near.
    std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    instances_.clear();
    for (auto& it : opaque_) instances_.push_back(it.model);
    for (auto& it : transparent_) instances_.push_back(it.model);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(glm::mat4)),
                 instances_.empty() ? nullptr : instances_.data(), GL_STREAM_DRAW);

    auto drawRun = [&](const Item& first, size_t instanceOffset, GLsizei count) {
        glBindVertexArray(first.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<void*>(instanceOffset * sizeof(glm::mat4) + c * sizeof(glm::vec4)));
        auto [firstIndex, indexCount] = first.mesh->parts[first.part];
        glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<size_t>(firstIndex) * sizeof(unsigned)), count);
        ++stats_.drawCalls;
        stats_.meshesDrawn += count;
    };

    // Each run by the program of its kind: a picture if its material has one, contact darkening if a caster can
    // reach one of its instances (unlit parts take none). Runs of a program go out together.
    runs_.clear();
    for (size_t i = 0; i < opaque_.size();) {
        size_t j = i + 1;
        while (j < opaque_.size() && opaque_[j].material == opaque_[i].material && opaque_[j].mesh == opaque_[i].mesh &&
               opaque_[j].part == opaque_[i].part)
            ++j;
        const engine::Material& m = *opaque_[i].material;
        int kind = pictureOf(engine, m) ? kTextured : 0;
        for (size_t k = i; k < j && !m.unlit && !(kind & kContact); ++k)
            if (withinReach(opaque_[k].bounds, casterData)) kind |= kContact;
        runs_.push_back({i, j - i, meshProgramFor(kind)});
        i = j;
    }
    // The lighter kinds first: they are mostly what is near (the rifle), and the ground they hide then costs no
    // shading, the depth test turning it away before its shader runs.
    std::stable_sort(runs_.begin(), runs_.end(), [this](const Run& a, const Run& b) {
        return std::pair(a.program == meshProgram_, a.program) < std::pair(b.program == meshProgram_, b.program);
    });

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the game's meshes wind clockwise seen from the front
    const engine::Material* bound = nullptr;
    GLuint current = meshProgram_;
    for (const Run& run : runs_) {
        const Item& first = opaque_[run.first];
        if (run.program != current) {
            useMeshProgram(run.program, frame);
            current = run.program;
            bound = nullptr;  // the materials' uniforms are each program's own
        }
        if (first.material != bound) {
            setMaterial(engine, current, *first.material);
            bound = first.material;
        }
        drawRun(first, run.first, static_cast<GLsizei>(run.count));
    }

    // The sky where the opaque parts left the far plane, before the glass that shows it through.
    glDisable(GL_CULL_FACE);
    drawSky(engine, sky, skyKindNow, viewProj, eye);

    // Glass is built when the first glass is in sight.
    if (!transparent_.empty() && lateProgram(engine, glassProgram_, glassFailed_, "glass shader", kMeshVertex,
                                             kGlassFragment.c_str(), "glass is")) {
        useMeshProgram(glassProgram_, frame);
        bound = nullptr;  // the materials' uniforms are the program's own
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        // Neighbours in the far-to-near order that share mesh and material still go out as one call: instances
        // draw in order, so the order holds.
        for (size_t i = 0; i < transparent_.size();) {
            size_t j = i + 1;
            while (j < transparent_.size() && transparent_[j].material == transparent_[i].material &&
                   transparent_[j].mesh == transparent_[i].mesh && transparent_[j].part == transparent_[i].part)
                ++j;
            if (transparent_[i].material != bound) {
                setMaterial(engine, glassProgram_, *transparent_[i].material);
                bound = transparent_[i].material;
            }
            drawRun(transparent_[i], opaque_.size() + i, static_cast<GLsizei>(j - i));
            i = j;
        }
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_CULL_FACE);
    drawParticles(engine, viewProj, view, sky, eye, pixelAngle);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glUseProgram(0);
}

bool Renderer::addFigure(engine::Engine& engine, const engine::MeshRenderer& r, const glm::mat4& model, float distance,
                         const engine::Material* fallback) {
    const procedural::Figure* figure = procedural::findFigure(r.mesh->name);
    // A part mesh on its own is drawn as it is; only the whole figure is posed.
    if (!figure || figure->name != r.mesh->name) return false;
    const procedural::FigureClock clock = procedural::figureClockOf(r.gameObject());
    const std::vector<procedural::PartPose> poses = procedural::poseFigure(*figure, clock.state, clock.seconds);
    bool any = false;
    for (size_t i = 0; i < figure->parts.size() && i < poses.size(); ++i) {
        const procedural::FigurePart& part = figure->parts[i];
        const GpuMesh* mesh = meshFor(engine.assets().find<engine::Mesh>(part.mesh));
        if (!mesh) continue;
        const glm::mat4 partModel =
            model * glm::translate(glm::mat4(1.f), poses[i].position) * glm::mat4_cast(poses[i].rotation);
        const engine::Bounds bounds = transformBounds(mesh->boundsMin, mesh->boundsMax, partModel);
        for (size_t p = 0; p < mesh->parts.size(); ++p) {
            if (mesh->parts[p].second == 0) continue;
            const engine::Material* m = nullptr;
            if (p < part.materials.size()) m = engine.assets().find<engine::Material>(part.materials[p]).get();
            if (!m) m = r.materialFor(0);
            if (!m) m = fallback;
            (m->transparent ? transparent_ : opaque_)
                .push_back(Item{mesh, p, m, partModel, distance, bounds});
            any = true;
        }
    }
    // Without its part meshes the figure stands in its rest pose.
    return any;
}

// Gathers particles, trails and glows into one list of triangles and draws them with a single
// call. It needs the view with the scope's sway in it, so that sprites stay square to the picture
// as shown.
void Renderer::drawParticles(engine::Engine& engine, const glm::mat4& viewProj, const glm::mat4& view,
                             const engine::SkyMaterial& sky, glm::vec3 eye, float pixelAngle) {
    particleVertices_.clear();
    // Camera axes in world space, to face every sprite towards the eye.
    const glm::mat3 inv = glm::transpose(glm::mat3(view));
    // The transpose of a rotation is its inverse, so these columns are the screen's right and up
    // directions in world space. This holds as long as the view matrix has no scale.
    const glm::vec3 right = inv[0], up = inv[1];
    static const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (engine::ParticleSystem* ps : engine.findObjectsOfType<engine::ParticleSystem>()) {
        for (const auto& p : ps->particles()) {
            // Fades a particle evenly over its life: at age 1 of 4 it keeps 0.75 of its opacity. A
            // system without a positive lifetime does not fade, which also avoids dividing by
            // zero.
            const float life = ps->lifetime > 0.f ? std::clamp(1.f - p.age / ps->lifetime, 0.f, 1.f) : 1.f;
            const float half = p.size * 0.5f;
            for (auto& c : corners) {
                glm::vec3 pos = p.position + right * (c[0] * half) + up * (c[1] * half);
                particleVertices_.insert(particleVertices_.end(),
                                         {pos.x, pos.y, pos.z, c[0], c[1], p.color.r, p.color.g, p.color.b, p.color.a * life});
            }
            ++stats_.particles;
        }
    }
    for (const FrameDressing::Trail& t : dressing_.trails) {
        const glm::vec3 along = t.head - t.tail;
        // Head and tail in one spot give no direction to build the ribbon's sides from.
        if (glm::length(along) < 1e-5f) continue;
        // Each end is as wide as the world width asks, but at least the pixels asked at its distance.
        auto halfWidth = [&](glm::vec3 at) {
            // pixelAngle times the distance is the size of a pixel out there. At a 60 degree field
            // of view and 1000 pixels of height, a pixel 200 units away is about 0.23 units, so a
            // trail 0.05 wide that asks for one pixel is widened to 0.23.
            return 0.5f * std::max(t.width, t.minPixels * pixelAngle * glm::length(at - eye));
        };
        auto sideAt = [&](glm::vec3 at) {
            // Square to both the trail and the line of sight, so the ribbon shows its broad side
            // to the eye. Seen exactly end on, the product vanishes and the screen's right is used
            // instead.
            glm::vec3 side = glm::cross(along, at - eye);
            const float len = glm::length(side);
            return len > 1e-9f ? side / len : right;
        };
        const glm::vec3 st = sideAt(t.tail) * halfWidth(t.tail), sh = sideAt(t.head) * halfWidth(t.head);
        const glm::vec3 quad[6] = {t.tail - st, t.tail + st, t.head + sh, t.tail - st, t.head + sh, t.head - sh};
        const float across[6] = {-1, 1, 1, -1, 1, -1};
        // Clear at the tail, full at the head. The order follows `quad`: corners 0, 1 and 3 are
        // tail points, the rest head points.
        const float fade[6] = {0, 0, 1, 0, 1, 1};
        for (int k = 0; k < 6; ++k)
            particleVertices_.insert(particleVertices_.end(), {quad[k].x, quad[k].y, quad[k].z, across[k] * 0.6f, 0.f,
                                                               t.color.r, t.color.g, t.color.b, t.color.a * fade[k]});
    }
    for (const FrameDressing::Glow& g : dressing_.glows) {
        // The same pixel floor as for trails, so a distant glow stays visible. Its colour is used
        // as given, with no fading by age.
        const float half = 0.5f * std::max(g.size, g.minPixels * pixelAngle * glm::length(g.position - eye));
        for (auto& c : corners) {
            glm::vec3 pos = g.position + right * (c[0] * half) + up * (c[1] * half);
            particleVertices_.insert(particleVertices_.end(),
                                     {pos.x, pos.y, pos.z, c[0], c[1], g.color.r, g.color.g, g.color.b, g.color.a});
        }
    }
    // Leaves before lateProgram, so a scene without sprites does not pay for compiling their
    // shader.
    if (particleVertices_.empty()) return;
    if (!lateProgram(engine, particleProgram_, particlesFailed_, "particle shader", kParticleVertex, kParticleFragment,
                     "sparks, trails and glows are"))
        return;
    glUseProgram(particleProgram_);
    auto u = [&](const char* n) { return glGetUniformLocation(particleProgram_, n); };
    glUniformMatrix4fv(u("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(u("uEye"), 1, glm::value_ptr(eye));
    glUniform3fv(u("uFogColor"), 1, glm::value_ptr(rgb(sky.fog)));
    glUniform1f(u("uFogDensity"), std::max(sky.fogDensity, 0.f));
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices_.size() * sizeof(float)),
                 particleVertices_.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so walls hide sprites, but they write no depth and so cannot cut
    // holes in one another. They are not sorted and blend in the order they were added: particles,
    // trails, glows.
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVertices_.size() / 9));
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
}

} // namespace sdl
