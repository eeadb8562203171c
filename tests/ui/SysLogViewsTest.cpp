/*
 * Feeds made-up syslog lines to the system log view and checks its pages, filters, list models and
 * dialogs. A raw line from line() is wrapped in a reply and parsed by messages(), then
 * SysLogForm::feed() gives it to the data center, which notifies the view; the view passes it to
 * its pages, and each keeps what its filter lets through. Filter dialogs are answered by a
 * function placed in RunFilterDialog before the menu action is triggered. Scripted dialogs catch
 * the messages, and some tests use a page or a dialog alone, without a view.
 */
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "UiFixture.h"

#include "ui/framework/FormInterface.h"
#include "ui/monitor/syslog/SysLogFilterDialog.h"
#include "ui/monitor/syslog/SysLogListDialog.h"
#include "ui/monitor/syslog/SysLogListModel.h"
#include "ui/monitor/syslog/SysLogPageViewer.h"
#include "ui/monitor/syslog/SysLogView.h"
#include "ui/widgets/ListModelBase.h"
#include "ui/widgets/ListView.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace korva;
using namespace korva::test;

namespace {

// The one path that gives a view its detailed mode with columns; modeByFile() shows that other
// paths, even longer ones starting the same way, get the simple list.
const QString kMainLog = QStringLiteral("/var/log/messages");

// A line of the stream: the n-th second after 10:00:00 on the 5th of January.
QByteArray line(int n, const char* tag = "app[100]", const char* text = "line")
{
    return QStringLiteral("Jan  5 %1:%2:%3 web1 %4: %5 %6")
        .arg(10 + n / 3600, 2, 10, QLatin1Char('0'))
        .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(n % 60, 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(tag), QLatin1String(text))
        .arg(n)
        .toUtf8();
}

QList<QByteArray> lines(int from, int count)
{
    QList<QByteArray> result;
    for (int n = from; n < from + count; ++n)
        result.append(line(n));
    return result;
}

// One "syslog" reply for file: a heading, the lines, the end line.
TKSysLogMessageItems messages(const QList<QByteArray>& raw, const QString& file = kMainLog)
{
    TKLines reply;
    // The heading and the closing dot belong to the reply and do not become messages, so
    // messages({}) is an empty increment.
    reply.append(QByteArrayView("+OK"));
    for (const QByteArray& l : raw)
        reply.append(l);
    reply.append(QByteArrayView("."));
    TKSysLogMessageItems items;
    items.LoadFromReply(reply);
    // Views pick their messages by this name, so without it no view would take the items.
    items.FileName = file.toUtf8();
    return items;
}

// Gives the messages in the order a page stores them, which need not be the order its list shows.
QList<QByteArray> rawLines(const TKSysLogMessageItems& items)
{
    QList<QByteArray> result;
    for (const TKSysLogMessageItem& m : items)
        result.append(m.RawLine);
    return result;
}

// Gives the cells of one column in the order shown, so it also tests the sorting.
QStringList column(const ListModelBase& model, int c)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.CellText(row, c));
    return texts;
}

// A filter dialog answered without a person: message mode takes the keyword and options.
auto keywordAnswer(const QString& keyword, bool caseSensitive = false, bool wholeWord = false)
{
    // Everything is captured by value, because the answer runs later, when the action is triggered
    // and the arguments are gone. It returns false if OK was refused, for example for a blank
    // keyword, and the view then adds no page.
    return [=](SysLogFilterDialog& d) {
        d.KeywordEdit()->setText(keyword);
        d.CaseSensitiveBox()->setChecked(caseSensitive);
        d.WholeWordBox()->setChecked(wholeWord);
        d.OkButton()->click();
        return d.result() == QDialog::Accepted;
    };
}

// One followed file; the host's one system log center feeds it.
struct SysLogForm {
    // Members are built in the order they are declared, and the monitor has to exist before
    // AddForm() can be called on it.
    TestMonitorForm monitor;
    SysLogView* form = monitor.AddForm<SysLogView>();
    TKSysLogMessageDataCenter center;
    explicit SysLogForm(const QString& path = kMainLog)
    {
        // The path is set before the center is connected, so that the view knows its file when the
        // first notice arrives.
        form->SetupLog(path);
        form->Notifier().SetDataCenter(&center);
        monitor.show();
    }
    // The view has taken the items by the time this returns, so tests read the pages straight
    // after it without running the event loop.
    void feed(const TKSysLogMessageItems& items) { center.SetData(items); }
};

} // namespace

class SysLogViewsTest : public QObject {
    Q_OBJECT

private slots:
    void keepsTheNewest100OnEveryPage()
    {
        SysLogForm f;
        // Every text made by lines() contains "line", so the filtered page must hold the same
        // messages as the default page. That puts the limit to the test on both kinds of page.
        f.form->RunFilterDialog = keywordAnswer(QStringLiteral("line"));
        f.form->MsgFilterAction()->trigger();
        QCOMPARE(f.form->PageCount(), 2);
        // The testers follow each change of the models from here on, so wrong row notices fail the
        // test even when the final rows are right.
        QAbstractItemModelTester first(&f.form->Page(0)->Model(),
                                       QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester second(&f.form->Page(1)->Model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);

        f.feed(messages(lines(0, 150)));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(rawLines(f.form->Page(i)->Data()), lines(50, 100));
            QCOMPARE(f.form->Page(i)->Model().rowCount(), 100);
        }
        f.feed(messages(lines(150, 30)));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(rawLines(f.form->Page(i)->Data()), lines(80, 100));
            // Oldest first by time stamp.
            QCOMPARE(f.form->Page(i)->Model().CellText(0, 3), QStringLiteral(" line 80"));
            // The blank in front belongs to the message, whose column starts right after the colon
            // of the tag.
            QCOMPARE(f.form->Page(i)->Model().CellText(99, 3), QStringLiteral(" line 179"));
        }
        // An empty increment changes nothing.
        f.feed(messages({}));
        QCOMPARE(f.form->Page(0)->Data().Count(), 100);
    }

    // Only bracketed tags name processes; a process page takes the default page's messages of
    // exactly that program.
    void processPageStartsFromTheDefaultPage()
    {
        // Only the first two tags count as the program "cron": one with a changing process number,
        // one with a path in front that is dropped. The others fail for one reason each: no
        // brackets, other case, a longer name, another program.
        static const char* const tags[] = {"cron[%1]", "/usr/sbin/cron[77]", "cron",
                                           "CRON[12]", "anacron[5]",         "kernel"};
        QList<QByteArray> raw;
        QList<QByteArray> cron;
        for (int n = 0; n < 40; ++n) {
            QString tag = QString::fromLatin1(tags[n % 6]);
            if (tag.contains(u"%1"))
                tag = tag.arg(100 + n);
            const QByteArray tagBytes = tag.toUtf8();
            raw.append(line(n, tagBytes.constData()));
            // Collects the expected lines: 40 lines hold six full rounds of the tags and four
            // more, so 14 lines belong to cron.
            if (n % 6 < 2)
                cron.append(raw.last());
        }
        SysLogForm f;
        ScriptedDialogsScope dialogs;
        f.feed(messages(raw));
        // "CRON" adds no entry beside "cron", and the tags without brackets add none at all. The
        // names stand in the order they first appeared.
        QCOMPARE(f.form->KnownProcesses(), (QStringList{"cron", "anacron"}));

        f.form->RunFilterDialog = [](SysLogFilterDialog& d) {
            // These are plain conditions and not QCOMPARE, because QCOMPARE returns without a
            // value and this function has to return one. A false return counts as a cancelled
            // dialog, so a mismatch shows up as a missing page below.
            if (d.Mode() != scProcess || d.ProcessList()->count() != 2 ||
                d.FilterListBox()->count() != 0)
                return false;
            d.ProcessList()->item(0)->setSelected(true);
            d.AddButton()->click();
            d.OkButton()->click();
            return d.result() == QDialog::Accepted;
        };
        f.form->ProcessFilterAction()->trigger();
        QCOMPARE(f.form->PageCount(), 2);
        SysLogPageViewer* page = f.form->Page(1);
        // Nothing was fed since the page was opened, so its messages were taken from those the
        // default page already held.
        QCOMPARE(rawLines(page->Data()), cron);
        QCOMPARE(f.form->PageItem(1)->text(), QStringLiteral("cron"));
        QCOMPARE(page->FilterColumn(), int(scProcess));
        // A process page needs both flags: without whole word it would also take "anacron", and
        // without case it would take "CRON".
        QCOMPARE(page->FilterFlags(), sfWholeWord | sfCaseSensitive);
        QVERIFY(page->Detailed());
        QCOMPARE(f.form->CurrentPage(), 1);
        QCOMPARE(f.form->ChosenProcesses(), QStringList{"cron"});

        // The chosen list comes back; a name that differs only in case gets no second page.
        f.form->RunFilterDialog = [](SysLogFilterDialog& d) {
            // Anything but the earlier choice means that the view did not hand it back to the
            // dialog.
            if (d.FilterList() != QStringList{"cron"})
                return false;
            d.InputEdit()->setText(QStringLiteral("CRON"));
            d.AddButton()->click();
            d.OkButton()->click();
            return d.result() == QDialog::Accepted;
        };
        f.form->ProcessFilterAction()->trigger();
        // The list of chosen names tells case apart while the pages do not, so the list grows to
        // two and the page count stays.
        QCOMPARE(f.form->ChosenProcesses(), (QStringList{"cron", "CRON"}));
        QCOMPARE(f.form->PageCount(), 2);

        // Later lines reach both pages.
        f.feed(messages({line(50, "cron[3]"), line(51, "sshd[4]")}));
        // Of the two new lines only the cron one passes the filter, which makes 15.
        QCOMPARE(page->Data().Count(), int(cron.size()) + 1);
        // The default page takes both: 40 and 2, still below the limit of 100.
        QCOMPARE(f.form->Page(0)->Data().Count(), 42);
        QCOMPARE(f.form->KnownProcesses(), (QStringList{"cron", "anacron", "sshd"}));
        QVERIFY(dialogs->Asked.isEmpty());
    }

    void pageFilter_data()
    {
        QTest::addColumn<bool>("detailed");
        // The filter's column numbers are not those of the list. Here 0 is the process, 1 the host
        // and 3 the message, while the list shows the time in column 0 and the process in column
        // 2.
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("passes");
        const int word = sfWholeWord, exact = sfCaseSensitive;
        // Date and host are the same in every row, so a row differs only in its tag and text, and
        // "web1" is found as the host.
        const auto msg = [](const char* tagAndText) {
            return QByteArray("Jan  5 10:00:00 web1 ") + tagAndText;
        };
        QTest::newRow("whole word, any case: error in Disk ERROR found")
            << true << 3 << word << "error" << msg("kernel: Disk ERROR found") << true;
        // "errors" contains the keyword but is a different word, which is what separates this row
        // from the one above.
        QTest::newRow("whole word, any case: error not in errors found")
            << true << 3 << word << "error" << msg("kernel: errors found") << false;
        QTest::newRow("substring, exact case: Err in Errno 5")
            << true << 3 << exact << "Err" << msg("kernel: Errno 5") << true;
        QTest::newRow("substring, exact case: Err not in error")
            << true << 3 << exact << "Err" << msg("kernel: error") << false;
        QTest::newRow("whole word, exact case: Error in Error found")
            << true << 3 << (word | exact) << "Error" << msg("kernel: Error found") << true;
        QTest::newRow("whole word, exact case: Error not in error found")
            << true << 3 << (word | exact) << "Error" << msg("kernel: error found") << false;
        QTest::newRow("substring, any case")
            << true << 3 << 0 << "ERR" << msg("kernel: an error") << true;
        // Splitting at single blanks only would leave "\terror\tnow" as one word, and the keyword
        // would be missed.
        QTest::newRow("words split at runs of blanks and TABs")
            << true << 3 << word << "error" << msg("kernel: disk\t \terror\tnow") << true;
        // The raw line does contain "web1", but as the host, outside the column that is searched.
        QTest::newRow("message column looks at the message only")
            << true << 3 << 0 << "web1" << msg("kernel: x") << false;
        QTest::newRow("host column") << true << 1 << 0 << "WEB" << msg("kernel: x") << true;
        QTest::newRow("process column, bracketed tag")
            << true << 0 << (word | exact) << "sshd" << msg("sshd[1]: x") << true;
        QTest::newRow("process column needs a bracketed tag")
            << true << 0 << (word | exact) << "kernel" << msg("kernel: x") << false;
        // "cron" stands in the message only; the process column holds "sshd".
        QTest::newRow("process column looks at the program only")
            << true << 0 << 0 << "cron" << msg("sshd[1]: cron job") << false;
        // The keyword is both the host and part of the message here, and column 2 still finds
        // nothing.
        QTest::newRow("column 2 never matches")
            << true << 2 << 0 << "web1" << msg("kernel: web1") << false;
        // The column asks for the message, yet the host matches, because in simple mode the whole
        // raw line is searched.
        QTest::newRow("simple mode reads the raw line whatever the column")
            << false << 3 << word << "web1" << msg("kernel: x") << true;
        QTest::newRow("simple mode, exact case")
            << false << 3 << exact << "WEB1" << msg("kernel: x") << false;
        // Column 2 would refuse any keyword, so this row shows that an empty filter text is
        // decided before the column is looked at.
        QTest::newRow("no filter text takes everything")
            << true << 2 << 0 << "" << msg("kernel: x") << true;
    }
    void pageFilter()
    {
        QFETCH(bool, detailed);
        QFETCH(int, column);
        QFETCH(int, flags);
        QFETCH(QString, keyword);
        QFETCH(QByteArray, raw);
        QFETCH(bool, passes);
        // The page works without a view or a center, so only its own filter can decide the result.
        SysLogPageViewer page(detailed, keyword, column, flags);
        const TKSysLogMessageItems items = messages({raw});
        page.SetData(&items);
        QCOMPARE(page.Data().Count(), passes ? 1 : 0);
        QCOMPARE(page.Model().rowCount(), passes ? 1 : 0);
    }

    void modeByFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("detailed");
        QTest::newRow("the main log") << kMainLog << true;
        QTest::newRow("another log") << QStringLiteral("/var/log/secure") << false;
        // The name starts with the main log's path, so a check of the beginning alone would
        // wrongly make it detailed.
        QTest::newRow("exactly the main log") << QStringLiteral("/var/log/messages.1") << false;
    }
    void modeByFile()
    {
        QFETCH(QString, path);
        QFETCH(bool, detailed);
        TestMonitorForm monitor;
        auto* form = monitor.AddForm<SysLogView>();
        // Before SetupLog() the view has its general title and no resume text; the title changes
        // below once it has a file.
        QCOMPARE(form->windowTitle(), QStringLiteral("System Log Messages"));
        QCOMPARE(form->ResumeText(), QByteArray());
        form->SetupLog(path);
        TKSysLogMessageDataCenter center;
        form->Notifier().SetDataCenter(&center);
        // A child widget reports isVisible() only when its window is shown, so this comes before
        // the visibility checks.
        monitor.show();
        QCOMPARE(form->windowTitle(), QStringLiteral("System Log"));
        QCOMPARE(form->PageCount(), 1);
        QCOMPARE(form->PageItem(0)->text(), path);
        QCOMPARE(form->Page(0)->Detailed(), detailed);
        QCOMPARE(form->ProcessFilterAction()->isVisible(), detailed);
        QVERIFY(form->MsgFilterAction()->isVisible());
        ListView* list = form->Page(0)->List();
        QCOMPARE(list->isHeaderHidden(), !detailed);
        QVERIFY(list->isVisible());

        // The lines arrive out of time order on purpose. The detailed list has to sort them by
        // time to 0, 1, 2, while the simple list only turns the arrival order round to 1, 0, 2.
        const QList<QByteArray> raw{line(2), line(0), line(1)};
        center.SetData(messages(raw, path));
        const ListModelBase& model = form->Page(0)->Model();
        if (detailed) {
            QCOMPARE(model.columnCount(), 4);
            QCOMPARE(column(model, 0),
                     (QStringList{"Jan  5 10:00:00", "Jan  5 10:00:01", "Jan  5 10:00:02"}));
        } else {
            QCOMPARE(model.columnCount(), 1);
            // Newest first, as the stream gave them.
            QCOMPARE(column(model, 0),
                     (QStringList{QString::fromUtf8(raw[2]), QString::fromUtf8(raw[1]),
                                  QString::fromUtf8(raw[0])}));
        }
        // The resume text is the line that arrived last, here line(1), and not the latest by time,
        // which is line(2).
        QCOMPARE(form->ResumeText(), raw.last());
    }

    void detailedColumnsAndSort()
    {
        // The empty keyword lets all six lines through, so this test is about the columns and the
        // order only.
        SysLogPageViewer page(true, {}, scProcess, 0);
        // The lines are mixed in time, host, program and process number, so that sorting by each
        // column gives a different order.
        const TKSysLogMessageItems items = messages({
            "Jan  5 10:13:00 web1 sshd[88]: closed",
            "Jan  5 10:15:02 web1 sshd[1234]: Accepted password",
            "Jan  5 10:14:00 db2 sshd: no pid",
            "Jan  5 10:16:00 web1 cron[9]: job",
            "Jan  5 10:17:00 web1 kernel: eth0 up",
            "Jan  5 10:12:00 web1 sshd[x]: odd",
        });
        page.SetData(&items);
        SysLogListModel& model = page.Model();
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.SortColumn(), 0);
        // In the time column DescendingOrder shows the oldest line first and AscendingOrder the
        // newest. The host and process columns go the usual way, with "db2" and "cron" first when
        // ascending.
        QCOMPARE(model.SortOrder(), Qt::DescendingOrder);
        QCOMPARE(column(model, 0),
                 (QStringList{"Jan  5 10:12:00", "Jan  5 10:13:00", "Jan  5 10:14:00",
                              "Jan  5 10:15:02", "Jan  5 10:16:00", "Jan  5 10:17:00"}));
        QCOMPARE(column(model, 1), (QStringList{"web1", "web1", "db2", "web1", "web1", "web1"}));
        // "sshd[x]" appears as plain "sshd", because brackets without a number are not taken as a
        // process number.
        QCOMPARE(column(model, 2),
                 (QStringList{"sshd", "sshd[88]", "sshd", "sshd[1234]", "cron[9]", "kernel"}));
        QCOMPARE(model.CellText(3, 3), QStringLiteral(" Accepted password"));
        // The process number is drawn apart from the name.
        QCOMPARE(model.index(3, 2).data(SysLogListModel::PidTextRole).toString(),
                 QStringLiteral("[1234]"));
        // Row 5 is the kernel line, which has no number, so the role gives an empty string.
        QCOMPARE(model.index(5, 2).data(SysLogListModel::PidTextRole).toString(), QString());
        // The role answers for the process column only; the same row has a number, but column 3
        // does not return it.
        QCOMPARE(model.index(3, 3).data(SysLogListModel::PidTextRole).toString(), QString());

        // The sort column reverses; another column keeps the direction.
        model.HeaderClicked(0);
        QCOMPARE(model.SortOrder(), Qt::AscendingOrder);
        QCOMPARE(model.CellText(0, 0), QStringLiteral("Jan  5 10:17:00"));
        // A click on another column sorts by it and keeps the ascending order set by the click
        // before.
        model.HeaderClicked(2);
        QCOMPARE(model.SortColumn(), 2);
        QCOMPARE(model.SortOrder(), Qt::AscendingOrder);
        // By name, then by process number, a valid number before none.
        QCOMPARE(column(model, 2).mid(0, 4),
                 (QStringList{"cron[9]", "kernel", "sshd[88]", "sshd[1234]"}));
        // Both lines without a valid number come last. They look the same here, so their order
        // among themselves is not checked.
        QCOMPARE(column(model, 2).mid(4), (QStringList{"sshd", "sshd"}));
        model.HeaderClicked(1);
        QCOMPARE(model.SortOrder(), Qt::AscendingOrder);
        QCOMPARE(model.CellText(0, 1), QStringLiteral("db2"));
    }

    void closingPages()
    {
        SysLogForm f;
        ScriptedDialogsScope dialogs;
        // The two keywords give three pages: the default one, "a" and "b". Each new page comes to
        // the front, which is why page 2 is current below.
        f.form->RunFilterDialog = keywordAnswer(QStringLiteral("a"));
        f.form->MsgFilterAction()->trigger();
        f.form->RunFilterDialog = keywordAnswer(QStringLiteral("b"));
        f.form->MsgFilterAction()->trigger();
        QCOMPARE(f.form->PageCount(), 3);
        QCOMPARE(f.form->CurrentPage(), 2);
        QVERIFY(f.form->Page(2)->List()->isVisible());

        // The page bar brings a page to the front.
        f.form->PageItem(0)->trigger();
        QCOMPARE(f.form->CurrentPage(), 0);
        QVERIFY(f.form->Page(0)->List()->isVisible());
        QVERIFY(!f.form->Page(2)->List()->isVisible());
        // The action closes the page in front, which is the default page now, so it is refused
        // with a message and the count stays.
        f.form->ClosePageAction()->trigger();
        QCOMPARE(dialogs->Asked, QStringList{"information: Cannot delete default tab"});
        QCOMPARE(f.form->PageCount(), 3);

        f.form->PageItem(1)->trigger();
        // The items of the page bar follow the page in front, and only that page's item is
        // checked.
        QVERIFY(f.form->PageItem(1)->isChecked());
        QVERIFY(!f.form->PageItem(0)->isChecked());
        f.form->ClosePageAction()->trigger();
        QCOMPARE(f.form->PageCount(), 2);
        // Closing page 1 moves "b" from index 2 to index 1, so an index kept from before the close
        // would now name another page.
        QCOMPARE(f.form->PageItem(1)->text(), QStringLiteral("b"));
        // After a close the default page comes to the front, not the neighbour of the closed one.
        QCOMPARE(f.form->CurrentPage(), 0);
        QVERIFY(f.form->Page(0)->List()->isVisible());
        // The closed page's item has to leave the bar as well, or the items would no longer match
        // the pages.
        QCOMPARE(f.form->PageBar()->actions().size(), 2);
        // The one message is the earlier refusal, so closing an added page asks nothing.
        QCOMPARE(dialogs->Asked.size(), 1);

        // The closed keyword can be opened again.
        f.form->RunFilterDialog = keywordAnswer(QStringLiteral("A"));
        // Keywords that differ only in case count as the same page, so "A" would add nothing if
        // the closed "a" were still remembered.
        f.form->MsgFilterAction()->trigger();
        QCOMPARE(f.form->PageCount(), 3);
    }

    void msgFilterPages()
    {
        SysLogForm f;
        ScriptedDialogsScope dialogs;
        // With the keyword "Error", whole word and exact case, only the first line passes: the
        // second differs in case, the third is a longer word.
        f.feed(messages({line(0, "app[1]", "Error found"), line(1, "app[1]", "error found"),
                         line(2, "app[1]", "Errors")}));
        f.form->RunFilterDialog = keywordAnswer(QStringLiteral("Error"), true, true);
        f.form->MsgFilterAction()->trigger();
        QCOMPARE(f.form->PageCount(), 2);
        SysLogPageViewer* page = f.form->Page(1);
        QCOMPARE(f.form->PageItem(1)->text(), QStringLiteral("Error"));
        QCOMPARE(page->FilterColumn(), int(scMessage));
        QCOMPARE(page->FilterFlags(), sfWholeWord | sfCaseSensitive);
        QCOMPARE(rawLines(page->Data()), QList<QByteArray>{line(0, "app[1]", "Error found")});

        // The same keyword in another case, or a cancelled dialog, adds nothing.
        f.form->RunFilterDialog = keywordAnswer(QStringLiteral("ERROR"));
        f.form->MsgFilterAction()->trigger();
        // The keyword is filled in before Cancel, so the missing page is due to the cancel and not
        // to a blank text.
        f.form->RunFilterDialog = [](SysLogFilterDialog& d) {
            d.KeywordEdit()->setText(QStringLiteral("x"));
            d.CancelButton()->click();
            return d.result() == QDialog::Accepted;
        };
        f.form->MsgFilterAction()->trigger();
        QCOMPARE(f.form->PageCount(), 2);
        // Both the repeated keyword and the cancelled dialog are passed over without a message.
        QVERIFY(dialogs->Asked.isEmpty());
    }

    // The resume text follows the whole stream, whichever page is in front.
    void resumeText()
    {
        SysLogForm f;
        QCOMPARE(f.form->ResumeText(), QByteArray());
        f.form->RunFilterDialog = keywordAnswer(QStringLiteral("first"));
        f.form->MsgFilterAction()->trigger();
        f.feed(messages({line(0, "a[1]", "first"), line(1, "a[1]", "second")}));
        // The filtered page is in front and holds only the first line, so a resume text taken from
        // that page would be wrong.
        QCOMPARE(f.form->CurrentPage(), 1);
        QCOMPARE(f.form->Page(1)->Data().Count(), 1);
        QCOMPARE(f.form->ResumeText(), line(1, "a[1]", "second"));
        // Clearing also drops the resume text, so it no longer names a line from before the clear.
        f.form->ClearView();
        QCOMPARE(f.form->ResumeText(), QByteArray());
        QCOMPARE(f.form->Page(1)->Model().rowCount(), 0);
    }

    // The host's followed files share one center; each view takes only its own file's lines.
    void noticesForOtherFilesAreIgnored()
    {
        SysLogForm f;
        auto* secure = f.monitor.AddForm<SysLogView>();
        secure->SetupLog(QStringLiteral("/var/log/secure"));
        // Both views now listen to the same center, so each feed below reaches both and only the
        // file name tells them apart.
        secure->Notifier().SetDataCenter(&f.center);

        f.feed(messages({line(0, "sshd[5]")}, QStringLiteral("/var/log/secure")));
        QCOMPARE(f.form->Page(0)->Data().Count(), 0);
        // Names of processes are also collected from the view's own file only, so "sshd" from the
        // other log must not appear.
        QVERIFY(f.form->KnownProcesses().isEmpty());
        QCOMPARE(secure->Page(0)->Data().Count(), 1);

        f.feed(messages({line(1), line(2)}));
        QCOMPARE(f.form->Page(0)->Data().Count(), 2);
        QCOMPARE(secure->Page(0)->Data().Count(), 1);
        // The later lines of the main log must not move this view's resume text, which would
        // otherwise name a line its file does not contain.
        QCOMPARE(secure->ResumeText(), line(0, "sshd[5]"));
    }

    // A failed poll of the log says why above the lines it keeps; a good poll clears it, and
    // another log's failure is not this one's.
    void failedPollSaysWhy()
    {
        SysLogForm f;
        f.feed(messages({line(0)}));
        QVERIFY(f.form->ProblemLabel()->isHidden());
        const QString why = QStringLiteral("No such log file: ") + kMainLog;
        // A failure carries the path of its log, because the center serves several files and each
        // view must know whether it is meant.
        f.center.SetFailed(kMainLog, why);
        QVERIFY(f.form->ProblemLabel()->isVisible());
        // Only the reason has to be contained, so the label may say more around it.
        QVERIFY2(f.form->ProblemLabel()->text().contains(why),
                 qPrintable(f.form->ProblemLabel()->text()));
        QCOMPARE(f.form->Page(0)->Data().Count(), 1);

        // The other log's failure must neither replace the text of this one nor clear it.
        f.center.SetFailed(QStringLiteral("/var/log/secure"), QStringLiteral("Not allowed"));
        QVERIFY(f.form->ProblemLabel()->text().contains(why));
        f.feed(messages({line(1)}));
        QVERIFY(f.form->ProblemLabel()->isHidden());
        // The line from before the failure is still there, and the new one is added to it.
        QCOMPARE(f.form->Page(0)->Data().Count(), 2);
    }

    // New lines must not move what the user reads.
    void newLinesKeepTheUsersPlace()
    {
        // Any path but the main log gives the simple list with the newest line on top, where new
        // lines push everything down.
        const QString secure = QStringLiteral("/var/log/secure");
        SysLogForm f(secure);
        // This fills the page to its limit, so each later line also removes the oldest one at the
        // bottom.
        f.feed(messages(lines(0, 100), secure));
        ListView* list = f.form->Page(0)->List();
        // Lets the list lay itself out first; scroll values and positions read before that would
        // not be reliable.
        QApplication::processEvents();
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        QCOMPARE(list->Model()->CellText(0, 0), QString::fromUtf8(line(99)));

        // Scrolled into the middle with a row selected.
        list->scrollTo(list->model()->index(40, 0), QAbstractItemView::PositionAtTop);
        list->setCurrentIndex(list->model()->index(45, 0));
        QApplication::processEvents();
        const QString top = list->Model()->CellText(list->indexAt(QPoint(0, 0)).row(), 0);
        QCOMPARE(top, QString::fromUtf8(line(59)));
        f.feed(messages(lines(100, 5), secure));
        QApplication::processEvents();
        QCOMPARE(list->Model()->CellText(list->indexAt(QPoint(0, 0)).row(), 0), top);
        QCOMPARE(list->Model()->CellText(list->currentIndex().row(), 0),
                 QString::fromUtf8(line(54)));

        // At the top the newest lines come into view.
        list->scrollToTop();
        QApplication::processEvents();
        f.feed(messages(lines(105, 2), secure));
        QApplication::processEvents();
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        QCOMPARE(list->Model()->CellText(0, 0), QString::fromUtf8(line(106)));

        // The detailed list shows the newest at the bottom; there it keeps following them.
        SysLogForm g;
        // 90 lines and 5 more stay below the limit, so nothing is dropped and the last row is 94.
        g.feed(messages(lines(0, 90)));
        ListView* detailed = g.form->Page(0)->List();
        QApplication::processEvents();
        detailed->scrollToBottom();
        QApplication::processEvents();
        // The list has to be long enough to scroll, or being at the bottom would prove nothing.
        QVERIFY(detailed->verticalScrollBar()->value() > 0);
        g.feed(messages(lines(90, 5)));
        QApplication::processEvents();
        const QScrollBar* bar = detailed->verticalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
        // The bar's value alone could be out of step with the rows, so the last row itself must
        // lie inside the visible area.
        QVERIFY(detailed->viewport()->rect().contains(
            detailed->visualRect(detailed->model()->index(94, 0))));
        QCOMPARE(detailed->Model()->CellText(94, 3), QStringLiteral(" line 94"));
    }

    void filterDialogProcessMode()
    {
        ScriptedDialogsScope dialogs;
        auto* dialog = NewForm<SysLogFilterDialog>(nullptr, int(scProcess));
        std::unique_ptr<SysLogFilterDialog> owner(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Filtering Setting"));
        // The dialog has both tabs in either mode and shows one: tab 0 for processes, tab 1 for
        // the keyword.
        QVERIFY(dialog->Tabs()->isTabVisible(0));
        QVERIFY(!dialog->Tabs()->isTabVisible(1));
        dialog->SetProcesses({"cron", "sshd", "ntpd"});
        dialog->SetFilterList({"sshd"});

        // "=>" takes the selected processes, each once.
        dialog->ProcessList()->item(0)->setSelected(true);
        dialog->ProcessList()->item(1)->setSelected(true);
        dialog->AddButton()->click();
        // "cron" and "sshd" are both selected, but "sshd" was in the list already, so only "cron"
        // is added at the end.
        QCOMPARE(dialog->FilterList(), (QStringList{"sshd", "cron"}));
        // ...or the trimmed input alone, once, and empties the input.
        dialog->InputEdit()->setText(QStringLiteral("  named  "));
        dialog->AddButton()->click();
        QCOMPARE(dialog->FilterList(), (QStringList{"sshd", "cron", "named"}));
        QVERIFY(dialog->InputEdit()->text().isEmpty());
        dialog->InputEdit()->setText(QStringLiteral("cron"));
        dialog->AddButton()->click();
        // A typed name that is already in the list is not added again.
        QCOMPARE(dialog->FilterList().size(), 3);

        // "<=" asks first; only Yes deletes.
        dialog->DeleteButton()->click();
        // Nothing is selected in the filter list yet, so the button neither asks nor deletes.
        QVERIFY(dialogs->Asked.isEmpty());
        dialog->FilterListBox()->item(1)->setSelected(true);
        dialog->FilterListBox()->item(2)->setSelected(true);
        // The answers are used from the front, one for each press: No and Cancel leave all three
        // names, and Yes then removes the two selected ones.
        dialogs->Buttons = {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Yes};
        for (int i = 0; i < 2; ++i)
            dialog->DeleteButton()->click();
        QCOMPARE(dialog->FilterList().size(), 3);
        dialog->DeleteButton()->click();
        QCOMPARE(dialog->FilterList(), QStringList{"sshd"});
        // Three questions for three presses with a selection; the first press without one asked
        // nothing.
        QCOMPARE(
            dialogs->Asked,
            QStringList(
                3, "question: Are you sure you want to delete the selected filtered processes?"));

        dialog->OkButton()->click();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }

    void filterDialogMessageMode()
    {
        ScriptedDialogsScope dialogs;
        auto* dialog = NewForm<SysLogFilterDialog>(nullptr, int(scMessage));
        std::unique_ptr<SysLogFilterDialog> owner(dialog);
        QVERIFY(!dialog->Tabs()->isTabVisible(0));
        QVERIFY(dialog->Tabs()->isTabVisible(1));
        // -1 is neither Accepted nor Rejected, so finding it again later proves that the dialog
        // has not been finished in between.
        dialog->setResult(-1);
        dialog->show();
        // The key press below needs a shown window, since focus and keys work on the real widget.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        // A blank keyword is refused; Enter never closes the dialog.
        for (const char* blank : {"", "   "}) {
            dialog->KeywordEdit()->setText(QString::fromLatin1(blank));
            dialog->OkButton()->click();
            QVERIFY(dialog->isVisible());
        }
        QCOMPARE(dialogs->Asked, QStringList(2, "information: The keyword string cannot be blank"));
        dialog->KeywordEdit()->setText(QStringLiteral(" Err "));
        dialog->KeywordEdit()->setFocus();
        // In a QDialog, Return normally presses the default button, and the valid keyword would
        // then be accepted.
        QTest::keyClick(dialog->KeywordEdit(), Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->result(), -1);

        // The two flags are the two lowest bits, so 0 to 3 covers all their combinations, and both
        // boxes are still ticked when OK is pressed.
        for (int flags = 0; flags < 4; ++flags) {
            dialog->CaseSensitiveBox()->setChecked((flags & sfCaseSensitive) != 0);
            dialog->WholeWordBox()->setChecked((flags & sfWholeWord) != 0);
            QCOMPARE(dialog->Flags(), flags);
        }
        dialog->OkButton()->click();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
        // The keyword keeps its blanks, unlike the typed process name, which is trimmed.
        QCOMPARE(dialog->Keyword(), QStringLiteral(" Err "));
        QCOMPARE(dialogs->Asked.size(), 2);
    }

    void logListDialog()
    {
        ScriptedDialogsScope dialogs;
        const QStringList paths{kMainLog, "/var/log/secure"};
        {
            auto* dialog = NewForm<SysLogListDialog>(nullptr, paths);
            std::unique_ptr<SysLogListDialog> owner(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("System Log List"));
            QCOMPARE(dialog->List()->selectedItems().size(), 1);
            QCOMPARE(dialog->List()->selectedItems().first()->text(), kMainLog);
            // The first path is selected when the dialog opens, so choosing the second shows that
            // the answer follows the user's selection.
            dialog->List()->item(1)->setSelected(true);
            dialog->OkButton()->click();
            QCOMPARE(dialog->SelectedPath(), QStringLiteral("/var/log/secure"));
        }
        {
            auto* dialog = NewForm<SysLogListDialog>(nullptr, paths);
            std::unique_ptr<SysLogListDialog> owner(dialog);
            dialog->List()->clearSelection();
            dialog->setResult(-1);
            dialog->OkButton()->click();
            QCOMPARE(dialogs->Asked, QStringList{"information: Select one"});
            // OK without a selection only gives the message and leaves the dialog unfinished; the
            // result set above is untouched.
            QCOMPARE(dialog->result(), -1);
            dialog->CancelButton()->click();
            // After a cancel the path is empty, so a caller can tell it from a chosen log.
            QCOMPARE(dialog->SelectedPath(), QString());
        }
    }

    // Screen readers and UI automation find every captioned control by its caption.
    void captionsAreAccessibleNames()
    {
        SysLogForm f;
        auto* filter = NewForm<SysLogFilterDialog>(nullptr, int(scProcess));
        std::unique_ptr<SysLogFilterDialog> owner1(filter);
        auto* list = NewForm<SysLogListDialog>(nullptr, QStringList{kMainLog});
        std::unique_ptr<SysLogListDialog> owner2(list);
        int checked = 0;
        for (QWidget* top : {static_cast<QWidget*>(f.form), static_cast<QWidget*>(filter),
                             static_cast<QWidget*>(list)}) {
            for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
                // Buttons without text have no caption to compare, and the named one is Qt's own
                // button for toolbar items that do not fit.
                if (b->text().isEmpty() || b->objectName() == u"qt_toolbar_ext_button")
                    continue;
                // The "&" only marks the shortcut key: a caption "&Close" has to be read out as
                // "Close".
                QCOMPARE(b->accessibleName(), b->text().remove(u'&').trimmed());
                ++checked;
            }
            for (QGroupBox* g : top->findChildren<QGroupBox*>())
                QCOMPARE(g->accessibleName(), g->title().trimmed());
        }
        // The count shows that the loop really met buttons and did not pass for lack of any. It
        // has to be changed whenever one of the three windows gains or loses a captioned button.
        QCOMPARE(checked, 12);
    }
};

KORVA_TEST_CLASS(SysLogViewsTest)
#include "SysLogViewsTest.moc"
