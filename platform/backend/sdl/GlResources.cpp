/*
 * Builds shader programs, keeps GL copies of engine pictures and owns the offscreen target a frame
 * is drawn into. buildProgram sends both sources through the same compile step and then links
 * them. The texture cache uploads a picture with its smaller levels on a miss and hands back the
 * stored id on a hit. The render target needs a successful resize before it is bound. The
 * destructors make GL calls too, so these objects must go while their context is still current.
 */
#include "GlResources.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace sdl {

namespace {

// Returns a shader the caller must delete, or 0 with the driver's log in `error`; a failed shader
// is deleted here.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so the text is a terminated string even when the driver
        // reports an empty log.
        std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + text.data();
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4. Zero and
// negative sizes are refused first.
bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// The smaller levels of a picture whose sides are powers of two, each texel the mean of the four below it,
// rounded as the software driver rounds its own (the two of each row, then the two rows), so the picture is the
// same to the bit; uploading them here spares that driver the shader it would compile to make them. Other sizes
// are left to the driver.
bool uploadMipmaps(int width, int height, const std::vector<unsigned char>& rgba) {
    // False means nothing was uploaded, and the caller has to have the driver make the levels.
    if (!powerOfTwo(width) || !powerOfTwo(height)) return false;
    std::vector<unsigned char> below(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(width) * height * 4);
    std::vector<unsigned char> level;
    // Runs down to 1x1, as a mipmapped filter needs the full chain. A side that reaches 1 stays
    // there while the other goes on halving: 8x2 gives 4x1, 2x1 and 1x1.
    for (int l = 1; width > 1 || height > 1; ++l) {
        const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
        level.assign(static_cast<size_t>(w) * h * 4, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    // The clamp matters once a side is 1: both samples then fall on the same row
                    // or column instead of past the end of `below`.
                    const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
                    const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
                    auto at = [&](int px, int py) { return below[(static_cast<size_t>(py) * width + px) * 4 + c]; };
                    // Rounding up at both stages is not the same as one rounded mean: 0, 1 over 0,
                    // 0 gives top 1 and bottom 0, so the texel becomes 1, though the plain mean is
                    // 0.25.
                    const int top = (at(x0, y0) + at(x1, y0) + 1) / 2, bottom = (at(x0, y1) + at(x1, y1) + 1) / 2;
                    level[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<unsigned char>((top + bottom + 1) / 2);
                }
        glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        // The level just made is the source of the next one, so width and height must change
        // together with the swap.
        below.swap(level);
        width = w;
        height = h;
    }
    return true;
}

} // namespace

// The fragment shader is not compiled when the vertex shader failed, so `why` holds the message of
// the first failure. The name is put in front of it to tell programs apart.
GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
    std::string why;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, why);
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource, why) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        error = std::string(name) + ": " + why;
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them along with the program, on
    // the failed link below as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
        glGetProgramInfoLog(program, length, nullptr, text.data());
        error = std::string(name) + ": link: " + text.data();
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

TextureCache::~TextureCache() { clear(); }

void TextureCache::clear() {
    for (auto& [key, e] : entries_) glDeleteTextures(1, &e.id);
    entries_.clear();
}

// Leaves the texture bound to GL_TEXTURE_2D after an upload but not after a hit, so a caller has
// to bind the returned id itself. An empty picture, or one with fewer bytes than its size calls
// for, gives 0 and is not cached.
GLuint TextureCache::get(const std::shared_ptr<engine::Texture>& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0) return 0;
    // Widened before multiplying, so the byte count of a large picture does not overflow an int.
    const size_t bytes = static_cast<size_t>(texture->width) * texture->height * 4;
    if (texture->rgba.size() < bytes) return 0;
    auto it = entries_.find(texture.get());
    // A different asset at a reused address, or a picture redrawn at another size, is uploaded again.
    if (it != entries_.end() && (it->second.source.lock() != texture || it->second.bytes != bytes)) {
        glDeleteTextures(1, &it->second.id);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it != entries_.end()) return it->second.id;
    // The entry holds a weak reference, so caching a picture does not keep it alive; its GL copy
    // stays until the entry is replaced or cleared.
    Entry e{texture, 0, bytes};
    glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    // Rows follow one another without padding. The setting is global GL state and covers the
    // smaller levels as well.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->rgba.data());
    if (!uploadMipmaps(texture->width, texture->height, texture->rgba)) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    entries_[texture.get()] = e;
    return e.id;
}

RenderTarget::~RenderTarget() { release(); }

// Zeroing the ids makes a second call harmless and forces the next resize to build anew.
void RenderTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    size_ = {0, 0};
}

bool RenderTarget::resize(glm::ivec2 size, std::string& error) {
    // A window side may be 0, as when minimised, and a buffer of no size would leave the target
    // incomplete.
    size = glm::max(size, glm::ivec2(1));
    if (fbo_ && size == size_) return true;
    release();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The default frame buffer is bound again after a rebuild, so drawing into the target needs a
    // bind() afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen frame buffer is incomplete (status " + std::to_string(status) + ")";
        release();
        return false;
    }
    // Recorded only after the completeness check; a failed attempt leaves size 0 and no ids, and
    // the next call tries again.
    size_ = size;
    return true;
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // The viewport does not follow the bound frame buffer, so it is set to the target's size here.
    glViewport(0, 0, size_.x, size_.y);
}

} // namespace sdl
