#pragma once

// What the viewer-form tests share: a monitor window that hosts viewer forms, and records made
// from reply lines as the agent sends them.

#include "protocol/KFields.h"
#include "ui/framework/FormInterface.h"
#include "ui/framework/ViewerWindow.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QVBoxLayout>

namespace korva::test {

// While it lives, every shown text comes out "[text]", as a translation would change it: what is
// a key (a store's, a row's, a page's) must not change with it.
class PseudoTranslation : public QTranslator {
public:
    PseudoTranslation() { QCoreApplication::installTranslator(this); }
    ~PseudoTranslation() override { QCoreApplication::removeTranslator(this); }
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char* = nullptr,
                      int = -1) const override
    {
        return source && *source ? QLatin1Char('[') + QString::fromUtf8(source) + QLatin1Char(']')
                                 : QString();
    }
};

// A monitor window as the viewer forms see it: a host for them and, when a test gives one, a
// connection.
class TestMonitorForm : public ViewerWindow {
    Q_OBJECT
public:
    TestMonitorForm() : m_host(new QWidget)
    {
        setCentralWidget(m_host);
        new QVBoxLayout(m_host);
        m_host->layout()->setContentsMargins(0, 0, 0, 0);
        resize(1024, 800);
    }
    QWidget* GetViewerHost() override { return m_host; }
    TKConnectionNotifier* GetConnectionNotifier() override { return Connection; }
    TKConnectionNotifier* Connection = nullptr;

    // A viewer form filling the host, as the monitor window places it.
    template <typename FormType> FormType* AddForm()
    {
        FormType* form = NewForm<FormType>(m_host);
        m_host->layout()->addWidget(form);
        return form;
    }

private:
    QWidget* m_host;
};

// Reply lines: a heading line (never a record) and the given record lines.
inline TKLines ReplyLines(std::initializer_list<const char*> records)
{
    TKLines lines;
    lines.append(QByteArray("+OK"));
    for (const char* r : records)
        lines.append(QByteArray(r));
    return lines;
}

} // namespace korva::test
