/*
 * Checks how messages are built and described, and how a broadcaster carries them to its
 * subscribed listeners. Recorders write what they receive into one shared journal, so a single
 * comparison shows who got a message, how often and in what order. The delivery tests also change
 * the subscriptions, destroy listeners, broadcast again or throw from inside a handler, to fix
 * what happens to a delivery under way. The remaining tests cover the program-wide broadcaster,
 * whose messages end up in the log, and a message filter used on its own.
 */
#include "core/AppBroadcaster.h"
#include "core/Globals.h"
#include "core/Logger.h"
#include "core/NilObjectException.h"
#include "core/StatusLogModel.h"
#include "core/ValueError.h"
#include "core/ZDK_Broadcaster.h"
#include "core/ZDK_Message.h"
#include "core/ZDK_MessageFilter.h"

#include <QColor>
#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A plain sender class, named in message descriptions.
class PaneSender
{
public:
    // Equal in every instance, so two senders can be told apart only by identity.
    int value = 1;
};

// Records each message it receives into a shared journal, tagged with its name, and runs an
// optional action inside handleMessage.
class Recorder : public ZDK_Listener
{
public:
    Recorder(QString name, std::vector<QString>* journal) : mName(std::move(name)), mJournal(journal) {}

    void handleMessage(const ZDK_MessagePtr& message) override
    {
        // The entry is written before the action runs. A nested broadcast therefore shows up after
        // the message that caused it, and a handler that throws has still left its trace.
        mJournal->push_back(mName + QLatin1Char(':') + message->getType());
        received.push_back(message);
        if (action) {
            action(message);
        }
    }

    // Left empty by default, in which case the recorder only records. Tests use it to act in the
    // middle of a delivery.
    std::function<void(const ZDK_MessagePtr&)> action;
    // Keeps the messages themselves, so their parameters and identity can be checked after the
    // delivery.
    std::vector<ZDK_MessagePtr> received;

private:
    QString mName;
    // Borrowed, not owned: the journal must outlive the recorder. Sharing one among several
    // recorders is what makes the order between listeners visible.
    std::vector<QString>* mJournal;
};

std::vector<QString> journalOf(std::initializer_list<const char*> entries)
{
    std::vector<QString> result;
    for (const char* entry : entries) {
        result.push_back(QString::fromLatin1(entry));
    }
    return result;
}

// Gives each test its own broadcaster, sender and empty journal. Recorders are locals of the test
// bodies, so they are destroyed before the broadcaster and mostly without unsubscribing, which it
// has to tolerate.
class BroadcasterTest : public ::testing::Test
{
protected:
    void send(const QString& type) { broadcaster.broadcastMessage(&sender, type); }

    ZDK_Broadcaster broadcaster;
    PaneSender sender;
    std::vector<QString> journal;
};

} // namespace

TEST(Message, RequiresASender)
{
    // Written out instead of using EXPECT_THROW because the text of the exception is checked too.
    try {
        ZDK_Message message(nullptr, QStringLiteral("transcript.change"));
        FAIL() << "a message without sender was made";
    } catch (const NilObjectException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sender cannot be nil."));
    }
    // A null pointer held in a typed variable must be refused as well, not just a literal nullptr.
    const PaneSender* none = nullptr;
    EXPECT_THROW(ZDK_Message::create(none, QStringLiteral("x")), NilObjectException);
    // The type is not checked.
    PaneSender sender;
    EXPECT_EQ(ZDK_Message(&sender, QString()).getType(), QString());
}

TEST(Message, ParametersCountFromOneAndOutOfRangeGivesNothing)
{
    PaneSender sender;
    const ZDK_Message message(&sender, QStringLiteral("t"), {QStringLiteral("first"), 2, true});
    EXPECT_EQ(message.countParams(), 3);
    EXPECT_EQ(message.getParam(1).toString(), QStringLiteral("first"));
    EXPECT_EQ(message.getParam(2).toInt(), 2);
    EXPECT_EQ(message.getParam(3).toBool(), true);
    // Positions 0, 4 and -1 give an invalid QVariant instead of an exception, so a listener may
    // ask for a parameter that was not sent.
    EXPECT_FALSE(message.getParam(0).isValid());
    EXPECT_FALSE(message.getParam(4).isValid());
    EXPECT_FALSE(message.getParam(-1).isValid());
    // A sender wrapper made again from the same object compares equal to the stored one.
    EXPECT_EQ(message.getSender(), ZDK_Sender(&sender));

    const ZDK_Message empty(&sender, QStringLiteral("t"));
    EXPECT_EQ(empty.countParams(), 0);
    EXPECT_FALSE(empty.getParam(1).isValid());
}

TEST(Message, AsStringDescribesSenderTypeAndParameters)
{
    PaneSender sender;
    QObject object;
    struct Case
    {
        QVariantList params;
        const char* expected;
    };
    // The parentheses appear only when there are parameters. An invalid value is written as <nil>
    // and an object pointer as <object>, while a colour takes its hexadecimal name.
    const Case cases[] = {
        {{}, "PaneSender sent message 'preference.changed'"},
        {{QStringLiteral("autosave.interval")},
         "PaneSender sent message 'preference.changed' (autosave.interval)"},
        {{QStringLiteral("text"), QVariant(), QVariant::fromValue(&object)},
         "PaneSender sent message 'preference.changed' (text, <nil>, <object>)"},
        {{42, 2.5, false}, "PaneSender sent message 'preference.changed' (42, 2.5, false)"},
        {{QColor(255, 0, 0)}, "PaneSender sent message 'preference.changed' (#ff0000)"},
    };
    for (const Case& c : cases) {
        const ZDK_Message message(&sender, QStringLiteral("preference.changed"), c.params);
        EXPECT_EQ(message.asString(), QString::fromLatin1(c.expected));
    }
    // A value with no text form names its kind.
    const ZDK_Message odd(&sender, QStringLiteral("t"), {QVariant::fromValue(QVariantList{1})});
    // fromValue wraps the list as one parameter; without it the list could be taken for the
    // parameter list itself.
    EXPECT_TRUE(odd.asString().contains(QStringLiteral("unknown type "))) << odd.asString().toStdString();
}

TEST(Message, SenderIdentityIsTheCompleteObject)
{
    AppBroadcaster app;
    // Pointers to different bases of one object may hold different addresses. The sender must
    // reduce both to the whole object, or a filter on the sender could miss its own messages.
    const ZDK_Listener* asListener = &app;
    const ZDK_Broadcaster* asBroadcaster = &app;
    EXPECT_EQ(ZDK_Sender(asListener), ZDK_Sender(asBroadcaster));
    EXPECT_EQ(ZDK_Sender(asListener).className(), QStringLiteral("AppBroadcaster"));
}

TEST_F(BroadcasterTest, DeliversInSubscriptionOrderOncePerMatchingSubscription)
{
    Recorder a(QStringLiteral("a"), &journal);
    Recorder b(QStringLiteral("b"), &journal);
    Recorder c(QStringLiteral("c"), &journal);
    // Listener b subscribes twice to the same type and is served twice, at both of its places. The
    // global listener gets no priority either: it stands second because it subscribed second. The
    // subscription to transcript.dirty does not match and adds nothing.
    broadcaster.addTypeListener(&b, nullptr, QStringLiteral("transcript.change"));
    broadcaster.addGlobalListener(&c);
    broadcaster.addTypeListener(&a, nullptr, QStringLiteral("transcript.change"));
    broadcaster.addTypeListener(&b, nullptr, QStringLiteral("transcript.change"));
    broadcaster.addTypeListener(&a, nullptr, QStringLiteral("transcript.dirty"));

    send(QStringLiteral("transcript.change"));
    EXPECT_EQ(journal, journalOf({"b:transcript.change", "c:transcript.change", "a:transcript.change",
                                  "b:transcript.change"}));
    // Every listener got the same shared message.
    EXPECT_EQ(a.received.front().get(), b.received.front().get());
}

TEST_F(BroadcasterTest, TypePatternsIgnoreCaseAndAreAnchoredButNotEscaped)
{
    // The type text is used as a regular expression that must match from start to end, ignoring
    // case. Its dot is not escaped and so accepts any character: transcriptXchange gets through,
    // while transcript.changed has one letter too many.
    Recorder r(QStringLiteral("r"), &journal);
    broadcaster.addTypeListener(&r, nullptr, QStringLiteral("transcript.change"));
    const struct
    {
        const char* type;
        bool received;
    } cases[] = {
        {"transcript.change", true},       {"TRANSCRIPT.CHANGE", true},   {"Transcript.Change", true},
        {"transcriptXchange", true},       {"transcript.changed", false}, {"my.transcript.change", false},
        {"transcript.change.more", false}, {"transcript", false},         {"", false},
    };
    for (const auto& c : cases) {
        journal.clear();
        send(QString::fromLatin1(c.type));
        EXPECT_EQ(journal.size(), c.received ? 1u : 0u) << c.type;
    }
}

TEST_F(BroadcasterTest, PatternAndGlobalSubscriptions)
{
    Recorder pattern(QStringLiteral("p"), &journal);
    Recorder global(QStringLiteral("g"), &journal);
    // Unlike a type, a pattern is anchored only where it says so; here the escaped dot accepts
    // nothing but a dot.
    broadcaster.addPatternListener(&pattern, nullptr, QStringLiteral("^seek\\."));
    broadcaster.addGlobalListener(&global);

    send(QStringLiteral("SEEK.completed"));
    send(QStringLiteral("transcript.dirty"));
    send(QString());
    // Even a message with an empty type reaches the global listener, as the last entry shows.
    EXPECT_EQ(journal, journalOf({"p:SEEK.completed", "g:SEEK.completed", "g:transcript.dirty", "g:"}));

    // A broken pattern is reported when it is added, not at some later broadcast.
    EXPECT_THROW(broadcaster.addPatternListener(&pattern, nullptr, QStringLiteral("(unclosed")), ValueError);
    EXPECT_THROW(broadcaster.addGlobalListener(nullptr), NilObjectException);
}

TEST_F(BroadcasterTest, SenderFilterComparesIdentityNotValue)
{
    Recorder r(QStringLiteral("r"), &journal);
    PaneSender other; // equal in value to `sender`
    // Naming a sender limits the subscription to that one object; nullptr, as in the other tests,
    // admits any sender.
    broadcaster.addTypeListener(&r, &sender, QStringLiteral("transcript.dirty"));

    broadcaster.broadcastMessage(&other, QStringLiteral("transcript.dirty"));
    EXPECT_TRUE(journal.empty());
    broadcaster.broadcastMessage(&sender, QStringLiteral("transcript.dirty"));
    EXPECT_EQ(journal, journalOf({"r:transcript.dirty"}));
}

TEST_F(BroadcasterTest, DeadListenersAreSkippedAndDropped)
{
    Recorder first(QStringLiteral("first"), &journal);
    auto gone = std::make_unique<Recorder>(QStringLiteral("gone"), &journal);
    Recorder last(QStringLiteral("last"), &journal);
    broadcaster.addGlobalListener(&first);
    broadcaster.addGlobalListener(gone.get());
    broadcaster.addTypeListener(gone.get(), nullptr, QStringLiteral("t"));
    broadcaster.addGlobalListener(&last);
    // The count is of subscriptions, not listeners: gone holds two of the four.
    EXPECT_EQ(broadcaster.countFilters(), 4);

    gone.reset(); // destroyed without unsubscribing
    send(QStringLiteral("t"));
    EXPECT_EQ(journal, journalOf({"first:t", "last:t"}));
    // The broadcast that met the dead listener also removed both of its subscriptions, so 4 - 2 =
    // 2 remain.
    EXPECT_EQ(broadcaster.countFilters(), 2);
}

TEST_F(BroadcasterTest, RemoveListenerRemovesEverySubscriptionOfIt)
{
    Recorder keep(QStringLiteral("keep"), &journal);
    Recorder drop(QStringLiteral("drop"), &journal);
    broadcaster.addTypeListener(&drop, nullptr, QStringLiteral("t"));
    broadcaster.addTypeListener(&keep, nullptr, QStringLiteral("t"));
    broadcaster.addGlobalListener(&drop);
    // Limited to one sender, yet removed like the others: three of the four subscriptions belong
    // to drop, which leaves one.
    broadcaster.addPatternListener(&drop, &sender, QStringLiteral("t"));
    broadcaster.removeListener(&drop);
    EXPECT_EQ(broadcaster.countFilters(), 1);
    broadcaster.removeListener(&drop); // nothing left to remove
    send(QStringLiteral("t"));
    EXPECT_EQ(journal, journalOf({"keep:t"}));
}

TEST_F(BroadcasterTest, ChangesDuringDeliveryAffectOnlyLaterMessages)
{
    Recorder remover(QStringLiteral("remover"), &journal);
    Recorder removed(QStringLiteral("removed"), &journal);
    Recorder late(QStringLiteral("late"), &journal);
    broadcaster.addTypeListener(&remover, nullptr, QStringLiteral("t"));
    broadcaster.addTypeListener(&removed, nullptr, QStringLiteral("t"));
    // The receivers of a message are gathered before the first one is called, so these changes
    // cannot disturb the delivery under way. As remover also removes itself, the action runs once
    // and late is added only once.
    remover.action = [&](const ZDK_MessagePtr&) {
        broadcaster.removeListener(&remover);
        broadcaster.removeListener(&removed);
        broadcaster.addTypeListener(&late, nullptr, QStringLiteral("t"));
    };

    send(QStringLiteral("t"));
    // Already gathered: the removed listener still receives this one; the new one does not.
    EXPECT_EQ(journal, journalOf({"remover:t", "removed:t"}));
    journal.clear();
    send(QStringLiteral("t"));
    // The second broadcast gathers its receivers anew and finds only late.
    EXPECT_EQ(journal, journalOf({"late:t"}));
}

TEST_F(BroadcasterTest, ListenerDestroyedDuringDeliveryReceivesNothingMore)
{
    Recorder killer(QStringLiteral("killer"), &journal);
    auto victim = std::make_unique<Recorder>(QStringLiteral("victim"), &journal);
    broadcaster.addGlobalListener(&killer);
    broadcaster.addGlobalListener(victim.get());
    // Destroying differs from unsubscribing: a removed listener still gets the message already
    // gathered for it, but a destroyed one must be skipped, or the broadcaster would call into
    // freed memory.
    killer.action = [&](const ZDK_MessagePtr&) { victim.reset(); };
    send(QStringLiteral("t"));
    EXPECT_EQ(journal, journalOf({"killer:t"}));
}

TEST_F(BroadcasterTest, NestedBroadcastIsDeliveredCompletelyFirst)
{
    Recorder a(QStringLiteral("a"), &journal);
    Recorder b(QStringLiteral("b"), &journal);
    broadcaster.addGlobalListener(&a);
    broadcaster.addGlobalListener(&b);
    a.action = [&](const ZDK_MessagePtr& message) {
        // Without this check the inner message would trigger another one, and the recursion would
        // not end.
        if (message->getType() == QStringLiteral("outer")) {
            send(QStringLiteral("inner"));
        }
    };
    send(QStringLiteral("outer"));
    // The inner broadcast runs inside a's handler, before the outer one moves on. So b sees inner
    // before outer, the reverse of the order in which they were sent.
    EXPECT_EQ(journal, journalOf({"a:outer", "a:inner", "b:inner", "b:outer"}));
}

TEST_F(BroadcasterTest, ListenerErrorStopsDeliveryAndReachesTheCaller)
{
    Recorder thrower(QStringLiteral("thrower"), &journal);
    Recorder after(QStringLiteral("after"), &journal);
    broadcaster.addGlobalListener(&thrower);
    broadcaster.addGlobalListener(&after);
    thrower.action = [](const ZDK_MessagePtr&) { throw std::runtime_error("listener failed"); };
    // The exception passes through the broadcaster to whoever sent the message, and listeners
    // further down the list are not called.
    EXPECT_THROW(send(QStringLiteral("t")), std::runtime_error);
    EXPECT_EQ(journal, journalOf({"thrower:t"}));
}

TEST(AppBroadcasterTest, AnnouncesSeekStatisticsAndTracesMessages)
{
    // The logger and this broadcaster are shared by the whole program, so the test starts from a
    // reset logger and undoes its own changes at the end.
    Logger::resetForTesting();
    StatusLogModel log;
    Logger::setLogWindow(&log);

    std::vector<QString> journal;
    Recorder stats(QStringLiteral("stats"), &journal);
    AppBroadcaster& app = Globals::broadcaster();
    EXPECT_EQ(&app, Globals::gBroadcaster.get());
    app.addTypeListener(&stats, &app, QStringLiteral("seek.completed"));
    app.addTypeListener(&stats, &app, QStringLiteral("seek.dropped"));
    // The broadcaster listens to itself here; its own handler is what turns each message into a
    // log line.
    app.addGlobalListener(&app);

    app.seekCompleted(0.25);
    app.seekDropped();
    EXPECT_EQ(journal, journalOf({"stats:seek.completed", "stats:seek.dropped"}));
    ASSERT_EQ(stats.received.size(), 2u);
    EXPECT_EQ(stats.received[0]->countParams(), 1);
    EXPECT_DOUBLE_EQ(stats.received[0]->getParam(1).toDouble(), 0.25);
    EXPECT_EQ(stats.received[1]->countParams(), 0);

    // Exactly two rows, one for each message, since stats writes to the journal and not to the
    // log.
    ASSERT_EQ(log.rowCount(), 2);
    EXPECT_EQ(log.row(0).level, QStringLiteral("DEBUG"));
    EXPECT_EQ(log.row(0).message,
              QStringLiteral("[message] AppBroadcaster sent message 'seek.completed' (0.25)"));
    EXPECT_EQ(log.row(1).message, QStringLiteral("[message] AppBroadcaster sent message 'seek.dropped'"));

    // The broadcaster outlives this test, so both subscriptions are taken back. A count of 0 also
    // shows that no earlier test left one behind.
    app.removeListener(&app);
    app.removeListener(&stats);
    EXPECT_EQ(app.countFilters(), 0);
    Logger::resetForTesting();
}

TEST(MessageFilter, HoldsItsListenerWeaklyAndMatchesAnyOfItsPatterns)
{
    std::vector<QString> journal;
    auto listener = std::make_unique<Recorder>(QStringLiteral("r"), &journal);
    PaneSender sender;
    // The filter gets a bare pointer but notices the end of the listener, which the second half of
    // this test relies on. nullptr as the sender admits any sender.
    ZDK_MessageFilter filter(listener.get(), nullptr);
    const ZDK_Message message(&sender, QStringLiteral("media.provider"));
    // A filter without patterns matches nothing, not everything.
    EXPECT_FALSE(filter.shouldReceive(message)); // no pattern yet
    filter.matchPattern(QStringLiteral("^transcript"));
    filter.matchPattern(QStringLiteral("PROVIDER$"));
    // One matching pattern is enough: ^transcript fails on media.provider, but PROVIDER$ fits its
    // end once case is ignored.
    EXPECT_TRUE(filter.shouldReceive(message));
    EXPECT_EQ(filter.getListener(), listener.get());

    filter.sendMessage(ZDK_Message::create(&sender, QStringLiteral("media.provider")));
    EXPECT_EQ(journal.size(), 1u);

    listener.reset();
    EXPECT_EQ(filter.getListener(), nullptr);
    EXPECT_TRUE(filter.isListenerGone());
    // Sending to a listener that is gone does nothing and does not throw, so a caller need not
    // check first; the unchanged journal size confirms it.
    EXPECT_NO_THROW(filter.sendMessage(ZDK_Message::create(&sender, QStringLiteral("media.provider"))));
    EXPECT_EQ(journal.size(), 1u);
}

TEST(MessageFilter, ACopiedListenerIsADifferentListener)
{
    ZDK_Broadcaster broadcaster;
    std::vector<QString> journal;
    Recorder original(QStringLiteral("original"), &journal);
    broadcaster.addGlobalListener(&original);
    {
        // If the copy shared the mark by which subscriptions notice a listener's end, leaving this
        // block would silence the original.
        const Recorder copy(original); // not subscribed; its end does not end the original's subscription
        (void)copy;
    }
    PaneSender sender;
    broadcaster.broadcastMessage(&sender, QStringLiteral("t"));
    EXPECT_EQ(journal, journalOf({"original:t"}));
}
