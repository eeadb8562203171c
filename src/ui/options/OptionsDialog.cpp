/*
 * Runs the options dialog: a tree of page names on the left and the chosen page on the right.
 * Selecting a node goes through nodeSelected to showPage, which creates the page on first use and
 * keeps it in m_pages under its registry index. Ok and Apply both call ApplySettings, which looks
 * at the pages created so far, validates them, saves the modified ones and then updates the logon
 * entry and the open forms. InitializeForm must run after construction, because it fills the tree
 * and opens the first page.
 */
#include "ui/options/OptionsDialog.h"

#include "alerts/KAlerts.h"
#include "config/KOptions.h"
#include "config/utOptionPolicy.h"
#include "shell/utGlobals.h"
#include "ui/framework/FormClass.h"
#include "ui/framework/FormDialog.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/FormRegistry.h"
#include "ui/framework/ModalRun.h"
#include "ui/framework/SettingsPage.h"
#include "ui/options/ChartOptionsPage.h"
#include "ui/options/DisplayOptionsPage.h"
#include "ui/options/GeneralOptionsPage.h"
#include "ui/widgets/Controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QString>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace korva {

namespace {

constexpr int kEntryRole = Qt::UserRole;
// The part of the dotted name a node stands for; paths are matched with it, not with the caption.
constexpr int kNameRole = Qt::UserRole + 1;

// The option groups' names are store keys; the tree shows a caption for each part of them.
const char* const kNameCaptions[] = {QT_TRANSLATE_NOOP("korva::OptionsDialog", "General"),
                                     QT_TRANSLATE_NOOP("korva::OptionsDialog", "Display"),
                                     QT_TRANSLATE_NOOP("korva::OptionsDialog", "Chart")};

// The match is exact in case, and a part outside the table is shown as it is, untranslated.
QString captionOf(const QString& part)
{
    for (const char* caption : kNameCaptions)
        if (part == QLatin1String(caption))
            return QCoreApplication::translate("korva::OptionsDialog", caption);
    return part;
}

// The first child of node (the top level when none) standing for the name part, ignoring case.
QTreeWidgetItem* childNode(QTreeWidget* tree, QTreeWidgetItem* node, const QString& part)
{
    const int count = node ? node->childCount() : tree->topLevelItemCount();
    for (int c = 0; c < count; ++c) {
        QTreeWidgetItem* child = node ? node->child(c) : tree->topLevelItem(c);
        if (child->data(0, kNameRole).toString().compare(part, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

} // namespace

FormRegistry& OptionPageRegistry()
{
    // Built once, at the first call; later calls return the same object. The option groups are
    // created as temporaries just to read their names.
    static FormRegistry registry = [] {
        FormRegistry pages;
        // Placed by the option groups' own names.
        pages.RegisterForm(FormClassOf<GeneralOptionsPage>(), TKOptionGeneral().GetName());
        // "Display.Chart" comes before "Display" here. Its "Display" parent is first made as a
        // bare node with index -1, and the next entry then finds that node and gives it index 2.
        pages.RegisterForm(FormClassOf<ChartOptionsPage>(), TKOptionChart().GetName());
        pages.RegisterForm(FormClassOf<DisplayOptionsPage>(), TKOptionDisplay().GetName());
        return pages;
    }();
    return registry;
}

void BuildRegistryTree(QTreeWidget* tree, const FormRegistry& registry)
{
    // On a tree already in use, clearing also removes the current item, which is why nodeSelected
    // has to cope with having none.
    tree->clear();
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < registry.Count(); ++i) {
        QTreeWidgetItem* node = nullptr;
        for (const QString& part : registry.Items(i)->Caption.split(u'.')) {
            QTreeWidgetItem* next = childNode(tree, node, part);
            if (!next) {
                next = node ? new QTreeWidgetItem(node) : new QTreeWidgetItem(tree);
                next->setText(0, captionOf(part));
                next->setData(0, kNameRole, part);
                // -1 marks a node that so far exists just as a parent; it changes if an entry ends
                // at this node.
                next->setData(0, kEntryRole, -1);
            }
            node = next;
        }
        // Only the last part's node gets the index. If two captions are equal apart from case, the
        // later entry takes over the node.
        if (node)
            node->setData(0, kEntryRole, i);
    }
    tree->expandAll();
}

// m_registry is a reference, so a registry passed in must outlive the dialog.
OptionsDialog::OptionsDialog(QWidget* parent, const FormRegistry* registry)
    : FormDialog(parent), m_registry(registry ? *registry : OptionPageRegistry()),
      m_tree(new QTreeWidget), m_area(new QStackedWidget), m_ok(DialogButton(tr("&Ok"))),
      m_cancel(DialogButton(tr("&Cancel"))), m_apply(DialogButton(tr("&Apply")))
{
    setWindowTitle(tr("Options"));
    m_tree->setHeaderHidden(true);
    m_tree->setFixedWidth(121);
    m_tree->setRootIsDecorated(true);
    NameControl(m_tree, tr("Pages"));
    m_area->setFrameShape(QFrame::StyledPanel);
    NameControl(m_area, tr("Page"));

    auto* pages = new QHBoxLayout;
    pages->addWidget(m_tree);
    pages->addWidget(m_area, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pages, 1);
    layout->addLayout(buttons);
    resize(550, 500);

    // Connected before InitializeForm fills the tree, so selecting the first node there already
    // opens its page.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &OptionsDialog::nodeSelected);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // Ok closes also when nothing was modified; only a page that refuses its input keeps the
        // dialog open.
        if (ApplySettings() != arInvalid)
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, [this] {
        if (ApplySettings() != arInvalid && m_alone)
            accept();
    });
}

void OptionsDialog::InitializeForm()
{
    FormDialog::InitializeForm();
    BuildRegistryTree(m_tree, m_registry);
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

bool OptionsDialog::Run(QWidget* parent, bool alone)
{
    OptionsDialog* dialog = NewForm<OptionsDialog>(parent);
    dialog->SetAlone(alone);
    return RunModal(dialog);
}

SettingsPage* OptionsDialog::Page(int i) const
{
    // value() looks up without inserting, so asking for a page that was never opened leaves
    // m_pages unchanged.
    return m_pages.value(i, nullptr);
}

SettingsPage* OptionsDialog::CurrentPage() const
{
    return qobject_cast<SettingsPage*>(m_area->currentWidget());
}

bool OptionsDialog::SelectPage(const QString& path)
{
    // Walks down one level per part, ignoring case: "display.chart" finds "Display", then its
    // child "Chart". If a part is missing, the selection stays as it was.
    QTreeWidgetItem* node = nullptr;
    for (const QString& part : path.split(u'.')) {
        node = childNode(m_tree, node, part);
        if (!node)
            return false;
    }
    m_tree->setCurrentItem(node);
    return node != nullptr;
}

void OptionsDialog::nodeSelected()
{
    QTreeWidgetItem* node = m_tree->currentItem();
    if (node)
        showPage(node->data(0, kEntryRole).toInt());
}

void OptionsDialog::showPage(int entry)
{
    const FormRegistryEntry* item = m_registry.Items(entry);
    // A node that yields no entry or no class leaves the page shown before in front.
    if (!item || !item->Class)
        return;
    SettingsPage* page = m_pages.value(entry, nullptr);
    if (!page) {
        FormInterface* form = item->Class->Create(m_area);
        page = dynamic_cast<SettingsPage*>(form);
        // A form that is not a SettingsPage can't be used here. Its widget is deleted at once, as
        // it was created for m_area and is not recorded in m_pages.
        if (!page) {
            if (form)
                delete form->FormWidget();
            return;
        }
        m_pages.insert(entry, page);
        m_area->addWidget(page);
    }
    m_area->setCurrentWidget(page);
}

bool OptionsDialog::CanAccept()
{
    // With no page opened yet this is true. Unlike ApplySettings, it doesn't bring the refusing
    // page to the front.
    return std::all_of(m_pages.cbegin(), m_pages.cend(),
                       [](SettingsPage* page) { return page->ValidateSettings(); });
}

OptionsDialog::ApplyResult OptionsDialog::ApplySettings()
{
    // Registry order, whatever order the pages were opened in.
    QList<int> entries = m_pages.keys();
    // The keys of a QHash come in no fixed order, so they are sorted to make validating and saving
    // repeatable.
    std::sort(entries.begin(), entries.end());
    // Modification is tested before validity: if no page was changed, the dialog can close even
    // when a page's input would be refused. Once one page is modified, every opened page is
    // validated, and nothing is saved before all have passed.
    if (std::none_of(entries.cbegin(), entries.cend(),
                     [this](int i) { return m_pages[i]->IsModified(); }))
        return arNothing;
    for (int i : entries)
        if (!m_pages[i]->ValidateSettings()) {
            // Done directly as well as through the tree, because setCurrentItem sends no signal
            // when the node is already current. Nodes without an entry hold -1 and never match.
            m_area->setCurrentWidget(m_pages[i]);
            for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
                if ((*it)->data(0, kEntryRole).toInt() == i)
                    m_tree->setCurrentItem(*it);
            return arInvalid;
        }
    {
        // The options tell whoever follows them once, when every page has saved.
        OptionList()->BeginUpdate();
        // The guard ends the update when the inner block is left, even by an exception. The batch
        // is therefore closed before the logon entry and the open forms are brought up to date.
        const auto announce = qScopeGuard([] { OptionList()->EndUpdate(); });
        for (int i : entries) {
            if (!m_pages[i]->ValidateSettings())
                break;
            if (m_pages[i]->IsModified())
                m_pages[i]->SaveSettings();
        }
    }
    // The logon entry follows the option every time options are applied.
    SetRunAtLogon(QCoreApplication::applicationFilePath(), GeneralOptions()->AutoRunAtLogon);
    ApplyOptionsToOpenForms();
    return arApplied;
}

} // namespace korva
