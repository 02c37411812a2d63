// What each field of the driver dialog does, in a sentence or two, for the operator's tooltips.
#include "driver/DriverControls.h"

#include <cstring>

namespace kemrul {

namespace {

struct TooltipRow
{
    const char *control;
    const char *text;
};

constexpr TooltipRow Tooltips[] = {
    {"ChBGConfbit0", "Zapne kalibraci nulového proudu. Za provozu ji nechte vypnutou."},
    {"ChBGConfbit1", "Rychlejší rozpoznání stání motoru: driver hlásí klid už po kratší době bez kroků."},
    {"ChBGConfbit2", "Povolí tichý režim stealthChop (napěťové PWM); v něm nepracuje detekce zátěže StallGuard."},
    {"ChBGConfbit3", "Vyhlazuje vstupní kroky při mikrokrokování; pomáhá při nepravidelném zdroji pulzů."},
    {"ChBGConfbit4", "Obrátí směr otáčení motoru bez přepojení vodičů."},
    {"ChBGConfbit5", "Výstup DIAG0 hlásí chyby driveru (přehřátí, zkrat)."},
    {"ChBGConfbit6", "Výstup DIAG0 hlásí předběžné varování před přehřátím."},
    {"ChBGConfbit7", "Výstup DIAG0 hlásí zastavení motoru zátěží (stall)."},
    {"ChBGConfbit8", "Výstup DIAG1 hlásí zastavení motoru zátěží (stall)."},
    {"ChBGConfbit9", "Výstup DIAG1 dává impulz v indexové poloze mikrokrokové tabulky."},
    {"ChBGConfbit10", "Výstup DIAG1 je aktivní, když jsou spínače můstku sepnuté."},
    {"ChBGConfbit11", "Výstup DIAG1 hlásí vynechané kroky."},
    {"ChBGConfbit12", "Výstup DIAG0 jako push-pull místo otevřeného kolektoru."},
    {"ChBGConfbit13", "Výstup DIAG1 jako push-pull místo otevřeného kolektoru."},
    {"ChBGConfbit14", "Menší hystereze při porovnání TSTEP s prahy rychlosti."},
    {"ChBGConfbit15", "Signál na vstupu DCEN/ENCA zastaví motor."},
    {"ChBGConfbit16", "Přímé řízení proudů cívek po sběrnici místo krok/směr. Pro běžný provoz vypnuto."},
    {"ChBGConfbit17", "Zkušební režim výrobce. Musí zůstat vypnutý."},
    {"Cboxs2vslevel", "Citlivost ochrany proti zkratu na napájení; nižší hodnota je citlivější."},
    {"Cboxs2glevel", "Citlivost ochrany proti zkratu na zem; nižší hodnota je citlivější."},
    {"CboxShortFilter", "Jak dlouho musí zkrat trvat, než ho driver vyhodnotí."},
    {"CboxShortDelay", "Zpoždění detekce zkratu po sepnutí spínače; delší odolá rušení."},
    {"cboxihold", "Proud motorem v klidu (vrcholová hodnota). Nižší proud méně hřeje, ale drží slaběji."},
    {"cboxirun", "Proud motorem za chodu (vrcholová hodnota). Nastavte podle štítku motoru."},
    {"Cboxiholddelay", "Jak plynule přejde proud z chodu na klidový: počet kroků snižování po 21,8 ms."},
    {"CboxTpowerdown", "Doba od zastavení motoru do snížení proudu na klidový."},
    {"Edittpmwthrs", "Práh TSTEP pro stealthChop: při pomalejším chodu (TSTEP nad prahem) běží tichý režim. 0 = bez omezení."},
    {"EditTCoolThrs", "Práh TSTEP, od kterého výš (rychleji) pracují coolStep a StallGuard. 0 je vypne."},
    {"EditTHigh", "Práh TSTEP pro vysoké otáčky: rychleji než tento práh se vypne coolStep a StallGuard."},
    {"CboxToff", "Doba vypnutí chopperu; 0 vypne výkonový stupeň úplně. Obvykle 3 až 5."},
    {"CboxHstrt", "Začátek hystereze chopperu spreadCycle. Při CHM = 1 je to doba rychlého útlumu TFD (s bitem FD3)."},
    {"CboxHEND", "Konec hystereze chopperu spreadCycle. Při CHM = 1 je to posun sinusovky OFFSET."},
    {"CboxCHM", "Druh chopperu: spreadCycle, nebo klasický s pevnou dobou vypnutí."},
    {"CboxTBL", "Doba zaslepení komparátoru po sepnutí; delší potlačí rušení, kratší dovolí menší proudy."},
    {"Cboxtpfd", "Tlumení rezonance motoru ve středních otáčkách; 0 je vypnuto."},
    {"cboxmres", "Počet mikrokroků na celý krok motoru."},
    {"ChBoxVhighfs", "Nad prahem THIGH přejde driver na celé kroky."},
    {"ChBoxdisfdcc", "Vypne porovnání proudu při rychlém útlumu v klasickém chopperu."},
    {"ChBoxFD3", "Nejvyšší bit doby rychlého útlumu TFD při CHM = 1."},
    {"chboxdiss2vs", "Vypne ochranu proti zkratu na napájení. Nedoporučuje se."},
    {"chboxdiss2g", "Vypne ochranu proti zkratu na zem. Nedoporučuje se."},
    {"chboxdedge", "Krok na obou hranách signálu STEP, ne jen na náběžné."},
    {"chboxintpol", "Interpolace na 256 mikrokroků i při hrubším nastavení MRES; motor běží tišeji."},
    {"ChBoxVHighChm", "Nad prahem THIGH přepne chopper na pevnou dobu vypnutí."},
    {"CBoxSemin", "Dolní mez coolStep: pod ní (SG_RESULT × 32) se proud zvyšuje. 0 vypne coolStep."},
    {"CboxSeup", "O kolik kroků se proud zvýší při každém měření, když je zátěž vysoká."},
    {"CBoxSeMax", "Horní mez coolStep: nad ní se proud snižuje."},
    {"CboxSedn", "Kolik měření je třeba na jedno snížení proudu."},
    {"CboxSeImin", "Nejmenší proud, na který coolStep smí snížit: polovina, nebo čtvrtina IRUN."},
    {"CboxSgt", "Práh StallGuard: nižší hodnota je citlivější, -64 nejcitlivější. Nastavte tak, aby SG_RESULT za chodu nepadal k nule."},
    {"CboxSfilt", "Filtr výsledku StallGuard: přesnější hodnota, ale pomalejší odezva."},
    {"CboxPwmOfs", "Počáteční amplituda PWM v režimu stealthChop."},
    {"CBoxPwmGrad", "Nárůst amplitudy PWM s rychlostí v režimu stealthChop."},
    {"CboxPwmFreq0", "Frekvence PWM v režimu stealthChop jako podíl hodin driveru."},
    {"CboxFreewheel", "Co dělá motor v klidu s nulovým proudem: běžný provoz, volnoběh, nebo brzdění zkratem."},
    {"CboxPwmReg", "Rychlost automatického ladění amplitudy ve stealthChop; vyšší je rychlejší. 0 nepoužívat."},
    {"CboxPwmLim", "Omezení amplitudy při přepnutí ze stealthChop do spreadCycle."},
    {"ChBoxPwmAutograd", "Automatické ladění nárůstu amplitudy ve stealthChop."},
    {"ChBoxPwmAutoscale", "Automatické řízení proudu ve stealthChop; bez něj platí jen PWM_OFS a PWM_GRAD."},
};

// The current lists show the RMS value beside them.
constexpr const char *RmsControls[] = {"cboxihold", "cboxirun"};

} // namespace

QString driverControlTooltip(const QString &control)
{
    for (const TooltipRow &row : Tooltips)
        if (control == QLatin1String(row.control))
            return QString::fromUtf8(row.text);
    return QString();
}

bool driverControlShowsRms(const QString &control)
{
    for (const char *name : RmsControls)
        if (control == QLatin1String(name))
            return true;
    return false;
}

} // namespace kemrul
