/*
 * Checks the binary stream format, the date and comma-text conversions, and the lists that store
 * objects with them. A stored list is a header, a count and the records; the tests save one,
 * change single bytes or build damaged ones by hand, and load them to see what is accepted,
 * refused or cut short. Two small item classes serve as records, and counters on the callbacks
 * show when a list reports a change. The date tests depend on the time zone of the process, which
 * zoneInForce checks.
 */
#include "TestHelpers.h"
#include "TestMain.h"

#include "config/utSerializer.h"
#include "platform/Error.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace korva;
using namespace korva::test;

namespace {

// A stored object with the base record and one field of its own.
class TestItem : public TKSerializeObjectBase {
public:
    int32_t Value = 0;
    QString ClassName() const override { return QStringLiteral("TestItem"); }
    // The cast gives null for a null or unrelated target, so only the base call is left to deal
    // with it. For null the base raises the error that notifications() expects, with the name from
    // ClassName().
    void AssignTo(TKSerializeObjectBase* dest) const override
    {
        if (auto* d = dynamic_cast<TestItem*>(dest))
            d->Value = Value;
        TKSerializeObjectBase::AssignTo(dest);
    }
    // Reading follows the order of writing, base record first. With no properties a record is
    // eight bytes: four for the empty property text and four for Value.
    void LoadFromStream(TKStream& s) override
    {
        TKSerializeObjectBase::LoadFromStream(s);
        Value = s.ReadInteger();
    }
    void SaveToStream(TKStream& s) const override
    {
        TKSerializeObjectBase::SaveToStream(s);
        s.WriteInteger(Value);
    }
};

// It adds no field, so its record looks just like that of TestItem. Only the class tells the two
// apart in multipleList.
class OtherItem : public TestItem {
public:
    QString ClassName() const override { return QStringLiteral("OtherItem"); }
};

// The lambda gives the list a blank item for each record it reads. The header carries the kind 'Z'
// and the highest version the list accepts, 2 by default. The caller owns the returned list.
TKSingleSerializerList* newList(char16_t version = 2)
{
    return new TKSingleSerializerList([] { return new TestItem; }, TKHeader(u'Z', version));
}

} // namespace

class SerializerTest : public QObject {
    Q_OBJECT

private slots:
    void primitives()
    {
        TKStream s;
        s.WriteInteger(-2);
        s.WriteBoolean(true);
        s.WriteBoolean(false);
        s.WriteDouble(1.5);
        s.WriteWideString(QStringLiteral("A\u00f1"));
        s.WriteWideString(QString());
        // Integers are four bytes, little-endian, and booleans take four bytes as well. The string
        // length counts UTF-16 units, not bytes: 2 for "Añ", followed by four bytes of text.
        QCOMPARE(s.Data(), hex("feffffff"
                               "01000000"
                               "00000000"
                               "000000000000f83f"
                               "02000000"
                               "4100f100"
                               "00000000"));

        TKStream r(s.Data());
        QCOMPARE(r.ReadInteger(), -2);
        QCOMPARE(r.ReadBoolean(), true);
        QCOMPARE(r.ReadBoolean(), false);
        QCOMPARE(r.ReadDouble(), 1.5);
        QCOMPARE(r.ReadWideString(), QStringLiteral("A\u00f1"));
        QCOMPARE(r.ReadWideString(), QString());
        QVERIFY(r.AtEnd());
        QCOMPARE(errorOf([&] { r.ReadInteger(); }), QStringLiteral("Stream read error"));

        // Anything but zero reads as true, here 5.
        TKStream anyTrue(hex("05000000"));
        QVERIFY(anyTrue.ReadBoolean());
        TKStream negative(hex("ffffffff"));
        QCOMPARE(errorOf([&] { negative.ReadWideString(); }), QStringLiteral("Stream read error"));
        // The length promises 16 units, which is 32 bytes, but only two bytes follow. The string
        // is refused as a whole rather than returned short.
        TKStream tooLong(hex("10000000"
                             "4100"));
        QCOMPARE(errorOf([&] { tooLong.ReadWideString(); }), QStringLiteral("Stream read error"));
    }

    void dates_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<double>("days");
        // Day 0 is 30 December 1899 and the fraction is the part of the day gone by, so noon on 1
        // January 1900 is 2 + 0.5.
        QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
        QTest::newRow("noon") << QDateTime(QDate(1900, 1, 1), QTime(12, 0)) << 2.5;
        // Before day 0 the fraction still counts forward from midnight but is added to the size of
        // the number: 29 December is day -1 and 06:00 is 0.25, which gives -1.25. Plain addition
        // would give -0.75.
        QTest::newRow("before epoch") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
        QTest::newRow("recent") << QDateTime(QDate(2007, 3, 15), QTime(18, 0)) << 39156.75;
        // Values are wall-clock times: the zone's offsets and clock changes never show. These run
        // in several zones (see the TZ runs of this test program).
        QTest::newRow("summer midnight") << QDateTime(QDate(2007, 7, 15), QTime(0, 0)) << 39278.0;
        QTest::newRow("summer noon") << QDateTime(QDate(2007, 7, 15), QTime(12, 0)) << 39278.5;
        // Where the clock jumps from 2:00 to 3:00 on this day, 3:30 comes only 2.5 hours after
        // midnight. The expected value is still 3.5 / 24, so the code must not measure elapsed
        // time.
        QTest::newRow("after the spring change")
            << QDateTime(QDate(2007, 3, 25), QTime(3, 30)) << 39166.0 + 3.5 / 24;
        // Where the clock is set back, 2:30 occurs twice on this day. Both have the same value, as
        // only the wall clock is stored.
        QTest::newRow("in the repeated autumn hour")
            << QDateTime(QDate(2007, 10, 28), QTime(2, 30)) << 39383.0 + 2.5 / 24;
        // The value lies just under the next day. Converting it back must round to the millisecond
        // without losing one or slipping into 16 July.
        QTest::newRow("last millisecond") << QDateTime(QDate(2007, 7, 15), QTime(23, 59, 59, 999))
                                          << 39278.0 + 86399999.0 / 86400000.0;
    }
    void dates()
    {
        QFETCH(QDateTime, time);
        QFETCH(double, days);
        QCOMPARE(DateTimeToDays(time), days);
        const QDateTime back = DaysToDateTime(days);
        QCOMPARE(back.date(), time.date());
        // This match is exact to the millisecond, whereas QCOMPARE allows two doubles a relative
        // difference of about 1e-12, some 3 ms at day 39278.
        QCOMPARE(back.time(), time.time());
        // The same wall clock given with the zone's offset (as report samples carry it) counts
        // the same.
        QCOMPARE(DateTimeToDays(time.toOffsetFromUtc(time.offsetFromUtc())), days);
    }

    // The TZ runs must really be in their zone, or they would pass in any zone.
    void zoneInForce()
    {
        const QByteArray tz = qgetenv("TZ");
        // A run without TZ is an ordinary one, so it is skipped and does not count as a failure.
        if (tz.isEmpty())
            QSKIP("TZ is not set");
        QCOMPARE(QTimeZone::systemTimeZoneId(), tz);
    }

    void commaText_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::newRow("quoting") << QStringList{"a", "b c", "d,e"}
                                 << QStringLiteral("a,\"b c\",\"d,e\"");
        QTest::newRow("quote doubled")
            << QStringList{"say \"hi\""} << QStringLiteral("\"say \"\"hi\"\"\"");
        // An empty text already means no items, so a single empty item has to be written as a pair
        // of quotes. Between commas, as in "a,,b", an empty item needs none.
        QTest::newRow("one empty") << QStringList{""} << QStringLiteral("\"\"");
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("empty among others") << QStringList{"a", "", "b"} << QStringLiteral("a,,b");
        QTest::newRow("name=value") << QStringList{"sysloglist=/var/log/a", "x=1"}
                                    << QStringLiteral("sysloglist=/var/log/a,x=1");
    }
    void commaText()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        // Each row is checked both ways, so writing and parsing must be exact inverses for these
        // lists.
        QCOMPARE(CommaText(items), text);
        QCOMPARE(ParseCommaText(text), items);
    }

    void commaTextReading_data()
    {
        // These texts are only parsed, because CommaText would write the resulting items
        // differently: "two words" parses to two items, which are written as "two,words".
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("blank splits") << QStringLiteral("two words") << QStringList{"two", "words"};
        // A comma at the end announces one more item, so an empty one is added.
        QTest::newRow("trailing comma") << QStringLiteral("a,") << QStringList{"a", ""};
        QTest::newRow("blanks around") << QStringLiteral("  a ,  b  ") << QStringList{"a", "b"};
        // A quote that is not closed runs to the end of the text and raises no error.
        QTest::newRow("unclosed quote") << QStringLiteral("\"abc") << QStringList{"abc"};
        QTest::newRow("control characters") << QStringLiteral("\ta\n,b") << QStringList{"a", "b"};
    }
    void commaTextReading()
    {
        QFETCH(QString, text);
        QTEST(ParseCommaText(text), "items");
    }

    void nameValues()
    {
        QStringList items{"Alpha=1", "beta=2"};
        QCOMPARE(ValueOf(items, QStringLiteral("ALPHA")), QStringLiteral("1"));
        QCOMPARE(ValueOf(items, QStringLiteral("gamma")), QString());
        // Names are matched without regard to case, but the whole entry is rewritten in its old
        // place, so beta=2 becomes BETA=3 with the new spelling.
        SetValue(items, QStringLiteral("BETA"), QStringLiteral("3"));
        QCOMPARE(items, (QStringList{"Alpha=1", "BETA=3"}));
        // The value contains an equals sign itself. Only the first one in "gamma=x=y" separates
        // the name from the value.
        SetValue(items, QStringLiteral("gamma"), QStringLiteral("x=y"));
        QCOMPARE(ValueOf(items, QStringLiteral("gamma")), QStringLiteral("x=y"));
        // Setting an empty value removes the entry. ValueOf gives an empty string for a missing
        // name too, so the two cases look the same to a caller.
        SetValue(items, QStringLiteral("alpha"), QString());
        QCOMPARE(items, (QStringList{"BETA=3", "gamma=x=y"}));
    }

    void broadcast()
    {
        TKNotifyEventBroadCast b;
        QStringList calls;
        int a = 0, c = 0, d = 0;
        QCOMPARE(b.Subscribe(&a, [&](void*) { calls << "a"; }), 0);
        QCOMPARE(b.Subscribe(&c, [&](void*) { calls << "c"; }), 1);
        // The subscription is recognized although the lambda is a different one. The old index 0
        // comes back and the first callback stays, since the calls below show "a" and not "a
        // again".
        QCOMPARE(b.Subscribe(&a, [&](void*) { calls << "a again"; }), 0); // same pair
        b.Subscribe(&d, [&](void*) {
            calls << "d";
            b.Unsubscribe(&d); // leaves while being called
        });
        b.Broadcast(nullptr);
        // Subscribers are called from last to first. When d removes itself during its call, the
        // entries still to come keep their positions, so c and a are neither skipped nor called
        // twice.
        QCOMPARE(calls, (QStringList{"d", "c", "a"}));
        calls.clear();
        b.Broadcast(nullptr);
        QCOMPARE(calls, (QStringList{"c", "a"}));
        b.Unsubscribe(&c);
        // Removing a subscriber that has already gone does nothing; a alone remains.
        b.Unsubscribe(&c);
        QCOMPARE(b.Count(), 1);
    }

    void emptyListBytes()
    {
        std::unique_ptr<TKSingleSerializerList> list(newList());
        TKStream s;
        list->SaveToStream(s);
        // The header is six UTF-16 units, 12 bytes. The kind is at byte 4 (5a is 'Z') and the
        // version at byte 6, and the four-byte item count follows the header.
        QCOMPARE(s.Data(), hex("45204b005a00020020004620"
                               "00000000"));
        TKStream r(s.Data());
        list->LoadFromStream(r);
        QCOMPARE(list->Count(), 0);
    }

    void listRoundTripAndHeaders()
    {
        std::unique_ptr<TKSingleSerializerList> list(newList());
        for (int i = 0; i < 3; ++i) {
            auto* item = new TestItem;
            item->Value = i * 10;
            item->Properties = {"p=" + QString::number(i)};
            list->Add(item);
        }
        TKStream s;
        list->SaveToStream(s);
        const QByteArray bytes = s.Data();

        std::unique_ptr<TKSingleSerializerList> back(newList());
        TKStream r(bytes);
        back->LoadFromStream(r);
        QCOMPARE(back->Count(), 3);
        QCOMPARE(static_cast<TestItem*>(back->Items(2))->Value, 20);
        QCOMPARE(back->Items(1)->Properties, QStringList{"p=1"});

        // An older stored version loads; unit 4 is not checked.
        QByteArray older = bytes;
        // Byte 6 holds the version, lowered here from 2 to 1, and byte 8 is the start of unit 4,
        // counted from 0.
        older[6] = 1;
        older[8] = 'x';
        TKStream o(older);
        back->LoadFromStream(o);
        // The list already held three items, so a count of 3 and not 6 shows that loading replaces
        // the contents.
        QCOMPARE(back->Count(), 3);

        // A newer version or another kind is refused and the list keeps its items.
        QByteArray newer = bytes;
        newer[6] = 3;
        TKStream n(newer);
        // The header has to be checked before the old items are dropped, otherwise a refused file
        // would leave the list empty.
        QCOMPARE(errorOf([&] { back->LoadFromStream(n); }),
                 QStringLiteral("Wrong alert stream version"));
        QByteArray other = bytes;
        other[4] = 'Y';
        TKStream k(other);
        QCOMPARE(errorOf([&] { back->LoadFromStream(k); }), QStringLiteral("Wrong alert format"));
        QCOMPARE(back->Count(), 3);
    }

    void damagedLists_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        // The header is intact in all rows. Damage behind it raises no error, unlike a wrong kind
        // or version: the items read completely are kept.
        const QByteArray header = hex("45204b005a00020020004620");
        const QByteArray item = hex("00000000"
                                    "07000000"); // empty properties, value 7
        QTest::newRow("truncated last item")
            << header + hex("03000000") + item + item + hex("0000") << 2;
        // The count claims 2147483647 items and one follows. Reading has to stop where the data
        // ends, and the count is no measure for reserving memory.
        QTest::newRow("huge count") << header + hex("ffffff7f") + item << 1;
        // A count of -1 means no items, even though a complete record follows it.
        QTest::newRow("negative count") << header + hex("ffffffff") + item << 0;
    }
    void damagedLists()
    {
        QFETCH(QByteArray, bytes);
        std::unique_ptr<TKSingleSerializerList> list(newList());
        TKStream s(bytes);
        list->LoadFromStream(s);
        QTEST(list->Count(), "count");
    }

    void notifications()
    {
        std::unique_ptr<TKSingleSerializerList> list(newList());
        int changes = 0, broadcasts = 0;
        list->OnChange = [&](TKSerializerList*) { ++changes; };
        connect(list->Notifier(), &StoreNotifier::listChanged, this, [&] { ++broadcasts; });
        // Update calls nest. Ten additions inside three levels are held back until the third
        // EndUpdate, which reports them as one change.
        list->BeginUpdate();
        list->BeginUpdate();
        list->BeginUpdate();
        for (int i = 0; i < 10; ++i)
            list->Add(new TestItem);
        list->EndUpdate();
        list->EndUpdate();
        QCOMPARE(changes, 0);
        list->EndUpdate();
        QCOMPARE(changes, 1);
        QCOMPARE(broadcasts, 1);

        list->Modified = false;
        // Silent holds back both the callback and the signal, but the list is still marked as
        // modified, so the change is not lost for a later save.
        list->Silent = true;
        delete list->Items(0); // an item leaves its list when destroyed
        QCOMPARE(list->Count(), 9);
        QCOMPARE(changes, 1);
        QCOMPARE(broadcasts, 1);
        QVERIFY(list->Modified);

        std::unique_ptr<TKSingleSerializerList> copy(newList());
        static_cast<TestItem*>(list->Items(3))->Value = 42;
        // Assign copies the items themselves, including the fields that TestItem::AssignTo adds.
        copy->Assign(list.get());
        QCOMPARE(copy->Count(), 9);
        QCOMPARE(static_cast<TestItem*>(copy->Items(3))->Value, 42);
        // The two directions fail with different messages: Assign rejects the null source itself,
        // while AssignTo ends in the base class.
        QCOMPARE(errorOf([&] { copy->Items(0)->Assign(nullptr); }),
                 QStringLiteral("Cannot assign nil"));
        QCOMPARE(errorOf([&] { copy->Items(0)->AssignTo(nullptr); }),
                 QStringLiteral("TestItem.AssignTo must be implement"));
    }

    void multipleList()
    {
        auto make = [] {
            auto* list = new TKMultipleSerializerList(TKHeader(u'O', 1));
            list->RegisterClass<TestItem>();
            list->RegisterClass<OtherItem>();
            list->RegisterClass<TestItem>(); // a repeated registration does nothing
            return list;
        };
        std::unique_ptr<TKMultipleSerializerList> list(make());
        // Registering a class creates its entry at once, so the list has one item per class before
        // anything is loaded.
        QCOMPARE(list->Count(), 2);
        list->FindByClass<OtherItem>()->Value = 5;
        TKStream s;
        list->SaveToStream(s);

        std::unique_ptr<TKMultipleSerializerList> back(make());
        TKStream r(s.Data());
        back->LoadFromStream(r);
        QCOMPARE(back->FindByClass<OtherItem>()->Value, 5);

        // Fewer records than classes: the missing ones are defaults.
        TKStream one(hex("45204b004f00010020004620"
                         "01000000"
                         "00000000"
                         "09000000"));
        // Records carry no class name and are matched to the classes in order of registration, so
        // that order is part of the file format. The single record goes to TestItem, and OtherItem
        // falls back from the 5 of the previous load to 0.
        back->LoadFromStream(one);
        QCOMPARE(back->Count(), 2);
        QCOMPARE(back->FindByClass<TestItem>()->Value, 9);
        QCOMPARE(back->FindByClass<OtherItem>()->Value, 0);

        // The kind is 54, 'T', where this list expects 4f, 'O'. The next stream has the right kind
        // but version 2, above the registered 1.
        TKStream wrong(hex("45204b005400010020004620"
                           "00000000"));
        QCOMPARE(errorOf([&] { back->LoadFromStream(wrong); }),
                 QStringLiteral("Wrong option format"));
        TKStream newer(hex("45204b004f00020020004620"
                           "00000000"));
        QCOMPARE(errorOf([&] { back->LoadFromStream(newer); }),
                 QStringLiteral("Wrong option stream version"));
    }

    // A file that cannot be read is kept aside before the next save replaces it.
    void unreadableFileIsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.dat"));
        std::unique_ptr<TKSingleSerializerList> list(newList());
        list->LoadFromFile(path); // missing: nothing happens
        QCOMPARE(list->Count(), 0);

        QFile bad(path);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a list at all");
        // Closing writes out the buffered text, so the load below sees the whole file.
        bad.close();
        QVERIFY(!errorOf([&] { list->LoadFromFile(path); }).isEmpty());
        list->Add(new TestItem);
        // The list has to remember the failed load until this point. The save first moves the
        // unreadable file aside, then writes the new one and clears Modified.
        list->SaveToFile(path);
        QFile kept(path + QStringLiteral(".unreadable"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("not a list at all"));
        QVERIFY(!list->Modified);

        std::unique_ptr<TKSingleSerializerList> back(newList());
        back->LoadFromFile(path);
        QCOMPARE(back->Count(), 1);
        // A good file is simply replaced.
        back->SaveToFile(path);
        // The name .unreadable is already taken by the file kept above, so a second kept file
        // would show up with the ending .1.
        QVERIFY(!QFile::exists(path + QStringLiteral(".unreadable.1")));
    }
};

KORVA_TEST_CLASS(SerializerTest)
#include "SerializerTest.moc"
