#pragma once

#include "driver/DriverHost.h"
#include "driver/DriverRegisters.h"
#include "driver/ui/DriverDialog.h"
#include "link/Async.h"
#include "support/SimUnit.h"
#include "support/UiTestHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <gtest/gtest.h>
#include <memory>

namespace kemrul::test {

// The window around the dialog: a link (the simulated unit's, when a test starts one), the
// port-open flag and the motor labels.
class DialogHost : public DriverHost
{
public:
    Link *link = nullptr;
    bool open = false;
    QMap<int, QString> motorNames;
    DriverDialog *dialog = nullptr;

    Link *driverLink() override { return link; }
    bool portOpen() override { return open; }
    void showMotorName(int axis, const QString &name) override { motorNames[axis] = name; }
    void ShowDriverConfig(int axis) override
    {
        if (dialog)
            dialog->ShowDriverConfig(axis);
    }
};

class DriverDialogTest : public ::testing::Test
{
protected:
    UiEnvironment env;
    DialogHost host;
    std::unique_ptr<DriverDialog> dialog;

    void SetUp() override
    {
        driverConfigs() = DriverConfigTable{};
        driverMarks() = DriverMarks{};
        dialog = std::make_unique<DriverDialog>(host);
        host.dialog = dialog.get();
    }
    void TearDown() override
    {
        host.dialog = nullptr;
        dialog.reset();
        AsyncClose();
        driverConfigs() = DriverConfigTable{};
        driverMarks() = DriverMarks{};
    }

    // A simulated unit on COM1, reached through the utility's own serial link.
    std::unique_ptr<SimUnit> startUnit(const QByteArray &identity = "DU76")
    {
        auto unit = std::make_unique<SimUnit>(identity);
        EXPECT_TRUE(AsyncOpen(unit->portName(), 115200, 'n', 1, 8));
        host.link = &asyncLink();
        host.open = true;
        host.exchangeTimeoutMs = 40; // roomy for a busy machine; the poll still steps per register
        return unit;
    }

    void showFor(int axis)
    {
        dialog->setCurrentAxis(axis);
        dialog->show();
    }
    // The operator's click in the page list.
    void choosePage(const QString &caption)
    {
        const auto items = dialog->LboxTabs->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << caption.toStdString();
        dialog->LboxTabsClick(dialog->LboxTabs->row(items.front()));
    }
    // The operator's choice of a list entry.
    void choose(const char *name, int position)
    {
        auto *combo = dialog->control<QComboBox>(QLatin1String(name));
        ASSERT_NE(combo, nullptr) << name;
        combo->setCurrentIndex(position);
        emit combo->activated(position);
    }
    // The operator's typing that leaves the edit with this text.
    void type(const char *name, const QString &text)
    {
        auto *edit = dialog->control<QLineEdit>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(text);
        emit edit->textEdited(text);
    }
    QString textOf(const char *name) const
    {
        auto *edit = dialog->control<QLineEdit>(QLatin1String(name));
        return edit ? edit->text() : QStringLiteral("<missing>");
    }
};

} // namespace kemrul::test
