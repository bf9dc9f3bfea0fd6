/*
 * Checks the records that list and property signals carry: empty defaults, a sender that is
 * tracked but not kept alive, items that are kept alive, and types registered with Qt's meta-type
 * system. Records also pass through a QVariant and through a queued connection to a worker thread.
 * There Receiver collects them under its mutex and wakes the waiting test thread.
 */
#include "ListRecorder.h"

#include "base/ListChangedSignalArgs.h"
#include "base/NotifyList.h"
#include "base/PropertyChangedSignalArgs.h"
#include "base/SignalArgs.h"

#include <QMetaType>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QVariant>
#include <QWaitCondition>

#include <gtest/gtest.h>

using Base::ListChangedSignalArgs;
using Base::PropertyChangedSignalArgs;
using Base::SignalArgs;
using test::namedItem;
using test::namesOf;

namespace {

TEST(SignalArgs, DefaultListRecordIsEmpty)
{
    const ListChangedSignalArgs args;
    EXPECT_EQ(args.sender(), nullptr);
    EXPECT_EQ(args.action(), 0);
    // An index that does not apply is -1, because 0 is a valid position.
    EXPECT_EQ(args.newIndex(), -1);
    EXPECT_EQ(args.oldIndex(), -1);
    EXPECT_TRUE(args.newItems().isEmpty());
    EXPECT_TRUE(args.oldItems().isEmpty());
}

TEST(SignalArgs, DefaultPropertyRecordIsEmpty)
{
    const PropertyChangedSignalArgs args;
    EXPECT_EQ(args.sender(), nullptr);
    EXPECT_TRUE(args.propertyName().isEmpty());
    EXPECT_FALSE(args.oldValue().isValid());
    EXPECT_FALSE(args.newValue().isValid());
}

TEST(SignalArgs, SenderReadsNullOnceDestroyed)
{
    auto* sender = new QObject;
    const PropertyChangedSignalArgs args(sender, "size", 1, 2);
    // The copy has to track the sender by itself: with a raw pointer in either record, sender()
    // would return a dangling address after the delete.
    const SignalArgs copy = args;
    EXPECT_EQ(args.sender(), sender);
    delete sender;
    EXPECT_EQ(args.sender(), nullptr);
    EXPECT_EQ(copy.sender(), nullptr);
}

TEST(SignalArgs, RecordKeepsItsItemsAlive)
{
    QPointer<QObject> watched;
    ListChangedSignalArgs args;
    {
        // The local handle ends with this block, so afterwards the record alone keeps the item
        // alive. Assigning an empty record below drops that last reference and deletes the item.
        auto item = namedItem("a");
        watched = item.data();
        args = ListChangedSignalArgs(nullptr, ListChangedSignalArgs::Remove, -1, {}, 0, {item});
    }
    EXPECT_FALSE(watched.isNull());
    args = ListChangedSignalArgs();
    EXPECT_TRUE(watched.isNull());
}

TEST(SignalArgs, TypesAreKnownByName)
{
    for (const char* name : {"Base::ListChangedSignalArgs", "Base::ListChangedSignalArgs::Action",
                             "Base::PropertyChangedSignalArgs", "Base::SignalArgs", "Base::PropertyBinding::Mode",
                             "Base::NotifyListModel::Role", "Base::NotifySelectionModel::NotifySelectionFlags",
                             "Base::Platform::Architecture", "Base::Platform::WindowsVersion"}) {
        SCOPED_TRACE(name);
        // Gives UnknownType for a name that was never registered. The trace above adds the name to
        // a failure, since the loop shares one assertion.
        const int id = QMetaType::type(name);
        ASSERT_NE(id, QMetaType::UnknownType);
        EXPECT_TRUE(QMetaType(id).isValid());
    }
    EXPECT_EQ(QMetaType::type("Base::ListChangedSignalArgs"), qMetaTypeId<ListChangedSignalArgs>());
    EXPECT_TRUE(QMetaType::typeFlags(qMetaTypeId<ListChangedSignalArgs::Action>()) & QMetaType::IsEnumeration);
    EXPECT_EQ(QMetaType::sizeOf(qMetaTypeId<ListChangedSignalArgs::Action>()), 4);
}

TEST(SignalArgs, MetaTypeConstructsDefaultRecord)
{
    // The null pointer asks QVariant for a default-constructed value, so indexes of -1 show that
    // the constructor ran; zeroed memory would read 0.
    const QVariant variant(QMetaType::type("Base::ListChangedSignalArgs"), nullptr);
    ASSERT_TRUE(variant.isValid());
    const auto args = variant.value<ListChangedSignalArgs>();
    EXPECT_EQ(args.action(), 0);
    EXPECT_EQ(args.newIndex(), -1);
    EXPECT_EQ(args.oldIndex(), -1);
}

TEST(SignalArgs, PropertyRecordTravelsThroughQVariant)
{
    QObject sender;
    const QVariant variant = QVariant::fromValue(PropertyChangedSignalArgs(&sender, "size", 1, 2));
    const auto args = variant.value<PropertyChangedSignalArgs>();
    EXPECT_EQ(args.sender(), &sender);
    EXPECT_EQ(args.propertyName(), "size");
    EXPECT_EQ(args.oldValue(), QVariant(1));
    EXPECT_EQ(args.newValue(), QVariant(2));
}

// Lives in a worker thread and hands what it receives back to the test.
class Receiver : public QObject {
    Q_OBJECT

public:
    // Guards received and thread, which the worker writes while the test thread waits.
    QMutex mutex;
    QWaitCondition arrived;
    std::vector<ListChangedSignalArgs> received;
    Qt::HANDLE thread = nullptr;

public slots:
    void onListChanged(Base::ListChangedSignalArgs args)
    {
        QMutexLocker lock(&mutex);
        received.push_back(args);
        thread = QThread::currentThreadId();
        // Called with the mutex held, so the wake-up cannot fall between the test's size check and
        // its wait.
        arrived.wakeAll();
    }
};

TEST(SignalArgs, ListRecordArrivesIntactThroughQueuedConnectionToAnotherThread)
{
    QThread worker;
    Receiver receiver;
    // Queued slots run in the thread the receiver belongs to, here in the worker's event loop.
    receiver.moveToThread(&worker);
    worker.start();

    Base::NotifyList list;
    QObject::connect(&list, &Base::NotifyList::listChanged, &receiver, &Receiver::onListChanged,
                     Qt::QueuedConnection);
    QPointer<QObject> watched;
    {
        auto a = namedItem("a");
        auto b = namedItem("b");
        auto c = namedItem("c");
        list.append({a, b, c});
        // Watches b without owning it. Once the handles of this block are gone and the list has
        // removed b, only the records still hold it.
        watched = b.data();
    }
    // Turns a, b, c into c, b, a. The record names a with its new index 2 and c with the old index
    // 0. Index 1 is still b, so the next call removes the watched item.
    list.swap(0, 2);
    list.removeAt(1);

    {
        QMutexLocker lock(&receiver.mutex);
        // One wake-up may stand for fewer than three records, so the size is checked again after
        // each wait. The limit of 5000 ms applies to each wait, not to the whole loop.
        while (receiver.received.size() < 3)
            ASSERT_TRUE(receiver.arrived.wait(&receiver.mutex, 5000)) << "queued record did not arrive";
    }
    worker.quit();
    // Once the worker has ended, nothing else writes to the receiver, so the checks below read it
    // without the lock.
    worker.wait();

    EXPECT_NE(receiver.thread, QThread::currentThreadId());
    ASSERT_EQ(receiver.received.size(), 3u);
    const auto& added = receiver.received[0];
    EXPECT_EQ(added.sender(), &list);
    EXPECT_EQ(added.action(), ListChangedSignalArgs::Add);
    EXPECT_EQ(added.newIndex(), 0);
    EXPECT_EQ(added.oldIndex(), -1);
    EXPECT_EQ(namesOf(added.newItems()), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(added.oldItems().isEmpty());

    const auto& swapped = receiver.received[1];
    EXPECT_EQ(swapped.action(), ListChangedSignalArgs::Swap);
    EXPECT_EQ(swapped.newIndex(), 2);
    EXPECT_EQ(swapped.oldIndex(), 0);
    EXPECT_EQ(namesOf(swapped.newItems()), QStringList{"a"});
    EXPECT_EQ(namesOf(swapped.oldItems()), QStringList{"c"});

    const auto& removed = receiver.received[2];
    EXPECT_EQ(removed.action(), ListChangedSignalArgs::Remove);
    EXPECT_EQ(removed.newIndex(), -1);
    EXPECT_EQ(removed.oldIndex(), 1);
    ASSERT_EQ(removed.oldItems().size(), 1);
    EXPECT_EQ(removed.oldItems().first().data(), watched.data());
    EXPECT_FALSE(watched.isNull()) << "the queued record holds the removed item";
}

TEST(SignalArgs, StringBasedConnectionNamesTheRecordTypes)
{
    Base::NotifyList list;
    Receiver receiver;
    // String-based connections compare signatures as text, so signal and slot must both spell the
    // type with its namespace. Both objects live in this thread, so the slot runs directly inside
    // append and the record can be checked at once.
    EXPECT_TRUE(QObject::connect(&list, SIGNAL(listChanged(Base::ListChangedSignalArgs)), &receiver,
                                 SLOT(onListChanged(Base::ListChangedSignalArgs))));
    list.append(namedItem("a"));
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(receiver.received[0].action(), ListChangedSignalArgs::Add);
}

} // namespace

#include "SignalArgs_test.moc"
