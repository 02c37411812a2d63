#pragma once

class QAction;
class QMenu;

namespace kemrul {
class TTermForm;
}

namespace kemrul::ui {

// The "Soubor" menu of the main window, put in front of `before`: back up the unit's settings
// into a file, restore them from one.
QMenu *addSettingsFileMenu(TTermForm &window, QAction *before);

} // namespace kemrul::ui
