/*
 * Runs a check-only update engine from a timer and tells the console when a check finds items. The
 * address comes from url.dat; without an allowed one no checker is made. The timer and the engine
 * take turns: Tick stops the timer and starts a run, and the engine's finish event starts the
 * timer again. The first check therefore comes one full interval after construction.
 */
#include "utUpdateChecker.h"

#include "platform/Folders.h"
#include "platform/utLog.h"
#include "update/LmVerify.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace korva {

QString ReadUpdateUrl(const QString& urlDatFile)
{
    QFile file(urlDatFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The first match wins, even with an empty value, and the split is at the first "=":
        // "UPDATE=a=b" gives "a=b".
        if (eq >= 0 && line.left(eq).compare(QLatin1String("update"), Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

bool IsUpdateUrlAllowed(const QString& url)
{
    const QString scheme = QUrl(url.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

TKUpdateChecker::TKUpdateChecker(const QString& manifestUrl, int intervalMs,
                                 const QString& programDir)
    : m_url(manifestUrl)
{
    QString app = programDir;
    while (app.endsWith(QLatin1Char('/')))
        app.chop(1);
    m_engine.Folders = {app, QStringLiteral("/usr"), QStringLiteral("/usr/lib")};
    m_engine.ProgramPath =
        QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    m_engine.TrustedKey = TrustedUpdateKey(programDir);
    const QString self = m_engine.ProgramPath;
    // Only the running program has a known version here; other paths get an empty one.
    m_engine.FileVersion = [self](const QString& path) {
        return QFileInfo(path).absoluteFilePath() == self ? QStringLiteral(KORVA_VERSION)
                                                          : QString();
    };
    m_engine.OnAnalyzed = [this](TLmAutoUpdateEngine* engine) {
        if (!engine->Items().isEmpty() && OnNotify)
            OnNotify();
    };
    // The next check follows whatever this one's outcome: a network error must not end the
    // checks for the rest of the session.
    m_engine.OnFinish = [this](TLmAutoUpdateEngine* engine) {
        if (OnCheckFinished)
            OnCheckFinished(engine);
        // Restarted last, so IsWaiting is still false inside OnCheckFinished. The engine is
        // declared after the timer and destroyed before it, so the timer is still there for this
        // handler.
        m_timer.start();
    };
    m_timer.setInterval(intervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    m_timer.start();
}

void TKUpdateChecker::Tick()
{
    // Stopped so that a check longer than the interval is not cut short by the next Execute.
    m_timer.stop();
    m_engine.ManifestUrl = m_url;
    m_engine.CheckOnly = true;
    m_engine.Execute();
}

namespace {

std::unique_ptr<TKUpdateChecker>& checker()
{
    static std::unique_ptr<TKUpdateChecker> instance;
    return instance;
}

} // namespace

// Null before initialization, after finalization, and when url.dat gave no allowed address.
TKUpdateChecker* UpdateChecker()
{
    return checker().get();
}

void InitializeUpdateChecker()
{
    const QString url = ReadUpdateUrl(ProgramDir() + QStringLiteral("url.dat"));
    if (url.isEmpty())
        return;
    if (!IsUpdateUrlAllowed(url)) {
        WriteLog(QStringLiteral(
            "utUpdateChecker: initialization: url.dat names no http or https address"));
        return;
    }
    checker() = std::make_unique<TKUpdateChecker>(url, TKUpdateChecker::kDayMs, ProgramDir());
}

void FinalizeUpdateChecker()
{
    // Destroying the checker also stops a check in progress, through the engine's destructor.
    checker().reset();
}

} // namespace korva
