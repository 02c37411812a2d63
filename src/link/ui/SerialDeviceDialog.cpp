/*
 * Lists the system's serial devices with path, description and maker next to a COM-name chooser.
 * The caller runs exec(), then reads chosenPath and chosenComNumber once it is accepted. The first
 * row starts current and the combo starts on the caller's COM number, so accepting at once puts
 * the first device behind that name.
 */
#include "link/ui/SerialDeviceDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kemrul {

namespace {

// The same eight COM names as the port setup dialog.
constexpr int ComCount = 8;

} // namespace

SerialDeviceDialog::SerialDeviceDialog(const QList<SerialDeviceEntry> &devices, int comNumber, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SerialDeviceDialog"));
    setWindowTitle(tr("Jiné zařízení"));

    ListDevices = new QTreeWidget(this);
    ListDevices->setObjectName(QStringLiteral("ListDevices"));
    ListDevices->setColumnCount(3);
    ListDevices->setHeaderLabels({tr("Zařízení"), tr("Popis"), tr("Výrobce")});
    ListDevices->setRootIsDecorated(false);
    ListDevices->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListDevices->setSelectionMode(QAbstractItemView::SingleSelection);
    ListDevices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListDevices->setMinimumSize(640, 180);
    for (const SerialDeviceEntry &d : devices) {
        auto *row = new QTreeWidgetItem(ListDevices);
        row->setText(0, d.path);
        row->setText(1, d.description);
        row->setText(2, d.manufacturer);
        // The node too, when the stable name hides it.
        row->setToolTip(0, d.path == d.node ? d.path : d.path + QStringLiteral("\n→ ") + d.node);
    }
    ListDevices->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListDevices->resizeColumnToContents(1);
    ListDevices->resizeColumnToContents(2);
    // A current row from the start makes chosenPath non-empty whenever any device is listed.
    if (ListDevices->topLevelItemCount() > 0)
        ListDevices->setCurrentItem(ListDevices->topLevelItem(0));

    CboxComSlot = new QComboBox(this);
    CboxComSlot->setObjectName(QStringLiteral("CboxComSlot"));
    for (int n = 1; n <= ComCount; ++n)
        CboxComSlot->addItem(QStringLiteral("COM%1").arg(n));
    // An out-of-range comNumber such as 0 or 9 starts on COM1.
    CboxComSlot->setCurrentIndex(comNumber >= 1 && comNumber <= ComCount ? comNumber - 1 : 0);

    BtnAssign = new QPushButton(tr("Přiřadit"), this);
    BtnAssign->setObjectName(QStringLiteral("BtnAssign"));
    BtnAssign->setDefault(true);
    // With no devices there is nothing to assign, so Assign stays disabled.
    BtnAssign->setEnabled(ListDevices->topLevelItemCount() > 0);
    BtnCancel = new QPushButton(tr("Zrušit"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto *slot = new QHBoxLayout;
    slot->addWidget(new QLabel(tr("Vybrané zařízení bude portem"), this));
    slot->addWidget(CboxComSlot);
    slot->addStretch();
    slot->addWidget(BtnAssign);
    slot->addWidget(BtnCancel);
    auto *main = new QVBoxLayout(this);
    main->addWidget(new QLabel(devices.isEmpty() ? tr("Systém nemá žádné sériové zařízení.")
                                                 : tr("Sériová zařízení, která systém má:"),
                               this));
    main->addWidget(ListDevices);
    main->addLayout(slot);

    connect(BtnAssign, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click has already made that row current, so chosenPath returns it.
    connect(ListDevices, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString SerialDeviceDialog::chosenPath() const
{
    const QTreeWidgetItem *item = ListDevices->currentItem();
    return item ? item->text(0) : QString();
}

int SerialDeviceDialog::chosenComNumber() const
{
    // The combo always holds eight items, so indexes 0 .. 7 give 1 .. 8.
    return CboxComSlot->currentIndex() + 1;
}

} // namespace kemrul
