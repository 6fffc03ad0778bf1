// A stand-in program for the tests of the shell: a shell script that writes its arguments,
// one a line, into a file that appears complete or not at all, and the wait for that file.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "common/Oracle.h"

// Writes the script folder/name; when run, it writes each argument on a line of its own into
// output (beside it first, then renamed into place) and ends with exitCode.
inline std::string WriteArgumentScript(const TempFolder& folder, const std::string& name, const std::string& output,
                                       int exitCode = 0) {
  const std::string script = folder.File(name);
  WriteWholeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + output +
                             ".part'\n/bin/mv '" + output + ".part' '" + output + "'\nexit " +
                             std::to_string(exitCode) + "\n");
  chmod(script.c_str(), 0755);
  return script;
}

// What a started script wrote, once the file is there. The file is renamed into place whole,
// so its presence means it is complete; "" when it has not come within a minute, a watchdog
// for a script that never ran, not a measure of anything.
inline std::string AwaitFile(const std::string& path) {
  for (int i = 0; i < 1200 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return std::filesystem::exists(path) ? ReadWholeFile(path) : "";
}
