#pragma once

#include "config/KMultiView.h"
#include "sessions/KSession.h"

#include <QFrame>
#include <QPoint>
#include <QString>

class QEvent;
class QLabel;
class QObject;
class QWidget;

namespace korva {

class TKSession;
class ViewerForm;

// One panel of a view window: a copy of its view item, a caption bar to drag it by, and the
// viewer form of its category, fed by the session of its host.
class ViewPanel : public QFrame, public TKSessionPanel {
    Q_OBJECT
public:
    // What a dragged panel carries.
    static const QString MimeType;

    ViewPanel(const TKViewItem& item, QWidget* parent = nullptr);

    const TKViewItem& Item() const { return m_item; }
    // The category the panel shows: the lowest bit set.
    int Category() const;
    // The control the viewer form fills.
    QWidget* Body() const { return m_body; }
    QLabel* CaptionBar() const { return m_caption; }
    ViewerForm* Viewer() const { return m_viewer; }
    void SetViewer(ViewerForm* viewer) { m_viewer = viewer; }
    TKSession* Session() const { return m_session; }
    void SetSession(TKSession* session) { m_session = session; }

    const TKHostItem& PanelHost() const override { return m_item.Host; }
    QString Caption() const override;
    void SetCaption(const QString& caption) override;
    bool ShowsSysLog() const override;
    // The panel's "syslogofview" path; the system's main log when none is set.
    QString SysLogFile() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TKViewItem m_item;
    QLabel* m_caption;
    QWidget* m_body;
    ViewerForm* m_viewer = nullptr;
    TKSession* m_session = nullptr;
    QPoint m_pressedAt;
    bool m_pressed = false;
};

} // namespace korva
