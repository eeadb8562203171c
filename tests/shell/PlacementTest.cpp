/*
 * Checks how a window's placement starts out, is saved to placement.ini and is read back. Each
 * round trip uses a new TFormPlacement on the same folder, so what it holds can only come from the
 * file or the defaults.
 */
#include "TestHelpers.h"
#include "TestMain.h"

#include "platform/utLog.h"
#include "shell/utFormPlacements.h"

#include <QTemporaryDir>
#include <QTest>

using namespace korva;
using namespace korva::test;

class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void defaultsAndRoundTrip()
    {
        QTemporaryDir dir;
        // The size is the work area: 1920 - 325 - 20 = 1575 and 1040 - 500 - 20 = 520 give the
        // default corner checked below.
        TFormPlacement p(QSize(1920, 1040));
        p.SetPath(dir.path());
        QCOMPARE(p.FileName(), dir.filePath(QStringLiteral("placement.ini")));
        // 325 by 500, 20 pixels from the right and bottom edges of the work area.
        QCOMPARE(p.Bounds, QRect(1575, 520, 325, 500));
        QVERIFY(p.Visible);
        QCOMPARE(p.WindowState, TKWindowState::Normal);

        p.Capture(true, TKWindowState::Normal, QRect(10, 20, 400, 600));
        p.Save();
        TFormPlacement back(QSize(1920, 1040));
        // SetPath also loads the file, so it must come before Bounds is looked at.
        back.SetPath(dir.path());
        QCOMPARE(back.Bounds, QRect(10, 20, 400, 600));

        // Hidden after a minimize: the state is kept, the normal bounds too.
        back.Capture(false, TKWindowState::Minimized, QRect(0, 0, 50, 50));
        back.Save();
        TFormPlacement again(QSize(1920, 1040));
        again.SetPath(dir.path());
        QCOMPARE(again.WindowState, TKWindowState::Minimized);
        QVERIFY(!again.Visible);
        QCOMPARE(again.Bounds, QRect(10, 20, 400, 600));
        QVERIFY(readFile(p.FileName()).contains("[form]"));
    }

    void failedSaveIsLogged()
    {
        QTemporaryDir dir;
        QStringList log;
        SetLogSink([&](const QString& line) { log << line; });
        QVERIFY(writeFile(dir.filePath(QStringLiteral("blocked")), "a file, not a folder"));
        TFormPlacement p(QSize(800, 600));
        // The folder's name belongs to a plain file, so placement.ini cannot be created below it.
        p.SetPath(dir.filePath(QStringLiteral("blocked")));
        p.Save();
        // The sink refers to the local list and must be gone before that list is.
        SetLogSink({});
        QCOMPARE(log,
                 QStringList{"utFormPlacements: TFormPlacement.Save: Fail to save placements"});
    }
};

KORVA_TEST_CLASS(PlacementTest)
#include "PlacementTest.moc"
