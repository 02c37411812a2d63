#include "app/ui/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kemrul {

namespace {

QTranslator &translator()
{
    static QTranslator instance;
    return instance;
}

// Qt's own texts (the Yes and No of a question, the file dialogs) come in English; a Czech
// window gets them in Czech from Qt's translations where the system has them.
QTranslator &qtTranslator()
{
    static QTranslator instance;
    return instance;
}

} // namespace

bool installTranslation(UiLanguage language)
{
    removeTranslation();
    if (language == UiLanguage::Czech) {
        if (qtTranslator().load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qtTranslator());
        return true;
    }
    // Built by CMake from translations/kemrulconfig_en.ts into the program's resources.
    return translator().load(QStringLiteral(":/i18n/kemrulconfig_en.qm")) && QCoreApplication::installTranslator(&translator());
}

void removeTranslation()
{
    QCoreApplication::removeTranslator(&translator());
    QCoreApplication::removeTranslator(&qtTranslator());
}

} // namespace kemrul
