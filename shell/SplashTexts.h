// The fixed texts of the splash and about box: the row captions, the about caption, the
// subtitle word, the default version and the pieces of the date line. English here; each
// passes through Translate when it is shown.
#pragma once

namespace SplashText {
inline constexpr char VersionCaption[] = "Version";
inline constexpr char SubtitleCaption[] = "Licence";
inline constexpr char InfoCaption[] = "Info";
inline constexpr char LinkCaption[] = "Web";
inline constexpr char AboutWord[] = "About ";
inline constexpr char SubtitleWord[] = "Free Software";
inline constexpr char DefaultVersion[] = "1.00";
inline constexpr char DateLineStart[] = "Copyright (c) ";
inline constexpr char DateLineEnd[] = " Corvandelworkshop";
// The year the date line never goes below.
inline constexpr int FirstYear = 2002;
}  // namespace SplashText
