// TPictureFrame: what the program's own picture classes share. Each keeps its picture in an
// owned inner 24-bit bitmap to which the graphic operations forward, raises a progress event
// of its own, keeps the error text of its last failed step, reads and writes streams through
// one skeleton around its own ReadPicture and WritePicture steps, and replaces files
// atomically through WriteToFile, which never raises.
//
// A picture class derives from it, sets its defaults in its constructor, implements the two
// steps and, when it has settings of its own, AssignSettings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Graphic.h"
#include "platform/Progress.h"

class TPictureFrame : public TGraphic {
 public:
  TPictureFrame();
  ~TPictureFrame() override;
  TPictureFrame(const TPictureFrame&) = delete;
  TPictureFrame& operator=(const TPictureFrame&) = delete;

  // Raised while a stream is read or written: psStarting, throttled psRunning reports and
  // psEnding, with "Loading" or "Saving". Exceptions of the handler are swallowed.
  TProgressEvent OnFormatProgress;

  // The picture: while a picture is lent (WriteFrom), the lent one. The non-const form ends a
  // loan first by taking the copy that Assign would have taken.
  TBitmap& Bitmap();
  const TBitmap& Bitmap() const { return lent_ ? *lent_ : *bitmap_; }
  // The tick of the last progress report.
  uint32_t LastProgressTick() const { return lastProgressTick_; }
  // The error text of the last failed stream read or write or WriteToFile.
  const std::string& LastError() const { return lastError_; }

  int Width() const override { return Bitmap().Width(); }
  int Height() const override { return Bitmap().Height(); }
  bool Empty() const override { return Bitmap().Empty(); }
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  // Stretches the picture into rect.
  void Draw(TCanvas& canvas, const TRect& rect) const override;
  // Drawn at its own size the picture is its pixels: they go to target.
  bool ReleasePicture(TBitmap& target) override;

  // From a picture of the same class: its picture, then its settings (AssignSettings).
  // From any other graphic: AssignGraphic. The bitmap stays at 24 bits.
  void Assign(const TGraphic& source) override;
  // The picture becomes the graphic drawn at 0, 0 onto white, in the graphic's own size.
  // On failure the picture stays as it was.
  virtual void AssignGraphic(const TGraphic& graphic);
  // For a save of a picture as it stands: the frame reads picture's rows where they are, as
  // Assign would have copied them (an opaque bitmap drawn onto white is its pixels). The loan
  // ends with the next change of the frame's picture, which first takes the copy after all
  // when it keeps the content. The caller keeps picture alive and unchanged while the frame
  // may read it. A transparent bitmap, which draws differently, is assigned at once.
  void WriteFrom(const TBitmap& picture);
  void Force24Bit();

  // Reads or writes one picture at the stream's position; raises EGeneralError with the text
  // of the failed step, which is also left in LastError.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

  // Replaces the named file with the picture, atomically: a failed save leaves the old file
  // as it was. False with LastError "Bad filename" (the file cannot be created or written),
  // "File in use" (the old file cannot be replaced) or the status of the failed write.
  bool WriteToFile(const std::string& fileName);

  // Records the tick, then calls OnFormatProgress when it is assigned.
  void ReportProgress(TObject* sender, TProgressStage stage, uint8_t percentDone, bool redrawNow, const TRect& r,
                      const std::string& msg);
  // A running report, at most one per 250 ms since the last report; only with a handler.
  void ThrottledProgress(int64_t percentDone, const std::string& msg);
  // An empty status does nothing; otherwise it becomes LastError and is raised as EGeneralError.
  void RaiseLastError(const std::string& status);

 protected:
  // The picture as a writer reads it, lent or own, without ending a loan.
  const TBitmap& PictureToWrite() const { return Bitmap(); }
  // The class's reader and writer. status arrives as "Out of memory"; a step sets it to the
  // text naming the failure it may meet. Return true when the picture was read or written
  // whole (the status is then cleared), false to fail with the status as it stands. A raised
  // exception fails with the status as it stands too.
  virtual bool ReadPicture(TStream& stream, std::string& status) = 0;
  virtual bool WritePicture(TStream& stream, std::string& status) = 0;
  // Copies the class's own settings from another picture of the same class.
  virtual void AssignSettings(const TPictureFrame& source);

 private:
  using Step = bool (TPictureFrame::*)(TStream&, std::string&);
  void RunStreamPass(TStream& stream, const std::string& msg, Step step);
  TRect PictureRect() const { return Rect(0, 0, Width(), Height()); }
  // Ends a loan: with the copy of the lent picture, or without when the picture is replaced.
  void EndLoan(bool keepPicture);

  std::unique_ptr<TBitmap> bitmap_;
  const TBitmap* lent_ = nullptr;
  uint32_t lastProgressTick_ = 0;
  std::string lastError_;
};
