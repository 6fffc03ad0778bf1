// The one instance of a program-wide service object: made on the first call (with the
// given constructor arguments) and freed when the program ends; nullptr when it cannot be
// made.
#pragma once

#include <exception>
#include <memory>

template <class T, auto... Arguments>
T* ServiceInstance() {
  static const std::unique_ptr<T> instance = []() -> std::unique_ptr<T> {
    try {
      return std::make_unique<T>(Arguments...);
    } catch (const std::exception&) {
      return nullptr;
    }
  }();
  return instance.get();
}
