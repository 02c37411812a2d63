#pragma once

#include <QApplication>

namespace kemrul {

// The application's general error report: an error that escapes an event handler is shown
// in one modal box through the prompter and the event loop goes on. Nothing done is undone.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    static constexpr const char *Title = "Kemrul Config";
};

// Shows the text of an error caught at the event boundary.
void reportError(const QString &text);

} // namespace kemrul
