/*
 * Uploads the font atlas once, then turns each frame's draw lists into indexed triangles in the
 * bound framebuffer. init has to succeed before draw, which relies on the program, vertex array
 * and buffers made there. draw sets the GL state through setState, then refills the same two
 * buffers for each list and issues one call per command, each with its own scissor box and
 * texture. Texture ids travel through the toolkit as plain GL texture names.
 */
#include "UiRenderer.h"

#include "GlResources.h"

#include <cstddef>
#include <cstdint>

namespace sdl {

namespace {

const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
// Interface pixels (y down) to the screen's -1..1: scale in xy, offset in zw.
uniform vec4 uToNdc;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos * uToNdc.xy + uToNdc.zw, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    // Never true (colours are 0..1): a shader that may discard is built once by the software driver.
    if (vColor.a < 0.0) discard;
    oColor = vColor * texture(uTex, vUv);
}
)";

// Reverses the cast init makes for the atlas: the id holds the GL name itself, not the address of
// anything.
GLuint textureOf(ImTextureID id) { return static_cast<GLuint>(reinterpret_cast<std::intptr_t>(id)); }

} // namespace

// Needs the GL context still current. The toolkit's context may already be gone, and GetIO cannot
// be called without one, hence the first test. Names stay 0 until init makes them, so a
// half-finished init is cleaned up too.
UiRenderer::~UiRenderer() {
    if (ImGui::GetCurrentContext() && font_) ImGui::GetIO().Fonts->SetTexID(nullptr);
    if (font_) glDeleteTextures(1, &font_);
    if (vertices_) glDeleteBuffers(1, &vertices_);
    if (indices_) glDeleteBuffers(1, &indices_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

bool UiRenderer::init(std::string& error) {
    // Errors left by what ran before are not ours to report (bounded: a lost context may report forever).
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    program_ = buildProgram("interface shader", kUiVertex, kUiFragment, error);
    if (!program_) return false;
    toNdc_ = glGetUniformLocation(program_, "uToNdc");
    glUseProgram(program_);
    // A uniform's value stays with its program, so the sampler is pointed at unit 0 once; setState
    // makes that unit active before the textures are bound.
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);  // kept by the vertex array
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
    // Colours are four bytes, and GL_TRUE maps 0..255 to 0..1, so a byte of 128 reaches the shader
    // as about 0.502.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = "sniper-range-gl3";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;  // lists past 65,536 vertices draw in pieces
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    glGenTextures(1, &font_);
    glBindTexture(GL_TEXTURE_2D, font_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Unpack settings are global and an earlier upload may have changed them. The atlas rows are
    // tightly packed, and four bytes per pixel fit an alignment of 4 at any width.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(font_)));
    if (glGetError() != GL_NO_ERROR) {
        error = "the interface's buffers or font texture were refused";
        return false;
    }
    return true;
}

// Also runs in the middle of a frame when a command asks for a reset, so it sets what the draw
// calls need instead of assuming it from before.
void UiRenderer::setState(const ImDrawData& data, ImVec2 frame) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that it adds up as coverage: 0.5 over an opaque 1 gives 0.5 + 1
    // * 0.5 = 1, where the colour factors would give 0.75 and leave a see-through spot.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    // Every vertex has depth 0, so the order of drawing alone decides what lies on top.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, static_cast<GLsizei>(frame.x), static_cast<GLsizei>(frame.y));
    const float left = data.DisplayPos.x, right = data.DisplayPos.x + data.DisplaySize.x;
    const float top = data.DisplayPos.y, bottom = data.DisplayPos.y + data.DisplaySize.y;
    glUseProgram(program_);
    // For a display of 800 x 600 at 0,0 the scale is 0.0025, -0.00333 and the offset -1, 1: the
    // point 0,0 lands on -1,1 (top left) and 800,600 on 1,-1.
    glUniform4f(toNdc_, 2.f / (right - left), 2.f / (top - bottom), (right + left) / (left - right),
                (top + bottom) / (bottom - top));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // The vertex array does not keep this binding, and draw fills the vertices through it.
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
}

void UiRenderer::draw(const ImDrawData& data, ImVec2 frame) {
    // An empty display would make setState divide by zero.
    if (frame.x <= 0.f || frame.y <= 0.f || data.DisplaySize.x <= 0.f || data.DisplaySize.y <= 0.f) return;
    setState(data, frame);
    const ImVec2 origin = data.DisplayPos, scale = data.FramebufferScale;
    constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
                     list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.IdxBuffer.Size) * sizeof(ImDrawIdx),
                     list.IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) {
                // The reset request is a marker value, not a function, so it has to be compared
                // and not called.
                if (cmd.UserCallback == ImDrawCallback_ResetRenderState)
                    setState(data, frame);
                else
                    cmd.UserCallback(&list, &cmd);
                continue;
            }
            // The clip rectangle in frame pixels, y up for the scissor.
            const ImVec2 lo((cmd.ClipRect.x - origin.x) * scale.x, (cmd.ClipRect.y - origin.y) * scale.y);
            const ImVec2 hi((cmd.ClipRect.z - origin.x) * scale.x, (cmd.ClipRect.w - origin.y) * scale.y);
            if (hi.x <= lo.x || hi.y <= lo.y || cmd.ElemCount == 0) continue;
            // The scissor counts from the bottom: in a frame 600 high, a clip from 100 to 150 down
            // starts at 600 - 150 = 450 and is 50 high.
            glScissor(static_cast<GLint>(lo.x), static_cast<GLint>(frame.y - hi.y), static_cast<GLsizei>(hi.x - lo.x),
                      static_cast<GLsizei>(hi.y - lo.y));
            glBindTexture(GL_TEXTURE_2D, textureOf(cmd.GetTexID()));
            // The index offset is in bytes, while VtxOffset is added to each index, which lets
            // 16-bit indices reach vertices past 65,536.
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), kIndexType,
                                     reinterpret_cast<const void*>(cmd.IdxOffset * sizeof(ImDrawIdx)),
                                     static_cast<GLint>(cmd.VtxOffset));
        }
    }
    // Depth test, culling and stencil test stay off and the viewport stays at the frame's size;
    // later drawing that needs them otherwise must set them.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

} // namespace sdl
