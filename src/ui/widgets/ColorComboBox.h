#pragma once

#include <QComboBox>

#include <cstdint>

class QWidget;

namespace korva {

// The colour chooser under a colour list: the standard, extended and desktop colours by name,
// and a custom colour picked in the colour dialog.
class ColorComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColorComboBox(QWidget* parent = nullptr);
    uint32_t Color() const;
    // Shows color (as the custom entry when no named entry has it); tells nobody.
    void SetColor(uint32_t color);

signals:
    // The user chose a colour.
    void ColorChanged(uint32_t color);

private:
    void chosen(int index);
    void setCustom(uint32_t color);
    int m_shown = 0;
};

} // namespace korva
