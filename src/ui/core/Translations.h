#pragma once
// The program speaks Japanese; Qt's own dialogs (open, save, folder choice) are made to speak
// it too, from Qt's translations installed on the system.
#include <QString>

namespace quavix::ui {

// Loads Qt's Japanese texts into the application. Answers false when they are not installed
// (the standard dialogs then stay in English).
bool InstallQtTranslations();

} // namespace quavix::ui
