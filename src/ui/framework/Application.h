#pragma once

#include <QApplication>

namespace korva {

// The console's application: an error that escapes an event handler is logged and shown in the
// error dialog instead of ending the program.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// What every window of the console relies on, set up once at start: Korva's icon for task bars
// and the tray, the desktop entry the desktop matches windows with ("korva"), and the catalogue
// of the user's language when the program carries one.
void PrepareApplication(QApplication& app);

} // namespace korva
