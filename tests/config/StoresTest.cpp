/*
 * Takes the option, view and command tool stores through what a restart of the program does to
 * them. A test changes a store through its global accessor, calls the store's Finalize function to
 * put it on disk, then checks the raw bytes or calls Initialize and looks at what came back. Other
 * tests write damaged, foreign or partial files by hand and check the defaults, the log lines and
 * the files kept aside. The tools are also really started, with marker files as the evidence. The
 * stores are global, so the tests depend on setup and cleanup around each one to start from
 * nothing.
 */
#include "TestHelpers.h"
#include "TestMain.h"

#include "config/KHosts.h"
#include "config/utCmdToolPolicy.h"
#include "config/utHostPolicy.h"
#include "config/utMultiViewPolicy.h"
#include "config/utOptionPolicy.h"
#include "platform/Folders.h"
#include "platform/StoreFile.h"
#include "platform/utLog.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace korva;
using namespace korva::test;

namespace {

// The address also serves as the name. The returned panel belongs to the row's list, so callers
// change it in place and do not delete it.
TKViewItem* addPanel(TKViewItem* row, const QString& address, int category)
{
    TKViewItem* panel = row->Items.Add();
    panel->Host.Name = address;
    panel->Host.Address = address;
    panel->Host.Username = QStringLiteral("root");
    // Categories is a set of bits in one byte and category is a bit number: 2 gives 1 << 2 = 4. A
    // number of 8 or more would be cut to an empty set by the cast.
    panel->Host.Options.Categories = uint8_t(1u << category);
    return panel;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function, and around each data row of one, so
// no row sees the files or the log of the row before it.
class StoresTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeAndLog> m_env;

private slots:
    void init()
    {
        // The environment comes first, so that the data folder is made with it in place.
        m_env = std::make_unique<HomeAndLog>();
        ForceDirectories(DataDir());
    }
    void cleanup()
    {
        // The stores outlive a test, so they are dropped here, and before m_env goes, because
        // finalizing can write files. A test that has already finalized its store is no problem: a
        // second call finds nothing left to do.
        FinalizeOptionPolicy();
        FinalizeMultiViewPolicy();
        FinalizeCmdToolPolicy();
        FinalizeHostPolicy();
        m_env.reset();
    }

    // A window that goes away stops listening by itself: the store's next change reaches the
    // receivers still there, and the one that is gone is not called.
    void deadReceiversAreNotCalled_data()
    {
        // The string chooses the branch in the test; whatever is neither "hosts" nor "views" is
        // taken as the tools.
        QTest::addColumn<QString>("store");
        QTest::newRow("hosts") << "hosts";
        QTest::newRow("views") << "views";
        QTest::newRow("tools") << "tools";
    }
    void deadReceiversAreNotCalled()
    {
        QFETCH(QString, store);
        // CommandToolList() fills itself on first use. That happens here, before the receivers are
        // connected, so the loading is not counted as a change.
        StoreNotifier* notifier = store == u"hosts"   ? HostsNotifier()
                                  : store == u"views" ? ViewsNotifier()
                                                      : CommandToolList()->Notifier();
        // One addition directly to the store's top list, which is worth exactly one notification.
        // The tool list takes over the new tool.
        const auto change = [&] {
            if (store == u"hosts")
                HostRoot()->Groups.Add();
            else if (store == u"views")
                ViewRoot()->Groups.Add();
            else
                CommandToolList()->Add(new TKCommandTool);
        };
        int gone = 0, staying = 0;
        // On the heap, so that it can be destroyed halfway through the test while the other
        // receiver lives on.
        auto window = std::make_unique<QObject>();
        QObject other;
        // The window is the connection's context object, so Qt drops the connection when it is
        // destroyed. The raw pointer is copied into the lambda now, because window itself is null
        // after the reset.
        connect(notifier, &StoreNotifier::listChanged, window.get(), [&, w = window.get()] {
            (void)w->objectName(); // uses the receiver, as a window would
            ++gone;
        });
        connect(notifier, &StoreNotifier::listChanged, &other, [&] { ++staying; });
        change();
        QCOMPARE(gone, 1);
        QCOMPARE(staying, 1);
        // From here only the second receiver counts: the next change takes staying from 1 to 2 and
        // leaves gone at 1.
        window.reset();
        change();
        QCOMPARE(gone, 1);
        QCOMPARE(staying, 2);
    }

    // --- options ---

    void defaultOptionsFile()
    {
        // There is no options file yet, so what the pair leaves on disk is purely the defaults.
        InitializeOptionPolicy();
        FinalizeOptionPolicy();
        const QByteArray file = readFile(OptionsFileName());
        // Header, three groups, the six general flags.
        QCOMPARE(file.left(16), hex("45204b004f00010020004620"
                                    "03000000"));
        // The offsets add up as 12 bytes of header and 4 of group count, then six flags of 4 bytes
        // each: 16 + 24 = 40, where the chart group begins. Integers are stored low byte first.
        QCOMPARE(file.mid(16, 24), hex("01000000"
                                       "01000000"
                                       "01000000"
                                       "00000000"
                                       "00000000"
                                       "00000000"));
        // The chart group: empty properties, five entries with 3, 4, 4, 4 and 2 value colours.
        TKStream s(file.mid(40));
        // The stream is read strictly in file order, so one field too many or too few here shifts
        // every check after it.
        QCOMPARE(s.ReadWideString(), QString());
        QCOMPARE(s.ReadInteger(), 5);
        const int counts[] = {3, 4, 4, 4, 2};
        for (int count : counts) {
            TChartOption chart;
            chart.LoadFromStream(s);
            QCOMPARE(chart.ValueColors.Count(), count);
            QCOMPARE(chart.GridColor, 0xE4A77Eu);
            QCOMPARE(chart.BorderWidth, 3);
        }
        // The display group: properties, process (properties + 7 colours), alerts (properties + 4).
        QCOMPARE(s.ReadWideString(), QString());
        QCOMPARE(s.ReadWideString(), QString());
        // ReadInteger() gives a signed number; the cast lets a colour with its top bit set compare
        // as the unsigned value it is.
        for (uint32_t expected :
             {0x008000u, 0xFFFF00u, 0x800000u, 0x0000FFu, kThemeButtonFace, 0x000080u, 0x00FF00u})
            QCOMPARE(uint32_t(s.ReadInteger()), expected);
        QCOMPARE(s.ReadWideString(), QString());
        for (uint32_t expected : {0xC0DCC0u, 0x808000u, 0xE8864Au, 0x0000FFu})
            QCOMPARE(uint32_t(s.ReadInteger()), expected);
        // Nothing may follow the third group.
        QVERIFY(s.AtEnd());
    }

    // How fired alerts are shown lives beside options.kos, which keeps its three groups.
    void alertNotifyOptions()
    {
        InitializeOptionPolicy();
        QCOMPARE(AlertNotifyOptions(), TKAlertNotifyOptions());
        TKAlertNotifyOptions changed;
        changed.DesktopNotifications = true;
        changed.QuietPopups = true;
        changed.HoldOffMinutes = 25;
        SetAlertNotifyOptions(changed);
        FinalizeOptionPolicy();
        // With the store finalized the accessor is back at the defaults, so the changed values
        // seen after the next Initialize can only have come from the file.
        QCOMPARE(AlertNotifyOptions(), TKAlertNotifyOptions());
        InitializeOptionPolicy();
        QCOMPARE(AlertNotifyOptions(), changed);
        FinalizeOptionPolicy();
        // Bytes 12 to 15 hold the group count: still three, so the alert settings did not become a
        // fourth group.
        QCOMPARE(readFile(OptionsFileName()).mid(12, 4), hex("03000000"));

        // A hold-off that is no number of minutes reads as the default.
        QVERIFY(
            writeFile(AlertNotifyFileName(), "[alerts]\nquiet_popups=true\nhold_off_minutes=-3\n"));
        InitializeOptionPolicy();
        // One bad value costs only itself: quiet_popups from the same file is still taken, while
        // -3 gives way to the default of 10 minutes.
        QVERIFY(AlertNotifyOptions().QuietPopups);
        QCOMPARE(AlertNotifyOptions().HoldOffMinutes, 10);
        FinalizeOptionPolicy();
    }

    void optionsRoundTripAndPartialFiles()
    {
        // The accessors work without an Initialize before them; the changes are made on the
        // defaults.
        GeneralOptions()->CloseDialogWhenReportCompleted = true;
        ChartOptions()->Charts[ckNetwork].ValueColors.Set(1, 0xFF123456); // the top byte is dropped
        DisplayOptions()->Alerts.LevelColors.Set(3, 0x00ABCDEF);
        // Finalize and Initialize together act as a restart, so the values below have been through
        // the file.
        FinalizeOptionPolicy();
        InitializeOptionPolicy();
        QVERIFY(GeneralOptions()->CloseDialogWhenReportCompleted);
        QCOMPARE(ChartOptions()->Charts[ckNetwork].ValueColors.Get(1), 0x123456u);
        QCOMPARE(DisplayOptions()->Alerts.LevelColors.Get(3), 0xABCDEFu);
        FinalizeOptionPolicy();

        // Only the general group stored: the others keep their defaults.
        QVERIFY(writeFile(OptionsFileName(), hex("45204b004f00010020004620"
                                                 "01000000") +
                                                 integer(0).repeated(6)));
        InitializeOptionPolicy();
        // The default for this flag is true, so false shows that the stored zeros were really
        // read.
        QVERIFY(!GeneralOptions()->AutoRunAtLogon);
        QCOMPARE(ChartOptions()->Charts.size(), 5);
        QCOMPARE(ChartOptions()->Charts[ckCpu], TKOptionChart::DefaultChart(ckCpu));
        // Red again, not the 0xABCDEF set above: a group the file lacks falls back to the
        // defaults, not to what the previous load left in memory.
        QCOMPARE(DisplayOptions()->Alerts.LevelColors.Get(3), 0x0000FFu);
        // A file with fewer groups counts as valid, so nothing is logged.
        QVERIFY(m_env->Log.Lines.isEmpty());
        FinalizeOptionPolicy();

        // A foreign file is refused whole and logged; the defaults stay and it is kept aside.
        QVERIFY(writeFile(OptionsFileName(), hex("45204b005400010020004620"
                                                 "00000000")));
        // The header differs from that of an options file in its fifth byte, 54 for 4f, which
        // makes it the header of a command tools file.
        InitializeOptionPolicy();
        QCOMPARE(m_env->Log.Lines,
                 QStringList{
                     "utOptionPolicy: initialization: Fail to load options\nWrong option format"});
        QVERIFY(GeneralOptions()->AutoRunAtLogon);
        FinalizeOptionPolicy();
        QVERIFY(QFile::exists(OptionsFileName() + QStringLiteral(".unreadable")));

        // A file that ends right after its header: every group is still there, with defaults.
        QVERIFY(writeFile(OptionsFileName(), hex("45204b004f00010020004620")));
        // The refusal above left its line in the log, and the comparison below wants only the new
        // one.
        m_env->Log.Lines.clear();
        InitializeOptionPolicy();
        // The read fails at the missing group count, before any group is reached, yet the
        // accessors must still return objects, as their callers use them unchecked.
        QVERIFY(GeneralOptions() && ChartOptions() && DisplayOptions());
        QVERIFY(GeneralOptions()->AutoRunAtLogon);
        QCOMPARE(ChartOptions()->Charts[ckCpu], TKOptionChart::DefaultChart(ckCpu));
        QCOMPARE(
            m_env->Log.Lines,
            QStringList{"utOptionPolicy: initialization: Fail to load options\nStream read error"});
        FinalizeOptionPolicy();
    }

    void chartEntryWithoutColours()
    {
        TKStream s;
        TChartOption chart;
        // An empty list is set explicitly, so the count written is zero whatever a new chart
        // starts with.
        chart.ValueColors = TKColorList();
        chart.SaveToStream(s);
        TChartOption back;
        TKStream r(s.Data());
        back.LoadFromStream(r);
        QCOMPARE(back.ValueColors.Count(), 0);

        // Assign must replace the colour list, not add to it: b ends with the two colours of a,
        // whatever its own default chart had.
        TKOptionChart a, b;
        a.Charts[ckDisk].ShadowSize = 9;
        a.Charts[ckDisk].ValueColors = {1, 2};
        b.Assign(&a);
        QCOMPARE(b.Charts[ckDisk].ShadowSize, 9);
        QCOMPARE(b.Charts[ckDisk].ValueColors.Count(), 2);
    }

    // --- views ---

    void viewItemBytes()
    {
        TKViewItem panel;
        // Four different numbers, so that a field stored in the wrong place shows up in the bytes.
        panel.Layout = {1, 2, 3, 4};
        TKStream s;
        panel.SaveToStream(s);
        TKStream host;
        // The host is saved on its own just to learn its length, which is where the panel's own
        // fields begin. The second argument has to match what the panel passes when it saves its
        // host, or the offset would be wrong.
        panel.Host.SaveToStream(host, true);
        // After the host record: L2, L3, L4, L1, then the nested count.
        QCOMPARE(s.Data().mid(host.Data().size()), hex("02000000"
                                                       "03000000"
                                                       "04000000"
                                                       "01000000"
                                                       "00000000"));
        TKViewItem back;
        TKStream r(s.Data());
        back.LoadFromStream(r);
        // The first layout number is stored last, so loading has to put it back in front.
        QCOMPARE(back.Layout, panel.Layout);
    }

    void viewsStartSaveAndLoad()
    {
        // With no views file, the store starts with a single group named "Views".
        InitializeMultiViewPolicy();
        QCOMPARE(ViewRoot()->Groups.Count(), 1);
        QCOMPARE(ViewRoot()->Groups.Items(0)->Name, QStringLiteral("Views"));
        TKMultiViewItem* view = ViewRoot()->Groups.Items(0)->Views.Add();
        view->Name = QStringLiteral("Web farm");
        // A row and a panel are the same type: the view holds rows, and a row holds its panels as
        // nested items.
        TKViewItem* row = view->Rows.Add();
        TKViewItem* panel = addPanel(row, QStringLiteral("10.0.0.5"), hcCpu);
        panel->Host.Password = QStringLiteral("s3cret");
        FinalizeMultiViewPolicy();

        const QByteArray file = readFile(ViewsFileName());
        // wide() puts a 4-byte length before the two-byte characters. Leaving it off makes the
        // search look for the password text alone, wherever it might stand in the file.
        QVERIFY(!file.contains(wide(QStringLiteral("s3cret")).mid(4))); // encrypted inside
        // The mask leaves just the read bit for other users, which must be clear; the other
        // permission bits play no part.
        QCOMPARE(QFile::permissions(ViewsFileName()) & QFileDevice::ReadOther,
                 QFileDevice::Permissions());

        InitializeMultiViewPolicy();
        // Everything is fetched again from the new root, since the pointers taken before Finalize
        // belong to the old tree.
        TKMultiViewItem* back = ViewRoot()->Groups.Items(0)->Views.Items(0);
        QCOMPARE(back->Name, QStringLiteral("Web farm"));
        QCOMPARE(back->Rows.Items(0)->Items.Items(0)->Host.Password, QStringLiteral("s3cret"));
        // The category bit supplies the word in front; only the long caption adds the user name.
        QCOMPARE(PanelCaption(*back->Rows.Items(0)->Items.Items(0)),
                 QStringLiteral("Cpu of 10.0.0.5"));
        QCOMPARE(PanelCaptionLong(*back->Rows.Items(0)->Items.Items(0)),
                 QStringLiteral("Cpu of root@10.0.0.5"));
    }

    void sameViewItem()
    {
        TKViewItem a, b, c;
        addPanel(&a, QStringLiteral("h1"), hcCpu);
        addPanel(&a, QStringLiteral("h2"), hcMemory);
        // Assign copies the panels too, so b can be changed later without touching a.
        b.Assign(a);
        QVERIFY(SameViewItem(a, b));
        addPanel(&c, QStringLiteral("h2"), hcMemory);
        addPanel(&c, QStringLiteral("h1"), hcCpu);
        QVERIFY(!SameViewItem(a, c)); // same panels, other order
        // This also shows that b has panels of its own: were they shared, the change would appear
        // in both rows and they would still be equal.
        b.Items.Items(1)->Host.Options.Categories = uint8_t(1u << hcDisk);
        QVERIFY(!SameViewItem(a, b)); // same host, other category
    }

    void onlyTheRootsOwnChangesBroadcast()
    {
        int broadcasts = 0;
        QObject receiver;
        connect(ViewsNotifier(), &StoreNotifier::listChanged, &receiver, [&] { ++broadcasts; });
        // The count goes 1, 1, 2: an addition to the root's Groups or Views is announced, one
        // inside a group below it is not.
        TKMultiViewGroupItem* top = ViewRoot()->Groups.Add();
        QCOMPARE(broadcasts, 1);
        top->Views.Add();
        top->Groups.Add();
        QCOMPARE(broadcasts, 1);
        ViewRoot()->Views.Add();
        QCOMPARE(broadcasts, 2);
    }

    void damagedViews()
    {
        // The file holds an empty string, a group count of -5, a view count of 1 and a view that
        // ends after its name. Reading goes on past the bad count and fails only when the view's
        // remaining fields are missing.
        QVERIFY(writeFile(ViewsFileName(), wide(QString()) + integer(-5) + integer(1) +
                                               wide(QStringLiteral("cut"))));
        InitializeMultiViewPolicy();
        QCOMPARE(
            m_env->Log.Lines,
            QStringList{
                "utMultiViewPolicy: initialization: Fail to load view list\nStream read error"});
        QCOMPARE(ViewRoot()->Groups.Count(), 0); // the negative count read as none
        QCOMPARE(ViewRoot()->Views.Count(), 1);  // the view cut short stays as read
    }

    // --- command tools ---

    void defaultToolsAreWritten()
    {
        // The first call builds the list; as no tools file exists, it gets the two defaults.
        TKCommandToolList* tools = CommandToolList();
        QCOMPARE(tools->Count(), 2);
        // ssh, not telnet, whose passwords cross the network in clear; each in a terminal.
        QCOMPARE(tools->FindToolByTitle(QStringLiteral("ssh")), 0);
        QCOMPARE(tools->FindToolByTitle(QStringLiteral("telnet")), -1);
        QCOMPARE(tools->FindToolByTitle(QStringLiteral("ping")), 1);
        // The search gives an index, or -1 for no match, and tells capitals from small letters.
        QCOMPARE(tools->FindToolByTitle(QStringLiteral("Ping")), -1);
        QCOMPARE(tools->Tool(0)->Program, QStringLiteral("x-terminal-emulator"));
        // The macro is stored as written and replaced only when the tool is run for a host.
        QCOMPARE(tools->Tool(0)->Parameters, QStringLiteral("-e ssh $HOST"));
        FinalizeCmdToolPolicy();
        const QByteArray file = readFile(CommandToolsFileName());
        QCOMPARE(file.left(16), hex("45204b005400010020004620"
                                    "02000000"));
        // The first title follows the count: 4 bytes of length and three characters of 2 bytes
        // each.
        QCOMPARE(file.mid(16, 4 + 6), wide(QStringLiteral("ssh")));

        // Unchanged, the file is not rewritten.
        QCOMPARE(CommandToolList()->Count(), 2);
        // The Count() call above has loaded the list again, so the next Finalize has an unmodified
        // list to leave alone, not merely none at all.
        const QDateTime before = QFileInfo(CommandToolsFileName()).lastModified();
        FinalizeCmdToolPolicy();
        QCOMPARE(QFileInfo(CommandToolsFileName()).lastModified(), before);
    }

    // Only an empty store gets the default tools: a stored telnet tool stays as it is.
    void storedToolsAreKept()
    {
        // A separate list writes the file before CommandToolList() is first called, so the global
        // list finds it when it loads.
        TKCommandToolList stored;
        auto* telnet = new TKCommandTool;
        telnet->Title = QStringLiteral("telnet");
        telnet->Program = QStringLiteral("x-terminal-emulator");
        telnet->Parameters = QStringLiteral("-e telnet $HOST");
        stored.Add(telnet);
        stored.SaveToFile(CommandToolsFileName());
        const TKCommandToolList* tools = CommandToolList();
        QCOMPARE(tools->Count(), 1);
        QCOMPARE(tools->Tool(0)->Title, QStringLiteral("telnet"));
        QCOMPARE(tools->Tool(0)->Parameters, QStringLiteral("-e telnet $HOST"));
        // Loading alone must not mark the list as modified, or the next Finalize would rewrite a
        // file nobody changed.
        QVERIFY(!tools->Modified);
    }

    void macros_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expanded");
        // Macro names match in any mix of capitals and small letters.
        QTest::newRow("mixed case") << "$user@$Host"
                                    << "root@10.0.0.5";
        QTest::newRow("all") << "$HOST:$PORT $USER $PASS"
                             << "10.0.0.5:2222 root pw";
        QTest::newRow("none") << "plain"
                              << "plain";
    }
    void macros()
    {
        QFETCH(QString, text);
        TKHostItem h;
        h.Address = QStringLiteral("10.0.0.5");
        h.Port = 2222;
        h.Username = QStringLiteral("root");
        h.Password = QStringLiteral("pw");
        QTEST(ExpandMacros(h, text), "expanded");
    }

    void runTool()
    {
        TKCommandTool tool;
        // touch creates a file named after its argument, so the file names in the folder show
        // which arguments the program really received.
        tool.Program = QStringLiteral("touch");
        tool.Parameters = QStringLiteral("$HOST");
        tool.WorkingDir = m_env->Home.path(); // programs start in the tool's folder
        TKHostItem h;
        // A host name that a shell would take for two commands stays one argument.
        h.Address = QStringLiteral("started; touch injected");
        // The parameters are split first and the macros replaced afterwards. The other way round,
        // this address would fall apart into "started;", "touch" and "injected".
        QCOMPARE(ToolArguments(tool.Parameters, &h), QStringList{h.Address});
        // Without a host there is nothing to put in, and the macro stays as it is.
        QCOMPARE(ToolArguments(tool.Parameters, nullptr), QStringList{"$HOST"});
        QVERIFY(RunTool(tool, &h));
        // RunTool does not wait for the program, so the file is polled for. Once it is there the
        // program has run, and the check for the second file means something.
        QTRY_VERIFY(QFile::exists(m_env->Home.filePath(h.Address)));
        QVERIFY(!QFile::exists(m_env->Home.filePath(QStringLiteral("injected"))));

        tool.Title = QStringLiteral("touch");
        tool.PromptParameters = true;
        QStringList asked;
        // The prompt is kept globally and refers to the local list of questions, so it has to be
        // taken away before the test returns.
        SetParameterPrompt(
            [&](const QString& title, const QString& prompt, QString& answer) -> bool {
                asked << title << prompt;
                answer.clear();
                // True means the question was answered, here with nothing; RunTool has to tell
                // that from a failure to start and leaves the error text empty.
                return true;
            });
        // Filled beforehand, so that an empty string afterwards proves RunTool clears it.
        QString error = QStringLiteral("stale");
        QVERIFY(!RunTool(tool, &h, &error)); // an empty answer starts nothing, silently
        // The host has no name, so the question shows its address.
        QCOMPARE(asked, (QStringList{"Input parameters",
                                     "Parameters of touch for started; touch injected:"}));
        QVERIFY(error.isEmpty());
        SetParameterPrompt({});
        QVERIFY(!RunTool(tool, &h, &error)); // nobody to ask: nothing starts
        QVERIFY(error.isEmpty());
    }

    // A tool that cannot start says why, naming the program: one not installed, one that is
    // no program, or the one a terminal is to run (the terminal itself would start, then close
    // at once). A program that is missing is found before anyone is asked for parameters.
    void runToolNamesWhatIsMissing_data()
    {
        // The placeholder is replaced inside the test, since the temporary folder does not exist
        // yet when the rows are built.
        QTest::addColumn<QString>("program"); // %1: a folder with the programs below
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QStringList>("named"); // empty: it starts
        QTest::addColumn<bool>("asked");        // for the parameters
        // A program without a slash is looked up in PATH, and the message has to name both the
        // program and PATH.
        QTest::newRow("not in PATH")
            << "korva-no-such-program"
            << "$HOST" << QStringList{"korva-no-such-program", "PATH"} << false;
        QTest::newRow("no such file") << "%1/missing"
                                      << "$HOST" << QStringList{"%1/missing"} << false;
        QTest::newRow("not executable") << "%1/plain"
                                        << "$HOST" << QStringList{"%1/plain"} << false;
        // Found only if the path is taken from the tool's working folder, not from the one the
        // tests run in.
        QTest::newRow("relative, from the tool's folder") << "./run"
                                                          << "$HOST" << QStringList{} << true;
        // This file exists and is executable, so it passes the check made before the question and
        // fails only when it is started.
        QTest::newRow("cannot be started")
            << "%1/broken"
            << "$HOST" << QStringList{"%1/broken", "could not be started"} << true;
        // The missing client is in the parameters, which are known only once the question is
        // answered; hence it is asked here, though nothing starts.
        QTest::newRow("the terminal's program")
            << "%1/xterm"
            << "-e korva-no-such-client $HOST" << QStringList{"korva-no-such-client", "%1/xterm"}
            << true;
        // The whole command is a single argument after -e, so the program has to be picked out as
        // its first word.
        QTest::newRow("the terminal's program in one argument")
            << "%1/xterm"
            << "-e \"korva-no-such-client $HOST\""
            << QStringList{"korva-no-such-client", "%1/xterm"} << true;
        QTest::newRow("the terminal's program there") << "%1/xterm"
                                                      << "-e sh -c true" << QStringList{} << true;
        // For a program that is no terminal, -e is an ordinary argument and what follows it is not
        // checked.
        QTest::newRow("-e to another program")
            << "%1/run"
            << "-e korva-no-such-client" << QStringList{} << true;
    }
    void runToolNamesWhatIsMissing()
    {
        QFETCH(QString, program);
        QFETCH(QString, parameters);
        QFETCH(QStringList, named);
        QFETCH(bool, asked);
        QTemporaryDir dir;
        // Taken by value, because replace() changes the string it is called on.
        const auto inDir = [&dir](QString text) {
            return text.replace(QLatin1String("%1"), dir.path());
        };
        // Each program leaves a mark when it runs.
        const auto write = [&dir](const QString& name, const QByteArray& text, bool executable) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
            // Closed before anything runs it: the text has to be on disk, and Linux can refuse to
            // start a file that is still open for writing.
            file.close();
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner |
                                        (executable ? QFile::ExeOwner : QFile::Permissions())));
        };
        // $0 is the path the script was started with, so "run" leaves "run.ran" beside itself.
        const QByteArray mark = "#!/bin/sh\ntouch \"$0.ran\"\n";
        write(QStringLiteral("plain"), mark, false);
        // The interpreter in the first line does not exist, so the system refuses the start
        // although the file is executable.
        write(QStringLiteral("broken"), "#!/korva/no/such/interpreter\n", true);
        write(QStringLiteral("xterm"), mark, true);
        write(QStringLiteral("run"), mark, true);
        TKCommandTool tool;
        tool.Title = QStringLiteral("remote");
        tool.Program = inDir(program);
        tool.WorkingDir = dir.path();
        tool.PromptParameters = true;
        int asks = 0;
        SetParameterPrompt([&](const QString&, const QString&, QString& answer) {
            ++asks;
            // The tool itself has no parameters set, so its arguments come from this answer alone.
            answer = parameters;
            return true;
        });
        TKHostItem h;
        h.Address = QStringLiteral("10.0.0.5");
        QString error;
        const bool started = RunTool(tool, &h, &error);
        // Taken away before the first check: a failing check returns at once and would leave
        // behind a prompt that refers to variables already gone.
        SetParameterPrompt({});
        QCOMPARE(asks, asked ? 1 : 0);
        if (named.isEmpty()) {
            QVERIFY2(started, qPrintable(error));
            QVERIFY(error.isEmpty());
            // The file name is the same with or without the folder filled in: "./run" gives
            // "run.ran". The program runs on its own, so the mark may take a moment to appear.
            QTRY_VERIFY(QFile::exists(dir.filePath(QFileInfo(program).fileName() + ".ran")));
            return;
        }
        QVERIFY(!started);
        // The message names the tool by its title as well as the missing program.
        QVERIFY2(error.contains(QStringLiteral("\"remote\"")), qPrintable(error));
        for (const QString& name : named)
            QVERIFY2(error.contains(inDir(name)), qPrintable(error));
        // The terminal itself must not have been started for a client that is missing.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("xterm.ran"))));
    }

    // A damaged item count with two stray bytes after it once made the item loop spin for
    // 2^31 rounds: the load must end at once, with an error, and the file be kept aside.
    void runawayItemCount_data()
    {
        QTest::addColumn<QString>("store");
        QTest::newRow("hosts tree") << QStringLiteral("host.hst");
        QTest::newRow("command tools") << QStringLiteral("cmdtools.ctl");
    }
    void runawayItemCount()
    {
        QFETCH(QString, store);
        const QString path = m_env->Home.filePath(store);
        const bool hosts = store == QLatin1String("host.hst");
        // A valid empty store is written first, so the damage done next is the only thing wrong
        // with the file.
        if (hosts)
            TKHostGroupItem().SaveToFile(path);
        else
            TKCommandToolList().SaveToFile(path);
        const QByteArray damaged = damageWithRunawayCount(path);
        QVERIFY(!damaged.isEmpty());
        if (hosts) {
            TKHostGroupItem root;
            // The two stores report failure differently: the tree throws, and errorOf gives the
            // message, while the tool list returns normally, empty, and keeps the message in
            // ItemError().
            QCOMPARE(errorOf([&] { root.LoadFromFile(path); }),
                     QStringLiteral("Stream read error"));
        } else {
            TKCommandToolList tools;
            tools.LoadFromFile(path);
            QCOMPARE(tools.Count(), 0);
            QCOMPARE(tools.ItemError(), QStringLiteral("Stream read error"));
        }
        bool marked = false;
        // The list covers the whole program and may name other stores too, so it is searched for
        // this path. The paths in it are absolute.
        for (const TKUnreadableStore& u : UnreadableStores())
            marked = marked || u.Path == QFileInfo(path).absoluteFilePath();
        QVERIFY(marked);
    }
};

// The .moc include below is needed because a Q_OBJECT class defined in a source file gets its
// generated code from there.
KORVA_TEST_CLASS(StoresTest)
#include "StoresTest.moc"
