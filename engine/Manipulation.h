// Flip, mirror, rotate and invert a 24-bit bitmap in place. Every routine returns true
// on success and reports a failure through the record's ErrorText; none raises.
#pragma once

#include <array>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Types.h"

struct TManipulationInfo {
  TBitmap* Bitmap = nullptr;
  TRect Area;
  bool Inclusive = false;
  std::string ErrorText;
  TNotifyEvent Event;
  bool EventAssigned = false;
  std::array<int, 17> Params{};
  // The red, green and blue invert switches (the 9th, 10th and 11th parameters).
  int& RedInvert() { return Params[8]; }
  int& GreenInvert() { return Params[9]; }
  int& BlueInvert() { return Params[10]; }
};

bool ValidateManipulationInfo(TManipulationInfo& info);
void NormaliseRect(TRect& r);
void ClampRect(TManipulationInfo& info, TRect& r, bool inclusive);
TRect ImageBounds(const TBitmap* bitmap);
bool CopyImage(const TBitmap& source, TBitmap& dest);
bool FlipImage(TManipulationInfo& info);
bool MirrorImage(TManipulationInfo& info);
// Direction 0 clockwise, 1 counter-clockwise; the whole bitmap turns.
bool RotateQuarter(TManipulationInfo& info, int direction);
bool RotateImage(TManipulationInfo& info, int angle);
// The clockwise quarter turns that RotateImage makes of an angle: 0 (none), 1, 2 or 3; -1
// for an angle it rejects.
int QuarterTurnsOf(int angle);
// Builds source turned clockwise by quarters (1, 2 or 3) quarter turns in turned, which
// takes source's pixel format and transparency settings. Raises EOutOfMemory when the turned
// picture breaks the pixel budget or cannot get its memory; source is never changed.
void TurnInto(const TBitmap& source, TBitmap& turned, int quarters);
bool InvertImage(TManipulationInfo& info);
bool InvertChannels(TManipulationInfo& info);
