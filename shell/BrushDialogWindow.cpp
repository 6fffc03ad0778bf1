// The TextBrush dialog's window.
#include "shell/BrushDialogWindow.h"

#include <QPainter>

#include "platform/Bitmap.h"

// Paints a borrowed bitmap at PreviewAt and lets OnCloseQuery veto closing in done. Both overrides
// stop exceptions before they reach Qt.
TBrushDialogWindow::TBrushDialogWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {}

QRect TBrushDialogWindow::PreviewRect() const {
  if (!Preview) return QRect();
  return QRect(PreviewAt, QSize(Preview->Width(), Preview->Height()));
}

void TBrushDialogWindow::done(int result) {
  try {
    if (OnCloseQuery && !OnCloseQuery()) return;
    QDialog::done(result);
  } catch (...) {
  }
}

void TBrushDialogWindow::paintEvent(QPaintEvent*) {
  try {
    if (!Preview || Preview->Width() <= 0 || Preview->Height() <= 0) return;
    // Wraps the bitmap's pixels without copying, so Preview must outlive the drawing. The format
    // matches the blue-first bytes that PutPixel writes.
    const QImage image(Preview->Bits(), Preview->Width(), Preview->Height(), Preview->RowBytes(),
                       QImage::Format_BGR888);
    QPainter painter(this);
    painter.drawImage(PreviewAt, image);
  } catch (...) {
  }
}
