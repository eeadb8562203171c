#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

class QEvent;
class QPainter;
class QSize;

namespace korva {

class DescriptionPainter : public QObject {
    Q_OBJECT

public:
    explicit DescriptionPainter(QObject* parent = nullptr);

    // Detaches from the previous widget; the new one paints double-buffered and lends its font
    // family to both texts.
    void SetPaintBox(QWidget* box);
    QWidget* PaintBox() const { return m_box; }

    // 0x00BBGGRR colours.
    int GradientSteps = 128;
    uint32_t BackgroundColor = 14985086;
    uint32_t GradientStart = 14985086;
    uint32_t GradientEnd = 0xFFFFFF;
    uint32_t SeparatorColor = 16244694;
    int BandHeight = 10;
    int SeparatorHeight = 2;
    int TitleIndent = 3;
    int DescriptionIndent = 6;

    const QString& Title() const { return m_title; }
    const QString& Description() const { return m_description; }
    // Repaint only when the text changes.
    void SetTitle(const QString& title);
    void SetDescription(const QString& description);
    const QFont& TitleFont() const { return m_titleFont; }
    const QFont& DescriptionFont() const { return m_descriptionFont; }
    void SetTitleFont(const QFont& font);
    void SetDescriptionFont(const QFont& font);
    uint32_t TitleColor = 0xE75100;
    uint32_t DescriptionColor = 0xE75100;

    // Paints a client area of the given size.
    void Paint(QPainter& painter, const QSize& size, Qt::LayoutDirection direction) const;
    // How many times the attached widget was repainted for a change of text or font.
    int RepaintRequests() const { return m_repaints; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void repaint();
    QPointer<QWidget> m_box;
    QString m_title = tr("Information");
    QString m_description = tr("What can I do for you");
    QFont m_titleFont;
    QFont m_descriptionFont;
    int m_repaints = 0;
};

} // namespace korva
