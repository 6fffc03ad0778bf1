// EGeneralError: the one exception class of the program, carrying only its message text.
#pragma once

#include <stdexcept>
#include <string>

class EGeneralError : public std::runtime_error {
 public:
  explicit EGeneralError(const std::string& message) : std::runtime_error(message) {}
};
