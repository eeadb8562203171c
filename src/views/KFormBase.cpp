/*
 * Runs the life of the console's windows, from start-up through restyling and printing to removal
 * from the lists that track them. Multiple-instance windows enter a process-wide list during
 * initialization and leave it in their destructor, and the list announces each change. Viewer
 * forms look for a monitor form among their ancestors and register with it, so that a connection
 * change can reach them. Both lists hold plain pointers, so destructors must unregister or clear
 * them before anyone follows one again.
 */
#include "views/KFormBase.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QShortcut>

namespace korva {

// --- every form ----------------------------------------------------------------------------------

void TKFormInterface::InitializeForm()
{
    m_printLandscape = true;
    ApplyOptions();
    AfterInitialize();
}

// The window is the image's own pixel rectangle and the viewport its scaled size, so drawing at
// 0,0 fills the fitted area. An 800x600 image on a 3000x2000 page is limited by height and prints
// at about 2667x2000.
void TKFormInterface::PrintForm(QPrinter& printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    const QPixmap image = FormWidget()->grab();
    QPainter painter(&printer);
    if (!painter.isActive() || image.isNull())
        return;
    const QRect page = painter.viewport();
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawPixmap(0, 0, image);
}

QList<TKFormInterface*> OpenForms()
{
    QList<TKFormInterface*> forms;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // TKFormInterface is not a QObject, so qobject_cast cannot find it; dynamic_cast crosses
        // from the widget to its other base.
        if (auto* form = dynamic_cast<TKFormInterface*>(top))
            forms.append(form);
        for (QWidget* child : top->findChildren<QWidget*>())
            if (auto* form = dynamic_cast<TKFormInterface*>(child))
                forms.append(form);
    }
    return forms;
}

void ApplyOptionsToOpenForms()
{
    // The list holds plain pointers, so an ApplyOptions must not delete another open form during
    // this pass.
    for (TKFormInterface* form : OpenForms())
        form->ApplyOptions();
}

QIcon ThemedIcon(const char* name, QStyle::StandardPixmap fallback)
{
    static QHash<QByteArray, QIcon> icons;
    // The fallback is part of the key, so one name asked for with two fallbacks gets two entries.
    const QByteArray key = QByteArray(name) + '/' + QByteArray::number(int(fallback));
    auto found = icons.constFind(key);
    if (found == icons.constEnd())
        found = icons.insert(key, QIcon::fromTheme(QString::fromLatin1(name),
                                                   QApplication::style()->standardIcon(fallback)));
    return *found;
}

QString FormClassName(const QMetaObject& meta)
{
    const QString name = QString::fromLatin1(meta.className());
    const qsizetype at = name.lastIndexOf(u"::");
    // For "korva::TKF_Monitor_Disk_Info" the separator is at 5, so the name starts at 7.
    return at < 0 ? name : name.mid(at + 2);
}

// --- dialogs -------------------------------------------------------------------------------------

namespace {

// Enter and Escape pressed in a popup (an open combo box list, a menu) belong to the popup: they
// choose or close it, never the dialog behind it, whose shortcuts would otherwise see them too.
class TKPopupKeys : public QObject {
public:
    using QObject::QObject;
    // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead of
    // firing a shortcut. Returning false still lets the popup receive the event.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window()->windowType() == Qt::Popup) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
                event->accept();
        }
        return false;
    }
};

} // namespace

void TKDialogFormBase::InitializeForm()
{
    TKFormInterface::InitializeForm();
    // A function static, so the first dialog installs one filter for the whole application and
    // later dialogs add none.
    static const bool popupKeys = [] {
        qApp->installEventFilter(new TKPopupKeys(qApp));
        return true;
    }();
    Q_UNUSED(popupKeys);
    // Shortcuts see the keys before the focused control does, unless that control needs the
    // key itself (a multi-line editor's Enter).
    const auto onAccept = [this] {
        if (CanAccept())
            accept();
    };
    // Return is the main key and Enter the one on the keypad; Qt tells them apart, so each needs
    // its own shortcut.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* s = new QShortcut(QKeySequence(key), this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, onAccept);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);
}

// --- settings pages ------------------------------------------------------------------------------

void TKConfigFormBase::InitializeForm()
{
    // ApplyOptions and AfterInitialize run in here, before LoadSettings, so neither may rely on
    // loaded settings.
    TKFormBase::InitializeForm();
    LoadSettings();
}

// --- multiple-instance windows -------------------------------------------------------------------

TKMultipleFormBase::~TKMultipleFormBase()
{
    TKMultipleFormList::Instance().Remove(this);
}

void TKMultipleFormBase::InitializeForm()
{
    TKFormInterface::InitializeForm();
    // Add does not look for duplicates and Remove takes out one entry, so this must run once per
    // window.
    TKMultipleFormList::Instance().Add(this);
}

void TKMultipleFormBase::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The event comes on losing activation too; only the window that gained it reports itself.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        TKMultipleFormList::Instance().Activate(this);
}

TKMultipleFormList& TKMultipleFormList::Instance()
{
    static TKMultipleFormList list;
    return list;
}

void TKMultipleFormList::Add(TKMultipleFormBase* form)
{
    m_forms.append(form);
    notify();
}

void TKMultipleFormList::Remove(TKMultipleFormBase* form)
{
    const qsizetype at = m_forms.indexOf(form);
    if (at < 0)
        return;
    // The entry and the active pointer both go before the notice, so a listener never meets the
    // dying form.
    m_forms.removeAt(at);
    // A closed window is never activated again.
    if (m_active == form)
        m_active = nullptr;
    notify();
}

void TKMultipleFormList::CloseAll()
{
    // Closing may destroy forms and shrink m_forms, hence the copy. The contains test compares
    // addresses only, so a form already gone is skipped without being touched.
    const QList<TKMultipleFormBase*> forms = m_forms;
    for (TKMultipleFormBase* form : forms)
        if (m_forms.contains(form))
            form->close();
}

void TKMultipleFormList::MinimizeAll()
{
    // Adding the flag keeps the others, so a maximized window comes back maximized.
    for (TKMultipleFormBase* form : m_forms)
        form->setWindowState(form->windowState() | Qt::WindowMinimized);
}

// Null clears the active form with one notice. Activating the current form again sends no notice
// but still shows it.
void TKMultipleFormList::Activate(TKMultipleFormBase* form)
{
    if (form != m_active) {
        m_active = form;
        notify();
    }
    // Tested after the notice, because a listener may have removed the form; from here on only
    // m_active is used, not the argument.
    if (!m_active)
        return;
    m_active->show();
    if (m_active->windowState() & Qt::WindowMinimized)
        m_active->setWindowState(m_active->windowState() & ~Qt::WindowMinimized);
    else
        m_active->setFocus();
}

void TKMultipleFormList::notify()
{
    if (OnChange)
        OnChange(this);
    emit listChanged();
}

// --- monitor forms -------------------------------------------------------------------------------

TKMonitorFormBase::TKMonitorFormBase(QWidget* parent) : TKMultipleFormBase(parent)
{
    // A window of its own with its own task-bar entry, whoever made it.
    setWindowFlag(Qt::Window);
}

// Clearing the back pointers makes the viewer destructors skip UnregisterViewerForm, which would
// otherwise work on a list already destroyed.
TKMonitorFormBase::~TKMonitorFormBase()
{
    // The viewer forms are destroyed after this object, with the widget's children.
    for (TKViewerFormBase* form : std::as_const(m_viewerForms))
        form->m_monitor = nullptr;
}

void TKMonitorFormBase::ConnectionChanged(void* /*connection*/)
{
    const QList<TKViewerFormBase*> forms = m_viewerForms;
    for (TKViewerFormBase* form : forms)
        if (m_viewerForms.contains(form)) // a form may close another during the pass
            form->BindConnection();
}

void TKMonitorFormBase::RegisterViewerForm(TKViewerFormBase* form)
{
    // Refusing duplicates keeps a viewer from being bound twice in one connection change.
    if (form && !m_viewerForms.contains(form))
        m_viewerForms.append(form);
}

void TKMonitorFormBase::UnregisterViewerForm(TKViewerFormBase* form)
{
    m_viewerForms.removeOne(form);
}

// --- viewer forms --------------------------------------------------------------------------------

TKViewerFormBase::~TKViewerFormBase()
{
    if (m_monitor)
        m_monitor->UnregisterViewerForm(this);
}

void TKViewerFormBase::InitializeForm()
{
    // The monitor is not known yet while ApplyOptions and AfterInitialize run in here, so
    // GetSession returns null to them.
    TKFormBase::InitializeForm();
    // The nearest monitor form up the parent chain wins; without one the form stays unregistered.
    for (QObject* owner = parent(); owner; owner = owner->parent())
        if (auto* monitor = qobject_cast<TKMonitorFormBase*>(owner)) {
            m_monitor = monitor;
            break;
        }
    if (m_monitor)
        m_monitor->RegisterViewerForm(this);
}

// Connections add up: following the same notifier twice would run changed twice per change. They
// end when this form is destroyed. changed must not be empty, since it is called unchecked.
void TKViewerFormBase::FollowNotifier(TKDataNotifierBase& notifier, std::function<void()> changed)
{
    connect(&notifier, &TKDataNotifierBase::attached, this, &TKViewerFormBase::ShowTitle);
    connect(&notifier, &TKDataNotifierBase::detached, this, &TKViewerFormBase::ShowTitle);
    connect(&notifier, &TKDataNotifierBase::dataChanged, this,
            [this, changed = std::move(changed)] {
                ShowTitle();
                changed();
            });
}

QString TKViewerFormBase::GetDescription()
{
    return FormClassName(*metaObject());
}

TKConnectionNotifier* TKViewerFormBase::GetConnectionNotifier() const
{
    return m_monitor ? m_monitor->GetConnectionNotifier() : nullptr;
}

// Null without a monitor form or when that form has no connection notifier, so callers must check.
TKConnectionProviderItem* TKViewerFormBase::GetSession() const
{
    TKConnectionNotifier* notifier = GetConnectionNotifier();
    return notifier ? notifier->Provider() : nullptr;
}

} // namespace korva
