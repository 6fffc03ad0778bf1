// A fresh data folder for one test: XDG_DATA_HOME points at a new temporary folder for the
// lifetime of the object and is restored afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "common/Oracle.h"

class ScopedDataFolder {
 public:
  ScopedDataFolder() {
    if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old;
    setenv("XDG_DATA_HOME", base_.Path().c_str(), 1);
  }
  ~ScopedDataFolder() {
    if (old_) {
      setenv("XDG_DATA_HOME", old_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }
  ScopedDataFolder(const ScopedDataFolder&) = delete;
  ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

 private:
  TempFolder base_;
  std::optional<std::string> old_;
};
