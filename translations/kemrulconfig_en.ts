<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="cs">
<context>
    <name>kemrul::ActivityLog</name>
    <message>
        <source>Nelze zapsat do záznamu činnosti: %1</source>
        <translation>Cannot write to the activity log: %1</translation>
    </message>
</context>
<context>
    <name>kemrul::AppPaths</name>
    <message>
        <source>Nelze vytvořit složku definic: %1</source>
        <translation>Cannot create the definitions folder: %1</translation>
    </message>
</context>
<context>
    <name>kemrul::AutomaticBackup</name>
    <message>
        <source>Nelze vytvořit složku záloh: %1</source>
        <translation>Cannot create the backup folder: %1</translation>
    </message>
    <message>
        <source>Zálohu nelze přečíst zpět: %1%2</source>
        <translation>The backup cannot be read back: %1%2</translation>
    </message>
    <message>
        <source>Zálohu nastavení přečtených z jednotky nelze zapsat:
%1

Uložit do jednotky i bez zálohy?</source>
        <translation>The backup of the settings read from the unit cannot be written:
%1

Save to the unit without a backup?</translation>
    </message>
</context>
<context>
    <name>kemrul::CompareDialog</name>
    <message>
        <source>Porovnání se souborem %1</source>
        <translation>Comparison with the file %1</translation>
    </message>
    <message>
        <source>Hodnoty, ve kterých se okno liší od souboru %1. Vybrané hodnoty ze souboru se načtou do okna a zapíší se až uložením.</source>
        <translation>The values in which the window differs from the file %1. The selected values from the file are loaded into the window and written only when you save.</translation>
    </message>
    <message>
        <source>Nastavení</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>V okně</source>
        <translation>In the window</translation>
    </message>
    <message>
        <source>V souboru</source>
        <translation>In the file</translation>
    </message>
    <message>
        <source>&amp;Použít vybrané</source>
        <translation>&amp;Apply selected</translation>
    </message>
    <message>
        <source>&amp;Zavřít</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>kemrul::ConnectionLoss</name>
    <message>
        <source>Spojení s jednotkou bylo přerušeno</source>
        <translation>The connection to the unit was lost</translation>
    </message>
</context>
<context>
    <name>kemrul::Conversions</name>
    <message>
        <source>Přetečení při převodu čísla: %1</source>
        <translation>Overflow when converting the number: %1</translation>
    </message>
    <message>
        <source>This is not hexadecimal number</source>
        <translation>This is not a hexadecimal number</translation>
    </message>
    <message>
        <source>This is not binary number</source>
        <translation>This is not a binary number</translation>
    </message>
    <message>
        <source>It is not a binary number</source>
        <translation>It is not a binary number</translation>
    </message>
    <message>
        <source>Číslo bitu mimo rozsah 0 až 31: %1</source>
        <translation>Bit number out of the range 0 to 31: %1</translation>
    </message>
    <message>
        <source>Přetečení při výpočtu 2^%1</source>
        <translation>Overflow when computing 2^%1</translation>
    </message>
    <message>
        <source>Špatné číslo: %1</source>
        <translation>Invalid number: %1</translation>
    </message>
    <message>
        <source>Text bitů je kratší než 32 znaků: %1</source>
        <translation>The bit text is shorter than 32 characters: %1</translation>
    </message>
</context>
<context>
    <name>kemrul::DefinitionFiles</name>
    <message>
        <source>Není vybrána žádná konfigurace</source>
        <translation>No configuration is selected</translation>
    </message>
    <message>
        <source>Přepsat?</source>
        <translation>Overwrite?</translation>
    </message>
    <message>
        <source>Uložit nastavení</source>
        <translation>Save settings</translation>
    </message>
    <message>
        <source>Soubor %1 nenalezen</source>
        <translation>File %1 not found</translation>
    </message>
    <message>
        <source>Nelze číst soubor %1 (%2)</source>
        <translation>Cannot read the file %1 (%2)</translation>
    </message>
    <message>
        <source>Nelze zapsat soubor %1 (%2)</source>
        <translation>Cannot write the file %1 (%2)</translation>
    </message>
    <message>
        <source>Soubor %1 nebyl načten: chybná hodnota na řádku %2: %3</source>
        <translation>The file %1 was not loaded: invalid value on line %2: %3</translation>
    </message>
</context>
<context>
    <name>kemrul::DriverControls</name>
    <message>
        <source>0 (nepouzivat)</source>
        <translation>0 (do not use)</translation>
    </message>
    <message>
        <source>TFD (s FD3)</source>
        <translation>TFD (with FD3)</translation>
    </message>
</context>
<context>
    <name>kemrul::DriverDefinition</name>
    <message>
        <source>Cfg ID 0 znamená neznámý motor: stroj ani osa tento soubor podle čísla nenajdou. Přesto uložit?</source>
        <translation>Cfg ID 0 means an unknown motor: neither the machine nor the axis will find this file by its number. Save anyway?</translation>
    </message>
    <message>
        <source>Uložit nastavení</source>
        <translation>Save settings</translation>
    </message>
    <message>
        <source>Drv definition (*.motdef)|*.motdef</source>
        <translation>Drv definition (*.motdef)|*.motdef</translation>
    </message>
    <message>
        <source>Nelze uložit soubor: %1 (%2)</source>
        <translation>Cannot save the file: %1 (%2)</translation>
    </message>
    <message>
        <source>Nelze číst soubor: %1 (%2)</source>
        <translation>Cannot read the file: %1 (%2)</translation>
    </message>
    <message>
        <source>neznámý</source>
        <translation>unknown</translation>
    </message>
</context>
<context>
    <name>kemrul::DriverDialog</name>
    <message>
        <source>Uložit do souboru</source>
        <translation>Save to file</translation>
    </message>
    <message>
        <source>Uložit do QDX     </source>
        <translation>Save to QDX</translation>
    </message>
    <message>
        <source>Uložit do Driveru</source>
        <translation>Write to driver</translation>
    </message>
    <message>
        <source>Načíst ze souboru</source>
        <translation>Load from file</translation>
    </message>
    <message>
        <source>Načíst z QDX</source>
        <translation>Load from QDX</translation>
    </message>
    <message>
        <source>Řádek příkazu: M, písmeno osy (X, Y, Z, A), IR čtení nebo IW zápis, kód registru (hex); u IW čárka a 8 hex číslic. Předponu !0 doplní program, Enter odešle, prázdný Enter zopakuje poslední příkaz.
Příklad: mxir6f přečte DRV_STATUS osy X (odpověď 0,80000000).</source>
        <translation>Command line: M, the axis letter (X, Y, Z, A), IR to read or IW to write, the register code (hex); IW adds a comma and 8 hex digits. The program adds the prefix !0, Enter sends, an empty Enter repeats the last command.
Example: mxir6f reads DRV_STATUS of axis X (reply 0,80000000).</translation>
    </message>
    <message>
        <source>Svítí, když při změřeném TSTEP pracují StallGuard a coolStep: TCOOLTHRS ≥ TSTEP &gt; THIGH a driver není v režimu stealthChop.</source>
        <translation>Lit when StallGuard and coolStep work at the measured TSTEP: TCOOLTHRS ≥ TSTEP &gt; THIGH and the driver is not in stealthChop.</translation>
    </message>
    <message>
        <source>StallGuard aktivní</source>
        <translation>StallGuard active</translation>
    </message>
    <message>
        <source>Smazat GSTAT</source>
        <translation>Clear GSTAT</translation>
    </message>
    <message>
        <source>Neplatný stav (FFFFFFFF): chyba spojení</source>
        <translation>Invalid status (FFFFFFFF): link fault</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Driver</translation>
    </message>
    <message>
        <source>%1: port není otevřen, nic neodesláno (osa %2)</source>
        <translation>%1: port not open, nothing sent (axis %2)</translation>
    </message>
    <message>
        <source>%1: hotovo (osa %2)</source>
        <translation>%1: done (axis %2)</translation>
    </message>
    <message>
        <source>%1: SELHALO, jednotka nepotvrdila každý příkaz (osa %2)</source>
        <translation>%1: FAILED, the unit did not confirm every command (axis %2)</translation>
    </message>
    <message>
        <source>Zápis registru 0x%1 do driveru</source>
        <translation>Writing register 0x%1 to the driver</translation>
    </message>
    <message>
        <source>Uložení do QDX</source>
        <translation>Saving to QDX</translation>
    </message>
    <message>
        <source>Načtení z QDX</source>
        <translation>Loading from QDX</translation>
    </message>
    <message>
        <source>Smazání GSTAT</source>
        <translation>Clearing GSTAT</translation>
    </message>
    <message>
        <source>Načíst nastavení</source>
        <translation>Load settings</translation>
    </message>
    <message>
        <source>STAV</source>
        <translation>STATUS</translation>
    </message>
    <message>
        <source>Cfg ID</source>
        <translation>Cfg ID</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>kemrul::DriverRegisters</name>
    <message>
        <source>Osa mimo rozsah 0 až 3: %1</source>
        <translation>Axis out of range 0 to 3: %1</translation>
    </message>
</context>
<context>
    <name>kemrul::DriverSettings</name>
    <message>
        <source>neznámý klíč</source>
        <translation>unknown key</translation>
    </message>
    <message>
        <source>očekáváno celé číslo 0 až %1</source>
        <translation>expected a whole number 0 to %1</translation>
    </message>
    <message>
        <source>neznámý registr</source>
        <translation>unknown register</translation>
    </message>
    <message>
        <source>očekáváno osm šestnáctkových číslic 0-9, A-F</source>
        <translation>expected eight hexadecimal digits 0-9, A-F</translation>
    </message>
    <message>
        <source>hodnota je větší než %1</source>
        <translation>the value is greater than %1</translation>
    </message>
</context>
<context>
    <name>kemrul::DriverTooltips</name>
    <message>
        <source>Zapne kalibraci nulového proudu. Za provozu ji nechte vypnutou.</source>
        <translation>Turns on the zero-current calibration. Leave it off in operation.</translation>
    </message>
    <message>
        <source>Rychlejší rozpoznání stání motoru: driver hlásí klid už po kratší době bez kroků.</source>
        <translation>Faster standstill detection: the driver reports standstill after a shorter time without steps.</translation>
    </message>
    <message>
        <source>Povolí tichý režim stealthChop (napěťové PWM); v něm nepracuje detekce zátěže StallGuard.</source>
        <translation>Enables the quiet stealthChop mode (voltage PWM); StallGuard load detection does not work in it.</translation>
    </message>
    <message>
        <source>Vyhlazuje vstupní kroky při mikrokrokování; pomáhá při nepravidelném zdroji pulzů.</source>
        <translation>Smooths the input steps when microstepping; helps with an irregular pulse source.</translation>
    </message>
    <message>
        <source>Obrátí směr otáčení motoru bez přepojení vodičů.</source>
        <translation>Reverses the motor&apos;s direction without rewiring.</translation>
    </message>
    <message>
        <source>Výstup DIAG0 hlásí chyby driveru (přehřátí, zkrat).</source>
        <translation>The DIAG0 output reports driver errors (overtemperature, short circuit).</translation>
    </message>
    <message>
        <source>Výstup DIAG0 hlásí předběžné varování před přehřátím.</source>
        <translation>The DIAG0 output reports the overtemperature pre-warning.</translation>
    </message>
    <message>
        <source>Výstup DIAG0 hlásí zastavení motoru zátěží (stall).</source>
        <translation>The DIAG0 output reports a motor stopped by load (stall).</translation>
    </message>
    <message>
        <source>Výstup DIAG1 hlásí zastavení motoru zátěží (stall).</source>
        <translation>The DIAG1 output reports a motor stopped by load (stall).</translation>
    </message>
    <message>
        <source>Výstup DIAG1 dává impulz v indexové poloze mikrokrokové tabulky.</source>
        <translation>The DIAG1 output pulses at the index position of the microstep table.</translation>
    </message>
    <message>
        <source>Výstup DIAG1 je aktivní, když jsou spínače můstku sepnuté.</source>
        <translation>The DIAG1 output is active while the bridge switches are on.</translation>
    </message>
    <message>
        <source>Výstup DIAG1 hlásí vynechané kroky.</source>
        <translation>The DIAG1 output reports skipped steps.</translation>
    </message>
    <message>
        <source>Výstup DIAG0 jako push-pull místo otevřeného kolektoru.</source>
        <translation>The DIAG0 output as push-pull instead of open collector.</translation>
    </message>
    <message>
        <source>Výstup DIAG1 jako push-pull místo otevřeného kolektoru.</source>
        <translation>The DIAG1 output as push-pull instead of open collector.</translation>
    </message>
    <message>
        <source>Menší hystereze při porovnání TSTEP s prahy rychlosti.</source>
        <translation>Smaller hysteresis when TSTEP is compared with the velocity thresholds.</translation>
    </message>
    <message>
        <source>Signál na vstupu DCEN/ENCA zastaví motor.</source>
        <translation>A signal on the DCEN/ENCA input stops the motor.</translation>
    </message>
    <message>
        <source>Přímé řízení proudů cívek po sběrnici místo krok/směr. Pro běžný provoz vypnuto.</source>
        <translation>Coil currents set directly over the bus instead of step/direction. Off for normal operation.</translation>
    </message>
    <message>
        <source>Zkušební režim výrobce. Musí zůstat vypnutý.</source>
        <translation>Manufacturer&apos;s test mode. Must stay off.</translation>
    </message>
    <message>
        <source>Citlivost ochrany proti zkratu na napájení; nižší hodnota je citlivější.</source>
        <translation>Sensitivity of the short-to-supply protection; a lower value is more sensitive.</translation>
    </message>
    <message>
        <source>Citlivost ochrany proti zkratu na zem; nižší hodnota je citlivější.</source>
        <translation>Sensitivity of the short-to-ground protection; a lower value is more sensitive.</translation>
    </message>
    <message>
        <source>Jak dlouho musí zkrat trvat, než ho driver vyhodnotí.</source>
        <translation>How long a short must last before the driver detects it.</translation>
    </message>
    <message>
        <source>Zpoždění detekce zkratu po sepnutí spínače; delší odolá rušení.</source>
        <translation>Delay of the short detection after a switch turns on; a longer one withstands noise.</translation>
    </message>
    <message>
        <source>Proud motorem v klidu (vrcholová hodnota). Nižší proud méně hřeje, ale drží slaběji.</source>
        <translation>Motor current at standstill (peak value). A lower current heats less but holds more weakly.</translation>
    </message>
    <message>
        <source>Proud motorem za chodu (vrcholová hodnota). Nastavte podle štítku motoru.</source>
        <translation>Motor current while running (peak value). Set it from the motor&apos;s rating plate.</translation>
    </message>
    <message>
        <source>Jak plynule přejde proud z chodu na klidový: počet kroků snižování po 21,8 ms.</source>
        <translation>How smoothly the current drops from running to standstill: the number of reduction steps of 21.8 ms each.</translation>
    </message>
    <message>
        <source>Doba od zastavení motoru do snížení proudu na klidový.</source>
        <translation>Time from the motor&apos;s stop until the current drops to the standstill current.</translation>
    </message>
    <message>
        <source>Práh TSTEP pro stealthChop: při pomalejším chodu (TSTEP nad prahem) běží tichý režim. 0 = bez omezení.</source>
        <translation>TSTEP threshold for stealthChop: at slower speed (TSTEP above the threshold) the quiet mode runs. 0 = no limit.</translation>
    </message>
    <message>
        <source>Práh TSTEP, od kterého výš (rychleji) pracují coolStep a StallGuard. 0 je vypne.</source>
        <translation>TSTEP threshold from which upwards (faster) coolStep and StallGuard work. 0 turns them off.</translation>
    </message>
    <message>
        <source>Práh TSTEP pro vysoké otáčky: rychleji než tento práh se vypne coolStep a StallGuard.</source>
        <translation>TSTEP threshold for high speed: faster than this threshold coolStep and StallGuard turn off.</translation>
    </message>
    <message>
        <source>Doba vypnutí chopperu; 0 vypne výkonový stupeň úplně. Obvykle 3 až 5.</source>
        <translation>Chopper off time; 0 turns the power stage off completely. Usually 3 to 5.</translation>
    </message>
    <message>
        <source>Začátek hystereze chopperu spreadCycle. Při CHM = 1 je to doba rychlého útlumu TFD (s bitem FD3).</source>
        <translation>Start of the spreadCycle chopper hysteresis. With CHM = 1 it is the fast decay time TFD (with bit FD3).</translation>
    </message>
    <message>
        <source>Konec hystereze chopperu spreadCycle. Při CHM = 1 je to posun sinusovky OFFSET.</source>
        <translation>End of the spreadCycle chopper hysteresis. With CHM = 1 it is the sine wave offset OFFSET.</translation>
    </message>
    <message>
        <source>Druh chopperu: spreadCycle, nebo klasický s pevnou dobou vypnutí.</source>
        <translation>Chopper type: spreadCycle, or classic with a constant off time.</translation>
    </message>
    <message>
        <source>Doba zaslepení komparátoru po sepnutí; delší potlačí rušení, kratší dovolí menší proudy.</source>
        <translation>Comparator blank time after switching; a longer one suppresses noise, a shorter one allows smaller currents.</translation>
    </message>
    <message>
        <source>Tlumení rezonance motoru ve středních otáčkách; 0 je vypnuto.</source>
        <translation>Damping of motor resonance at medium speed; 0 is off.</translation>
    </message>
    <message>
        <source>Počet mikrokroků na celý krok motoru.</source>
        <translation>Number of microsteps per full motor step.</translation>
    </message>
    <message>
        <source>Nad prahem THIGH přejde driver na celé kroky.</source>
        <translation>Above the THIGH threshold the driver switches to full steps.</translation>
    </message>
    <message>
        <source>Vypne porovnání proudu při rychlém útlumu v klasickém chopperu.</source>
        <translation>Turns off the current comparison during fast decay in the classic chopper.</translation>
    </message>
    <message>
        <source>Nejvyšší bit doby rychlého útlumu TFD při CHM = 1.</source>
        <translation>Highest bit of the fast decay time TFD with CHM = 1.</translation>
    </message>
    <message>
        <source>Vypne ochranu proti zkratu na napájení. Nedoporučuje se.</source>
        <translation>Turns off the short-to-supply protection. Not recommended.</translation>
    </message>
    <message>
        <source>Vypne ochranu proti zkratu na zem. Nedoporučuje se.</source>
        <translation>Turns off the short-to-ground protection. Not recommended.</translation>
    </message>
    <message>
        <source>Krok na obou hranách signálu STEP, ne jen na náběžné.</source>
        <translation>A step on both edges of the STEP signal, not only on the rising one.</translation>
    </message>
    <message>
        <source>Interpolace na 256 mikrokroků i při hrubším nastavení MRES; motor běží tišeji.</source>
        <translation>Interpolation to 256 microsteps even with a coarser MRES; the motor runs more quietly.</translation>
    </message>
    <message>
        <source>Nad prahem THIGH přepne chopper na pevnou dobu vypnutí.</source>
        <translation>Above the THIGH threshold the chopper switches to a constant off time.</translation>
    </message>
    <message>
        <source>Dolní mez coolStep: pod ní (SG_RESULT × 32) se proud zvyšuje. 0 vypne coolStep.</source>
        <translation>Lower coolStep limit: below it (SG_RESULT × 32) the current rises. 0 turns coolStep off.</translation>
    </message>
    <message>
        <source>O kolik kroků se proud zvýší při každém měření, když je zátěž vysoká.</source>
        <translation>By how many steps the current rises at each measurement while the load is high.</translation>
    </message>
    <message>
        <source>Horní mez coolStep: nad ní se proud snižuje.</source>
        <translation>Upper coolStep limit: above it the current drops.</translation>
    </message>
    <message>
        <source>Kolik měření je třeba na jedno snížení proudu.</source>
        <translation>How many measurements one current reduction takes.</translation>
    </message>
    <message>
        <source>Nejmenší proud, na který coolStep smí snížit: polovina, nebo čtvrtina IRUN.</source>
        <translation>The lowest current coolStep may reduce to: half or a quarter of IRUN.</translation>
    </message>
    <message>
        <source>Práh StallGuard: nižší hodnota je citlivější, -64 nejcitlivější. Nastavte tak, aby SG_RESULT za chodu nepadal k nule.</source>
        <translation>StallGuard threshold: a lower value is more sensitive, -64 the most sensitive. Set it so that SG_RESULT does not fall to zero while running.</translation>
    </message>
    <message>
        <source>Filtr výsledku StallGuard: přesnější hodnota, ale pomalejší odezva.</source>
        <translation>StallGuard result filter: a more precise value but a slower response.</translation>
    </message>
    <message>
        <source>Počáteční amplituda PWM v režimu stealthChop.</source>
        <translation>Initial PWM amplitude in stealthChop mode.</translation>
    </message>
    <message>
        <source>Nárůst amplitudy PWM s rychlostí v režimu stealthChop.</source>
        <translation>PWM amplitude gradient with speed in stealthChop mode.</translation>
    </message>
    <message>
        <source>Frekvence PWM v režimu stealthChop jako podíl hodin driveru.</source>
        <translation>PWM frequency in stealthChop mode as a fraction of the driver clock.</translation>
    </message>
    <message>
        <source>Co dělá motor v klidu s nulovým proudem: běžný provoz, volnoběh, nebo brzdění zkratem.</source>
        <translation>What the motor does at standstill with zero current: normal operation, freewheeling, or braking by shorting the coils.</translation>
    </message>
    <message>
        <source>Rychlost automatického ladění amplitudy ve stealthChop; vyšší je rychlejší. 0 nepoužívat.</source>
        <translation>Speed of the automatic amplitude tuning in stealthChop; higher is faster. Do not use 0.</translation>
    </message>
    <message>
        <source>Omezení amplitudy při přepnutí ze stealthChop do spreadCycle.</source>
        <translation>Amplitude limit when switching from stealthChop to spreadCycle.</translation>
    </message>
    <message>
        <source>Automatické ladění nárůstu amplitudy ve stealthChop.</source>
        <translation>Automatic tuning of the amplitude gradient in stealthChop.</translation>
    </message>
    <message>
        <source>Automatické řízení proudu ve stealthChop; bez něj platí jen PWM_OFS a PWM_GRAD.</source>
        <translation>Automatic current control in stealthChop; without it only PWM_OFS and PWM_GRAD apply.</translation>
    </message>
</context>
<context>
    <name>kemrul::DriverTransfer</name>
    <message>
        <source>Chyba ulozeni:
%1</source>
        <translation>Save error:
%1</translation>
    </message>
</context>
<context>
    <name>kemrul::FileAccess</name>
    <message>
        <source>soubor je větší než %1 MiB</source>
        <translation>the file is larger than %1 MiB</translation>
    </message>
    <message>
        <source>není to obyčejný soubor</source>
        <translation>it is not a regular file</translation>
    </message>
</context>
<context>
    <name>kemrul::HelpWindow</name>
    <message>
        <source>CAN 9 pinů</source>
        <translation>CAN 9 pins</translation>
    </message>
    <message>
        <source>1=DCD vstup</source>
        <translation>1=DCD input</translation>
    </message>
    <message>
        <source>2=RxD vstup</source>
        <translation>2=RxD input</translation>
    </message>
    <message>
        <source>3=TxD výstup</source>
        <translation>3=TxD output</translation>
    </message>
    <message>
        <source>4=DTR výstup</source>
        <translation>4=DTR output</translation>
    </message>
    <message>
        <source>5=GND</source>
        <translation>5=GND</translation>
    </message>
    <message>
        <source>6=DSR vstup</source>
        <translation>6=DSR input</translation>
    </message>
    <message>
        <source>7=RTS výstup</source>
        <translation>7=RTS output</translation>
    </message>
    <message>
        <source>8=CTS vstup</source>
        <translation>8=CTS input</translation>
    </message>
    <message>
        <source>9=RI  vstup</source>
        <translation>9=RI  input</translation>
    </message>
    <message>
        <source>Program slouží ke konfiguraci výstupů jednotky QDX64</source>
        <translation>The program configures the outputs of the QDX64 unit</translation>
    </message>
    <message>
        <source>Veškeré změny se projeví po restartu jednotky nebo po </source>
        <translation>All changes take effect after a restart of the unit or after </translation>
    </message>
    <message>
        <source>odpojení a přípojení napájení.</source>
        <translation>switching its power off and on again.</translation>
    </message>
    <message>
        <source>Po restartu program zahlásí chybu komunikace.</source>
        <translation>After a restart the program reports a communication error.</translation>
    </message>
    <message>
        <source>Po spuštění programu není otevřen žádný port. </source>
        <translation>No port is open when the program starts. </translation>
    </message>
    <message>
        <source>Nastavte si ten, který vás zajímá, a stiskněte tlačítko </source>
        <translation>Set up the one you want and press the button </translation>
    </message>
    <message>
        <source>Otevřít. Dokud bude otevřen, tak nelze změnit jeho </source>
        <translation>Open. While it is open, its settings </translation>
    </message>
    <message>
        <source>parametry.</source>
        <translation>cannot be changed.</translation>
    </message>
</context>
<context>
    <name>kemrul::Identification</name>
    <message>
        <source>Nepoužito</source>
        <translation>Not used</translation>
    </message>
    <message>
        <source>Vřeteno</source>
        <translation>Spindle</translation>
    </message>
    <message>
        <source>Vstup pro start referencí</source>
        <translation>Homing start input</translation>
    </message>
    <message>
        <source>Jednotka nenalezena</source>
        <translation>Unit not found</translation>
    </message>
    <message>
        <source>Nezjištěno</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>kemrul::LastPort</name>
    <message>
        <source>Nelze číst soubor posledního portu: %1 (%2)</source>
        <translation>Cannot read the last-port file: %1 (%2)</translation>
    </message>
    <message>
        <source>Nelze uložit soubor posledního portu: %1 (%2)</source>
        <translation>Cannot save the last-port file: %1 (%2)</translation>
    </message>
</context>
<context>
    <name>kemrul::MainPages</name>
    <message>
        <source>OUT1</source>
        <translation>OUT1</translation>
    </message>
    <message>
        <source>Laser</source>
        <translation>Laser</translation>
    </message>
    <message>
        <source>Chlazení</source>
        <translation>Coolant</translation>
    </message>
    <message>
        <source>Ofuk</source>
        <translation>Air blow</translation>
    </message>
    <message>
        <source>Kryt Stroje</source>
        <translation>Machine cover</translation>
    </message>
    <message>
        <source>Uvolnění nástroje</source>
        <translation>Tool release</translation>
    </message>
    <message>
        <source>Kryt nástrojů</source>
        <translation>Tool cover</translation>
    </message>
    <message>
        <source>Brzda</source>
        <translation>Brake</translation>
    </message>
    <message>
        <source>Signalizace INTA</source>
        <translation>INTA signal</translation>
    </message>
    <message>
        <source>OUT2</source>
        <translation>OUT2</translation>
    </message>
    <message>
        <source>OUT3</source>
        <translation>OUT3</translation>
    </message>
    <message>
        <source>Chyba polohy</source>
        <translation>Position error</translation>
    </message>
    <message>
        <source>PWM</source>
        <translation>PWM</translation>
    </message>
    <message>
        <source>Lineární</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Nelineární</source>
        <translation>Non-linear</translation>
    </message>
    <message>
        <source>STEP X polarita</source>
        <translation>STEP X polarity</translation>
    </message>
    <message>
        <source>Vzestupná</source>
        <translation>Rising</translation>
    </message>
    <message>
        <source>Sestupná</source>
        <translation>Falling</translation>
    </message>
    <message>
        <source>STEP Y polarita</source>
        <translation>STEP Y polarity</translation>
    </message>
    <message>
        <source>STEP Z polarita</source>
        <translation>STEP Z polarity</translation>
    </message>
    <message>
        <source>STEP A polarita</source>
        <translation>STEP A polarity</translation>
    </message>
    <message>
        <source>DIR X polarita</source>
        <translation>DIR X polarity</translation>
    </message>
    <message>
        <source>Kladná</source>
        <translation>Positive</translation>
    </message>
    <message>
        <source>Záporná</source>
        <translation>Negative</translation>
    </message>
    <message>
        <source>DIR Y polarita</source>
        <translation>DIR Y polarity</translation>
    </message>
    <message>
        <source>DIR Z polarita</source>
        <translation>DIR Z polarity</translation>
    </message>
    <message>
        <source>DIR A polarita</source>
        <translation>DIR A polarity</translation>
    </message>
    <message>
        <source>Vřeteno polarita</source>
        <translation>Spindle polarity</translation>
    </message>
    <message>
        <source>PWM polarita</source>
        <translation>PWM polarity</translation>
    </message>
    <message>
        <source>Osa A</source>
        <translation>Axis A</translation>
    </message>
    <message>
        <source>A =&gt; A</source>
        <translation>A =&gt; A</translation>
    </message>
    <message>
        <source>X =&gt; A</source>
        <translation>X =&gt; A</translation>
    </message>
    <message>
        <source>Y =&gt; A</source>
        <translation>Y =&gt; A</translation>
    </message>
    <message>
        <source>Z =&gt; A</source>
        <translation>Z =&gt; A</translation>
    </message>
    <message>
        <source>Komunikace</source>
        <translation>Communication</translation>
    </message>
    <message>
        <source>19 200 - 115 200  Bd</source>
        <translation>19 200 - 115 200  Bd</translation>
    </message>
    <message>
        <source>115 200 - 921 600 Bd</source>
        <translation>115 200 - 921 600 Bd</translation>
    </message>
    <message>
        <source>Velikost kroku</source>
        <translation>Step size</translation>
    </message>
    <message>
        <source>X1=0,01mm      X10=0,1mm      X100=1mm       </source>
        <translation>X1=0.01mm      X10=0.1mm      X100=1mm       </translation>
    </message>
    <message>
        <source>X1=0,001mm    X10=0,01mm    X100=0,1mm        </source>
        <translation>X1=0.001mm    X10=0.01mm    X100=0.1mm        </translation>
    </message>
    <message>
        <source>Typ MPG ovladače</source>
        <translation>MPG pendant type</translation>
    </message>
    <message>
        <source>MPG-4  (X, Y, Z, Otáčky vřetene)</source>
        <translation>MPG-4  (X, Y, Z, spindle speed)</translation>
    </message>
    <message>
        <source>MPG-6  (X, Y, Z, A, Otáčky vřetene)</source>
        <translation>MPG-6  (X, Y, Z, A, spindle speed)</translation>
    </message>
    <message>
        <source>Použít MPG</source>
        <translation>Use MPG</translation>
    </message>
    <message>
        <source>Nepoužito</source>
        <translation>Not used</translation>
    </message>
    <message>
        <source>Mpg - omezení limit</source>
        <translation>MPG - within limits</translation>
    </message>
    <message>
        <source>Mpg - bez omezení limit</source>
        <translation>MPG - without limits</translation>
    </message>
    <message>
        <source>Výstupy/Polarita</source>
        <translation>Outputs/Polarity</translation>
    </message>
    <message>
        <source>Vstupy/Komunikace</source>
        <translation>Inputs/Communication</translation>
    </message>
    <message>
        <source>MPG/Stroj</source>
        <translation>MPG/Machine</translation>
    </message>
    <message>
        <source>debug</source>
        <translation>debug</translation>
    </message>
    <message>
        <source>Piny</source>
        <translation>Pins</translation>
    </message>
    <message>
        <source>Drivery</source>
        <translation>Drivers</translation>
    </message>
    <message>
        <source>Příkaz</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Odpověď</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>Definice stroje</source>
        <translation>Machine definition</translation>
    </message>
    <message>
        <source>Start referencí:</source>
        <translation>Homing start:</translation>
    </message>
    <message>
        <source>Jednotka tuto hodnotu neukládá</source>
        <translation>The unit does not store this value</translation>
    </message>
    <message>
        <source>Softwarové limity [mm]</source>
        <translation>Software limits [mm]</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Rychlost MPG</source>
        <translation>MPG speed</translation>
    </message>
    <message>
        <source>Prodleva odbrždění</source>
        <translation>Brake release delay</translation>
    </message>
    <message>
        <source>(0-50) [0,1s] </source>
        <translation>(0-50) [0.1s] </translation>
    </message>
    <message>
        <source>STEP XYZA polarita</source>
        <translation>STEP XYZA polarity</translation>
    </message>
    <message>
        <source>Vzestupná hrana</source>
        <translation>Rising edge</translation>
    </message>
    <message>
        <source>Sestupná hrana</source>
        <translation>Falling edge</translation>
    </message>
    <message>
        <source>Osy</source>
        <translation>Axes</translation>
    </message>
    <message>
        <source>STEP</source>
        <translation>STEP</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>DIR</translation>
    </message>
    <message>
        <source>Definice pinů</source>
        <translation>Pin definition</translation>
    </message>
    <message>
        <source>Načíst</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Uložit</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Max. rychlost [mm/s]</source>
        <translation>Max. speed [mm/s]</translation>
    </message>
    <message>
        <source>Zrychlení [mm/s²]</source>
        <translation>Acceleration [mm/s²]</translation>
    </message>
    <message>
        <source>Zastavení po nečinnosti [ms]</source>
        <translation>Stop when idle [ms]</translation>
    </message>
    <message>
        <source>Otáčky vřetene pro X10</source>
        <translation>Spindle speed for X10</translation>
    </message>
    <message>
        <source>Převod [kroků/mm]</source>
        <translation>Ratio [steps/mm]</translation>
    </message>
    <message>
        <source>Rychlost reference [mm/s]</source>
        <translation>Homing speed [mm/s]</translation>
    </message>
    <message>
        <source>Vřeteno</source>
        <translation>Spindle</translation>
    </message>
    <message>
        <source>PWM vřetene</source>
        <translation>Spindle PWM</translation>
    </message>
    <message>
        <source>PWM frekvence</source>
        <translation>PWM frequency</translation>
    </message>
    <message>
        <source>Brzda Z</source>
        <translation>Z brake</translation>
    </message>
    <message>
        <source>Kryt stroje</source>
        <translation>Machine cover</translation>
    </message>
    <message>
        <source>Upnutí nástroje</source>
        <translation>Tool clamp</translation>
    </message>
    <message>
        <source>Povolení driverů</source>
        <translation>Driver enable</translation>
    </message>
    <message>
        <source>Nabíjecí pumpa</source>
        <translation>Charge pump</translation>
    </message>
    <message>
        <source>Ref X</source>
        <translation>Ref X</translation>
    </message>
    <message>
        <source>Ref Y</source>
        <translation>Ref Y</translation>
    </message>
    <message>
        <source>Ref Z</source>
        <translation>Ref Z</translation>
    </message>
    <message>
        <source>Ref A</source>
        <translation>Ref A</translation>
    </message>
    <message>
        <source>Vstup 4</source>
        <translation>Input 4</translation>
    </message>
    <message>
        <source>Vstup 5</source>
        <translation>Input 5</translation>
    </message>
    <message>
        <source>Vstup 6</source>
        <translation>Input 6</translation>
    </message>
    <message>
        <source>Vstup 7</source>
        <translation>Input 7</translation>
    </message>
    <message>
        <source>Vstup 8</source>
        <translation>Input 8</translation>
    </message>
    <message>
        <source>Vstup 9</source>
        <translation>Input 9</translation>
    </message>
    <message>
        <source>Vstup 10</source>
        <translation>Input 10</translation>
    </message>
    <message>
        <source>Vstup 11</source>
        <translation>Input 11</translation>
    </message>
    <message>
        <source>Vstup 12</source>
        <translation>Input 12</translation>
    </message>
    <message>
        <source>Vstup 13</source>
        <translation>Input 13</translation>
    </message>
    <message>
        <source>Výstupy</source>
        <translation>Outputs</translation>
    </message>
    <message>
        <source>Vstupy</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>nepoužito</source>
        <translation>not used</translation>
    </message>
    <message>
        <source>Vybrat motor</source>
        <translation>Choose motor</translation>
    </message>
    <message>
        <source>neznámý</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Změnit</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Stav</source>
        <translation>State</translation>
    </message>
    <message>
        <source>č.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Jméno</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Polarita</source>
        <translation>Polarity</translation>
    </message>
    <message>
        <source>Povoleno</source>
        <translation>Enabled</translation>
    </message>
</context>
<context>
    <name>kemrul::MainWindow</name>
    <message>
        <source>&amp;Restart QDX</source>
        <translation>&amp;Restart QDX</translation>
    </message>
    <message>
        <source>Zresetuje jednotku</source>
        <translation>Restarts the unit</translation>
    </message>
    <message>
        <source>z PE&amp;LMAR</source>
        <translation>from PE&amp;LMAR</translation>
    </message>
    <message>
        <source>Načte parametry pro MPG z konfigurace Pelmar</source>
        <translation>Reads the MPG parameters from the Pelmar configuration</translation>
    </message>
    <message>
        <source>&amp;Načíst z QDX   </source>
        <translation>&amp;Read from QDX</translation>
    </message>
    <message>
        <source>Načte nastavení uložené v jednotce</source>
        <translation>Reads the settings stored in the unit</translation>
    </message>
    <message>
        <source>&amp;Uložit do QDX</source>
        <translation>&amp;Save to QDX</translation>
    </message>
    <message>
        <source>Uloží nastavení do jednotky</source>
        <translation>Writes the settings into the unit</translation>
    </message>
    <message>
        <source>&amp;Tovární nastavení</source>
        <translation>&amp;Factory settings</translation>
    </message>
    <message>
        <source>Tovární nastavení jednotky</source>
        <translation>The unit&apos;s factory settings</translation>
    </message>
    <message>
        <source>&amp;Konec</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Ukončí program</source>
        <translation>Ends the program</translation>
    </message>
    <message>
        <source>Jednotka</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>ID jednotky</source>
        <translation>Unit ID</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Uložit &amp;diagnostiku…</source>
        <translation>Save &amp;diagnostics…</translation>
    </message>
    <message>
        <source>Uložit diagnostiku</source>
        <translation>Save diagnostics</translation>
    </message>
    <message>
        <source>Archiv ZIP (*.zip)|*.zip</source>
        <translation>ZIP archive (*.zip)|*.zip</translation>
    </message>
    <message>
        <source>Diagnostika uložena do souboru %1</source>
        <translation>Diagnostics saved to %1</translation>
    </message>
    <message>
        <source>&amp;Port</source>
        <translation>&amp;Port</translation>
    </message>
    <message>
        <source>Nastavení portu…</source>
        <translation>Port settings…</translation>
    </message>
    <message>
        <source>Hledat jednotku</source>
        <translation>Search for a unit</translation>
    </message>
    <message>
        <source>&amp;Otevřít soubor…</source>
        <translation>&amp;Open file…</translation>
    </message>
    <message>
        <source>&amp;Uložit soubor</source>
        <translation>&amp;Save file</translation>
    </message>
    <message>
        <source>&amp;Porovnat se souborem…</source>
        <translation>&amp;Compare with a file…</translation>
    </message>
    <message>
        <source>&amp;Zálohovat nastavení jednotky…</source>
        <translation>&amp;Back up the unit&apos;s settings…</translation>
    </message>
    <message>
        <source>O&amp;bnovit nastavení jednotky…</source>
        <translation>&amp;Restore the unit&apos;s settings…</translation>
    </message>
    <message>
        <source>&amp;Soubor</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Kemrul config v3.7 - Žádná jednotka</source>
        <translation>Kemrul config v3.7 - No unit</translation>
    </message>
    <message>
        <source>Čtení jednotky…</source>
        <translation>Reading the unit…</translation>
    </message>
    <message>
        <source>V jednotce: %1</source>
        <translation>In the unit: %1</translation>
    </message>
    <message>
        <source>V souboru: %1</source>
        <translation>In the file: %1</translation>
    </message>
    <message>
        <source>(nic)</source>
        <translation>(nothing)</translation>
    </message>
    <message>
        <source>(prázdné)</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>Neuložených hodnot: %1</source>
        <translation>Unsaved values: %1</translation>
    </message>
    <message>
        <source>Úprava souboru %1, ne jednotky</source>
        <translation>Editing the file %1, not the unit</translation>
    </message>
    <message>
        <source>Výstupy na stejném pinu:
%1</source>
        <translation>Outputs on the same pin:
%1</translation>
    </message>
    <message>
        <source>Počet neuložených hodnot: %1.
Uložit je, než budou ztraceny?</source>
        <translation>Unsaved values: %1.
Save them before they are lost?</translation>
    </message>
    <message>
        <source>Tyto piny žádný seznam nemá, výběr je „není“:
%1</source>
        <translation>No list has these pins; the choice is “none”:
%1</translation>
    </message>
    <message>
        <source>Více výstupů má stejný pin:
%1

Přesto uložit soubor?</source>
        <translation>Several outputs have the same pin:
%1

Save the file anyway?</translation>
    </message>
    <message>
        <source>Nastavení jednotky (*.kset)|*.kset</source>
        <translation>Unit settings (*.kset)|*.kset</translation>
    </message>
    <message>
        <source>Otevřít soubor nastavení</source>
        <translation>Open settings file</translation>
    </message>
    <message>
        <source>Uložit soubor nastavení</source>
        <translation>Save settings file</translation>
    </message>
    <message>
        <source>Porovnat se souborem</source>
        <translation>Compare with file</translation>
    </message>
    <message>
        <source>Kemrul config - soubor %1 (bez jednotky)</source>
        <translation>Kemrul config - file %1 (no unit)</translation>
    </message>
    <message>
        <source>Okno neukazuje nastavení žádné jednotky ani souboru.</source>
        <translation>The window shows the settings of no unit and no file.</translation>
    </message>
    <message>
        <source>Okno a soubor %1 mají stejné hodnoty.</source>
        <translation>The window and the file %1 have the same values.</translation>
    </message>
    <message>
        <source>Nastavení uloženo do souboru %1</source>
        <translation>Settings saved to the file %1</translation>
    </message>
    <message>
        <source>Vstupy: %1</source>
        <translation>Inputs: %1</translation>
    </message>
</context>
<context>
    <name>kemrul::MotorPickerDialog</name>
    <message>
        <source>MotorSelDialog</source>
        <translation>MotorSelDialog</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>kemrul::PelmarImport</name>
    <message>
        <source>Načíst konfiguraci Pelmar</source>
        <translation>Load Pelmar configuration</translation>
    </message>
    <message>
        <source>Konfigurace Pelmar (*.cfg)|*.cfg</source>
        <translation>Pelmar configuration (*.cfg)|*.cfg</translation>
    </message>
    <message>
        <source>Tyto hodnoty jsou mimo povolený rozsah a byly upraveny:
%1</source>
        <translation>These values are out of the allowed range and were adjusted:
%1</translation>
    </message>
</context>
<context>
    <name>kemrul::PortAccess</name>
    <message>
        <source>Přístup k sériovým portům mají členové skupiny dialout (sudo adduser $USER dialout) a u převodníků FTDI i uživatel přihlášený u počítače, je-li nainstalováno pravidlo udev z balíčku. Pak se odhlaste a znovu přihlaste.</source>
        <translation>Serial ports are open to members of the dialout group (sudo adduser $USER dialout), and FTDI converters also to the user logged in at the computer when the package&apos;s udev rule is installed. Then log out and log in again.</translation>
    </message>
    <message>
        <source>Přístup k portu %1 byl odepřen.

</source>
        <translation>Access to the port %1 was denied.

</translation>
    </message>
    <message>
        <source>K některým portům byl přístup odepřen. </source>
        <translation>Access to some ports was denied. </translation>
    </message>
    <message>
        <source>Zkontrolujte:
- kabel mezi počítačem a jednotkou,
- napájení jednotky,
- port, rychlost a adresu v nabídce Port.</source>
        <translation>Check:
- the cable between the computer and the unit,
- the unit&apos;s power supply,
- the port, speed and address in the Port menu.</translation>
    </message>
</context>
<context>
    <name>kemrul::PortLock</name>
    <message>
        <source>Port %1 používá jiný program. Ukončete jej a otevřete port znovu.</source>
        <translation>Another program is using the port %1. Close it and open the port again.</translation>
    </message>
</context>
<context>
    <name>kemrul::PortMap</name>
    <message>
        <source>Soubor portů %1 nelze přečíst (%2): port %3 nebyl otevřen.</source>
        <translation>The port file %1 cannot be read (%2): the port %3 was not opened.</translation>
    </message>
    <message>
        <source>řádek %1 je delší než %2 znaků</source>
        <translation>line %1 is longer than %2 characters</translation>
    </message>
</context>
<context>
    <name>kemrul::PortSetupDialog</name>
    <message>
        <source>Nastavení sériového portu</source>
        <translation>Serial port settings</translation>
    </message>
    <message>
        <source> Rychlost </source>
        <translation> Speed </translation>
    </message>
    <message>
        <source>Adresa:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Jiné zařízení…</source>
        <translation>Other device…</translation>
    </message>
    <message>
        <source>Přiřadí kterékoli sériové zařízení systému jednomu z portů COM</source>
        <translation>Assigns any serial device of the system to one of the COM ports</translation>
    </message>
    <message>
        <source>Najít USB řadiče FTDI </source>
        <translation>Find FTDI USB bridges </translation>
    </message>
    <message>
        <source>Otevřít port</source>
        <translation>Open port</translation>
    </message>
    <message>
        <source>Zavřít port</source>
        <translation>Close port</translation>
    </message>
    <message>
        <source>Soubor portů %1 nelze zapsat (%2); přiřazení zůstává, jak bylo.</source>
        <translation>The port file %1 cannot be written (%2); the assignment stays as it was.</translation>
    </message>
    <message>
        <source>Kemrul config v3.7 - Žádný port</source>
        <translation>Kemrul config v3.7 - No port</translation>
    </message>
    <message>
        <source>Kemrul  config v3.7 - Žádný port</source>
        <translation>Kemrul  config v3.7 - No port</translation>
    </message>
    <message>
        <source>Kemrul config v3.7 - port %1 - %2</source>
        <translation>Kemrul config v3.7 - port %1 - %2</translation>
    </message>
    <message>
        <source>Kemrul config v3.7 - port USB, řadič FTDI, D2XX - %1</source>
        <translation>Kemrul config v3.7 - port USB, FTDI controller, D2XX - %1</translation>
    </message>
</context>
<context>
    <name>kemrul::QtPrompter</name>
    <message>
        <source>&amp;Uložit</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>&amp;Zahodit</source>
        <translation>&amp;Discard</translation>
    </message>
    <message>
        <source>Z&amp;rušit</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>kemrul::ReadDecoder</name>
    <message>
        <source>&apos;$%1&apos; není platné celé číslo</source>
        <translation>&apos;$%1&apos; is not a valid whole number</translation>
    </message>
</context>
<context>
    <name>kemrul::Reconnect</name>
    <message>
        <source>Spojení obnoveno</source>
        <translation>Connection restored</translation>
    </message>
    <message>
        <source>Spojení obnoveno, ale odpovídá jiná jednotka: %1, ID %2 (předtím %3, ID %4). Okno ukazuje dál nastavení předchozí jednotky; tlačítko „Načíst z QDX“ načte nastavení této.</source>
        <translation>Connection restored, but another unit answers: %1, ID %2 (before: %3, ID %4). The window still shows the settings of the previous unit; the “Read from QDX” button reads the settings of this one.</translation>
    </message>
</context>
<context>
    <name>kemrul::RegisterMap</name>
    <message>
        <source>Vstupy: hodnota %1 (registr %2) je mimo rozsah 0 až 255</source>
        <translation>Inputs: the value %1 (register %2) is out of the range 0 to 255</translation>
    </message>
    <message>
        <source>není</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Tabulka vstupů: vstup %1, %2 = „%3“. Povoleno je jen 0 nebo 1.</source>
        <translation>Input table: input %1, %2 = “%3”. Only 0 or 1 is allowed.</translation>
    </message>
</context>
<context>
    <name>kemrul::SerialDeviceDialog</name>
    <message>
        <source>Jiné zařízení</source>
        <translation>Other device</translation>
    </message>
    <message>
        <source>Zařízení</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Popis</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Výrobce</source>
        <translation>Manufacturer</translation>
    </message>
    <message>
        <source>Přiřadit</source>
        <translation>Assign</translation>
    </message>
    <message>
        <source>Zrušit</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Vybrané zařízení bude portem</source>
        <translation>The chosen device becomes port</translation>
    </message>
    <message>
        <source>Systém nemá žádné sériové zařízení.</source>
        <translation>The system has no serial device.</translation>
    </message>
    <message>
        <source>Sériová zařízení, která systém má:</source>
        <translation>The serial devices the system has:</translation>
    </message>
</context>
<context>
    <name>kemrul::SettingsBackup</name>
    <message>
        <source>Nastavení jednotky (*.kset)|*.kset</source>
        <translation>Unit settings (*.kset)|*.kset</translation>
    </message>
    <message>
        <source>Není otevřen žádný port</source>
        <translation>No port is open</translation>
    </message>
    <message>
        <source>Jednotka nekomunikuje nebo není podporována</source>
        <translation>The unit does not respond or is not supported</translation>
    </message>
    <message>
        <source>Zálohovat nastavení jednotky</source>
        <translation>Back up the unit&apos;s settings</translation>
    </message>
    <message>
        <source>Záloha nevznikla: jednotka neodpověděla na všechny příkazy čtení.</source>
        <translation>No backup was made: the unit did not answer every read command.</translation>
    </message>
    <message>
        <source>Nastavení jednotky uloženo do souboru %1</source>
        <translation>The unit&apos;s settings were saved to the file %1</translation>
    </message>
    <message>
        <source>Obnovit nastavení jednotky</source>
        <translation>Restore the unit&apos;s settings</translation>
    </message>
    <message>
        <source>Zapsat nastavení ze souboru %1 do jednotky %2 (ID %3)?</source>
        <translation>Write the settings from the file %1 into the unit %2 (ID %3)?</translation>
    </message>
    <message>
        <source>Obnovení nedokončeno. Jednotka nepotvrdila tyto příkazy:
%1</source>
        <translation>Restore not finished. The unit did not confirm these commands:
%1</translation>
    </message>
    <message>
        <source>Nastavení zapsáno, ale ověření se nezdařilo: jednotka neodpověděla na všechny příkazy čtení.</source>
        <translation>Settings written, but the check failed: the unit did not answer every read command.</translation>
    </message>
    <message>
        <source>Nastavení obnoveno a ověřeno</source>
        <translation>Settings restored and checked</translation>
    </message>
    <message>
        <source>%1: jednotka &quot;%2&quot;, soubor &quot;%3&quot;</source>
        <translation>%1: unit &quot;%2&quot;, file &quot;%3&quot;</translation>
    </message>
    <message>
        <source>Jednotka po obnovení drží jiné hodnoty než soubor:
%1</source>
        <translation>After the restore the unit holds other values than the file:
%1</translation>
    </message>
</context>
<context>
    <name>kemrul::SettingsFile</name>
    <message>
        <source>položka musí být -1 (žádná) nebo 0 až %1</source>
        <translation>the item must be -1 (none) or 0 to %1</translation>
    </message>
    <message>
        <source>očekáváno celé číslo 0 až %1</source>
        <translation>expected a whole number 0 to %1</translation>
    </message>
    <message>
        <source>není platné číslo</source>
        <translation>not a valid number</translation>
    </message>
    <message>
        <source>hodnota mimo rozsah nebo v jiném tvaru, očekáváno &quot;%1&quot;</source>
        <translation>value out of range or in another form, expected &quot;%1&quot;</translation>
    </message>
    <message>
        <source>očekáváno 0 nebo 1</source>
        <translation>expected 0 or 1</translation>
    </message>
    <message>
        <source>očekáváno %1 číslic 0 nebo 1 (vstupy 0 až 7, 14, 15)</source>
        <translation>expected %1 digits 0 or 1 (inputs 0 to 7, 14, 15)</translation>
    </message>
    <message>
        <source>%1, řádek %2: %3. Ze souboru nebylo nic použito.</source>
        <translation>%1, line %2: %3. Nothing from the file was used.</translation>
    </message>
    <message>
        <source>%1: %2. Ze souboru nebylo nic použito.</source>
        <translation>%1: %2. Nothing from the file was used.</translation>
    </message>
    <message>
        <source>text není v kódování UTF-8 (binární soubor?)</source>
        <translation>the text is not UTF-8 (a binary file?)</translation>
    </message>
    <message>
        <source>řádek obsahuje řídicí znak (binární soubor?)</source>
        <translation>the line holds a control character (a binary file?)</translation>
    </message>
    <message>
        <source>řádek je delší než %1 znaků</source>
        <translation>the line is longer than %1 characters</translation>
    </message>
    <message>
        <source>Soubor nastavení nelze zapsat: %1 (%2)</source>
        <translation>The settings file cannot be written: %1 (%2)</translation>
    </message>
    <message>
        <source>Soubor nastavení nelze otevřít: %1 (%2)</source>
        <translation>The settings file cannot be opened: %1 (%2)</translation>
    </message>
    <message>
        <source>Soubor nastavení nelze přečíst: %1 (%2)</source>
        <translation>The settings file cannot be read: %1 (%2)</translation>
    </message>
    <message>
        <source>soubor je větší než %1 KiB</source>
        <translation>the file is larger than %1 KiB</translation>
    </message>
    <message>
        <source>soubor má víc řádků, než nastavení jednotky může mít</source>
        <translation>the file has more lines than the unit&apos;s settings can have</translation>
    </message>
    <message>
        <source>očekáváno Klíč=hodnota, je &quot;%1&quot;</source>
        <translation>expected Key=value, found &quot;%1&quot;</translation>
    </message>
    <message>
        <source>klíč &quot;%1&quot; se opakuje (poprvé na řádku %2)</source>
        <translation>the key &quot;%1&quot; is repeated (first on line %2)</translation>
    </message>
    <message>
        <source>chybí řádek hlavičky %1=</source>
        <translation>the header line %1= is missing</translation>
    </message>
    <message>
        <source>jednotku &quot;%1&quot; program nezná</source>
        <translation>the program does not know the unit &quot;%1&quot;</translation>
    </message>
    <message>
        <source>model &quot;%1&quot; nesouhlasí s identitou jednotky (%2)</source>
        <translation>the model &quot;%1&quot; does not match the unit&apos;s identity (%2)</translation>
    </message>
    <message>
        <source>čas vytvoření &quot;%1&quot; není ve tvaru ISO 8601</source>
        <translation>the creation time &quot;%1&quot; is not in ISO 8601 form</translation>
    </message>
    <message>
        <source>chybí jméno programu</source>
        <translation>the program name is missing</translation>
    </message>
    <message>
        <source>neznámý klíč &quot;%1&quot; pro jednotku %2</source>
        <translation>unknown key &quot;%1&quot; for the unit %2</translation>
    </message>
    <message>
        <source>chybí řádek %1= (jednotka %2 ho má)</source>
        <translation>the line %1= is missing (the unit %2 has it)</translation>
    </message>
    <message>
        <source>Soubor nastavení patří jednotce %1, připojena je jednotka %2. Nic nebylo zapsáno.</source>
        <translation>The settings file belongs to the unit %1, the unit %2 is connected. Nothing was written.</translation>
    </message>
</context>
<context>
    <name>kemrul::SettingsFlows</name>
    <message>
        <source>Zadávat lze jen celá čísla</source>
        <translation>Only whole numbers can be entered</translation>
    </message>
    <message>
        <source>Není otevřen žádný port</source>
        <translation>No port is open</translation>
    </message>
    <message>
        <source>Jednotka nekomunikuje nebo není podporována</source>
        <translation>The unit does not respond or is not supported</translation>
    </message>
    <message>
        <source>
… a dalších %1</source>
        <translation>
… and %1 more</translation>
    </message>
    <message>
        <source>Neuloženo
Jednotka nepotvrdila tyto příkazy:
</source>
        <translation>Not saved
The unit did not confirm these commands:
</translation>
    </message>
    <message>
        <source>Jednotka nekomunikuje</source>
        <translation>The unit does not respond</translation>
    </message>
    <message>
        <source>Neuloženo</source>
        <translation>Not saved</translation>
    </message>
    <message>
        <source>Více výstupů má stejný pin:
%1

Přesto uložit do jednotky?</source>
        <translation>Several outputs have the same pin:
%1

Save to the unit anyway?</translation>
    </message>
    <message>
        <source>Uložení proběhlo v pořádku</source>
        <translation>Saved successfully</translation>
    </message>
    <message>
        <source>Restartovat jednotku %1 (ID %2)?</source>
        <translation>Restart the unit %1 (ID %2)?</translation>
    </message>
</context>
<context>
    <name>kemrul::SharedPins</name>
    <message>
        <source>Vřeteno</source>
        <translation>Spindle</translation>
    </message>
    <message>
        <source>PWM vřetene</source>
        <translation>Spindle PWM</translation>
    </message>
    <message>
        <source>Chlazení</source>
        <translation>Coolant</translation>
    </message>
    <message>
        <source>Ofuk</source>
        <translation>Air blow</translation>
    </message>
    <message>
        <source>Brzda Z</source>
        <translation>Z brake</translation>
    </message>
    <message>
        <source>Kryt stroje</source>
        <translation>Machine cover</translation>
    </message>
    <message>
        <source>Upnutí nástroje</source>
        <translation>Tool clamp</translation>
    </message>
    <message>
        <source>Kryt nástrojů</source>
        <translation>Tool cover</translation>
    </message>
    <message>
        <source>Povolení driverů</source>
        <translation>Driver enable</translation>
    </message>
    <message>
        <source>Nabíjecí pumpa</source>
        <translation>Charge pump</translation>
    </message>
</context>
<context>
    <name>kemrul::StatusHistory</name>
    <message>
        <source>Nelze vytvořit soubor %1: %2</source>
        <translation>Cannot create the file %1: %2</translation>
    </message>
    <message>
        <source>Zápis do souboru %1 selhal: %2</source>
        <translation>Writing to the file %1 failed: %2</translation>
    </message>
</context>
<context>
    <name>kemrul::StatusPlot</name>
    <message>
        <source>Pozastavit</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Záznam</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Pokračovat</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>%1 záznamů</source>
        <translation>%1 records</translation>
    </message>
    <message>
        <source>uloženo %1 záznamů</source>
        <translation>%1 records saved</translation>
    </message>
    <message>
        <source>Záznam stavu driveru</source>
        <translation>Driver status record</translation>
    </message>
    <message>
        <source>CSV (*.csv)|*.csv</source>
        <translation>CSV (*.csv)|*.csv</translation>
    </message>
    <message>
        <source>0 záznamů</source>
        <translation>0 records</translation>
    </message>
</context>
<context>
    <name>kemrul::UnitSearch</name>
    <message>
        <source>Žádná jednotka nebyla nalezena</source>
        <translation>No unit was found</translation>
    </message>
    <message>
        <source>%1, Baud: %2, Adresa:%3 - %4</source>
        <translation>%1, Baud: %2, Address:%3 - %4</translation>
    </message>
</context>
<context>
    <name>kemrul::UnitSearchDialog</name>
    <message>
        <source>PORT:</source>
        <translation>PORT:</translation>
    </message>
    <message>
        <source>RYCHLOST:</source>
        <translation>SPEED:</translation>
    </message>
    <message>
        <source>ADRESA:</source>
        <translation>ADDRESS:</translation>
    </message>
    <message>
        <source>Přerušit</source>
        <translation>Stop</translation>
    </message>
</context>
</TS>
