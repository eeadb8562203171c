#pragma once

#include "ui/framework/DescriptionPainter.h"

#include <QWidget>

class QString;

namespace korva {

// The gradient title band at the top of every options page.
class OptionPageBand : public QWidget {
    Q_OBJECT
public:
    OptionPageBand(const QString& title, const QString& description, QWidget* parent = nullptr);
    const DescriptionPainter& Painter() const { return m_painter; }

private:
    DescriptionPainter m_painter;
};

} // namespace korva
