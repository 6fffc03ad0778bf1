// One panel of the main window's status bar: a sunken label that either grows to its whole
// text (never narrower than its layout width) or takes the room the bar leaves it and shows a
// longer text cut at the end, the whole text then being its tooltip. Neither kind makes the
// window wider.
#pragma once

#include <QLabel>
#include <QString>

class TStatusPanel : public QLabel {
 public:
  enum class TFit { fGrow, fElide };
  TStatusPanel(TFit fit, int layoutWidth, QWidget* parent);

  void SetWholeText(const QString& text);
  const QString& WholeText() const { return wholeText_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowText();

  TFit fit_;
  int layoutWidth_;
  QString wholeText_;
};
