/*
 * Recognises a unit's model from its identity reply and produces the UiSteps that set the window
 * up for it, all from constant tables. modelFromIdentity matches the reply against ModelTable.
 * ApplyModelProfile turns the model's profile into steps for OUT1's first item text, the enabled
 * state of grouped controls, pages, the model picture, frame colours and the MPG group.
 * identifyFromReplies also updates RunState (identified, pin assignment, model flags, MPG) and
 * adds the MPG rule's steps. identityDisplay gives the ID and version texts, or the not-found
 * lock. Only RunState is changed here; the caller applies the steps.
 */
#include "unit/Identification.h"

#include <QCoreApplication>
#include <QLatin1String>
#include <cstring>

namespace kemrul {

namespace {

// Enabled state a profile gives a control; Keep leaves it as it is.
enum class Switch : char { Off, On, Keep };
// Short names keep each Profiles row on one line.
constexpr Switch off = Switch::Off;
constexpr Switch on = Switch::On;
constexpr Switch keep = Switch::Keep;

constexpr bool hidden = false;
constexpr bool shown = true;

// One model profile. Controls that always switch together share one enabled state;
// ProfileControls says which controls each group switches, in the order they are applied.
struct ModelProfile
{
    const char *out1Item0;
    // Members are filled by position, so their order must match the columns of every Profiles row.
    Switch comSpeed, brakeDelay, pwm, clkXYZ, clkA, spindlePolarity, stepPolarity, stepPolarityBox,
        dirXYZ, dirA, out1, out23, axisLink, mpgVref;
    bool pinPage, mpgPage, inputsPage, driversPage;
    bool mpgGroup;
    int frameColumn; // column of FrameTable, -1 when the profile leaves the frames alone
};

// Enumerator order is the order of Profiles rows, and ProfileCount is the row count.
enum ProfileIndex { PZO64RI74DI94, PZI66, PDU76, PKT84, PDA104, PDO114, PZA124, PKT134, ProfileCount };

// Reading a row, PDA104 turns the speed group off and brake delay on, turns the CLK groups and
// spindle polarity on, leaves the STEP box and MPG Vref alone, shows only the pin page and paints
// frames from column 0.
constexpr ModelProfile Profiles[ProfileCount] = {
    // OUT1 item 0 | ComSpd Brake PWM CLKxyz CLKa Spindle StepPol StepBox DIRxyz DIRa OUT1 OUT2/3 AxisLink MpgVref
    // | Pin Mpg Vstupy Drivers | MPG group | frames
    {QT_TRANSLATE_NOOP("kemrul::Identification", "Nepoužito"), on, on, on, off, off, off, on, keep, on, on, on, on, on, keep,
     hidden, shown, shown, hidden, true, -1},
    {QT_TRANSLATE_NOOP("kemrul::Identification", "Nepoužito"), on, on, off, off, off, off, off, keep, off, off, on, off, on, keep,
     hidden, hidden, hidden, hidden, false, -1},
    {QT_TRANSLATE_NOOP("kemrul::Identification", "Nepoužito"), on, on, on, off, off, off, on, keep, on, on, on, on, on, keep,
     hidden, hidden, hidden, shown, false, -1},
    {QT_TRANSLATE_NOOP("kemrul::Identification", "Nepoužito"), off, on, off, off, off, off, on, keep, on, on, on, off, off, keep,
     hidden, hidden, hidden, hidden, false, -1},
    {QT_TRANSLATE_NOOP("kemrul::Identification", "Nepoužito"), off, on, off, on, on, on, off, keep, on, on, off, off, on, keep,
     shown, hidden, hidden, hidden, false, 0},
    {QT_TRANSLATE_NOOP("kemrul::Identification", "Nepoužito"), on, on, on, on, on, off, off, off, on, on, on, on, on, off,
     hidden, shown, shown, hidden, true, 1},
    {QT_TRANSLATE_NOOP("kemrul::Identification", "Vřeteno"), off, on, off, on, off, off, off, off, on, off, on, off, off, off,
     hidden, hidden, hidden, hidden, false, 2},
    {QT_TRANSLATE_NOOP("kemrul::Identification", "Vřeteno"), off, on, off, on, on, off, off, off, on, on, on, off, on, off,
     hidden, hidden, hidden, hidden, false, 3},
};

struct ProfileControl
{
    const char *control;
    // Points to the profile field that switches this control; controls sharing a field, such as
    // CLKX, CLKY and CLKZ, always get the same state.
    Switch ModelProfile::*state;
};

constexpr ProfileControl ProfileControls[] = {
    {"RgroupComSpd", &ModelProfile::comSpeed},
    {"BreakDelay", &ModelProfile::brakeDelay},
    {"PWM", &ModelProfile::pwm},
    {"CLKXpolarity", &ModelProfile::clkXYZ},
    {"CLKYpolarity", &ModelProfile::clkXYZ},
    {"CLKZpolarity", &ModelProfile::clkXYZ},
    {"CLKApolarity", &ModelProfile::clkA},
    {"RbtnSpindlePolarity", &ModelProfile::spindlePolarity},
    {"RbtnSpindlePWMPolarity", &ModelProfile::spindlePolarity},
    {"RadioPolarityInverze", &ModelProfile::stepPolarity},
    {"RadioPolarityNormal", &ModelProfile::stepPolarity},
    {"GrBoxStepPoolPol", &ModelProfile::stepPolarityBox},
    {"DIRXpolarity", &ModelProfile::dirXYZ},
    {"DIRYpolarity", &ModelProfile::dirXYZ},
    {"DIRZpolarity", &ModelProfile::dirXYZ},
    {"DIRApolarity", &ModelProfile::dirA},
    {"OUT1", &ModelProfile::out1},
    {"OUT2", &ModelProfile::out23},
    {"OUT3", &ModelProfile::out23},
    {"AxisLink", &ModelProfile::axisLink},
    {"GrBoxMpgVref", &ModelProfile::mpgVref},
};

struct ProfilePage
{
    const char *page;
    // The profile field that shows or hides the page; every profile gives each page a step.
    bool ModelProfile::*shown;
};

constexpr ProfilePage ProfilePages[] = {
    {"TabSheetPin", &ModelProfile::pinPage},
    {"TabSheetMpg", &ModelProfile::mpgPage},
    {"TabSheetVstupy", &ModelProfile::inputsPage},
    {"TabSheetDrivers", &ModelProfile::driversPage},
};

// The profile each model applies, in ModelTable order.
constexpr ProfileIndex ModelProfileIndex[ModelCount] = {
    PZO64RI74DI94, PZI66, PZO64RI74DI94, PDU76, PKT84, PZO64RI74DI94, PDA104, PDO114, PZA124, PKT134,
};

// Every picture gets a step, and only the one whose name equals the model's picture exactly, case
// included, is shown.
constexpr const char *Pictures[] = {"img64", "img66", "img74", "img76a", "img76b",
                                    "img84", "img94", "img104", "Img124"};

// Indicator frames painted by the last four profiles: lime, silver or left alone.
enum class Paint : char { L, S, Keep };
constexpr Paint L = Paint::L;
constexpr Paint S = Paint::S;
// Keep: the frame gets no step.
constexpr Paint _ = Paint::Keep;

struct FrameRow
{
    const char *frame;
    Paint paint[4]; // DA104, DO114, ZA124, KT134
};

// Read each row at frameColumn: ShStepA is silver for ZA124 (column 2) and lime for the rest,
// while ShPinOsy gets a step only for DA104.
constexpr FrameRow FrameTable[] = {
    {"ShComSpd", {S, L, S, S}},
    {"ShBrakeDelay", {L, L, L, L}},
    {"ShPwm", {S, L, S, S}},
    {"ShStepX", {L, L, L, L}},
    {"ShStepY", {L, L, L, L}},
    {"ShStepZ", {L, L, L, L}},
    {"ShStepA", {L, L, S, L}},
    {"ShStepSpin", {L, S, S, S}},
    {"ShPolSpin", {L, S, S, S}},
    {"ShStepXYZA", {S, S, S, S}},
    {"ShDirX", {L, L, L, L}},
    {"ShDirY", {L, L, L, L}},
    {"ShDirZ", {L, L, L, L}},
    {"ShDirA", {L, L, S, L}},
    {"ShOut1", {S, L, L, L}},
    {"ShOut2", {S, L, S, S}},
    {"ShOut3", {S, L, S, S}},
    {"ShAxisLink", {L, L, S, L}},
    {"ShPinOsy", {L, _, _, _}},
    {"ShPinOut", {L, _, _, _}},
    {"ShPinIn", {L, _, _, _}},
    {"ShMpgGear", {_, L, L, L}},
    {"ShMpgLim", {_, L, L, L}},
    {"ShMpgSpeed", {_, L, L, L}},
    {"ShMpguse", {_, L, L, L}},
    {"ShMpgSteps", {_, L, L, L}},
    {"ShMpgType", {_, L, L, L}},
    {"ShMpgVref", {_, S, S, S}},
};

// The MPG group, in the order it is switched. The lower soft limits come on only in debug mode.
struct MpgGroupMember
{
    const char *control;
    // EnableMpgGroup leaves such members untouched outside debug mode, while DisableMpgGroup
    // disables them anyway.
    bool enabledOnlyInDebug;
};

constexpr MpgGroupMember MpgGroup[] = {
    {"TabSheetVstupy", false}, {"MpgUsage", false},    {"GearX", false},     {"GearY", false},
    {"GearZ", false},          {"StartNum", false},    {"HiLimitX", false},  {"LoLimitX", true},
    {"HiLimitY", false},       {"LoLimitY", true},     {"HiLimitZ", false},  {"LoLimitZ", true},
    {"RefSpeedX", false},      {"MpgMaxSpeed", false}, {"RefSpeedY", false}, {"MpgAcc", false},
    {"RefSpeedZ", false},      {"DefSpinSpeed", false}, {"TimeOver", false}, {"StrGridVstupy", false},
    {"TabSheetMpg", false},    {"ReadCFG", false},
};

// MpgUsage rules per item. The lower soft limits follow the choice only in debug mode.
enum class Usage : char { Off, On, OnInDebug, OffInDebug };

struct MpgUsageRow
{
    const char *control;
    // Holds the rule for each MpgUsage item, 0 to 2.
    Usage item[3];
};

// With item 2 in debug mode, the lower and upper limits go off and the gears on; outside debug
// mode, the lower limits keep their state.
constexpr MpgUsageRow MpgUsageTable[] = {
    {"GearX", {Usage::Off, Usage::On, Usage::On}},
    {"GearY", {Usage::Off, Usage::On, Usage::On}},
    {"GearZ", {Usage::Off, Usage::On, Usage::On}},
    {"LoLimitX", {Usage::Off, Usage::OnInDebug, Usage::OffInDebug}},
    {"LoLimitY", {Usage::Off, Usage::OnInDebug, Usage::OffInDebug}},
    {"LoLimitZ", {Usage::Off, Usage::OnInDebug, Usage::OffInDebug}},
    {"HiLimitX", {Usage::Off, Usage::On, Usage::Off}},
    {"HiLimitY", {Usage::Off, Usage::On, Usage::Off}},
    {"HiLimitZ", {Usage::Off, Usage::On, Usage::Off}},
    {"RefSpeedX", {Usage::Off, Usage::On, Usage::On}},
    {"RefSpeedY", {Usage::Off, Usage::On, Usage::On}},
    {"RefSpeedZ", {Usage::Off, Usage::On, Usage::On}},
    {"MpgMaxSpeed", {Usage::Off, Usage::On, Usage::On}},
    {"MpgAcc", {Usage::Off, Usage::On, Usage::On}},
    {"DefSpinSpeed", {Usage::Off, Usage::On, Usage::On}},
    {"TimeOver", {Usage::Off, Usage::On, Usage::On}},
    {"StrGridVstupy", {Usage::Off, Usage::On, Usage::On}},
    {"StartNum", {Usage::Off, Usage::On, Usage::On}},
};

// Locked, in this order, when no unit is identified.
constexpr const char *LockedWhenNotFound[] = {
    "BreakDelay",   "PWM",          "OUT1",         "OUT2",         "OUT3",         "RadioPolarityInverze",
    "DIRXpolarity", "RadioPolarityNormal", "DIRZpolarity", "DIRApolarity", "DIRYpolarity", "AxisLink",
    "CLKXpolarity", "CLKYpolarity", "CLKZpolarity", "CLKApolarity",
};

// Label k-1 belongs to MarkStartInput item k (1 to 5).
constexpr const char *StartInputLabels[] = {"in3descp", "in4descp", "in5descp", "in6descp", "in7descp"};

void append(UiSteps &to, const UiSteps &from)
{
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace

// Indexes ModelTable by the enum value, so table rows must follow enumerator order.
const ModelInfo &modelInfo(Model model)
{
    return ModelTable[static_cast<std::size_t>(model)];
}

std::optional<Model> modelFromIdentity(const QString &identity)
{
    std::optional<Model> found;
    // Compares characters 2 to lastCharCompared-1, so with lastCharCompared 7, mid(2, 5) must
    // equal the identifier. Every row is tried and the last match wins.
    for (const ModelInfo &info : ModelTable) {
        // mid() stops at the end of the text, so a short reply simply does not match.
        if (identity.mid(2, info.lastCharCompared - 2) == QLatin1String(info.identifier))
            found = info.model;
    }
    return found;
}

UiSteps ApplyModelProfile(Model model, RunState &state)
{
    const ModelInfo &info = modelInfo(model);
    // Several models share one profile; three of them use PZO64RI74DI94.
    const ModelProfile &profile = Profiles[ModelProfileIndex[static_cast<int>(model)]];
    // Only sets the model's flag; identifyFromReplies clears the flags first.
    if (info.flag)
        state.ModelFlags.set(*info.flag);

    UiSteps steps;
    // OUT1's item 0 gets its text before any enable step.
    steps.push_back(UiStep::setItemText("OUT1", 0, QCoreApplication::translate("kemrul::Identification", profile.out1Item0)));
    for (const ProfileControl &c : ProfileControls) {
        const Switch s = profile.*(c.state);
        // Keep gives no step, leaving the control as the previous model set it.
        if (s != Switch::Keep)
            steps.push_back(UiStep::enable(c.control, s == Switch::On));
    }
    for (const ProfilePage &p : ProfilePages)
        steps.push_back(UiStep::showPage(p.page, profile.*(p.shown)));
    for (const char *picture : Pictures)
        steps.push_back(UiStep::showPicture(picture, std::strcmp(picture, info.picture) == 0));
    // The first four profiles have -1 and leave the frames as they are.
    if (profile.frameColumn >= 0) {
        for (const FrameRow &row : FrameTable) {
            const Paint paint = row.paint[profile.frameColumn];
            if (paint != Paint::Keep)
                steps.push_back(UiStep::frameColour(row.frame, paint == Paint::L ? FrameLime : FrameSilver));
        }
    }
    // Comes last, so its steps follow the profile's; EnableMpgGroup also enables AxisLink after
    // the profile's step for it.
    append(steps, profile.mpgGroup ? EnableMpgGroup(state.DebugMode) : DisableMpgGroup());
    return steps;
}

UiSteps DisableMpgGroup()
{
    UiSteps steps;
    for (const MpgGroupMember &m : MpgGroup)
        steps.push_back(UiStep::enable(m.control, false));
    // EnableMpgGroup sets -1 in its place.
    steps.push_back(UiStep::textColour("StrGridVstupy", MpgGroupOffTextColour));
    return steps;
}

UiSteps EnableMpgGroup(bool debugMode)
{
    UiSteps steps;
    for (const MpgGroupMember &m : MpgGroup) {
        if (!m.enabledOnlyInDebug || debugMode)
            steps.push_back(UiStep::enable(m.control, true));
    }
    steps.push_back(UiStep::textColour("StrGridVstupy", -1));
    steps.push_back(UiStep::enable("AxisLink", true));
    return steps;
}

UiSteps ApplyMpgUsage(int item, bool debugMode)
{
    UiSteps steps;
    // Any other item gives no steps.
    if (item < 0 || item > 2)
        return steps;
    for (const MpgUsageRow &row : MpgUsageTable) {
        switch (row.item[item]) {
        case Usage::Off: steps.push_back(UiStep::enable(row.control, false)); break;
        case Usage::On: steps.push_back(UiStep::enable(row.control, true)); break;
        case Usage::OnInDebug:
            if (debugMode)
                steps.push_back(UiStep::enable(row.control, true));
            break;
        case Usage::OffInDebug:
            if (debugMode)
                steps.push_back(UiStep::enable(row.control, false));
            break;
        }
    }
    // Item 0 switches every listed control off and also selects StartNum item 0.
    if (item == 0)
        steps.push_back(UiStep::selectItem("StartNum", 0));
    return steps;
}

UiSteps MarkStartInput(int item)
{
    UiSteps steps;
    constexpr int labelCount = static_cast<int>(std::size(StartInputLabels));
    // Item 0 clears all five labels, and item 3 puts the text into in5descp and clears the others;
    // items below 0 or above 5 give no steps.
    if (item < 0 || item > labelCount)
        return steps;
    for (int k = 1; k <= labelCount; ++k)
        steps.push_back(UiStep::setText(StartInputLabels[k - 1],
                                        k == item ? QCoreApplication::translate("kemrul::Identification",
                                                                                "Vstup pro start referencí") : QString()));
    return steps;
}

UiSteps identifyFromReplies(const QStringList &replyList, RunState &state)
{
    UiSteps steps;
    const QString identity = replyList.value(1);
    // A missing or empty second reply means not identified, no MPG and no steps, while flags and
    // profile stay as they were.
    if (identity.isEmpty()) {
        state.UnitIdentified = false;
        state.HasMpg = false;
        return steps;
    }
    // An unknown identity also leaves UnitIdentified as it was.
    const std::optional<Model> model = modelFromIdentity(identity);
    if (!model)
        return steps; // an unknown identity keeps the previous flags and profile

    const ModelInfo &info = modelInfo(*model);
    state.UnitIdentified = true;
    state.PinAssignable = info.pinAssignable;
    // Cleared before the profile sets the new model's flag, so no flag of an earlier model
    // remains.
    state.ModelFlags.clear();
    append(steps, ApplyModelProfile(*model, state));

    switch (info.mpg) {
    case MpgRule::Always:
        state.HasMpg = true;
        break;
    case MpgRule::Optional:
        // The three characters right after the compared part must be "MPG"; with lastCharCompared
        // 7, these are characters 7 to 9.
        state.HasMpg = identity.mid(info.lastCharCompared, 3) == QLatin1String("MPG");
        // The disabling steps follow the profile's steps, so they win over the profile's
        // EnableMpgGroup.
        if (!state.HasMpg)
            append(steps, DisableMpgGroup());
        break;
    case MpgRule::None:
        append(steps, DisableMpgGroup());
        state.HasMpg = false;
        break;
    }
    return steps;
}

UiSteps identityDisplay(const QStringList &replyList, const RunState &state)
{
    UiSteps steps;
    if (state.UnitIdentified) {
        // Both texts drop the first two characters of their reply, and the ID keeps the next
        // eight.
        const QString id = replyList.value(0).mid(2, 8);
        const QString identity = replyList.value(1).mid(2);
        steps.push_back(UiStep::setText("EditKtID", id));
        steps.push_back(UiStep::setText("EditVerKt", identity));
        steps.push_back(UiStep::log(QStringLiteral("QDX:") + identity));
        steps.push_back(UiStep::log(QStringLiteral("ID:") + id));
        return steps;
    }
    // Not identified: both texts show not-found, the listed controls are locked and the MPG group
    // is disabled.
    steps.push_back(UiStep::setText("EditVerKt", QCoreApplication::translate("kemrul::Identification", "Jednotka nenalezena")));
    steps.push_back(UiStep::setText("EditKtID", QCoreApplication::translate("kemrul::Identification", "Nezjištěno")));
    for (const char *control : LockedWhenNotFound)
        steps.push_back(UiStep::enable(control, false));
    append(steps, DisableMpgGroup());
    return steps;
}

std::optional<Model> debugButtonModel(const QString &buttonName)
{
    // Returns the model of the first button with that name; an unknown name gives nullopt.
    for (const DebugModelButton &b : DebugModelButtons) {
        if (buttonName == QLatin1String(b.button))
            return b.model;
    }
    return std::nullopt;
}

} // namespace kemrul
