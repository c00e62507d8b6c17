#pragma once
// Runs a program as a child process with extra environment variables (and others removed) and collects its
// standard output, its standard error and how it ended. Waits for the child to end (children of the tests end by
// themselves).
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace kvr::test {

struct ChildResult {
    std::string out;
    std::string err;
    int exit_code = -1;  // -1 when it ended by a signal
    int signal = 0;      // the signal that ended it, else 0
};

inline ChildResult run_child(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& env = {},
                             const std::vector<std::string>& unset = {}) {
    // Everything the child needs is made before the fork: between fork and exec a child of a threaded process may
    // only make async-signal-safe calls (setenv or a vector's allocation could wait forever on a lock that another
    // thread held at the fork).
    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string line = *entry;
        const std::string name = line.substr(0, line.find('='));
        const auto named = [&](const std::string& other) { return other == name; };
        if (std::none_of(unset.begin(), unset.end(), named) &&
            std::none_of(env.begin(), env.end(), [&](const auto& pair) { return named(pair.first); }))
            environment.push_back(line);
    }
    for (auto at = env.begin(); at != env.end(); ++at)  // as setenv after unsetenv: the last value of a name holds
        if (std::none_of(std::next(at), env.end(), [&](const auto& pair) { return pair.first == at->first; }))
            environment.push_back(at->first + "=" + at->second);
    std::vector<char*> envp;
    for (std::string& line : environment) envp.push_back(line.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    ChildResult result;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

}  // namespace kvr::test
