#pragma once

class QTabWidget;
class QTableWidget;

namespace kemrul::ui {

// Size of the main window's client area; the page control takes most of it.
constexpr int MainClientWidth = 879;
constexpr int MainClientHeight = 483;
constexpr int PageControlHeight = 400;

// Fills the page control with the six pages of the main window, in their order, and every
// control on them under its component name, with captions, items and initial selections.
// Names the page control "PageControl" when it has no name yet.
void buildMainPages(QTabWidget *pageControl);

// The input grid's start-up content: headings, input numbers, default names, "0" flags,
// column widths. Called at start-up before any read, never after one.
void setUpInputGrid(QTableWidget *grid);

} // namespace kemrul::ui
