// The settings file and the saved TextBrush: where they lie, the keys written at exit, what
// start-up applies from them, and the section of web addresses that the Help menu and the
// splash link open.
#pragma once

#include <optional>
#include <string>

#include "platform/IniFile.h"
#include "platform/Types.h"
#include "support/WebPages.h"

namespace SettingsKey {
inline constexpr char SettingsSection[] = "Settings";
inline constexpr char OtherSection[] = "Other";
inline constexpr char WebSection[] = "Web";
inline constexpr char Text[] = "Text";
inline constexpr char FreeFlowing[] = "FreeFlowing";
inline constexpr char BackgroundColor[] = "BackgroundColor";
inline constexpr char OnTop[] = "OnTop";
inline constexpr char NewWidth[] = "newW";
inline constexpr char NewHeight[] = "newH";
inline constexpr char ResizeFit[] = "rsFIT";
inline constexpr char ResizeCenter[] = "rsCENTER";
inline constexpr char IniVersion[] = "INIVer";
inline constexpr char ProductHomepage[] = "ProductHomepage";
inline constexpr char MakerSite[] = "MakerSite";
inline constexpr char FreeSoftwareSite[] = "FreeSoftwareSite";
inline constexpr char SearchEngineSite[] = "SearchEngineSite";
inline constexpr char SplashLink[] = "SplashLink";
}  // namespace SettingsKey

// The version written at exit; files below it hold only Text and FreeFlowing.
inline constexpr int kSettingsVersion = 2;

// DataPath("System\Critical\Settings\") + "Glintscribe.ini" and + "Glintscribe-TextBrush.tbh";
// the folder is created when missing.
std::string SettingsFileName();
std::string SavedBrushFileName();

// The settings as the exit writes them.
struct TSystemSettings {
  std::string Text;
  bool FreeFlowing = false;
  TColor BackgroundColor = clWhite;
  bool OnTop = false;
  int NewWidth = 450;
  int NewHeight = 350;
  bool ResizeFit = false;
  bool ResizeCenter = false;
};

// What start-up applies from a settings file. The optional values are set only in a file of
// version 2 or later; the new sizes only when they are above 0.
struct TStoredSettings {
  std::string Text;
  bool FreeFlowing = false;
  std::optional<TColor> BackgroundColor;
  std::optional<int> NewWidth;
  std::optional<int> NewHeight;
  std::optional<bool> ResizeFit;
  std::optional<bool> ResizeCenter;
  std::optional<bool> OnTop;
};

// Writes the keys in their fixed order, then the version.
void WriteSystemSettings(TIniFile& file, const TSystemSettings& settings);
// The values of sections Other and Settings, looked up by name ("1" alone is true; numbers
// are read as decimals and rounded; anything missing or unreadable is 0).
TStoredSettings ReadStoredSettings(const TIniFile& file);

// The addresses that the Help menu's web items and the splash's link open.
struct TWebSettings {
  TWebAddresses Addresses;
  std::string SplashLink = TWebAddresses{}.FreeSoftwareSite;
};

void WriteWebSettings(TIniFile& file, const TWebSettings& settings);
// The section's values; a missing key keeps its default, a key left empty stays empty.
TWebSettings ReadWebSettings(const TIniFile& file);
