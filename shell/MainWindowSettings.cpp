// The main window's settings routines: the web addresses read before the splash, the
// settings and the example TextBrushes at start-up, and the settings and the current
// TextBrush written at exit.
#include <exception>

#include "engine/TextBrush.h"
#include "shell/BuiltInStores.h"
#include "shell/CompactSplash.h"
#include "shell/GSGUI.h"
#include "shell/MainWindow.h"
#include "shell/SupportFiles.h"
#include "shell/SystemSettings.h"
#include "support/Paths.h"

namespace {
// The TextBrush file is replaced only when the record changed: each replace waits for the
// disk, which takes seconds while other programs write much.
void SaveBrushWhenChanged(TTextBrush& brush, const std::string& fileName) {
  std::string record;
  std::string stored;
  std::string errorText;
  int64_t fileSize = 0;
  int64_t position = 0;
  if (brush.SaveToBuffer(record) &&
      ReadFileRange(fileName, stored, errorText, fileSize, position, int64_t{kTextBrushRecordSize} + 1) &&
      stored == record) {
    return;
  }
  brush.SaveToFile(fileName);
}
}  // namespace

void TForm1::LoadWebSettings() {
  try {
    const TWebSettings web = ReadWebSettings(TIniFile(SettingsFileName()));
    SetWebAddresses(web.Addresses);
    if (Splash) Splash->LinkText = web.SplashLink;
  } catch (const std::exception&) {
  }
}

void TForm1::LoadSystemSettings() {
  try {
    UnpackContentOnNewVersion(ContentStorePicture());
    const std::string fileName = SettingsFileName();
    if (!FileFound(fileName)) return;
    const TStoredSettings stored = ReadStoredSettings(TIniFile(fileName));
    TGSGUI& controller = *ViewController;
    controller.SetText(stored.Text);
    controller.SetFreeFlowing(stored.FreeFlowing);
    if (stored.BackgroundColor) {
      std::string ignored;
      controller.SetBackgroundColor(*stored.BackgroundColor, ignored);
    }
    if (stored.NewWidth) controller.SetNewWidth(*stored.NewWidth);
    if (stored.NewHeight) controller.SetNewHeight(*stored.NewHeight);
    if (stored.ResizeFit) controller.ResizeFit = *stored.ResizeFit;
    if (stored.ResizeCenter) controller.ResizeCenter = *stored.ResizeCenter;
    if (stored.OnTop) SetOnTop(*stored.OnTop);
    controller.ResetModified();
  } catch (const std::exception&) {
  }
}

void TForm1::SaveSystemSettings() {
  try {
    TGSGUI& controller = *ViewController;
    SaveBrushWhenChanged(controller.GetTextBrush(), SavedBrushFileName());
    TIniFile file(SettingsFileName());
    TSystemSettings settings;
    settings.Text = controller.GetText();
    settings.FreeFlowing = controller.GetFreeFlowing();
    settings.BackgroundColor = controller.GetBackgroundColor();
    settings.OnTop = GetOnTop();
    settings.NewWidth = controller.NewWidth;
    settings.NewHeight = controller.NewHeight;
    settings.ResizeFit = controller.ResizeFit;
    settings.ResizeCenter = controller.ResizeCenter;
    WriteSystemSettings(file, settings);
    TWebSettings web;
    web.Addresses = WebAddresses();
    if (Splash) web.SplashLink = Splash->LinkText;
    WriteWebSettings(file, web);
    file.UpdateFile();
  } catch (const std::exception&) {
  }
}
