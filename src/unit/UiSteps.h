#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

namespace kemrul {

// A plain picture of the window's controls, gathered by name (the component names of the
// operator documentation) so that the core can build lists and decode replies without windows.
struct ControlSnapshot
{
    QHash<QString, int> itemIndex;              // radio groups and combo boxes; -1 = nothing selected
    QHash<QString, QString> text;               // edits
    QHash<QString, bool> checked;               // lone radio buttons (RadioPolarityNormal, ...)
    QHash<QString, QVector<QStringList>> cells; // grids: cells[name][row][column]

    int item(const QString &name) const { return itemIndex.value(name, -1); }
    QString textOf(const QString &name) const { return text.value(name); }
    bool isChecked(const QString &name) const { return checked.value(name, false); }
    QString cell(const QString &name, int row, int column) const
    {
        const auto grid = cells.value(name);
        if (row < 0 || row >= grid.size() || column < 0 || column >= grid[row].size())
            return {};
        return grid[row][column];
    }
    // Sets one cell, growing the grid to hold it.
    void setCell(const QString &name, int row, int column, const QString &value)
    {
        auto &grid = cells[name];
        if (grid.size() <= row)
            grid.resize(row + 1);
        while (grid[row].size() <= column)
            grid[row] << QString();
        grid[row][column] = value;
    }
};

// One thing the window must do. The core returns them in order; the window applies them one by
// one, so that the controls' own change handlers run between them exactly as for an operator.
struct UiStep
{
    enum class Kind {
        SelectItem,     // control, index (-1 clears the selection)
        SetText,        // control, text
        SetCell,        // control, row, column, text
        SetChecked,     // control, flag
        SetItemText,    // control, index, text: rename one item of a group or combo
        Enable,         // control, flag
        ShowPage,       // page control tab, flag
        ShowPicture,    // picture, flag
        FrameColour,    // indicator frame, colour (0xRRGGBB)
        SetTextColour,  // control, colour (0xRRGGBB); -1 = the system's window-text colour
        Log,            // activity-log line: text
        LogControlText, // activity-log line: text followed by the control's text as it is now
        Call,           // run a named window action: text ("MarkStartInput", "ApplyMpgUsage", ...)
    };

    Kind kind;
    QString control;
    int index = -1;
    int row = 0;
    int column = 0;
    QString text{};
    bool flag = false;
    int colour = 0;

    static UiStep selectItem(const QString &c, int i) { UiStep s{Kind::SelectItem, c}; s.index = i; return s; }
    static UiStep setText(const QString &c, const QString &t) { UiStep s{Kind::SetText, c}; s.text = t; return s; }
    static UiStep setCell(const QString &c, int r, int col, const QString &t) { UiStep s{Kind::SetCell, c}; s.row = r; s.column = col; s.text = t; return s; }
    static UiStep setChecked(const QString &c, bool f) { UiStep s{Kind::SetChecked, c}; s.flag = f; return s; }
    static UiStep setItemText(const QString &c, int i, const QString &t) { UiStep s{Kind::SetItemText, c}; s.index = i; s.text = t; return s; }
    static UiStep enable(const QString &c, bool f) { UiStep s{Kind::Enable, c}; s.flag = f; return s; }
    static UiStep showPage(const QString &c, bool f) { UiStep s{Kind::ShowPage, c}; s.flag = f; return s; }
    static UiStep showPicture(const QString &c, bool f) { UiStep s{Kind::ShowPicture, c}; s.flag = f; return s; }
    static UiStep frameColour(const QString &c, int rgb) { UiStep s{Kind::FrameColour, c}; s.colour = rgb; return s; }
    static UiStep textColour(const QString &c, int rgb) { UiStep s{Kind::SetTextColour, c}; s.colour = rgb; return s; }
    static UiStep log(const QString &t) { UiStep s{Kind::Log, {}}; s.text = t; return s; }
    static UiStep logControlText(const QString &t, const QString &c) { UiStep s{Kind::LogControlText, c}; s.text = t; return s; }
    static UiStep call(const QString &action) { UiStep s{Kind::Call, {}}; s.text = action; return s; }
};

using UiSteps = std::vector<UiStep>;

} // namespace kemrul
