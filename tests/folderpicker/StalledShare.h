/*
 * Wraps another folder source and adds one letter whose answers block on a gate, while questions
 * about the other letters go straight to the wrapped source. A blocked call returns only after
 * open(), which has to come from another thread or have come before. The gate never closes again,
 * so later questions are answered at once.
 */
#pragma once

#include "folderpicker/FolderSource.h"

#include <condition_variable>
#include <memory>
#include <mutex>

// A stand-in for a network share whose root stops answering: every question about its
// letter waits until the test opens the gate. The other letters are the host's.
class StalledShare : public FolderSource {
public:
    StalledShare(std::shared_ptr<const FolderSource> host, QChar letter, bool stallType)
        : m_host(std::move(host)), m_letter(letter), m_stallType(stallType), m_gate(std::make_shared<Gate>())
    {
    }

    QList<QChar> letters() const override
    {
        QList<QChar> all = m_host->letters();
        all.append(m_letter);
        return all;
    }
    int driveType(QChar letter) const override
    {
        if (letter != m_letter)
            return m_host->driveType(letter);
        // Without stallType the type is answered at once, and only the label and the folders wait.
        if (m_stallType)
            m_gate->wait();
        return 4;   // network
    }
    QString volumeLabel(QChar letter) const override
    {
        if (letter != m_letter)
            return m_host->volumeLabel(letter);
        m_gate->wait();
        return QStringLiteral("SHARE");
    }
    QStringList subFolderNames(const QString& folder) const override
    {
        if (folder.at(0) != m_letter)
            return m_host->subFolderNames(folder);
        m_gate->wait();
        return {QStringLiteral("Films")};
    }

    void open() const { m_gate->open(); }

private:
    struct Gate {
        void wait()
        {
            std::unique_lock<std::mutex> guard(lock);
            // The condition covers both a spurious wake-up and a gate opened before the wait
            // began.
            opened.wait(guard, [&] { return isOpen; });
        }
        void open()
        {
            const std::lock_guard<std::mutex> guard(lock);
            isOpen = true;
            opened.notify_all();
        }
        std::mutex lock;
        std::condition_variable opened;
        bool isOpen = false;
    };

    std::shared_ptr<const FolderSource> m_host;
    QChar m_letter;
    bool m_stallType;
    // Held by pointer, so that const methods can wait on it and open it.
    std::shared_ptr<Gate> m_gate;
};
