/*
 * Presents module records as a four-column list in which the name identifies a row. Text gives
 * what a cell shows, while SortValue and Compare use the raw numbers for the Size and UsedBy
 * columns, so a size of 900 comes before 10000, which text order would reverse.
 */
#include "ui/monitor/system/ModuleListModel.h"

#include "platform/utFormats.h"
#include "protocol/KFields.h"
#include "protocol/KTypes.h"
#include "ui/widgets/ListModel.h"
#include "ui/widgets/ListModelBase.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QString>
#include <QStringLiteral>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korva {

namespace {

// The length is passed along with the pointer, so the bytes need no terminating zero.
QString text(const TKText& t)
{
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

} // namespace

ModuleListModel::ModuleListModel()
    : ListModel({{tr("Name"), 120},
                 {tr("Size"), 70, true, true},
                 {tr("UsedBy"), 70, true, true},
                 {tr("Description"), 200}})
{
    HeaderClickRule = HeaderClickMode::KeepDirectionOnNewColumn;
}

// Only the name goes into the key, so a row keeps its key when its size, use count or description
// changes.
ListKey ModuleListModel::Key(const TKModuleItem& row) const
{
    return text(row.Name);
}

QString ModuleListModel::Text(int stored, int column) const
{
    const TKModuleItem& m = m_rows[stored];
    switch (column) {
    case 0:
        return text(m.Name);
    case 1:
        return QString::number(m.Size);
    case 2:
        return QString::number(m.UsedBy);
    case 3:
        return text(m.Description);
    default:
        return {};
    }
}

QVariant ModuleListModel::SortValue(int stored, int column) const
{
    const TKModuleItem& r = m_rows[stored];
    if (column == 1)
        return r.Size;
    if (column == 2)
        return r.UsedBy;
    return Text(stored, column);
}

// Column 0 and unknown columns order by name. Rows with equal values compare as equal here, with
// no second column to break the tie.
int ModuleListModel::Compare(int a, int b, int column) const
{
    const TKModuleItem& x = m_rows[a];
    const TKModuleItem& y = m_rows[b];
    switch (column) {
    case 1:
        return CompareValues(x.Size, y.Size);
    case 2:
        return CompareValues(x.UsedBy, y.UsedBy);
    case 3:
        return QString::localeAwareCompare(text(x.Description), text(y.Description));
    default:
        return QString::localeAwareCompare(text(x.Name), text(y.Name));
    }
}

} // namespace korva
