/*
 * Links module records to a list view: Bind gives the view this viewer's own model, and Refresh
 * loads the current records into that model.
 */
#include "ui/monitor/system/ModuleListViewer.h"

#include "platform/utFormats.h"
#include "ui/widgets/ListView.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korva {

void ModuleListViewer::Bind(ListView* list)
{
    list->SetListModel(&m_model);
}

void ModuleListViewer::Refresh()
{
    m_model.SetRows(m_data);
}

} // namespace korva
