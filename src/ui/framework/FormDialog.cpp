#include "ui/framework/FormDialog.h"

#include "ui/framework/FormInterface.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>
#include <QPainter>
#include <QPrinter>
#include <QShortcut>
#include <QWidget>

namespace korva {

namespace {

// Enter and Escape pressed in a popup (an open combo box list, a menu) belong to the popup: they
// choose or close it, never the dialog behind it, whose shortcuts would otherwise see them too.
class TKPopupKeys : public QObject {
public:
    using QObject::QObject;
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

void FormDialog::InitializeForm()
{
    FormInterface::InitializeForm();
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
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* s = new QShortcut(QKeySequence(key), this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, onAccept);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);
}

} // namespace korva
