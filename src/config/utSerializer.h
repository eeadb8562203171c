#pragma once

// The binary store format (little-endian integers, Booleans as integers, doubles, UTF-16LE
// wide strings), comma text, stored objects and their lists with change notification, and a
// multicast event of (callback, target) listeners.

#include "config/StoreNotifier.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <typeindex>

namespace korva {

// A byte buffer read and written with the four stream primitives.
class TKStream {
public:
    TKStream() = default;
    explicit TKStream(QByteArray data) : m_data(std::move(data)) {}

    const QByteArray& Data() const { return m_data; }
    qsizetype Position() const { return m_pos; }
    bool AtEnd() const { return m_pos >= m_data.size(); }

    void WriteInteger(int32_t value);
    void WriteBoolean(bool value);
    void WriteDouble(double value);
    void WriteWideString(const QString& text);
    void WriteBytes(const QByteArray& bytes);

    // Reading past the end raises "Stream read error".
    int32_t ReadInteger();
    bool ReadBoolean();
    double ReadDouble();
    QString ReadWideString();
    QByteArray ReadBytes(qsizetype count);

private:
    QByteArray m_data;
    qsizetype m_pos = 0;
};

// Date-times as days since 1899-12-30 00:00, the time of day as the fraction.
double DateTimeToDays(const QDateTime& time);
QDateTime DaysToDateTime(double days);

// Comma text: items joined with ",", quoted when they hold a blank, a control character, a
// quote or a comma.
QString CommaText(const QStringList& items);
QStringList ParseCommaText(const QString& text);
// name=value entries: names compare without regard to case; an empty value deletes the entry.
QString ValueOf(const QStringList& items, const QString& name);
void SetValue(QStringList& items, const QString& name, const QString& value);

// An ordered list of (callback, target) listeners, each pair at most once, called from the
// most recently added to the first. A listener may unsubscribe itself while being called.
class TKNotifyEventBroadCast {
public:
    using Callback = std::function<void(void* sender)>;

    // A pair is identified by its target and key; a member function is its own key.
    int Subscribe(const void* target, Callback callback, const QByteArray& key = QByteArray());
    void Unsubscribe(const void* target, const QByteArray& key = QByteArray());
    template <typename T, typename Sender> int Subscribe(T* target, void (T::*method)(Sender*))
    {
        return Subscribe(
            target,
            [target, method](void* sender) { (target->*method)(static_cast<Sender*>(sender)); },
            MethodKey(method));
    }
    template <typename T, typename Sender> void Unsubscribe(T* target, void (T::*method)(Sender*))
    {
        Unsubscribe(target, MethodKey(method));
    }

    void Broadcast(void* sender);
    int Count() const { return int(m_listeners.size()); }
    void Clear() { m_listeners.clear(); }

private:
    template <typename M> static QByteArray MethodKey(M method)
    {
        return QByteArray(reinterpret_cast<const char*>(&method), sizeof method);
    }

    struct Listener {
        const void* target;
        QByteArray key;
        Callback callback;
        quint64 serial; // tells a listener apart from a later one at the same place
    };
    QList<Listener> m_listeners;
    quint64 m_serial = 0;
};

class TKSerializerList;

// Base of every stored object: a Properties string list (stored as comma text by the base
// record) and the list that owns it.
class TKSerializeObjectBase {
public:
    TKSerializeObjectBase() = default;
    TKSerializeObjectBase(const TKSerializeObjectBase&) = delete;
    TKSerializeObjectBase& operator=(const TKSerializeObjectBase&) = delete;
    // Leaves its owning list first.
    virtual ~TKSerializeObjectBase();

    QStringList Properties;

    TKSerializerList* Owner() const { return m_owner; }
    // Leaves the current owner, joins list (when given).
    void SetOwner(TKSerializerList* list);
    void Changed();

    // Copies into dest; a class copies its own fields when dest is of its class.
    virtual void AssignTo(TKSerializeObjectBase* dest) const;
    void Assign(const TKSerializeObjectBase* source);
    virtual QString ClassName() const { return QStringLiteral("TKSerializeObjectBase"); }
    virtual QString GetName() const { return ClassName(); }
    virtual void LoadFromStream(TKStream& stream);
    virtual void SaveToStream(TKStream& stream) const;

private:
    friend class TKSerializerList;
    TKSerializerList* m_owner = nullptr;
};

// The twelve-byte header of a stored list: U+2045, "K", kind letter, version, blank, U+2046.
struct TKHeader {
    std::array<char16_t, 6> Units;
    TKHeader(char16_t kind, char16_t version)
        : Units{u'\u2045', u'K', kind, version, u' ', u'\u2046'}
    {
    }
};

class TKSerializerList {
public:
    explicit TKSerializerList(const TKHeader& header) : m_header(header) {}
    TKSerializerList(const TKSerializerList&) = delete;
    TKSerializerList& operator=(const TKSerializerList&) = delete;
    virtual ~TKSerializerList();

    // Tells the windows about every change that OnChange hears, after it.
    StoreNotifier* Notifier() { return &m_notifier; }
    bool Silent = false;
    bool Modified = false;
    std::function<void(TKSerializerList*)> OnChange;

    int Add(TKSerializeObjectBase* item);
    void Remove(TKSerializeObjectBase* item);
    void Delete(int index);
    void Clear();
    void Move(int from, int to);
    int Count() const { return int(m_items.size()); }
    TKSerializeObjectBase* Items(int index) const { return m_items.at(index); }
    int IndexOf(const TKSerializeObjectBase* item) const;
    int Version() const { return m_header.Units[3]; }
    // The version of the stream being read (our own outside a load): records that changed
    // between versions read by it.
    int StreamVersion() const { return m_streamVersion; }
    // The message of the first item the last load dropped, empty when every item was read.
    const QString& ItemError() const { return m_itemError; }

    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    virtual void Changed();

    virtual void Assign(const TKSerializerList* source);
    virtual void LoadFromStream(TKStream&) {}
    virtual void SaveToStream(TKStream&) const {}
    // A missing file leaves the content as it is. A file that fails to load, or whose items
    // could only partly be read, is kept aside before the next save writes over it.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName, bool ownerOnly = false);

protected:
    // Checks the stored header against ours; raises format or version errors.
    void ReadHeader(TKStream& stream, const QString& formatError, const QString& versionError);
    void WriteHeader(TKStream& stream) const;

private:
    StoreNotifier m_notifier;
    QList<TKSerializeObjectBase*> m_items;
    TKHeader m_header;
    int m_updateCount = 0;

protected:
    int m_streamVersion = m_header.Units[3];
    QString m_itemError;
};

// Many objects of one class.
class TKSingleSerializerList : public TKSerializerList {
public:
    using Factory = std::function<TKSerializeObjectBase*()>;
    TKSingleSerializerList(Factory itemClass, const TKHeader& header)
        : TKSerializerList(header), m_itemClass(std::move(itemClass))
    {
    }

    TKSerializeObjectBase* NewItem() const { return m_itemClass(); }
    void Assign(const TKSerializerList* source) override;
    void LoadFromStream(TKStream& stream) override;
    void SaveToStream(TKStream& stream) const override;

protected:
    // List-level data between the header and the item count.
    virtual void ReadExtra(TKStream&) {}
    virtual void WriteExtra(TKStream&) const {}

private:
    Factory m_itemClass;
};

// Exactly one object of each registered class, in registration order.
class TKMultipleSerializerList : public TKSerializerList {
public:
    using TKSerializerList::TKSerializerList;

    template <typename T> void RegisterClass()
    {
        RegisterClass(typeid(T), [] { return new T; });
    }
    template <typename T> T* FindByClass() const
    {
        const int at = m_classes.indexOf(std::type_index(typeid(T)));
        return at >= 0 && at < Count() ? dynamic_cast<T*>(Items(at)) : nullptr;
    }

    void LoadFromStream(TKStream& stream) override;
    void SaveToStream(TKStream& stream) const override;

private:
    void RegisterClass(std::type_index type, std::function<TKSerializeObjectBase*()> make);

    QList<std::type_index> m_classes;
    QList<std::function<TKSerializeObjectBase*()>> m_factories;
};

} // namespace korva
