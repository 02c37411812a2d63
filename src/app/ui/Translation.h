#pragma once

#include "app/Language.h"

namespace kemrul {

// Puts the windows' texts into `language` from the translations built into the program;
// Czech needs none of ours, only Qt's own for its buttons and dialogs. False when the English
// translation could not be loaded (the texts stay Czech).
bool installTranslation(UiLanguage language);
// Back to the Czech source texts.
void removeTranslation();

} // namespace kemrul
