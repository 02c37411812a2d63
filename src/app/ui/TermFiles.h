#pragma once

namespace kemrul {
class TTermForm;
}

namespace kemrul::ui {

// Wires the main window's definition files: the pins page's list and buttons, the drivers
// page's machine definitions and motor picker, and the "z PELMAR" import.
void connectDefinitionFiles(TTermForm &window);

// Fills the definition-file lists from the definitions folder.
void refreshDefinitionLists(TTermForm &window);

} // namespace kemrul::ui
