#pragma once

#include "app/DeliverableConstants.h"
#include "app/Form1.h"
#include "helpers/TestPrefix.h"
#include "platform/host/DriveMap.h"
#include "platform/host/ProgramStarter.h"
#include "platform/services/Clock.h"
#include "platform/services/MessageBoxes.h"
#include "platform/services/Services.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

// Records every program start instead of starting anything; can be told to fail.
class RecordingProgramStarter : public ProgramStarter {
public:
    struct Start {
        QString program;
        QString argument;
    };
    void StartProgram(const QString& program, const QString& argument = QString()) override;

    QList<Start> starts;    // the starts that succeeded
    QList<Start> attempts;  // every start asked for, failed ones included
    QString failWith;   // when not empty, every start throws PlatformError(failWith)
};

// The real main window of one program over a temporary prefix with the engine installed
// (TestPrefix: C:\Windows, the encoder folder, the program folder
// C:\Program Files\Vidmora with the shipped profiles of both programs), scripted message
// boxes, a set clock and a program starter that records what it is asked to start.
// Each test area's own steps (a run, the folder dialog, the profile list) build on it.
class TestWindow {
public:
    enum class Start {
        None,   // the window as constructed: the test runs the load step itself, or none
        Bare,   // only the file-system object and the system drive, as start-up sets them
        Load,   // the window's load step: bound to the engine, the profile list filled
    };
    enum class View {
        Hidden,
        Shown,  // shown on the offscreen platform, so that clicks and keys reach it
    };

    explicit TestWindow(const Deliverable& program, Start start = Start::None, View view = View::Hidden);
    virtual ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    Form1& form() { return *m_form; }
    const moratest::TestPrefix& prefix() const { return m_prefix; }
    const DriveMap& drives() const { return m_prefix.drives(); }
    Services& services() { return m_services; }
    ScriptedMessageBoxes& boxes() { return m_boxes; }
    FakeClock& clock() { return m_clock; }
    RecordingProgramStarter& starter() { return m_starter; }

    // Shows the window and waits until it is exposed; ends the test program when it is not.
    void show();
    // A new window of the same or the other program over the same prefix: the next
    // program start. The old window goes first, as the old program ends before.
    void restart(const Deliverable& program);

    // Host path of a file given as a Windows path on this drive map (need not exist).
    QString hostFile(const QString& windowsPath) const;
    void writeFile(const QString& windowsPath, const QByteArray& content) const;
    // The bytes of the file, or a null array when there is no such file.
    QByteArray readFile(const QString& windowsPath) const;
    // Names of the files in a folder, leaving out the shipped profiles.
    QStringList filesBesideProfiles(const QString& windowsFolder) const;

private:
    moratest::TestPrefix m_prefix;
    ScriptedMessageBoxes m_boxes;
    FakeClock m_clock;
    RecordingProgramStarter m_starter;
    Services m_services;
    std::unique_ptr<Form1> m_form;
};
