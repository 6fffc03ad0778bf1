// The desktop's font list through Qt's font database.
#include "platform/FontNames.h"

#include <QFontDatabase>
#include <exception>

#include "platform/QtBridge.h"

// Copies the family names from Qt's font database in its order, once a GUI application is ensured;
// if that check raises, the list stays empty.
std::vector<std::string> ScreenFontNames() {
  std::vector<std::string> names;
  try {
    RequireGuiApplication();
    const QStringList families = QFontDatabase::families();
    names.reserve(static_cast<size_t>(families.size()));
    for (const QString& family : families) names.push_back(FromQString(family));
  } catch (const std::exception&) {
  }
  return names;
}
