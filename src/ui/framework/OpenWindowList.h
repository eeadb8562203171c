#pragma once

#include <QList>
#include <QObject>

#include <functional>

namespace korva {

class MultiInstanceWindow;

class OpenWindowList : public QObject {
    Q_OBJECT
public:
    // The process-wide list, made on first use.
    static OpenWindowList& Instance();

    void Add(MultiInstanceWindow* form);
    void Remove(MultiInstanceWindow* form);
    int Count() const { return int(m_forms.size()); }
    MultiInstanceWindow* Items(int i) const { return m_forms.at(i); }
    void Clear() { m_forms.clear(); }
    void CloseAll();
    void MinimizeAll();
    void Activate(MultiInstanceWindow* form);
    MultiInstanceWindow* ActiveForm() const { return m_active; }

    std::function<void(OpenWindowList*)> OnChange;

signals:
    // A form came or went, or another one became the active one; after OnChange.
    void listChanged();

private:
    void notify();
    QList<MultiInstanceWindow*> m_forms;
    MultiInstanceWindow* m_active = nullptr;
};

} // namespace korva
