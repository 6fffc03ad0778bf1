// A named pipe for code that must never read it, and the watchdog that keeps a test from
// hanging when it does: opening a pipe to read waits for a writer, so once a minute has
// passed the guard opens it for writing and closes it again, and the reader goes on to an
// empty read. That minute is a guard against a hang, not a measure of anything.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class FifoGuard {
 public:
  explicit FifoGuard(std::string path) : path_(std::move(path)) { ::mkfifo(path_.c_str(), 0644); }

  // Runs work; false when it could only end because the watchdog let a reader of the pipe go.
  bool RunsWithoutReading(const std::function<void()>& work) {
    bool done = false, released = false;
    std::mutex mutex;
    std::condition_variable ended;
    std::thread watchdog([&] {
      std::unique_lock lock(mutex);
      if (ended.wait_for(lock, std::chrono::minutes(1), [&] { return done; })) return;
      while (!done) {
        if (const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) {
          released = true;
          ::close(fd);
        }
        ended.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; });
      }
    });
    work();
    {
      const std::lock_guard lock(mutex);
      done = true;
    }
    ended.notify_all();
    watchdog.join();
    return !released;
  }

 private:
  std::string path_;
};
