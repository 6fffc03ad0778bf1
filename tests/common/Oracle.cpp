// Tool runner and temporary folders for the tests.
#include "common/Oracle.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Starts a child process on three pipes and serves them from one poll loop, so that parent and
// child do not block each other on full pipes. Once both outputs have ended and the input is
// delivered or given up, the child is reaped and its status becomes the exit code. The rest gives
// tests temporary folders and whole-file access in binary mode.
extern char** environ;

ToolResult RunTool(const std::vector<std::string>& command, const std::string& input) {
  ToolResult result;
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // The child keeps its copies at 0 to 2. If in[1] stayed open in the child, its own standard
  // input would never reach an end.
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<char*> argv;
  for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // The parent drops its copies of the write ends, because the reads below see end of file once no
  // process holds them open.
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    return result;
  }
  size_t written = 0;
  if (input.empty()) close(in[1]);
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  bool inOpen = !input.empty(), outOpen = true, errOpen = true;
  char buffer[65536];
  while (outOpen || errOpen || inOpen) {
    pollfd fds[3];
    int n = 0;
    int outIndex = -1, errIndex = -1, inIndex = -1;
    if (outOpen) { fds[n] = {out[0], POLLIN, 0}; outIndex = n++; }
    if (errOpen) { fds[n] = {err[0], POLLIN, 0}; errIndex = n++; }
    if (inOpen) { fds[n] = {in[1], POLLOUT, 0}; inIndex = n++; }
    if (poll(fds, static_cast<nfds_t>(n), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    auto drain = [&](int index, int fd, bool& open, std::string& into) {
      // A hang-up alone does not end the stream: bytes still in the pipe are read first, and a
      // read of 0 closes it.
      if (index < 0 || !(fds[index].revents & (POLLIN | POLLHUP | POLLERR))) return;
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got <= 0) { open = false; close(fd); } else into.append(buffer, static_cast<size_t>(got));
    };
    drain(outIndex, out[0], outOpen, result.out);
    drain(errIndex, err[0], errOpen, result.err);
    if (inIndex >= 0 && (fds[inIndex].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t put = write(in[1], input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<size_t>(put);
      if (put < 0 && errno != EAGAIN) written = input.size();
      if (written >= input.size()) { inOpen = false; close(in[1]); }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal follows the shell's convention, so SIGKILL (9) gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TempFolder::TempFolder() {
  // mkdtemp overwrites the X's in place, so the pattern must be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "glintscribe-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
