#pragma once

#include "app/DeliverableConstants.h"
#include "app/Form1.h"
#include "common/TestServices.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

// The real main window of one program over a temporary drive map (C: with a Windows
// folder and the program folder C:\Program Files\Vidmora), scripted message boxes, a set
// clock and a program starter that records what it is asked to start.
class StartupWindow {
public:
    explicit StartupWindow(const Deliverable& deliverable);
    ~StartupWindow();

    Form1& form() { return *m_form; }
    TestServices& test() { return *m_test; }
    ScriptedMessageBoxes& boxes() { return m_test->boxes; }
    RecordingProgramStarter& starter() { return m_test->starter; }

    // A new window of the same or the other program over the same drive map: the next
    // program start.
    void restart(const Deliverable& deliverable);

    // Host path of a file given as a Windows path on this drive map (need not exist).
    QString hostFile(const QString& windowsPath) const;
    void writeFile(const QString& windowsPath, const QByteArray& content) const;
    // The bytes of the file, or a null array when there is no such file.
    QByteArray readFile(const QString& windowsPath) const;

private:
    std::unique_ptr<TestServices> m_test;
    std::unique_ptr<Form1> m_form;
};

inline const QString programFolder = QStringLiteral("C:\\Program Files\\Vidmora");
inline const QString vidmoraSettings = programFolder + QStringLiteral("\\profile.txt");
inline const QString sonmoraSettings = programFolder + QStringLiteral("\\profile2.txt");
inline const QString engineFile =
    QStringLiteral("C:\\Program Files\\Windows Media Components\\Encoder\\WMEncEng.dll");
inline const QString browserProgram = QStringLiteral("C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE");

const Deliverable& deliverableNamed(const QString& title);

// Lines as the settings file holds them: each ended by CR LF.
QByteArray settingsBytes(const QStringList& lines);
