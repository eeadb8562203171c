#pragma once

// How a store tells the windows showing it that it changed. Stores change on the main thread,
// so the signal is emitted there; a window connects with itself as the context object, so one
// that goes away stops listening without telling the store.

#include <QObject>

namespace korva {

class StoreNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void listChanged();
};

} // namespace korva
