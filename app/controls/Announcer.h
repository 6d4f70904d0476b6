#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <chrono>

// What the window says to a screen reader while the focus stays where the user left it:
// the file a run starts, the end of each file, the progress, the end of the run. A screen
// reader speaks changes of the focused control only, and a read-out that changes
// elsewhere is not told; what it does speak unasked is a notification that appears. So
// this is an invisible notification of the window (AccessibleAnnouncement gives its kind
// and its text as its name) that appears again for each sentence.
//
// A screen reader cuts off what it is saying when the next notification appears. A
// sentence therefore waits until the one before could have been spoken (about 15
// characters a second, at least a second), and the sentences that waited go out together.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    // Says the sentence now, or after what is being said.
    void say(const QString& sentence);

    // What was said last (the notification's text); empty before the first.
    QString text() const { return m_text; }
    bool waiting() const { return !m_waiting.isEmpty(); }

    // How long a listener needs to hear a text of that many characters.
    static std::chrono::milliseconds hearingTime(qsizetype characters);

signals:
    // A notification went out (whether or not a screen reader listens).
    void announced(const QString& text);

private:
    void sendWaiting();

    QString m_text;
    QStringList m_waiting;
    QElapsedTimer m_sinceLast;
    std::chrono::milliseconds m_lastNeeds{0};
    QTimer m_later;
};
