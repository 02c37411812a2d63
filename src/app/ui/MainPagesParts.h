#pragma once

// Shared pieces of the page builders; not for use outside the main pages.

#include "base/ui/IndicatorFrame.h"
#include "base/ui/RadioGroup.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace kemrul::ui::pages {

inline QString text(const char *utf8) { return QString::fromUtf8(utf8); }
// An operator text of the pages, marked with QT_TRANSLATE_NOOP("kemrul::MainPages", ...) where it
// is written, in the language of the windows.
inline QString caption(const char *utf8) { return QCoreApplication::translate("kemrul::MainPages", utf8); }

// A radio group of the option table, with its caption, items and initial selection.
RadioGroup *optionGroup(const char *name, QWidget *parent = nullptr);

// The indicator frame of that name, with its initial colour, around content.
IndicatorFrame *framed(const char *frameName, QWidget *content, QWidget *parent = nullptr);

QLineEdit *numberEdit(const char *name, QWidget *parent = nullptr);
QComboBox *listCombo(const char *name, const QStringList &items, QWidget *parent = nullptr);
QLabel *label(const char *caption, QWidget *parent = nullptr);
QGroupBox *groupBox(const char *name, const char *caption, QWidget *parent = nullptr);

QStringList outputPinItems();
QStringList inputPinItems();
QStringList pwmFrequencyItems();
QStringList startInputItems();

QWidget *buildOutputsPage();
QWidget *buildInputsPage();
QWidget *buildMpgPage();
QWidget *buildDebugPage();
QWidget *buildPinsPage();
QWidget *buildDriversPage();

} // namespace kemrul::ui::pages
