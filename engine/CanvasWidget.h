// The Qt windows of the canvas: a scroll box holding the frame, the surface on it that shows
// the display buffer and takes the mouse, and the grips of the resize bars in front of it.
#pragma once

#include <memory>

#include "engine/Glintscribe.h"

class QScrollArea;
class QWidget;

// A canvas whose scroll box is a child of owner (nullptr: a top-level window). Raises
// std::runtime_error when main has made no QApplication.
std::unique_ptr<TGlintscribe> CreateCanvasWidget(QWidget* owner);

// The canvas's scroll box, and the surface inside it; nullptr for a headless canvas.
QScrollArea* CanvasScrollBox(TGlintscribe& canvas);
QWidget* CanvasSurface(TGlintscribe& canvas);
