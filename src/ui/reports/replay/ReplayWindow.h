#pragma once

#include "config/KHosts.h"
#include "reports/KPmd.h"
#include "reports/KReports.h"
#include "reports/utReplay.h"
#include "ui/framework/ViewerWindow.h"

#include <QDateTime>
#include <QString>

#include <array>

class QAction;
class QCloseEvent;
class QComboBox;
class QLabel;
class QSlider;
class QTabWidget;

namespace korva {

class ViewerForm;

// "Replay": a report's stored samples played back through the viewer forms of live data, one
// tab per data kind of the definition, with a timeline. It holds no connection.
class ReplayWindow : public ViewerWindow {
    Q_OBJECT
public:
    ReplayWindow(const TKHostItem& host, const TKReport& report, TKPmdLists samples,
                 QWidget* parent = nullptr);
    ~ReplayWindow() override;

    // Loads the definition's data, shows the window and starts playing; none when the data
    // cannot be loaded (the user is told).
    static ReplayWindow* Open(QWidget* parent, const TKHostItem& host, const TKReport& report);

    QWidget* GetViewerHost() override;
    TKConnectionNotifier* GetConnectionNotifier() override { return nullptr; }

    const TKHostItem& Host() const { return m_host; }
    const TKReport& Report() const { return m_report; }
    TKReplay& Replay() { return m_replay; }
    QTabWidget* Tabs() const { return m_tabs; }
    // The form of a kind, or none when the definition has no such kind.
    ViewerForm* Form(TKPmdKind kind) const;
    // The form of the selected tab: what the pictures are taken of.
    ViewerForm* CurrentForm() const;
    QComboBox* SpeedBox() const { return m_speed; }
    QSlider* Timeline() const { return m_timeline; }
    QLabel* ProgressLabel() const { return m_progress; }
    // "actStart", "actStop", "actPause", "actResume", "actExportBmp", "actExportJpeg",
    // "actPrint", "actClose".
    QAction* Action(const QString& name) const;

    void ExportImage(bool jpeg);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForms();
    void buildActions();
    void showSample(TKPmdKind kind, const TKPmd& sample);
    void clearForms();
    // Timeline, progress, the shown sample's time and which actions apply.
    void showState();

    TKHostItem m_host;
    TKReport m_report;
    TKReplay m_replay;
    std::array<ViewerForm*, 6> m_forms{};
    QTabWidget* m_tabs;
    QComboBox* m_speed;
    QSlider* m_timeline;
    QLabel* m_progress;
    QLabel* m_sampleTime;
    // The time of the pacing list's shown sample, and its place in the list.
    QDateTime m_shownTime;
    int m_shownIndex = -1;
};

} // namespace korva
