/*
 * Puts each visible tab page of the main window in front in turn and saves a grab of the whole
 * window for each one. Each file is named from the page's object name without "TabSheet", and the
 * page shown before is restored at the end.
 */
#include "app/ui/PageScreenshots.h"

#include "app/ui/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTabWidget>

namespace kemrul {

QStringList grabEveryPage(MainWindow &window, const QString &prefix)
{
    QStringList written;
    QTabWidget *pages = window.PageControl;
    // A folder that cannot be made shows up only as files left out of the result.
    QDir().mkpath(QFileInfo(prefix).absolutePath());
    const int shown = pages->currentIndex();
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i))
            continue;
        pages->setCurrentIndex(i);
        QCoreApplication::processEvents(); // the new page lays itself out
        QString name = pages->widget(i)->objectName();
        name.remove(QStringLiteral("TabSheet"));
        const QString path = prefix + QLatin1Char('-') + name + QStringLiteral(".png");
        if (window.grab().save(path, "PNG"))
            written << path;
    }
    pages->setCurrentIndex(shown);
    return written;
}

} // namespace kemrul
