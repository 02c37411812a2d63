#pragma once

#include <QString>
#include <exception>

namespace kemrul {

// The one error type: overflow, range and file failures. Its text is what the operator sees;
// the application's general error report shows it and lets the event loop go on.
class Error : public std::exception
{
public:
    explicit Error(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString &text() const noexcept { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

} // namespace kemrul
