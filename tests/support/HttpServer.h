#pragma once

#include <QProcess>
#include <QString>

namespace korva::test {

// Python's http.server on 127.0.0.1 and a free port, serving a folder.
class HttpServer {
public:
    explicit HttpServer(const QString& folder);
    ~HttpServer();
    bool IsRunning() const { return !m_base.isEmpty(); }
    // "http://127.0.0.1:PORT/"
    QString Base() const { return m_base; }

private:
    QProcess m_process;
    QString m_base;
};

} // namespace korva::test
