#pragma once

#include "alerts/KAlerts.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace korva {

// One bound as the alert wizard edits it: start value, start sign, the label of the value, stop
// sign, stop value. A sign chooser offers "<", "<=", "=" and "Ignore"; a value edit takes
// digits only and is enabled only while its chooser is not "Ignore".
class RangeEditor : public QWidget {
    Q_OBJECT
public:
    explicit RangeEditor(const QString& label, QWidget* parent = nullptr);

    // The chooser's entry for a sign: "=" for 0, "<" for -2, "<=" for -1, "Ignore" otherwise.
    static int SignIndex(int sign);
    static int SignOfIndex(int index);

    void SetRange(const TKAlertRange& range);
    // Enabled, with the signs chosen and the values typed (0 where empty).
    TKAlertRange Range() const;
    bool StartIgnored() const;
    bool StopIgnored() const;
    bool BothIgnored() const { return StartIgnored() && StopIgnored(); }

    QLineEdit* StartEdit() const { return m_start; }
    QComboBox* StartSign() const { return m_startSign; }
    QComboBox* StopSign() const { return m_stopSign; }
    QLineEdit* StopEdit() const { return m_stop; }
    // Sets a chooser by its text ("<", "<=", "=", "Ignore"), as a user picks it.
    void Choose(QComboBox* chooser, const QString& text);

private:
    void follow();

    QLineEdit* m_start;
    QComboBox* m_startSign;
    QLabel* m_label;
    QComboBox* m_stopSign;
    QLineEdit* m_stop;
};

} // namespace korva
