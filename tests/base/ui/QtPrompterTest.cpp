// Boxes and file dialogs opened while a modal dialog is up belong to that dialog: parented to
// the main window, they would bring it up over the dialog they came from.
#include "base/ui/QtPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace kemrul;

TEST(QtPrompter, EveryBoxOpenedFromAModalDialogBelongsToIt)
{
    QWidget mainWindow;
    mainWindow.show();
    QtPrompter prompter;
    prompter.setParentWindow(&mainWindow);
    QDialog dialog(&mainWindow);
    dialog.setModal(true);
    dialog.show();

    const struct
    {
        const char *what;
        std::function<void()> open;
    } boxes[] = {
        {"message", [&] { prompter.message(MessageKind::Warning, QStringLiteral("m")); }},
        {"ask", [&] { prompter.ask(QStringLiteral("a")); }},
        {"confirm", [&] { prompter.confirm(MessageKind::Warning, QStringLiteral("c")); }},
        {"unsaved", [&] { prompter.askUnsaved(QStringLiteral("u")); }},
        {"save file", [&] { prompter.saveFileName(QStringLiteral("s"), QStringLiteral("x (*.x)|*.x"), QString()); }},
    };
    for (const auto &box : boxes) {
        SCOPED_TRACE(box.what);
        QWidget *parentSeen = nullptr;
        QTimer::singleShot(0, &dialog, [&] {
            if (auto *opened = qobject_cast<QDialog *>(QApplication::activeModalWidget()); opened && opened != &dialog) {
                parentSeen = opened->parentWidget();
                opened->reject();
            }
        });
        box.open();
        EXPECT_EQ(parentSeen, &dialog);
    }
}
