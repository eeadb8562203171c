/*
 * Turns values into a little-endian byte buffer and back, and builds on that the saving and
 * loading of whole object lists. A save writes a twelve-byte header, an item count and the items'
 * records in list order; a load checks the header before it clears the list, then makes new
 * objects from factories and lets them read their records. The lists store no record lengths, so
 * reads must follow the order of the writes exactly. Changes to items and lists meet in
 * TKSerializerList::Changed(), which an open BeginUpdate() holds back and which otherwise calls
 * OnChange and then the notifier.
 */
#include "utSerializer.h"

#include "KStoreFile.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace korva {

// --- stream primitives --------------------------------------------------------------------

void TKStream::WriteBytes(const QByteArray& bytes)
{
    // Bytes go to the end of the buffer wherever the read position was, and the position then
    // moves to the end. Reading back what was written therefore takes a new stream made from
    // Data().
    m_data.append(bytes);
    m_pos = m_data.size();
}

void TKStream::WriteInteger(int32_t value)
{
    char buf[4];
    qToLittleEndian(value, buf);
    WriteBytes(QByteArray(buf, 4));
}

void TKStream::WriteBoolean(bool value)
{
    // A Boolean takes four bytes like an integer; ReadBoolean() accepts any nonzero value as true.
    WriteInteger(value ? 1 : 0);
}

void TKStream::WriteDouble(double value)
{
    char buf[8];
    qToLittleEndian(value, buf);
    WriteBytes(QByteArray(buf, 8));
}

void TKStream::WriteWideString(const QString& text)
{
    // The length counts UTF-16 units, not bytes, and a character outside the basic plane counts as
    // two. "AB" becomes 02 00 00 00 41 00 42 00.
    WriteInteger(int32_t(text.size()));
    QByteArray units(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), units.data());
    WriteBytes(units);
}

QByteArray TKStream::ReadBytes(qsizetype count)
{
    // Comparing with the bytes left, instead of adding count to the position, cannot overflow for
    // a huge count. A refused read leaves the position where it was.
    if (count < 0 || count > m_data.size() - m_pos)
        throw Error(QCoreApplication::translate("StoreFile", "Stream read error"));
    const QByteArray bytes = m_data.mid(m_pos, count);
    m_pos += count;
    return bytes;
}

int32_t TKStream::ReadInteger()
{
    return qFromLittleEndian<int32_t>(ReadBytes(4).constData());
}

bool TKStream::ReadBoolean()
{
    return ReadInteger() != 0;
}

double TKStream::ReadDouble()
{
    return qFromLittleEndian<double>(ReadBytes(8).constData());
}

QString TKStream::ReadWideString()
{
    const int32_t count = ReadInteger();
    // The length is checked before the string is allocated, so a damaged one raises the error and
    // does not ask for a huge buffer. The four length bytes are already consumed by then.
    if (count < 0 || qsizetype(count) * 2 > m_data.size() - m_pos)
        throw Error(QCoreApplication::translate("StoreFile", "Stream read error"));
    QString text(count, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(m_data.constData() + m_pos, count, text.data());
    m_pos += qsizetype(count) * 2;
    return text;
}

// --- date-times ---------------------------------------------------------------------------

namespace {

constexpr qint64 kMsPerDay = 86400000;

const QDate& epochDate()
{
    static const QDate zero(1899, 12, 30);
    return zero;
}

} // namespace

// Wall-clock values: the calendar date and the time of day as the local clock shows them, never
// the elapsed time, so zone offsets and clock changes do not shift stored times.
double DateTimeToDays(const QDateTime& time)
{
    const QDateTime local = time.timeSpec() == Qt::LocalTime ? time : time.toLocalTime();
    const double days = double(epochDate().daysTo(local.date()));
    // 1899-12-31 06:00 gives 1.25, while 1899-12-29 06:00 has whole days -1 and gives -1.25, not
    // -0.75.
    const double fraction = double(local.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    // Before the epoch the whole days count down but the time of day still counts up.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime DaysToDateTime(double days)
{
    // Truncating toward zero and taking the fraction without its sign mirrors DateTimeToDays():
    // -1.25 splits into -1 and 0.25, which is 1899-12-29 06:00. Rounding down would give -2 and
    // 0.75, a different time.
    const double whole = std::trunc(days);
    qint64 ms = std::llround(std::fabs(days - whole) * double(kMsPerDay));
    QDate date = epochDate().addDays(qint64(whole));
    // A fraction such as 0.999999999999 rounds to 86400000 ms, which is not a valid time of day,
    // so it becomes 00:00 of the following date. This holds before the epoch too, since the time
    // of day counts up there as well.
    if (ms >= kMsPerDay) { // rounded up to the next midnight
        ms -= kMsPerDay;
        date = date.addDays(1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// --- comma text -----------------------------------------------------------------------------

QString CommaText(const QStringList& items)
{
    // One empty item would otherwise give an empty text, which ParseCommaText() reads as no items
    // at all. Two empty items need no such care: they give a single comma, which reads back as
    // two.
    if (items.size() == 1 && items.first().isEmpty())
        return QStringLiteral("\"\"");
    QString out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        const QString& item = items[i];
        bool quote = false;
        for (QChar c : item)
            quote = quote || c.unicode() <= 32 || c == QLatin1Char('"') || c == QLatin1Char(',');
        if (quote) {
            // Quotes inside a quoted item are doubled so that the parser can tell them from the
            // closing one: a"b,c becomes "a""b,c".
            QString doubled = item;
            doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            out += QLatin1Char('"') + doubled + QLatin1Char('"');
        } else {
            out += item;
        }
    }
    return out;
}

// Accepts more than CommaText() writes: blanks separate items just as commas do, so the text a
// b,"c, d" gives the three items a, b and c, d.
QStringList ParseCommaText(const QString& text)
{
    QStringList items;
    // A NUL character ends the text; nothing from it onward is parsed.
    const qsizetype n = text.indexOf(QChar(0)) >= 0 ? text.indexOf(QChar(0)) : text.size();
    auto blank = [&](qsizetype i) {
        return i < n && text[i].unicode() >= 1 && text[i].unicode() <= 32;
    };
    qsizetype i = 0;
    while (blank(i))
        ++i;
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    // Two quotes in a row stand for one quote in the item, and a single one closes
                    // it. When the closing quote is missing, the item runs to the end of the text.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            // A quote that is not the first character of an item is ordinary text here. A comma at
            // the start gives an empty item, so a,,b reads as three items.
            while (i < n && text[i].unicode() > 32 && text[i] != QLatin1Char(','))
                ++i;
            item = text.mid(start, i - start);
        }
        items.append(item);
        while (blank(i))
            ++i;
        if (i < n && text[i] == QLatin1Char(',')) {
            // A comma that is the very last character stands for one more empty item: "a," gives a
            // and an empty string. With blanks after that comma nothing is added.
            if (i + 1 >= n)
                items.append(QString());
            do
                ++i;
            while (blank(i));
        }
    }
    return items;
}

namespace {

// The first match wins when a name occurs twice. An entry without an equals sign is all name.
qsizetype indexOfName(const QStringList& items, const QString& name)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qsizetype eq = items[i].indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? items[i] : items[i].left(eq);
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

QString ValueOf(const QStringList& items, const QString& name)
{
    const qsizetype at = indexOfName(items, name);
    if (at < 0)
        return QString();
    const qsizetype eq = items[at].indexOf(QLatin1Char('='));
    // Only the first equals sign splits the entry, so a=b=c has the value b=c. An entry without
    // one gives the same null string as a missing name.
    return eq < 0 ? QString() : items[at].mid(eq + 1);
}

void SetValue(QStringList& items, const QString& name, const QString& value)
{
    const qsizetype at = indexOfName(items, name);
    if (value.isEmpty()) {
        if (at >= 0)
            items.removeAt(at);
    } else if (at >= 0) {
        // The entry keeps its place in the list but takes the spelling of the name passed in.
        items[at] = name + QLatin1Char('=') + value;
    } else {
        items.append(name + QLatin1Char('=') + value);
    }
}

// --- broadcast ------------------------------------------------------------------------------

int TKNotifyEventBroadCast::Subscribe(const void* target, Callback callback, const QByteArray& key)
{
    // Subscribing a pair again keeps its old callback and its place in the order. The returned
    // index is good only until an earlier listener is removed.
    for (qsizetype i = 0; i < m_listeners.size(); ++i)
        if (m_listeners[i].target == target && m_listeners[i].key == key)
            return int(i);
    m_listeners.append({target, key, std::move(callback), ++m_serial});
    return int(m_listeners.size() - 1);
}

void TKNotifyEventBroadCast::Unsubscribe(const void* target, const QByteArray& key)
{
    for (qsizetype i = 0; i < m_listeners.size(); ++i) {
        if (m_listeners[i].target == target && m_listeners[i].key == key) {
            m_listeners.removeAt(i);
            return;
        }
    }
}

void TKNotifyEventBroadCast::Broadcast(void* sender)
{
    // Newest first, each listener of the moment at most once: a callback may remove any listener
    // (a window closing another), which is then not called, or add one, which waits for the next
    // broadcast.
    std::vector<quint64> serials;
    serials.reserve(size_t(m_listeners.size()));
    for (qsizetype i = m_listeners.size() - 1; i >= 0; --i)
        serials.push_back(m_listeners[i].serial);
    for (const quint64 serial : serials) {
        // Looked up by serial each time because a callback may have shifted or removed entries.
        // With serials 1, 2, 3 the calls go 3, 2, 1; if listener 3 removes listener 1, the last
        // search finds nothing and is skipped.
        const auto at = std::find_if(m_listeners.cbegin(), m_listeners.cend(),
                                     [serial](const Listener& l) { return l.serial == serial; });
        if (at == m_listeners.cend())
            continue;
        // The copy keeps the function alive while it runs: a listener that unsubscribes itself
        // destroys the one stored in the list.
        const Callback callback = at->callback;
        if (callback)
            callback(sender);
    }
}

// --- stored objects -------------------------------------------------------------------------

TKSerializeObjectBase::~TKSerializeObjectBase()
{
    // The derived part of the object is already destroyed here, so Remove() must not call the
    // item's virtual methods.
    SetOwner(nullptr);
}

void TKSerializeObjectBase::SetOwner(TKSerializerList* list)
{
    // Add() does not look for duplicates, so joining the same list again must stop here or the
    // item would be listed, and later deleted, twice.
    if (list == m_owner)
        return;
    if (m_owner)
        m_owner->Remove(this);
    if (list)
        list->Add(this);
}

void TKSerializeObjectBase::Changed()
{
    if (m_owner)
        m_owner->Changed();
}

void TKSerializeObjectBase::AssignTo(TKSerializeObjectBase* dest) const
{
    if (!dest)
        throw Error(ClassName() + QStringLiteral(".AssignTo must be implement"));
    // Copies without calling Changed(); whoever assigns to an object in a list has to report the
    // change.
    dest->Properties = Properties;
}

void TKSerializeObjectBase::Assign(const TKSerializeObjectBase* source)
{
    if (!source)
        throw Error(QStringLiteral("Cannot assign nil"));
    // The source does the copying, so its class decides through AssignTo() which fields are passed
    // on.
    source->AssignTo(this);
}

void TKSerializeObjectBase::LoadFromStream(TKStream& stream)
{
    Properties = ParseCommaText(stream.ReadWideString());
}

void TKSerializeObjectBase::SaveToStream(TKStream& stream) const
{
    stream.WriteWideString(CommaText(Properties));
}

// --- lists ----------------------------------------------------------------------------------

TKSerializerList::~TKSerializerList()
{
    // Nobody hears the clear of a list that is going away.
    m_notifier.blockSignals(true);
    // The items must go while m_items still exists, because their destructors call back into
    // Remove().
    Clear();
}

// The list owns the item from here on and deletes it in Clear(). An item that may already be in
// another list must come through SetOwner(), which takes it out of there first.
int TKSerializerList::Add(TKSerializeObjectBase* item)
{
    m_items.append(item);
    item->m_owner = this;
    Changed();
    return int(m_items.size() - 1);
}

void TKSerializerList::Remove(TKSerializeObjectBase* item)
{
    // Clear() deletes from the back, so testing the last item first spares a search through the
    // whole list for each deletion.
    if (!m_items.isEmpty() && m_items.last() == item)
        m_items.removeLast();
    else
        m_items.removeOne(item);
    item->m_owner = nullptr;
    Changed();
}

void TKSerializerList::Delete(int index)
{
    if (index >= 0 && index < Count())
        delete m_items[index]; // its destructor takes it out of the list
}

void TKSerializerList::Clear()
{
    // An empty list reports no change. Otherwise each delete shrinks m_items through the item's
    // destructor, which ends the loop, and the change is reported once at EndUpdate().
    if (m_items.isEmpty())
        return;
    BeginUpdate();
    while (!m_items.isEmpty())
        delete m_items.last();
    EndUpdate();
}

void TKSerializerList::Move(int from, int to)
{
    m_items.move(from, to);
}

int TKSerializerList::IndexOf(const TKSerializeObjectBase* item) const
{
    return int(m_items.indexOf(const_cast<TKSerializeObjectBase*>(item)));
}

// Calls must pair with BeginUpdate(). In nested pairs only the outermost one gets past the count
// test in Changed(), and it reports a change even if nothing was altered.
void TKSerializerList::EndUpdate()
{
    --m_updateCount;
    Changed();
}

void TKSerializerList::Changed()
{
    // While an update is open not even Modified is set; the closing EndUpdate() does that. Silent,
    // in contrast, still marks the list as modified and only keeps the listeners from hearing.
    if (m_updateCount != 0)
        return;
    Modified = true;
    if (Silent)
        return;
    if (OnChange)
        OnChange(this);
    emit m_notifier.listChanged();
}

void TKSerializerList::Assign(const TKSerializerList*)
{
    throw Error(QStringLiteral("Must implemented"));
}

void TKSerializerList::LoadFromFile(const QString& fileName)
{
    if (!LoadStoreFile(fileName, [this](TKStream& s) { LoadFromStream(s); }))
        return;
    // Clearing and refilling the list set Modified, yet the content now equals the file.
    Modified = false;
    if (!m_itemError.isEmpty())
        MarkUnreadable(fileName,
                       m_itemError); // what could not be read stays in the file kept aside
}

void TKSerializerList::SaveToFile(const QString& fileName, bool ownerOnly)
{
    SaveStoreFile(
        fileName, [this](TKStream& s) { SaveToStream(s); }, ownerOnly);
    // Reached only when the save did not throw, so a failed save leaves the list marked as
    // modified.
    Modified = false;
}

void TKSerializerList::ReadHeader(TKStream& stream, const QString& formatError,
                                  const QString& versionError)
{
    const QByteArray bytes = stream.ReadBytes(12);
    char16_t units[6];
    qFromLittleEndian<char16_t>(bytes.constData(), 6, units);
    // Unit 3 is the version and is tested separately below; unit 4 is not compared. Older versions
    // pass, and m_streamVersion lets the records read their older layout.
    for (int i : {0, 1, 2, 5})
        if (units[i] != m_header.Units[std::size_t(i)])
            throw Error(formatError);
    if (units[3] > m_header.Units[3])
        throw Error(versionError);
    m_streamVersion = units[3];
}

void TKSerializerList::WriteHeader(TKStream& stream) const
{
    QByteArray bytes(12, Qt::Uninitialized);
    qToLittleEndian<char16_t>(m_header.Units.data(), 6, bytes.data());
    stream.WriteBytes(bytes);
}

void TKSingleSerializerList::Assign(const TKSerializerList* source)
{
    const auto* single = dynamic_cast<const TKSingleSerializerList*>(source);
    if (!single)
        throw Error(QStringLiteral("Must implemented"));
    // Assigning a list to itself would delete the source items in Clear() before they are copied.
    if (single == this)
        return;
    BeginUpdate();
    Clear();
    for (int i = 0; i < single->Count(); ++i) {
        TKSerializeObjectBase* item = NewItem();
        // The item is filled before it joins, so it has no owner yet to which it could report
        // changes.
        item->Assign(single->Items(i));
        Add(item);
    }
    EndUpdate();
}

void TKSingleSerializerList::LoadFromStream(TKStream& stream)
{
    ReadHeader(stream, QCoreApplication::translate("StoreFile", "Wrong alert format"),
               QCoreApplication::translate("StoreFile", "Wrong alert stream version"));
    m_itemError.clear();
    // Items read the stream's version only while it is being read.
    struct VersionReset {
        TKSingleSerializerList* list;
        ~VersionReset() { list->m_streamVersion = list->Version(); }
    } reset{this};
    // Done after the header check, so a stream of the wrong kind or a newer version leaves the
    // current items untouched.
    Clear();
    ReadExtra(stream);
    const int32_t count = stream.ReadInteger();
    // The items read so far are kept; the first one that fails ends the load, since nothing
    // after it can be found again (and a damaged count must not make the loop spin on a read
    // that fails without moving on).
    for (int32_t i = 0; i < count && !stream.AtEnd(); ++i) {
        TKSerializeObjectBase* item = NewItem();
        // Joins before reading so that the record can ask Owner() for StreamVersion().
        item->SetOwner(this);
        try {
            item->LoadFromStream(stream);
        } catch (const Error& e) {
            // If the third of five records fails, the first two stay, the third is deleted and the
            // last two are not read. LoadFromFile() sees the message and marks the file.
            m_itemError = e.message();
            delete item;
            break;
        }
    }
}

void TKSingleSerializerList::SaveToStream(TKStream& stream) const
{
    // Header, extra data, count, items: LoadFromStream() reads in this same order, so both must
    // change together.
    WriteHeader(stream);
    WriteExtra(stream);
    stream.WriteInteger(Count());
    for (int i = 0; i < Count(); ++i)
        Items(i)->SaveToStream(stream);
}

void TKMultipleSerializerList::RegisterClass(std::type_index type,
                                             std::function<TKSerializeObjectBase*()> make)
{
    if (m_classes.contains(type))
        return;
    // Class, factory and object share one index, which FindByClass() relies on. The object added
    // here holds the defaults until a load replaces it.
    m_classes.append(type);
    m_factories.append(make);
    Add(make());
}

void TKMultipleSerializerList::LoadFromStream(TKStream& stream)
{
    ReadHeader(stream, QCoreApplication::translate("StoreFile", "Wrong option format"),
               QCoreApplication::translate("StoreFile", "Wrong option stream version"));
    Clear();
    // Whatever fails, every position holds an object afterwards (its defaults where the file
    // gave none): callers look them up by class and must always find them.
    qsizetype filled = 0;
    try {
        const int32_t count = stream.ReadInteger();
        for (int32_t i = 0; i < count; ++i) {
            // With three classes and a count of five, three objects are read, then index 3 raises
            // the error. All positions are filled by then, so the handler adds nothing and passes
            // the error on.
            if (i >= m_factories.size())
                throw Error(
                    QCoreApplication::translate("StoreFile", "List index out of bounds (%1)")
                        .arg(i));
            TKSerializeObjectBase* object = m_factories[i]();
            try {
                object->LoadFromStream(stream);
            } catch (const Error&) {
                // A half-read object is replaced by a new one, so values read before the failure
                // do not mix with defaults.
                delete object;
                object = m_factories[i]();
            }
            Add(object);
            ++filled;
        }
    } catch (...) {
        for (qsizetype i = filled; i < m_factories.size(); ++i)
            Add(m_factories[i]());
        throw;
    }
    // A stream with fewer records than there are classes is no error: with two records for three
    // classes, the third gets its defaults.
    for (qsizetype i = filled; i < m_factories.size(); ++i)
        Add(m_factories[i]());
}

void TKMultipleSerializerList::SaveToStream(TKStream& stream) const
{
    // Records carry no class name; position alone ties them to a class. Registration order is thus
    // part of the format, and a new class must be registered last.
    WriteHeader(stream);
    stream.WriteInteger(Count());
    for (int i = 0; i < Count(); ++i)
        Items(i)->SaveToStream(stream);
}

} // namespace korva
