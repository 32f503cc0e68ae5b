/*
 * Tests whole-file saving through WriteFileAtomically, WriteFileAtomicallyNoSync and
 * FileReplacement, whose Open, Write and Commit are called in that order. Each test runs in a
 * folder holding old.pxg with known bytes. After each save or failure, the tests check the file's
 * bytes and, through Names, that no stray file was left in the folder. Error reasons are compared
 * with the system's error texts. Modes, umask, symbolic links, read-only folders, a full disk and
 * running as root are each exercised.
 */
#include "korvena/platform/FileWriter.h"

#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace korvena;

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path &path) {
    // Binary mode keeps the \r\n and any 0x1A bytes exactly as written.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Names(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted because directory_iterator gives no fixed order; an exact list also shows that no
    // temporary file was left behind.
    std::sort(names.begin(), names.end());
    return names;
}

// A folder holding old.pxg with known bytes.
class FileWriterTest : public ::testing::Test {
protected:
    // folder is taken from old, so old must be declared first: members are initialized in
    // declaration order.
    TempFile old{"old bytes\r\n", "old.pxg"};
    fs::path folder = old.Dir();
    // Filled by each call that fails with the reason text the tests compare.
    std::string reason;
};

} // namespace

TEST_F(FileWriterTest, WritesExactlyTheBytes) {
    // Covers empty output, embedded NUL, 0x1A and 0xFF bytes, and a large buffer, each written
    // both as a new file and over an existing one.
    const std::string cases[] = {"", "Size 10 10\r\n", std::string("a\0b\x1A\r\n\xFF", 7),
                                 std::string(300000, 'x')};
    for (const auto &bytes : cases) {
        SCOPED_TRACE(bytes.size());
        ASSERT_TRUE(WriteFileAtomically((folder / "new.pxg").string(), bytes, reason)) << reason;
        EXPECT_EQ(Read(folder / "new.pxg"), bytes);
        ASSERT_TRUE(WriteFileAtomically(old.Path(), bytes, reason)) << reason;
        EXPECT_EQ(Read(old.Path()), bytes);
        // Exactly these two names show that neither write left a temporary file beside its target.
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"new.pxg", "old.pxg"}));
    }
}

// Written in pieces as they come: the old file stands until the commit, and a replacement given
// up leaves nothing behind.
TEST_F(FileWriterTest, AReplacementWrittenInPiecesTakesOverOnlyAtItsCommit) {
    {
        FileReplacement file;
        ASSERT_TRUE(file.Open(old.Path(), false, reason)) << reason;
        ASSERT_TRUE(file.Write("new ", reason) && file.Write("", reason) &&
                    file.Write("bytes", reason))
            << reason;
        EXPECT_EQ(Read(old.Path()), "old bytes\r\n");
        // Two entries: old.pxg and the pending replacement beside it.
        EXPECT_EQ(Names(folder).size(), 2u); // and the replacement beside it
        ASSERT_TRUE(file.Commit(reason)) << reason;
    }
    EXPECT_EQ(Read(old.Path()), "new bytes");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"old.pxg"});
    {
        // Both replacements are destroyed without Commit; the checks after the scope require that
        // the old bytes stand and neither "never" nor fresh.png remains.
        FileReplacement abandoned;
        ASSERT_TRUE(abandoned.Open(old.Path(), false, reason)) << reason;
        ASSERT_TRUE(abandoned.Write("never", reason)) << reason;
        FileReplacement fresh;
        ASSERT_TRUE(fresh.Open((folder / "fresh.png").string(), false, reason)) << reason;
    }
    EXPECT_EQ(Read(old.Path()), "new bytes");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"old.pxg"});
    // A FileReplacement never opened must refuse both Write and Commit.
    FileReplacement unopened;
    EXPECT_FALSE(unopened.Write("x", reason));
    EXPECT_FALSE(unopened.Commit(reason));
}

TEST_F(FileWriterTest, NewFileFollowsTheUmaskAndAReplacedOneKeepsItsMode) {
    // With umask 022 a new file gets 0666 & ~022 = 0644; the old mask is put back at once so later
    // tests are unaffected.
    const mode_t mask = umask(022);
    ASSERT_TRUE(WriteFileAtomically((folder / "new.pxg").string(), "x", reason)) << reason;
    umask(mask);
    EXPECT_EQ(fs::status(folder / "new.pxg").permissions(), fs::perms(0644));

    // A replaced file must keep its own 0640 rather than take the umask's 0644.
    ASSERT_EQ(chmod(old.Path().c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(old.Path(), "y", reason)) << reason;
    EXPECT_EQ(fs::status(old.Path()).permissions(), fs::perms(0640));
}

// The renderer's way: the same replacement, only not waited for on the disk.
TEST_F(FileWriterTest, WithoutSyncTheFileIsStillReplacedWhole) {
    ASSERT_EQ(chmod(old.Path().c_str(), 0640), 0);
    const std::string bytes(300000, 'p');
    ASSERT_TRUE(WriteFileAtomicallyNoSync(old.Path(), bytes, reason)) << reason;
    EXPECT_EQ(Read(old.Path()), bytes);
    EXPECT_EQ(fs::status(old.Path()).permissions(), fs::perms(0640));
    ASSERT_TRUE(WriteFileAtomicallyNoSync((folder / "new.png").string(), "x", reason)) << reason;
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"new.png", "old.pxg"}));

    // A missing folder fails with ENOENT's text and creates nothing in the parent folder.
    EXPECT_FALSE(WriteFileAtomicallyNoSync((folder / "missing" / "new.png").string(), "x", reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"new.png", "old.pxg"}));
}

// A link is written through to its target, to the end of a chain, also where the target is
// still to be made; the links themselves stay.
TEST_F(FileWriterTest, WritesThroughLinksEvenWhereTheyDangle) {
    // Links cover a relative target, a chain of two links, a target not yet made, and an absolute
    // path.
    fs::create_directory(folder / "sub");
    fs::create_symlink("old.pxg", folder / "link.pxg");
    fs::create_symlink("link.pxg", folder / "chain.pxg");
    fs::create_symlink("sub/made.pxg", folder / "dangling.pxg");
    fs::create_symlink((folder / "sub" / "absolute.pxg").string(), folder / "absolute.pxg");
    struct Case {
        const char *link;
        fs::path target;
    } const cases[] = {
        {"link.pxg", folder / "old.pxg"},
        {"chain.pxg", folder / "old.pxg"},
        {"dangling.pxg", folder / "sub" / "made.pxg"},
        {"absolute.pxg", folder / "sub" / "absolute.pxg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        const std::string bytes = std::string("new through ") + c.link;
        ASSERT_TRUE(WriteFileAtomically((folder / c.link).string(), bytes, reason)) << reason;
        // The link itself must remain a link, not be replaced by a regular file.
        EXPECT_TRUE(fs::is_symlink(folder / c.link));
        EXPECT_EQ(Read(c.target), bytes);
    }
    // Only the two targets appear in sub, so the dangling link's target was created there and
    // nothing else was.
    EXPECT_EQ(Names(folder / "sub"), (std::vector<std::string>{"absolute.pxg", "made.pxg"}));
}

// Where the folder takes no new file but the file itself may be written, it is written in place;
// a new file there is still refused. Run as an ordinary user, since root may make files anywhere.
TEST_F(FileWriterTest, WritesInPlaceWhereTheFolderTakesNoNewFile) {
    // As root, the folder and file are given to uid and gid 65534 and the attempt runs in a forked
    // child that drops to them, because root ignores the folder's 0555.
    constexpr uid_t Nobody = 65534;
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(folder.c_str(), Nobody, Nobody), 0);
        ASSERT_EQ(chown(old.Path().c_str(), Nobody, Nobody), 0);
    }
    ASSERT_EQ(chmod(old.Path().c_str(), 0644), 0);
    // 0555 lets no one add a file to the folder, while the file's 0644 still lets its owner write
    // it.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    const auto attempt = [&] {
        std::string why;
        // Written in place only at the commit: one given up leaves the old bytes.
        {
            FileReplacement abandoned;
            if (!abandoned.Open(old.Path(), false, why) || !abandoned.Write("never", why))
                return false;
        }
        if (Read(old.Path()) != "old bytes\r\n")
            return false;
        const bool inPlace = WriteFileAtomically(old.Path(), "written in place", why);
        const bool fresh = WriteFileAtomically((folder / "new.pxg").string(), "new", why);
        // In-place writing must succeed while a new file in the same folder is refused with
        // EACCES's text.
        return inPlace && !fresh && why == "Permission denied";
    };
    bool ok = false;
    if (root) {
        // Forking keeps the test process as root; the child reports through its exit status and
        // leaves with _exit, skipping the test framework's shutdown.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool dropped = setgid(Nobody) == 0 && setuid(Nobody) == 0;
            _exit(dropped && attempt() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    } else {
        ok = attempt();
    }
    // The folder is made writable again before the checks, so a failed expectation doesn't leave
    // it locked.
    chmod(folder.c_str(), 0755);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Read(old.Path()), "written in place");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"old.pxg"});
}

TEST_F(FileWriterTest, FailureSaysWhyAndLeavesEverythingAsItWas) {
    // A directory named like a target gives the "Is a directory" case.
    fs::create_directory(folder / "folder.pxg");
    struct Case {
        std::string name, reason;
    } const cases[] = {
        {(folder / "missing" / "new.pxg").string(), "No such file or directory"},
        {(folder / "folder.pxg").string(), "Is a directory"},
        {(folder / "old.pxg" / "new.pxg").string(), "Not a directory"},
        {"", "No such file or directory"},
        {"/dev/null", "Not a regular file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reason.clear();
        EXPECT_FALSE(WriteFileAtomically(c.name, "new bytes", reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(Read(old.Path()), "old bytes\r\n");
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"folder.pxg", "old.pxg"}));
    }
}

// A disk that fills up halfway: the old file stays whole and the part written goes away.
TEST_F(FileWriterTest, FullDiskKeepsTheOldFile) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Past RLIMIT_FSIZE the kernel sends SIGXFSZ, which ends the process by default; ignored, the
    // write fails with EFBIG, "File too large". The 4-byte limit makes the 100-byte write fail
    // partway.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);

    const bool written = WriteFileAtomically(old.Path(), std::string(100, 'n'), reason);

    // Limit and handler are restored before any check, so a failed expectation leaves the process
    // as it was.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(Read(old.Path()), "old bytes\r\n");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"old.pxg"});
}

TEST_F(FileWriterTest, RefusesAFileItMayNotWrite) {
    // Root passes permission checks, so the refusal can't be seen.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    ASSERT_EQ(chmod(old.Path().c_str(), 0444), 0);
    EXPECT_FALSE(WriteFileAtomically(old.Path(), "new", reason));
    EXPECT_EQ(reason, "Permission denied");
    EXPECT_EQ(Read(old.Path()), "old bytes\r\n");

    // A read-only folder must refuse a new file with EACCES's text; the mode is restored
    // afterwards.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    EXPECT_FALSE(WriteFileAtomically((folder / "new.pxg").string(), "new", reason));
    EXPECT_EQ(reason, "Permission denied");
    chmod(folder.c_str(), 0755);
}
