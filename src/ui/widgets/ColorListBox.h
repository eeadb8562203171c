#pragma once

#include <QListWidget>

#include <cstdint>

class QString;
class QWidget;

namespace korva {

// A list of named colours: each row shows a swatch of its colour and then its text.
class ColorListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ColorListBox(QWidget* parent = nullptr);
    // Colours are 0x00BBGGRR, kept in plain RGB form.
    void AddColor(const QString& text, uint32_t color);
    uint32_t Color(int i) const;
    void SetColor(int i, uint32_t color);
};

} // namespace korva
