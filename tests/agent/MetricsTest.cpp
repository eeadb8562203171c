/*
 * Checks the agent's metrics endpoint from outside, with raw HTTP requests over loopback, and its
 * two text helpers by direct call. Most tests start an agent of their own with extra settings,
 * send a request through exchange(), which reads until the agent closes, and judge the reply that
 * parseReply() takes apart. Scrapes whose contents matter go on into Exposition, which turns the
 * text into maps of types and samples. Tests that hold many connections at once use their own
 * sockets, and the last one puts a real Prometheus server between agent and test.
 */
#include "Metrics.h"
#include "RawAgentClient.h"
#include "RealAgent.h"
#include "TestMain.h"
#include "Text.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSslSocket>
#include <QStorageInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include <memory>
#include <vector>

using korva::test::Raw;
using korva::test::RealAgent;

namespace {

// Port 0 lets the system choose a free one, which metricsPort() then tells. Tests add further
// settings to this string, each starting with its own line feed.
const QString kMetricsOn = QStringLiteral("metrics_listen = 127.0.0.1:0");

// The defaults describe a failed exchange. Status 0 with closed set means that the agent took the
// connection and closed it without an answer, while status 0 with closed unset means a failed
// connect or a peer that was still connected when the time ran out.
struct HttpReply {
    int status = 0;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    bool closed = false; // the agent closed the connection within the time given
};

// Splits a reply at the first blank line. Without one the defaults come back, so a reply cut off
// inside its head counts as no answer, status 0.
HttpReply parseReply(const QByteArray& raw)
{
    HttpReply reply;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (end < 0)
        return reply;
    // Splitting at the line feed leaves a carriage return on the lines, which the trimming below
    // removes.
    const QList<QByteArray> lines = raw.left(end).split('\n');
    const QList<QByteArray> statusLine = lines.front().trimmed().split(' ');
    // Any other protocol version leaves the status at 0, so a wrong status line fails each test
    // that expects a code.
    if (statusLine.size() >= 2 && statusLine[0] == "HTTP/1.1")
        reply.status = statusLine[1].toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // A line without a colon, or with nothing before it, is passed over. Of two headers with
        // the same name the later one replaces the earlier.
        if (colon > 0)
            reply.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                 lines[i].mid(colon + 1).trimmed());
    }
    // The 4 is the length of the blank line's two line ends. The body is kept as received, so
    // tests can hold its size against content-length.
    reply.body = raw.mid(end + 4);
    return reply;
}

// Sends request as it is and reads until the peer closes (at most ms).
HttpReply exchange(quint16 port, const QByteArray& request, bool tls = false, int ms = 5000,
                   const QString& from = QStringLiteral("127.0.0.1"))
{
    QSslSocket socket;
    socket.bind(QHostAddress(from));
    if (tls) {
        // The certificate is not verified: the tests ask whether the agent speaks TLS, not who
        // vouches for it.
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        // A failed handshake or connect returns the default reply, whose closed is false. A test
        // that asks for closed therefore cannot pass merely because nothing was listening.
        if (!socket.waitForEncrypted(5000))
            return {};
    } else {
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForConnected(5000))
            return {};
    }
    socket.write(request);
    socket.flush();
    QByteArray raw;
    QElapsedTimer timer;
    timer.start();
    // Waits in slices of 50 ms, so that the time limit is looked at even when the peer stays
    // silent. The loop ends early once the socket leaves the connected state, which is how the
    // peer's close shows.
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < ms) {
        socket.waitForReadyRead(50);
        raw += socket.readAll();
    }
    // Takes what is still buffered after the loop, such as data that arrived together with the
    // close.
    raw += socket.readAll();
    HttpReply reply = parseReply(raw);
    reply.closed = socket.state() != QAbstractSocket::ConnectedState;
    return reply;
}

// The headers argument must be whole lines, each with its own line end, because only the blank
// line that closes the head is added after it. Some rows of guards_data() pass malformed lines
// here on purpose.
QByteArray get(const QByteArray& path, const QByteArray& headers = {})
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

// One scrape's families and samples.
struct Exposition {
    // Keyed by the name on the TYPE line, which for counters differs between the two formats. Look
    // names up through familyOf().
    QMap<QString, QString> types; // family -> type
    QSet<QString> helps;
    // The key is the sample's text up to its last space, so a lookup must give the labels in the
    // agent's order and with its escaping. QMap::value() yields 0 for a missing key, so comparing
    // with a nonzero number also proves that the sample is there.
    QMap<QString, double> samples; // "name{labels}" -> value
    QSet<QString> names;           // sample names
    // Empty when every line could be read; otherwise it tells of the last bad line. Parsing goes
    // on after an error, so callers check this before they rely on the maps.
    QString error;

    explicit Exposition(const QByteArray& text)
    {
        for (const QByteArray& rawLine : text.split('\n')) {
            const QString line = QString::fromUtf8(rawLine);
            // The text ends in a line feed, which leaves an empty last piece. The end mark of
            // OpenMetrics is passed over here, and formats() checks for it in the raw body.
            if (line.isEmpty() || line == QLatin1String("# EOF"))
                continue;
            const QStringList words = line.split(QLatin1Char(' '));
            // Split at spaces, "# HELP name some text" has the name as its third word and at least
            // four words. A HELP line without text falls through to the error below.
            if (line.startsWith(QLatin1String("# HELP ")) && words.size() >= 4) {
                helps.insert(words[2]);
            } else if (line.startsWith(QLatin1String("# TYPE ")) && words.size() == 4) {
                types.insert(words[2], words[3]);
            } else if (line.startsWith(QLatin1Char('#'))) {
                error = QStringLiteral("unexpected comment: ") + line;
            } else {
                // The last space is the one before the value, since a label value may hold spaces
                // itself.
                const qsizetype space = line.lastIndexOf(QLatin1Char(' '));
                bool ok = false;
                const QString valueText = line.mid(space + 1);
                const double value =
                    valueText == QLatin1String("+Inf") ? qInf() : valueText.toDouble(&ok);
                if (space < 0 || (!ok && valueText != QLatin1String("+Inf")))
                    error = QStringLiteral("bad sample: ") + line;
                const QString key = line.left(space);
                samples.insert(key, value);
                // Without labels indexOf() gives -1, and left(-1) returns the whole key, so a bare
                // name is stored unchanged.
                names.insert(key.left(key.indexOf(QLatin1Char('{'))));
            }
        }
    }
    // The family a sample belongs to, as its TYPE line names it.
    QString familyOf(const QString& name) const
    {
        // The exact name comes first because the classic format types a counter under its full
        // name. In OpenMetrics korva_cpu_seconds_total is not found as it stands, loses "_total"
        // and matches the family korva_cpu_seconds.
        if (types.contains(name))
            return name;
        // The same stripping finds a histogram's family from its bucket, sum and count samples. A
        // suffix is dropped only if the rest is a known family; with no match the result is empty,
        // which callers take as a missing TYPE line.
        for (const char* suffix : {"_total", "_bucket", "_sum", "_count"})
            if (name.endsWith(QLatin1String(suffix)) &&
                types.contains(name.chopped(qsizetype(strlen(suffix)))))
                return name.chopped(qsizetype(strlen(suffix)));
        return {};
    }
};

// These are sample names, not family names: counters carry "_total" and the one histogram stands
// here with its three kinds of sample. formats() maps each to its family, so one list serves both
// formats. korva_processes is left out because it depends on a setting.
const QStringList kFamilies = {
    "korva_cpu_seconds_total",
    "korva_load1",
    "korva_load5",
    "korva_load15",
    "korva_memory_total_bytes",
    "korva_memory_available_bytes",
    "korva_memory_free_bytes",
    "korva_memory_buffers_bytes",
    "korva_memory_cached_bytes",
    "korva_swap_total_bytes",
    "korva_swap_free_bytes",
    "korva_filesystem_size_bytes",
    "korva_filesystem_free_bytes",
    "korva_filesystem_avail_bytes",
    "korva_network_receive_bytes_total",
    "korva_network_receive_packets_total",
    "korva_network_receive_errs_total",
    "korva_network_receive_drop_total",
    "korva_network_transmit_bytes_total",
    "korva_network_transmit_packets_total",
    "korva_network_transmit_errs_total",
    "korva_network_transmit_drop_total",
    "korva_disk_reads_completed_total",
    "korva_disk_writes_completed_total",
    "korva_disk_read_bytes_total",
    "korva_disk_written_bytes_total",
    "korva_disk_io_time_seconds_total",
    "korva_procs_running",
    "korva_procs_blocked",
    "korva_boot_time_seconds",
    "korva_agent_build_info",
    "korva_agent_clients",
    "korva_agent_logins_refused_total",
    "korva_agent_commands_total",
    "korva_agent_command_duration_seconds_bucket",
    "korva_agent_command_duration_seconds_sum",
    "korva_agent_command_duration_seconds_count",
};

// The kernel's own figure, as the expected value for the agent's sample and for what Prometheus
// stored. The file counts in units of 1024 bytes, so "16384 kB" gives 16777216. An unreadable file
// gives -1.
double memTotalBytes()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression total(QStringLiteral("MemTotal:\\s+(\\d+) kB"));
    return total.match(QString::fromLatin1(file.readAll())).captured(1).toDouble() * 1024;
}

// The agent's log once it holds text (bounded wait: the log arrives through the event loop).
bool logShows(RealAgent& agent, const QString& text)
{
    // Looks every 20 ms for up to 3 s. qWait() runs the event loop, without which no new log text
    // would arrive, and the log is read once more at the end for the result.
    QElapsedTimer timer;
    timer.start();
    while (!agent.log().contains(text) && timer.elapsed() < 3000)
        QTest::qWait(20);
    return agent.log().contains(text);
}

// A program the test needs: skipped without it, except on CI, which must have it.
#define REQUIRE_PROGRAM(path)                                                                      \
    do {                                                                                           \
        if (!QFile::exists(QStringLiteral(path))) {                                                \
            if (qgetenv("CI") == "true")                                                           \
                QFAIL(path " is missing (scripts/deps.sh installs it)");                           \
            QSKIP(path " is missing; scripts/deps.sh installs it");                                \
        }                                                                                          \
    } while (false)

} // namespace

// Qt Test calls each private slot as a test, once for every row of the slot of the same name
// ending in _data. Each test that needs an agent starts a fresh one, so counters begin at zero and
// exact counts can be expected.
class MetricsTest : public QObject {
    Q_OBJECT

private slots:
    // Label values from mount points, devices and file system types are escaped as the format
    // demands, so an odd name cannot break a line or end a label early.
    void labelValues_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("plain") << QByteArray("/var/lib") << QByteArray("/var/lib");
        QTest::newRow("backslash") << QByteArray("C:\\x") << QByteArray("C:\\\\x");
        QTest::newRow("quote") << QByteArray("a\"b") << QByteArray("a\\\"b");
        QTest::newRow("line feed") << QByteArray("a\nb") << QByteArray("a\\nb");
        // The quote, backslash and line feed each become two characters, while the two bytes of
        // the UTF-8 letter pass through. With all three in one value this also catches escaping in
        // several passes, where a late pass over backslashes would double the ones added before.
        QTest::newRow("all, and UTF-8 kept")
            << QByteArray("\"\\\n\xc3\xa9") << QByteArray("\\\"\\\\\\n\xc3\xa9");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void labelValues()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, escaped);
        QCOMPARE(QByteArray::fromStdString(korva::agent::escapeLabelValue(value.toStdString())),
                 escaped);
    }

    // Values as text: the shortest form that reads back as the same double, whole numbers
    // without exponent or point; tenths as printf rounds them.
    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("tenths");
        QTest::newRow("zero") << 0.0 << QByteArray("0") << QByteArray("0.0");
        QTest::newRow("bytes") << 8300000000.0 << QByteArray("8300000000")
                               << QByteArray("8300000000.0");
        QTest::newRow("negative") << -3.0 << QByteArray("-3") << QByteArray("-3.0");
        QTest::newRow("load") << 0.52 << QByteArray("0.52") << QByteArray("0.5");
        QTest::newRow("seconds") << 12345.67 << QByteArray("12345.67") << QByteArray("12345.7");
        // The sum of 0.1 and 0.2 is not the double nearest to 0.3, so fewer than 17 digits would
        // read back as a different number. Tenths round it to 0.3 all the same.
        QTest::newRow("17 digits")
            << 0.1 + 0.2 << QByteArray("0.30000000000000004") << QByteArray("0.3");
        QTest::newRow("small") << 1e-5 << QByteArray("1e-05") << QByteArray("0.0");
        // Large whole numbers, such as byte counts, must keep all their digits and must not turn
        // into exponent form.
        QTest::newRow("2^53") << 9007199254740992.0 << QByteArray("9007199254740992")
                              << QByteArray("9007199254740992.0");
        // An empty third column means that the tenths are not checked for this value.
        QTest::newRow("past int64") << 1e300 << QByteArray("1e+300") << QByteArray();
        // Rounding to tenths carries over into a new digit: 99.99 becomes 100.0, one character
        // longer than 99.9.
        QTest::newRow("up to 100") << 99.99 << QByteArray("99.99") << QByteArray("100.0");
    }
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, tenths);
        // Starting with text in the string shows that appendDouble() adds to it and keeps what is
        // there. The 2 below skips this prefix before the number is read back.
        std::string out = "x=";
        korva::agent::appendDouble(out, value);
        QCOMPARE(QByteArray::fromStdString(out), "x=" + text);
        QCOMPARE(std::strtod(out.c_str() + 2, nullptr), value);
        if (tenths.isEmpty())
            return;
        out.clear();
        korva::agent::appendTenths(out, value);
        QCOMPARE(QByteArray::fromStdString(out), tenths);
    }

    // Both formats: headers, every family with HELP and TYPE, and promtool's lint of the
    // classic one (promtool reads only that format).
    void formats_data()
    {
        QTest::addColumn<QByteArray>("accept");
        QTest::addColumn<bool>("openMetrics");
        QTest::newRow("text") << QByteArray() << false;
        QTest::newRow("text asked for")
            << QByteArray("Accept: text/plain;version=0.0.4\r\n") << false;
        // The client names both formats and gives plain text the lower weight of 0.5, so
        // OpenMetrics must win.
        QTest::newRow("openmetrics")
            << QByteArray("Accept: application/openmetrics-text;version=1.0.0,text/plain;q=0.5\r\n")
            << true;
    }
    void formats()
    {
        QFETCH(QByteArray, accept);
        QFETCH(bool, openMetrics);
        RealAgent agent(kMetricsOn);
        QVERIFY(agent.start());
        QVERIFY(agent.metricsPort() != 0);
        // A command first, so the command families have samples.
        Raw client(agent.port());
        QVERIFY(client.login());
        QVERIFY(client.askLast("sload").startsWith("200 "));

        const HttpReply reply = exchange(agent.metricsPort(), get("/metrics", accept));
        QCOMPARE(reply.status, 200);
        // The body ends where the connection does, so a scrape that stayed open would hold
        // exchange() up until its time limit.
        QVERIFY(reply.closed);
        QCOMPARE(reply.headers.value("content-type"),
                 openMetrics ? QByteArray("application/openmetrics-text; version=1.0.0; "
                                          "charset=utf-8")
                             : QByteArray("text/plain; version=0.0.4; charset=utf-8"));
        // Equal sizes show that the body arrived whole and that the header counts bytes of exactly
        // this text.
        QCOMPARE(reply.headers.value("content-length").toLongLong(), reply.body.size());
        QCOMPARE(reply.headers.value("connection"), QByteArray("close"));
        // One comparison covers both formats: the end mark must be there in OpenMetrics and must
        // be absent from the classic format.
        QCOMPARE(reply.body.endsWith("\n# EOF\n"), openMetrics);

        const Exposition e(reply.body);
        QVERIFY2(e.error.isEmpty(), qPrintable(e.error));
        for (const QString& family : kFamilies) {
            const QString name = e.familyOf(family);
            QVERIFY2(!name.isEmpty(), qPrintable(family + QStringLiteral(" has no TYPE")));
            QVERIFY2(e.helps.contains(name), qPrintable(family + QStringLiteral(" has no HELP")));
            // Machines without a whole disk have no disk samples; all else always has some.
            if (!family.startsWith(QLatin1String("korva_disk_")))
                QVERIFY2(e.names.contains(family), qPrintable(family + QStringLiteral(" missing")));
        }
        // The other direction: a sample that is not in kFamilies must still belong to a declared
        // family, so nothing new can appear without its TYPE line.
        for (const QString& name : e.names)
            QVERIFY2(!e.familyOf(name).isEmpty(), qPrintable(name + QStringLiteral(" no TYPE")));
        // Counters: OpenMetrics names the family without the suffix, the classic format with it.
        for (auto it = e.types.begin(); it != e.types.end(); ++it)
            if (it.value() == QLatin1String("counter"))
                QVERIFY2(it.key().endsWith(QLatin1String("_total")) != openMetrics,
                         qPrintable(it.key()));
        // The version comes from the build that also made this test, so the label must match it. A
        // missing sample would read as 0 and fail.
        QCOMPARE(e.samples.value(QStringLiteral("korva_agent_build_info{version=\"%1\"}")
                                     .arg(QStringLiteral(KORVA_VERSION))),
                 1.0);

        // Returns before the check for promtool, so the OpenMetrics row can pass on a machine
        // without that program, where the classic rows are skipped.
        if (openMetrics)
            return;
        REQUIRE_PROGRAM("/usr/bin/promtool");
        QProcess promtool;
        // With both channels in one, complaints show up in the text read below whichever channel
        // they come through.
        promtool.setProcessChannelMode(QProcess::MergedChannels);
        promtool.start(QStringLiteral("/usr/bin/promtool"),
                       {QStringLiteral("check"), QStringLiteral("metrics")});
        QVERIFY(promtool.waitForStarted(5000));
        promtool.write(reply.body);
        // promtool reads its standard input to the end. Without closing the channel it would wait
        // for more, and the wait below would run out.
        promtool.closeWriteChannel();
        QVERIFY(promtool.waitForFinished(30000));
        const QByteArray said = promtool.readAll();
        // Compared before the exit code, so that a failure prints what the lint said and not just
        // a number. Even a remark that leaves the exit code at 0 fails the test.
        QVERIFY2(said.isEmpty(), said.constData());
        QCOMPARE(promtool.exitCode(), 0);
    }

    // Values against /proc and the agent's own doings; counters never go back.
    void values()
    {
        RealAgent agent(kMetricsOn);
        QVERIFY(agent.start());
        Raw client(agent.port());
        QVERIFY(client.login());
        // This connection stays open although its login fails. That is why the client gauge below
        // is expected to be 2: it counts connections, not logins.
        Raw refused(agent.port());
        QVERIFY(!refused.login("wrong"));
        QVERIFY(client.askLast("sload").startsWith("200 "));
        QVERIFY(client.askLast("sload").startsWith("200 "));
        QVERIFY(client.askLast("vflist").startsWith("200 ")); // runs on a worker
        // Client text never becomes a label value.
        QVERIFY(client.askLast("no\"such\\command").startsWith("500 "));

        // The commands sent so far have all been answered, so their counts are settled before this
        // scrape. The figures below are exact: 2 sload, 1 vflist and 1 unknown command.
        const Exposition first(exchange(agent.metricsPort(), get("/metrics")).body);
        QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
        QCOMPARE(first.samples.value(QStringLiteral("korva_memory_total_bytes")), memTotalBytes());
        QCOMPARE(first.samples.value(QStringLiteral("korva_agent_clients")), 2.0);
        QCOMPARE(first.samples.value(QStringLiteral("korva_agent_logins_refused_total")), 1.0);
        QCOMPARE(
            first.samples.value(QStringLiteral("korva_agent_commands_total{command=\"sload\"}")),
            2.0);
        QCOMPARE(
            first.samples.value(QStringLiteral("korva_agent_commands_total{command=\"vflist\"}")),
            1.0);
        // An unknown command is counted under the fixed label "other", so clients cannot create
        // new series by sending made-up names.
        QCOMPARE(
            first.samples.value(QStringLiteral("korva_agent_commands_total{command=\"other\"}")),
            1.0);
        QCOMPARE(first.samples.value(QStringLiteral(
                     "korva_agent_command_duration_seconds_count{command=\"sload\"}")),
                 2.0);
        // Histogram buckets are cumulative, so the one without an upper bound must equal the count
        // sample above.
        QCOMPARE(first.samples.value(QStringLiteral(
                     "korva_agent_command_duration_seconds_bucket{command=\"sload\",le=\"+Inf\"}")),
                 2.0);
        // "such" is a part of the odd command that holds no special character, so it would show up
        // in a key whether the name had been escaped or not.
        for (const QString& key : first.samples.keys())
            QVERIFY2(!key.contains(QLatin1String("such")), qPrintable(key));
        // As seconds since 1970 this bound lies in 2001. An uptime reported by mistake would stay
        // far below it, since 1e9 seconds are more than 31 years.
        QVERIFY(first.samples.value(QStringLiteral("korva_boot_time_seconds")) > 1e9);
        // The key is put together from what Qt reports for the root file system, so this checks
        // the label order and the three label values along with the size.
        QCOMPARE(
            first.samples.value(
                QStringLiteral(
                    "korva_filesystem_size_bytes{device=\"%1\",mountpoint=\"/\",fstype=\"%2\"}")
                    .arg(QString::fromUtf8(QStorageInfo::root().device()),
                         QString::fromUtf8(QStorageInfo::root().fileSystemType()))),
            double(QStorageInfo::root().bytesTotal()));
        // Whole disks only: no partition, RAM disk or loop device.
        static const QRegularExpression disk(
            QStringLiteral("^korva_disk_reads_completed_total\\{device=\"([^\"]+)\"\\}$"));
        for (const QString& key : first.samples.keys()) {
            // Keys of other families do not match and give an empty capture. On a machine without
            // disk samples the loop checks nothing, which is allowed.
            const QString device = disk.match(key).captured(1);
            if (device.isEmpty())
                continue;
            // The kernel puts a file named "partition" into this directory for partitions only, so
            // its absence marks a whole device.
            QVERIFY2(!QFile::exists(QStringLiteral("/sys/class/block/%1/partition").arg(device)),
                     qPrintable(device));
            QVERIFY2(!device.contains(QRegularExpression(QStringLiteral("^(z?ram|loop|fd)\\d+$"))),
                     qPrintable(device));
        }

        // One more command between the scrapes, which must appear in the second under its own
        // label.
        QVERIFY(client.askLast("uptime").startsWith("200 "));
        const Exposition second(exchange(agent.metricsPort(), get("/metrics")).body);
        int compared = 0;
        for (auto it = first.samples.begin(); it != first.samples.end(); ++it) {
            const QString name = it.key().left(it.key().indexOf(QLatin1Char('{')));
            const QString type = first.types.value(first.familyOf(name));
            // Only these types may not fall. Gauges such as free memory go up and down, so they
            // are left out.
            if (type != QLatin1String("counter") && type != QLatin1String("histogram"))
                continue;
            if (!second.samples.contains(it.key()))
                continue; // a network device or disk gone meanwhile
            // Equal is fine, as a counter may stand still between two scrapes: the sload count
            // stays at 2.
            QVERIFY2(second.samples.value(it.key()) >= it.value(), qPrintable(it.key()));
            ++compared;
        }
        // Guards the loop itself. If type lookup or key matching broke, nothing would be compared
        // and the test would pass without having checked anything.
        QVERIFY(compared > 50);
        QCOMPARE(
            second.samples.value(QStringLiteral("korva_agent_commands_total{command=\"uptime\"}")),
            1.0);
    }

    // Counting every process costs a read per process on each scrape, so it is asked for.
    void processStates_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("counted");
        QTest::newRow("default") << QString() << false;
        QTest::newRow("off") << QStringLiteral("\nmetrics_process_states = false") << false;
        QTest::newRow("on") << QStringLiteral("\nmetrics_process_states = true") << true;
    }
    void processStates()
    {
        QFETCH(QString, setting);
        QFETCH(bool, counted);
        RealAgent agent(kMetricsOn + setting);
        QVERIFY(agent.start());
        auto processCount = [] {
            // Process directories are the entries of /proc whose names begin with a digit from 1
            // to 9; the others, such as "self" and "sys", do not match.
            return QDir(QStringLiteral("/proc"))
                .entryList({QStringLiteral("[1-9]*")}, QDir::Dirs)
                .size();
        };
        // Counted on both sides of the scrape, because the number of processes can change while
        // the agent reads them.
        const qsizetype before = processCount();
        const Exposition e(exchange(agent.metricsPort(), get("/metrics")).body);
        const qsizetype after = processCount();
        QVERIFY2(e.error.isEmpty(), qPrintable(e.error));
        // The thread that reads /proc/stat is running.
        QVERIFY(e.samples.value(QStringLiteral("korva_procs_running")) >= 1);
        QVERIFY(e.samples.contains(QStringLiteral("korva_procs_blocked")));

        // With the setting off the family must be gone altogether, TYPE line included, and not
        // merely have no samples.
        QCOMPARE(e.types.contains(QStringLiteral("korva_processes")), counted);
        double sum = 0;
        static const QRegularExpression state(
            QStringLiteral("^korva_processes\\{state=\"[A-Za-z]\"\\}$"));
        for (auto it = e.samples.begin(); it != e.samples.end(); ++it) {
            if (!it.key().startsWith(QLatin1String("korva_processes")))
                continue;
            QVERIFY2(state.match(it.key()).hasMatch(), qPrintable(it.key()));
            // A state that no process is in must have no sample, so a 0 is a failure here.
            QVERIFY(it.value() >= 1);
            sum += it.value();
        }
        if (!counted) {
            QCOMPARE(sum, 0.0);
            return;
        }
        // Every process once; others may start or end meanwhile.
        const double slack = 10 + double(std::max(before, after)) / 10;
        // Allows 10 processes and a tenth of the larger count on either side. With 200 before and
        // 210 after, the slack is 10 + 21 = 31, so any sum from 169 to 241 passes.
        QVERIFY2(
            sum >= double(std::min(before, after)) - slack &&
                sum <= double(std::max(before, after)) + slack,
            qPrintable(
                QStringLiteral("%1 counted, %2..%3 in /proc").arg(sum).arg(before).arg(after)));
    }

    // Requests and the status each must get. None of them needs a token, so the refusals come from
    // the request itself and not from missing authorization.
    void guards_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status"); // 0: closed without an answer
        QTest::addColumn<QByteArray>("header");
        // Long enough that one pad stays under the limit of 8192 bytes and two go over it. With
        // one, the request line, Host, X-Pad and the blank line make 23 + 17 + 8009 + 2 = 8051
        // bytes; with two, 16051.
        const QByteArray pad(8000, 'a');
        QTest::newRow("other path") << get("/") << 404 << QByteArray();
        // The path has to match as a whole and not just at its start.
        QTest::newRow("path prefix") << get("/metricsx") << 404 << QByteArray();
        QTest::newRow("query ignored") << get("/metrics?x=1") << 200 << QByteArray();
        QTest::newRow("post") << QByteArray("POST /metrics HTTP/1.1\r\nContent-Length: 0\r\n\r\n")
                              << 405 << QByteArray("allow: GET");
        QTest::newRow("head") << QByteArray("HEAD /metrics HTTP/1.1\r\n\r\n") << 405
                              << QByteArray("allow: GET");
        // A first line that is not a request line is answered with 400, while a proper one with a
        // method other than GET gets 405 and is told which method is allowed.
        QTest::newRow("not http") << QByteArray("hello\r\n\r\n") << 400 << QByteArray();
        // Methods this server does not have, whatever their target looks like.
        QTest::newRow("HTTP/2 preface")
            << QByteArray("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n") << 405 << QByteArray("allow: GET");
        QTest::newRow("options *") << QByteArray("OPTIONS * HTTP/1.1\r\nHost: x\r\n\r\n") << 405
                                   << QByteArray("allow: GET");
        QTest::newRow("connect")
            << QByteArray("CONNECT example.com:443 HTTP/1.1\r\nHost: example.com:443\r\n\r\n")
            << 405 << QByteArray("allow: GET");
        // GET is a method the server has, so here the target is what gets refused, with 400 and
        // not 405.
        QTest::newRow("get *") << QByteArray("GET * HTTP/1.1\r\n\r\n") << 400 << QByteArray();
        // An opening parenthesis may not occur in a method name, so this is a malformed request
        // and not an unknown method.
        QTest::newRow("method not a token")
            << QByteArray("G(T /metrics HTTP/1.1\r\n\r\n") << 400 << QByteArray();
        // Header lines that are not "name: value" are refused, not skipped.
        QTest::newRow("header without a colon")
            << get("/metrics", "Authorization Bearer x\r\n") << 400 << QByteArray();
        QTest::newRow("blank before the colon")
            << get("/metrics", "Authorization : Bearer x\r\n") << 400 << QByteArray();
        QTest::newRow("folded header")
            << get("/metrics", "X-A: b\r\n c\r\n") << 400 << QByteArray();
        // The names differ in case only, so finding the duplicate needs a comparison that ignores
        // case.
        QTest::newRow("two Authorization headers")
            << get("/metrics", "Authorization: Bearer a\r\nauthorization: Bearer b\r\n") << 400
            << QByteArray();
        QTest::newRow("head just under 8 KiB")
            << get("/metrics", "X-Pad: " + pad + "\r\n") << 200 << QByteArray();
        QTest::newRow("head over 8 KiB")
            << get("/metrics", "X-Pad: " + pad + pad + "\r\n") << 0 << QByteArray();
        // No blank line ever follows, so the agent has to give up on size alone and cannot wait
        // for the head to end.
        QTest::newRow("endless head")
            << "GET /metrics HTTP/1.1\r\nX-Pad: " + pad + pad << 0 << QByteArray();
    }
    void guards()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QByteArray, header);
        RealAgent agent(kMetricsOn);
        QVERIFY(agent.start());
        const HttpReply reply = exchange(agent.metricsPort(), request);
        QCOMPARE(reply.status, status);
        // Answered or not, each of these requests must end with the agent closing the connection.
        QVERIFY(reply.closed);
        if (!header.isEmpty()) {
            // The expected header is written in lower case because parseReply() stores names that
            // way.
            const QList<QByteArray> pair = header.split(':');
            QCOMPARE(reply.headers.value(pair[0]), pair[1].trimmed());
        }
        // Status 0 means that there was no reply, hence no length to compare.
        if (status)
            QCOMPARE(reply.headers.value("content-length").toLongLong(), reply.body.size());
    }

    // A request that never ends is closed after metrics_timeout; the agent serves on meanwhile.
    void slowRequest()
    {
        RealAgent agent(kMetricsOn + QStringLiteral("\nmetrics_timeout = 1"));
        QVERIFY(agent.start());
        QElapsedTimer timer;
        timer.start();
        // The head lacks its closing blank line, so it is never complete. The 6 s of patience are
        // well above the agent's 1 s, so the close must come from the agent's side.
        const HttpReply reply =
            exchange(agent.metricsPort(), "GET /metrics HTTP/1.1\r\nHost: x\r\n", false, 6000);
        QVERIFY(reply.closed);
        QCOMPARE(reply.status, 0);
        // Shows that the agent waited and did not drop the request at once. The bound lies a
        // little under 1 s to leave room for timer inaccuracy.
        QVERIFY(timer.elapsed() >= 900);
        QVERIFY(logShows(agent, QStringLiteral("not done in 1 s")));
        QCOMPARE(exchange(agent.metricsPort(), get("/metrics")).status, 200);
    }

    // The request head has a deadline of its own, far shorter than metrics_timeout: a peer that
    // sends nothing or half a head is closed after it.
    void slowHead_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("nothing") << QByteArray();
        // Both lines are complete, but the blank line that ends the head is missing.
        QTest::newRow("half a head") << QByteArray("GET /metrics HTTP/1.1\r\nHost: x\r\n");
        QTest::newRow("a byte") << QByteArray("G");
    }
    void slowHead()
    {
        QFETCH(QByteArray, sent);
        // With 600 s for the whole request, only the head's own deadline of 1 s can close the
        // connection within the 30 s that exchange() waits.
        RealAgent agent(kMetricsOn +
                        QStringLiteral("\nmetrics_timeout = 600\nmetrics_head_timeout = 1"));
        QVERIFY(agent.start());
        const HttpReply reply = exchange(agent.metricsPort(), sent, false, 30000);
        QVERIFY(reply.closed);
        QCOMPARE(reply.status, 0);
        // The message names the deadline that struck, which the close alone would not tell.
        QVERIFY(logShows(agent, QStringLiteral("request head not complete in 1 s, closed")));
        QCOMPARE(exchange(agent.metricsPort(), get("/metrics")).status, 200);
    }

    // Every slot held by a slow or silent peer: a new scraper is still answered, in the slot of
    // the oldest of them.
    void slotForAFreshScraper()
    {
        // Both deadlines are far longer than the test runs, so no slot comes free by timeout and
        // the only way in is for the agent to drop a peer.
        RealAgent agent(kMetricsOn +
                        QStringLiteral("\nmetrics_timeout = 600\nmetrics_head_timeout = 600"));
        QVERIFY(agent.start());
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        for (int i = 0; i < 64; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            // 16 per address, the most one may hold.
            socket->bind(QHostAddress(QStringLiteral("127.0.4.%1").arg(1 + i / 16)));
            socket->connectToHost(QStringLiteral("127.0.0.1"), agent.metricsPort());
            QVERIFY(socket->waitForConnected(5000));
            // Every second peer sends half a head and the others send nothing, so both kinds hold
            // slots.
            if (i % 2)
                socket->write("GET /metrics HTTP/1.1\r\nHo");
            socket->flush();
            slow.push_back(std::move(socket));
        }
        // Comes from a fifth address, which holds no connection yet, so the limit per address
        // plays no part.
        const HttpReply reply = exchange(agent.metricsPort(), get("/metrics"), false, 5000,
                                         QStringLiteral("127.0.4.5"));
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body.contains("korva_memory_total_bytes "));
        // The oldest made room; the others are still there.
        for (int i = 0; i < 64; ++i) {
            // Only the first socket, the oldest, is expected to close, so it gets up to 3 s for
            // the close to arrive. The rest are looked at without waiting.
            slow[i]->waitForReadyRead(i == 0 ? 3000 : 0);
            QCOMPARE(slow[i]->state() == QAbstractSocket::ConnectedState, i > 0);
        }
    }

    void allow_data()
    {
        QTest::addColumn<QString>("allow");
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("served");
        // An empty first column leaves the setting out of the configuration, so this row tests the
        // default list.
        QTest::newRow("default, loopback") << QString() << "127.0.0.2" << true;
        QTest::newRow("one address, another") << "127.0.0.1/32"
                                              << "127.0.0.2" << false;
        QTest::newRow("one address, it") << "127.0.0.1/32"
                                         << "127.0.0.1" << true;
        QTest::newRow("range of 4, inside") << "::1, 127.0.0.0/30"
                                            << "127.0.0.3" << true;
        QTest::newRow("range of 4, outside") << "::1, 127.0.0.0/30"
                                             << "127.0.0.4" << false;
        // An address without a prefix length stands for itself alone.
        QTest::newRow("plain address") << "127.0.0.9"
                                       << "127.0.0.9" << true;
        QTest::newRow("IPv6 only") << "::1/128"
                                   << "127.0.0.1" << false;
    }
    void allow()
    {
        QFETCH(QString, allow);
        QFETCH(QString, from);
        QFETCH(bool, served);
        RealAgent agent(kMetricsOn + (allow.isEmpty()
                                          ? QString()
                                          : QStringLiteral("\nmetrics_allow = ") + allow));
        QVERIFY(agent.start());
        const HttpReply reply = exchange(agent.metricsPort(), get("/metrics"), false, 5000, from);
        QVERIFY(reply.closed);
        // A peer that is not on the list still gets connected, then sees the connection close
        // without any HTTP reply, hence 0 and not an error status.
        QCOMPARE(reply.status, served ? 200 : 0);
        if (!served)
            QVERIFY(logShows(agent, from + QStringLiteral(": not in metrics_allow")));
        else
            QVERIFY(!agent.log().contains(QLatin1String("not in metrics_allow")));
    }

    void token_data()
    {
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<int>("status");
        QTest::newRow("missing") << QByteArray() << 401;
        // Has the right length and differs in the last letter only, so a comparison that stops
        // early would let it through.
        QTest::newRow("wrong") << QByteArray("Bearer s3cret-tokem") << 401;
        // This row and the next show that the token must match in full: neither a shorter
        // beginning nor extra characters at the end will do.
        QTest::newRow("prefix of it") << QByteArray("Bearer s3cret") << 401;
        QTest::newRow("longer") << QByteArray("Bearer s3cret-token2") << 401;
        QTest::newRow("basic") << QByteArray("Basic czNjcmV0LXRva2Vu") << 401;
        QTest::newRow("right") << QByteArray("Bearer s3cret-token") << 200;
        QTest::newRow("right, scheme in lower case") << QByteArray("bearer s3cret-token") << 200;
        // Which of two would count is not guessed at.
        QTest::newRow("wrong, then right")
            << QByteArray("Bearer wrong\r\nAuthorization: Bearer s3cret-token") << 400;
        QTest::newRow("right, then wrong")
            << QByteArray("Bearer s3cret-token\r\nAuthorization: Bearer wrong") << 400;
    }
    void token()
    {
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("token")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The line feed is not part of the token, since the header in the matching rows has none.
        file.write("s3cret-token\n");
        file.close();
        // Readable by the owner only, because the agent refuses to start with a token file that
        // group or others may read, as refusedSettings() checks.
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        RealAgent agent(kMetricsOn + QStringLiteral("\nmetrics_token_file = ") + file.fileName());
        QVERIFY(agent.start());
        const HttpReply reply = exchange(
            agent.metricsPort(),
            get("/metrics", authorization.isEmpty() ? QByteArray()
                                                    : "Authorization: " + authorization + "\r\n"));
        QCOMPARE(reply.status, status);
        // A 401 must name the scheme that the client should use.
        if (status == 401)
            QCOMPARE(reply.headers.value("www-authenticate"), QByteArray("Bearer"));
        // A refused scrape must not carry any metrics in its error body.
        QCOMPARE(reply.body.contains("korva_memory_total_bytes "), status == 200);
    }

    // Settings the agent refuses to start with.
    void refusedSettings_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QByteArray>("tokenText");
        // The file mode in octal. 0 means that the row uses no token file and its settings column
        // stands as written.
        QTest::addColumn<int>("tokenMode");
        QTest::addColumn<QString>("message");
        QTest::newRow("token readable by others")
            << QString() << QByteArray("abc") << 0644 << "group or others may read it";
        QTest::newRow("token readable by group")
            << QString() << QByteArray("abc") << 0640 << "group or others may read it";
        // Blanks and line ends do not count as a token, so a file with nothing else is as good as
        // empty.
        QTest::newRow("empty token") << QString() << QByteArray(" \n") << 0600 << "holds no token";
        QTest::newRow("TLS without a certificate")
            << "metrics_tls = true" << QByteArray() << 0 << "metrics_tls needs tls_certificate";
        // An IPv4 prefix has at most 32 bits.
        QTest::newRow("bad range")
            << "metrics_allow = 127.0.0.1/33" << QByteArray() << 0 << "bad value for metrics_allow";
        // The list takes addresses and ranges, not host names.
        QTest::newRow("bad address")
            << "metrics_allow = localhost" << QByteArray() << 0 << "bad value for metrics_allow";
        // Writing the setting with an empty value is an error, unlike leaving it out, which gives
        // the default list.
        QTest::newRow("nobody allowed")
            << "metrics_allow =" << QByteArray() << 0 << "bad value for metrics_allow";
        QTest::newRow("token file missing")
            << "metrics_token_file = /nonexistent/token" << QByteArray() << 0
            << "metrics_token_file: /nonexistent/token";
    }
    void refusedSettings()
    {
        QFETCH(QString, settings);
        QFETCH(QByteArray, tokenText);
        QFETCH(int, tokenMode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The path of the token file is known only now, so the settings line is built here in
        // place of the empty one from the row.
        if (tokenMode) {
            const QString path = dir.filePath(QStringLiteral("token"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(tokenText);
            file.close();
            // chmod() sets the mode exactly, whereas the mode of a newly created file depends on
            // the umask of whoever runs the tests.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(tokenMode)) == 0);
            settings = QStringLiteral("metrics_token_file = ") + path;
        }
        RealAgent agent(kMetricsOn + QLatin1Char('\n') + settings);
        QVERIFY(!agent.start());
        // The reason must be in the log too, so that an agent failing to start for some other
        // cause does not pass for a proper refusal.
        QVERIFY2(agent.log().contains(message), qPrintable(agent.log()));
    }

    void https()
    {
        RealAgent agent(kMetricsOn + QStringLiteral("\nmetrics_tls = true"));
        // Called before start(), since the agent refuses metrics_tls without a certificate. An
        // empty result fails the test at once.
        QVERIFY(!agent.enableTls().isEmpty());
        QVERIFY(agent.start());
        const HttpReply reply = exchange(agent.metricsPort(), get("/metrics"), true);
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body.contains("korva_memory_total_bytes "));
        QCOMPARE(exchange(agent.metricsPort(), get("/nothing"), true).status, 404);
        // Plain HTTP gets no answer from the HTTPS port.
        QCOMPARE(exchange(agent.metricsPort(), get("/metrics"), false, 3000).status, 0);
    }

    // Twenty scrapes at once while a console's sload keeps being answered.
    void concurrentScrapes()
    {
        // Two workers for twenty scrapes, so most of the scrapes have to wait while the console is
        // served.
        RealAgent agent(kMetricsOn + QStringLiteral("\nworkers = 2"));
        QVERIFY(agent.start());
        Raw console(agent.port());
        QVERIFY(console.login());
        std::vector<std::unique_ptr<QTcpSocket>> scrapers;
        for (int i = 0; i < 20; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            // Each from its own address: one address may hold 16 at once.
            socket->bind(QHostAddress(QStringLiteral("127.0.2.%1").arg(i + 1)));
            socket->connectToHost(QStringLiteral("127.0.0.1"), agent.metricsPort());
            QVERIFY(socket->waitForConnected(5000));
            // All requests are sent before any reply is read, so the scrapes overlap and do not
            // run one after another.
            socket->write(get("/metrics"));
            socket->flush();
            scrapers.push_back(std::move(socket));
        }
        // These answers are awaited while no scrape has been read yet, so a console blocked behind
        // the scrapers would fail here.
        for (int i = 0; i < 10; ++i)
            QVERIFY(console.askLast("sload").startsWith("200 "));
        for (const auto& socket : scrapers) {
            QByteArray raw;
            QElapsedTimer timer;
            timer.start();
            // The same reading loop as in exchange(), which cannot be used here because it
            // connects and reads in one go. Each socket has up to 10 s.
            while (socket->state() == QAbstractSocket::ConnectedState && timer.elapsed() < 10000) {
                socket->waitForReadyRead(50);
                raw += socket->readAll();
            }
            raw += socket->readAll();
            const HttpReply reply = parseReply(raw);
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.headers.value("content-length").toLongLong(), reply.body.size());
        }
        QVERIFY(console.askLast("sload").startsWith("200 "));
    }

    // Sixteen open connections from one address; the next from there is closed, another
    // address is still served.
    void connectionLimit()
    {
        RealAgent agent(kMetricsOn);
        QVERIFY(agent.start());
        // Keeps the sockets alive for the whole test. Destroying one would close its connection
        // and free a place for the address.
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 16; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->bind(QHostAddress(QStringLiteral("127.0.3.1")));
            socket->connectToHost(QStringLiteral("127.0.0.1"), agent.metricsPort());
            QVERIFY(socket->waitForConnected(5000));
            idle.push_back(std::move(socket));
        }
        // The seventeenth connection from this address. It sends a valid request, so the limit
        // alone can be the reason for getting no answer.
        const HttpReply over = exchange(agent.metricsPort(), get("/metrics"), false, 3000,
                                        QStringLiteral("127.0.3.1"));
        QVERIFY(over.closed);
        QCOMPARE(over.status, 0);
        QVERIFY(logShows(agent, QStringLiteral("127.0.3.1: refused, 16 connections open")));
        QCOMPARE(
            exchange(agent.metricsPort(), get("/metrics"), false, 5000, QStringLiteral("127.0.3.2"))
                .status,
            200);
    }

    // A real Prometheus server scrapes the agent (it asks for OpenMetrics first) and answers
    // queries over what it stored.
    void prometheusEndToEnd()
    {
        REQUIRE_PROGRAM("/usr/bin/prometheus");
        RealAgent agent(kMetricsOn);
        QVERIFY(agent.start());
        quint16 port = 0;
        {
            // Listening on port 0 finds a free port. The inner block ends the listening, so that
            // Prometheus can take the port afterwards.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        QTemporaryDir dir;
        QFile config(dir.filePath(QStringLiteral("prometheus.yml")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // Scraping every second brings the first samples soon and puts several of them into the 5
        // s window of the rate query below.
        config.write(QStringLiteral("global:\n"
                                    "  scrape_interval: 1s\n"
                                    "  evaluation_interval: 1s\n"
                                    "scrape_configs:\n"
                                    "  - job_name: korva\n"
                                    "    static_configs:\n"
                                    "      - targets: ['127.0.0.1:%1']\n")
                         .arg(agent.metricsPort())
                         .toUtf8());
        config.close();
        QProcess prometheus;
        prometheus.setProcessChannelMode(QProcess::MergedChannels);
        prometheus.start(
            QStringLiteral("/usr/bin/prometheus"),
            {QStringLiteral("--config.file=") + config.fileName(),
             QStringLiteral("--storage.tsdb.path=") + dir.filePath(QStringLiteral("data")),
             QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(port)});
        QVERIFY(prometheus.waitForStarted(5000));
        // Runs on every way out, including the early return of a failed check, and before the
        // process object and the data directory are destroyed. It asks Prometheus to end and kills
        // it if that takes longer than 10 s.
        const auto stop = qScopeGuard([&] {
            prometheus.terminate();
            if (!prometheus.waitForFinished(10000))
                prometheus.kill();
            prometheus.waitForFinished(2000);
        });

        auto query = [&](const QString& expression) {
            // The expressions hold braces, quotes and brackets, which must be percent-encoded in a
            // URL.
            const QByteArray path = "/api/v1/query?query=" + QUrl::toPercentEncoding(expression);
            // Connection: close is needed because exchange() reads until the peer closes. A
            // connection kept alive would cost the full 5 s for each query.
            const HttpReply reply = exchange(port, get(path, "Connection: close\r\n"), false, 5000);
            // Any failure on the way, such as a server that is not listening yet, ends in an empty
            // array, so callers can simply ask again.
            return QJsonDocument::fromJson(reply.body)
                .object()
                .value(QStringLiteral("data"))
                .toObject()
                .value(QStringLiteral("result"))
                .toArray();
        };
        const double expected = memTotalBytes();
        double memory = -1;
        bool rate = false;
        QElapsedTimer timer;
        timer.start();
        // Prometheus needs time to start and to scrape, so both queries are repeated until they
        // give what is wanted. The loop also ends after 60 s or when the process dies.
        while ((memory != expected || !rate) && timer.elapsed() < 60000 &&
               prometheus.state() == QProcess::Running) {
            QTest::qWait(500);
            const QJsonArray m = query(QStringLiteral("korva_memory_total_bytes"));
            // An empty result leaves the last value in place. In a filled one, "value" is a pair
            // of time stamp and number, the number written as a string, hence index 1 and
            // toString().
            if (!m.isEmpty())
                memory =
                    m[0].toObject()[QStringLiteral("value")].toArray()[1].toString().toDouble();
            // A rate needs at least two samples inside its window, so a result proves that the
            // agent was scraped repeatedly and the counter stored each time.
            rate =
                !query(QStringLiteral("rate(korva_network_receive_bytes_total{device=\"lo\"}[5s])"))
                     .isEmpty();
        }
        // Checked first, so that a Prometheus that ended early reports its own output and not just
        // a wrong value.
        QVERIFY2(prometheus.state() == QProcess::Running, prometheus.readAll().constData());
        QCOMPARE(memory, expected);
        QVERIFY(rate);
        // The scrape itself succeeded in the format Prometheus asked for.
        const QJsonArray up = query(QStringLiteral("up{job=\"korva\"}"));
        // Guards the index below, as an empty result has no first element.
        QVERIFY(!up.isEmpty());
        // Prometheus sets "up" to 1 for a target whose last scrape succeeded and to 0 for one that
        // failed.
        QCOMPARE(up[0].toObject()[QStringLiteral("value")].toArray()[1].toString(),
                 QStringLiteral("1"));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output must be included after
// it; Qt Test finds the slots through that meta-object.
KORVA_TEST_CLASS(MetricsTest)
#include "MetricsTest.moc"
