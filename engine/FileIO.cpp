#include "engine/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/Console.h"

namespace engine {

namespace {
std::mutex faultMutex;
AtomicWriteFault fault;

bool FaultAllows(const std::filesystem::path& target) {
    AtomicWriteFault hook;
    {
        std::lock_guard lock(faultMutex);
        hook = fault;
    }
    return !hook || hook(target);
}
}  // namespace

void SetAtomicWriteFault(AtomicWriteFault beforeRename) {
    std::lock_guard lock(faultMutex);
    fault = std::move(beforeRename);
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    static std::atomic<unsigned> counter{0};
    std::filesystem::path tmp = path;
    tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Console::Error("Could not write " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    // Drops the temporary file: the target keeps its old content.
    auto fail = [&](const std::string& why) {
        ::unlink(tmp.c_str());
        Console::Error("Could not write " + path.string() + ": " + why);
        return false;
    };
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return fail(std::strerror(err));
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    int err = ::fsync(fd) != 0 ? errno : 0;
    if (::close(fd) != 0 && err == 0) err = errno;  // closed even when the sync failed
    if (err != 0) return fail(std::strerror(err));
    if (!FaultAllows(path)) return fail("interrupted before the rename");
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail(std::strerror(errno));
    return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    // Plain system calls: small files (metas, preferences) are read often, and a stream costs
    // more than the read itself.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) content.reserve(static_cast<size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return content;
}

}  // namespace engine
