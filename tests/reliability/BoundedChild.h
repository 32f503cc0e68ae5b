#pragma once

// Runs a program in a process of its own under the memory bound and a watchdog, for the tests of
// hostile input: a crash, a hang or a runaway allocation then fails its case, not the suite.

#include "tests/reliability/Sanitizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace bounded {

namespace fs = std::filesystem;

// The bound: on the address space (like prlimit --as=1GiB), or under AddressSanitizer, which maps
// terabytes of shadow, on the data mapped beyond what the process maps as it starts.
constexpr long long MemoryBoundMiB = 1024;

// A case spinning past its processor time, or waiting past the wall time, is killed and fails.
// Processor time does not grow with the load of a shared machine, so it may be tight; the wall
// time only catches a wait that never ends. The sanitizers slow everything several times over.
constexpr int CpuSeconds = KORVENA_ASAN ? 120 : 20;
constexpr auto WallTime = std::chrono::seconds(KORVENA_ASAN ? 600 : 180);

// What a program of this build maps before it allocates anything of its own (the sanitizer's
// shadow, the libraries' data): taken as this test program starts, before its tests allocate.
inline const long long StartupData = MappedData();

// A program to run, with where its streams go and what bounds it.
struct Child {
    std::vector<std::string> arguments;   // the program first
    fs::path directory;                   // where it runs; empty: where the test runs
    fs::path input = "/dev/null";         // standard input
    fs::path output, errors;              // files that take standard output and error
    std::vector<std::string> environment; // NAME=VALUE, over the test's own
    bool bounded = true;                  // under the memory bound and the processor limit
    long long boundMiB = MemoryBoundMiB;  // a tighter bound, for what happens when memory runs out
    // Under AddressSanitizer the program puts the data limit on itself, on top of what it has
    // mapped at start; otherwise it is put here, on top of StartupData.
    bool limitsItsOwnData = false;
    long long fileSizeLimit = -1; // RLIMIT_FSIZE in bytes, when not negative
    bool asNobody = false;        // when the test runs as root: as nobody, to whom modes apply
    long long processLimit = -1;  // RLIMIT_NPROC, when not negative: threads count (not for root)
};

// How it ended, and what it cost.
struct Ended {
    bool started = false;
    bool hung = false; // killed after the wall time
    int status = 0;    // as wait4 gives it
    double seconds = 0;
    // The most resident memory. The kernel counts it from the fork, so it includes what this
    // process held then: an upper bound of the program's own.
    long long peakMiB = 0;

    bool Exited() const { return started && !hung && WIFEXITED(status); }
    int ExitCode() const { return Exited() ? WEXITSTATUS(status) : -1; }
    std::string Describe() const {
        if (!started)
            return "could not be started";
        if (hung)
            return "did not end within " + std::to_string(WallTime.count()) + " s and was killed";
        if (WIFSIGNALED(status))
            return std::string("died of signal ") + strsignal(WTERMSIG(status));
        return "exited with " + std::to_string(WEXITSTATUS(status));
    }
};

constexpr uid_t Nobody = 65534;

// True when nobody may run the program: every folder on its way lets others through.
inline bool NobodyMayRun(const std::string &program) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0)
            _exit(2);
        _exit(access(program.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The program as nobody may run it: itself, or, where the build lies in a folder closed to others
// (a clone in a private temporary folder), a copy in a folder anyone may enter, made once and
// removed when the tests end. The programs link the project's libraries statically, so a copy
// runs anywhere.
inline std::string ProgramForNobody(const std::string &program) {
    if (NobodyMayRun(program))
        return program;
    struct Copies {
        fs::path folder;
        ~Copies() {
            std::error_code ignored;
            if (!folder.empty())
                fs::remove_all(folder, ignored);
        }
    };
    // A folder of our own making, so that nothing already there can be run in its place.
    static Copies copies = [] {
        std::string pattern = (fs::temp_directory_path() / "korvena-programs-XXXXXX").string();
        return Copies{mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path()};
    }();
    if (copies.folder.empty())
        return program;
    const fs::path copy = copies.folder / fs::path(program).filename();
    std::error_code error;
    fs::permissions(copies.folder, fs::perms(0755), error);
    if (!fs::exists(copy))
        fs::copy_file(program, copy, error);
    fs::permissions(copy, fs::perms(0755), error);
    return copy.string();
}

inline Ended Run(const Child &child) {
    Ended ended;
    std::vector<std::string> arguments = child.arguments;
    if (child.asNobody && geteuid() == 0 && !arguments.empty())
        arguments.front() = ProgramForNobody(arguments.front());
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // An allocation the bound refuses must come back as null, to be reported as an error, rather
    // than end the process in the sanitizer's report.
    std::vector<std::string> environment;
    std::string asanOptions = "ASAN_OPTIONS=allocator_may_return_null=1";
    const auto overridden = [&child](const std::string &entry) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        for (const std::string &own : child.environment) {
            if (own.rfind(name, 0) == 0)
                return true;
        }
        return false;
    };
    for (char **entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "ASAN_OPTIONS=", 13) == 0)
            asanOptions = std::string(*entry) + ":allocator_may_return_null=1";
        else if (!overridden(*entry))
            environment.emplace_back(*entry);
    }
    environment.push_back(asanOptions);
    environment.insert(environment.end(), child.environment.begin(), child.environment.end());
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const std::string directory = child.directory.string(), input = child.input.string(),
                      output = child.output.string(), errors = child.errors.string();
    rlimit memory{};
    int memoryResource = RLIMIT_AS;
    memory.rlim_cur = memory.rlim_max = static_cast<rlim_t>(child.boundMiB) << 20;
    if (KORVENA_ASAN) {
        memoryResource = RLIMIT_DATA;
        memory.rlim_cur = memory.rlim_max += static_cast<rlim_t>(std::max(StartupData, 0LL));
    }
    const bool limitMemory = child.bounded && !(KORVENA_ASAN && child.limitsItsOwnData);
    const bool dropToNobody = child.asNobody && geteuid() == 0;

    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return ended;
    }
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, STDIN_FILENO) < 0 ||
            dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(126);
        if (!directory.empty() && chdir(directory.c_str()) != 0)
            _exit(126);
        if (limitMemory && setrlimit(memoryResource, &memory) != 0)
            _exit(126);
        if (child.bounded) {
            rlimit cpu{};
            cpu.rlim_cur = CpuSeconds;
            cpu.rlim_max = CpuSeconds + 5;
            if (setrlimit(RLIMIT_CPU, &cpu) != 0)
                _exit(126);
        }
        if (child.fileSizeLimit >= 0) {
            rlimit size{};
            size.rlim_cur = size.rlim_max = static_cast<rlim_t>(child.fileSizeLimit);
            if (setrlimit(RLIMIT_FSIZE, &size) != 0)
                _exit(126);
        }
        if (child.processLimit >= 0) {
            rlimit processes{};
            processes.rlim_cur = processes.rlim_max = static_cast<rlim_t>(child.processLimit);
            if (setrlimit(RLIMIT_NPROC, &processes) != 0)
                _exit(126);
        }
        if (dropToNobody &&
            (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0))
            _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    ended.started = true;

    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &ended.status, WNOHANG, &usage);
        if (done == pid || (done < 0 && errno != EINTR))
            break;
        if (std::chrono::steady_clock::now() - started >= WallTime) {
            ended.hung = true;
            kill(pid, SIGKILL);
            while (wait4(pid, &ended.status, 0, &usage) < 0 && errno == EINTR) {
            }
            break;
        }
        usleep(5000);
    }
    ended.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ended.peakMiB = usage.ru_maxrss / 1024;

    // The figures each case cost, for the record; the tools that check its files don't count.
    if (!child.bounded)
        return ended;
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::printf("[  FIGURES ] %s: %.2f s, peak %lld MiB resident\n",
                test != nullptr ? test->name() : "", ended.seconds, ended.peakMiB);
    ::testing::Test::RecordProperty("seconds", std::to_string(ended.seconds));
    ::testing::Test::RecordProperty("peak_mib", std::to_string(ended.peakMiB));
    return ended;
}

// Reads a whole file; empty when there is none.
inline std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteFile(const fs::path &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder for a case's files, removed with everything in it, whatever its modes.
class Folder {
public:
    Folder() {
        std::random_device seed;
        path_ = fs::temp_directory_path() /
                ("korvena-hostile-" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(path_);
    }
    ~Folder() {
        std::error_code ignored;
        for (auto it = fs::recursive_directory_iterator(path_, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(path_, ignored);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    const fs::path &Path() const { return path_; }

private:
    fs::path path_;
};

} // namespace bounded
