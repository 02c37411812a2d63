#pragma once

#include <QString>
#include <QStringList>

namespace kemrul {

class MainWindow;

// Shows each visible page of the main window in turn and saves the window as
// `prefix` + "-" + page name + ".png" (TabSheetMpg gives "-Mpg"); the page shown before comes
// back. Returns the files written; a file that cannot be written is left out.
QStringList grabEveryPage(MainWindow &window, const QString &prefix);

} // namespace kemrul
