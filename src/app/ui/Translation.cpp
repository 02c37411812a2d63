#include "app/ui/Translation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace kemrul {

namespace {

QTranslator &translator()
{
    static QTranslator instance;
    return instance;
}

} // namespace

bool installTranslation(UiLanguage language)
{
    removeTranslation();
    if (language == UiLanguage::Czech)
        return true;
    // Built by CMake from translations/kemrulconfig_en.ts into the program's resources.
    return translator().load(QStringLiteral(":/i18n/kemrulconfig_en.qm")) && QCoreApplication::installTranslator(&translator());
}

void removeTranslation()
{
    QCoreApplication::removeTranslator(&translator());
}

} // namespace kemrul
