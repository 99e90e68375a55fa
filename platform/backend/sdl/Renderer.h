#pragma once

#include "GlResources.h"

#include "engine/base/Bounds.h"
#include "engine/core/Assets.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Camera;
class MeshRenderer;
} // namespace engine

namespace sdl {

// What the last drawn frame cost.
struct RenderStats {
    // GL draw calls of the 3D view (sky and particles included; the UI is not counted).
    int drawCalls = 0;
    // Mesh parts drawn, and renderers left out because they lay outside the view.
    int meshesDrawn = 0;
    int culled = 0;
    int particles = 0;
};

// What the game adds to or takes from the plain scene for one frame. The renderer knows no game or kit types; the
// app installs a dresser that fills this from them.
struct FrameDressing {
    // The scope is up on the view camera: the view sways slightly with the breath.
    bool scope = false;
    // The game sways the view itself (it moves the camera): no breathing sway of the picture on top.
    bool steadyScope = false;
    // Renderers left out of this frame (the player's rifle while the scope is up).
    std::vector<const engine::MeshRenderer*> hidden;
    // Glowing streaks that fade from `head` back to `tail` (a bullet's trail), drawn facing the eye.
    struct Trail {
        glm::vec3 tail{0.f}, head{0.f};
        engine::Color color{1.f, 0.85f, 0.5f, 0.9f};
        // World units across, but never thinner than `minPixels` on screen.
        float width = 0.02f;
        float minPixels = 3.f;
    };
    std::vector<Trail> trails;
    // Soft glowing dots (the bullet itself, which would be a speck of a pixel from afar).
    struct Glow {
        glm::vec3 position{0.f};
        engine::Color color{1.f, 0.9f, 0.6f, 1.f};
        // World units across, but never smaller than `minPixels` on screen.
        float size = 0.05f;
        float minPixels = 10.f;
    };
    std::vector<Glow> glows;
};
using FrameDresser = std::function<void(engine::Engine&, const engine::Camera& view, FrameDressing&)>;

// Draws the scene as the highest-depth enabled camera sees it: the sky gradient, meshes lit per pixel by the
// sun with contact darkening under objects and distance fog, glass see-through and sorted back to front, and
// particles as soft sprites. Parts that share a mesh and a material go out in one instanced call (glass only
// where neighbours in its far-to-near order share them).
class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;

    // Makes the buffers and textures every frame uses; the shaders are built when first needed (a frame without a
    // camera needs none). False with one line in `error` when the driver refuses something.
    bool init(std::string& error);
    // Into the bound frame buffer of this size (pixels).
    void draw(engine::Engine& engine, glm::ivec2 size);
    // The share of the frame's width and height the 3D scene is drawn at, 0.5 to 1 (default 1). Below 1 the
    // scene goes into a smaller picture of its own that is then stretched, smoothed, over the whole frame: the
    // drawing costs about the square of the scale, and whatever is drawn after it (the interface) stays sharp at
    // the frame's full size. Values outside the range are clamped into it.
    void setResolutionScale(float scale);
    float resolutionScale() const { return resolutionScale_; }
    // Pixels the 3D scene of a frame of this size is drawn at, at the current scale (at least 1 x 1).
    glm::ivec2 sceneSize(glm::ivec2 frame) const;
    const RenderStats& stats() const { return stats_; }
    TextureCache& textures() { return textures_; }

    // The camera the frame is drawn from: the enabled camera on an active object with the highest depth (ties
    // go to the main camera, then to the first found); null when there is none.
    static engine::Camera* viewCamera(engine::Engine& engine);

    // The dresser every renderer uses (the app installs the game's once).
    static void setDefaultDresser(FrameDresser dresser);
    // The last frame's dressing, and where the true line of sight of the view camera fell on the screen while
    // the scope swayed: pixels from the frame's centre, x right, y down (zero without a scope).
    const FrameDressing& dressing() const { return dressing_; }
    glm::vec2 aimOffset() const { return aimOffset_; }
    // Turn of the view, degrees (x yaw, y pitch), of the breathing sway at real time `seconds`.
    static glm::vec2 breathSway(double seconds);

private:
    struct GpuMesh {
        std::weak_ptr<engine::Mesh> source;
        size_t vertexCount = 0;
        GLuint vao = 0, vbo = 0, ebo = 0;
        // Index range of each sub-mesh in the element buffer.
        std::vector<std::pair<GLsizei, GLsizei>> parts;  // (first index, count)
        glm::vec3 boundsMin{0.f}, boundsMax{0.f};
    };
    struct Item {
        const GpuMesh* mesh;
        size_t part;
        const engine::Material* material;
        glm::mat4 model;
        float distance;
        engine::Bounds bounds;
    };
    // Instances that share material, mesh and part, drawn in one call by the mesh program of their kind.
    struct Run {
        size_t first, count;
        GLuint program;
    };

    const GpuMesh* meshFor(const std::shared_ptr<engine::Mesh>& mesh);
    // The 3D scene of a frame of `size` pixels into the bound frame buffer, whose drawn part is `viewport`.
    void drawScene(engine::Engine& engine, glm::ivec2 size, glm::ivec2 viewport);
    // The sky's kind (bit 0 clouds, bit 1 stars) as it shows them.
    static int skyKind(const engine::SkyMaterial& sky);
    // The clouds' cover of this much cloud into cloudCover_; false when the driver refuses (then the sky goes on
    // working the clouds out per pixel).
    bool bakeClouds(engine::Engine& engine, float clouds);
    void drawSky(engine::Engine& engine, const engine::SkyMaterial& sky, int kind, const glm::mat4& viewProj,
                 glm::vec3 eye);
    // What every mesh program is given each frame.
    struct MeshFrame {
        glm::mat4 viewProj{1.f};
        glm::vec3 toSun{0.f}, sunColor{0.f}, ambient{0.f}, ambientUp{0.f}, eye{0.f}, fogColor{0.f};
        float fogDensity = 0.f;
        // The contact grid (corner x and z, cells per unit, cells a side; zero when nothing casts).
        glm::vec4 casterGrid{0.f};
    };
    // Makes a mesh program current with this frame's light, fog, eye and casters.
    void useMeshProgram(GLuint program, const MeshFrame& frame);
    // The mesh program of a kind (bits: a picture, contact darkening). A kind is built after the first frame drawn,
    // at most one a frame, so that the first frame waits for one build only; until then, and when the driver
    // refuses it, the program that draws every part stands in.
    GLuint meshProgramFor(int kind);
    // The picture a material samples (0 for none).
    GLuint pictureOf(engine::Engine& engine, const engine::Material& m);
    // A material's uniforms into the mesh program in use, its picture bound.
    void setMaterial(engine::Engine& engine, GLuint program, const engine::Material& m);
    // A program built on its first use rather than before the first frame, which waits for every build; when the
    // driver refuses it, says so once (what is not drawn) and gives 0 from then on.
    GLuint lateProgram(engine::Engine& engine, GLuint& program, bool& failed, const char* name,
                       const char* vertexSource, const char* fragmentSource, const char* notDrawn);
    void drawParticles(engine::Engine& engine, const glm::mat4& viewProj, const glm::mat4& view,
                       const engine::SkyMaterial& sky, glm::vec3 eye, float pixelAngle);
    // Posed parts of a figure mesh, or false when the mesh is not a whole figure.
    bool addFigure(engine::Engine& engine, const engine::MeshRenderer& r, const glm::mat4& model, float distance,
                   const engine::Material* fallback);
    void releaseMesh(GpuMesh& m);

    GLuint meshProgram_ = 0, glassProgram_ = 0, particleProgram_ = 0;
    // The mesh shader's lighter kinds (meshProgramFor), and whether the driver refused one.
    std::array<GLuint, 4> meshKinds_{};
    std::array<bool, 4> meshKindFailed_{};
    // Frames drawn with a camera, and the frame in which a mesh kind was last built.
    long framesDrawn_ = 0, kindBuiltIn_ = -1;
    // The sky's kinds, built with the first sky of each kind: bit 0 clouds, bit 1 stars, bit 2 the clouds baked.
    std::array<GLuint, 8> skyPrograms_{};
    // The late-built programs (lateProgram) the driver refused.
    bool meshFailed_ = false, glassFailed_ = false, particlesFailed_ = false;
    std::array<bool, 8> skyFailed_{};
    GLuint skyVao_ = 0, skyVbo_ = 0;
    // The clouds' cover over the plane they lie on, baked for the cover `bakedClouds_` by cloudProgram_.
    GLuint cloudCover_ = 0, cloudProgram_ = 0;
    float bakedClouds_ = -1.f;
    bool cloudsFailed_ = false;
    // Bound for materials without a picture, so every mesh draw samples the same kind of texture and the driver
    // builds one shader variant for them all, not one per case.
    GLuint whiteTexture_ = 0;
    // The frame's contact grid, each cell a run of texels holding its casters; three used in turn.
    std::array<GLuint, 3> casterTextures_{};
    size_t casterRow_ = 0;
    std::vector<glm::vec4> casterCells_;
    GLuint instanceVbo_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    std::map<const engine::Mesh*, GpuMesh> meshes_;
    TextureCache textures_;
    RenderStats stats_;
    std::vector<Item> opaque_, transparent_;
    std::vector<Run> runs_;
    std::vector<glm::mat4> instances_;
    std::vector<float> particleVertices_;
    FrameDressing dressing_;
    glm::vec2 aimOffset_{0.f};
    float resolutionScale_ = 1.f;
    // The smaller picture the scene is drawn into below full scale; released at full scale.
    RenderTarget scaled_;
    bool scaledFailed_ = false;
};

} // namespace sdl
