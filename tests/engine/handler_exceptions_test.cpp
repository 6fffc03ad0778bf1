// The handlers and callbacks that the program is given are the caller's code: whatever one of
// them throws, a std::exception or anything else, is swallowed where it is called, and the
// work around the call goes on to its end.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/Glintscribe.h"
#include "formats/ColorIcon.h"
#include "formats/PortablePixelmap.h"
#include "platform/Stream.h"
#include "support/General.h"

namespace {
using Raise = std::function<void()>;

struct Thrower {
  const char* name;
  Raise raise;
};

const Thrower kThrowers[] = {
    {"an int", [] { throw 42; }},
    {"a std::exception", [] { throw std::runtime_error("handler failed"); }},
};

// Each case sets a handler that raises, runs the call that fires it, and tells whether the work
// came to its end all the same.
struct Case {
  const char* name;
  std::function<bool(const Raise&)> run;
};

bool HandlerCalled(const Raise& raise) {
  TObject sender;
  CallHandler(&sender, [&](TObject*) { raise(); });
  return true;
}

// A status handler that raises at every report, the first included, stops no render.
bool RenderWithFailingStatus(const Raise& raise) {
  TTextBrush brush;
  brush.SetDepth(6);
  brush.OnStatus = [&](const std::string&, int) { raise(); };
  brush.SetText("AB");
  brush.Render();
  return !brush.Dirty() && !brush.Busy() && brush.Bitmap().Width() > 0;
}

bool RenderWithFailingChange(const Raise& raise) {
  TTextBrush brush;
  brush.SetAutoRender(true);
  brush.OnChange = [&](TObject*) { raise(); };
  brush.SetText("AB");
  return !brush.Dirty() && brush.Bitmap().Width() > 0;
}

bool ReadWithFailingProgress(const Raise& raise) {
  TPortablePixelmap picture;
  picture.OnFormatProgress = [&](TObject*, TProgressStage, uint8_t, bool, const TRect&, const std::string&) {
    raise();
  };
  TMemoryStream stream(std::string("P6\n2 1\n255\n") + std::string(6, '\x7f'));
  picture.LoadFromStream(stream);
  return picture.Width() == 2 && picture.Height() == 1;
}

bool IconWithFailingChange(const Raise& raise) {
  TColorIcon icon;
  icon.OnIconChange = [&](TObject*) { raise(); };
  TIconInfo info = icon.Info();
  info.BitCount = 8;
  icon.SetInfo(info);
  return icon.Info().BitCount == 8;
}

bool NewPictureWithFailingEvents(const Raise& raise) {
  TGlintscribe canvas;
  canvas.Modified = true;
  canvas.OnQueryNew = [&](TObject*, bool&) { raise(); };
  canvas.OnChange = [&](TObject*) { raise(); };
  std::string error;
  return canvas.NewPicture(40, 30, error) && canvas.Picture().Width() == 40;
}

bool DragWithFailingEvents(const Raise& raise) {
  TGlintscribe canvas;
  canvas.OnDrawStart = [&](TObject*, TMouseButton) { raise(); };
  canvas.TextBrush().OnStatus = [&](const std::string&, int) { raise(); };
  canvas.SurfaceMouseDown(TMouseButton::mbLeft, 0, 10, 10);
  const bool dragging = canvas.Dragging;
  canvas.SurfaceMouseMove(0, 20, 20);
  canvas.SurfaceMouseUp(TMouseButton::mbLeft, 0, 20, 20);
  return dragging && !canvas.Dragging;
}

const Case kCases[] = {
    {"CallHandler", HandlerCalled},
    {"TextBrush status", RenderWithFailingStatus},
    {"TextBrush change", RenderWithFailingChange},
    {"picture progress", ReadWithFailingProgress},
    {"icon change", IconWithFailingChange},
    {"canvas query and change", NewPictureWithFailingEvents},
    {"canvas draw start and position", DragWithFailingEvents},
};
}  // namespace

TEST(HandlerExceptions, AreSwallowedWhateverTheirTypeAndTheWorkGoesOn) {
  for (const Thrower& thrower : kThrowers) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << c.name << ", a handler throwing " << thrower.name);
      bool finished = false;
      try {
        finished = c.run(thrower.raise);
      } catch (...) {
        ADD_FAILURE() << "the handler's exception came through";
        continue;
      }
      EXPECT_TRUE(finished);
    }
  }
}
