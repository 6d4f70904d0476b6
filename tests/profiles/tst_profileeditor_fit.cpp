// The profile editor's picture layout: a profile's choice to keep the picture's shape or
// stretch it is shown, changed by the user, saved in the file, and told by the engine's
// description of the profile.
#include "EditorPrompts.h"
#include "ProfileEditorWindow.h"
#include "moraengine/ProfileFormat.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using moraengine::PictureFit;
using profileeditor::Answer;
using profileeditor::ProfileEditorWindow;

// The data columns below keep a PictureFit in Qt's meta type system, so the type is declared to it
// here, at global scope and ahead of the first addColumn.
Q_DECLARE_METATYPE(moraengine::PictureFit)

namespace {

// Takes the place of real dialogs, so no test waits on one. Messages are collected in told, and a
// question is always answered with Cancel. The window gets it by reference, so it has to be
// created before the window and outlive it.
class QuietPrompts : public profileeditor::EditorPrompts {
public:
    void tell(QWidget*, const QString& text) override { told.append(text); }
    Answer ask(QWidget*, const QString&, bool) override { return Answer::Cancel; }

    QStringList told;
};

moraengine::ProfileData sample(PictureFit fit)
{
    moraengine::ProfileData profile;
    profile.name = "Layout";
    profile.hasVideo = true;
    profile.video = {320, 240, 20.0, 250000};
    profile.video.fit = fit;
    profile.hasAudio = true;
    profile.audio = {32000, 22050, 2};
    // The sum of the two streams: 250000 for the picture and 32000 for the sound.
    profile.audienceBitRate = 282000;
    return profile;
}

QByteArray fileText(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so the caller's search for the attribute
    // fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ProfileEditorFitTest : public QObject {
    Q_OBJECT

private slots:
    // Both directions are needed: with one row alone, a window that ignored the stored choice and
    // always started at the same entry could pass.
    void choiceIsShownChangedAndSaved_data()
    {
        QTest::addColumn<PictureFit>("stored");
        QTest::addColumn<PictureFit>("chosen");
        QTest::addColumn<QByteArray>("attribute");
        QTest::addColumn<QString>("described");
        QTest::newRow("keep to stretch") << PictureFit::KeepShape << PictureFit::Stretch << QByteArray("fit=\"stretch\"")
                                         << "picture stretched to fill the frame";
        QTest::newRow("stretch to keep") << PictureFit::Stretch << PictureFit::KeepShape << QByteArray("fit=\"keep\"")
                                         << "picture keeps its shape (black bars)";
    }

    void choiceIsShownChangedAndSaved()
    {
        QFETCH(PictureFit, stored);
        QFETCH(PictureFit, chosen);
        QFETCH(QByteArray, attribute);
        QFETCH(QString, described);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Layout.prx"));
        // Written before the window is made, because the window must find the profile in its
        // folder. No step below selects it.
        moraengine::saveProfileFile(QFile::encodeName(path).toStdString(), sample(stored));
        QuietPrompts prompts;
        ProfileEditorWindow window(folder.path(), prompts);
        window.show();

        QCOMPARE(window.fitBox->currentData().toInt(), int(stored));
        window.fitBox->setFocus();
        // The arrow keys rely on the order in the box: KeepShape stands directly above Stretch.
        QTest::keyClick(window.fitBox, chosen == PictureFit::Stretch ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(window.fitBox->currentData().toInt(), int(chosen));
        QVERIFY(window.hasUnsavedChanges());
        QTest::mouseClick(window.saveButton, Qt::LeftButton);
        // An empty list means that saving reported nothing.
        QCOMPARE(prompts.told, QStringList());

        // The raw text is checked as well as the parsed profile, since a writer and reader that
        // agreed on a wrong attribute would still pass the round trip.
        QVERIFY(fileText(path).contains(attribute));
        const moraengine::ProfileData saved = moraengine::readProfileFile(QFile::encodeName(path).toStdString());
        QCOMPARE(saved.video.fit, chosen);
        QVERIFY(QString::fromStdString(moraengine::describeProfile(saved)).contains(described));
    }

    // Files without the choice, as every profile before it, keep the picture's shape.
    void fileWithoutTheChoiceKeepsTheShape()
    {
        const moraengine::ProfileData profile = moraengine::parseProfile(
            "<encoderProfile formatVersion=\"1\"><name>Old</name><audience bitRate=\"282000\" mode=\"CBR\"/>"
            "<video width=\"320\" height=\"240\" frameRate=\"20\" bitRate=\"250000\"/></encoderProfile>");
        QCOMPARE(profile.video.fit, PictureFit::KeepShape);
        // A missing fit has a default, but an unknown value such as "zoom" must be refused rather
        // than read as that default.
        QVERIFY_THROWS_EXCEPTION(moraengine::ProfileFormatError,
                                 moraengine::parseProfile(
                                     "<encoderProfile formatVersion=\"1\"><name>Odd</name><audience bitRate=\"282000\" "
                                     "mode=\"CBR\"/><video width=\"320\" height=\"240\" frameRate=\"20\" "
                                     "bitRate=\"250000\" fit=\"zoom\"/></encoderProfile>"));
    }
};

QTEST_MAIN(ProfileEditorFitTest)
#include "tst_profileeditor_fit.moc"
