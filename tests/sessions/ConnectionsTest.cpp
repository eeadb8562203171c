/*
 * Checks how connection notifiers, providers and data centres work together: notifiers bound to a
 * provider hear its state changes, the provider runs batches of commands through a worker, and the
 * replies land in data centres that tell their own subscribers. The connection tests script an
 * agent, bind a notifier to a provider and wait in the event loop; the last three tests drive data
 * centres without a network. A provider lasts only while notifiers are bound to it, and letting it
 * go must neither block the caller nor leave the connection open.
 */
#include "FakeAgent.h"
#include "TestHelpers.h"
#include "TestMain.h"

#include "platform/Error.h"
#include "sessions/KDataNotifiers.h"
#include "sessions/dmSessions.h"

#include <QTest>

using namespace korva;
using namespace korva::test;
using korva::test::FakeAgent;

namespace {

// Called once the agent has started, since the host takes the agent's port.
TKHostItem hostFor(const FakeAgent& agent)
{
    TKHostItem host;
    host.Address = QStringLiteral("127.0.0.1");
    host.Port = agent.port();
    host.Username = QStringLiteral("admin");
    host.Password = QStringLiteral("secret");
    return host;
}

// Twenty-two equal values, so the total reads 1024 without depending on its column. The "200 " at
// the front ends the reply that "200-mem" opens.
const QByteArray kMemoryLine = QByteArray("200 ") + QByteArray("1024\t").repeated(22);

} // namespace

class ConnectionsTest : public QObject {
    Q_OBJECT

private slots:
    // Ends the sessions after each test, also after one that failed before it released its
    // provider.
    void cleanup() { FinalizeSessions(); }

    void withoutWorker()
    {
        TKConnectionFactory factory;
        TKConnectionProviderItem* p = factory.AddProvider(TKHostItem());
        QCOMPARE(p->State(), TKClientState::Ready);
        QCOMPARE(p->CurrentCommand(), 29);
        // True before any command has run, and with an empty error text, so this flag alone does
        // not show that something went wrong.
        QVERIFY(p->LastCommandFailed());
        QCOMPARE(p->ErrorText(), QString());
        QVERIFY(!p->Client());
        // The same host added twice gives two providers.
        QVERIFY(factory.AddProvider(TKHostItem()) != p); // never shared
    }

    void unsubscribeWhileLoginBlocked()
    {
        FakeAgent agent;
        agent.stall(); // accepts and never greets
        agent.start();
        TKConnectionNotifier n;
        // With the last argument true the provider logs in by itself; noticesAndStoring passes
        // false and calls Connect.
        n.SetProvider(Sessions().OpenConnection(hostFor(agent), true, true));
        QTRY_VERIFY(agent.isStalled());
        // The last notifier leaving frees the provider and its worker, blocked in the login;
        // the provider goes from the event loop, which must not wait for the peer.
        n.SetProvider(nullptr);
        QTRY_VERIFY(agent.waitDone(10));
    }

    void maskRunsCodesInOrder()
    {
        FakeAgent agent;
        agent.login();
        for (const char* c : {"vflist", "vilist", "volist", "vplist", "mlist", "clist"})
            agent.expect(c).line("200 none");
        agent.start();
        TKConnectionNotifier n;
        int batches = 0;
        QObject::connect(&n, &TKConnectionNotifier::commandsDone, [&] { ++batches; });
        n.SetProvider(Sessions().OpenConnection(hostFor(agent), true, true));
        // The login counts as the first batch, so the mask below makes the second.
        QTRY_COMPARE(batches, 1);
        // 2016 is 32 + 64 + 128 + 256 + 512 + 1024, bits 5 to 10: one for each of the six commands
        // scripted above, sent in that order.
        n.Provider()->ExecuteMask(2016);
        QTRY_COMPARE(batches, 2);
        // The batch has ended once the worker is idle; only then may its last item be read.
        QTRY_COMPARE(n.Provider()->State(), TKClientState::Idle);
        QVERIFY(!n.Provider()->LastCommandFailed());
        n.SetProvider(nullptr);
        QTRY_VERIFY(agent.waitDone(10)); // the provider quits from the event loop
        QCOMPARE(agent.failures(), QStringList());
    }

    void noticesAndStoring()
    {
        FakeAgent agent;
        // The agent answers one memory request and then closes, which leaves the provider with a
        // dead connection that it notices only on its next batch.
        agent.login().expect("minfo").lines({"200-mem", kMemoryLine}).hangUp();
        agent.start();
        // Not connected yet, so both notifiers and the memory notifier are in place before the
        // first notice.
        TKConnectionProviderItem* provider = Sessions().OpenConnection(hostFor(agent), true, false);
        QStringList calls;
        TKConnectionNotifier first, second;
        QObject::connect(&first, &TKConnectionNotifier::changed, [&] { calls << "first"; });
        QObject::connect(&second, &TKConnectionNotifier::changed, [&] { calls << "second"; });
        int logins = 0;
        QObject::connect(&first, &TKConnectionNotifier::afterLogin, [&] { ++logins; });
        first.SetProvider(provider);
        second.SetProvider(provider);

        TKMemoryStatDataNotifier memory;
        int changes = 0, detaches = 0;
        QObject::connect(&memory, &TKDataNotifierBase::dataChanged, [&] { ++changes; });
        QObject::connect(&memory, &TKDataNotifierBase::detached, [&] { ++detaches; });
        // Reaches the provider's data through the notifier, and is attached even before the login.
        memory.BindConnection(&first);
        QVERIFY(memory.IsAttached());

        provider->Connect();
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        QCOMPARE(logins, 1);
        // Only the first two calls are compared, because later state changes add more pairs.
        QCOMPARE(calls.mid(0, 2), (QStringList{"second", "first"})); // the later bound hears first
        provider->ExecuteCommands({{TKClientCommand::Memory, false, {}}});
        QTRY_COMPARE(changes, 1);
        QCOMPARE(memory.Data()->MemTotal(), 1024);

        // The agent is gone: the next batch finds the connection dead, the data is reset.
        provider->ExecuteCommands({{TKClientCommand::Uptime, false, {}}});
        QTRY_COMPARE(detaches, 1);
        QCOMPARE(provider->State(), TKClientState::Disconnected);
        // Losing the connection detaches the data notifier, although the connection notifiers stay
        // bound until they are released below.
        QVERIFY(!memory.IsAttached());
        QCOMPARE(provider->Data().Memory.Data().MemTotal(), 1024); // the copy keeps its last values
        first.SetProvider(nullptr);
        second.SetProvider(nullptr);
    }

    void failedLoginNotices()
    {
        FakeAgent agent;
        agent.line("agent").expect("auth admin secret").line("530 no");
        agent.start();
        TKConnectionNotifier n;
        QList<int> states;
        int logins = 0;
        // Reads the state inside the handler, so the list shows what a listener sees at each
        // notice.
        QObject::connect(&n, &TKConnectionNotifier::changed,
                         [&] { states << int(n.Provider()->State()); });
        QObject::connect(&n, &TKConnectionNotifier::afterLogin, [&] { ++logins; });
        n.SetProvider(Sessions().OpenConnection(hostFor(agent), true, true));
        // The whole sequence is compared, so a state that is skipped or reported twice fails the
        // test.
        QTRY_COMPARE(states, (QList<int>{3, 1, 5, 6, 7}));
        // afterLogin comes after a refused login too; a listener has to ask LastCommandFailed
        // which of the two it was.
        QCOMPARE(logins, 1);
        QVERIFY(n.Provider()->LastCommandFailed());
        QCOMPARE(n.Provider()->ErrorText(), QStringLiteral("no\r\n"));
    }

    void lastNotifierLeavingFreesTheProvider()
    {
        FakeAgent agent;
        // Leaves the process list unanswered, so the provider is released in the middle of a
        // command.
        agent.login().expect("plist").stall();
        agent.start();
        auto n = std::make_unique<TKConnectionNotifier>();
        int detached = 0;
        QObject::connect(n.get(), &TKConnectionNotifier::detached, [&] { ++detached; });
        TKConnectionProviderItem* provider = Sessions().OpenConnection(hostFor(agent), true, true);
        n->SetProvider(provider);
        QTRY_COMPARE(provider->NoticeState(), TKClientState::Idle);
        provider->ExecuteCommands({{TKClientCommand::Processes, false, {}}});
        QTRY_VERIFY(agent.isStalled());
        // The three checks below do not wait: detaching, its single notice and the removal from
        // the factory happen inside this call. Only closing the connection takes until later.
        n->SetProvider(nullptr);
        QCOMPARE(detached, 1);
        QVERIFY(!n->IsAttached());
        QVERIFY(Sessions().Factory().Providers().isEmpty());
        QTRY_VERIFY(agent.waitDone(10)); // aborted and closed
    }

    void freeingNotifierInsideItsHandler()
    {
        FakeAgent agent;
        agent.login();
        agent.start();
        auto* n = new TKConnectionNotifier;
        // A dialog closing itself.
        QObject::connect(n, &TKConnectionNotifier::commandsDone, [n] { delete n; });
        n->SetProvider(Sessions().OpenConnection(hostFor(agent), true, true));
        // Deleting the notifier releases the provider just as SetProvider(nullptr) does.
        QTRY_VERIFY(Sessions().Factory().Providers().isEmpty());
        QTRY_VERIFY(agent.waitDone(10));
    }

    void dataCenters()
    {
        TKMemoryStatDataCenter center;
        int calls = 0;
        int target = 0;
        center.Subscribe(&target, [&](void*) { ++calls; });
        // The target is the key: subscribing it a second time does not add a listener, so one
        // change gives one call.
        center.Subscribe(&target, [&](void*) { ++calls; });
        TKMemoryStat m;
        m.Values[0] = 5;
        center.SetData(m);
        QCOMPARE(calls, 1);
        // Without this rule a listener that sets the centre's own data again would cause another
        // round of notices.
        center.SetData(center.Data()); // its own copy: nothing
        QCOMPARE(calls, 1);

        TKResourceDataCenter all;
        int resets = 0;
        // A reset passes a null sender and an ordinary change passes a real one, so this counts
        // resets only.
        all.Memory.Subscribe(&target, [&](void* sender) { resets += sender ? 0 : 1; });
        all.ResetAll();
        QCOMPARE(resets, 1);
        all.Memory.SetData(m);
        // An ordinary change would leave this count at 1 as well; the listener count below is what
        // shows that the reset dropped the subscriber.
        QCOMPARE(resets, 1);
        QCOMPARE(all.Memory.ListenerCount(), 0);
        QCOMPARE(all.Memory.Data().MemTotal(), 5);
    }

    void singleKindNotifiers()
    {
        TKResourceDataCenter data;
        TKMemoryStatDataNotifier memory;
        QStringList events;
        QObject::connect(&memory, &TKDataNotifierBase::attached, [&] { events << "attached"; });
        QObject::connect(&memory, &TKDataNotifierBase::detached, [&] { events << "detached"; });
        // A centre of another kind is refused with an exception, whose text errorOf returns.
        QCOMPARE(errorOf([&] { memory.SetDataCenter(&data.CpuStatP); }),
                 QStringLiteral("Invalid DataCenter class"));
        QVERIFY(!memory.IsAttached());
        memory.SetDataCenter(&data.Memory);
        // Setting the same centre again detaches and attaches once more, but leaves one listener,
        // not two.
        memory.SetDataCenter(&data.Memory);
        QCOMPARE(data.Memory.ListenerCount(), 1);
        // The old centre is let go before the new one is refused, so the notifier ends up attached
        // to neither.
        QCOMPARE(errorOf([&] { memory.SetDataCenter(&data.CpuStatP); }),
                 QStringLiteral("Invalid DataCenter class"));
        QVERIFY(!memory.IsAttached());
        QCOMPARE(data.Memory.ListenerCount(), 0);
        // The first refusal gives no event, the first valid centre "attached", its repetition
        // "detached" and "attached", and the last refusal "detached".
        QCOMPARE(events, (QStringList{"attached", "detached", "attached", "detached"}));
    }

    void resourceNotifier()
    {
        TKResourceDataCenter data;
        TKResourceDataNotifier n;
        QList<int> kinds;
        QObject::connect(&n, &TKResourceDataNotifier::dataChanged,
                         [&](int kind) { kinds << kind; });
        // Kinds cannot be chosen before there is a centre to subscribe to.
        QCOMPARE(errorOf([&] { n.SetKinds(1); }), QStringLiteral("Must be set DataCenter"));
        n.SetDataCenter(&data);
        n.SetKinds(1u << 0);
        // Adds memory, bit 3, to load, bit 0; load keeps its one subscription.
        n.SetKinds((1u << 0) | (1u << 3));
        QCOMPARE(data.LoadAvg.ListenerCount(), 1);
        QCOMPARE(data.Memory.ListenerCount(), 1);
        QCOMPARE(data.CpuStatP.ListenerCount(), 0);
        data.Memory.SetData(TKMemoryStat());
        data.LoadAvg.SetData(TKLoadAvg{1, 2, 3});
        // The signal carries the bit's position, in the order the data was set: memory is 3 and
        // load is 0.
        QCOMPARE(kinds, (QList<int>{3, 0}));
        n.SetDataCenter(nullptr);
        QCOMPARE(data.LoadAvg.ListenerCount(), 0);
        QCOMPARE(data.Memory.ListenerCount(), 0);

        int detaches = 0;
        // Connected only now, so the detach above is not counted.
        QObject::connect(&n, &TKResourceDataNotifier::detached, [&] { ++detaches; });
        // The kinds chosen earlier still apply, so SetKinds is not called again.
        n.SetDataCenter(&data);
        data.ResetAll();
        QCOMPARE(detaches, 1); // once, though two kinds were reset
        // A reset also makes the notifier forget its centre, so it has to be given one again
        // before it can hear more.
        QVERIFY(!n.DataCenter());
    }
};

KORVA_TEST_CLASS(ConnectionsTest)
#include "ConnectionsTest.moc"
