// What each field of the driver dialog does, in a sentence or two, for the operator's tooltips.
#include "driver/DriverControls.h"

#include <QCoreApplication>

namespace kemrul {

namespace {

// One tooltip: the name of a dialog control and its untranslated text.
struct TooltipRow
{
    // Matched against the requested control name as a whole, with letter case counting.
    const char *control;
    // Held untranslated, this text is the source text that driverControlTooltip looks up at run
    // time.
    const char *text;
};

// QT_TRANSLATE_NOOP only marks each text for Qt's translation tools under the context
// "kemrul::DriverTooltips" and leaves the literal unchanged, which keeps the table constexpr. The
// translation happens at lookup and finds a match only while this context and the one in
// driverControlTooltip are the same. Rows are searched in order, so if a control name appears
// twice, the first row is the one returned.
constexpr TooltipRow Tooltips[] = {
    {"ChBGConfbit0", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Zapne kalibraci nulového proudu. Za provozu ji nechte vypnutou.")},
    {"ChBGConfbit1", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Rychlejší rozpoznání stání motoru: driver hlásí klid už po kratší době bez kroků.")},
    {"ChBGConfbit2", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Povolí tichý režim stealthChop (napěťové PWM); v něm nepracuje detekce zátěže StallGuard.")},
    {"ChBGConfbit3", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Vyhlazuje vstupní kroky při mikrokrokování; pomáhá při nepravidelném zdroji pulzů.")},
    {"ChBGConfbit4", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Obrátí směr otáčení motoru bez přepojení vodičů.")},
    {"ChBGConfbit5", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Výstup DIAG0 hlásí chyby driveru (přehřátí, zkrat).")},
    {"ChBGConfbit6", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Výstup DIAG0 hlásí předběžné varování před přehřátím.")},
    {"ChBGConfbit7", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Výstup DIAG0 hlásí zastavení motoru zátěží (stall).")},
    {"ChBGConfbit8", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Výstup DIAG1 hlásí zastavení motoru zátěží (stall).")},
    {"ChBGConfbit9", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Výstup DIAG1 dává impulz v indexové poloze mikrokrokové tabulky.")},
    {"ChBGConfbit10", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Výstup DIAG1 je aktivní, když jsou spínače můstku sepnuté.")},
    {"ChBGConfbit11", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Výstup DIAG1 hlásí vynechané kroky.")},
    {"ChBGConfbit12", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Výstup DIAG0 jako push-pull místo otevřeného kolektoru.")},
    {"ChBGConfbit13", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Výstup DIAG1 jako push-pull místo otevřeného kolektoru.")},
    {"ChBGConfbit14", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Menší hystereze při porovnání TSTEP s prahy rychlosti.")},
    {"ChBGConfbit15", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Signál na vstupu DCEN/ENCA zastaví motor.")},
    {"ChBGConfbit16", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Přímé řízení proudů cívek po sběrnici místo krok/směr. Pro běžný provoz vypnuto.")},
    {"ChBGConfbit17", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Zkušební režim výrobce. Musí zůstat vypnutý.")},
    {"Cboxs2vslevel", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Citlivost ochrany proti zkratu na napájení; nižší hodnota je citlivější.")},
    {"Cboxs2glevel", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Citlivost ochrany proti zkratu na zem; nižší hodnota je citlivější.")},
    {"CboxShortFilter", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Jak dlouho musí zkrat trvat, než ho driver vyhodnotí.")},
    {"CboxShortDelay", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Zpoždění detekce zkratu po sepnutí spínače; delší odolá rušení.")},
    {"cboxihold", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Proud motorem v klidu (vrcholová hodnota). Nižší proud méně hřeje, ale drží slaběji.")},
    {"cboxirun", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Proud motorem za chodu (vrcholová hodnota). Nastavte podle štítku motoru.")},
    {"Cboxiholddelay", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Jak plynule přejde proud z chodu na klidový: počet kroků snižování po 21,8 ms.")},
    {"CboxTpowerdown", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Doba od zastavení motoru do snížení proudu na klidový.")},
    {"Edittpmwthrs", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Práh TSTEP pro stealthChop: při pomalejším chodu (TSTEP nad prahem) běží tichý režim. 0 = bez omezení.")},
    {"EditTCoolThrs", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Práh TSTEP, od kterého výš (rychleji) pracují coolStep a StallGuard. 0 je vypne.")},
    {"EditTHigh", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Práh TSTEP pro vysoké otáčky: rychleji než tento práh se vypne coolStep a StallGuard.")},
    {"CboxToff", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Doba vypnutí chopperu; 0 vypne výkonový stupeň úplně. Obvykle 3 až 5.")},
    {"CboxHstrt", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Začátek hystereze chopperu spreadCycle. Při CHM = 1 je to doba rychlého útlumu TFD (s bitem FD3).")},
    {"CboxHEND", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Konec hystereze chopperu spreadCycle. Při CHM = 1 je to posun sinusovky OFFSET.")},
    {"CboxCHM", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Druh chopperu: spreadCycle, nebo klasický s pevnou dobou vypnutí.")},
    {"CboxTBL", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Doba zaslepení komparátoru po sepnutí; delší potlačí rušení, kratší dovolí menší proudy.")},
    {"Cboxtpfd", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Tlumení rezonance motoru ve středních otáčkách; 0 je vypnuto.")},
    {"cboxmres", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Počet mikrokroků na celý krok motoru.")},
    {"ChBoxVhighfs", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Nad prahem THIGH přejde driver na celé kroky.")},
    {"ChBoxdisfdcc", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Vypne porovnání proudu při rychlém útlumu v klasickém chopperu.")},
    {"ChBoxFD3", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Nejvyšší bit doby rychlého útlumu TFD při CHM = 1.")},
    {"chboxdiss2vs", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Vypne ochranu proti zkratu na napájení. Nedoporučuje se.")},
    {"chboxdiss2g", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Vypne ochranu proti zkratu na zem. Nedoporučuje se.")},
    {"chboxdedge", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Krok na obou hranách signálu STEP, ne jen na náběžné.")},
    {"chboxintpol", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Interpolace na 256 mikrokroků i při hrubším nastavení MRES; motor běží tišeji.")},
    {"ChBoxVHighChm", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Nad prahem THIGH přepne chopper na pevnou dobu vypnutí.")},
    {"CBoxSemin", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Dolní mez coolStep: pod ní (SG_RESULT × 32) se proud zvyšuje. 0 vypne coolStep.")},
    {"CboxSeup", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "O kolik kroků se proud zvýší při každém měření, když je zátěž vysoká.")},
    {"CBoxSeMax", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Horní mez coolStep: nad ní se proud snižuje.")},
    {"CboxSedn", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Kolik měření je třeba na jedno snížení proudu.")},
    {"CboxSeImin", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Nejmenší proud, na který coolStep smí snížit: polovina, nebo čtvrtina IRUN.")},
    {"CboxSgt", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Práh StallGuard: nižší hodnota je citlivější, -64 nejcitlivější. Nastavte tak, aby SG_RESULT za chodu nepadal k nule.")},
    {"CboxSfilt", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Filtr výsledku StallGuard: přesnější hodnota, ale pomalejší odezva.")},
    {"CboxPwmOfs", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Počáteční amplituda PWM v režimu stealthChop.")},
    {"CBoxPwmGrad", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Nárůst amplitudy PWM s rychlostí v režimu stealthChop.")},
    {"CboxPwmFreq0", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Frekvence PWM v režimu stealthChop jako podíl hodin driveru.")},
    {"CboxFreewheel", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Co dělá motor v klidu s nulovým proudem: běžný provoz, volnoběh, nebo brzdění zkratem.")},
    {"CboxPwmReg", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Rychlost automatického ladění amplitudy ve stealthChop; vyšší je rychlejší. 0 nepoužívat.")},
    {"CboxPwmLim", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Omezení amplitudy při přepnutí ze stealthChop do spreadCycle.")},
    {"ChBoxPwmAutograd", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Automatické ladění nárůstu amplitudy ve stealthChop.")},
    {"ChBoxPwmAutoscale", QT_TRANSLATE_NOOP("kemrul::DriverTooltips", "Automatické řízení proudu ve stealthChop; bez něj platí jen PWM_OFS a PWM_GRAD.")},
};

} // namespace

// A linear search of the table by control name. The text is translated on each call with the
// translators installed at that moment, so a change of language shows on the next lookup.
QString driverControlTooltip(const QString &control)
{
    for (const TooltipRow &row : Tooltips)
        if (control == QLatin1String(row.control))
            return QCoreApplication::translate("kemrul::DriverTooltips", row.text);
    // A control with no row in the table gets an empty string.
    return QString();
}

// True only for a control whose row in the driver control table belongs to the current lists.
bool driverControlShowsRms(const QString &control)
{
    // The current lists show the RMS value beside them.
    const DriverControlRow *row = driverControlRow(control);
    // The null check comes first, so a name that driverControlRow does not know gives false
    // without dereferencing anything.
    return row && row->list == DriverList::Current;
}

} // namespace kemrul
