#pragma once

#include <epoxy/gl.h>
#include <imgui.h>

#include <string>

namespace sdl {

// Draws the interface toolkit's lists with OpenGL 3.3: the font atlas, then each frame's triangles with their
// clip rectangles and textures, blended over what the frame holds. Ours rather than the toolkit's example renderer
// for the sake of the first frame under a software driver, which builds each shader on its first draw: every
// uniform a shader reads is a guarded load in that build, and a draw with neither depth test nor discard gets a
// second, special build. The example's shaders read a whole matrix and are such a draw.
class UiRenderer {
public:
    UiRenderer() = default;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    ~UiRenderer();

    // The program and buffers, and the atlas of the current toolkit context uploaded as its texture. False with the
    // driver's reason in `error`.
    bool init(std::string& error);
    // The toolkit's lists of this frame into the bound framebuffer, `frame` pixels in size. Leaves blending and
    // the scissor test off.
    void draw(const ImDrawData& data, ImVec2 frame);

private:
    void setState(const ImDrawData& data, ImVec2 frame);

    GLuint program_ = 0, vao_ = 0, vertices_ = 0, indices_ = 0, font_ = 0;
    GLint toNdc_ = -1;
};

} // namespace sdl
