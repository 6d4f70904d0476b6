#pragma once

#include "storage/CardAccess.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <thread>

// Copies one output file onto the card on a thread of its own, so that the window goes
// on painting during a long copy. The copy is written under a temporary name in the
// card's folder and takes its own name only when it is complete: a copy that fails or
// is cancelled leaves no partial file, and an older file of that name stays as it was.
class CardCopy : public QObject {
    Q_OBJECT
public:
    // windowsDestination names the copy in failure descriptions ("E:\clip.wmv").
    CardCopy(const QString& hostSource, const QString& hostDestination, const QString& windowsSource,
             const QString& windowsDestination, const CardAccess& card = CardAccess::host());
    // Cancels a copy still under way and waits for its thread.
    ~CardCopy() override;
    CardCopy(const CardCopy&) = delete;
    CardCopy& operator=(const CardCopy&) = delete;

    void start();
    void cancel() { m_cancel.store(true); }
    bool isFinished() const { return m_finished.load(std::memory_order_acquire); }
    // The share of the file copied so far, 0 to 1.
    double fraction() const;
    // Once finished: empty when the copy is complete, else what went wrong.
    QString failure() const;

signals:
    // Sent from the copying thread when it is done; the window's thread receives it queued.
    void finished();

private:
    void copy();

    const QString m_hostSource;
    const QString m_hostDestination;
    const QString m_windowsSource;
    const QString m_windowsDestination;
    const CardAccess& m_card;
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    QString m_failure;   // written by the copying thread before m_finished
};
