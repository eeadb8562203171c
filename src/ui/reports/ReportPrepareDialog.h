#pragma once

#include "config/KHosts.h"
#include "reports/KPmd.h"
#include "reports/KReports.h"
#include "ui/framework/DescriptionPainter.h"
#include "ui/framework/FormDialog.h"

#include <QString>

#include <functional>

class QPushButton;
class QWidget;

namespace korva {

// "Reporting...": loads a definition's stored data and hands it to the report document.
class ReportPrepareDialog : public FormDialog {
    Q_OBJECT
public:
    ReportPrepareDialog(QWidget* parent, const TKHostItem& host, const TKReport& report);

    // Shows the window, which loads the data, opens the document and closes itself.
    static ReportPrepareDialog* Prepare(QWidget* parent, const TKHostItem& host,
                                        const TKReport& report);

    // What opens the document (title, host, definition, data): its preview, unless replaced.
    using DocumentOpener =
        std::function<void(QWidget* parent, const QString& title, const TKHostItem& host,
                           const TKReport& report, const TKPmdLists& data)>;
    static DocumentOpener& OpenDocument();

    // Loads and hands over; the window closes afterwards.
    void Load();

    QString Heading() const { return m_status.Title(); }
    QString Progress() const { return m_status.Description(); }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    TKHostItem m_host;
    TKReport m_report;
    DescriptionPainter m_status;
    QPushButton* m_cancel;
};

} // namespace korva
