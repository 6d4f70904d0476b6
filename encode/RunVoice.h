#pragma once

#include <QString>
#include <optional>

class Announcer;

// What a run says to a screen reader through the window's announcer, while the focus
// stays where the user left it: the file that starts ("a.vob, 1 of 3"), how far it has
// come ("a.vob: 41 percent", at most every progressPace seconds, the first once a file has
// run that long), its end ("a.vob done", or "a.vob stopped" when the user stopped it), and
// the end of the run with its summary. A failure is told by its message box.
class RunVoice {
public:
    // Seconds of the run's clock between two progress sentences, at least.
    static constexpr float progressPace = 10.0f;

    explicit RunVoice(Announcer& announcer) : m_announcer(announcer) {}

    void fileStarting(const QString& source, int number, int count, float clockNow);
    void progress(int percent, float clockNow);
    void fileEnded(bool stoppedByUser);
    void runEnded(const QString& summary);
    // Nothing to encode: no file was selected when the run was asked for.
    void nothingSelected();

    static QString nothingSelectedSentence();

private:
    Announcer& m_announcer;
    QString m_source;
    float m_lastToldClock = 0.0f;   // when the file started or its progress was last told
    std::optional<int> m_lastPercent;
};
