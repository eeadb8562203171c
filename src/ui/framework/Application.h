#pragma once

class QApplication;

namespace korva {

// What every window of the console relies on, set up once at start: Korva's icon for task bars
// and the tray, the desktop entry the desktop matches windows with ("korva"), and the catalogue
// of the user's language when the program carries one.
void PrepareApplication(QApplication& app);

} // namespace korva
