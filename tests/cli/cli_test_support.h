#pragma once
#include <cstdint>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_data.h"

namespace tonesmith::cli::test {

using test_data::kRealDumps;
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) { return test_data::ReadFile(path); }
inline std::string DataPath(const std::string& name) { return test_data::Path(name); }

// The real executable run as a child, its streams sent to files, with what the kernel counted.
struct ChildRun {
    int status = -1;      // exit status, -1 when it did not exit normally
    long peakKiB = 0;     // the child's own peak resident memory
};

// `fileSizeLimit` > 0 caps the size of any file the child writes (writes past it fail with EFBIG),
// which stands in for a full disk.
inline ChildRun RunExecutable(const std::vector<std::string>& args, const std::string& outPath,
                              const std::string& errPath, long fileSizeLimit = 0)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        if (fileSizeLimit > 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv;
        const std::string exe = TONESMITH_CLI_EXE;
        argv.push_back(const_cast<char*>(exe.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    ChildRun run;
    int raw = 0;
    rusage usage{};
    if (pid > 0 && ::wait4(pid, &raw, 0, &usage) == pid) {
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.peakKiB = usage.ru_maxrss;  // KiB on Linux
    }
    return run;
}

}  // namespace tonesmith::cli::test
