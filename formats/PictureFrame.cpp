// TPictureFrame: forwarding to the inner bitmap, assignment, progress, the stream skeleton
// and the atomic file writer.
#include "formats/PictureFrame.h"

#include <algorithm>
#include <exception>
#include <typeinfo>
#include <utility>

#include "formats/GeneralError.h"
#include "platform/Canvas.h"
#include "platform/ErrorTexts.h"
#include "platform/SafeFile.h"
#include "platform/Tick.h"

namespace {
constexpr uint32_t kProgressInterval = 250;
}

TPictureFrame::TPictureFrame() : bitmap_(std::make_unique<TBitmap>()) { Force24Bit(); }

TPictureFrame::~TPictureFrame() = default;

// Any non-const access may change the pixels, so it works on the frame's own copy and leaves the
// lender's bitmap alone.
TBitmap& TPictureFrame::Bitmap() {
  EndLoan(true);
  return *bitmap_;
}

void TPictureFrame::WriteFrom(const TBitmap& picture) {
  if (picture.Transparent()) {
    Assign(picture);
    return;
  }
  // An earlier loan is dropped without a copy, since the new picture replaces it.
  EndLoan(false);
  lent_ = &picture;
}

void TPictureFrame::EndLoan(bool keepPicture) {
  const TBitmap* lent = std::exchange(lent_, nullptr);
  if (lent && keepPicture) AssignGraphic(*lent);
}

void TPictureFrame::SetWidth(int width) {
  Bitmap().SetWidth(width);
  Force24Bit();
}

void TPictureFrame::SetHeight(int height) {
  Bitmap().SetHeight(height);
  Force24Bit();
}

void TPictureFrame::Draw(TCanvas& canvas, const TRect& rect) const { canvas.StretchDraw(rect, Bitmap()); }

bool TPictureFrame::ReleasePicture(TBitmap& target) {
  TBitmap& own = Bitmap();
  // Bitmap() has already ended any loan, so the swap gives away the frame's own pixels and not the
  // lender's.
  if (&target == &own) return false;
  target.SwapPixels(own);
  return true;
}

void TPictureFrame::Assign(const TGraphic& source) {
  if (&source != this) {
    EndLoan(false);
    // Compares the dynamic types: the cast here, and the one an AssignSettings override makes,
    // rely on both objects being of the same class.
    if (typeid(source) == typeid(*this)) {
      const auto& picture = static_cast<const TPictureFrame&>(source);
      // The const Bitmap() reads a picture lent to the source without ending that loan.
      AssignGraphic(picture.Bitmap());
      AssignSettings(picture);
    } else {
      AssignGraphic(source);
    }
  }
  Force24Bit();
}

void TPictureFrame::AssignSettings(const TPictureFrame&) {}

void TPictureFrame::AssignGraphic(const TGraphic& graphic) {
  lent_ = nullptr;
  try {
    // The copy is built aside and swapped in only when complete, so an exception on the way leaves
    // the old picture untouched.
    TBitmap work;
    work.Canvas().Brush.Color = clWhite;
    // An opaque bitmap covers the white whole, so it is only copied.
    const auto* bitmap = dynamic_cast<const TBitmap*>(&graphic);
    if (bitmap && !bitmap->Transparent())
      work.SetSizeUninitialised(graphic.Width(), graphic.Height());
    else
      work.SetSize(graphic.Width(), graphic.Height());
    work.Canvas().Draw(0, 0, graphic);
    bitmap_->Swap(work);
  } catch (const std::exception&) {
  }
  // The swap also brings in the format of the work bitmap, so 24 bits are set again.
  Force24Bit();
}

void TPictureFrame::Force24Bit() { bitmap_->SetPixelFormat(TPixelFormat::pf24bit); }

void TPictureFrame::LoadFromStream(TStream& stream) {
  // The picture is about to be replaced, so a loan is dropped uncopied. SaveToStream keeps it,
  // which lets the writer read the lent rows directly.
  EndLoan(false);
  RunStreamPass(stream, "Loading", &TPictureFrame::ReadPicture);
}

void TPictureFrame::SaveToStream(TStream& stream) { RunStreamPass(stream, "Saving", &TPictureFrame::WritePicture); }

void TPictureFrame::RunStreamPass(TStream& stream, const std::string& msg, Step step) {
  // Stands as the error when a step raises before it has set a text of its own.
  std::string status = ErrorText::OutOfMemory;
  ReportProgress(this, TProgressStage::psStarting, 0, false, PictureRect(), msg);
  try {
    // Converts the frame's own bitmap only, not a lent one.
    Force24Bit();
    if ((this->*step)(stream, status)) status.clear();
  } catch (const std::exception&) {
  }
  Force24Bit();
  // Reported before the error is raised, so a failed pass also gets its psEnding.
  ReportProgress(this, TProgressStage::psEnding, 100, false, PictureRect(), msg);
  RaiseLastError(status);
}

bool TPictureFrame::WriteToFile(const std::string& fileName) {
  // Set first for failures that bring no text of their own. When the save itself fails,
  // RaiseLastError replaces it with the status of the failed step.
  lastError_ = ErrorText::BadFilename;
  try {
    TSafeFileStream file(fileName);
    SaveToStream(file);
    TSafeWriteFailure failure = TSafeWriteFailure::kNone;
    // Reached only after a complete save, since a failed one raises and skips the commit.
    if (!file.Commit(&failure)) {
      lastError_ = failure == TSafeWriteFailure::kCommit || failure == TSafeWriteFailure::kNotAFile
                       ? ErrorText::FileInUse
                       : ErrorText::BadFilename;
      return false;
    }
  } catch (const ESafeFileError& error) {
    // Something other than a file in the way reads as a file that cannot be replaced.
    if (error.Failure == TSafeWriteFailure::kNotAFile) lastError_ = ErrorText::FileInUse;
    return false;
  } catch (const std::exception&) {
    return false;
  }
  lastError_.clear();
  return true;
}

void TPictureFrame::ReportProgress(TObject* sender, TProgressStage stage, uint8_t percentDone, bool redrawNow,
                                   const TRect& r, const std::string& msg) {
  // Recorded even without a handler. The psStarting report thus starts the interval, and the first
  // running report comes at least 250 ms later.
  lastProgressTick_ = GetTickCount();
  if (!OnFormatProgress) return;
  try {
    OnFormatProgress(sender, stage, percentDone, redrawNow, r, msg);
  } catch (...) {  // the caller's handler: nothing it throws ends the read or write
  }
}

void TPictureFrame::ThrottledProgress(int64_t percentDone, const std::string& msg) {
  if (!OnFormatProgress) return;
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it is
  // 32.
  if (GetTickCount() - lastProgressTick_ < kProgressInterval) return;
  // Limited before the cast, as a larger value would wrap in the byte: 300 would become 44 instead
  // of 100.
  const auto percent = static_cast<uint8_t>(std::clamp<int64_t>(percentDone, 0, 100));
  ReportProgress(this, TProgressStage::psRunning, percent, false, PictureRect(), msg);
}

void TPictureFrame::RaiseLastError(const std::string& status) {
  if (status.empty()) return;
  lastError_ = status;
  throw EGeneralError(status);
}
