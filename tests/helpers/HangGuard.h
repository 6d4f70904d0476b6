#pragma once

// A guard for a call that must return: a thread of its own waits the limit, and when the
// guard has not been dismissed by then it acts while the call still hangs. By default it
// ends the test program with a message that names the call (a test cannot fail from
// another thread, and a hung call would otherwise run into the test runner's time-out
// without a word); a test that can set the call free instead gives that action, and
// then asks fired() once the call has returned.
//
// A limit measured after the call cannot fire when the call never returns; this one can.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace moratest {

class HangGuard {
public:
    HangGuard(std::chrono::seconds limit, QString what, std::function<void()> onHang = {})
        : m_what(std::move(what)), m_onHang(std::move(onHang))
    {
        m_thread = std::thread([this, limit] {
            std::unique_lock lock(m_mutex);
            if (m_changed.wait_for(lock, limit, [this] { return m_dismissed; }))
                return;
            m_fired = true;
            lock.unlock();
            if (m_onHang) {
                m_onHang();
                return;
            }
            qFatal("%s did not return within %lld s", m_what.toLocal8Bit().constData(),
                   static_cast<long long>(limit.count()));
        });
    }

    ~HangGuard() { dismiss(); }

    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

    // The call has returned: the guard stands down (and waits for its action, had it fired).
    void dismiss()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_dismissed = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Whether the limit passed before the call returned.
    bool fired() const { return m_fired.load(); }

    // For a test's failure message.
    QByteArray message() const { return (m_what + QStringLiteral(" did not return within the limit")).toLocal8Bit(); }

private:
    const QString m_what;
    const std::function<void()> m_onHang;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_dismissed = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

} // namespace moratest
