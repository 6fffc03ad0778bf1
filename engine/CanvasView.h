// The window side of the canvas: the scroll box with its frame and surface, the grips of the
// resize bars and the repainting of the display. The canvas drives it through this interface,
// so the model runs with a headless view in tests and benchmarks.
#pragma once

#include <memory>

#include "engine/SplitBar.h"
#include "platform/Cursors.h"
#include "platform/Types.h"

class TGlintscribe;

class TCanvasView {
 public:
  virtual ~TCanvasView() = default;
  // The canvas that receives the surface's paint and mouse events; nullptr detaches.
  virtual void Attach(TGlintscribe* canvas) = 0;
  // A grip window for a resize bar, in front of the frame.
  virtual std::unique_ptr<TSplitGrip> CreateGrip() = 0;
  virtual TColor Color() const = 0;
  // Colours the surface, the frame and the scroll box, in that order.
  virtual void SetColor(TColor colour) = 0;
  // The scroll box's scroll position (0 for a hidden scroll bar).
  virtual TPoint ScrollPosition() const = 0;
  // The frame lies at content (0, 0) and gives the scroll range.
  virtual void SetFrameSize(int width, int height) = 0;
  virtual void SetSurfaceSize(int width, int height) = 0;
  virtual void SetSurfaceCursor(TCursor cursor) = 0;
  // The display changed inside area (surface pixels): show it.
  virtual void Paint(const TRect& area) = 0;
};

// A view without windows that records what the canvas asked of it.
class THeadlessCanvasView : public TCanvasView {
 public:
  void Attach(TGlintscribe*) override {}
  std::unique_ptr<TSplitGrip> CreateGrip() override { return std::make_unique<THeadlessGrip>(); }
  TColor Color() const override { return color_; }
  void SetColor(TColor colour) override {
    color_ = colour;
    ++ColorChanges;
  }
  TPoint ScrollPosition() const override { return TPoint{}; }
  void SetFrameSize(int width, int height) override { FrameSize = TPoint{width, height}; }
  void SetSurfaceSize(int width, int height) override { SurfaceSize = TPoint{width, height}; }
  void SetSurfaceCursor(TCursor cursor) override { SurfaceCursor = cursor; }
  void Paint(const TRect& area) override {
    LastPaint = area;
    ++Paints;
  }

  TPoint FrameSize;
  TPoint SurfaceSize{100, 100};
  TCursor SurfaceCursor = TCursor::crCross;
  TRect LastPaint;
  int Paints = 0;
  int ColorChanges = 0;

 private:
  TColor color_ = clBtnFace;
};
