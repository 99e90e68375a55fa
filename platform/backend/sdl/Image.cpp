/*
 * Moves RGBA pixels between memory and image files through stb; both ways report failure by a text
 * in `error`.
 */
#include "Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace sdl {

bool writePng(const Image& image, const std::filesystem::path& file, std::string& error) {
    if (image.empty()) {
        error = "nothing to write (empty image)";
        return false;
    }
    std::error_code ec;
    // A failure to make the folder is not reported here: it shows up when the write below fails.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

Image readImage(const std::filesystem::path& file, std::string& error) {
    Image out;
    int w = 0, h = 0, n = 0;
    // The 4 makes stb expand the picture to RGBA; `n` receives the file's own channel count.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        error = "cannot read " + file.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return out;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    // stb owns its buffer, so the pixels are copied out before it is freed.
    stbi_image_free(data);
    return out;
}

} // namespace sdl
