#pragma once

// The real main window of TestWindow bound to the real engine by its own start-up,
// with an input folder C:\In and an output folder C:\Out, scripted message boxes and a
// set clock. Sources are copied from the generated media fixtures under the names a
// test gives.

#include "helpers/MediaFixtures.h"
#include "helpers/TestWindow.h"

#include <QStringList>
#include <functional>

class RunWindow : public TestWindow {
public:
    // Runs the window's start-up over a prefix whose profiles are set up and whose
    // settings file names the profile, one pass, no size estimate and no first run:
    // start-up binds "SG_1" with the program's sources, fills the profile list and
    // chooses the profile. Ends the test program when start-up does not get there.
    explicit RunWindow(const Deliverable& program, const QString& profileName = QString());

    QString profileName() const { return m_profileName; }

    // Host folders of C:\In and C:\Out.
    QString inputFolder() const;
    QString outputFolder() const;
    QString inputFile(const QString& name) const { return inputFolder() + QLatin1Char('/') + name; }
    QString outputFile(const QString& name) const { return outputFolder() + QLatin1Char('/') + name; }

    // Copies a fixture into the input folder under the name and lists it in File1.
    void addSource(moratest::Fixture fixture, const QString& name);
    // Points both lists at the folders again (a reset points them elsewhere).
    void pointListsAtFolders(bool outputIntoInputFolder = false);
    // Selects exactly the named entries of File1.
    void select(const QStringList& names);
    // The whole run: a click on cmdStart, then the run's events until it has ended.
    void clickStart();

    // Runs action once whenever the encoder reports the state (after the window's handler).
    void onState(int state, std::function<void()> action);
    // Runs action once, the first time the file being encoded (the named source, when
    // one is named) has this much media written.
    void whenEncoded(double seconds, std::function<void()> action, const QString& onlyForSource = QString());

    // Sources of the source group, as "SG_1" holds them.
    static QString defaultProfile(const Deliverable& program);

private:
    QString m_profileName;
};

// Bytes of a file, for checking that a source is left as it was.
QByteArray fileBytes(const QString& hostPath);
