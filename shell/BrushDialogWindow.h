// TBrushDialogWindow: the modal window of the TextBrush dialog. It paints the preview
// picture that its owner composes and closes only while its owner's close query allows it.
#pragma once

#include <QDialog>
#include <functional>

class TBitmap;

class TBrushDialogWindow : public QDialog {
 public:
  TBrushDialogWindow();

  // The picture painted with its top-left corner at PreviewAt on every paint.
  const TBitmap* Preview = nullptr;
  QPoint PreviewAt;
  // Asked before every close; false keeps the window open.
  std::function<bool()> OnCloseQuery;

  // The area that the preview covers, in the window's coordinates.
  QRect PreviewRect() const;
  // Ends the modal loop with the result, unless the close query refuses.
  void done(int result) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
