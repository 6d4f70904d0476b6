#pragma once

#include "platform/host/WholeFileCopy.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <optional>
#include <thread>

class FileSystemObject;

// Copies one output file onto the card on a thread of its own, so that the window goes
// on painting during a long copy. The copy is written under a temporary name in the
// card's folder and takes its own name only when it is complete: a copy that fails or
// is cancelled leaves no partial file, and an older file of that name stays as it was.
//
// The file-system object resolves the drive paths when the CardCopy is made, on the
// window's thread; the copying thread then works only on that WholeFileCopy of its own.
// The drive map would answer any thread (each lookup takes its lock), but the window's
// file-system object goes when the window closes, which may happen while a copy runs.
class CardCopy : public QObject {
    Q_OBJECT
public:
    // source and destination are drive paths ("C:\Out\clip.wmv", "E:\clip.wmv"), which
    // also name the files in failure descriptions.
    CardCopy(const FileSystemObject& fso, const QString& source, const QString& destination);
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
    // Once finished: whether the copy ended because it was cancelled, not for a failure of
    // its own (a copy that failed before the cancel keeps its own reason).
    bool wasCancelled() const { return isFinished() && m_cancelled; }

signals:
    // Sent from the copying thread when it is done; the window's thread receives it queued.
    void finished();

private:
    void copy();

    std::optional<WholeFileCopy> m_copy;   // empty when the paths could not be resolved
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    QString m_failure;   // written by the copying thread before m_finished
    bool m_cancelled = false;   // likewise
};
