#pragma once

#include "app/DeliverableConstants.h"
#include "app/Form1.h"
#include "common/Programs.h"
#include "common/TestServices.h"
#include "support/TestPrefix.h"
#include "common/TestFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

// The real main window of one program over a temporary prefix with the engine
// installed (C:\Windows, the encoder folder, the program folder C:\Program Files\Vidmora
// with the shipped profiles of both programs), scripted message boxes, a set clock and
// a program starter that records what it is asked to start. The load step is left to
// the test.
class StartupWindow {
public:
    explicit StartupWindow(const Deliverable& deliverable);
    ~StartupWindow();

    Form1& form() { return *m_form; }
    const moratest::TestPrefix& prefix() const { return m_prefix; }
    const DriveMap& drives() const { return m_prefix.drives(); }
    Services& services() { return m_services; }
    ScriptedMessageBoxes& boxes() { return m_boxes; }
    RecordingProgramStarter& starter() { return m_starter; }

    // A new window of the same or the other program over the same prefix: the next
    // program start.
    void restart(const Deliverable& deliverable);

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

inline const QString programFolder = QStringLiteral("C:\\Program Files\\Vidmora");
inline const QString vidmoraSettings = programFolder + QStringLiteral("\\profile.txt");
inline const QString sonmoraSettings = programFolder + QStringLiteral("\\profile2.txt");
inline const QString engineFile =
    QStringLiteral("C:\\Program Files\\Windows Media Components\\Encoder\\WMEncEng.dll");
inline const QString browserProgram = QStringLiteral("C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE");
inline const QString downloadAddress =
    QStringLiteral("http://www.microsoft.com/downloads/details.aspx?FamilyID=5691ba02-e496-465a-bba9-b2f1182cdf24"
                   "&displaylang=en");
