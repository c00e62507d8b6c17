// kvr_own_folders COMMAND [ARGUMENTS...]: runs a test command that is no GoogleTest program (a script, a
// configure-time check) in user folders of its own (support/own_folders.h) and exits as the command did.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "support/own_folders.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kvr_own_folders COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    const kvr::test::OwnUserFolders folders;
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        ::_exit(127);
    }
    if (child < 0) {
        std::perror("kvr_own_folders: fork");
        return 1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            std::perror("kvr_own_folders: waitpid");
            return 1;
        }
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
