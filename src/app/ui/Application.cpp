#include "app/ui/Application.h"

#include "app/Error.h"
#include "app/Prompter.h"

#include <exception>

namespace kemrul {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QString::fromLatin1(Title));
}

void reportError(const QString &text)
{
    prompter().message(MessageKind::Error, text);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error &e) {
        reportError(e.text());
    } catch (const std::exception &e) {
        reportError(QString::fromLocal8Bit(e.what()));
    }
    // The report has dealt with the event.
    return true;
}

} // namespace kemrul
