// The queue between the engine's pipeline stages: every frame arrives once and in order
// whichever side is faster, and no side is left waiting at the end or on an abort.

#include "engine/src/BoundedQueue.h"

#include <QtTest>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

using moraengine::BoundedQueue;
using namespace std::chrono_literals;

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
        const bool finished = done.wait_for(10s) == std::future_status::ready;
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
        std::thread consumer([&] {
            std::vector<int> items;
            while (std::optional<int> item = queue.pop())
                items.push_back(*item);
            result.set_value(items);
        });
        std::this_thread::sleep_for(20ms);  // the consumer waits on the empty queue
        queue.push(1);
        queue.push(2);
        queue.close();
        auto future = result.get_future();
        const bool delivered = future.wait_for(5s) == std::future_status::ready;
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
        std::thread producer([&] { pushed.set_value(full.push(3)); });
        std::thread consumer([&] { popped.set_value(empty.pop().has_value()); });
        std::this_thread::sleep_for(20ms);  // both wait
        full.abort();
        empty.abort();
        auto pushResult = pushed.get_future();
        auto popResult = popped.get_future();
        const bool released = pushResult.wait_for(5s) == std::future_status::ready
            && popResult.wait_for(5s) == std::future_status::ready;
        producer.join();
        consumer.join();
        QVERIFY(released);
        QVERIFY(!pushResult.get());
        QVERIFY(!popResult.get());
        QVERIFY(!full.pop().has_value());  // what was queued is dropped
    }
};

QTEST_GUILESS_MAIN(BoundedQueueTest)
#include "tst_bounded_queue.moc"
