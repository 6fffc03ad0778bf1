// The forked child that measures a piece of work's peak memory.
#include "common/ChildPeak.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The verdict comes back only as the child's exit status, so an exception, a crash or a signal in
// work reads as false; _exit ends the child without the parent's exit handlers or static
// destructors.
bool RunsWithinPeak(const std::function<bool()>& work, long limitKiB) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    bool done = false;
    try {
      done = work();
    } catch (...) {
    }
    ::getrusage(RUSAGE_SELF, &after);
    ::_exit(done && after.ru_maxrss - before.ru_maxrss < limitKiB ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
