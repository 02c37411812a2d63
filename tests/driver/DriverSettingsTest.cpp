// The integrated drivers' lines of a settings file: written after the controls, checked as
// strictly as the controls, and a file of a unit with drivers is refused without them.

#include "driver/DriverHost.h"
#include "driver/DriverRegisters.h"
#include "driver/DriverSettings.h"

#include "base/Error.h"
#include "unit/Identification.h"
#include "unit/SettingsFile.h"

#include <gtest/gtest.h>

using namespace kemrul;

namespace {

// A host with no link and a closed port; DriverSettings is built on a host, but these tests only
// write and read settings text.
class NoLink : public DriverHost
{
public:
    Link *driverLink() override { return nullptr; }
    bool portOpen() override { return false; }
};

// The run state of a unit identified as DU76, whose settings files carry driver lines.
RunState du76()
{
    return CapabilitiesOfIdentity(QStringLiteral("DU76"));
}

// A DU76 file whose drivers hold distinct values.
QByteArray du76File(const DriverSettings &drivers)
{
    // The run table is global, so it is saved here and restored before returning: the file gets
    // the distinct values while the caller's records stay as they were.
    const DriverConfigTable kept = driverConfigs();
    // CfgId runs from 7 to 10 and CHOPCONF from 0x10000053 to 0x10000056 across the axes, so every
    // axis's lines differ. TPWMTHRS takes the largest twenty-bit value.
    for (int axis = 0; axis < DriverAxisCount; ++axis) {
        driverConfig(axis).CfgId = 7 + axis;
        UnpackRegisterImage(axis, DriverRegister::CHOPCONF, 0x10000053u + static_cast<std::uint32_t>(axis));
        UnpackRegisterImage(axis, DriverRegister::TPWMTHRS, 0x000FFFFFu);
    }
    ControlSnapshot controls;
    controls.itemIndex[QStringLiteral("OUT1")] = 2;
    controls.text[QStringLiteral("BreakDelay")] = QStringLiteral("10");
    SettingsFile file = SettingsFromControls(controls, du76(), QStringLiteral("0,12345678"), QStringLiteral("0,DU76"),
                                             drivers.held(du76()));
    // A fixed creation time keeps the text the same on every run.
    file.created = QStringLiteral("2026-12-12T20:00:00Z");
    driverConfigs() = kept;
    return SettingsFileText(file);
}

} // namespace

TEST(DriverSettings, FollowTheControlsAxisByAxisAndComeBackIntoTheRecords)
{
    NoLink host;
    DriverSettings drivers(host);
    const QByteArray text = du76File(drivers);
    const QList<QByteArray> lines = text.split('\n');
    // After splitting on LF, each line still ends in the CR of its CRLF. Axis X is 0, so its CfgId
    // 7 opens the driver lines, which follow the lines of the controls.
    const int first = static_cast<int>(lines.indexOf("DriverX.CfgId=7\r"));
    ASSERT_GT(first, 5);
    // Each axis has its CfgId and then ten registers in code order: 00 at +1, 6C at +8, and the
    // next axis's CfgId at +11.
    EXPECT_EQ(lines[first + 1], "DriverX.00=00000000\r") << "ten registers in code order follow the CfgId";
    EXPECT_EQ(lines[first + 8], "DriverX.6C=10000053\r");
    EXPECT_EQ(lines[first + 11], "DriverY.CfgId=8\r");

    const SettingsFile file = ParseSettingsText(text, QStringLiteral("du76.kset"), &drivers);
    const DriverConfigTable kept = driverConfigs();
    // Clearing the run table leaves apply alone responsible for the values checked below.
    driverConfigs() = DriverConfigTable{};
    drivers.apply(file, du76());
    // Axis 3 is A: CfgId 7 + 3 = 10 and CHOPCONF 0x10000053 + 3 = 0x10000056.
    EXPECT_EQ(driverConfig(3).CfgId, 10);
    EXPECT_EQ(driverConfig(3).image(DriverRegister::CHOPCONF), 0x10000056u);
    EXPECT_EQ(driverConfig(3).image(DriverRegister::TPWMTHRS), 0x000FFFFFu);
    const std::vector<SettingLine> held = drivers.held(du76());
    // Four axes of eleven lines each give 44, and they are the file's last 44 settings in the same
    // order.
    ASSERT_EQ(held.size(), 44u);
    for (std::size_t i = 0; i < held.size(); ++i) {
        const SettingLine &inFile = file.settings[file.settings.size() - held.size() + i];
        EXPECT_EQ(held[i].key + "=" + held[i].value, inFile.key + "=" + inFile.value);
    }
    driverConfigs() = kept;
}

TEST(DriverSettings, RefusesWhatTheDriversCannotTake)
{
    NoLink host;
    DriverSettings drivers(host);
    const QByteArray good = du76File(drivers);
    struct Case
    {
        const char *what;
        QByteArray from;
        QByteArray to;
        QString expected;
    };
    // Each case edits one line of the good file and expects the parse error to contain the given
    // text. The missing-line case removes the line along with its CRLF; the register and axis
    // cases turn a CfgId line into a key the drivers do not know.
    const Case cases[] = {
        {"negative CfgId", "DriverY.CfgId=8", "DriverY.CfgId=-8", QStringLiteral("DriverY.CfgId=-8: očekáváno celé číslo")},
        {"short image", "DriverX.6C=10000053", "DriverX.6C=1053", QStringLiteral("DriverX.6C=1053: očekáváno osm")},
        {"small letters", "DriverX.6C=10000053", "DriverX.6C=1000005a", QStringLiteral("DriverX.6C=1000005a")},
        {"threshold beyond twenty bits", "DriverA.13=000FFFFF", "DriverA.13=00100000", QStringLiteral("DriverA.13=00100000: hodnota je větší")},
        {"register the drivers do not have", "DriverZ.CfgId=9", "DriverZ.7F=00000000", QStringLiteral("neznámý klíč \"DriverZ.7F\"")},
        {"a fifth axis", "DriverZ.CfgId=9", "DriverB.CfgId=9", QStringLiteral("neznámý klíč \"DriverB.CfgId\"")},
        {"missing line", "DriverA.70=00000000\r\n", "", QStringLiteral("chybí řádek DriverA.70=")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray text = good;
        // The edit must find its text; otherwise the case would parse the good file and fail for
        // the wrong reason.
        ASSERT_TRUE(text.contains(c.from));
        text.replace(c.from, c.to);
        try {
            ParseSettingsText(text, QStringLiteral("du76.kset"), &drivers);
            ADD_FAILURE() << "accepted";
        } catch (const Error &e) {
            EXPECT_TRUE(e.text().contains(c.expected)) << e.text().toStdString();
        }
    }
    // Without a DriverSettings the same good file is refused, because its driver lines have no
    // reader.
    EXPECT_THROW(ParseSettingsText(good, QStringLiteral("du76.kset")), Error) << "a reader that keeps no drivers refuses them";
}

// A restore of some settings stores only the drivers of the axes it names.
TEST(DriverSettings, TheAxesNamedAreThoseWithADriverKey)
{
    // DriverAxesNamed returns one bit per axis named by a DriverX, DriverY, DriverZ or DriverA
    // key: X is bit 0, Y bit 1 and A bit 3. A repeated axis counts once, and Driver, DriverQ and
    // Drivers name no axis.
    const struct
    {
        QStringList keys;
        unsigned axes;
    } cases[] = {
        {{"OUT1", "DriverY.6C"}, 0b0010},
        {{"DriverX.CfgId", "DriverA.00", "DriverX.10"}, 0b1001},
        {{"OUT1", "Driver.00", "DriverQ.00", "Drivers"}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kemrul::DriverAxesNamed(c.keys), c.axes) << c.keys.join(',').toStdString();
}
