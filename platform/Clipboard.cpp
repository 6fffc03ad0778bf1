// The Qt clipboard with its cached picture flag, and the memory clipboard of the tests.
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QObject>
#include <QPainter>
#include <exception>

#include "platform/QtBridge.h"

namespace {
class TQtClipboard : public TClipboard {
 public:
  // Watch may throw while asking the clipboard for its data, so an exception is answered with
  // false to keep the promise never to raise.
  bool HasPicture() override {
    try {
      Watch();
      return hasPicture_;
    } catch (const std::exception&) {
      return false;
    }
  }

  bool GetPicture(TBitmap& picture) override {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return false;
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasImage()) return false;
    const QImage image = clipboard->image();
    // The data can announce an image that Qt then fails to decode; picture is left untouched in
    // that case.
    if (image.isNull()) return false;
    FlattenOntoWhite(image, picture);
    return true;
  }

  bool SetPicture(const TBitmap& picture) override {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return false;
    const QImage image = BitmapToImage(picture);
    // A bitmap without pixels may well give a null image, so null counts as a failure only when
    // both sides are above 0.
    if (image.isNull() && picture.Width() > 0 && picture.Height() > 0) return false;
    clipboard->setImage(image);
    return true;
  }

 private:
  static QClipboard* SystemClipboard() { return GuiApplicationRunning() ? QGuiApplication::clipboard() : nullptr; }

  // Connects to the clipboard's change signal once and reads the flag then.
  void Watch() {
    QClipboard* clipboard = SystemClipboard();
    // Without a GUI application nothing is recorded, so a later call tries again. Once connected,
    // the same clipboard is not connected twice.
    if (watched_ == clipboard || !clipboard) return;
    watched_ = clipboard;
    QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [this] { Refresh(); });
    Refresh();
  }

  void Refresh() {
    const QMimeData* data = watched_ ? watched_->mimeData() : nullptr;
    hasPicture_ = data && data->hasImage();
  }

  QClipboard* watched_ = nullptr;
  bool hasPicture_ = false;
};

TClipboard* current = nullptr;
}  // namespace

TClipboard& Clipboard() {
  static TQtClipboard system;
  return current ? *current : system;
}

// The pointer is kept without ownership: the object must live until another one or nullptr is set.
void SetClipboard(TClipboard* clipboard) { current = clipboard; }

void FlattenOntoWhite(const QImage& image, TBitmap& picture) {
  if (!WithinPixelBudget(image.width(), image.height())) throw EOutOfMemory();
  QImage flat(image.size(), QImage::Format_RGB888);
  // A null flat for a non-null image means that its pixels could not be allocated.
  if (flat.isNull() && !image.isNull()) throw EOutOfMemory();
  flat.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels of flat are read.
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
  }
  ImageToBitmap(flat, picture);
  picture.SetPixelFormat(TPixelFormat::pf24bit);
}

bool TMemoryClipboard::GetPicture(TBitmap& picture) {
  if (!picture_) return false;
  picture.Assign(*picture_);
  picture.SetPixelFormat(TPixelFormat::pf24bit);
  return true;
}

bool TMemoryClipboard::SetPicture(const TBitmap& picture) {
  // The copy is completed first, so an exception in Assign leaves the held picture as it was.
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(picture);
  picture_ = std::move(copy);
  return true;
}
