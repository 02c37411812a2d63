#pragma once

#include <QString>
#include <functional>

namespace kemrul {

class DriverDialog;

// Draws the driver dialog for axis X on the page with this caption into a picture, off screen:
// after one status poll, and on the terminal page after one command has been answered.
// `definition`, when not empty, is a definition file loaded into axis X first. `done` gets
// whether the picture was written.
void grabDriverDialog(DriverDialog &dialog, const QString &pageCaption, const QString &definition,
                      const QString &path, std::function<void(bool)> done);

} // namespace kemrul
