#include "KHosts.h"

#include "config/KCrypt.h"
#include "config/KStoreFile.h"
#include "platform/Error.h"

#include <QCoreApplication>

namespace korva {

namespace {

const char* const kCategoryTexts[] = {
    QT_TRANSLATE_NOOP("TKHostOption", "System Load"), QT_TRANSLATE_NOOP("TKHostOption", "Cpu"),
    QT_TRANSLATE_NOOP("TKHostOption", "Memory"),      QT_TRANSLATE_NOOP("TKHostOption", "Disk"),
    QT_TRANSLATE_NOOP("TKHostOption", "Network"),     QT_TRANSLATE_NOOP("TKHostOption", "Process"),
    QT_TRANSLATE_NOOP("TKHostOption", "Syslog")};

QString joinCategories(uint8_t categories, QString (*text)(int))
{
    QStringList parts;
    for (int bit = 0; bit < 7; ++bit)
        if (categories & (1u << bit))
            parts.append(text(bit));
    return parts.join(QLatin1Char(','));
}

} // namespace

QString TKHostOption::CategoryText(int bit)
{
    return bit >= 0 && bit < 7 ? QLatin1String(kCategoryTexts[bit]) : QString();
}

QString TKHostOption::CategoriesText(uint8_t categories)
{
    return joinCategories(categories, &CategoryText);
}

QString TKHostOption::CategoryCaption(int bit)
{
    return bit >= 0 && bit < 7 ? QCoreApplication::translate("TKHostOption", kCategoryTexts[bit])
                               : QString();
}

QString TKHostOption::CategoriesCaption(uint8_t categories)
{
    return joinCategories(categories, &CategoryCaption);
}

TKHostItem& TKHostItem::operator=(const TKHostItem& other)
{
    if (this != &other) {
        Name = other.Name;
        Description = other.Description;
        Address = other.Address;
        Port = other.Port;
        Username = other.Username;
        Password = other.Password;
        Options = other.Options;
    }
    return *this;
}

TKHostItem::~TKHostItem()
{
    if (m_collection)
        m_collection->Forget(this);
}

bool TKHostItem::IsEmpty() const
{
    return Name.isEmpty() && Address.isEmpty() && Username.isEmpty() && Password.isEmpty();
}

void TKHostItem::Changed()
{
    if (m_collection)
        m_collection->Changed();
}

bool SameHost(const TKHostItem& a, const TKHostItem& b)
{
    return a.Name == b.Name && a.Address == b.Address && a.Port == b.Port &&
           a.Username == b.Username && a.Password == b.Password;
}

void TKHostItem::LoadFromStream(TKStream& stream, bool withOptions)
{
    Name = stream.ReadWideString();
    Description = stream.ReadWideString();
    Address = stream.ReadWideString();
    Port = stream.ReadInteger();
    Username = stream.ReadWideString();
    const QString stored = stream.ReadWideString();
    try {
        Password = DecryptPassword(stored);
    } catch (const Error&) {
        // Files holding plain passwords still load. The text is kept as it will be encrypted
        // at the next save: a broken UTF-16 sequence cannot survive the trip through UTF-8.
        Password = QString::fromUtf8(stored.toUtf8());
    }
    Reserved = stream.ReadInteger();
    if (!withOptions)
        return;
    try {
        uint8_t categories = 0;
        for (int bit = 0; bit < 7; ++bit)
            if (stream.ReadBoolean())
                categories |= uint8_t(1u << bit);
        Options.Categories = categories;
    } catch (const Error&) {
        Options.Categories = TKHostOption::kAllCategories;
    }
    Options.Values = ParseCommaText(stream.ReadWideString());
}

void TKHostItem::SaveToStream(TKStream& stream, bool withOptions) const
{
    stream.WriteWideString(Name);
    stream.WriteWideString(Description);
    stream.WriteWideString(Address);
    stream.WriteInteger(Port);
    stream.WriteWideString(Username);
    stream.WriteWideString(EncryptPassword(Password));
    stream.WriteInteger(Reserved);
    if (!withOptions)
        return;
    for (int bit = 0; bit < 7; ++bit)
        stream.WriteBoolean(Options.Categories & (1u << bit));
    stream.WriteWideString(CommaText(Options.Values));
}

TKHostGroupItem* TKHostItem::ParentGroup() const
{
    return m_collection ? static_cast<TKHostGroupItem*>(m_collection->Owner) : nullptr;
}

TKHostGroupItem* TKHostGroupItem::ParentGroup() const
{
    return m_collection ? static_cast<TKHostGroupItem*>(m_collection->Owner) : nullptr;
}

TKHostGroupItem::TKHostGroupItem()
{
    Groups.Owner = this;
    Hosts.Owner = this;
    Groups.OnChange = [this] { Changed(); };
    Hosts.OnChange = [this] { Changed(); };
}

TKHostGroupItem::~TKHostGroupItem()
{
    Groups.Locked = Hosts.Locked = true;
    if (m_collection)
        m_collection->Forget(this);
}

void TKHostGroupItem::Changed()
{
    if (Locked)
        return;
    if (m_collection)
        m_collection->Changed();
    if (OnChange)
        OnChange();
}

void TKHostGroupItem::Assign(const TKHostGroupItem& other)
{
    if (&other == this)
        return;
    Name = other.Name;
    Description = other.Description;
    Groups.BeginUpdate();
    Hosts.BeginUpdate();
    Groups.Clear();
    Hosts.Clear();
    for (int i = 0; i < other.Groups.Count(); ++i)
        Groups.Add()->Assign(*other.Groups.Items(i));
    for (int i = 0; i < other.Hosts.Count(); ++i)
        *Hosts.Add() = *other.Hosts.Items(i);
    Hosts.EndUpdate();
    Groups.EndUpdate();
}

void TKHostGroupItem::LoadFromStream(TKStream& stream, int depth)
{
    // A crafted file must not exhaust the stack.
    if (depth > kMaxDepth)
        throw Error(QCoreApplication::translate("StoreFile", "Groups nested too deeply"));
    // Every password of the tree is decrypted with one key.
    const PasswordKeyScope keys;
    Name = stream.ReadWideString();
    Description = stream.ReadWideString();

    const int32_t groups = std::max(stream.ReadInteger(), 0);
    Groups.BeginUpdate();
    try {
        Groups.Clear();
        for (int32_t i = 0; i < groups; ++i)
            Groups.Add()->LoadFromStream(stream, depth + 1);
    } catch (...) {
        Groups.EndUpdate();
        throw;
    }
    Groups.EndUpdate();

    const int32_t hosts = std::max(stream.ReadInteger(), 0);
    Hosts.BeginUpdate();
    Hosts.Clear();
    // A host that cannot be read ends the load: nothing after it can be found again. The hosts
    // read so far stay, and the file is kept aside before it is written over.
    for (int32_t i = 0; i < hosts && !stream.AtEnd(); ++i) {
        TKHostItem* host = Hosts.Add();
        try {
            host->LoadFromStream(stream, true);
        } catch (...) {
            delete host;
            Hosts.EndUpdate();
            throw;
        }
    }
    Hosts.EndUpdate();
}

void TKHostGroupItem::SaveToStream(TKStream& stream) const
{
    // Every password of the tree is encrypted with one key.
    const PasswordKeyScope keys;
    stream.WriteWideString(Name);
    stream.WriteWideString(Description);
    stream.WriteInteger(Groups.Count());
    for (int i = 0; i < Groups.Count(); ++i)
        Groups.Items(i)->SaveToStream(stream);
    stream.WriteInteger(Hosts.Count());
    for (int i = 0; i < Hosts.Count(); ++i)
        Hosts.Items(i)->SaveToStream(stream, true);
}

void TKHostGroupItem::LoadFromFile(const QString& fileName)
{
    LoadStoreFile(fileName, [this](TKStream& s) { LoadFromStream(s); });
}

void TKHostGroupItem::SaveToFile(const QString& fileName) const
{
    SaveStoreFile(
        fileName, [this](TKStream& s) { SaveToStream(s); }, true);
}

} // namespace korva
