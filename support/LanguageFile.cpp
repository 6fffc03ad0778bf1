// Reading the language file into the translation table. No language file is read yet, so the
// table stays empty and the interface stays in English.
#include "support/Language.h"

bool TLiteLanguage::Load() {
  Reset();
  return true;
}
