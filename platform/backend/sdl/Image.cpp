/*
 * Writes RGBA8 images as PNG and reads image files back into the same form. writePng() hands a
 * plain path to the encoder, while writePngInside() keeps the result within one folder: it checks
 * the path's text, walks down by folder descriptors, encodes in memory, writes a temporary file
 * and renames it into place. Failures come back as false, or as an empty image, with the reason in
 * `error`.
 */
#include "Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sdl {

bool writePng(const Image& image, const std::filesystem::path& file, std::string& error) {
    if (image.empty()) {
        error = "nothing to write (empty image)";
        return false;
    }
    // Left unread: a folder that could not be made shows up as a failed write below.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

// Looks at the text only and touches no file. Steps are compared whole, so "a..b.png" passes while
// "../b.png" does not.
std::string checkInside(const std::filesystem::path& relative) {
    if (relative.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return "expected a path relative to the screenshot folder";
    for (const auto& step : relative)
        if (step.empty() || step == "." || step == "..") return "'..', '.' and empty steps stay out of the path";
    if (relative.string().back() == '/') return "expected a file name, not a folder";
    return "";
}

namespace {

// Closes its descriptor at the end of its scope; -1 means none. A copy would close the same
// descriptor twice, so ownership is handed over by swapping fd.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

bool writePngInside(const Image& image, const std::filesystem::path& folder, const std::filesystem::path& relative,
                    std::string& error) {
    const std::string where = (folder / relative).string();
    const auto fail = [&](const std::string& why) {
        error = "cannot write " + where + ": " + why;
        return false;
    };
    if (image.empty()) return fail("nothing to write (empty image)");
    if (std::string why = checkInside(relative); !why.empty()) return fail(why);
    // The folder itself is the caller's to choose; it is made when missing.
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    Fd dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) return fail(std::strerror(errno));
    // Down the path one folder at a time, never through a link: what is written stays inside `folder`.
    const std::filesystem::path parent = relative.parent_path();
    for (const auto& step : parent) {
        // An existing entry is fine at this point; if it is a file or a link, the openat below
        // refuses it.
        if (::mkdirat(dir.fd, step.c_str(), 0755) != 0 && errno != EEXIST) return fail(std::strerror(errno));
        Fd next{::openat(dir.fd, step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
        if (next.fd < 0) {
            // Saved first, since fstatat may overwrite errno. The link test only picks the
            // message.
            const int err = errno;
            struct stat st {};
            const bool link = ::fstatat(dir.fd, step.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
            return fail(step.string() + ": " + (link ? "a link, not a folder" : std::strerror(err)));
        }
        // `dir` now holds the sub-folder, and `next` closes the parent as it goes out of scope.
        std::swap(dir.fd, next.fd);
    }
    // Encoded in full before any file is made, so a failed encoding leaves nothing behind in the
    // folder.
    std::vector<unsigned char> png;
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4))
        return fail("the picture could not be encoded");
    const std::string name = relative.filename().string();
    std::string temp;
    Fd out;
    std::random_device random;
    // O_EXCL refuses a name already taken, which is worth another number; any other error would
    // only repeat, so it ends the loop.
    for (int attempt = 0; out.fd < 0 && attempt < 100; ++attempt) {
        temp = "." + name + ".part-" + std::to_string(random() % 1000000);
        out.fd = ::openat(dir.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (out.fd < 0 && errno != EEXIST) break;
    }
    if (out.fd < 0) return fail(std::strerror(errno));
    // write may take less than it is given: if 4096 of 5000 bytes go out, the next round sends the
    // remaining 904.
    for (std::size_t done = 0; done < png.size();) {
        const ssize_t n = ::write(out.fd, png.data() + done, png.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = errno;
            ::unlinkat(dir.fd, temp.c_str(), 0);
            return fail(std::strerror(err));
        }
        done += static_cast<std::size_t>(n);
    }
    // Both names are in the same folder, so the rename replaces an old file in one step, and a
    // link of that name is itself replaced, not followed.
    if (::renameat(dir.fd, temp.c_str(), dir.fd, name.c_str()) != 0) {
        const int err = errno;
        ::unlinkat(dir.fd, temp.c_str(), 0);
        return fail(std::strerror(err));
    }
    return true;
}

Image readImage(const std::filesystem::path& file, std::string& error) {
    Image out;
    int w = 0, h = 0, n = 0;
    // The final 4 asks for four channels whatever the file has; `n` receives the file's own count
    // and is not used.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        error = "cannot read " + file.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return out;
    }
    out.width = w;
    out.height = h;
    // The cast makes the product a size_t, so large pictures do not overflow int. A 2 by 3 picture
    // gives 24 bytes.
    out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return out;
}

} // namespace sdl
