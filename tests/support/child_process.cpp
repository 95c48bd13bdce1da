#include "support/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace swaplin::testing {

ChildEnd runChild(const std::function<void()>& work, std::optional<std::chrono::microseconds> killAfter) {
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (child == 0) {
        work();
        std::_Exit(127);
    }
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        // A child that has ended is not reaped yet, so its process id is
        // still its own and the kill cannot reach another process.
        ::kill(child, SIGKILL);
    }
    int status = 0;
    pid_t waited;
    do waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    ChildEnd end;
    if (waited != child) return end;  // no status to tell: neither killed nor exited
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    return end;
}

}  // namespace swaplin::testing
