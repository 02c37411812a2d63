/*
 * Unit tests for the identification layer. identifyFromReplies, identityDisplay,
 * ApplyModelProfile, the MPG group helpers, ApplyMpgUsage and MarkStartInput all return UiSteps,
 * and the tests check them in one of two ways: they replay the list through WindowModel and then
 * inspect the final window state together with the RunState fields the functions change, or they
 * check the order of the steps directly. Identification tests pass a two-entry reply list whose
 * second entry is the identity string. Profile tests either walk all of ModelTable or spot-check
 * chosen models against expected on, off and untouched controls. No real window or unit takes
 * part.
 */
#include "unit/Identification.h"

#include <gtest/gtest.h>

#include <QHash>
#include <algorithm>

using namespace kemrul;

namespace {

// What the window would look like after applying steps: only the last word per control counts,
// as it does on the real window.
struct WindowModel
{
    // Each map is keyed by control name, and a control that is missing was never touched by any
    // step; several tests rely on this by using contains rather than value.
    QHash<QString, bool> enabled;
    QHash<QString, bool> pageShown;
    QHash<QString, bool> pictureShown;
    QHash<QString, int> frame;
    QHash<QString, QString> text;
    QHash<QString, int> selected;
    QHash<QString, int> textColour;
    // Keyed by control name followed by the item index, so item 0 of OUT1 is stored as "OUT10".
    QHash<QString, QString> out1Items;
    QStringList log;

    // Steps are applied in order, so a later step on the same control overwrites an earlier one: a
    // Disable followed by an Enable ends enabled. FAIL() is fatal and returns from apply, so a
    // kind with no case here (SetCell, SetChecked and the like) fails the test and also drops
    // every step after it.
    void apply(const UiSteps &steps)
    {
        for (const UiStep &s : steps) {
            switch (s.kind) {
            case UiStep::Kind::Enable: enabled[s.control] = s.flag; break;
            case UiStep::Kind::ShowPage: pageShown[s.control] = s.flag; break;
            case UiStep::Kind::ShowPicture: pictureShown[s.control] = s.flag; break;
            case UiStep::Kind::FrameColour: frame[s.control] = s.colour; break;
            case UiStep::Kind::SetText: text[s.control] = s.text; break;
            case UiStep::Kind::SelectItem: selected[s.control] = s.index; break;
            case UiStep::Kind::SetTextColour: textColour[s.control] = s.colour; break;
            case UiStep::Kind::SetItemText: out1Items[s.control + QString::number(s.index)] = s.text; break;
            case UiStep::Kind::Log: log << s.text; break;
            default: FAIL() << "unexpected step kind " << static_cast<int>(s.kind);
            }
        }
    }

    // The order follows QHash iteration and is not defined, so comparing against a literal list
    // only holds when exactly one picture ends shown.
    QStringList shownPictures() const
    {
        QStringList out;
        for (auto it = pictureShown.begin(); it != pictureShown.end(); ++it)
            if (it.value())
                out << it.key();
        return out;
    }
};

// Setting a family twice sets the same bit again. An empty vector gives an empty set, which is
// what the cases expect for KT84 and DA104.
ModelFlagSet flagsOf(const std::vector<ModelFamily> &families)
{
    ModelFlagSet set;
    for (ModelFamily f : families)
        set.set(f);
    return set;
}

} // namespace

// ---- identification ---------------------------------------------------------------------------

struct IdentifyCase
{
    // The second reply that identifyFromReplies receives; the first reply is always the unit id
    // "0,12345678".
    const char *identity;
    bool identified;
    bool hasMpg;
    bool pinAssignable;
    std::vector<ModelFamily> flags;
    const char *picture; // nullptr: no profile applied
    // The expected final enabled state of MpgUsage and TabSheetVstupy, and the choice of text
    // colour for StrGridVstupy.
    bool mpgGroupOn;
};

TEST(Identification, EveryModelAndMpgVariantSetsFlagsPictureAndMpgGroup)
{
    // The table shows that only a full "MPG" suffix sets HasMpg ("ZO64MP" and "ZO64XYZ" are plain
    // ZO64), that DO114 has MPG even with " V2" after it, that KT134 shares the ZA124 flag and
    // picture, and that in this table only the DA104 identities are pin-assignable.
    const IdentifyCase cases[] = {
        {"0,ZO64MPG V1.2", true, true, false, {ModelFamily::ZO64}, "img64", true},
        {"0,ZO64", true, false, false, {ModelFamily::ZO64}, "img64", false},
        {"0,ZO64XYZ", true, false, false, {ModelFamily::ZO64}, "img64", false},
        {"0,ZO64MP", true, false, false, {ModelFamily::ZO64}, "img64", false},
        {"0,ZI66", true, false, false, {ModelFamily::ZI66}, "img66", false},
        {"0,RI74MPG", true, true, false, {ModelFamily::RI74}, "img74", true},
        {"0,DU76 V3", true, false, false, {ModelFamily::DU76}, "img76a", false},
        {"0,KT84", true, false, false, {}, "img84", false},
        {"0,DI94MPG", true, true, false, {ModelFamily::DI94}, "img94", true},
        {"0,DI94", true, false, false, {ModelFamily::DI94}, "img94", false},
        {"0,DA104", true, false, true, {}, "img104", false},
        {"0,DA1040", true, false, true, {}, "img104", false}, // only characters 3..7 count
        {"0,DO114 V2", true, true, false, {ModelFamily::DO114}, "img64", true},
        {"0,ZA124", true, false, false, {ModelFamily::ZA124}, "Img124", false},
        {"0,KT134", true, false, false, {ModelFamily::ZA124}, "Img124", false},
        {"", false, false, false, {}, nullptr, false},
    };
    for (const IdentifyCase &c : cases) {
        SCOPED_TRACE(c.identity);
        RunState state;
        state.HasMpg = true; // an empty identity must clear it too
        // Starting from the opposite of the expected value makes a profile that left PinAssignable
        // alone fail the check at the next use.
        state.PinAssignable = !c.pinAssignable; // a recognised model overwrites it
        WindowModel window;
        window.apply(identifyFromReplies({"0,12345678", c.identity}, state));

        EXPECT_EQ(state.UnitIdentified, c.identified);
        EXPECT_EQ(state.HasMpg, c.hasMpg);
        // PinAssignable is only checked for recognised identities, because the empty case does not
        // pin it down.
        if (c.picture) {
            EXPECT_EQ(state.PinAssignable, c.pinAssignable);
        }
        EXPECT_EQ(state.ModelFlags, flagsOf(c.flags));
        // An empty identity produces no ShowPicture step at all, not even a hiding one.
        if (!c.picture) {
            EXPECT_TRUE(window.pictureShown.isEmpty());
            continue;
        }
        EXPECT_EQ(window.shownPictures(), QStringList{c.picture});
        EXPECT_EQ(window.enabled.value("MpgUsage"), c.mpgGroupOn);
        EXPECT_EQ(window.enabled.value("TabSheetVstupy"), c.mpgGroupOn);
        // With the group on the grid text colour is -1; with it off it is MpgGroupOffTextColour.
        EXPECT_EQ(window.textColour.value("StrGridVstupy"), c.mpgGroupOn ? -1 : MpgGroupOffTextColour);
    }
}

// Lower case ("zo64MPG"), cut-off names ("DA10", "ZA12", "KT6"), a reply with no comma and
// non-ASCII text are all rejected. Unlike an empty identity, a rejected one yields no steps and
// leaves all four RunState fields exactly as they were.
TEST(Identification, UnrecognisedIdentityChangesNothing)
{
    for (const char *identity : {"0,KT6", "0,KT1040", "0,zo64MPG", "0,DA10", "0,ZA12", "0,XY99", "0", "Ž", "0,ŽO64"}) {
        SCOPED_TRACE(identity);
        RunState state;
        state.UnitIdentified = true;
        state.HasMpg = true;
        state.PinAssignable = true;
        state.ModelFlags.set(ModelFamily::DU76);
        // A copy taken before the call, so the checks below show that nothing was written.
        const RunState before = state;

        EXPECT_TRUE(identifyFromReplies({"0,1", identity}, state).empty());
        EXPECT_EQ(state.UnitIdentified, before.UnitIdentified);
        EXPECT_EQ(state.HasMpg, before.HasMpg);
        EXPECT_EQ(state.PinAssignable, before.PinAssignable);
        EXPECT_EQ(state.ModelFlags, before.ModelFlags);
    }
}

TEST(Identification, MissingIdentityReplyCountsAsEmpty)
{
    // An empty list and a list with only the id reply both behave like an empty identity:
    // UnitIdentified and HasMpg are cleared, and no steps come back.
    for (const QStringList &replies : {QStringList{}, QStringList{"0,12345678"}}) {
        RunState state;
        state.UnitIdentified = true;
        state.HasMpg = true;
        EXPECT_TRUE(identifyFromReplies(replies, state).empty());
        EXPECT_FALSE(state.UnitIdentified);
        EXPECT_FALSE(state.HasMpg);
    }
}

// Identification replaces the whole flag set instead of adding to it. DO114 followed by ZA124
// leaves only ZA124, and KT84, which has no family, clears every flag.
TEST(Identification, RecognisingAModelDropsTheFlagsOfAnEarlierFamily)
{
    RunState state;
    identifyFromReplies({"0,1", "0,DO114"}, state);
    identifyFromReplies({"0,1", "0,ZA124"}, state);
    EXPECT_EQ(state.ModelFlags, flagsOf({ModelFamily::ZA124}));

    identifyFromReplies({"0,1", "0,KT84"}, state);
    EXPECT_EQ(state.ModelFlags, ModelFlagSet{});
}

// SpeedButton6 and SpeedButton7 both map to DA104, SpeedButton8 maps to ZA124, and any other name
// gives nullopt. ApplyModelProfile differs from identification: it leaves UnitIdentified and
// HasMpg alone and only adds a flag, so ZA124 applied after DO114 keeps both flags.
TEST(Identification, DebugButtonsApplyTheirProfileAndTouchOnlyTheModelFlag)
{
    EXPECT_EQ(debugButtonModel("SpeedButton7"), Model::DA104);
    EXPECT_EQ(debugButtonModel("SpeedButton6"), Model::DA104);
    EXPECT_EQ(debugButtonModel("SpeedButton8"), Model::ZA124);
    EXPECT_EQ(debugButtonModel("SpeedButton9"), std::nullopt);

    RunState state;
    state.UnitIdentified = true;
    state.HasMpg = true;
    state.ModelFlags.set(ModelFamily::DO114);
    WindowModel window;
    window.apply(ApplyModelProfile(*debugButtonModel("SpeedButton7"), state));
    EXPECT_TRUE(state.UnitIdentified);
    EXPECT_TRUE(state.HasMpg);
    // The test expects PinAssignable to be false after the DA104 profile, even though identifying
    // "0,DA104" sets it to true.
    EXPECT_FALSE(state.PinAssignable);
    EXPECT_EQ(state.ModelFlags, flagsOf({ModelFamily::DO114})); // DA104 has no flag, nothing cleared
    EXPECT_EQ(window.shownPictures(), QStringList{"img104"});

    ApplyModelProfile(Model::ZA124, state);
    EXPECT_EQ(state.ModelFlags, flagsOf({ModelFamily::DO114, ModelFamily::ZA124}));
}

// ---- identity display -------------------------------------------------------------------------

TEST(IdentityDisplay, IdentifiedShowsSlicesOfTheRepliesAndLogsThem)
{
    // id is what follows "0," in the first reply, cut to 8 characters. identity is everything
    // after "0," in the second reply. A bare "0" or a missing reply gives an empty string.
    struct Case
    {
        QStringList replies;
        QString id;
        QString identity;
    } cases[] = {
        {{"0,12345678ABC", "0,DO114 V2"}, "12345678", "DO114 V2"},
        {{"0,123", "0,ZO64MPG"}, "123", "ZO64MPG"},
        {{"0", "0"}, "", ""},
        {{}, "", ""}, // identified earlier, no replies kept
        {{"0,ÚČŘ", "0,ZA124 čeština"}, "ÚČŘ", "ZA124 čeština"},
        {{"0," + QString(300, 'x'), "0," + QString(300, 'y')}, QString(8, 'x'), QString(300, 'y')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.replies.join('|').left(40).toStdString());
        RunState state;
        state.UnitIdentified = true;
        const UiSteps steps = identityDisplay(c.replies, state);
        // An identified unit always gets exactly four steps: the id text, the identity text, a
        // "QDX:" log line and an "ID:" log line.
        ASSERT_EQ(steps.size(), 4u);
        EXPECT_EQ(steps[0].control, "EditKtID");
        EXPECT_EQ(steps[0].text, c.id);
        EXPECT_EQ(steps[1].control, "EditVerKt");
        EXPECT_EQ(steps[1].text, c.identity);
        EXPECT_EQ(steps[2].kind, UiStep::Kind::Log);
        EXPECT_EQ(steps[2].text, "QDX:" + c.identity);
        EXPECT_EQ(steps[3].text, "ID:" + c.id);
    }
}

// A default RunState counts as not identified, so the identity in the replies is ignored. The
// result is two texts, then 16 disabling Enable steps in a fixed order, then exactly the
// DisableMpgGroup steps, and no log line.
TEST(IdentityDisplay, NotFoundShowsTheTextsAndLocksTheSettingsInOrder)
{
    RunState state;
    const UiSteps steps = identityDisplay({"0,12345678", "0,ZO64"}, state);
    ASSERT_GE(steps.size(), 18u);
    EXPECT_EQ(steps[0].control, "EditVerKt");
    EXPECT_EQ(steps[0].text, "Jednotka nenalezena");
    EXPECT_EQ(steps[1].control, "EditKtID");
    EXPECT_EQ(steps[1].text, QString::fromUtf8("Nezjištěno"));

    const QStringList locked = {"BreakDelay", "PWM", "OUT1", "OUT2", "OUT3", "RadioPolarityInverze",
                                "DIRXpolarity", "RadioPolarityNormal", "DIRZpolarity", "DIRApolarity",
                                "DIRYpolarity", "AxisLink", "CLKXpolarity", "CLKYpolarity",
                                "CLKZpolarity", "CLKApolarity"};
    for (int i = 0; i < locked.size(); ++i) {
        EXPECT_EQ(steps[2 + i].kind, UiStep::Kind::Enable);
        EXPECT_EQ(steps[2 + i].control, locked[i]);
        EXPECT_FALSE(steps[2 + i].flag);
    }
    // Everything after the first 2 + 16 steps must match DisableMpgGroup control for control.
    const UiSteps rest(steps.begin() + 18, steps.end());
    const UiSteps disable = DisableMpgGroup();
    ASSERT_EQ(rest.size(), disable.size());
    for (std::size_t i = 0; i < rest.size(); ++i)
        EXPECT_EQ(rest[i].control, disable[i].control);
    EXPECT_TRUE(std::none_of(steps.begin(), steps.end(),
                             [](const UiStep &s) { return s.kind == UiStep::Kind::Log; }));
}

// ---- profiles ---------------------------------------------------------------------------------

TEST(ModelProfile, StepsComeInTheDocumentedOrder)
{
    // text, enabled states, pages, pictures, frames, then the MPG group (enable steps again)
    const UiStep::Kind order[] = {UiStep::Kind::SetItemText, UiStep::Kind::Enable, UiStep::Kind::ShowPage,
                                  UiStep::Kind::ShowPicture, UiStep::Kind::FrameColour};
    // Every model's steps are split into a profile part followed by an MPG group part. The group
    // part is EnableMpgGroup(false) for DO114 and for models whose MPG is optional, and
    // DisableMpgGroup for all others.
    for (const ModelInfo &info : ModelTable) {
        SCOPED_TRACE(info.identifier);
        RunState state;
        const UiSteps steps = ApplyModelProfile(info.model, state);
        const UiSteps group = (info.model == Model::DO114 || info.mpg == MpgRule::Optional)
                                  ? EnableMpgGroup(false) : DisableMpgGroup();
        ASSERT_GT(steps.size(), group.size());
        const std::size_t profilePart = steps.size() - group.size();
        int stage = 0;
        for (std::size_t i = 0; i < profilePart; ++i) {
            // stage only moves forward. For example, SetItemText, Enable, Enable, ShowPicture
            // passes at stages 0, 1, 1, 3, while a SetItemText after an Enable scans from stage 1
            // to 5 and fails. Kinds missing from order, such as SetText, also fail, and skipping a
            // kind entirely is allowed.
            while (stage < 5 && steps[i].kind != order[stage])
                ++stage;
            ASSERT_LT(stage, 5) << "step " << i << " out of order";
        }
        // Only control names are compared here; the kind and the flag of the group steps are not.
        for (std::size_t i = 0; i < group.size(); ++i)
            EXPECT_EQ(steps[profilePart + i].control, group[i].control);
    }
}

TEST(ModelProfile, SpotChecksOfTheProfileTable)
{
    struct Case
    {
        Model model;
        // The text that SetItemText gives item 0 of OUT1.
        const char *out1Item0;
        QStringList shownPages;
        QStringList on;
        // on must end enabled, off must end disabled, and untouched must have no Enable step at
        // all.
        QStringList off;
        QStringList untouched;
    } cases[] = {
        {Model::ZO64, "Nepoužito", {"TabSheetMpg", "TabSheetVstupy"},
         {"RgroupComSpd", "PWM", "RadioPolarityNormal", "DIRApolarity", "OUT3", "AxisLink"},
         {"CLKXpolarity", "CLKApolarity", "RbtnSpindlePolarity"},
         {"GrBoxStepPoolPol", "GrBoxMpgVref"}},
        {Model::ZI66, "Nepoužito", {},
         {"RgroupComSpd", "BreakDelay", "OUT1", "AxisLink"},
         {"PWM", "RadioPolarityInverze", "DIRXpolarity", "DIRApolarity", "OUT2", "OUT3"},
         {"GrBoxStepPoolPol"}},
        {Model::DU76, "Nepoužito", {"TabSheetDrivers"}, {"PWM", "OUT2"}, {"CLKYpolarity"}, {"GrBoxMpgVref"}},
        {Model::KT84, "Nepoužito", {}, {"RadioPolarityInverze", "DIRZpolarity"},
         {"RgroupComSpd", "PWM", "OUT2", "AxisLink"}, {}},
        {Model::DA104, "Nepoužito", {"TabSheetPin"},
         {"CLKApolarity", "RbtnSpindlePolarity", "RbtnSpindlePWMPolarity", "AxisLink"},
         {"RgroupComSpd", "RadioPolarityNormal", "OUT1", "OUT2"}, {"GrBoxStepPoolPol"}},
        {Model::DO114, "Nepoužito", {"TabSheetMpg", "TabSheetVstupy"},
         {"RgroupComSpd", "PWM", "CLKApolarity", "OUT3"},
         {"RbtnSpindlePWMPolarity", "GrBoxStepPoolPol", "GrBoxMpgVref"}, {}},
        {Model::ZA124, "Vřeteno", {}, {"CLKZpolarity", "DIRZpolarity", "OUT1"},
         {"CLKApolarity", "DIRApolarity", "AxisLink", "OUT2", "GrBoxStepPoolPol"}, {}},
        {Model::KT134, "Vřeteno", {}, {"CLKApolarity", "DIRApolarity", "AxisLink"},
         {"PWM", "OUT3", "GrBoxMpgVref"}, {}},
    };
    // Every page is checked. value() returns false for a page with no step, so "not shown" is
    // satisfied by either a hiding step or no step.
    const QStringList pages = {"TabSheetPin", "TabSheetMpg", "TabSheetVstupy", "TabSheetDrivers"};
    for (const Case &c : cases) {
        SCOPED_TRACE(modelInfo(c.model).identifier);
        RunState state;
        WindowModel window;
        window.apply(ApplyModelProfile(c.model, state));
        EXPECT_EQ(window.out1Items.value("OUT10"), QString::fromUtf8(c.out1Item0));
        for (const QString &page : pages)
            EXPECT_EQ(window.pageShown.value(page), c.shownPages.contains(page)) << page.toStdString();
        // Every profile sends a ShowPicture step for nine pictures. The default of true makes a
        // missing img76b step fail instead of passing silently.
        EXPECT_EQ(window.pictureShown.size(), 9);
        EXPECT_FALSE(window.pictureShown.value("img76b", true));
        for (const QString &name : c.on)
            EXPECT_TRUE(window.enabled.value(name, false)) << name.toStdString();
        for (const QString &name : c.off)
            EXPECT_FALSE(window.enabled.value(name, true)) << name.toStdString();
        for (const QString &name : c.untouched)
            EXPECT_FALSE(window.enabled.contains(name)) << name.toStdString();
    }
}

// The first six models set no frame colour at all. The last four paint some frames with FrameLime,
// some with FrameSilver, and leave others without any step.
TEST(ModelProfile, OnlyTheLastFourProfilesPaintTheFrames)
{
    for (Model m : {Model::ZO64, Model::ZI66, Model::RI74, Model::DU76, Model::KT84, Model::DI94}) {
        RunState state;
        WindowModel window;
        window.apply(ApplyModelProfile(m, state));
        EXPECT_TRUE(window.frame.isEmpty()) << modelInfo(m).identifier;
    }

    struct Case
    {
        Model model;
        QStringList lime;
        QStringList silver;
        QStringList untouched;
    } cases[] = {
        {Model::DA104, {"ShStepSpin", "ShPolSpin", "ShPinOsy", "ShPinIn", "ShDirA", "ShAxisLink"},
         {"ShComSpd", "ShOut1", "ShOut3", "ShStepXYZA"}, {"ShMpgGear", "ShMpgSpeed", "ShMpgVref"}},
        {Model::DO114, {"ShComSpd", "ShPwm", "ShOut2", "ShMpgSpeed", "ShMpgType"},
         {"ShStepSpin", "ShMpgVref", "ShStepXYZA"}, {"ShPinOsy", "ShPinOut"}},
        {Model::ZA124, {"ShOut1", "ShStepZ", "ShMpguse"}, {"ShStepA", "ShDirA", "ShAxisLink", "ShOut2"},
         {"ShPinIn"}},
        {Model::KT134, {"ShStepA", "ShDirA", "ShAxisLink", "ShBrakeDelay"}, {"ShPwm", "ShOut3"}, {"ShPinOut"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(modelInfo(c.model).identifier);
        RunState state;
        WindowModel window;
        window.apply(ApplyModelProfile(c.model, state));
        for (const QString &f : c.lime)
            EXPECT_EQ(window.frame.value(f), FrameLime) << f.toStdString();
        for (const QString &f : c.silver)
            EXPECT_EQ(window.frame.value(f), FrameSilver) << f.toStdString();
        for (const QString &f : c.untouched)
            EXPECT_FALSE(window.frame.contains(f)) << f.toStdString();
    }
}

// ---- MPG group and usage ----------------------------------------------------------------------

TEST(MpgGroup, DisableLocksEveryMemberAndGreysTheGrid)
{
    WindowModel window;
    window.apply(DisableMpgGroup());
    // DisableMpgGroup touches 22 controls and disables every one. AxisLink is not among them, and
    // the grid text turns 0x808080.
    EXPECT_EQ(window.enabled.size(), 22);
    for (auto it = window.enabled.begin(); it != window.enabled.end(); ++it)
        EXPECT_FALSE(it.value()) << it.key().toStdString();
    for (const char *c : {"TabSheetVstupy", "TabSheetMpg", "ReadCFG", "StrGridVstupy", "LoLimitZ", "TimeOver"})
        EXPECT_TRUE(window.enabled.contains(c)) << c;
    EXPECT_FALSE(window.enabled.contains("AxisLink"));
    EXPECT_EQ(window.textColour.value("StrGridVstupy"), 0x808080);
}

// After a disable followed by an enable, every control the disable touched is enabled again,
// except the LoLimit controls, which are only enabled in debug mode. The enable also adds AxisLink
// and resets the grid colour to -1.
TEST(MpgGroup, EnableUnlocksLowerLimitsOnlyInDebugModeAndAddsTheAxisLink)
{
    for (bool debug : {false, true}) {
        WindowModel window;
        window.apply(DisableMpgGroup());
        window.apply(EnableMpgGroup(debug));
        for (auto it = window.enabled.begin(); it != window.enabled.end(); ++it) {
            const bool lowerLimit = it.key().startsWith("LoLimit");
            EXPECT_EQ(it.value(), !lowerLimit || debug) << it.key().toStdString() << " debug " << debug;
        }
        EXPECT_TRUE(window.enabled.value("AxisLink"));
        EXPECT_EQ(window.textColour.value("StrGridVstupy"), -1);
    }
}

// Item 0 disables every control and selects StartNum item 0. Item 1 enables every control, but
// touches LoLimit only in debug mode. Item 2 is like item 1 except that HiLimit is disabled and,
// in debug mode, LoLimit too. Items -1 and 3 produce no Enable step.
TEST(MpgUsage, EachItemSwitchesItsControls)
{
    enum State { Off, On, Unchanged };
    struct Case
    {
        int item;
        bool debug;
        State gear, loLimit, hiLimit, refSpeed, timeOver, grid, startNum;
        // Whether the steps select item 0 of StartNum; no other selection is expected in any case.
        bool startNumToItem0;
    } cases[] = {
        {0, false, Off, Off, Off, Off, Off, Off, Off, true},
        {0, true, Off, Off, Off, Off, Off, Off, Off, true},
        {1, false, On, Unchanged, On, On, On, On, On, false},
        {1, true, On, On, On, On, On, On, On, false},
        {2, false, On, Unchanged, Off, On, On, On, On, false},
        {2, true, On, Off, Off, On, On, On, On, false},
        {-1, true, Unchanged, Unchanged, Unchanged, Unchanged, Unchanged, Unchanged, Unchanged, false},
        {3, true, Unchanged, Unchanged, Unchanged, Unchanged, Unchanged, Unchanged, Unchanged, false},
    };
    // Unchanged means that no Enable step exists. For On and Off, the default is the opposite of
    // the expected value, so a missing step fails: with On expected, a missing control reads
    // false.
    const auto check = [](const WindowModel &w, const QString &control, State expected) {
        if (expected == Unchanged) {
            EXPECT_FALSE(w.enabled.contains(control)) << control.toStdString();
        } else {
            EXPECT_EQ(w.enabled.value(control, expected == Off), expected == On) << control.toStdString();
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " debug " << c.debug);
        WindowModel window;
        window.apply(ApplyMpgUsage(c.item, c.debug));
        for (const char *axis : {"X", "Y", "Z"}) {
            check(window, QString("Gear") + axis, c.gear);
            check(window, QString("LoLimit") + axis, c.loLimit);
            check(window, QString("HiLimit") + axis, c.hiLimit);
            check(window, QString("RefSpeed") + axis, c.refSpeed);
        }
        // These four controls share a single expected state, taken from the timeOver column.
        for (const char *name : {"MpgMaxSpeed", "MpgAcc", "DefSpinSpeed", "TimeOver"})
            check(window, name, c.timeOver);
        check(window, "StrGridVstupy", c.grid);
        check(window, "StartNum", c.startNum);
        EXPECT_EQ(window.selected.contains("StartNum"), c.startNumToItem0);
        if (c.startNumToItem0) {
            EXPECT_EQ(window.selected.value("StartNum"), 0);
        }
    }
}

TEST(MarkStartInput, LabelsTheChosenInputAndClearsTheOthers)
{
    const QString mark = QString::fromUtf8("Vstup pro start referencí");
    // Item k marks the input numbered k + 2 and clears the other four of in3descp .. in7descp.
    // Item 0 points at input 2, which is outside that range, so it clears all five. Item 5 marks
    // in7descp.
    for (int item = 0; item <= 5; ++item) {
        WindowModel window;
        window.apply(MarkStartInput(item));
        ASSERT_EQ(window.text.size(), 5);
        for (int input = 3; input <= 7; ++input)
            EXPECT_EQ(window.text.value(QString("in%1descp").arg(input)), input == item + 2 ? mark : QString())
                << "item " << item << " input " << input;
    }
    // Items outside 0 .. 5 produce no steps at all.
    EXPECT_TRUE(MarkStartInput(-1).empty());
    EXPECT_TRUE(MarkStartInput(6).empty());
}
