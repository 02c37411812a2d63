#pragma once

#include "base/RunState.h"
#include "unit/UiSteps.h"

#include <QStringList>
#include <array>
#include <optional>

namespace kemrul {

// The ten models, in the order identification compares them.
enum class Model { ZO64, ZI66, RI74, DU76, KT84, DI94, DA104, DO114, ZA124, KT134 };
constexpr int ModelCount = 10;

// Whether a model has an MPG input: never, only when the identity says "MPG" after the
// model name, or always.
enum class MpgRule { None, Optional, Always };

struct ModelInfo
{
    Model model;
    const char *identifier;         // compared exactly, case-sensitive
    int lastCharCompared;           // identity characters 3 .. this one (counted from 1)
    MpgRule mpg;
    bool pinAssignable;
    std::optional<ModelFamily> flag; // KT84 and DA104 have none
    const char *picture;            // the picture of PanelUnitImg shown for it
};

inline constexpr std::array<ModelInfo, ModelCount> ModelTable{{
    {Model::ZO64, "ZO64", 6, MpgRule::Optional, false, ModelFamily::ZO64, "img64"},
    {Model::ZI66, "ZI66", 6, MpgRule::None, false, ModelFamily::ZI66, "img66"},
    {Model::RI74, "RI74", 6, MpgRule::Optional, false, ModelFamily::RI74, "img74"},
    {Model::DU76, "DU76", 6, MpgRule::None, false, ModelFamily::DU76, "img76a"},
    {Model::KT84, "KT84", 6, MpgRule::None, false, std::nullopt, "img84"},
    {Model::DI94, "DI94", 6, MpgRule::Optional, false, ModelFamily::DI94, "img94"},
    {Model::DA104, "DA104", 7, MpgRule::None, true, std::nullopt, "img104"},
    {Model::DO114, "DO114", 7, MpgRule::Always, false, ModelFamily::DO114, "img64"},
    {Model::ZA124, "ZA124", 7, MpgRule::None, false, ModelFamily::ZA124, "Img124"},
    {Model::KT134, "KT134", 7, MpgRule::None, false, ModelFamily::ZA124, "Img124"},
}};

const ModelInfo &modelInfo(Model model);

// The model an identity reply names (the reply to "?", status and comma included), if any.
std::optional<Model> modelFromIdentity(const QString &identity);

// Colours of the indicator frames: the group applies to the unit, or it does not.
constexpr int FrameLime = 0x00FF00;
constexpr int FrameSilver = 0xC0C0C0;
// Font colour of the input grid while the MPG group is off; -1 is the system's text colour.
constexpr int MpgGroupOffTextColour = 0x808080;

// Sets the model's flag (where it has one), then returns what the window must do for the
// model: OUT1 item 0 text, enabled states, pages, pictures, frames, the MPG group.
UiSteps ApplyModelProfile(Model model, RunState &state);

UiSteps DisableMpgGroup();
// The lower soft limits are unlocked only in debug mode; the A-axis link comes on as well.
UiSteps EnableMpgGroup(bool debugMode);

// Enabling rules of the MpgUsage choice (item -1: nothing).
UiSteps ApplyMpgUsage(int item, bool debugMode);
// Marks the input StartNum names as the reference-start input (item -1: nothing).
UiSteps MarkStartInput(int item);

// The decode of the "check" transaction (entry 0 answers "Q", entry 1 answers "?"): updates
// the capability flags and returns the profile steps of a recognised model. The window calls
// it only when a link is open. A recognised model clears the model flags before its profile
// sets its own, so one run never mixes two families' encodings.
UiSteps identifyFromReplies(const QStringList &replyList, RunState &state);

// The identity display that follows, link or not: the identity edits and two log lines, or the
// not-found texts with the settings locked.
UiSteps identityDisplay(const QStringList &replyList, const RunState &state);

// The debug page's model buttons and the profile each applies.
struct DebugModelButton
{
    const char *button;
    const char *caption;
    Model model;
};

inline constexpr std::array<DebugModelButton, 8> DebugModelButtons{{
    {"SpeedButton1", "64", Model::ZO64},
    {"SpeedButton2", "66", Model::ZI66},
    {"SpeedButton3", "74", Model::RI74},
    {"SpeedButton4", "84", Model::KT84},
    {"SpeedButton5", "94", Model::DI94},
    {"SpeedButton6", "104", Model::DA104},
    {"SpeedButton7", "114", Model::DA104}, // shares the handler of "104"
    {"SpeedButton8", "124", Model::ZA124},
}};

// The model a debug button applies; none for other names.
std::optional<Model> debugButtonModel(const QString &buttonName);

} // namespace kemrul
