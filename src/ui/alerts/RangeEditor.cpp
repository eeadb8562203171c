/*
 * Shows one stored alert range as two number edits and two sign choosers, and turns them back into
 * a range. Signs pass through the chooser's row in both directions, by SignIndex on the way in and
 * SignOfIndex on the way out. When a chooser changes, follow() reads both again and disables the
 * edit of an ignored side.
 */
#include "ui/alerts/RangeEditor.h"

#include "ui/widgets/Controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace korva {

namespace {

// Indexed by chooser row, so this order has to match the entries in signChooser, the results of
// SignIndex and the row 3 that Choose falls back to.
const int kSigns[] = {asLess, asLessEqual, asEqual, asIgnore};

// The validator accepts nothing or up to ten digits; it is a child of the edit and is deleted with
// it.
QLineEdit* valueEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), edit));
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    return edit;
}

QComboBox* signChooser()
{
    auto* chooser = new QComboBox;
    chooser->addItems({QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("="),
                       RangeEditor::tr("Ignore")});
    return chooser;
}

} // namespace

RangeEditor::RangeEditor(const QString& label, QWidget* parent)
    : QWidget(parent), m_start(valueEdit(this)), m_startSign(signChooser()),
      m_label(new QLabel(label)), m_stopSign(signChooser()), m_stop(valueEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_start);
    layout->addWidget(m_startSign);
    layout->addWidget(m_label, 1, Qt::AlignCenter);
    layout->addWidget(m_stopSign);
    layout->addWidget(m_stop);
    const QString name = AccessibleText(label);
    NameControl(m_start, tr("%1 start value").arg(name));
    NameControl(m_startSign, tr("%1 start sign").arg(name));
    NameControl(m_stopSign, tr("%1 stop sign").arg(name));
    NameControl(m_stop, tr("%1 stop value").arg(name));
    connect(m_startSign, &QComboBox::currentIndexChanged, this, &RangeEditor::follow);
    connect(m_stopSign, &QComboBox::currentIndexChanged, this, &RangeEditor::follow);
    // No signal has arrived yet, so the edits are matched to the choosers' initial rows here.
    follow();
}

int RangeEditor::SignIndex(int sign)
{
    switch (sign) {
    case asLess:
        return 0;
    case asLessEqual:
        return 1;
    case asEqual:
        return 2;
    default:
        return 3;
    }
}

int RangeEditor::SignOfIndex(int index)
{
    // A chooser with nothing selected has index -1 and counts as Ignore.
    return index >= 0 && index < 4 ? kSigns[index] : asIgnore;
}

void RangeEditor::SetRange(const TKAlertRange& range)
{
    // A sign of -1 selects row 1, "<=", and Range() turns row 1 back into -1. A sign that
    // SignIndex does not list shows as Ignore and is read back as asIgnore.
    m_startSign->setCurrentIndex(SignIndex(range.StartSign));
    m_stopSign->setCurrentIndex(SignIndex(range.StopSign));
    m_start->setText(QString::number(range.Start));
    m_stop->setText(QString::number(range.Stop));
    // The choosers signal only when their row changes, so this covers signs that were already
    // shown.
    follow();
}

TKAlertRange RangeEditor::Range() const
{
    TKAlertRange range;
    // Set whatever the signs are; a page with its own tick box overwrites it after the call.
    range.Enabled = true;
    range.StartSign = int8_t(SignOfIndex(m_startSign->currentIndex()));
    range.StopSign = int8_t(SignOfIndex(m_stopSign->currentIndex()));
    // Empty text gives 0. A disabled edit is read as well, so the number of an ignored side is
    // kept.
    range.Start = m_start->text().toLongLong();
    range.Stop = m_stop->text().toLongLong();
    return range;
}

bool RangeEditor::StartIgnored() const
{
    return SignOfIndex(m_startSign->currentIndex()) == asIgnore;
}

bool RangeEditor::StopIgnored() const
{
    return SignOfIndex(m_stopSign->currentIndex()) == asIgnore;
}

void RangeEditor::Choose(QComboBox* chooser, const QString& text)
{
    const int at = chooser->findText(text);
    // Text that matches no entry selects row 3, Ignore.
    chooser->setCurrentIndex(at >= 0 ? at : 3);
}

void RangeEditor::follow()
{
    m_start->setEnabled(!StartIgnored());
    m_stop->setEnabled(!StopIgnored());
}

} // namespace korva
