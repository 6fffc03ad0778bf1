// The canvas's open, change and save path on real files, timed as the program runs it: a
// headless canvas opens the input, optionally turns it, and saves it in the format of the
// output's extension (".jpg" at quality 70, as a plain JPEG save). bench/compare-tools runs
// it beside the field's tools on the same files.
//
//   bench_open_change_save [--rotate ANGLE] [--repeat N] INPUT OUTPUT
//   bench_open_change_save --idle
//
// Prints the best wall time of the repeats in milliseconds ("best_ms 123.4"). --idle only
// makes the application and the canvas, so that a memory measurement can subtract the
// process's base.
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Formats.h"
#include "engine/Glintscribe.h"
#include "platform/ImageReaderLimits.h"

namespace {
struct TOptions {
  bool Idle = false;
  bool Rotate = false;
  int Angle = 0;
  int Repeat = 1;
  std::string Input;
  std::string Output;
};

bool ParseOptions(int argc, char** argv, TOptions& options) {
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--idle") {
      options.Idle = true;
    } else if (arg == "--rotate" && i + 1 < argc) {
      options.Rotate = true;
      options.Angle = std::atoi(argv[++i]);
    } else if (arg == "--repeat" && i + 1 < argc) {
      options.Repeat = std::max(1, std::atoi(argv[++i]));
    } else if (positional == 0) {
      options.Input = arg;
      ++positional;
    } else if (positional == 1) {
      options.Output = arg;
      ++positional;
    } else {
      return false;
    }
  }
  return options.Idle || positional == 2;
}

// One open, change and save; false with the error text on the standard error stream.
bool RunOnce(TGlintscribe& canvas, const TOptions& options) {
  std::string errorText;
  bool ok = canvas.Open(options.Input, errorText);
  if (ok && options.Rotate) ok = canvas.Rotate(options.Angle, errorText);
  if (ok) ok = canvas.SaveToFile(options.Output, errorText);
  if (!ok) std::fprintf(stderr, "failed: %s\n", errorText.c_str());
  return ok;
}
}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--rotate ANGLE] [--repeat N] INPUT OUTPUT | --idle\n", argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication application(argc, argv);
  SetImageReaderLimits();
  RegisterPictureFormats();
  TGlintscribe canvas;
  canvas.JpegMode = TJpegMode::jmPlain;
  if (options.Idle) return 0;
  double best = 0;
  for (int i = 0; i < options.Repeat; ++i) {
    // Each run opens the file afresh and drops the picture of the run before.
    canvas.Modified = false;
    const auto start = std::chrono::steady_clock::now();
    if (!RunOnce(canvas, options)) return 1;
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (i == 0 || took.count() < best) best = took.count();
  }
  std::printf("best_ms %.1f\n", best);
  return 0;
}
