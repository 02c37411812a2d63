#pragma once

#include <QByteArray>
#include <QString>

namespace kemrul {

// The language of the windows. Czech is the source every text is written in; the activity log,
// the settings files and kemrulctl stay Czech-and-as-they-are whatever this says.
enum class UiLanguage { Czech, English };

// KEMRUL_LANG ("cs" or "en") wins; otherwise the locale decides: English for en_*, Czech for
// every other (a machine beside a Czech machine tool that says nothing is a Czech one).
UiLanguage ChooseUiLanguage(const QByteArray &kemrulLang, const QString &localeName);

// The same for this process: KEMRUL_LANG and the system locale.
UiLanguage UiLanguageOfEnvironment();

} // namespace kemrul
