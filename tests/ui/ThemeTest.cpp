#include "RealAgent.h"
#include "TestHelpers.h"
#include "TestMain.h"
#include "config/utHostPolicy.h"
#include "sessions/HostMonitor.h"
#include "sessions/KConnections.h"
#include "ui/errors/ErrorDialog.h"
#include "ui/framework/FormInterface.h"
#include "ui/hosts/HostsTree.h"
#include "ui/hosts/QuickConnectDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/monitor/MonitorWindow.h"
#include "ui/update/UpdateWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>

using namespace korva;
using namespace korva::test;

namespace {

// A dark palette as desktops' dark themes give it: light text on dark grounds, a light link
// colour.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x2B, 0x2B, 0x2B), base(0x1E, 0x1E, 0x1E), text(0xE8, 0xE8, 0xE8);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x2F, 0x65, 0xCA));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x8A, 0xB4, 0xF8));
    p.setColor(QPalette::PlaceholderText, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return p;
}

double luminance(const QColor& c)
{
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a widget is painted on: its own ground when it fills it, else its nearest parent's that
// does, else its window's.
QColor groundOf(const QWidget* widget, bool ownGround)
{
    for (const QWidget* w = ownGround ? widget : widget->parentWidget(); w; w = w->parentWidget())
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    return widget->palette().color(QPalette::Window);
}

// Every visible text of the window that reads badly on its ground, or carries a colour of its
// own in rich text: "<object name or text>: <ratio>".
QStringList unreadable(const QWidget* window)
{
    QStringList faults;
    const auto check = [&faults](const QWidget* w, const QString& text, const QColor& ink,
                                 const QColor& ground) {
        const double ratio = contrast(ink, ground);
        if (ratio < 3.0)
            faults.append(QStringLiteral("%1: %2").arg(text.left(40)).arg(ratio, 0, 'f', 2));
        Q_UNUSED(w);
    };
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty())
            continue;
        if (label->text().contains(QLatin1String("color"), Qt::CaseInsensitive))
            faults.append(label->text().left(40) + QStringLiteral(": a colour of its own"));
        check(label, label->text(), label->palette().color(label->foregroundRole()),
              groundOf(label, label->autoFillBackground()));
    }
    for (const QToolButton* button : window->findChildren<QToolButton*>()) {
        // Disabled texts are faint by the theme's own choice.
        if (!button->isVisibleTo(window) || !button->isEnabled() || button->text().isEmpty() ||
            button->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;
        // Raised buttons and those that fill their ground are painted on the button colour.
        const bool ownGround = button->autoFillBackground() || !button->autoRaise();
        check(button, button->text(), button->palette().color(QPalette::ButtonText),
              ownGround ? button->palette().color(QPalette::Button) : groundOf(button, false));
    }
    return faults;
}

// Saves the window's picture where KORVA_PICTURES points, for a person to look at.
void keepPicture(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("KORVA_PICTURES");
    if (!folder.isEmpty())
        QVERIFY(window->grab().save(QDir(folder).filePath(name)));
}

} // namespace

// The windows under a dark and a light theme: every text reads on its ground, none brings its
// own colour.
class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_style = QApplication::style()->name();
        m_palette = QApplication::palette();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    void cleanupTestCase()
    {
        QApplication::setStyle(QStyleFactory::create(m_style));
        QApplication::setPalette(m_palette);
    }
    void cleanup() { HostMonitor::DefaultTimings = TKMonitorTimings(); }
    // The theme of the row being run: set before the window is made.
    void init()
    {
        const bool dark = QTest::currentDataTag() == QByteArray("dark");
        QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
    }

    // Both windows under the dark palette and under Fusion's own light one.
    void mainWindow_data() { themes(); }
    void monitorWindow_data() { themes(); }

    void mainWindow()
    {
        QFETCH(QString, theme);
        TemporaryHome home;
        TKHostGroupItem* group = HostRoot()->Groups.Add();
        group->Name = QStringLiteral("Office");
        TKHostItem* host = group->Hosts.Add();
        host->Name = QStringLiteral("web");
        host->Address = QStringLiteral("10.0.0.1");
        host->Changed();
        std::unique_ptr<MainWindow> window(NewForm<MainWindow>(false));
        window->resize(900, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        keepPicture(window.get(), QStringLiteral("main-window-%1.png").arg(theme));
        const QStringList faults = unreadable(window.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    void quickConnect_data() { themes(); }
    void quickConnect()
    {
        QFETCH(QString, theme);
        std::unique_ptr<QuickConnectDialog> dialog(NewForm<QuickConnectDialog>());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        keepPicture(dialog.get(), QStringLiteral("quick-connect-%1.png").arg(theme));
        const QStringList faults = unreadable(dialog.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // The second of two error dialogs (it alone offers to shut down), in an installation with no
    // mailbox set.
    void errorDialog_data() { themes(); }
    void errorDialog()
    {
        QFETCH(QString, theme);
        TemporaryHome home;
        std::unique_ptr<ErrorDialog> first(NewForm<ErrorDialog>());
        std::unique_ptr<ErrorDialog> dialog(NewForm<ErrorDialog>());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        keepPicture(dialog.get(), QStringLiteral("error-dialog-%1.png").arg(theme));
        const QStringList faults = unreadable(dialog.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // The updater in the middle of downloading the second of three files.
    void updateWindow_data() { themes(); }
    void updateWindow()
    {
        QFETCH(QString, theme);
        TemporaryHome home;
        UpdateWindow window(QStringLiteral("http://127.0.0.1:9/manifest.xml"));
        // A console of the same user running beside the tests must not be asked to shut down.
        window.ConsoleLockName =
            QStringLiteral("KorvaTest.Console.%1").arg(QCoreApplication::applicationPid());
        window.InitializeForm();
        for (const char* name : {"korva", "update", "korva-cli"}) {
            TLmAppUpdateItem item;
            item.Source = QStringLiteral("http://127.0.0.1:9/") + QLatin1String(name);
            item.Size = 24 << 20;
            window.Engine().Items().append(item);
        }
        window.Analyzed();
        window.DownloadStarted();
        window.Progress(QStringLiteral("/tmp/d/korva"), 24 << 20, 24 << 20);
        window.Progress(QStringLiteral("/tmp/d/update"), 9 << 20, 24 << 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        keepPicture(&window, QStringLiteral("update-window-%1.png").arg(theme));
        const QStringList faults = unreadable(&window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // A monitor window with the real agent's data in every view.
    void monitorWindow()
    {
        QFETCH(QString, theme);
        TemporaryHome home;
        RealAgent agent;
        QVERIFY2(agent.start(), qPrintable(agent.log()));
        HostMonitor::DefaultTimings.PollMs = 50;
        TKConnectionFactory factory;
        TKHostItem host;
        host.Name = QStringLiteral("local");
        host.Address = QStringLiteral("127.0.0.1");
        host.Port = agent.port();
        host.Username = QString::fromLatin1(RealAgent::kUser);
        host.Password = QString::fromLatin1(RealAgent::kPassword);
        host.Options.Categories = TKHostOption::kAllCategories;
        TKConnectionProviderItem* provider = factory.AddProvider(host);
        provider->Connect();
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        std::unique_ptr<MonitorWindow> window(NewForm<MonitorWindow>());
        window->resize(1100, 750);
        window->Bind(provider);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(window->StatusPanel(3)->text().contains(QStringLiteral(" up ")),
                                 15000);
        keepPicture(window.get(), QStringLiteral("monitor-window-%1.png").arg(theme));
        const QStringList faults = unreadable(window.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

private:
    static void themes()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << QStringLiteral("dark");
        QTest::newRow("light") << QStringLiteral("light");
    }

    QString m_style;
    QPalette m_palette;
};

KORVA_TEST_CLASS(ThemeTest)
#include "ThemeTest.moc"
