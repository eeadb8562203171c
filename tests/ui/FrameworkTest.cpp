/*
 * Checks the shared parts of the user interface: list models and views, header sorting, dialogs,
 * viewer forms and the monitor that holds them, charts, painted descriptions and icons. Small
 * probe classes override a single hook of a framework class and record or steer what it does,
 * while ValueModel gives the list tests a table with known names and values. Tests that click or
 * grab a list wait until its window is exposed. The list of open windows is one object for the
 * whole process, so the test that uses it has to leave it empty and without its callback.
 */
#include "TestMain.h"
#include "UiFixture.h"
#include "ui/framework/Application.h"
#include "ui/framework/Icons.h"
#include "ui/monitor/ViewRegistry.h"

#include "platform/utFormats.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/CpuChart.h"
#include "ui/framework/DescriptionPainter.h"
#include "ui/framework/DialogService.h"
#include "ui/framework/FormClass.h"
#include "ui/framework/FormDialog.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/FormRegistry.h"
#include "ui/framework/ModalRun.h"
#include "ui/framework/MultiInstanceWindow.h"
#include "ui/framework/OpenWindowList.h"
#include "ui/framework/ViewerForm.h"
#include "ui/monitor/cpu/CpuHistoryChartViewer.h"
#include "ui/monitor/cpu/CpuStatsView.h"
#include "ui/monitor/disk/PartitionListModel.h"
#include "ui/monitor/memory/MemoryStatsView.h"
#include "ui/monitor/processes/ProcessColumns.h"
#include "ui/monitor/processes/ProcessListModel.h"
#include "ui/monitor/system/ModuleListModel.h"
#include "ui/widgets/ListCellDelegate.h"
#include "ui/widgets/ListModel.h"
#include "ui/widgets/ListModelBase.h"
#include "ui/widgets/ListView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>

#include <limits>

using namespace korva;
using namespace korva::test;

namespace {

// The name is the row's identity across refreshes; the value may change without making it another
// row.
struct NamedValue {
    QString Name;
    int Value = 0;
};
struct NamedValues {
    QList<NamedValue> Items;
    int Count() const { return int(Items.size()); }
    auto begin() const { return Items.begin(); }
    auto end() const { return Items.end(); }
};

// A list keyed by name, sorted by value in column 1.
class ValueModel : public ListModel<NamedValue> {
public:
    // The third column starts hidden but still has a width, which
    // columnsFromTheTableAndTheHeaderMenu expects to see when it is switched on.
    ValueModel()
        : ListModel({{QStringLiteral("Name"), 80},
                     {QStringLiteral("Value"), 60},
                     {QStringLiteral("Hidden"), 60, false}})
    {
    }
    // Replaces the whole list through SetRowList, as a refresh does, so rows missing from the
    // argument are gone afterwards. Names are read as Latin-1.
    void Set(std::initializer_list<std::pair<const char*, int>> rows)
    {
        QList<NamedValue> list;
        for (const auto& [name, value] : rows)
            list.append({QString::fromLatin1(name), value});
        SetRowList(list);
    }
    // Names in the order shown: CellText takes a row as displayed, so the result follows the
    // current sort.
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < rowCount(); ++row)
            names.append(CellText(row, 0));
        return names;
    }

protected:
    // Two rows of the same name give the same key, which sharedKeysAreToldApart relies on.
    ListKey Key(const NamedValue& row) const override { return row.Name; }
    // Here stored is an index into m_rows and not a displayed row. Every column but the first
    // shows the value, the hidden one included.
    QString Text(int stored, int column) const override
    {
        return column == 0 ? m_rows[stored].Name : QString::number(m_rows[stored].Value);
    }
    // Sorted by these, through the base's compare.
    QVariant SortValue(int stored, int column) const override
    {
        // The number itself and not its text, because as strings "10" would come before "9".
        return column == 0 ? QVariant(m_rows[stored].Name) : QVariant(m_rows[stored].Value);
    }
};

// Records every rebinding, in order.
class ProbeViewerForm : public ViewerForm {
    Q_OBJECT
public:
    ProbeViewerForm(QWidget* parent, QStringList* log) : ViewerForm(parent), m_log(log) {}
    // Does not call the base, so a rebinding leaves only the form's object name in the log. Tests
    // therefore name their forms before they announce a connection.
    void BindConnection() override { m_log->append(objectName()); }

private:
    // Belongs to the test and must outlive the form.
    QStringList* m_log;
};

// Allow stands for a dialog's own check of its input: false makes it refuse to be accepted.
class ProbeDialog : public FormDialog {
public:
    bool Allow = true;
    bool CanAccept() override { return Allow; }
};

// Adds nothing, so what multipleFormList sees comes from the base class alone.
class ProbeMultipleForm : public MultiInstanceWindow {};

// The middle of a header section in viewport coordinates, for clicks that must not land on a
// border, where a drag would resize. With sections of 80 and 60 unscrolled, column 1 gives x = 80
// + 30 = 110.
QPoint headerPoint(const ListView& view, int column)
{
    const QHeaderView* h = view.header();
    return QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
}

} // namespace

class FrameworkTest : public QObject {
    Q_OBJECT

private slots:
    // A key made from text means the same row as one made from the number it spells, and only
    // then: rows keyed by PID must be found by the text a view or a test holds.
    void listKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<bool>("same");
        QTest::newRow("number") << "7" << qint64(7) << true;
        QTest::newRow("zero") << "0" << qint64(0) << true;
        QTest::newRow("negative") << "-12" << qint64(-12) << true;
        // The lowest value has no positive counterpart in 64 bits, so parsing the digits first and
        // negating afterwards would overflow.
        QTest::newRow("lowest") << "-9223372036854775808" << std::numeric_limits<qint64>::min()
                                << true;
        // Only the spelling that the number itself would print counts. Were "07" equal to 7, the
        // key could not give its own text back.
        QTest::newRow("leading zero") << "07" << qint64(7) << false;
        QTest::newRow("minus zero") << "-0" << qint64(0) << false;
        QTest::newRow("plus") << "+7" << qint64(7) << false;
        // One above the highest 64-bit value, so it has to stay text. The 0 beside it is only
        // something to differ from, as in the two rows below.
        QTest::newRow("too large") << "9223372036854775808" << qint64(0) << false;
        QTest::newRow("name") << "eth0" << qint64(0) << false;
        QTest::newRow("empty") << "" << qint64(0) << false;
    }
    void listKeys()
    {
        QFETCH(QString, text);
        QFETCH(qint64, number);
        QFETCH(bool, same);
        const ListKey fromText(text);
        // qint64 is long long while int64_t is long on 64-bit Linux, so the value is converted to
        // the exact type first.
        const ListKey fromNumber(int64_t{number});
        QCOMPARE(fromText == fromNumber, same);
        // Equal keys have to hash alike under one seed, or a lookup by text would miss a row
        // stored by number.
        if (same)
            QCOMPARE(qHash(fromText, 5), qHash(fromNumber, 5));
        QCOMPARE(fromText.ToString(), text);
        // Namesakes are other rows, and say so in their text.
        QVERIFY(!(fromText.Namesake(1) == fromText));
        // For "7" this is "7", the control character 0x1F and "2". The separator keeps a namesake
        // from reading like an ordinary name such as "72".
        QCOMPARE(fromText.Namesake(2).ToString(), text + QChar(0x1F) + u'2');
    }

    // A refresh every poll must leave the user's selection on the same rows and the list where
    // it was scrolled, while rows come, go and move.
    void refreshKeepsSelectionAndScroll()
    {
        ValueModel model;
        // Watches the model's signals through every step below and fails the test if rows are
        // inserted, moved or removed without proper notice.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        ListView view;
        view.SetListModel(&model);
        view.resize(300, 120);
        view.show();
        QList<NamedValue> rows;
        // Names run from row00 to row59 and values from 0 to 59, so sorting by value gives the
        // order of the names.
        for (int i = 0; i < 60; ++i)
            rows.append({QStringLiteral("row%1").arg(i, 2, 10, QChar(u'0')), i});
        model.SetRowList(rows);
        model.sort(1, Qt::AscendingOrder);

        // Found by key after the sort, since a row number is only good until the next change of
        // order.
        view.selectionModel()->select(model.index(model.RowOfKey(QStringLiteral("row40")), 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view.verticalScrollBar()->setValue(30);

        // row05 goes, row70 comes at the top, row40 moves down by two places.
        rows.removeAt(5);
        // -1 sorts before row00's value of 0, so the new row lands above everything that is
        // scrolled away. One row less and one more keeps the count at 60.
        rows.append({QStringLiteral("row70"), -1});
        // row42 holds 42 as well, so only the key can tell which of the two was selected.
        rows[39].Value = 42; // row40 (index shifted by the removal)
        model.SetRowList(rows);

        const QModelIndexList selected = view.selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(model.RowKey(selected[0].row()), QStringLiteral("row40"));
        QCOMPARE(model.CellText(selected[0].row(), 1), QStringLiteral("42"));
        // The scroll bar must not follow the row that was inserted above the visible part.
        QCOMPARE(view.verticalScrollBar()->value(), 30);
        QCOMPARE(model.CellText(0, 0), QStringLiteral("row70"));
        QCOMPARE(model.rowCount(), 60);

        // A selected row that vanishes leaves nothing selected; the others are kept.
        QCOMPARE(rows[39].Name, QStringLiteral("row40"));
        rows.removeAt(39);
        model.SetRowList(rows);
        // The selection must not pass to the row that moves into the freed place.
        QVERIFY(view.selectionModel()->selectedRows().isEmpty());
    }

    // Numbers sort as numbers, in the model and through a proxy on the sort role, never by their
    // text ("9" after "10").
    void sortsByTheSortRole()
    {
        ValueModel model;
        // As text the order would be -5, 10, 100, 9, which differs from the numeric order expected
        // below.
        model.Set({{"nine", 9}, {"ten", 10}, {"hundred", 100}, {"minus", -5}});
        model.sort(1, Qt::AscendingOrder);
        QCOMPARE(model.Names(), (QStringList{"minus", "nine", "ten", "hundred"}));
        model.sort(1, Qt::DescendingOrder);
        QCOMPARE(model.Names(), (QStringList{"hundred", "ten", "nine", "minus"}));
        QCOMPARE(model.index(0, 1).data(ListModelBase::SortRole), QVariant(100));

        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.setSortRole(ListModelBase::SortRole);
        // The source is still in descending order, so the proxy can reach this result only by
        // sorting for itself.
        proxy.sort(1, Qt::AscendingOrder);
        QStringList names;
        for (int row = 0; row < proxy.rowCount(); ++row)
            names.append(proxy.index(row, 0).data().toString());
        QCOMPARE(names, (QStringList{"minus", "nine", "ten", "hundred"}));
    }

    // The monitor's tables answer the sort role with numbers where they sort by numbers, so a
    // proxy on that role orders them as the table itself does (9 before 10 before 100).
    void viewModelsAnswerTheSortRoleWithNumbers_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("column");
        QTest::newRow("module size") << "modules" << 1;
        QTest::newRow("module users") << "modules" << 2;
        QTest::newRow("process number") << "processes" << int(pcPid);
        QTest::newRow("process %CPU") << "processes" << int(pcCpu);
        QTest::newRow("partition size") << "partitions" << 1;
        QTest::newRow("partition use%") << "partitions" << 4;
        QTest::newRow("partition blocks") << "partitions" << 9;
    }
    void viewModelsAnswerTheSortRoleWithNumbers()
    {
        QFETCH(QString, table);
        QFETCH(int, column);
        // This is the order of the texts "10", "100", "9", so a sort by text would leave the 9
        // last and fail the check at the end.
        const int values[] = {10, 100, 9};
        std::unique_ptr<ListModelBase> model;
        if (table == QLatin1String("modules")) {
            // Held by its own type until filled, because the call that sets the records is not the
            // same for the three models; then the base pointer takes ownership.
            auto* modules = new ModuleListModel;
            TKModuleItems records;
            for (int v : values)
                records.Append({("m" + std::to_string(v)), v, v, "x"});
            modules->SetRows(records);
            model.reset(modules);
        } else if (table == QLatin1String("processes")) {
            auto* processes = new ProcessListModel;
            TKProcessStatItems records;
            for (int v : values) {
                TKProcessStatItem r;
                r.Pid = v;
                r.CpuPercent = float(v);
                r.Command = "p" + std::to_string(v);
                records.Append(r);
            }
            processes->SetRows(records);
            model.reset(processes);
        } else {
            auto* partitions = new PartitionListModel;
            QList<PartitionRow> rows;
            for (int v : values) {
                TKDiskPartitionItem r;
                r.FileSystem = "/dev/d" + std::to_string(v);
                r.Mount = "/m" + std::to_string(v);
                // The sizes all get the same number, so the expected order is the same whichever
                // column a row of the test names.
                r.Size = r.Used = r.Avail = r.BBlocks = v;
                r.UsePercent = v;
                rows.append(PartitionRow(r));
            }
            partitions->SetRowList(rows);
            model.reset(partitions);
        }
        QVERIFY(model->rowCount() == 3);
        const QVariant value = model->index(0, column).data(ListModelBase::SortRole);
        // A string can be converted to double as well, so the type is checked too; otherwise a
        // model answering with text would pass.
        QVERIFY2(value.canConvert<double>() && value.typeId() != QMetaType::QString,
                 value.typeName());
        model->sort(column, Qt::AscendingOrder);
        QStringList own;
        for (int row = 0; row < model->rowCount(); ++row)
            own.append(model->index(row, 0).data().toString());
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(model.get());
        proxy.setSortRole(ListModelBase::SortRole);
        // Turned round first, so that a proxy which merely kept the source's order would give the
        // reverse of what is expected.
        model->sort(column, Qt::DescendingOrder);
        proxy.sort(column, Qt::AscendingOrder);
        QStringList byRole;
        for (int row = 0; row < proxy.rowCount(); ++row)
            byRole.append(proxy.index(row, 0).data().toString());
        QCOMPARE(byRole, own);
        // Guards against table and proxy agreeing on a wrong order: the row made from 9 has to
        // come first.
        QVERIFY2(own.first().contains(u'9'), qPrintable(own.join(u',')));
    }

    // A modal run frees its dialog and reads it only when accepted; a parent that goes away
    // during the run takes the dialog with it, which counts as a cancel.
    void runModal_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << QStringLiteral("accept") << true;
        QTest::newRow("cancelled") << QStringLiteral("reject") << false;
        QTest::newRow("parent gone") << QStringLiteral("free parent") << false;
    }
    void runModal()
    {
        QFETCH(QString, ending);
        QFETCH(bool, accepted);
        auto* parent = new QWidget;
        // Turns null when the parent is deleted during the run, so the delete at the end does
        // nothing in that case and frees the parent in the others.
        QPointer<QWidget> parentAlive(parent);
        auto* dialog = new QDialog(parent);
        QPointer<QDialog> dialogAlive(dialog);
        // Fires in the event loop of the modal run, since nothing handles events before it. With
        // the dialog as its context it cannot fire after the dialog is gone.
        QTimer::singleShot(0, dialog, [&] {
            if (ending == QLatin1String("accept"))
                dialog->accept();
            else if (ending == QLatin1String("reject"))
                dialog->reject();
            else
                delete parent;
        });
        bool read = false;
        // The comparison inside the callback also shows that the dialog still exists while it is
        // being read; it is freed only afterwards.
        QCOMPARE(RunModal(dialog, [&](QDialog* done) { read = done == dialogAlive; }), accepted);
        QCOMPARE(read, accepted);
        QVERIFY(!dialogAlive);
        delete parentAlive;
    }

    // Two rows named "/data" must both be kept, as with two mounts on one path, and not merged by
    // key: three rows, then two when one of the pair goes.
    void sharedKeysAreToldApart()
    {
        ValueModel model;
        model.Set({{"/data", 1}, {"/data", 2}, {"/", 3}});
        QCOMPARE(model.rowCount(), 3);
        model.Set({{"/data", 1}, {"/", 3}});
        QCOMPARE(model.rowCount(), 2);
    }

    void headerClickRule_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        // Rules and orders travel as int in the data table and are cast back in the test. In
        // Qt::SortOrder 0 is ascending and 1 descending.
        const int reverse = int(HeaderClickMode::ReverseAlways);
        const int keep = int(HeaderClickMode::KeepDirectionOnNewColumn);
        // Starting at column 0, ascending.
        QTest::newRow("same column reverses") << reverse << QList<int>{0} << 0 << 1;
        QTest::newRow("new column also reverses") << reverse << QList<int>{1} << 1 << 1;
        // The first click moves to column 1 and turns to descending, the second turns back to
        // ascending, hence 0.
        QTest::newRow("twice comes back") << reverse << QList<int>{1, 1} << 1 << 0;
        QTest::newRow("keep: same column reverses") << keep << QList<int>{0} << 0 << 1;
        QTest::newRow("keep: new column keeps direction") << keep << QList<int>{1} << 1 << 0;
        // Here the first click keeps ascending on the new column and only the second reverses it,
        // hence 1.
        QTest::newRow("keep: then reverses") << keep << QList<int>{1, 1} << 1 << 1;
    }
    void headerClickRule()
    {
        QFETCH(int, rule);
        QFETCH(QList<int>, clicks);
        QFETCH(int, column);
        QFETCH(int, order);
        ValueModel model;
        model.HeaderClickRule = HeaderClickMode(rule);
        model.Set({{"b", 1}, {"a", 3}, {"c", 2}});
        ListView view;
        view.SetListModel(&model);
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (int c : clicks)
            QTest::mouseClick(view.header()->viewport(), Qt::LeftButton, {}, headerPoint(view, c));
        // The model's sort and the arrow in the header are separate state, so both are compared.
        QCOMPARE(model.SortColumn(), column);
        QCOMPARE(int(model.SortOrder()), order);
        QCOMPARE(view.header()->sortIndicatorSection(), column);
        QCOMPARE(int(view.header()->sortIndicatorOrder()), order);
        // The rows follow the sort.
        QStringList expected =
            column == 0 ? QStringList{"a", "b", "c"} : QStringList{"b", "c", "a"};
        // By value the rows are b 1, c 2, a 3. Turning the ascending list round is enough for
        // descending because no two rows tie.
        if (order == Qt::DescendingOrder)
            std::reverse(expected.begin(), expected.end());
        QCOMPARE(model.Names(), expected);

        // Other buttons change nothing.
        QTest::mouseClick(view.header()->viewport(), Qt::RightButton, {}, headerPoint(view, 0));
        // Column 0 was clicked with the right button, so taking it for a sort would show here as a
        // changed column or order.
        QCOMPARE(model.SortColumn(), column);
        QCOMPARE(int(model.SortOrder()), order);
    }

    void columnsFromTheTableAndTheHeaderMenu()
    {
        ValueModel model;
        ListView view;
        view.SetListModel(&model);
        QCOMPARE(view.header()->sectionSize(0), 80);
        QVERIFY(view.header()->isSectionHidden(2));
        QMenu* menu = view.ColumnMenu();
        // One entry for each column in table order, hidden ones included, and ticked when the
        // column is shown.
        QCOMPARE(menu->actions().size(), 3);
        QVERIFY(!menu->actions()[2]->isChecked());
        menu->actions()[2]->trigger();
        QVERIFY(!view.header()->isSectionHidden(2));
        // A hidden section reports a width of 0, so its width from the table has to be back once
        // it is shown.
        QCOMPARE(view.header()->sectionSize(2), 60);
        // Asked for again after the change, so that it matches what is shown now. These two
        // triggers leave column 2 as the only one visible.
        menu = view.ColumnMenu();
        menu->actions()[0]->trigger();
        menu->actions()[1]->trigger();
        QVERIFY(view.header()->isSectionHidden(0));
        // The last shown column cannot be hidden.
        view.ColumnMenu()->actions()[2]->trigger();
        // The trigger had to be ignored: with every section hidden there would be no header left
        // to open the menu from.
        QVERIFY(!view.header()->isSectionHidden(2));
    }

    // The list's cells look exactly as Qt's own delegate draws them: plain text left and
    // right, coloured, on a coloured ground, selected, focused, too long (elided), struck out
    // and beside an icon.
    void cellsDrawnAsQtDrawsThem()
    {
        QStandardItemModel model(3, 5);
        const char* const texts[3][5] = {
            {"sshd", "12.50", "a long command line that will not fit", "root", "S"},
            {"cron", "0.00", "short", "www-data", "R"},
            {"nginx", "100.00", "", "nobody", "Z"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c) {
                // Each column tries one thing: 1 right alignment, 2 length, 3 text colour, 4
                // background.
                auto* item = new QStandardItem(QString::fromLatin1(texts[r][c]));
                if (c == 1)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                if (c == 3)
                    item->setForeground(QColor(Qt::darkRed));
                if (c == 4)
                    item->setBackground(QColor(Qt::yellow));
                model.setItem(r, c, item);
            }
        QPixmap dot(8, 8);
        dot.fill(Qt::blue);
        model.item(1, 0)->setIcon(QIcon(dot));
        // Only one cell gets the struck-out font and another the icon, so both stand next to plain
        // cells in the same picture.
        QFont struck = QApplication::font();
        struck.setStrikeOut(true);
        model.item(1, 2)->setFont(struck);
        QImage pictures[2];
        // The first pass keeps the list's own delegate, the second puts Qt's in its place.
        // Everything else has to stay the same in both, or the pictures would differ for reasons
        // other than the drawing.
        for (int i = 0; i < 2; ++i) {
            ListView view;
            if (i == 1)
                view.setItemDelegate(new QStyledItemDelegate(&view));
            else
                QVERIFY(qobject_cast<ListCellDelegate*>(view.itemDelegate()));
            view.setModel(&model);
            // Too narrow for the long command line, so that its text has to be elided.
            view.header()->resizeSection(2, 90);
            view.resize(460, 120);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            // Row 0 becomes the current one and row 2 is selected besides, so focus and selection
            // are both in the picture.
            view.setFocus();
            view.setCurrentIndex(model.index(0, 0));
            view.selectionModel()->select(model.index(2, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
            pictures[i] = view.viewport()->grab().toImage();
            // Its own way was taken: the plain texts are kept shaped.
            if (auto* cells = qobject_cast<ListCellDelegate*>(view.itemDelegate()))
                QVERIFY2(cells->KeptTexts() >= 11, qPrintable(QString::number(cells->KeptTexts())));
        }
        // Has to hold first, because the loop reads the second picture at the coordinates of the
        // first.
        QCOMPARE(pictures[0].size(), pictures[1].size());
        int differ = 0;
        for (int y = 0; y < pictures[0].height(); ++y)
            for (int x = 0; x < pictures[0].width(); ++x)
                differ += pictures[0].pixel(x, y) != pictures[1].pixel(x, y);
        // Saves both pictures for a look at the difference, only when there is one and the
        // variable is set; the test fails either way.
        if (differ && qEnvironmentVariableIsSet("KORVA_CELL_PNG")) {
            pictures[0].save(QStringLiteral("/tmp/korva-cells-fast.png"));
            pictures[1].save(QStringLiteral("/tmp/korva-cells-qt.png"));
        }
        QCOMPARE(differ, 0);
    }

    void rightClickSelectsTheRow()
    {
        ValueModel model;
        model.Set({{"a", 1}, {"b", 2}, {"c", 3}});
        ListView view;
        view.SetListModel(&model);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Taken from the view after it is shown, so the click finds the row whatever the row
        // height of the style is.
        const QRect second = view.visualRect(model.index(1, 0));
        QTest::mouseClick(view.viewport(), Qt::RightButton, {}, second.center());
        const QModelIndexList selected = view.selectionModel()->selectedRows();
        // Nothing was selected before, so the one selected row can only come from the right click.
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected[0].row(), 1);
    }

    void viewerKeepsItsOwnCopy()
    {
        CpuChart chart;
        CpuHistoryChartViewer viewer(&chart, 0);
        // Null means no data or no sample. Neither may add a point, hence the count of 0 below.
        viewer.SetData(nullptr);
        viewer.SetSample(nullptr);
        QCOMPARE(chart.FindSeries(QStringLiteral("STAT_HISTORY_USER"))->Count(), 0);

        TKCpuStatPItems records;
        records.Add() = {0, 10, 0, 0, 90};
        viewer.SetData(&records);
        // Changed after SetData and before Refresh: a viewer that had kept the pointer would now
        // draw 99 in place of 10.
        records[0].User = 99;
        viewer.Refresh();
        const ChartSeries* user = chart.FindSeries(QStringLiteral("STAT_HISTORY_USER"));
        // SetData drew one point and Refresh another, both from the copy, so point 1 is 10 again.
        QCOMPARE(user->Count(), 2);
        QCOMPARE(user->Y(1), 10.0);

        // While a sample is set it wins over the live records, with its own time.
        const QDateTime then = QDateTime::currentDateTime().addSecs(-3 * 3600);
        // Three hours back, so that its label cannot be mistaken for one made from the present
        // time.
        TKPmd sample(TKPmdKind::pkCpu, then);
        TKCpuStatPItems replayed;
        replayed.Add() = {0, 42, 0, 0, 58};
        sample.Records = replayed;
        viewer.SetSample(&sample);
        // The live records hold 99 by now, yet the point this call adds must show the sample's 42.
        viewer.SetData(&records);
        // Setting the sample and handing in the records each added one point to the earlier two;
        // the last, number 3, is checked.
        QCOMPARE(user->Count(), 4);
        QCOMPARE(user->Y(3), 42.0);
        QCOMPARE(user->Label(3), FormatSampleTime(then));
    }

    void registries()
    {
        FormRegistry registry;
        const FormClass* cpu = FormClassOf<CpuStatsView>();
        QCOMPARE(cpu->ClassName, QStringLiteral("CpuStatsView"));
        registry.RegisterForm(cpu, QStringLiteral("First"));
        registry.RegisterForm(cpu, QStringLiteral("Second"));
        // The same class with the same caption is not entered twice, so the count stays at 2.
        registry.RegisterForm(cpu, QStringLiteral("First"));
        QCOMPARE(registry.Count(), 2);
        // An empty caption stands for any caption and finds the first entry of the class, while a
        // given caption must match in upper and lower case too.
        QCOMPARE(registry.IndexOfForm(cpu, QString()), 0);
        QCOMPARE(registry.IndexOfForm(cpu, QStringLiteral("Second")), 1);
        QCOMPARE(registry.IndexOfForm(cpu, QStringLiteral("second")), -1);
        // Another class object of the same name counts as that class.
        const FormClass sameName{QStringLiteral("CpuStatsView"), nullptr, nullptr};
        QCOMPARE(registry.IndexOfForm(&sameName, QStringLiteral("Second")), 1);
        QCOMPARE(registry.IndexOfForm(FormClassOf<MemoryStatsView>(), QString()), -1);
        // Valid positions are 0 and 1; the count itself and -1 both give null instead of reading
        // outside the list.
        QVERIFY(registry.Items(2) == nullptr);
        QVERIFY(registry.Items(-1) == nullptr);
        QCOMPARE(registry.Items(1)->Caption, QStringLiteral("Second"));

        // The factory makes an initialised form.
        TestMonitorForm monitor;
        FormInterface* form = registry.Items(0)->Class->Create(monitor.GetViewerHost());
        QVERIFY(dynamic_cast<CpuStatsView*>(form));
        // The form was made inside the host, and the monitor must know of it without a further
        // call.
        QCOMPARE(monitor.ViewerForms().size(), 1);
    }

    void multipleFormList()
    {
        // Shared by the whole process. The counts below are absolute, so they hold only if no
        // window is left open from elsewhere.
        OpenWindowList& list = OpenWindowList::Instance();
        int changes = 0;
        // The callback and the signal are two ways to hear of the same change, and each is counted
        // on its own.
        list.OnChange = [&](OpenWindowList*) { ++changes; };
        int broadcasts = 0;
        // Context of the connection: when it goes out of scope the connection ends, before a later
        // change could reach the local counter.
        QObject receiver;
        connect(&list, &OpenWindowList::listChanged, &receiver, [&] { ++broadcasts; });
        auto* a = NewForm<ProbeMultipleForm>();
        auto* b = NewForm<ProbeMultipleForm>();
        // Making the forms was enough; they enter the list by themselves, in order of creation.
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.Items(1), b);
        QCOMPARE(changes, 2);
        QCOMPARE(broadcasts, 2);

        list.Activate(a);
        QCOMPARE(list.ActiveForm(), a);
        // One notice for the change of active form, on top of the two for the new windows.
        QCOMPARE(changes, 3);
        // The active form minimised is restored without a change notice.
        a->showMinimized();
        list.Activate(a);
        QCOMPARE(changes, 3);
        QVERIFY(!(a->windowState() & Qt::WindowMinimized));
        QVERIFY(a->isVisible());

        list.MinimizeAll();
        QVERIFY(a->windowState() & Qt::WindowMinimized);
        QVERIFY(b->windowState() & Qt::WindowMinimized);

        // A destroyed form leaves the list and is no longer the active one.
        delete a;
        QCOMPARE(list.Count(), 1);
        QVERIFY(list.ActiveForm() == nullptr);
        // Losing a form that was also the active one is a single notice, 3 to 4.
        QCOMPARE(changes, 4);
        b->setAttribute(Qt::WA_DeleteOnClose);
        list.CloseAll();
        // Qt deletes a window closed with this attribute later, from the event loop, so the count
        // is waited for.
        QTRY_COMPARE(list.Count(), 0);
        // The list outlives this function and the callback refers to a local counter, so it must
        // not stay behind.
        list.OnChange = nullptr;
    }

    void dialogKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<bool>("inEditor");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("result");
        // Results are 1 for accepted, 0 for rejected and -1 when the key ended nothing.
        QTest::newRow("enter accepts") << int(Qt::Key_Return) << true << false << true << 1;
        QTest::newRow("keypad enter accepts") << int(Qt::Key_Enter) << true << false << true << 1;
        QTest::newRow("enter refused") << int(Qt::Key_Return) << false << false << false << -1;
        // Acceptance is refused in this row and Escape still closes: cancelling must not depend on
        // CanAccept.
        QTest::newRow("escape cancels") << int(Qt::Key_Escape) << false << false << true << 0;
        QTest::newRow("enter in a line edit") << int(Qt::Key_Return) << true << true << true << 1;
    }
    void dialogKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, allow);
        QFETCH(bool, inEditor);
        QFETCH(bool, closed);
        QFETCH(int, result);
        auto* dialog = NewForm<ProbeDialog>();
        std::unique_ptr<ProbeDialog> owner(dialog);
        dialog->Allow = allow;
        auto* edit = new QLineEdit(dialog);
        // A new dialog's result is 0, the same as rejected. With -1 a dialog that was never ended
        // can be told from one that was cancelled.
        dialog->setResult(-1);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // In the editor's row the key goes to the line edit and has to get from there to the
        // dialog.
        QWidget* target = inEditor ? static_cast<QWidget*>(edit) : dialog;
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(!dialog->isVisible(), closed);
        QCOMPARE(dialog->result(), result);
    }

    // Enter in the desktop's question box presses its default button: Qt's choice (Yes), or
    // the one the question names, so that Enter cannot say Yes to a question that could harm.
    void questionEnterKey_data()
    {
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("answer");
        QTest::newRow("Qt's choice") << int(QMessageBox::NoButton) << int(QMessageBox::Yes);
        QTest::newRow("No named") << int(QMessageBox::No) << int(QMessageBox::No);
    }
    void questionEnterKey()
    {
        QFETCH(int, defaultButton);
        QFETCH(int, answer);
        bool pressed = false;
        // Set before the call because Question blocks; the timer then fires in the event loop of
        // the box, when it is the active modal window.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failure here leaves only the callback, so the test itself learns of it through
            // pressed.
            QVERIFY(box);
            QTest::keyClick(box, Qt::Key_Return);
            pressed = true;
        });
        DialogService desktop;
        // NoButton names no default and leaves the choice to Qt.
        QCOMPARE(int(desktop.Question(nullptr, QStringLiteral("Go on?"),
                                      QMessageBox::Yes | QMessageBox::No,
                                      QMessageBox::StandardButton(defaultButton))),
                 answer);
        // Without this an answer that came about without the key would pass as well.
        QVERIFY(pressed);
    }

    void multiLineEditorKeepsItsEnter()
    {
        auto* dialog = NewForm<ProbeDialog>();
        std::unique_ptr<ProbeDialog> owner(dialog);
        auto* editor = new QPlainTextEdit(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("a"));
        // Acceptance is allowed here, so only the editor taking the key for itself keeps the
        // dialog open.
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        // The line break shows that the key did its work in the editor and wasn't merely
        // swallowed.
        QCOMPARE(editor->toPlainText(), QStringLiteral("a\n"));
    }

    // Viewer forms find their monitor through the host they are placed in, rebind in order,
    // and outlive nothing: a monitor closing with its forms inside must not touch freed memory.
    void viewerFormsAndTheirMonitor()
    {
        QStringList log;
        auto* monitor = new TestMonitorForm;
        auto* first = NewForm<ProbeViewerForm>(monitor->GetViewerHost(), &log);
        first->setObjectName(QStringLiteral("first"));
        // A plain widget in between, so the second form finds its monitor only by going up through
        // more than its direct parent.
        auto* inner = new QWidget(monitor->GetViewerHost());
        auto* second = NewForm<ProbeViewerForm>(inner, &log);
        second->setObjectName(QStringLiteral("second"));
        QCOMPARE(first->MonitorForm(), monitor);
        QCOMPARE(second->MonitorForm(), monitor);
        QVERIFY(first->GetConnectionNotifier() == nullptr);
        QVERIFY(first->GetSession() == nullptr);
        // No description was given, so the class name takes its place.
        QCOMPARE(first->GetDescription(), QStringLiteral("ProbeViewerForm"));

        monitor->ConnectionChanged();
        // Both forms once each and in order of creation, the nested one included.
        QCOMPARE(log, (QStringList{"first", "second"}));
        delete first;
        // A form deleted by itself must sign off from the monitor, or the next announcement would
        // reach freed memory.
        QCOMPARE(monitor->ViewerForms().size(), 1);
        // The second form is still inside and is destroyed along with its host.
        delete monitor;

        // Without a monitor a form still works; it has no connection.
        auto* orphan = NewForm<ProbeViewerForm>(nullptr, &log);
        QVERIFY(orphan->MonitorForm() == nullptr);
        QVERIFY(orphan->GetConnectionNotifier() == nullptr);
        delete orphan;
    }

    void descriptionPainter()
    {
        DescriptionPainter painter;
        QCOMPARE(painter.Title(), QStringLiteral("Information"));
        QCOMPARE(painter.Description(), QStringLiteral("What can I do for you"));
        QCOMPARE(painter.TitleFont().pointSize(), 10);
        QVERIFY(painter.TitleFont().bold());
        // 256 pixels are 128 steps of two, so the colour band fits the width exactly.
        QImage image(256, 120, QImage::Format_RGB32);
        {
            // Scoped, so that painting has ended before the pixels are read.
            QPainter p(&image);
            painter.Paint(p, image.size(), Qt::LeftToRight);
        }
        // The band runs from the start colour (0xE4A77E as BGR) to white over 128 steps of
        // two pixels each; step i mixes each channel by i/128.
        const auto expected = [](int step) {
            // At step 50 the red channel goes from 126 to 126 + 50 * 129 / 128 = 176.4, rounded to
            // 176.
            auto mix = [&](int a) { return int(std::nearbyint(a + step * (255.0 - a) / 128)); };
            // Written as BGR the low byte is red, so red starts at 0x7E and blue at 0xE4.
            return qRgb(mix(0x7E), mix(0xA7), mix(0xE4));
        };
        QCOMPARE(image.pixel(0, 0), expected(0));
        // Two pixels share a step, so x = 101 belongs to step 50.
        QCOMPARE(image.pixel(101, 3), expected(50));
        // The last step is 127, one short of full white: red reaches 254.
        QCOMPARE(image.pixel(255, 0), expected(127));
        // The white line two pixels above the band's end, the background below it.
        QCOMPARE(image.pixel(30, 8), qRgb(255, 255, 255));
        // Column 30 is step 15, so the band goes on below the white line.
        QCOMPARE(image.pixel(30, 9), expected(15));
        // Near the right edge the band would be almost white, so this start colour can only be the
        // plain background under it.
        QCOMPARE(image.pixel(250, 119), qRgb(0x7E, 0xA7, 0xE4));
        // The separator.
        const int y = QFontMetrics(painter.TitleFont()).boundingRect(u'X').height() + 10 + 10;
        // The line is two pixels thick, y and y + 1, and is read at the middle of the width. Its
        // place depends on the title font, so y is worked out from that font.
        QCOMPARE(image.pixel(128, y), qRgb(0xD6, 0xDF, 0xF7));
        QCOMPARE(image.pixel(128, y + 1), qRgb(0xD6, 0xDF, 0xF7));

        // Texts repaint only when they change.
        QWidget box;
        painter.SetPaintBox(&box);
        // Read after the box is set, so that a repaint asked for by setting it is not counted.
        const int before = painter.RepaintRequests();
        painter.SetTitle(QStringLiteral("Information"));
        painter.SetDescription(QStringLiteral("What can I do for you"));
        QCOMPARE(painter.RepaintRequests(), before);
        painter.SetTitle(QStringLiteral("CPU Stats"));
        QCOMPARE(painter.RepaintRequests(), before + 1);
        // The font is not compared as the texts are: setting the same one again still asks for a
        // repaint.
        painter.SetTitleFont(painter.TitleFont());
        QCOMPARE(painter.RepaintRequests(), before + 2);
    }

    // A form that goes away while its data is announced (a window closing another): the
    // announcement goes on to the others, once each, and never reaches the one that went.
    void formDestroyedWhileItsDataIsAnnounced()
    {
        TestMonitorForm monitor;
        TKMemoryStatDataCenter center;
        // Watches the form, which another one's handler deletes below, and turns null when that
        // happens.
        QPointer<MemoryStatsView> first = monitor.AddForm<MemoryStatsView>();
        auto* second = monitor.AddForm<MemoryStatsView>();
        auto* third = monitor.AddForm<MemoryStatsView>();
        for (MemoryStatsView* form : {first.data(), second, third})
            form->Notifier().SetDataCenter(&center);
        int secondCalls = 0, thirdCalls = 0;
        // The newest listener hears first: the third, then the second, which closes the first.
        QObject::connect(&third->Notifier(), &TKDataNotifierBase::dataChanged,
                         [&] { ++thirdCalls; });
        QObject::connect(&second->Notifier(), &TKDataNotifierBase::dataChanged, [&] {
            ++secondCalls;
            // Runs in the middle of the announcement, when the first form is the next one to hear
            // it.
            delete first;
        });
        // The announcement is made within this call, so the results can be checked straight after
        // it.
        center.SetData(TKMemoryStat());
        QVERIFY(first.isNull());
        QCOMPARE(secondCalls, 1);
        QCOMPARE(thirdCalls, 1);
        // Three listeners were entered; the deleted form must have taken itself out during the
        // round.
        QCOMPARE(center.ListenerCount(), 2);
        QCOMPARE(monitor.ViewerForms().size(), 2);
    }

    // Every icon the windows ask for exists among our own, for desktops whose theme has none
    // (this test's platform has no theme at all), and the program shows its own icon.
    void iconsWithoutATheme()
    {
        PrepareApplication(*qApp);
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("korva"));
        QVERIFY(!QApplication::windowIcon().pixmap(32, 32).isNull());
        QVERIFY(!ProgramIcon().pixmap(64, 64).isNull());

        QStringList asked;
        // Reads the program's sources when the test runs, so the source tree must still be where
        // it was at build time.
        QDirIterator sources(QStringLiteral(KORVA_SOURCE_DIR "/src/ui"),
                             {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                             QDirIterator::Subdirectories);
        // Finds names written as ThemedIcon("name") and names that end a table entry, as in
        // "name", } with an optional word beginning with hc before the brace. Only lower-case
        // letters and hyphens match, so a name put together at run time or holding a digit goes
        // unchecked.
        const QRegularExpression call(QStringLiteral("ThemedIcon\\(\"([a-z-]+)\"\\)|"
                                                     "\"([a-z-]+)\", (?:hc\\w+)?\\}"));
        while (sources.hasNext()) {
            QFile file(sources.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const QRegularExpressionMatch found = m.next();
                // One of the two groups is filled for each match, depending on which form was
                // found.
                asked << (found.captured(1).isEmpty() ? found.captured(2) : found.captured(1));
            }
        }
        // Without a lower limit the loop below would pass on an empty list if the folder moved or
        // the pattern stopped matching.
        QVERIFY(asked.size() > 20);
        for (const QString& name : std::as_const(asked))
            QVERIFY2(!ThemedIcon(name.toLatin1().constData()).pixmap(16, 16).isNull(),
                     qPrintable(name));
        // The views' own icons are looked up by class through ViewIcon, so they are checked
        // separately.
        for (const MonitorView& view : MonitorViews())
            QVERIFY2(!ViewIcon(view.Class).isNull(), view.Icon);
    }
};

KORVA_TEST_CLASS(FrameworkTest)
#include "FrameworkTest.moc"
