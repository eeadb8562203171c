#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace korva::test {

// A scriptable agent on 127.0.0.1 and an ephemeral port, run on its own thread so that the
// blocking client under test can talk to it from the test's thread. Build the script, start()
// it, drive the client, then check failures() (empty when every expectation held).
class FakeAgent {
public:
    FakeAgent();
    ~FakeAgent();

    quint16 port() const { return m_port; }

    FakeAgent& send(const QByteArray& raw);           // raw bytes as they are
    FakeAgent& line(const QByteArray& text);          // text + CR LF
    FakeAgent& lines(const QList<QByteArray>& texts); // each + CR LF, in one write
    FakeAgent& expect(const QByteArray& text);        // the next line received must be text
    FakeAgent& expectRaw(const QByteArray& raw);      // the next bytes received must be raw
    FakeAgent& stall();                               // wait until the client hangs up
    // A hostile agent: text + CR LF again and again, until the client hangs up.
    FakeAgent& flood(const QByteArray& text);
    // A hostile agent: raw a byte at a time, intervalMs apart, until sent or the client hangs
    // up; unsent() tells how many bytes were left then.
    FakeAgent& trickle(const QByteArray& raw, int intervalMs);
    FakeAgent& hangUp(); // close the connection
    FakeAgent& accept(); // take the next connection
    // The usual login exchange: greeting, auth for user/password, syst, view.
    FakeAgent& login(const QByteArray& user = "admin", const QByteArray& password = "secret",
                     const QByteArray& system = "Linux test 6.1.0 x86_64");

    void start();
    // Waits until the script has run to its end and the client has hung up (a "quit" after the
    // script is answered; any other line is a failure).
    bool waitDone(int timeoutMs = 5000);
    // Waits until the script is in a stall step. Blocks the calling thread: a test whose client
    // needs the main thread's event loop (a worker) polls isStalled() with QTRY_VERIFY instead.
    bool waitStalled(int timeoutMs = 5000);
    bool isStalled() const;
    QStringList failures() const;
    qsizetype unsent() const;

private:
    enum class Kind { Send, Expect, ExpectRaw, Stall, HangUp, Accept, Flood, Trickle };
    struct Step {
        Kind kind;
        QByteArray data;
        int intervalMs = 0;
    };

    void run();
    bool waitReadable(int fd);
    bool readLine(QByteArray& out);
    bool readBytes(qsizetype count, QByteArray& out);
    void fail(const QString& text);
    void closeConnection();
    bool runFlood(const QByteArray& text);
    bool runTrickle(const QByteArray& raw, int intervalMs);

    int m_listenFd = -1;
    int m_stopFd = -1;
    int m_conn = -1;
    quint16 m_port = 0;
    QByteArray m_pending;
    std::vector<Step> m_steps;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_failures;
    bool m_done = false;
    bool m_stalled = false;
    qsizetype m_unsent = 0;
};

} // namespace korva::test
