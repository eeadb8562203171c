/*
 * Sends each message to the sink when one is set, otherwise to a dated log file that the first
 * message opens. One recursive mutex guards both the sink and the TLog, so a thread that holds it
 * can call WriteLog again, as RestartLog does through WriteLogHeader. Destroying the TLog is what
 * ends a log: its destructor writes the closing line, and the next message for the file makes a
 * new TLog.
 */
#include "utLog.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/utOSVersion.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>
#include <mutex>

namespace korva {

namespace {

class TLog {
public:
    ~TLog() { Close(); }

    bool IsOpen() const { return m_file.isOpen(); }
    QString FileName() const { return m_file.fileName(); }

    // The first free "Log_yyyy_mm_dd #nnn.log" of today, created new.
    bool Open()
    {
        const QString folder = HomeDir() + QStringLiteral("log/");
        if (!ForceDirectories(folder))
            return false;
        const QDate today = QDate::currentDate();
        for (int n = 1; n < 100000; ++n) {
            const QString name =
                folder + QString::asprintf("Log_%.4d_%.2d_%.2d #%.3d.log", today.year(),
                                           today.month(), today.day(), n);
            if (QFile::exists(name))
                continue;
            m_file.setFileName(name);
            // NewOnly refuses a file that another process created since the exists() check, so two
            // runs do not end up in one file; the message being logged is dropped then.
            if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return false;
            Write(QStringLiteral("begin logging"));
            // Write closes the file when it fails, so the answer has to come from the file's state
            // and cannot be a plain true.
            return IsOpen();
        }
        return false;
    }

    void Write(const QString& text)
    {
        // Continuation lines are indented by 17 blanks under the 22-character time stamp.
        QByteArray entry =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() +
            "   ";
        QByteArray message = text.toUtf8();
        message.replace("\n", "\n                 ");
        entry += message + "\r\n";
        if (m_file.write(entry) != entry.size() || !m_file.flush())
            m_file.close(); // the next message opens a new file
    }

    void Close()
    {
        // A log that never opened, or that a failed write has closed, gets no closing line.
        if (!IsOpen())
            return;
        Write(QStringLiteral("end logging"));
        m_file.close();
    }

private:
    QFile m_file;
};

std::unique_ptr<TLog>& log()
{
    static std::unique_ptr<TLog> instance;
    return instance;
}

std::function<void(const QString&)>& sink()
{
    static std::function<void(const QString&)> current;
    return current;
}

// Worker threads log too: one message at a time, whole.
std::recursive_mutex& logMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

} // namespace

void WriteLog(const QString& text)
{
    std::lock_guard lock(logMutex());
    if (sink()) {
        // Runs under the lock. A sink must not call WriteLog itself: the recursive mutex lets its
        // own thread in, and the sink would be entered again without end.
        sink()(text);
        return;
    }
    if (!log())
        log() = std::make_unique<TLog>();
    if (!log()->IsOpen() && !log()->Open())
        return;
    log()->Write(text);
}

void WriteLog(const QString& text, const Error& cause)
{
    const QString why = cause.message().trimmed();
    WriteLog(why.isEmpty() ? text : text + QLatin1Char('\n') + why);
}

QString LogFileName()
{
    std::lock_guard lock(logMutex());
    return log() ? log()->FileName() : QString();
}

void CloseLog()
{
    std::lock_guard lock(logMutex());
    log().reset();
}

void RestartLog()
{
    // Held over both calls, so no other thread's message lands between the end of the old log and
    // the new header.
    std::lock_guard lock(logMutex());
    CloseLog();
    WriteLogHeader();
}

void WriteLogHeader()
{
    const QString rule = QLatin1Char('+') + QString(78, QLatin1Char('-')) + QLatin1Char('+');
    QString commandLine = QStringLiteral("Command Line:");
    for (const QString& argument : QCoreApplication::arguments())
        commandLine += QLatin1Char(' ') + argument;
    WriteLog(rule);
    WriteLog(QStringLiteral("Korva Version: %1").arg(QLatin1String(KORVA_VERSION)));
    WriteLog(QStringLiteral("Operating system: ") + GetOSVersionText());
    WriteLog(commandLine);
    WriteLog(rule);
}

void SetLogSink(std::function<void(const QString&)> newSink)
{
    std::lock_guard lock(logMutex());
    sink() = std::move(newSink);
}

} // namespace korva
