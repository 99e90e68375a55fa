#pragma once

#include "engine/core/Assets.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>

namespace sdl {

// Compiles and links a vertex and a fragment shader; 0 and the driver's message in `error` on failure.
GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);

// GPU copies of the engine's textures, uploaded on first use and kept while the asset lives.
class TextureCache {
public:
    ~TextureCache();
    // The GL texture of the picture (0 for null).
    GLuint get(const std::shared_ptr<engine::Texture>& texture);
    void clear();

private:
    struct Entry {
        std::weak_ptr<engine::Texture> source;
        GLuint id = 0;
        size_t bytes = 0;
    };
    std::map<const engine::Texture*, Entry> entries_;
};

// An offscreen colour + depth target the frame is drawn into; it is copied to the window to present, and read
// back for screenshots.
class RenderTarget {
public:
    ~RenderTarget();
    // (Re)makes the target at this size; false with a reason when the driver refuses.
    bool resize(glm::ivec2 size, std::string& error);
    void bind() const;
    glm::ivec2 size() const { return size_; }
    GLuint framebuffer() const { return fbo_; }
    void release();

private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    glm::ivec2 size_{0};
};

} // namespace sdl
