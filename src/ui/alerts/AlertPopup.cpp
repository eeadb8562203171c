/*
 * Shows a fired alert in a small window and runs its life by two timers, of which at most one is
 * active. Popup() fades it in, startDisplay() starts the display timer, and DisplayEnded() closes
 * it. Mouse movement swaps the display timer for a polling one, and MouseCheck() swaps back once
 * the cursor has left. Closing deletes the window, and the destructor reports to the manager.
 */
#include "ui/alerts/AlertPopup.h"

#include "platform/utFormats.h"
#include "ui/alerts/AlertIcons.h"
#include "ui/alerts/AlertPopupManager.h"
#include "ui/alerts/AlertView.h"
#include "ui/framework/Icons.h"

#include "config/utSerializer.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QToolButton>

namespace korva {

namespace {

const QColor kFrameColor(113, 150, 204);

} // namespace

AlertPopup::AlertPopup(const TKHostItem& host, const TKAlertHistory& entry,
                       AlertPopupManager* manager, int slot, const TKPopupTimings& timings)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      CursorPos([] { return QCursor::pos(); }), m_host(host),
      m_entry(std::make_unique<TKAlertHistory>()), m_manager(manager), m_slot(slot),
      m_timings(timings), m_icon(new QLabel(this)), m_time(new QLabel(this)),
      m_text(new QLabel(this)), m_close(new QToolButton(this))
{
    // A copy of its own, since the pop-up outlives the call that passed the entry in.
    m_entry->Assign(&entry);
    // Closing has to delete the window: the destructor is what tells the manager to free the slot.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kWidth, kHeight);
    setWindowTitle(m_entry->DisplayName());
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    // Without tracking, moves arrive just while a button is held, and resting the mouse here would
    // not pause the display.
    setMouseTracking(true);
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);

    m_icon->setPixmap(AlertLevelIcon(m_entry->Level()).pixmap(24, 24));
    m_icon->setGeometry(6, kGripHeight + 1 + 6, 24, 24);
    m_icon->setAccessibleName(AlertLevelText(m_entry->Level()));

    const int left = 36;
    // Measured after setFont(), so the height is that of the small font the labels inherit.
    const int lineHeight = fontMetrics().height();
    m_time->setText(FormatDateTime(DaysToDateTime(m_entry->OccurredTime)));
    // Ends at 36 + 269 = 305, short of the close button, which begins at 329 - 20 = 309.
    m_time->setGeometry(left, kGripHeight + 2, kWidth - left - 24, lineHeight);
    m_time->setForegroundRole(QPalette::PlaceholderText);
    m_time->setAccessibleName(tr("Occurred"));

    QString text = PopupText(m_host, *m_entry);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setText(text);
    // Alert text is shown as it is; the label would otherwise guess whether it holds markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int textTop = kGripHeight + 2 + lineHeight + 1;
    m_text->setGeometry(left, textTop, kWidth - left - 6, kHeight - textTop - 2);
    m_text->setAccessibleName(m_entry->DisplayName());
    m_text->setCursor(Qt::PointingHandCursor);

    m_close->setAutoRaise(true);
    m_close->setIcon(ThemedIcon("tab-close"));
    m_close->setIconSize(QSize(10, 10));
    m_close->setGeometry(kWidth - 20, kGripHeight + 1, 16, 16);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setToolTip(tr("Close"));
    m_close->setAccessibleName(tr("Close"));
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);

    // The parts cover much of the window and get the mouse events over them, so the filter has to
    // pass these on to the pause, hover and click handling.
    for (QWidget* part : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_time),
                          static_cast<QWidget*>(m_text), static_cast<QWidget*>(m_close)}) {
        part->setMouseTracking(true);
        part->installEventFilter(this);
    }

    m_displayTimer.setSingleShot(true);
    m_displayTimer.setInterval(m_timings.DisplayMs);
    connect(&m_displayTimer, &QTimer::timeout, this, &AlertPopup::DisplayEnded);
    m_mouseTimer.setInterval(m_timings.MouseMs);
    connect(&m_mouseTimer, &QTimer::timeout, this, &AlertPopup::MouseCheck);
}

AlertPopup::~AlertPopup()
{
    // The pointer is guarded and turns null if the manager is destroyed first.
    if (m_manager)
        m_manager->PopupClosed(m_slot, this);
}

void AlertPopup::Popup()
{
    if (m_timings.BlendMs <= 0) {
        show();
        startDisplay();
        return;
    }
    // Set before show(), or the window would flash up fully opaque before the fade.
    setWindowOpacity(0.0);
    show();
    m_blend = new QPropertyAnimation(this, "windowOpacity", this);
    m_blend->setDuration(m_timings.BlendMs);
    m_blend->setStartValue(0.0);
    m_blend->setEndValue(1.0);
    connect(m_blend, &QPropertyAnimation::finished, this, &AlertPopup::startDisplay);
    m_blend->start(QAbstractAnimation::DeleteWhenStopped);
}

void AlertPopup::startDisplay()
{
    // The finished animation deletes itself, so the pointer must be dropped. Null also tells
    // MouseMoved() that the fade is over.
    m_blend = nullptr;
    m_mouseTimer.stop();
    m_displayTimer.start(m_timings.DisplayMs);
}

void AlertPopup::DisplayEnded()
{
    m_displayTimer.stop();
    close();
}

void AlertPopup::MouseMoved()
{
    // While it fades in the display phase has not begun: the fade ends it as usual.
    if (m_blend)
        return;
    m_displayTimer.stop();
    // Restarting an active timer would begin its interval again, and steady movement would put off
    // the check for as long as it lasts.
    if (!m_mouseTimer.isActive())
        m_mouseTimer.start();
}

void AlertPopup::MouseCheck()
{
    // The cursor is mapped into window coordinates: with a width of 329, x from 0 to 328 counts as
    // inside.
    if (rect().contains(mapFromGlobal(CursorPos())))
        return;
    m_mouseTimer.stop();
    hover(false);
    // The display time starts over in full; what was left when the mouse came is not kept.
    startDisplay();
}

// Both timers stop first so that neither acts while the view opens. m_entry is still needed for
// the view, so close(), which leads to deletion, comes last.
void AlertPopup::Activate()
{
    m_displayTimer.stop();
    m_mouseTimer.stop();
    m_clicked = true;
    hide();
    AlertView::ViewHistory(m_host, *m_entry);
    close();
}

void AlertPopup::hover(bool over)
{
    QFont f = m_text->font();
    // Called on each move over the text; leaving early avoids setting the same font again and
    // again.
    if (f.underline() == over)
        return;
    f.setUnderline(over);
    m_text->setFont(f);
    m_text->setForegroundRole(over ? QPalette::Link : QPalette::Text);
}

bool AlertPopup::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
        MouseMoved();
        if (watched == m_text)
            hover(true);
        break;
    case QEvent::Leave:
        if (watched == m_text)
            hover(false);
        break;
    case QEvent::MouseButtonPress:
        // A left press on the close button is let through, so the button can turn it into its own
        // click.
        if (watched != m_close && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Activate();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void AlertPopup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The grip strip along the top, in the frame's colour toned down.
    QColor grip = kFrameColor;
    grip.setAlpha(90);
    p.fillRect(QRect(1, 1, width() - 2, kGripHeight), grip);
    p.setPen(kFrameColor);
    // The outline reaches one pixel past the rectangle's size, so width and height are cut by one
    // to keep the right and bottom edges visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void AlertPopup::mousePressEvent(QMouseEvent* event)
{
    MouseMoved();
    // A drag begins at y up to 7 + 1 = 8, the strip and its border. Any other press stores -1,
    // which mouseMoveEvent() reads as no drag.
    if (event->button() == Qt::LeftButton && event->position().y() <= kGripHeight + 1)
        m_dragFrom = event->position().toPoint();
    else
        m_dragFrom = QPoint(-1, -1);
}

void AlertPopup::mouseMoveEvent(QMouseEvent* event)
{
    MouseMoved();
    // Keeps the pressed point under the cursor: pressed at (100, 4) with the cursor now at (500,
    // 300), the window moves to (400, 296).
    if ((event->buttons() & Qt::LeftButton) && m_dragFrom.y() >= 0)
        move(event->globalPosition().toPoint() - m_dragFrom);
}

} // namespace korva
