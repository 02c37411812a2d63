/*
 * Checks, over a table of variable and locale pairs, which interface language ChooseUiLanguage
 * picks: a first argument of cs or en decides alone, and otherwise only an English locale gives
 * English.
 */
#include "app/Language.h"

#include <gtest/gtest.h>

namespace {

using kemrul::UiLanguage;

TEST(UiLanguage, KemrulLangWinsThenTheLocaleEnglishOnlyForEnglish)
{
    struct Case
    {
        const char *kemrulLang;
        const char *locale;
        UiLanguage expected;
    };
    // EN with cs_CZ gives Czech, so the first argument is matched by case, and an unknown value
    // such as de falls back to the locale.
    const Case cases[] = {
        {"", "en_US", UiLanguage::English},  {"", "en_GB", UiLanguage::English}, {"", "en", UiLanguage::English},
        {"", "cs_CZ", UiLanguage::Czech},    {"", "de_DE", UiLanguage::Czech},   {"", "C", UiLanguage::Czech},
        {"", "eo", UiLanguage::Czech},       {"cs", "en_US", UiLanguage::Czech}, {"en", "cs_CZ", UiLanguage::English},
        {"en", "C", UiLanguage::English},    {"de", "en_US", UiLanguage::English}, {"de", "cs_CZ", UiLanguage::Czech},
        {"EN", "cs_CZ", UiLanguage::Czech},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kemrulLang) + " " + c.locale);
        EXPECT_EQ(kemrul::ChooseUiLanguage(c.kemrulLang, QLatin1String(c.locale)), c.expected);
    }
}

} // namespace
