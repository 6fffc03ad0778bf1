// The Qt application of the harnesses whose readers go through Qt's image plugins or draw
// text: made once, on the platform that the environment names (fuzz/run-all sets offscreen),
// and kept to the end of the process.
#pragma once

#include <QGuiApplication>

#include "platform/ImageReaderLimits.h"

inline void StartGuiApplication() {
  static int argc = 1;
  static char name[] = "glintscribe-fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
  SetImageReaderLimits();
}
