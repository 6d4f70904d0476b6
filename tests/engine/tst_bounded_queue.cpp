// The queue between the engine's pipeline stages: every frame arrives once and in order
// whichever side is faster, and no side is left waiting at the end or on an abort.

#include "engine/src/BoundedQueue.h"

#include <QFile>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

using moraengine::BoundedQueue;
using namespace std::chrono_literals;

namespace {

// The kernel's state letter of a thread of this process: 'S' while it sleeps, as a thread
// that waits on a condition variable does; 'R' while it runs.
char threadState(pid_t thread)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray line = stat.readAll();
    // The state follows the command name, which is in parentheses and may hold spaces.
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 && end + 2 < line.size() ? line.at(end + 2) : '?';
}

// Waits until the thread, which publishes its id just before it calls into the queue,
// sleeps inside that call: only then is it waiting on the queue.
bool becomesBlocked(const std::atomic<pid_t>& thread)
{
    return QTest::qWaitFor([&] { return thread.load() != 0 && threadState(thread.load()) == 'S'; }, 10000);
}

} // namespace

class BoundedQueueTest : public QObject {
    Q_OBJECT

private slots:
    void deliversEveryItemInOrder_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<bool>("slowConsumer");
        for (const int capacity : {1, 2, 16, 48}) {
            QTest::addRow("capacity %d, slow consumer", capacity) << capacity << true;
            QTest::addRow("capacity %d, slow producer", capacity) << capacity << false;
        }
    }

    void deliversEveryItemInOrder()
    {
        QFETCH(int, capacity);
        QFETCH(bool, slowConsumer);
        constexpr int kItems = 2000;
        BoundedQueue<int> queue(static_cast<std::size_t>(capacity));
        std::vector<int> received;
        auto done = std::async(std::launch::async, [&] {
            std::thread producer([&] {
                for (int i = 0; i < kItems; ++i) {
                    if (!slowConsumer && i % 7 == 0)
                        std::this_thread::sleep_for(20us);
                    queue.push(i);
                }
                queue.close();
            });
            while (std::optional<int> item = queue.pop()) {
                if (slowConsumer && *item % 7 == 0)
                    std::this_thread::sleep_for(20us);
                received.push_back(*item);
            }
            producer.join();
        });
        const bool finished = done.wait_for(30s) == std::future_status::ready;
        if (!finished)
            queue.abort();  // let both sides end, so that the failure is reported
        done.wait();
        QVERIFY2(finished, "a side was left waiting");
        QCOMPARE(static_cast<int>(received.size()), kItems);
        for (int i = 0; i < kItems; ++i)
            QCOMPARE(received[static_cast<std::size_t>(i)], i);
    }

    // Fewer items than wake a waiting consumer, then the end: it still gets them all.
    void closeDeliversTheRestToAWaitingConsumer()
    {
        BoundedQueue<int> queue(16);
        std::promise<std::vector<int>> result;
        std::atomic<pid_t> consumerId{0};
        std::thread consumer([&] {
            std::vector<int> items;
            consumerId = ::gettid();
            while (std::optional<int> item = queue.pop())
                items.push_back(*item);
            result.set_value(items);
        });
        if (!becomesBlocked(consumerId)) {
            queue.abort();
            consumer.join();
            QFAIL("the consumer never waited on the empty queue");
        }
        queue.push(1);
        queue.push(2);
        queue.close();
        auto future = result.get_future();
        const bool delivered = future.wait_for(30s) == std::future_status::ready;
        if (!delivered)
            queue.abort();
        consumer.join();
        QVERIFY2(delivered, "the consumer was not woken by the end");
        QCOMPARE(future.get(), (std::vector<int>{1, 2}));
    }

    void abortReleasesAWaitingProducerAndConsumer()
    {
        BoundedQueue<int> full(2);
        full.push(1);
        full.push(2);
        BoundedQueue<int> empty(2);
        std::promise<bool> pushed;
        std::promise<bool> popped;
        std::atomic<pid_t> producerId{0};
        std::atomic<pid_t> consumerId{0};
        std::thread producer([&] {
            producerId = ::gettid();
            pushed.set_value(full.push(3));
        });
        std::thread consumer([&] {
            consumerId = ::gettid();
            popped.set_value(empty.pop().has_value());
        });
        // Both wait in the queue before the abort, or the test would show nothing.
        const bool bothWaiting = becomesBlocked(producerId) && becomesBlocked(consumerId);
        full.abort();
        empty.abort();
        auto pushResult = pushed.get_future();
        auto popResult = popped.get_future();
        const bool released = pushResult.wait_for(30s) == std::future_status::ready
            && popResult.wait_for(30s) == std::future_status::ready;
        producer.join();
        consumer.join();
        QVERIFY2(bothWaiting, "the producer or the consumer never waited in the queue");
        QVERIFY(released);
        QVERIFY(!pushResult.get());
        QVERIFY(!popResult.get());
        QVERIFY(!full.pop().has_value());  // what was queued is dropped
    }
};

QTEST_GUILESS_MAIN(BoundedQueueTest)
#include "tst_bounded_queue.moc"
