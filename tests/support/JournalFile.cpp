/*
 * Finds the journal writer, puts entries into its input format and pipes them to it;
 * appendJournal() is the step that uses the other two.
 */
#include "JournalFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>

namespace korva::test {

QString journalWriter()
{
    for (const char* path :
         {"/lib/systemd/systemd-journal-remote", "/usr/lib/systemd/systemd-journal-remote"})
        if (QFile::exists(QLatin1String(path)))
            return QLatin1String(path);
    return {};
}

QByteArray exportText(const QList<Entry>& entries)
{
    // Kept across calls: the boot ID is the same for each entry, so entries appended later still
    // get a higher monotonic time.
    static qint64 monotonic = 0;
    QByteArray out;
    // The binary form, so values may hold line breaks.
    auto field = [&out](const char* name, const QByteArray& value) {
        if (value.isEmpty())
            return;
        // The value web1 of _HOSTNAME becomes the name, a line feed, the length 4 as eight
        // little-endian bytes, web1 and a line feed.
        const quint64 size = qToLittleEndian(quint64(value.size()));
        out += name;
        out += '\n';
        out.append(reinterpret_cast<const char*>(&size), sizeof size);
        out += value;
        out += '\n';
    };
    for (const Entry& e : entries) {
        // Seconds become microseconds: 5 is written as 5000000.
        out += "__REALTIME_TIMESTAMP=" + QByteArray::number(e.second * 1000000) + '\n';
        out += "__MONOTONIC_TIMESTAMP=" + QByteArray::number(++monotonic) + '\n';
        out += "_BOOT_ID=0123456789abcdef0123456789abcdef\n";
        field("_HOSTNAME", e.host);
        field("SYSLOG_IDENTIFIER", e.ident);
        field("_COMM", e.comm);
        field("SYSLOG_PID", e.pid);
        field("MESSAGE", e.message);
        // A blank line ends the entry.
        out += '\n';
    }
    return out;
}

bool appendJournal(const QString& folder, const QList<Entry>& entries)
{
    if (!QDir().mkpath(folder))
        return false;
    QProcess writer;
    writer.start(journalWriter(),
                 {QStringLiteral("--output=%1/test.journal").arg(folder), QStringLiteral("-")});
    if (!writer.waitForStarted(5000))
        return false;
    writer.write(exportText(entries));
    // The writer reads standard input to its end, so it would not finish without this.
    writer.closeWriteChannel();
    return writer.waitForFinished(30000) && writer.exitStatus() == QProcess::NormalExit &&
           writer.exitCode() == 0;
}

} // namespace korva::test
