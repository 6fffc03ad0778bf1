// TTextBrush: a TextBrush preset (font, face and depth colours, depth, step per layer,
// rotation, mirror, flip, orientation, inversion) with the line of text it paints, and the
// renderer that draws depth + 1 shifted layers of the text blending from the depth colour
// to the face colour into a 24-bit bitmap whose transparent colour is black. The record
// and file operations read and write the 387-byte TextBrush record (TextBrushFile.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/Stream.h"
#include "platform/Types.h"

class TTextEngine;

// Progress (0..100), plain messages (-1) and errors (-2, -3) of a TextBrush and its owner.
using TStatusEvent = std::function<void(const std::string& text, int code)>;

constexpr int kStatusMessage = -1;
constexpr int kStatusOutOfMemory = -2;
constexpr int kStatusRenderError = -3;

// The size of a TextBrush record in a file, a buffer or a stream.
constexpr int kTextBrushRecordSize = 387;

// The settings of the default TextBrush: those of a new brush, and those that Reset restores.
struct TTextBrushDefaults {
  static constexpr const char* Name = "Default";
  static constexpr TColor FaceColor = RGB(255, 0, 255);
  static constexpr TColor DepthColor = RGB(0, 255, 255);
  static constexpr const char* FontName = "Arial";
  static constexpr int FontSize = 24;
  static constexpr int Rotation = 0;
  static constexpr bool Mirror = false;
  static constexpr bool Flip = false;
  static constexpr bool Horizontal = true;
  static constexpr int Depth = 10;
  static constexpr int StepX = 1;
  static constexpr int StepY = 1;
};

class TTextBrush : public TObject {
 public:
  // Codes of the last file operation (see StatusText).
  enum : int {
    tbSuccess = 0,
    tbOutOfMemory = 1,
    tbFileNotFound = 2,
    tbFileInUse = 3,
    tbUnknownFormat = 4,
    tbDataCorrupt = 5,
    tbFontFailed = 6,
    tbTooShort = 7
  };

  // The default TextBrush, rendered once with its empty text.
  TTextBrush();
  ~TTextBrush() override;
  TTextBrush(const TTextBrush&) = delete;
  TTextBrush& operator=(const TTextBrush&) = delete;

  bool Busy() const { return busy_; }
  bool Invert() const { return invert_; }
  bool AbortRequest() const { return abortRequest_; }
  void SetAbortRequest(bool abort) { abortRequest_ = abort; }
  bool HasFile() const { return hasFile_; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  const std::string& FileName() const { return fileName_; }
  int MinLevel() const { return minLevel_; }
  bool KeepColors() const { return keepColors_; }
  void SetKeepColors(bool keep) { keepColors_ = keep; }
  int Status() const { return status_; }
  const std::string& FontStatusText() const { return fontStatusText_; }
  // The result of the last successful render.
  TBitmap& Bitmap() { return *bitmap_; }
  const TBitmap& Bitmap() const { return *bitmap_; }
  int Rotation() const { return rotation_; }
  bool Mirror() const { return mirror_; }
  bool Flip() const { return flip_; }
  // Free room at the right edge of the result: TextWidth("W") div 3, set at every render.
  int Margin() const { return margin_; }
  TColor FaceColor() const { return faceColor_; }
  TColor DepthColor() const { return depthColor_; }
  int Depth() const { return depth_; }
  int StepX() const { return stepX_; }
  int StepY() const { return stepY_; }
  // UTF-8; in vertical orientation each code point is one character of the column.
  const std::string& Text() const { return text_; }
  bool AutoRender() const { return autoRender_; }
  // The lettering's font; every change of it marks the brush modified and dirty.
  TFont& Font() { return *font_; }
  const TFont& Font() const { return *font_; }
  bool UpdateLock() const { return updateLock_; }
  void SetUpdateLock(bool lock) { updateLock_ = lock; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent) { transparent_ = transparent; }
  bool Horizontal() const { return horizontal_; }
  bool Modified() const { return modified_; }
  bool Dirty() const { return dirty_; }

  TNotifyEvent OnChange;
  TStatusEvent OnStatus;

  // The default settings; unlocks and ends with Changed.
  void Reset();
  // Takes the settings of another TTextBrush (not its text, file or status), then renders.
  void Assign(const TObject& source);

  // Setters: an equal value (after clamping) does nothing; otherwise the value is stored,
  // the brush marked and Changed called.
  void SetRotation(int degrees);
  void SetMirror(bool mirror);
  void SetFlip(bool flip);
  void SetColors(TColor face, TColor depth);
  void SetFaceColor(TColor colour);
  void SetDepthColor(TColor colour);
  // Marks the brush dirty but not modified: the text is not part of a TextBrush file.
  void SetText(const std::string& text);
  void SetDepth(int depth);
  void SetStepX(int step);
  void SetStepY(int step);
  // Switching it on outside a locked group fires OnChange and renders when the brush is dirty.
  void SetAutoRender(bool autoRender);
  void SetHorizontal(bool horizontal);
  void SetInvert(bool invert);
  // 1 Mirror, 2 Flip, 4 Horizontal.
  uint8_t GetOptionBits() const;
  void SetOptionBits(uint8_t bits);

  // Renders when the brush is dirty. A call made while this brush is already rendering
  // returns at once and leaves the brush dirty for the next call.
  void Render();

  void DoChange();
  void DoStatus(const std::string& text, int code);
  void StatusReady();
  void StatusOutOfMemory();
  std::string StatusText() const;

  // The smallest red level that a pixel keeps apart from black (1 on a true-colour bitmap).
  int MinChannelLevel() const;
  // Each channel raised to at least MinLevel, so no layer is ever the transparent black.
  TColor LiftColor(TColor colour) const;

  // Replaces the text drawing (tests); nullptr restores the canvas's own.
  void SetTextEngine(TTextEngine* engine);

  // The 387-byte TextBrush record.
  // The record without its padding; clears Modified. Empty on failure.
  std::string SaveToString();
  // Sets buffer to exactly 387 bytes: the record, then 0 bytes. False when no record was built.
  bool SaveToBuffer(std::string& buffer);
  // Loads the first 387 bytes of buffer (fewer when it is shorter).
  bool LoadFromBuffer(std::string_view buffer);
  // Parses a record whole, then applies it through the setters; a damaged record leaves
  // the brush as it was.
  bool LoadFromString(std::string_view data);
  // Writes exactly 387 bytes at the stream's position.
  bool SaveToStream(TStream& stream);
  // Reads 387 bytes from the stream's position; fewer fail with tbTooShort.
  bool LoadFromStream(TStream& stream);
  // Replaces the file atomically: a failed save leaves an old file as it was.
  bool SaveToFile(const std::string& fileName);
  bool LoadFromFile(const std::string& fileName);
  // Name := the last path component of FileName without its extension.
  void NameFromFile();

 private:
  void Changed();
  void MarkChanged(bool modifies);
  void FontChanged();
  void FillBitmap(TBitmap& bitmap, TColor colour);
  bool RenderHorizontal(TBitmap& work);
  bool RenderVertical(TBitmap& work);
  bool RenderLayers(TBitmap& work, bool vertical);
  bool Manipulate(TBitmap& work);
  void TakeResult(TBitmap& work);

  bool busy_ = false;
  bool invert_ = false;
  bool abortRequest_ = false;
  bool hasFile_ = false;
  std::string name_ = TTextBrushDefaults::Name;
  std::string fileName_ = "Untitled.tbh";
  int minLevel_ = 1;
  bool keepColors_ = false;
  int status_ = tbSuccess;
  std::string fontStatusText_;
  std::unique_ptr<TBitmap> bitmap_;
  int rotation_ = TTextBrushDefaults::Rotation;
  bool mirror_ = TTextBrushDefaults::Mirror;
  bool flip_ = TTextBrushDefaults::Flip;
  int margin_ = 0;
  TColor faceColor_ = TTextBrushDefaults::FaceColor;
  TColor depthColor_ = TTextBrushDefaults::DepthColor;
  int depth_ = TTextBrushDefaults::Depth;
  int stepX_ = TTextBrushDefaults::StepX;
  int stepY_ = TTextBrushDefaults::StepY;
  std::string text_;
  bool autoRender_ = true;
  std::unique_ptr<TFont> font_;
  bool updateLock_ = true;
  bool transparent_ = true;
  bool horizontal_ = TTextBrushDefaults::Horizontal;
  bool modified_ = true;
  bool dirty_ = false;
  TTextEngine* textEngine_ = nullptr;
};
