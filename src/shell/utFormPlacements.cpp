/*
 * Keeps a window's bounds, visibility and state in an ini file between runs. Construction and
 * SetPath both settle the file name and load at once, so the public fields hold file values or
 * defaults before a caller reads them. Capture then changes the fields in memory, and Save writes
 * them to the same file.
 */
#include "utFormPlacements.h"

#include "platform/Folders.h"
#include "platform/utLog.h"

#include <QSettings>

namespace korva {

TFormPlacement::TFormPlacement(const QSize& workArea) : m_workArea(workArea)
{
    SetPath(QString());
}

void TFormPlacement::SetPath(const QString& path)
{
    QString folder = path.isEmpty() ? HomeDir() : path;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    m_fileName = folder + QStringLiteral("placement.ini");
    Load();
}

void TFormPlacement::Load()
{
    const QSettings ini(m_fileName, QSettings::IniFormat);
    // Defaults leave a 20 pixel gap at the right and bottom: a 1920 x 1080 work area gives left
    // 1575, top 560, so the window ends at 1900 and 1060.
    const QRect defaults(m_workArea.width() - 345, m_workArea.height() - 520, 325, 500);
    Bounds = QRect(ini.value(QStringLiteral("form/left"), defaults.left()).toInt(),
                   ini.value(QStringLiteral("form/top"), defaults.top()).toInt(),
                   ini.value(QStringLiteral("form/width"), defaults.width()).toInt(),
                   ini.value(QStringLiteral("form/height"), defaults.height()).toInt());
    Visible = ini.value(QStringLiteral("form/visible"), true).toBool();
    const int state = ini.value(QStringLiteral("form/windowstate"), 0).toInt();
    // The range test comes before the cast, so a stored 3 or -1 becomes Normal instead of an enum
    // value without a name.
    WindowState = state >= 0 && state <= 2 ? TKWindowState(state) : TKWindowState::Normal;
}

void TFormPlacement::Capture(bool visible, TKWindowState state, const QRect& bounds)
{
    Visible = visible;
    WindowState = state;
    // A maximized or minimized window keeps the last normal rectangle, so there is a sensible size
    // to restore to.
    if (state == TKWindowState::Normal)
        Bounds = bounds;
}

void TFormPlacement::Save()
{
    QSettings ini(m_fileName, QSettings::IniFormat);
    ini.setValue(QStringLiteral("form/left"), Bounds.left());
    ini.setValue(QStringLiteral("form/top"), Bounds.top());
    ini.setValue(QStringLiteral("form/width"), Bounds.width());
    ini.setValue(QStringLiteral("form/height"), Bounds.height());
    ini.setValue(QStringLiteral("form/visible"), Visible);
    ini.setValue(QStringLiteral("form/windowstate"), int(WindowState));
    // QSettings delays its writes; sync forces them out now, so that status can report a failed
    // write.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        WriteLog(QStringLiteral("utFormPlacements: TFormPlacement.Save: Fail to save placements"));
}

} // namespace korva
