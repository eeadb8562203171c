#include "TestHelpers.h"

#include "config/utSerializer.h"
#include "platform/Error.h"

#include <QFile>

namespace korva::test {

QString errorOf(const std::function<void()>& f)
{
    try {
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

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

} // namespace korva::test
