// A stand-in program for the tests of the shell: a shell script that writes its arguments,
// one a line, into a file that appears complete or not at all, and the wait for that file.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "common/Oracle.h"

namespace argument_script {
// The lines that write each argument on a line of its own into output (beside it first, then
// renamed into place).
inline std::string RecordArguments(const std::string& output) {
  return "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + output + ".part'\n/bin/mv '" + output + ".part' '" +
         output + "'\n";
}
inline std::string WriteScript(const TempFolder& folder, const std::string& name, const std::string& body) {
  const std::string script = folder.File(name);
  WriteWholeFile(script, "#!/bin/sh\n" + body);
  chmod(script.c_str(), 0755);
  return script;
}
}  // namespace argument_script

// Writes the script folder/name; when run, it writes each argument on a line of its own into
// output (beside it first, then renamed into place) and ends with exitCode.
inline std::string WriteArgumentScript(const TempFolder& folder, const std::string& name, const std::string& output,
                                       int exitCode = 0) {
  return argument_script::WriteScript(
      folder, name, argument_script::RecordArguments(output) + "exit " + std::to_string(exitCode) + "\n");
}

// As WriteArgumentScript, but once the arguments are written the script waits until the file
// release exists (a minute at most, a watchdog for a test that never writes it) and then ends
// with the shell line ending, such as "exit 4" or "kill -KILL $$".
inline std::string WriteHeldScript(const TempFolder& folder, const std::string& name, const std::string& output,
                                   const std::string& release, const std::string& ending) {
  return argument_script::WriteScript(folder, name,
                                      argument_script::RecordArguments(output) + "i=0\nwhile [ ! -e '" + release +
                                          "' ] && [ $i -lt 1200 ]; do /bin/sleep 0.05; i=$((i+1)); done\n" + ending +
                                          "\n");
}

// What a started script wrote, once the file is there. The file is renamed into place whole,
// so its presence means it is complete; "" when it has not come within a minute, a watchdog
// for a script that never ran, not a measure of anything.
inline std::string AwaitFile(const std::string& path) {
  for (int i = 0; i < 1200 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return std::filesystem::exists(path) ? ReadWholeFile(path) : "";
}
