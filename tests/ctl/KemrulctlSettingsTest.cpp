// kemrulctl backup, restore and diff end to end: separate processes, the simulated unit on a
// pseudo-terminal with its store in a file, so the stores of two units can be compared byte by byte.

#include "driver/DriverRegisters.h"
#include "driver/DriverTransfer.h"
#include "sim/UnitSim.h"
#include "support/CtlRun.h"
#include "support/UnitProcess.h"
#include "unit/ControlStore.h"
#include "unit/SettingsFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kemrul;
using namespace kemrul::test;

namespace {

// The identity the simulated unit answers for each fake model (after "0,").
QString identityOf(const FakeModel &model)
{
    return QLatin1String(model.identity).mid(2);
}

// A store file of the model holding every setting away from the factory values, written by the
// simulated unit's own firmware from the window's write list.
void writeDistinctiveStore(const FakeModel &model, const QString &path)
{
    RunState state = stateOf(QLatin1String(model.name));
    ControlStore controls(state, windowDefaults());
    controls.apply(distinctiveSettings());
    sim::UnitConfig config;
    config.identity = identityOf(model).toLatin1();
    config.storePath = path;
    sim::UnitSim unit(config);
    for (const QString &command : BuildWriteList(controls.controls(), state))
        ASSERT_EQ(unit.handleLine("!0" + command.toLatin1()), QByteArray("0,")) << command.toStdString();
    if (!state.ModelFlags.has(ModelFamily::DU76))
        return;
    // Every axis's CfgId and registers in the unit's copy, each value its own.
    for (int axis = 0; axis < DriverAxisCount; ++axis) {
        auto store = [&](const QString &code, std::uint32_t value) {
            const QString command = DriverCommand(axis, QStringLiteral("EW"), code, HexText(value)).trimmed();
            ASSERT_TRUE(unit.handleLine(command.toLatin1()).has_value()) << command.toStdString();
        };
        store(DriverCfgIdCode, 40 + static_cast<std::uint32_t>(axis));
        std::uint32_t value = 0x1000 * static_cast<std::uint32_t>(axis + 1);
        for (const DriverRegister reg : driverRegistersByCode())
            store(QLatin1String(driverRegisterRow(reg).codeText), value += 0x111);
    }
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList onPort(const UnitProcess &unit, const QStringList &args)
{
    return QStringList{"--port", unit.link(), "--timeout", "500"} + args;
}

// A unit of the model holding distinctive settings, backed up into `file` by kemrulctl.
void backUpDistinctiveUnit(const FakeModel &model, const QTemporaryDir &dir, const QString &file)
{
    const QString store = dir.filePath("a.store");
    writeDistinctiveStore(model, store);
    UnitProcess a({"--store", store}, identityOf(model));
    ASSERT_TRUE(a.ready());
    ASSERT_EQ(kemrulctl(onPort(a, {"backup", file})).exitCode, 0);
}

} // namespace

TEST(KemrulctlSettings, BackupOfOneUnitRestoredIntoAFreshOneGivesTheSameStoreForEveryModel)
{
    for (const FakeModel &model : kFakeModels) {
        SCOPED_TRACE(model.name);
        QTemporaryDir dir;
        const QString storeA = dir.filePath("a.store");
        const QString storeB = dir.filePath("b.store");
        const QString file = dir.filePath("a%4.kset"); // a per cent sign in a name is no placeholder
        writeDistinctiveStore(model, storeA);
        {
            UnitProcess a({"--store", storeA, "--id", "11112222"}, identityOf(model));
            ASSERT_TRUE(a.ready());
            const CtlRun r = kemrulctl(onPort(a, {"backup", file}));
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            EXPECT_TRUE(r.out.value(0).startsWith("backup: " + file)) << r.out.join('\n').toStdString();
        }
        UnitProcess b({"--store", storeB, "--id", "33334444"}, identityOf(model));
        ASSERT_TRUE(b.ready());
        const CtlRun diffBefore = kemrulctl(onPort(b, {"diff", file}));
        EXPECT_EQ(diffBefore.exitCode, 1) << "a fresh unit differs from the backup";
        EXPECT_FALSE(diffBefore.out.isEmpty());

        const CtlRun restore = kemrulctl(onPort(b, {"restore", file, "--verify"}));
        ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString() << restore.out.join('\n').toStdString();
        EXPECT_EQ(restore.out.value(1), "verified: the unit holds every setting of the file");
        // Nothing is said about edits the model has not.
        EXPECT_EQ(restore.err, QString()) << restore.err.toStdString();

        const CtlRun diffAfter = kemrulctl(onPort(b, {"diff", file}));
        EXPECT_EQ(diffAfter.exitCode, 0) << diffAfter.out.join('\n').toStdString();
        EXPECT_TRUE(diffAfter.out.isEmpty());
        EXPECT_EQ(fileBytes(storeB), fileBytes(storeA)) << "the unit's image and its copies of the driver registers";
        if (model.family == ModelFamily::DU76) {
            EXPECT_TRUE(fileBytes(file).contains("\r\nDriverZ.CfgId=42\r\n")) << fileBytes(file).toStdString();
        }
    }
}

TEST(KemrulctlSettings, AFileOfAnotherModelIsRefusedWithExitTwoAndNothingWritten)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("du76.kset");
    {
        UnitProcess du76({}, QStringLiteral("DU76"));
        ASSERT_TRUE(du76.ready());
        ASSERT_EQ(kemrulctl(onPort(du76, {"backup", file})).exitCode, 0);
    }
    const QString store = dir.filePath("zo64.store");
    UnitProcess zo64({"--store", store}, QStringLiteral("ZO64"));
    ASSERT_TRUE(zo64.ready());
    for (const char *command : {"restore", "diff"}) {
        SCOPED_TRACE(command);
        const CtlRun r = kemrulctl(onPort(zo64, {command, file}));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains("patří jednotce DU76, připojena je jednotka ZO64")) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(store)) << "the unit's store was never changed";

    QFile broken(dir.filePath("broken.kset"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray("\x7f" "ELF\x02\x01\x01", 7));
    broken.close();
    const CtlRun r = kemrulctl(onPort(zo64, {"restore", broken.fileName()}));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("broken.kset, řádek 1:")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(store));
}

TEST(KemrulctlSettings, AUnitThatStopsHalfWayIsToldAndDiffShowsWhatItHolds)
{
    QTemporaryDir dir;
    const FakeModel &model = fakeModel("ZO64MPG");
    const QString file = dir.filePath("a.kset");
    backUpDistinctiveUnit(model, dir, file);
    const QByteArray backup = fileBytes(file);

    UnitProcess b({"--silent", "EFW30*"}, identityOf(model));
    ASSERT_TRUE(b.ready());
    const CtlRun restore = kemrulctl(onPort(b, {"restore", file, "--verify"}));
    EXPECT_EQ(restore.exitCode, 1);
    EXPECT_TRUE(restore.err.contains("the unit did not confirm 15 of 29 commands: EFW30,2.500000 EFW34,100.000000"))
        << restore.err.toStdString();
    EXPECT_EQ(fileBytes(file), backup);

    // The settings before the silent command arrived; from there on the unit keeps its own.
    const CtlRun diff = kemrulctl(onPort(b, {"diff", file}));
    EXPECT_EQ(diff.exitCode, 1);
    EXPECT_FALSE(diff.out.join('\n').contains("OUT1:")) << diff.out.join('\n').toStdString();
    EXPECT_FALSE(diff.out.join('\n').contains("HiLimitZ:"));
    EXPECT_TRUE(diff.out.contains("GearX: unit \"350.000000\" file \"2.500000\"")) << diff.out.join('\n').toStdString();
}

namespace {

// A settings file of the model with every setting away from the factory values, and `changes`
// on top of them.
void writeSettingsFile(const QString &path, const char *model, const UiSteps &changes = {})
{
    RunState state = stateOf(QLatin1String(model));
    ControlStore controls(state, windowDefaults());
    controls.apply(distinctiveSettings());
    controls.apply(changes);
    SettingsFile file = SettingsFromControls(controls.controls(), state, QStringLiteral("0,11112222"),
                                             QLatin1String(fakeModel(QLatin1String(model)).identity));
    WriteSettingsFile(path, file);
}

} // namespace

TEST(KemrulctlSettings, DiffOfTwoFilesNeedsNoUnit)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.kset");
    const QString b = dir.filePath("b.kset");
    const QString other = dir.filePath("da104.kset");
    writeSettingsFile(a, "ZO64MPG");
    writeSettingsFile(b, "ZO64MPG", {UiStep::selectItem("OUT1", 3), UiStep::setText("GearY", "42.000000")});
    writeSettingsFile(other, "DA104");

    // No --port and nothing behind any port: the files alone.
    const CtlRun same = kemrulctl({"diff", a, a});
    EXPECT_EQ(same.exitCode, 0) << same.err.toStdString();
    EXPECT_TRUE(same.out.isEmpty());

    const CtlRun different = kemrulctl({"diff", a, b});
    EXPECT_EQ(different.exitCode, 1) << different.err.toStdString();
    EXPECT_EQ(different.out, (QStringList{"OUT1: a.kset \"7\" b.kset \"3\"", "GearY: a.kset \"100.000000\" b.kset \"42.000000\""}));

    const CtlRun refused = kemrulctl({"diff", a, other});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains("patří jednotce DA104")) << refused.err.toStdString();
}

TEST(KemrulctlSettings, RestoreOnlyWritesTheNamedSettings)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.kset");
    writeSettingsFile(file, "ZO64MPG");
    UnitProcess unit({}, QStringLiteral("ZO64MPG"));
    ASSERT_TRUE(unit.ready());
    const CtlRun before = kemrulctl(onPort(unit, {"diff", file}));
    ASSERT_EQ(before.exitCode, 1);
    for (const char *key : {"OUT1:", "GearX:", "StrGridVstupy.Povoleno:", "HiLimitX:"})
        ASSERT_TRUE(before.out.join('\n').contains(QLatin1String(key))) << key;

    const CtlRun unknown = kemrulctl(onPort(unit, {"restore", file, "--only", "OUT1,NoSuchKey"}));
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains("NoSuchKey")) << unknown.err.toStdString();

    const CtlRun restore = kemrulctl(onPort(unit, {"restore", file, "--only", "OUT1,GearX,StrGridVstupy.Povoleno", "--verify"}));
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString() << restore.out.join('\n').toStdString();
    // The input column rides on two registers: its low and its high byte.
    EXPECT_TRUE(restore.out.value(0).contains("(4 commands confirmed)")) << restore.out.join('\n').toStdString();

    const QString after = kemrulctl(onPort(unit, {"diff", file})).out.join('\n');
    for (const char *key : {"OUT1:", "GearX:", "StrGridVstupy.Povoleno:"})
        EXPECT_FALSE(after.contains(QLatin1String(key))) << key << " " << after.toStdString();
    EXPECT_TRUE(after.contains("HiLimitX:")) << "a setting not named stays as the unit had it";
}

// A refusal ("1,") is no confirmation: the restore says so with exit 1, and its count takes in
// every command sent, the driver stores before the write list too.
TEST(KemrulctlSettings, RefusedWritesAreNotARestoreAndAreCountedAmongAllSent)
{
    QTemporaryDir dir;
    const FakeModel &model = fakeModel("DU76");
    const QString file = dir.filePath("a.kset");
    backUpDistinctiveUnit(model, dir, file);
    UnitProcess clean({}, identityOf(model));
    ASSERT_TRUE(clean.ready());
    const CtlRun confirmed = kemrulctl(onPort(clean, {"restore", file}));
    ASSERT_EQ(confirmed.exitCode, 0) << confirmed.err.toStdString();
    ASSERT_EQ(confirmed.out.size(), 1);
    // "(N commands confirmed)": N counts the write list and the 44 driver stores.
    const QString total = confirmed.out[0].section('(', -1).section(' ', 0, 0);
    ASSERT_GT(total.toInt(), 44);

    UnitProcess b({"--refuse", "EW05*", "MYEW6C*"}, identityOf(model));
    ASSERT_TRUE(b.ready());
    const CtlRun restore = kemrulctl(onPort(b, {"restore", file}));
    EXPECT_EQ(restore.exitCode, 1);
    EXPECT_TRUE(restore.out.filter("restored").isEmpty()) << restore.out.join('\n').toStdString();
    EXPECT_TRUE(restore.err.contains(QStringLiteral("the unit did not confirm 2 of %1 commands: !0MYEW6C,").arg(total)))
        << restore.err.toStdString();
    EXPECT_TRUE(restore.err.contains(" EW05,")) << restore.err.toStdString();
}
