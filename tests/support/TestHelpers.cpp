/*
 * Small helpers for tests: catching error messages, making and damaging stored bytes, reading and
 * writing files, running signing tools and capturing the log. The key and signing functions all go
 * through runProgram(), so a tool that is absent, fails or takes over 30 seconds shows up as
 * false.
 */
#include "TestHelpers.h"

#include "config/utSerializer.h"
#include "platform/Error.h"

#include <QFile>
#include <QProcess>

namespace korva::test {

QString errorOf(const std::function<void()>& f)
{
    try {
        // Only Error is caught; another exception passes through to the test.
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

QByteArray wide(const QString& text)
{
    // The bytes come from the program's own stream class, so they follow its encoding.
    TKStream s;
    s.WriteWideString(text);
    return s.Data();
}

QByteArray integer(int32_t value)
{
    TKStream s;
    s.WriteInteger(value);
    return s.Data();
}

QByteArray damageWithRunawayCount(const QString& path)
{
    QByteArray saved = readFile(path);
    // Without a zero count at the end the file is left untouched.
    if (saved.size() < 4 || saved.right(4) != integer(0))
        return {};
    saved.chop(4);
    // The explicit length 2 makes the array hold exactly the two stray bytes.
    saved += integer(0x7fffffff) + QByteArray("\x01\x02", 2);
    return writeFile(path, saved) ? saved : QByteArray();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that can't be opened gives the same empty result as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

bool runProgram(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool makeSigningKey(const QString& privateKey, const QString& publicKey)
{
    // The private key comes first, since the public key is derived from it.
    return runProgram(QStringLiteral("openssl"),
                      {"genpkey", "-algorithm", "ed25519", "-out", privateKey}) &&
           runProgram(QStringLiteral("openssl"),
                      {"pkey", "-in", privateKey, "-pubout", "-out", publicKey});
}

bool signFiles(const QString& privateKey, const QStringList& files)
{
    // Stops at the first failure; signatures already made stay on disk.
    for (const QString& file : files)
        if (!runProgram(QStringLiteral("openssl"),
                        {"pkeyutl", "-sign", "-rawin", "-inkey", privateKey, "-in", file, "-out",
                         file + QStringLiteral(".sig")}))
            return false;
    return true;
}

bool publishUpdate(const QString& privateKey, const QString& manifest, const QStringList& files,
                   qint64 serial)
{
    QStringList arguments;
    // With 0 or less the option is left out and the script numbers the manifest.
    if (serial > 0)
        arguments << QStringLiteral("--serial") << QString::number(serial);
    return runProgram(QStringLiteral(KORVA_SOURCE_DIR "/scripts/sign-update.sh"),
                      arguments + QStringList{privateKey, manifest} + files);
}

} // namespace korva::test

#include "platform/utLog.h"

namespace korva::test {

LogCapture::LogCapture()
{
    SetLogSink([this](const QString& line) { Lines << line; });
}

LogCapture::~LogCapture()
{
    // The sink holds this object's address, so it must be removed before Lines goes away. An
    // earlier sink is not put back.
    SetLogSink({});
}

} // namespace korva::test
