// The two built-in keys of the language file. They unscramble the file's own two keys, so a
// language file is readable only by a build with the keys it was made with. They scramble a
// file format and guard nothing, which is why they are build constants and not settings.
#pragma once

inline constexpr char kLanguageKeyA[] = "Corvandel lingo key A: 7 blue, 4 amber oaks";
inline constexpr char kLanguageKeyB[] =
    "Q7#vK2m!Lp9@zR4x%Tn8^Wc3&Hd6*Jf1(Ys5)Gb0-Ue7+Ia2=Ok9[Xq4]Vr8{Zl3}Mj6;Nw1:Pt5<Sh0>Ey7?";

static_assert(sizeof(kLanguageKeyA) - 1 == 43 && sizeof(kLanguageKeyB) - 1 == 85);
