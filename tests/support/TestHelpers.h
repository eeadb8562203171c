#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace korva::test {

// The message of the korva::Error that f raises, or a null string when it raises none.
QString errorOf(const std::function<void()>& f);

QByteArray hex(const char* text);
// The stream primitives, for golden bytes written by hand.
QByteArray wide(const QString& text);
QByteArray integer(int32_t value);

// Damages a saved store whose last four bytes are a count of zero items as found in the wild:
// the count becomes 0x7fffffff and two stray bytes follow. The damaged bytes, or none on failure.
QByteArray damageWithRunawayCount(const QString& path);

QByteArray readFile(const QString& path);
bool writeFile(const QString& path, const QByteArray& data);

// Runs a program to its end; true when it exited with 0.
bool runProgram(const QString& program, const QStringList& arguments);
// An Ed25519 key pair for signing updates: PEM files privateKey and publicKey.
bool makeSigningKey(const QString& privateKey, const QString& publicKey);
// Signs each file on its own with the key: FILE.sig beside each, as a manifest is signed (or
// as a file might be, which no installation takes for a digest).
bool signFiles(const QString& privateKey, const QStringList& files);
// Publishes an update with scripts/sign-update.sh: the digests of the files go into the
// manifest, which is numbered (serial, or the script's own choice when 0) and signed.
bool publishUpdate(const QString& privateKey, const QString& manifest,
                   const QStringList& files = {}, qint64 serial = 0);

} // namespace korva::test

#include <QTemporaryDir>

namespace korva::test {

// A fresh home folder for the console's files (KORVA_HOME) for as long as it lives.
class TemporaryHome {
public:
    TemporaryHome() { qputenv("KORVA_HOME", m_dir.path().toUtf8()); }
    ~TemporaryHome() { qunsetenv("KORVA_HOME"); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace korva::test

#include <QStringList>

namespace korva::test {

// Collects the program log's messages instead of writing files, for as long as it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    QStringList Lines;
};

// A fresh home folder and a captured program log, for one test function.
struct HomeAndLog {
    TemporaryHome Home;
    LogCapture Log;
};

} // namespace korva::test
