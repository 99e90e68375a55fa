#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sdl {

// RGBA8 pixels read back from the screen, row 0 at the TOP (as image files store them).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
    // The pixel at column x, row y from the top; x and y must lie inside.
    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Writes the image as PNG; false and a reason in `error` when the file cannot be written.
bool writePng(const Image& image, const std::filesystem::path& file, std::string& error);
// Writes the image as PNG at `relative` inside `folder`, and nowhere else: the path must be relative with no ".."
// (checkInside), no step of it may be a symbolic link, sub-folders are made inside `folder` as needed, and the file
// is always a new regular file (written beside, then renamed over any old one), never written through a link.
bool writePngInside(const Image& image, const std::filesystem::path& folder, const std::filesystem::path& relative,
                    std::string& error);
// "" when `relative` names a place inside a folder (relative, no "..", no empty or "." steps), else why not.
std::string checkInside(const std::filesystem::path& relative);
// Reads a PNG (or any format stb reads) as RGBA; an empty image and a reason when it cannot.
Image readImage(const std::filesystem::path& file, std::string& error);

} // namespace sdl
