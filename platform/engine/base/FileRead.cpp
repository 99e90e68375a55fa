#include "FileRead.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Closes the descriptor on every way out.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::optional<std::string> refuse(FileReadError& error, int err, std::string reason) {
    error = {err, std::move(reason)};
    return std::nullopt;
}

std::optional<std::string> systemError(FileReadError& error) {
    const int err = errno;
    return refuse(error, err, std::strerror(err));
}

} // namespace

bool FileReadError::missing() const { return err == ENOENT; }

std::optional<std::string> readWholeFile(const std::filesystem::path& file, FileReadError& error, std::size_t limit) {
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer; it is refused below.
    const Fd f{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (f.fd < 0) return systemError(error);
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return systemError(error);
    if (S_ISDIR(st.st_mode)) return refuse(error, 0, "a folder, not a file");
    if (!S_ISREG(st.st_mode)) return refuse(error, 0, "not a regular file");
    const auto tooLarge = [&] { return refuse(error, 0, "larger than " + std::to_string(limit) + " bytes"); };
    if (static_cast<unsigned long long>(st.st_size) > limit) return tooLarge();

    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[16384];
    // The file may grow while it is read: the limit holds for what is read, not for what stat said.
    for (;;) {
        const ssize_t n = ::read(f.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return systemError(error);
        if (n == 0) break;
        if (text.size() + static_cast<std::size_t>(n) > limit) return tooLarge();
        text.append(chunk, static_cast<std::size_t>(n));
    }
    error = {};
    return text;
}

} // namespace engine
