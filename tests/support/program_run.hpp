// Runs a built program in a directory, with chosen environment settings, and gives back its
// exit status, standard output and standard error.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.hpp"
#include "support/reachable_copy.hpp"

namespace tlv::testing {

struct ProgramRun {
    int status = -1;  // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

struct RunOptions {
    std::vector<std::pair<std::string, std::string>> environment{};  // set in the child only
    bool unprivileged = false;  // as "nobody" when the tests run as root
    long file_size_limit = -1;  // RLIMIT_FSIZE in bytes, when not negative
    long address_space_limit = -1;  // RLIMIT_AS in bytes, when not negative (ulimit -v)
    std::string standard_input{};   // what the program reads on standard input
};

// Reads both pipes to their end, whichever has something, so that neither can fill up.
inline void read_pipes(int out, int err, ProgramRun& run) {
    pollfd pipes[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* texts[2] = {&run.out, &run.err};
    int open_pipes = 2;
    while (open_pipes > 0) {
        if (::poll(pipes, 2, -1) < 0) return;
        for (int i = 0; i < 2; ++i) {
            if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(pipes[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            pipes[i].fd = -1;
            --open_pipes;
        }
    }
}

inline ProgramRun run_program(const std::string& built_program, const std::vector<std::string>& arguments,
                              const std::filesystem::path& directory, const RunOptions& options = {}) {
    // As nobody, the program runs from a copy that user can reach, wherever the build lies.
    const bool as_nobody = options.unprivileged && ::geteuid() == 0;
    std::optional<ReachableCopy> copy;
    if (as_nobody) {
        copy.emplace(built_program);
        if (!copy->problem().empty()) return {-1, "", copy->problem()};
    }
    const std::string program = as_nobody ? copy->path().string() : built_program;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // Pipes, not files: a file-size limit on the program must not limit what it says.
    int in[2];
    int out[2];
    int err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        if (::dup2(in[0], 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0) ::_exit(126);
        for (const int end : {in[0], in[1], out[0], err[0], out[1], err[1]}) ::close(end);
        if (::chdir(directory.c_str()) != 0) ::_exit(126);
        ::unsetenv("TLVCONFIG_DEFAULT_PASSWORD");
        for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
        if (options.file_size_limit >= 0) {
            const auto bytes = static_cast<rlim_t>(options.file_size_limit);
            const rlimit limit{bytes, bytes};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        }
        if (options.address_space_limit >= 0) {
            const auto bytes = static_cast<rlim_t>(options.address_space_limit);
            const rlimit limit{bytes, bytes};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
        }
        if (as_nobody && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
            ::_exit(126);
        }
        ::execv(program.c_str(), argv.data());
        // Said on the program's standard error, so that a test shows why nothing ran.
        const std::string why = "cannot start " + program + ": " + std::strerror(errno) + "\n";
        (void)!::write(2, why.data(), why.size());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // Small inputs only: the pipe holds them whole before the program reads. A program that
    // ends without reading them is no failure of the test.
    if (!options.standard_input.empty()) {
        ::signal(SIGPIPE, SIG_IGN);
        const ssize_t written = ::write(in[1], options.standard_input.data(), options.standard_input.size());
        (void)written;
    }
    ::close(in[1]);
    ProgramRun run;
    read_pipes(out[0], err[0], run);
    ::close(out[0]);
    ::close(err[0]);
    int wait_status = 0;
    ::waitpid(child, &wait_status, 0);
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return run;
}

}  // namespace tlv::testing
