// A toolbar on the offscreen platform with the scripted desktop (a manual shared timer and a
// scripted screen) and a scripted tick count, its form shown 200 pixels wide in a host form;
// and glyphs made as Text Picture strings.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/ScriptedDesktop.h"
#include "formats/TextPicture.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Stream.h"
#include "platform/Tick.h"
#include "shell/MultiTimer.h"
#include "shell/Toolbars.h"

// A Text Picture string of a width x height glyph filled with its key colour, with the given pixels.
inline std::string GlyphCode(int width, int height, const std::vector<std::pair<TPoint, TColor>>& pixels = {},
                             TColor key = clWhite) {
  TBitmap glyph(width, height);
  glyph.Canvas().Brush.Color = key;
  glyph.Canvas().FillRect(Rect(0, 0, width, height));
  for (const auto& [at, colour] : pixels) glyph.Canvas().SetPixel(at.X, at.Y, colour);
  TTextPicture picture;
  picture.Assign(glyph);
  TMemoryStream stream;
  picture.SaveToStream(stream);
  return stream.Bytes();
}

class ToolbarFixture : public testing::Test {
 protected:
  ToolbarFixture() {
    SetTickSource([this] { return tick; });
    desktop.Screen.HasCursor = false;
    toolbar = std::make_unique<TToolbars>();
    platformTimer = desktop.Timers.Timers.back();
    form = toolbar->Form();
    form->setParent(&host);
    host.resize(200, 100);
    host.show();
    form->show();
    form->resize(200, form->height());
  }
  ~ToolbarFixture() override {
    toolbar.reset();
    delete MultiTimer();
    SetTickSource({});
  }

  // One sweep of the shared timer, ms after the last one.
  void Elapse(uint32_t ms) {
    tick += ms;
    platformTimer->Fire();
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    const QPointF position(at);
    QMouseEvent event(type, position, form->mapToGlobal(position), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(form, &event);
  }
  void Leave() {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(form, &event);
  }
  // The middle of a button's cell, in form coordinates.
  QPoint Centre(int index) const {
    const TToolbarsItem& item = toolbar->Item(index);
    return QPoint(item.Left + item.Width / 2, item.Top + item.Height / 2);
  }

  TScriptedDesktop desktop;
  TScriptedScreen& screen = desktop.Screen;
  TManualTimer* platformTimer = nullptr;
  uint32_t tick = 5000;
  QWidget host;  // the owner's form; outlives the toolbar
  std::unique_ptr<TToolbars> toolbar;
  QWidget* form = nullptr;
};
