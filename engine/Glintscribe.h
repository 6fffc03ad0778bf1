// TGlintscribe: the canvas. It owns the document picture, a one-step undo copy, the display
// buffer that shows the TextBrush bitmap floating over the picture while the mouse is held,
// the current TextBrush and three linked resize bars. A left press starts a placement, the
// release stamps the TextBrush bitmap into the picture, and in free-flowing mode every move
// stamps as well. The windows come through a TCanvasView (CanvasWidget.h for Qt).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "engine/CanvasView.h"
#include "engine/SplitBar.h"
#include "engine/TextBrush.h"
#include "platform/Bitmap.h"
#include "platform/ErrorTexts.h"
#include "platform/Mouse.h"
#include "platform/Types.h"

// What the canvas needs of the controller that owns it: the application's busy state
// (hourglass, disabled controls, SetReady(0) on the canvas, queued messages run), and the
// report of a failure that no command of the controller started (a bar drag that could not
// resize the picture), which the controller shows; the canvas shows no box itself.
class TCanvasController {
 public:
  virtual ~TCanvasController() = default;
  virtual void SetBusy(bool busy) = 0;
  virtual void ReportFailure(const TErrorText& error) = 0;
};

// (Sender, Allowed): a handler may clear Allowed to refuse.
using TQueryEvent = std::function<void(TObject* Sender, bool& Allowed)>;
using TMouseButtonEvent = std::function<void(TObject* Sender, TMouseButton Button)>;

// How ".JPG" is written: by the plain JPEG class at quality 70, or by the optimised writer.
enum class TJpegMode : uint8_t { jmPlain = 0, jmOptimised = 1 };
// What FlipMirror does: turn the picture upside down, or mirror it left to right. Any other
// value (only reachable by a cast at an edge that reads a number) changes no pixel.
enum class TFlipMirrorMode : uint8_t { fmFlip = 0, fmMirror = 1 };

class TGlintscribe : public TObject {
 public:
  enum : int { kBottomBar = 0, kRightBar = 1, kCornerGrip = 2 };
  static constexpr int kBarThickness = 10;
  static constexpr int kDefaultWidth = 450;
  static constexpr int kDefaultHeight = 350;

  // nullptr gives a headless view.
  explicit TGlintscribe(std::unique_ptr<TCanvasView> view = nullptr);
  ~TGlintscribe() override;
  TGlintscribe(const TGlintscribe&) = delete;
  TGlintscribe& operator=(const TGlintscribe&) = delete;

  // Set by the controller; asked for its busy state around an applied bar drag, and told
  // when that drag fails. Without one, a failed drag only puts the bars back.
  TCanvasController* Controller = nullptr;
  // How ".JPG" is written and whether icons and GIF files get a transparent colour; written
  // by the controller, read when saving.
  TJpegMode JpegMode = TJpegMode::jmPlain;
  bool Transparent = false;
  TQueryEvent OnQueryNew;
  TQueryEvent OnQueryOpen;
  TNotifyEvent OnPositionChange;
  TNotifyEvent OnSizeChange;
  TNotifyEvent OnChange;
  TNotifyEvent OnBarsMoving;
  TNotifyEvent OnBarsReleased;
  TMouseButtonEvent OnDrawStart;
  TNotifyEvent OnDrawEnd;
  // The text position and the grab offset subtracted from the mouse to give it.
  int TextX = 0;
  int TextY = 0;
  int OffsetX = 0;
  int OffsetY = 0;
  // A placement is under way.
  bool Dragging = false;
  // Stamp the TextBrush at every mouse move while dragging.
  bool FreeFlowing = false;
  // The picture has unsaved changes.
  bool Modified = false;
  // FileName names a file that the picture was loaded from or saved to.
  bool HasFileName = false;
  std::string FileName;
  TColor BackgroundColor = clWhite;
  // The generator behind distortion, seeded once from the clock.
  std::mt19937 Random;

  bool Ready() const { return ready_; }
  bool UndoAvailable() const { return undoAvailable_; }
  TPoint CursorPos() const { return cursorPos_; }
  TTextBrush& TextBrush() { return *textBrush_; }
  TSplitBar& Bar(int index) { return *bars_[index]; }
  TBitmap& Picture() { return *picture_; }
  TBitmap& UndoPicture() { return *undoPicture_; }
  const TBitmap& Display() const { return *display_; }
  TCanvasView& View() { return *view_; }

  TColor GetColor() const;
  void SetColor(TColor value);

  // Undo: a snapshot of the picture, and the swap of picture and snapshot.
  bool SaveUndo(std::string& errorText);
  // Swaps picture and snapshot (a second undo redoes) and marks the picture modified; with
  // no snapshot it is true and changes nothing.
  bool Undo(std::string& errorText);
  bool CanUndo() const { return undoAvailable_; }
  void ClearUndo();
  // For an operation that made a new picture: the picture takes fresh's pixels and the old
  // picture becomes the undo snapshot, moved, not copied; fresh is left with the pixels the
  // undo slot held. The picture keeps its canvas and settings.
  void ReplacePicture(TBitmap& fresh) noexcept;
  // An exact copy of the pixels, size and pixel format; dest keeps its transparency settings.
  bool CopyBitmap(const TBitmap& source, TBitmap& dest);

  // Rebuilds the display (the picture, and the TextBrush bitmap over it while dragging),
  // sizes surface and frame and paints. False when the TextBrush bitmap is under 2 x 2
  // while dragging, and on any failure.
  bool Compose();
  // The top-left corner of the TextBrush bitmap for a text position; 0 on overflow.
  int TextLeft(int x) const;
  int TextTop(int y) const;
  // Draws the TextBrush bitmap into the picture at the text position (black left out). Only a
  // stamp that sets a pixel marks the picture modified; the first such stamp of a placement
  // takes the undo copy, so a placement that draws nothing keeps the undo step there was.
  void StampText();
  void SetCursorPos(TPoint p);
  // True idle (cross cursor), false busy (hourglass, presses ignored).
  void SetReady(bool value);
  bool IsResizing() const;
  void GetBarSize(TPoint& size) const;
  void SyncBars();
  void SizeChanged();
  bool SetPictureSize(int width, int height, TErrorText& error);

  void DoChange();
  void DoDrawStart(TMouseButton button);
  void DoDrawEnd();
  bool AskPermission(const TQueryEvent& event);

  // The surface's events, in surface pixels (= picture pixels).
  void SurfacePaint();
  void SurfaceMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void SurfaceMouseMove(TShiftState shift, int x, int y);
  void SurfaceMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // The bars' events.
  void BarMove(TObject* sender);
  void BarRelease(TObject* sender);

  // The document: the close with the save-changes question and a new picture.
  // True when the document was kept (the query refused while there are unsaved changes).
  bool CloseDocument();
  // Negative sides give 450 x 350; each side limited to 1..65535. A picture that cannot be
  // made fails with "Out of memory" and its size ("WIDTH x HEIGHT") as the cause.
  bool NewPicture(int width, int height, TErrorText& error);
  bool NewPicture(int width, int height, std::string& errorText);
  // Fills a whole bitmap with one colour; the brush colour stays set for later enlargements.
  bool FillPicture(TBitmap& bitmap, TColor color);

  // Opening and saving (Document.cpp). A refused save-changes question counts as success.
  // Open drops the undo copy; a failed load leaves the picture, its name and its flag.
  // A failure's cause names the file, with the system's or the reader's reason where known.
  bool Open(const std::string& fileName, TErrorText& error);
  bool LoadFromFile(bool keepUndo, const std::string& fileName, TErrorText& error);
  // Saves under FileName when the document has one; false otherwise.
  bool Save(TErrorText& error);
  // Writes the picture in the format of the name's extension, replacing the file atomically:
  // a failed save leaves the old file as it was. Then the document carries that name.
  bool SaveToFile(const std::string& fileName, TErrorText& error);
  bool SaveByExtension(const std::string& fileName, bool transparent, TErrorText& error);
  // The same for callers that take the error text alone.
  bool Open(const std::string& fileName, std::string& errorText) {
    return WithTextOnly(errorText, [&](TErrorText& error) { return Open(fileName, error); });
  }
  bool LoadFromFile(bool keepUndo, const std::string& fileName, std::string& errorText) {
    return WithTextOnly(errorText, [&](TErrorText& error) { return LoadFromFile(keepUndo, fileName, error); });
  }
  bool Save(std::string& errorText) {
    return WithTextOnly(errorText, [&](TErrorText& error) { return Save(error); });
  }
  bool SaveToFile(const std::string& fileName, std::string& errorText) {
    return WithTextOnly(errorText, [&](TErrorText& error) { return SaveToFile(fileName, error); });
  }
  bool SaveByExtension(const std::string& fileName, bool transparent, std::string& errorText) {
    return WithTextOnly(errorText, [&](TErrorText& error) { return SaveByExtension(fileName, transparent, error); });
  }
  // Pure white stays white, every other pixel becomes black.
  static bool MakeBlackAndWhite(TBitmap* bitmap, std::string& errorText);

  // Picture operations, each with one undo snapshot before it changes anything, then the
  // size notification, the recompose and the change event (PictureOperations.cpp). A picture
  // that a resize or Paste to Fit cannot make fails with "Out of memory" and its size
  // ("WIDTH x HEIGHT") as the cause.
  bool ClipboardHasPicture();
  bool ResizePicture(int width, int height, bool fit, bool center, TErrorText& error);
  bool Shade(int percent, TErrorText& error);
  bool Distort(int amount, TErrorText& error);
  bool Paste(TErrorText& error);
  bool PasteToFit(TErrorText& error);
  bool Clear(TErrorText& error);
  bool FlipMirror(TFlipMirrorMode mode, TErrorText& error);
  bool Rotate(int angle, TErrorText& error);
  bool Invert(TErrorText& error);
  bool CopyToClipboard(TErrorText& error);
  bool Cut(TErrorText& error);
  // The same with the text alone, for callers that report no cause.
  bool ResizePicture(int width, int height, bool fit, bool center, std::string& errorText) {
    return WithTextOnly(errorText, [&](TErrorText& error) { return ResizePicture(width, height, fit, center, error); });
  }
  bool Shade(int percent, std::string& errorText) {
    return WithTextOnly(errorText, [&](TErrorText& error) { return Shade(percent, error); });
  }
  bool Distort(int amount, std::string& errorText) {
    return WithTextOnly(errorText, [&](TErrorText& error) { return Distort(amount, error); });
  }
  bool Paste(std::string& errorText) {
    return WithTextOnly(errorText, [&](TErrorText& error) { return Paste(error); });
  }
  bool PasteToFit(std::string& errorText) {
    return WithTextOnly(errorText, [&](TErrorText& error) { return PasteToFit(error); });
  }
  bool Clear(std::string& errorText) {
    return WithTextOnly(errorText, [&](TErrorText& error) { return Clear(error); });
  }
  bool FlipMirror(TFlipMirrorMode mode, std::string& errorText) {
    return WithTextOnly(errorText, [&](TErrorText& error) { return FlipMirror(mode, error); });
  }
  bool Rotate(int angle, std::string& errorText) {
    return WithTextOnly(errorText, [&](TErrorText& error) { return Rotate(angle, error); });
  }
  bool Invert(std::string& errorText) {
    return WithTextOnly(errorText, [&](TErrorText& error) { return Invert(error); });
  }
  bool CopyToClipboard(std::string& errorText) {
    return WithTextOnly(errorText, [&](TErrorText& error) { return CopyToClipboard(error); });
  }
  bool Cut(std::string& errorText) {
    return WithTextOnly(errorText, [&](TErrorText& error) { return Cut(error); });
  }
  // Takes the colour and fills the picture with it when it differs (undo copy first); a failed
  // fill keeps the old colour and picture and names its step.
  bool SetBackgroundColor(TColor color, std::string& errorText);
  bool CanCut() const { return true; }
  bool CanCopy() const { return true; }
  bool CanClear() const { return true; }
  bool CanFlipMirror() const { return true; }
  bool CanRotate() const { return true; }
  bool CanInvert() const { return true; }

 private:
  // Compose, restoring only the area that the last compose of this drag covered.
  bool ComposeDisplay(bool onlyChanges);
  void FitFrame();
  void ReportPosition(bool composed);

  std::unique_ptr<TCanvasView> view_;
  std::unique_ptr<TBitmap> picture_;
  std::unique_ptr<TBitmap> undoPicture_;
  std::unique_ptr<TBitmap> display_;
  std::unique_ptr<TTextBrush> textBrush_;
  std::array<std::unique_ptr<TSplitBar>, 3> bars_;
  bool ready_ = true;
  bool undoAvailable_ = false;
  // The current placement has taken its undo copy.
  bool placementUndoTaken_ = false;
  TPoint cursorPos_;
  // Where the display differs from the picture (the floating TextBrush bitmap), and whether
  // the rest of the display is known to equal the picture.
  TRect overlay_;
  bool overlayValid_ = false;
};

// The memory of a 24-bit picture for the status bar ("472,500 bytes"); text unchanged when
// width x 3 x height does not fit a signed 32-bit integer.
void PictureBytesText(int width, int height, std::string& text);
