/*
 * Picks the window language: a KEMRUL_LANG of exactly "en" or "cs" decides, and any other value
 * falls back to the locale name, where "en" or "en_GB" gives English and "de_DE" or "C" gives
 * Czech.
 */
#include "app/Language.h"

#include <QLocale>

namespace kemrul {

UiLanguage ChooseUiLanguage(const QByteArray &kemrulLang, const QString &localeName)
{
    if (kemrulLang == "en")
        return UiLanguage::English;
    if (kemrulLang == "cs")
        return UiLanguage::Czech;
    return localeName == QLatin1String("en") || localeName.startsWith(QLatin1String("en_"))
               ? UiLanguage::English
               : UiLanguage::Czech;
}

UiLanguage UiLanguageOfEnvironment()
{
    return ChooseUiLanguage(qgetenv("KEMRUL_LANG"), QLocale::system().name());
}

} // namespace kemrul
