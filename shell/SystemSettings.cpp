// The settings keys: their file names, writing them in order and reading them back the way
// start-up applies them.
#include "shell/SystemSettings.h"

#include "support/General.h"
#include "support/Paths.h"

namespace {
using namespace SettingsKey;

void WriteFlag(TIniFile& file, const char* key, bool value) {
  file.WriteString(SettingsSection, key, General()->BoolToText(value));
}

// The 64-bit parameter takes sizes and colours alike without losing bits.
void WriteNumber(TIniFile& file, const char* key, int64_t value) {
  file.WriteString(SettingsSection, key, IntToText(value));
}

// A value of the section, the default when the key is missing.
std::string WebValue(const TIniFile& file, const char* key, const std::string& fallback) {
  return file.ReadString(WebSection, key, fallback);
}
}  // namespace

std::string SettingsFileName() { return DataPath(kSettingsFolder) + kProductName + ".ini"; }

std::string SavedBrushFileName() { return DataPath(kSettingsFolder) + kProductName + "-TextBrush.tbh"; }

void WriteSystemSettings(TIniFile& file, const TSystemSettings& settings) {
  file.WriteString(SettingsSection, Text, settings.Text);
  WriteFlag(file, FreeFlowing, settings.FreeFlowing);
  WriteNumber(file, BackgroundColor, settings.BackgroundColor);
  WriteFlag(file, OnTop, settings.OnTop);
  WriteNumber(file, NewWidth, settings.NewWidth);
  WriteNumber(file, NewHeight, settings.NewHeight);
  WriteFlag(file, ResizeFit, settings.ResizeFit);
  WriteFlag(file, ResizeCenter, settings.ResizeCenter);
  // ReadStoredSettings depends on this key: without it the version reads as 0 and only Text and
  // FreeFlowing would be applied.
  file.WriteString(OtherSection, IniVersion, IntToText(kSettingsVersion));
}

TStoredSettings ReadStoredSettings(const TIniFile& file) {
  // Both sections are joined into one list, so the lookups below go by key name alone, whichever
  // section a key stood in.
  TIniValues values = file.ReadSectionValues(OtherSection);
  const TIniValues settingsValues = file.ReadSectionValues(SettingsSection);
  values.insert(values.end(), settingsValues.begin(), settingsValues.end());
  const auto number = [&](const char* key) { return General()->TextToInt(ValueOf(values, key)); };
  const auto flag = [&](const char* key) { return TextIsOne(ValueOf(values, key)); };

  TStoredSettings stored;
  stored.Text = ValueOf(values, Text);
  stored.FreeFlowing = flag(FreeFlowing);
  // A file without a version gives 0, and 0 < 2 returns here. The optional values stay empty,
  // which tells the caller "not stored" apart from a stored false or 0.
  if (number(IniVersion) < kSettingsVersion) return stored;
  // No range test here, since 0 is a valid colour. A version 2 file that lacks the key therefore
  // yields colour 0, not an empty value.
  stored.BackgroundColor = static_cast<TColor>(number(BackgroundColor));
  // A width of 450 is taken; 0, -5 or unreadable text leaves the value empty, so the caller can
  // keep its own size.
  if (const int width = number(NewWidth); width > 0) stored.NewWidth = width;
  if (const int height = number(NewHeight); height > 0) stored.NewHeight = height;
  // From here on a missing flag becomes a set value of false, not an empty one.
  stored.ResizeFit = flag(ResizeFit);
  stored.ResizeCenter = flag(ResizeCenter);
  stored.OnTop = flag(OnTop);
  return stored;
}

// Defaults are written out like changed addresses. From then on the file's text wins in
// ReadWebSettings, even if a later build has another default.
void WriteWebSettings(TIniFile& file, const TWebSettings& settings) {
  file.WriteString(WebSection, ProductHomepage, settings.Addresses.ProductHomepage);
  file.WriteString(WebSection, MakerSite, settings.Addresses.MakerSite);
  file.WriteString(WebSection, FreeSoftwareSite, settings.Addresses.FreeSoftwareSite);
  file.WriteString(WebSection, SearchEngineSite, settings.Addresses.SearchEngineSite);
  file.WriteString(WebSection, SplashLink, settings.SplashLink);
}

TWebSettings ReadWebSettings(const TIniFile& file) {
  TWebSettings settings;
  TWebAddresses& addresses = settings.Addresses;
  // Each member still holds its built-in default when it is passed as the fallback, so it must not
  // be changed before its own read.
  addresses.ProductHomepage = WebValue(file, ProductHomepage, addresses.ProductHomepage);
  addresses.MakerSite = WebValue(file, MakerSite, addresses.MakerSite);
  addresses.FreeSoftwareSite = WebValue(file, FreeSoftwareSite, addresses.FreeSoftwareSite);
  addresses.SearchEngineSite = WebValue(file, SearchEngineSite, addresses.SearchEngineSite);
  // The fallback is the built-in FreeSoftwareSite, set when the struct was created, not the
  // address just read from the file.
  settings.SplashLink = WebValue(file, SplashLink, settings.SplashLink);
  return settings;
}
