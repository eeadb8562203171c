#pragma once

// The main window's placement between runs: placement.ini, section "form".

#include <QRect>
#include <QSize>
#include <QString>

namespace korva {

enum class TKWindowState : int { Normal = 0, Minimized = 1, Maximized = 2 };

class TFormPlacement {
public:
    // workArea: the screen's work area, for the defaults near its bottom-right corner.
    explicit TFormPlacement(const QSize& workArea);

    // An empty path means the home folder. Setting it reads the file (or takes the defaults).
    void SetPath(const QString& path);
    QString FileName() const { return m_fileName; }

    QRect Bounds;
    bool Visible = true;
    TKWindowState WindowState = TKWindowState::Normal;

    // What the window shows when it is destroyed: its bounds count only in the normal state.
    void Capture(bool visible, TKWindowState state, const QRect& bounds);
    // Writes all six keys; a failure is logged.
    void Save();

private:
    void Load();
    QSize m_workArea;
    QString m_fileName;
};

} // namespace korva
