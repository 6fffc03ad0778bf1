// A controller on the scripted desktop with a small patterned picture, and helpers to read
// pixels, the error boxes shown and files written.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Oracle.h"
#include "common/ScriptedDesktop.h"
#include "engine/Glintscribe.h"
#include "shell/GSGUI.h"

// Acts on the modal dialog that the next command opens, once it is up.
inline void WhenModal(const std::function<void(QWidget*)>& act) {
  QTimer::singleShot(0, [act] {
    if (QWidget* modal = QApplication::activeModalWidget()) act(modal);
  });
}

// Public, so that the case tables' set-up functions reach it.
class ControllerTest : public testing::Test {
 public:
  static constexpr int kWidth = 4;
  static constexpr int kHeight = 3;

  // The colour of pixel (x, y) of the pattern: each pixel its own.
  static TColor Pattern(int x, int y) { return RGB(20 + 50 * x, 30 + 60 * y, 90); }

  ControllerTest() { PaintPattern(kWidth, kHeight); }

  // A new picture of the size with the pattern, not modified, no undo copy.
  void PaintPattern(int width, int height) {
    std::string error;
    Canvas().Modified = false;
    Canvas().BackgroundColor = clWhite;
    ASSERT_TRUE(Canvas().NewPicture(width, height, error));
    TBitmap& picture = Canvas().Picture();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) SetPixel(picture, x, y, Pattern(x, y));
    Canvas().Modified = false;
    Canvas().ClearUndo();
  }

  static void SetPixel(TBitmap& bitmap, int x, int y, TColor colour) {
    uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    p[0] = GetBValue(colour);
    p[1] = GetGValue(colour);
    p[2] = GetRValue(colour);
  }
  static TColor PixelAt(const TBitmap& bitmap, int x, int y) {
    const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
  }
  TColor TopLeft() { return PixelAt(Canvas().Picture(), 0, 0); }

  TGlintscribe& Canvas() { return gui->Canvas(); }

  // An interactive run, as from a menu, with the error text kept.
  bool Run(int id, const std::string& param = "") { return gui->RunCommand(id, param, true, error); }

  // The texts of the error boxes shown so far.
  std::vector<std::string> ErrorBoxes() const {
    std::vector<std::string> texts;
    for (const TMessageRequest& box : desktop.Dialogs.Boxes)
      if (box.Icon == TMsgIcon::miError) texts.push_back(box.Text);
    return texts;
  }
  std::vector<std::string> Questions() const {
    std::vector<std::string> texts;
    for (const TMessageRequest& box : desktop.Dialogs.Boxes)
      if (box.Icon == TMsgIcon::miWarning) texts.push_back(box.Text);
    return texts;
  }

  // Saves the current picture as a file of the folder (by its extension) and keeps the
  // document as it was.
  std::string WriteFixture(const std::string& name) {
    const std::string path = folder.File(name);
    std::string errorText;
    EXPECT_TRUE(Canvas().SaveByExtension(path, false, errorText)) << errorText;
    return path;
  }

  TScriptedDesktop desktop;
  TempFolder folder;
  std::unique_ptr<TGSGUI> gui = std::make_unique<TGSGUI>();
  std::string error;
};
