#include "engine/FileIO.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/MainThread.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
void LogFileWriteReports();
std::string KeepBackup(const fs::path& target, const fs::path& backup, const KeepTest& keep);

std::mutex faultMutex;
AtomicWriteFault fault;

bool FaultAllows(const fs::path& target) {
    AtomicWriteFault hook;
    {
        std::lock_guard lock(faultMutex);
        hook = fault;
    }
    return !hook || hook(target);
}

// A flushed temporary file waiting for its rename.
struct StagedWrite {
    fs::path target;
    fs::path temporary;
};

// A file of a batch, before the writer thread has written anything of it.
struct BatchedFile {
    fs::path target;
    std::string content;
    fs::path backup;  // empty: none kept
    KeepTest keep;
};

thread_local int batchDepth = 0;
thread_local std::vector<BatchedFile> batchFiles;

std::string FailureText(const fs::path& target, const std::string& why) {
    return "Could not write " + target.string() + ": " + why;
}

bool Fail(const fs::path& target, const std::string& why) {
    Console::Error(FailureText(target, why));
    return false;
}

// A temporary file beside its target with the content written, on its way to disk.
struct OpenTemporary {
    fs::path path;
    int fd = -1;
};

std::optional<fs::path> Dropped(const fs::path& tmp, int err, std::string& error) {
    ::unlink(tmp.c_str());
    error = std::strerror(err);
    return std::nullopt;
}

// Writes the content to a fresh temporary file beside the target and starts its way to disk, so
// the flushes of a batch's files overlap; the error text when that failed.
std::optional<OpenTemporary> StartTemporary(const fs::path& path, std::string_view content, std::string& error) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    static std::atomic<unsigned> counter{0};
    fs::path tmp = path;
    tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            Dropped(tmp, err, error);
            return std::nullopt;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);  // only a head start: the flush below is what counts
    return OpenTemporary{std::move(tmp), fd};
}

// Flushes the started file to disk and closes it; its path, or none with the error text.
std::optional<fs::path> FinishTemporary(OpenTemporary& file, std::string& error) {
    int err = ::fdatasync(file.fd) != 0 ? errno : 0;
    if (::close(file.fd) != 0 && err == 0) err = errno;  // closed even when the sync failed
    file.fd = -1;
    if (err != 0) return Dropped(file.path, err, error);
    return std::move(file.path);
}

// Writes and flushes the content to a fresh temporary file beside the target; the error text
// when that failed.
std::optional<fs::path> WriteTemporary(const fs::path& path, std::string_view content, std::string& error) {
    std::optional<OpenTemporary> file = StartTemporary(path, content, error);
    if (!file) return std::nullopt;
    return FinishTemporary(*file, error);
}

bool RenameIntoPlace(const StagedWrite& write, std::string& error) {
    if (!FaultAllows(write.target)) {
        ::unlink(write.temporary.c_str());
        error = "interrupted before the rename";
        return false;
    }
    if (::rename(write.temporary.c_str(), write.target.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(write.temporary.c_str());
        return false;
    }
    return true;
}

// Makes the renames inside the folder durable; a warning text when that failed.
std::string SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string warning;
    if (::fsync(fd) != 0 && errno != EINVAL) warning = "Could not sync the folder " + folder.string() + ": " + std::strerror(errno);
    ::close(fd);
    return warning;
}

// The one background writer: lands batches in the order they were handed over. Its failures are
// logged on the main thread (the log reaches the event stream, which reads the engine's clock).
class Writer {
public:
    ~Writer() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        if (_thread.joinable()) _thread.join();
    }

    void Hand(std::vector<BatchedFile> files) {
        {
            std::lock_guard lock(_mutex);
            _queue.push_back(std::move(files));
            ++_pending;
            if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
        }
        _wake.notify_all();
    }

    bool HasWork() const { return _pending.load(std::memory_order_acquire) > 0; }

    void WaitIdle() {
        std::unique_lock lock(_mutex);
        _idle.wait(lock, [this] { return _pending.load() == 0; });
    }

    // The failures of landed batches, taken once.
    std::vector<std::pair<LogLevel, std::string>> TakeReports() {
        std::lock_guard lock(_mutex);
        std::vector<std::pair<LogLevel, std::string>> out;
        out.swap(_reports);
        return out;
    }

private:
    void Run() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
            if (_queue.empty()) return;
            std::vector<BatchedFile> files = std::move(_queue.front());
            _queue.pop_front();
            lock.unlock();
            std::vector<std::pair<LogLevel, std::string>> reports = Land(files);
            lock.lock();
            bool report = !reports.empty();
            for (auto& r : reports) _reports.push_back(std::move(r));
            --_pending;
            _idle.notify_all();
            if (report) {
                lock.unlock();
                MainThread::Post([] { LogFileWriteReports(); });
                lock.lock();
            }
        }
    }

    static std::vector<std::pair<LogLevel, std::string>> Land(const std::vector<BatchedFile>& files) {
        std::vector<std::pair<LogLevel, std::string>> reports;
        for (const BatchedFile& file : files)
            if (!file.backup.empty())
                if (std::string warning = KeepBackup(file.target, file.backup, file.keep); !warning.empty())
                    reports.emplace_back(LogLevel::Warning, warning);
        // Every file flushed first, so the renames follow one another with nothing in between.
        std::vector<StagedWrite> staged = Stage(files, reports);
        std::set<fs::path> folders;
        for (const StagedWrite& write : staged) {
            std::string error;
            if (RenameIntoPlace(write, error)) folders.insert(write.target.parent_path());
            else reports.emplace_back(LogLevel::Error, FailureText(write.target, error));
        }
        for (const fs::path& folder : folders)
            if (std::string warning = SyncFolder(folder); !warning.empty()) reports.emplace_back(LogLevel::Warning, warning);
        return reports;
    }

    // Writes the temporary copies of the files, all started before any is flushed, so the disk
    // takes them together. Of writes of one file that follow one another only the last is staged
    // (their renames would replace each other at once), or, when it failed, the one before it.
    static std::vector<StagedWrite> Stage(const std::vector<BatchedFile>& files,
                                          std::vector<std::pair<LogLevel, std::string>>& reports) {
        constexpr size_t kOpenAtOnce = 32;
        std::vector<std::optional<OpenTemporary>> open(files.size());
        std::vector<std::string> errors(files.size());
        auto superseded = [&](size_t i) { return i + 1 < files.size() && files[i + 1].target == files[i].target; };
        std::vector<StagedWrite> staged;
        for (size_t from = 0; from < files.size(); from += kOpenAtOnce) {
            const size_t to = std::min(files.size(), from + kOpenAtOnce);
            for (size_t i = from; i < to; ++i)
                if (!superseded(i)) open[i] = StartTemporary(files[i].target, files[i].content, errors[i]);
            for (size_t i = from; i < to; ++i) {
                if (superseded(i)) continue;
                std::vector<size_t> failed;
                std::optional<fs::path> done;
                for (size_t j = i;; --j) {
                    if (j != i) open[j] = StartTemporary(files[j].target, files[j].content, errors[j]);
                    if (open[j]) done = FinishTemporary(*open[j], errors[j]);
                    if (done) break;
                    failed.push_back(j);
                    if (j == 0 || files[j - 1].target != files[i].target) break;
                }
                for (auto k = failed.rbegin(); k != failed.rend(); ++k)
                    reports.emplace_back(LogLevel::Error, FailureText(files[*k].target, errors[*k]));
                if (done) staged.push_back({files[i].target, std::move(*done)});
            }
        }
        return staged;
    }

    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::deque<std::vector<BatchedFile>> _queue;
    std::atomic<int> _pending{0};
    std::vector<std::pair<LogLevel, std::string>> _reports;
    bool _stop = false;
    std::thread _thread;
};

Writer& TheWriter() {
    static Writer writer;
    return writer;
}

void LogFileWriteReports() {
    for (auto& [level, text] : TheWriter().TakeReports()) Console::Write(level, text);
}

std::optional<std::string> ReadNow(const fs::path& path, std::string* error);

// Keeps the file at `target` as `backup` when its content passes `keep`; a warning text when that
// failed. A rename onto another link of the same file does nothing and leaves the link behind
// (the backup already is that file), so the link is always removed.
std::string KeepBackup(const fs::path& target, const fs::path& backup, const KeepTest& keep) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(target, ec))) return {};
    std::optional<std::string> current = ReadNow(target, nullptr);
    if (!current || (keep && !keep(*current))) return {};
    fs::path link = backup;
    link += ".tmp" + std::to_string(::getpid());
    fs::remove(link, ec);
    if (::link(target.c_str(), link.c_str()) == 0) {
        fs::rename(link, backup, ec);
        const bool kept = !ec;
        fs::remove(link, ec);
        if (kept) return {};
    }
    std::string error;
    std::optional<fs::path> tmp = WriteTemporary(backup, *current, error);
    if (tmp && RenameIntoPlace({backup, *tmp}, error)) return {};
    return "Save file " + target.string() + " could not be backed up: " + error;
}

// Plain file operations see what the background writer was handed before them.
void Settle() {
    Writer& writer = TheWriter();
    if (writer.HasWork()) writer.WaitIdle();
    // Without an engine there is no main thread to leave them to.
    if (MainThread::IsMain() || !Engine::HasCurrent()) LogFileWriteReports();
}

// "<name>.tmp<pid>_<n>" of WriteTemporary, or "<name>.bak.tmp<pid>" of the save backups' links;
// the pid of the writer, or 0 when the name is not a leftover.
pid_t LeftoverWriter(const std::string& name) {
    auto digits = [](std::string_view s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos && s.size() < 10;
    };
    size_t at = name.rfind(".tmp");
    if (at == std::string::npos || at == 0) return 0;
    std::string_view rest = std::string_view(name).substr(at + 4);
    size_t underscore = rest.find('_');
    std::string_view pid = rest.substr(0, underscore);
    if (!digits(pid)) return 0;
    if (underscore == std::string_view::npos) {
        if (at < 5 || name.compare(at - 4, 4, ".bak") != 0) return 0;
    } else if (!digits(rest.substr(underscore + 1))) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

bool ProcessIsRunning(pid_t pid) {
    if (pid == ::getpid()) return false;  // at start nothing of ours is in flight
    return ::kill(pid, 0) == 0 || errno == EPERM;
}
}  // namespace

void SetAtomicWriteFault(AtomicWriteFault beforeRename) {
    std::lock_guard lock(faultMutex);
    fault = std::move(beforeRename);
}

bool WriteFileAtomically(const fs::path& path, std::string_view content) { return WriteFileAtomically(path, content, {}, {}); }

bool WriteFileAtomically(const fs::path& path, std::string_view content, const fs::path& backup, KeepTest worthKeeping) {
    if (batchDepth > 0) {
        batchFiles.push_back({path, std::string(content), backup, std::move(worthKeeping)});
        return true;
    }
    Settle();
    if (!backup.empty())
        if (std::string warning = KeepBackup(path, backup, worthKeeping); !warning.empty()) Console::Warning(warning);
    std::string error;
    std::optional<fs::path> tmp = WriteTemporary(path, content, error);
    if (!tmp) return Fail(path, error);
    if (!RenameIntoPlace({path, *tmp}, error)) return Fail(path, error);
    if (std::string warning = SyncFolder(path.parent_path()); !warning.empty()) Console::Warning(warning);
    return true;
}

AtomicWriteBatch::AtomicWriteBatch() { ++batchDepth; }

AtomicWriteBatch::~AtomicWriteBatch() {
    if (--batchDepth > 0) return;
    std::vector<BatchedFile> files;
    files.swap(batchFiles);
    if (!files.empty()) TheWriter().Hand(std::move(files));
}

bool AtomicWriteBatch::IsOpen() { return batchDepth > 0; }

void WaitForFileWrites() { Settle(); }

std::optional<std::string> ReadFile(const fs::path& path, std::string* error) {
    Settle();
    return ReadNow(path, error);
}

namespace {
std::optional<std::string> ReadNow(const fs::path& path, std::string* error) {
    auto refuse = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Non-blocking, so a FIFO in the file's place cannot hold the open for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(std::strerror(errno));
    struct CloseOnExit {
        int fd;
        ~CloseOnExit() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return refuse("not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > MaxReadFileSize)
        return refuse("larger than " + std::to_string(MaxReadFileSize >> 20) + " MB");
    std::string out;
    out.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            // The file may have grown since fstat; read on up to the cap.
            if (out.size() >= MaxReadFileSize + 1) return refuse("larger than " + std::to_string(MaxReadFileSize >> 20) + " MB");
            out.resize(std::min<size_t>(out.size() + 4096, MaxReadFileSize + 1));
        }
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(std::strerror(errno));
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    if (done > MaxReadFileSize) return refuse("larger than " + std::to_string(MaxReadFileSize >> 20) + " MB");
    out.resize(done);
    return out;
}

}  // namespace

std::optional<fs::path> MoveAside(const fs::path& path, std::string* error) {
    Settle();
    auto named = [&](int n) {
        fs::path aside = path;
        aside += n == 0 ? ".corrupt" : ".corrupt." + std::to_string(n);
        return aside;
    };
    std::error_code ec;
    for (int n = 0; n < 10000; ++n) {
        fs::path aside = named(n);
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        // link() never replaces an existing name, so a copy kept meanwhile by another process survives.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno == EEXIST) continue;
        // Not a regular file, or a file system without links: a plain rename to the free name.
        fs::rename(path, aside, ec);
        if (!ec) return aside;
        if (error) *error = ec.message();
        return std::nullopt;
    }
    if (error) *error = "no free name to keep it under";
    return std::nullopt;
}

int RemoveLeftoverTempFiles(const fs::path& folder) {
    Settle();  // our own writes in flight are not leftovers
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return 0;
    int removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError) && !it->is_symlink(typeError)) continue;
        pid_t writer = LeftoverWriter(it->path().filename().string());
        if (writer <= 0 || ProcessIsRunning(writer)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) {
            ++removed;
        } else if (removeError) {
            Console::Warning("Could not remove the leftover " + it->path().string() + ": " + removeError.message());
        }
    }
    if (removed > 0)
        Console::Info("Removed " + std::to_string(removed) + " temporary files of interrupted writes in " + folder.string());
    return removed;
}

}  // namespace engine
