/*
 * Derives interface colours by blending roles of the palette it is given, channel by channel.
 */
#include "ui/framework/Palette.h"

#include <QWidget>

namespace korva {

QColor MixedColor(const QColor& base, const QColor& over, qreal share)
{
    // Linear per channel: base 0.2, over 1.0 and share 0.45 give 0.2 + 0.8 * 0.45 = 0.56. Alpha is
    // not mixed, so the result is opaque.
    const auto mix = [share](float a, float b) { return a + (b - a) * float(share); };
    return QColor::fromRgbF(mix(base.redF(), over.redF()), mix(base.greenF(), over.greenF()),
                            mix(base.blueF(), over.blueF()));
}

QColor SideBarColor(const QPalette& palette)
{
    return MixedColor(palette.color(QPalette::Window), palette.color(QPalette::Highlight), 0.45);
}

QColor BarBodyColor(const QPalette& palette)
{
    return MixedColor(palette.color(QPalette::Base), palette.color(QPalette::Highlight), 0.15);
}

QColor ReadableTextOn(const QColor& background)
{
    // qGray weighs green most, yet pure green gives 127 and so still gets white text.
    return qGray(background.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

void ShowRoleAs(QWidget* widget, QPalette::ColorRole role, QPalette::ColorRole source)
{
    QPalette palette = widget->palette();
    // Each group reads its own source colour, so a disabled widget keeps the disabled shade.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, role, palette.color(group, source));
    widget->setPalette(palette);
}

} // namespace korva
