#pragma once

#include "base/RunState.h"
#include "unit/UiSteps.h"

#include <optional>

namespace kemrul {

class TransactionEngine;
struct SettingsFile;
class SettingsSection;

// What the read, save, restart and factory-value flows need of the main window. The window
// implements it; tests implement it over plain data.
class UnitWindow
{
public:
    virtual ~UnitWindow() = default;
    virtual RunState &state() = 0;
    virtual TransactionEngine &engine() = 0;
    // The controls as they are now.
    virtual ControlSnapshot snapshot() = 0;
    // Applies the steps in order; the controls' own change handlers run between them.
    virtual void apply(const UiSteps &steps) = 0;
    // Runs the "check" transaction and applies its outcome (flags, profile, identity display).
    virtual void IdentifyUnit() = 0;
    // Index of the page shown, counting hidden pages (1 is the inputs page).
    virtual int activePageIndex() = 0;
    // The input-status poll timer.
    virtual void setPollTimerEnabled(bool on) = 0;
    // Units with integrated drivers; these arrive with the driver work.
    virtual void ReloadDriverAxis(int axis) { (void)axis; }
    virtual void UpdateDriverLabels() {}
    // The settings the last complete read brought from the unit, kept for the backup written
    // before each save; null for a window that keeps none.
    virtual std::optional<SettingsFile> *lastReadSettings() { return nullptr; }
    // Settings-file lines the window keeps beyond its controls (the integrated drivers); null
    // when it keeps none.
    virtual SettingsSection *settingsSection() { return nullptr; }
    // The unit now holds these settings (a complete read, a save it confirmed): what the
    // controls show beyond them is the operator's unsaved work.
    virtual void settingsHeld(const SettingsFile &held) { (void)held; }
};

} // namespace kemrul
