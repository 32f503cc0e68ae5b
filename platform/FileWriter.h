#pragma once

// Writing a whole file so that a failure never leaves it half written: the bytes go to a new file
// in the same folder, which replaces the old one only once it is complete (and, for the files
// users write, on disk).

#include <optional>
#include <string>
#include <string_view>

namespace korvena {

// Makes `bytes` the whole content of the file, creating it or replacing it. A symbolic link is
// written through to its target (made when the link dangles), never replaced, and a file
// replaced keeps its permissions (and its owner, where allowed). False when the file can't be
// written, with the reason in `reason` (the system's text, as strerror gives it); then the old
// file, if any, is as it was and no new file is left behind. A file that exists but may not be
// written to is refused, as opening it for writing would be, and so are folders and devices.
// Where no new file may be made in the folder but the file itself may be written, it is written
// in place: its old contents are then only as safe as a plain write leaves them.
bool WriteFileAtomically(const std::string &fileName, std::string_view bytes, std::string &reason);

// The same for a file that can be made again (a rendered picture): it still replaces the old one
// only once complete, but without waiting for the disk, which costs a millisecond and more a
// file (much more while others write); only a system crash or power cut soon after may lose it.
bool WriteFileAtomicallyNoSync(const std::string &fileName, std::string_view bytes,
                               std::string &reason);

// A file's new content written as it comes, by the rules above: into a new file beside it,
// which replaces the file only on Commit, so memory needn't hold the whole of it. Where the
// folder takes no new file, the content is kept until Commit and then written in place, so the
// old file stays as it was until then here too. Without a Commit (a failure, a destructor), no
// new file is left behind and the old one is untouched.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // False, with the system's reason, when the file can't be written (as WriteFileAtomically
    // refuses it). With `sync`, Commit waits for the disk.
    bool Open(const std::string &fileName, bool sync, std::string &reason);
    bool Write(std::string_view bytes, std::string &reason);
    bool Commit(std::string &reason);

private:
    void Abandon();

    int fd_ = -1;
    bool sync_ = false, inPlace_ = false, open_ = false;
    std::string target_, temporary_, kept_;
};

// The open descriptor of this process that a name stands for: /dev/stdout, /dev/stderr,
// /dev/fd/N, /proc/self/fd/N (or this process's own number for self), and names linked to
// those. Output named so goes through the descriptor, where and as the shell's redirection
// opened it (appending, after what came before), instead of replacing the file it points to.
std::optional<int> DescriptorNamed(const std::string &fileName);

// Writes all the bytes to an open descriptor; false with the reason (as strerror gives it).
bool WriteToDescriptor(int fd, std::string_view bytes, std::string &reason);

} // namespace korvena
