#pragma once

// Changes to one file as editors save it: written in place, or a new file written beside it and
// moved or renamed over it, or moved away and written anew. Linux's inotify watches the file's
// folder, for the name coming and going, and the file itself; for a file that is a link, also
// the folder of the file it leads to. Where inotify can't be had, the file is looked at every
// second instead.

#include <string>
#include <vector>

namespace korvena {

class FileWatch {
public:
    explicit FileWatch(const std::string &file);
    ~FileWatch();
    FileWatch(const FileWatch &) = delete;
    FileWatch &operator=(const FileWatch &) = delete;

    // Returns once the file may have changed and its writer has settled: no further change for
    // a tenth of a second. Whether it did change is the caller's to tell.
    void WaitForChange();

private:
    void WatchFile();
    // Reads the events there are; true when one concerns the file.
    bool Drain();

    struct Folder {
        int watch;
        std::string name; // the file's name there
    };

    std::string file_;
    int inotify_ = -1;
    std::vector<Folder> folders_;
    int fileWatch_ = -1;
};

} // namespace korvena
