#pragma once

#include "ui/framework/FormDialog.h"

#include <QString>

class QLabel;
class QWidget;

namespace korva {

// "About...": the product, its version, the system, memory and address, and the credits.
class AboutDialog : public FormDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    // "%s Version %s.%s (Build %s)" from "Beta" and a, b, d of a four-part version "a.b.c.d",
    // else "Version " and the whole text.
    static QString VersionLine(const QString& fileVersion);
    QString Text() const;

private:
    QLabel* m_text;
};

} // namespace korva
