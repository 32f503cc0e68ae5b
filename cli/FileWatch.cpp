#include "cli/FileWatch.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace korvena {

namespace {

using Clock = std::chrono::steady_clock;

// Editors write in several steps: wait this long after the last before drawing again.
constexpr auto Settle = std::chrono::milliseconds(100);
constexpr auto PollInterval = std::chrono::seconds(1);

// In the folder, what becomes of the name: written, attributes changed, moved in or out,
// created, removed.
constexpr uint32_t FolderEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_TO |
                                  IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ONLYDIR;
// On the file (through a link), what becomes of its content.
constexpr uint32_t FileEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;

} // namespace

FileWatch::FileWatch(const std::string &file) : file_(file) {
    namespace fs = std::filesystem;
    inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify_ < 0)
        return;
    std::error_code error;
    const fs::path whole = fs::absolute(file, error);
    std::vector<fs::path> paths = {whole};
    // Where a link leads, as the link stands now.
    if (const fs::path target = fs::canonical(whole, error); !error && target != whole)
        paths.push_back(target);
    for (const fs::path &path : paths) {
        const int watch = inotify_add_watch(inotify_, path.parent_path().c_str(), FolderEvents);
        if (watch < 0 && folders_.empty())
            break;
        if (watch >= 0)
            folders_.push_back({watch, path.filename().string()});
    }
    if (folders_.empty()) {
        close(inotify_);
        inotify_ = -1;
        return;
    }
    WatchFile();
}

FileWatch::~FileWatch() {
    if (inotify_ >= 0)
        close(inotify_);
}

// A file replaced is another file: the watch goes to whichever the name now stands for.
void FileWatch::WatchFile() {
    if (inotify_ < 0)
        return;
    const int watch = inotify_add_watch(inotify_, file_.c_str(), FileEvents);
    if (fileWatch_ >= 0 && watch != fileWatch_)
        inotify_rm_watch(inotify_, fileWatch_);
    fileWatch_ = watch;
}

bool FileWatch::Drain() {
    bool concerned = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(inotify_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return concerned;
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if ((event->mask & IN_Q_OVERFLOW) != 0 ||
                (event->wd == fileWatch_ && (event->mask & FileEvents) != 0))
                concerned = true;
            for (const Folder &folder : folders_) {
                if (event->wd == folder.watch && event->len > 0 && folder.name == event->name)
                    concerned = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

void FileWatch::WaitForChange() {
    if (inotify_ < 0) {
        std::this_thread::sleep_for(PollInterval);
        return;
    }
    std::optional<Clock::time_point> due;
    for (;;) {
        int timeout = -1;
        if (due) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now());
            if (left.count() <= 0)
                break;
            timeout = static_cast<int>(left.count());
        }
        pollfd ready{inotify_, POLLIN, 0};
        const int count = poll(&ready, 1, timeout);
        if (count < 0 && errno != EINTR) {
            // Not to be had any more: look at the file from time to time instead.
            close(inotify_);
            inotify_ = -1;
            return;
        }
        if (count > 0 && Drain())
            due = Clock::now() + Settle;
    }
    WatchFile();
}

} // namespace korvena
