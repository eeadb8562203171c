#pragma once

#include "sessions/KSysLogMsg.h"
#include "ui/widgets/ListModel.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QModelIndex;

namespace korva {

// A message of a page, keyed by its place in the page's stream: two identical lines stay two
// rows, and a row keeps its key (and so the user's selection) while newer lines arrive.
struct SysLogRow {
    quint64 Seq = 0;
    TKSysLogMessageItem Message;
};

class SysLogListModel : public ListModel<SysLogRow> {
    Q_DECLARE_TR_FUNCTIONS(SysLogListModel)

public:
    // The "[pid]" text drawn after the program name, empty when there is none.
    static constexpr int PidTextRole = Qt::UserRole + 1;

    explicit SysLogListModel(bool detailed);
    bool Detailed() const { return m_detailed; }
    // The rows in stored order (newest first).
    void SetMessages(QList<SysLogRow> rows);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    ListKey Key(const SysLogRow& row) const override;
    QString Text(int stored, int column) const override;
    int Compare(int a, int b, int column) const override;

private:
    QString PidText(int stored) const;
    bool m_detailed;
};

} // namespace korva
