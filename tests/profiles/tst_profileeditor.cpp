// The profile editor, driven through its widgets: a profile made there is listed by
// the engine and encoded with; wrong fields are refused with a message; edit, copy,
// delete, unsaved changes, unreadable files and a save that cannot complete.
#include "EditorPrompts.h"
#include "ProfileEditorWindow.h"
#include "moraengine/EngineApi.h"
#include "moraengine/ProfileFormat.h"
#include "helpers/MediaCheck.h"
#include "helpers/MediaFixtures.h"
#include "helpers/ReadOnlyFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include "app/accessible/ToolkitAccessibility.h"
#include <QAccessible>

#include <chrono>
#include <thread>

using profileeditor::Answer;
using profileeditor::ProfileEditorWindow;

namespace {

// Takes the place of the message boxes: texts are recorded instead of shown, and questions are
// answered at once, so no test waits for a dialog.
class ScriptedPrompts : public profileeditor::EditorPrompts {
public:
    void tell(QWidget*, const QString& text) override { told.append(text); }
    Answer ask(QWidget*, const QString& text, bool) override
    {
        // Answers are used up from the front. A question the test did not prepare for gets Cancel
        // and is still recorded in asked.
        asked.append(text);
        return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
    }

    QStringList told;
    QStringList asked;
    // Fill this before the click that raises the question, in the order in which the questions
    // come.
    QList<Answer> answers;
};

// The editor over a temporary Profiles folder, shown and active so that focus can be seen.
class Editor {
public:
    Editor()
    {
        window = std::make_unique<ProfileEditorWindow>(folder.path(), prompts);
        window->show();
        window->activateWindow();
        // The run ends here, because without an active window the later checks of the keyboard
        // focus would mean nothing.
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("the editor window did not become active");
    }

    QString file(const QString& name) const { return folder.filePath(name); }
    // Hidden files count too, so a temporary file left behind by a save would show up in the
    // comparisons. The names come sorted, which the expected lists rely on.
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // The order of these members matters: they are destroyed in reverse, so the window goes first,
    // while the folder and the prompts it was given still exist.
    QTemporaryDir folder;
    ScriptedPrompts prompts;
    std::unique_ptr<ProfileEditorWindow> window;
};

void click(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces the text of an entry field as a user does: select all, then type.
void retype(QLineEdit* edit, const QString& text)
{
    // The old text is deleted before the typing, so an empty text really leaves the field empty,
    // as the "audience empty" row needs.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Item rectangles are in the coordinates of the viewport, so the click is sent to the viewport and
// not to the list itself.
void clickRow(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    QVERIFY(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

void choose(QComboBox* box, const QVariant& data)
{
    // The entry is found by its data, such as 22050, so the tests do not depend on how the list
    // words it.
    const int index = box->findData(data);
    QVERIFY(index >= 0);
    box->setFocus();
    // Keyboard steps from the first entry, as a user picks in a closed list.
    QTest::keyClick(box, Qt::Key_Home);
    // Home stands on entry 0, so the index is also the number of Down presses: index 2 takes two.
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentIndex(), index);
}

// The fields that are not set keep the defaults of ProfileData. Several tests compare a whole
// saved profile with this one, so a change here also changes what they expect. With 200 Kbps of
// video, the audience rate is 200000 + 32000 = 232000.
moraengine::ProfileData sample(const std::string& name, int videoKbps = 200)
{
    moraengine::ProfileData profile;
    profile.name = name;
    profile.description = "for the tests";
    profile.hasVideo = true;
    profile.video = {320, 240, 15.0, videoKbps * 1000};
    profile.hasAudio = true;
    profile.audio = {32000, 22050, 2};
    profile.audienceBitRate = videoKbps * 1000 + 32000;
    return profile;
}

void writeSample(const QString& path, const moraengine::ProfileData& profile)
{
    // encodeName() turns the path into the bytes the file system uses, which is what a std::string
    // path has to hold.
    moraengine::saveProfileFile(QFile::encodeName(path).toStdString(), profile);
}

moraengine::ProfileData readBack(const QString& path)
{
    return moraengine::readProfileFile(QFile::encodeName(path).toStdString());
}

struct EngineEncode {
    std::string error;
    int referenceBitRate = 0;
};

// The engine on its own, over the folder: lists the profile by name and encodes the clip.
EngineEncode encodeWithEngine(const QString& profilesFolder, const std::string& profileName, const QString& output,
                              bool* listed)
{
    EngineEncode result;
    std::unique_ptr<moraengine::Engine> engine(MoraEngineCreate());
    // Declared after the engine, so it is released before the engine that created it.
    std::unique_ptr<moraengine::Encoder> encoder = engine->createEncoder(QFile::encodeName(profilesFolder).toStdString());
    *listed = false;
    moraengine::ProfileData chosen;
    // The encode uses the profile as the engine read it from the folder, not the values the test
    // typed; the first one with the name is taken.
    for (const moraengine::ProfileData& profile : encoder->profiles()) {
        if (profile.name == profileName) {
            chosen = profile;
            *listed = true;
            break;
        }
    }
    // The error stays empty in this case, so callers must check listed before they trust the
    // result.
    if (!*listed)
        return result;
    try {
        const std::string input = QFile::encodeName(moratest::mediaFixture(moratest::Fixture::Avi)).toStdString();
        auto group = encoder->addSourceGroup("SG_1");
        group->addSource(moraengine::SourceType::Video)->setInput(input);
        group->addSource(moraengine::SourceType::Audio)->setInput(input);
        group->setProfile(chosen);
        encoder->setOutputFile(QFile::encodeName(output).toStdString());
        encoder->prepareToEncode();
        encoder->start();
        // The time limit keeps an encode that never stops from hanging the test. The steady clock
        // is not moved by changes of the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (encoder->state() != moraengine::EncoderState::Stopped && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        result.error = encoder->lastError();
        result.referenceBitRate = encoder->statistics().referenceBitRate;
    } catch (const moraengine::EngineError& e) {
        // A failure in the set-up or at the start ends up in the same field as an error of the
        // encoder, so the caller has one place to look.
        result.error = e.what();
    }
    return result;
}

} // namespace

class ProfileEditorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void profileMadeInTheWindowIsListedAndEncodedByTheEngine();
    void wrongFieldIsRefusedWithAMessage_data();
    void wrongFieldIsRefusedWithAMessage();
    void profileWithoutStreamsIsRefused();
    void nameOfAnotherProfileIsRefused_data();
    void nameOfAnotherProfileIsRefused();
    void editReplacesTheFileWhole();
    void failingSaveKeepsTheOldFileAndSaysWhy();
    void copyBecomesAProfileOfItsOwnWhenSaved();
    void copiesAndTheirFilesAreNumberedAfterTheWholeName_data();
    void copiesAndTheirFilesAreNumberedAfterTheWholeName();
    void deleteAsksFirst();
    void unsavedChangesAreNotLostWhenChoosingAnother();
    void unreadableFileIsListedAndCanBeDeleted();
    void dropDownListsAreReadWithTheirEntry_data();
    void dropDownListsAreReadWithTheirEntry();
    void saveLeavesTheScreenReaderOnTheFocus();
};

// Qt Test runs this once before the other slots and skips them when it fails, so a missing clip is
// reported once and not as a failed encode.
void ProfileEditorTest::initTestCase()
{
    QVERIFY(QFile::exists(moratest::mediaFixture(moratest::Fixture::Avi)));
}

// Follows one profile the whole way: typed into the fields, saved to a file, listed by an engine
// of its own, and finally found again in the size and sound of the encoded clip.
void ProfileEditorTest::profileMadeInTheWindowIsListedAndEncodedByTheEngine()
{
    Editor editor;
    ProfileEditorWindow& w = *editor.window;
    click(w.newButton);
    QTest::keyClicks(w.nameEdit, QStringLiteral("Handheld Test"));
    retype(w.widthEdit, QStringLiteral("208"));
    retype(w.heightEdit, QStringLiteral("160"));
    retype(w.frameRateEdit, QStringLiteral("12.5"));
    retype(w.videoBitRateEdit, QStringLiteral("150"));
    retype(w.audioBitRateEdit, QStringLiteral("32"));
    choose(w.sampleRateBox, 22050);
    choose(w.channelsBox, 1);
    choose(w.modeBox, static_cast<int>(moraengine::RateControl::VBR));
    click(w.audienceFromStreamsButton);
    // The button adds up the two streams: 150 + 32 = 182 Kbps.
    QCOMPARE(w.audienceEdit->text(), QStringLiteral("182"));
    click(w.saveButton);

    // Checked before the files, so that a refused save shows the text of the refusal rather than
    // just a missing file.
    QCOMPARE(editor.prompts.told, QStringList());
    QCOMPARE(editor.files(), QStringList{QStringLiteral("Handheld Test.prx")});
    QCOMPARE(w.profileList->currentItem()->text(), QStringLiteral("Handheld Test"));
    QVERIFY(!w.hasUnsavedChanges());

    // The fields take Kbps and the file holds bits per second: 150 is saved as 150000, and the
    // audience rate 182 as 182000.
    const moraengine::ProfileData saved = readBack(editor.file(QStringLiteral("Handheld Test.prx")));
    QCOMPARE(saved.video.width, 208);
    QCOMPARE(saved.video.height, 160);
    QCOMPARE(saved.video.frameRate, 12.5);
    QCOMPARE(saved.video.bitRate, 150000);
    QCOMPARE(saved.audio.sampleRate, 22050);
    QCOMPARE(saved.audio.channels, 1);
    QVERIFY(saved.mode == moraengine::RateControl::VBR);
    QCOMPARE(saved.audienceBitRate, 182000);

    // A folder of its own for the output, apart from the profiles the engine lists.
    QTemporaryDir outputs;
    const QString output = outputs.filePath(QStringLiteral("out.wmv"));
    bool listed = false;
    const EngineEncode encoded = encodeWithEngine(editor.folder.path(), "Handheld Test", output, &listed);
    QVERIFY(listed);
    QCOMPARE(QString::fromStdString(encoded.error), QString());
    QCOMPARE(encoded.referenceBitRate, 182000);
    const moratest::MediaFacts facts = moratest::probeMedia(output);
    QVERIFY2(facts.readable, qPrintable(facts.error));
    // Both streams must be present before their facts are read through the pointers below.
    QVERIFY(facts.video && facts.audio);
    QCOMPARE(facts.video->width, 208);
    QCOMPARE(facts.video->height, 160);
    QCOMPARE(facts.audio->channels, 1);
    QCOMPARE(facts.audio->sampleRate, 22050);
}

// The field is the object name by which the test finds the widget, and the message has to match in
// full. A row puts one wrong entry into an otherwise acceptable new profile, so exactly one
// message is expected.
void ProfileEditorTest::wrongFieldIsRefusedWithAMessage_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    // Blanks alone do not count as a name.
    QTest::newRow("no name") << "nameEdit" << "   " << "The profile needs a name.";
    // 321 lies within 16 to 4096, so this row shows that oddness alone is refused, with a message
    // of its own.
    QTest::newRow("odd width") << "widthEdit" << "321" << "The video width must be an even number of pixels (321 is odd).";
    QTest::newRow("width too small") << "widthEdit" << "8"
                                     << "The video width must be a whole number of pixels from 16 to 4096.";
    QTest::newRow("height not a number") << "heightEdit" << "abc"
                                         << "The video height must be a whole number of pixels from 16 to 4096.";
    QTest::newRow("height too large") << "heightEdit" << "5000"
                                      << "The video height must be a whole number of pixels from 16 to 4096.";
    QTest::newRow("fractional height") << "heightEdit" << "240.5"
                                       << "The video height must be a whole number of pixels from 16 to 4096.";
    QTest::newRow("frame rate zero") << "frameRateEdit" << "0"
                                     << "The frame rate must be a number of frames per second from 1 to 120.";
    // One below the lower limit of 8.
    QTest::newRow("video rate too low") << "videoBitRateEdit" << "7"
                                        << "The video bit rate must be a number of Kbps from 8 to 50000.";
    QTest::newRow("audio rate too high") << "audioBitRateEdit" << "500"
                                         << "The audio bit rate must be a number of Kbps from 24 to 384.";
    // Here the message quotes what was typed, while the empty field in the next row gets the plain
    // sentence. The upper limit 50384 is the sum of the highest video and audio rates, 50000 and
    // 384.
    QTest::newRow("audience not a number") << "audienceEdit" << "fast"
                                           << "\"fast\" is not a number. The audience bit rate must be a number of Kbps "
                                              "from 1 to 50384.";
    QTest::newRow("audience empty") << "audienceEdit" << ""
                                    << "The audience bit rate must be a number of Kbps from 1 to 50384.";
}

void ProfileEditorTest::wrongFieldIsRefusedWithAMessage()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    Editor editor;
    ProfileEditorWindow& w = *editor.window;
    click(w.newButton);
    QTest::keyClicks(w.nameEdit, QStringLiteral("Almost Right"));
    auto* edit = w.findChild<QLineEdit*>(field);
    // Guards against a row that names a field which does not exist; retype() would otherwise work
    // on a null pointer.
    QVERIFY(edit);
    retype(edit, typed);
    // The focus is moved away first, so that the last check proves the refusal brought it to the
    // wrong field. In the "no name" row both are the same widget.
    w.nameEdit->setFocus();
    click(w.saveButton);

    QCOMPARE(editor.prompts.told, QStringList{message});
    QCOMPARE(editor.files(), QStringList());
    QVERIFY(w.hasUnsavedChanges());
    // The cursor goes where the correction is to be made.
    QCOMPARE(QApplication::focusWidget(), edit);
}

void ProfileEditorTest::profileWithoutStreamsIsRefused()
{
    Editor editor;
    ProfileEditorWindow& w = *editor.window;
    // New is not clicked here: an editor opened over an empty folder takes a name straight away.
    QTest::keyClicks(w.nameEdit, QStringLiteral("Nothing To Play"));
    // The check box of a group stands for its stream, so with both unticked there is nothing left
    // to encode.
    w.videoGroup->setChecked(false);
    w.audioGroup->setChecked(false);
    click(w.saveButton);
    QCOMPARE(editor.prompts.told,
             QStringList{QStringLiteral("The profile needs a video stream, an audio stream or both.")});
    QCOMPARE(editor.files(), QStringList());
}

void ProfileEditorTest::nameOfAnotherProfileIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a profile of the folder") << "First";
    // The encoder's own profiles have no file in the folder, yet their names are taken as well.
    QTest::newRow("one of the encoder's own") << "Audio CD quality (128 Kbps)";
}

void ProfileEditorTest::nameOfAnotherProfileIsRefused()
{
    QFETCH(QString, name);
    Editor editor;
    writeSample(editor.file(QStringLiteral("a.prx")), sample("First"));
    writeSample(editor.file(QStringLiteral("b.prx")), sample("Second"));
    ProfileEditorWindow& w = *editor.window;
    // The files were written after the window had opened, so the list has to be read again before
    // they can be picked.
    click(w.refreshButton);
    clickRow(w.profileList, 1);
    // Makes sure that row 1 is the second profile before its name is changed.
    QCOMPARE(w.nameEdit->text(), QStringLiteral("Second"));

    retype(w.nameEdit, name);
    click(w.saveButton);
    QCOMPARE(editor.prompts.told,
             QStringList{QStringLiteral("There is already a profile named \"%1\". Choose another name.").arg(name)});
    // The refusal must come before anything is written, so the file still holds the old name.
    QCOMPARE(readBack(editor.file(QStringLiteral("b.prx"))).name, std::string("Second"));
}

void ProfileEditorTest::editReplacesTheFileWhole()
{
    Editor editor;
    writeSample(editor.file(QStringLiteral("Edit Me.prx")), sample("Edit Me", 200));
    ProfileEditorWindow& w = *editor.window;
    click(w.refreshButton);
    // No row is clicked: refreshing shows the first profile by itself.
    QCOMPARE(w.nameEdit->text(), QStringLiteral("Edit Me"));
    QCOMPARE(w.videoBitRateEdit->text(), QStringLiteral("200"));

    retype(w.videoBitRateEdit, QStringLiteral("96.5"));
    QVERIFY(w.hasUnsavedChanges());
    click(w.saveButton);

    QCOMPARE(editor.prompts.told, QStringList());
    QCOMPARE(editor.files(), QStringList{QStringLiteral("Edit Me.prx")});
    // Only the video rate may differ, and 96.5 Kbps is 96500 bits per second. The audience rate
    // stays at 232000, since editing a stream does not recompute it; that takes the button.
    // Comparing the whole profile catches any other field the save might lose.
    moraengine::ProfileData expected = sample("Edit Me", 200);
    expected.video.bitRate = 96500;
    QCOMPARE(readBack(editor.file(QStringLiteral("Edit Me.prx"))), expected);
    QVERIFY(!w.hasUnsavedChanges());
}

void ProfileEditorTest::failingSaveKeepsTheOldFileAndSaysWhy()
{
    Editor editor;
    const QString path = editor.file(QStringLiteral("Kept.prx"));
    writeSample(path, sample("Kept", 200));
    QFile original(path);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // The raw bytes are kept, because the comparison after the failed save is about the file
    // itself and not just the profile it holds.
    const QByteArray before = original.readAll();
    original.close();
    ProfileEditorWindow& w = *editor.window;
    click(w.refreshButton);

    // Typed while the folder can still be written to; only the save itself falls into the block
    // below.
    retype(w.videoBitRateEdit, QStringLiteral("300"));
    {
        // The file is written beside the target first: a folder that takes no new file
        // makes the save fail.
        const ReadOnlyFolder readOnly(editor.folder.path(), editor.folder.path());
        click(w.saveButton);
    }

    // One message and no more, and it has to name the reason.
    QCOMPARE(editor.prompts.told.size(), 1);
    QVERIFY2(editor.prompts.told.first().contains(QLatin1String("cannot be written")), qPrintable(editor.prompts.told.first()));
    QVERIFY(QFile(path).open(QIODevice::ReadOnly));
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    // What the user typed is still there to be saved once the obstacle is gone.
    QCOMPARE(w.videoBitRateEdit->text(), QStringLiteral("300"));
    QVERIFY(w.hasUnsavedChanges());
}

void ProfileEditorTest::copyBecomesAProfileOfItsOwnWhenSaved()
{
    Editor editor;
    writeSample(editor.file(QStringLiteral("Original.prx")), sample("Original", 120));
    ProfileEditorWindow& w = *editor.window;
    click(w.refreshButton);

    click(w.copyButton);
    // The copy is shown under its new name at once but exists only in the window; the folder holds
    // a single file until Save.
    QCOMPARE(w.nameEdit->text(), QStringLiteral("Copy of Original"));
    QCOMPARE(editor.files().size(), 1);
    click(w.saveButton);

    QCOMPARE(editor.prompts.told, QStringList());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(editor.files(), (QStringList{QStringLiteral("Copy of Original.prx"), QStringLiteral("Original.prx")}));
    moraengine::ProfileData expected = sample("Copy of Original", 120);
    QCOMPARE(readBack(editor.file(QStringLiteral("Copy of Original.prx"))), expected);
    // The list has moved on from the original to the new profile.
    QCOMPARE(w.profileList->currentItem()->text(), QStringLiteral("Copy of Original"));
}

void ProfileEditorTest::copiesAndTheirFilesAreNumberedAfterTheWholeName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain name") << QStringLiteral("Original");
    // Placeholders of a text template in the name stay as they are.
    QTest::newRow("name holding %1 and %2") << QStringLiteral("Clip %1 of %2");
}

// A second copy of one profile is numbered, and so is its file when another profile's
// file has that name already.
void ProfileEditorTest::copiesAndTheirFilesAreNumberedAfterTheWholeName()
{
    QFETCH(QString, name);
    Editor editor;
    // Joined with + and not with arg(), so the expected text keeps any placeholders in the name.
    const QString secondCopy = QStringLiteral("Copy of ") + name + QStringLiteral(" (2)");
    writeSample(editor.file(name + QStringLiteral(".prx")), sample(name.toStdString(), 120));
    // The file name is that of the second copy, but the profile inside is called "Unrelated". The
    // profile name is therefore still free while the file name is taken.
    writeSample(editor.file(secondCopy + QStringLiteral(".prx")), sample("Unrelated", 150));
    ProfileEditorWindow& w = *editor.window;
    click(w.refreshButton);
    const auto chooseOriginal = [&] {
        // The original is looked up by its text, because its row can change once a copy has been
        // added to the list.
        const QList<QListWidgetItem*> found = w.profileList->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        clickRow(w.profileList, w.profileList->row(found.first()));
        QCOMPARE(w.nameEdit->text(), name);
    };

    // The first round saves "Copy of Original". In the second round that name is taken, so the
    // copy becomes "Copy of Original (2)".
    chooseOriginal();
    click(w.copyButton);
    click(w.saveButton);
    chooseOriginal();
    click(w.copyButton);
    QCOMPARE(w.nameEdit->text(), secondCopy);
    click(w.saveButton);

    QCOMPARE(editor.prompts.told, QStringList());
    // The profile name already ends in " (2)" and the file gets a number of its own after it:
    // "Copy of Original (2) (2).prx".
    const QString numberedFile = secondCopy + QStringLiteral(" (2).prx");
    QVERIFY2(editor.files().contains(numberedFile), qPrintable(editor.files().join(QLatin1String(", "))));
    QCOMPARE(readBack(editor.file(numberedFile)), sample(secondCopy.toStdString(), 120));
    // The file that had the name first must not be overwritten.
    QCOMPARE(readBack(editor.file(secondCopy + QStringLiteral(".prx"))).name, std::string("Unrelated"));
}

void ProfileEditorTest::deleteAsksFirst()
{
    Editor editor;
    writeSample(editor.file(QStringLiteral("Doomed.prx")), sample("Doomed"));
    ProfileEditorWindow& w = *editor.window;
    click(w.refreshButton);

    editor.prompts.answers = {Answer::No};
    click(w.deleteButton);
    QCOMPARE(editor.prompts.asked.size(), 1);
    // Only the beginning is compared, so the question may go on after the name.
    QVERIFY(editor.prompts.asked.first().startsWith(QLatin1String("Delete the profile \"Doomed\"?")));
    // After No the file must still be there; the same click with Yes then removes both the file
    // and its row.
    QCOMPARE(editor.files(), QStringList{QStringLiteral("Doomed.prx")});

    editor.prompts.answers = {Answer::Yes};
    click(w.deleteButton);
    QCOMPARE(editor.files(), QStringList());
    QCOMPARE(w.profileList->count(), 0);
}

// Clicking another row with unsaved changes raises the question. The same click is made twice,
// first answered with Cancel and then with Yes, so the second part starts from the state the first
// must have preserved.
void ProfileEditorTest::unsavedChangesAreNotLostWhenChoosingAnother()
{
    Editor editor;
    writeSample(editor.file(QStringLiteral("a.prx")), sample("A", 100));
    writeSample(editor.file(QStringLiteral("b.prx")), sample("B", 100));
    ProfileEditorWindow& w = *editor.window;
    click(w.refreshButton);
    QCOMPARE(w.nameEdit->text(), QStringLiteral("A"));
    retype(w.videoBitRateEdit, QStringLiteral("250"));

    // Cancel: stay on A with the typed value.
    editor.prompts.answers = {Answer::Cancel};
    clickRow(w.profileList, 1);
    QCOMPARE(editor.prompts.asked, QStringList{QStringLiteral("Save the changes to the profile \"A\"?")});
    // The click had asked for row 1, so the selection has to be put back to match the fields still
    // shown.
    QCOMPARE(w.profileList->currentRow(), 0);
    QCOMPARE(w.videoBitRateEdit->text(), QStringLiteral("250"));

    // Yes: A is saved, then B is shown.
    editor.prompts.answers = {Answer::Yes};
    clickRow(w.profileList, 1);
    // The typed 250 Kbps must be in the file of A, although B is the profile now shown.
    QCOMPARE(readBack(editor.file(QStringLiteral("a.prx"))).video.bitRate, 250000);
    QCOMPARE(w.profileList->currentRow(), 1);
    QCOMPARE(w.nameEdit->text(), QStringLiteral("B"));
    QVERIFY(!w.hasUnsavedChanges());
}

void ProfileEditorTest::unreadableFileIsListedAndCanBeDeleted()
{
    Editor editor;
    QFile broken(editor.file(QStringLiteral("broken.prx")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The text breaks off inside the name element, so it is not well-formed XML and no profile can
    // be read from it.
    broken.write("<encoderProfile formatVersion=\"1\"><name>half");
    broken.close();
    ProfileEditorWindow& w = *editor.window;
    click(w.refreshButton);

    QCOMPARE(w.profileList->count(), 1);
    // There is no profile name to show, so the row carries the file name with a note.
    QCOMPARE(w.profileList->item(0)->text(), QStringLiteral("broken.prx (cannot be read)"));
    QVERIFY(w.fileLabel->text().contains(QLatin1String("is not valid")));
    // With nothing read there is nothing to edit: the fields and Save are disabled, while Delete
    // below still has to work.
    QVERIFY(!w.nameEdit->isEnabled());
    QVERIFY(!w.saveButton->isEnabled());

    editor.prompts.answers = {Answer::Yes};
    click(w.deleteButton);
    QCOMPARE(editor.files(), QStringList());
}

// The first column is the object name of the box; the second is the name a screen reader should
// hear for it.
void ProfileEditorTest::dropDownListsAreReadWithTheirEntry_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name");
    QTest::newRow("mode") << "modeBox" << "Mode";
    QTest::newRow("picture layout") << "fitBox" << "Picture layout";
    QTest::newRow("sample rate") << "sampleRateBox" << "Sample rate";
    QTest::newRow("channels") << "channelsBox" << "Channels";
}

void ProfileEditorTest::dropDownListsAreReadWithTheirEntry()
{
    // A screen reader read "Mode: combo box" with no entry, and nothing when the arrows
    // changed it: the box reads as its entry, and its list is named after it.
    QFETCH(QString, box);
    QFETCH(QString, name);
    Editor editor;
    writeSample(editor.file(QStringLiteral("a.prx")), sample("A"));
    editor.window->refresh();
    auto* list = editor.window->findChild<QComboBox*>(box);
    QVERIFY(list);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
    QCOMPARE(accessible->role(), QAccessible::ComboBox);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    // The first and the last entry are tried in turn, through the same interface, so a value
    // remembered from the earlier entry would be noticed.
    for (int index : {0, list->count() - 1}) {
        list->setCurrentIndex(index);
        QCOMPARE(accessible->text(QAccessible::Value), list->currentText());
        // The entry must also be readable as text, from position 0 to the character count, and not
        // only as the value.
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), list->currentText());
    }
    // The drop-down view is an object of its own for a screen reader, so it needs its own name,
    // such as "Mode list".
    QCOMPARE(QAccessible::queryAccessibleInterface(list->view())->text(QAccessible::Name), name + QStringLiteral(" list"));
}

void ProfileEditorTest::saveLeavesTheScreenReaderOnTheFocus()
{
    // Save refills the profile list and makes the saved profile its current row; told as
    // the focus, that row took a screen reader away from the sample rate the keys still
    // change.
    Editor editor;
    writeSample(editor.file(QStringLiteral("a.prx")), sample("A"));
    writeSample(editor.file(QStringLiteral("b.prx")), sample("B"));
    editor.window->refresh();
    // Row 1 is B, so the save has to make a row other than the first the current one again.
    clickRow(editor.window->profileList, 1);
    choose(editor.window->sampleRateBox, 44100);
    QVERIFY(editor.window->sampleRateBox->hasFocus());
    // As Alt+S presses Save: the focus stays where it is.
    editor.window->saveButton->click();
    // Shows that the save really took place; otherwise the focus checks below would prove nothing.
    QCOMPARE(readBack(editor.file(QStringLiteral("b.prx"))).audio.sampleRate, 44100);
    QVERIFY(editor.window->sampleRateBox->hasFocus());
    // The focus event for the saved profile's row is built by hand, with the row number as the
    // child, and put to the filter directly. It must be turned down, since the keyboard focus is
    // on the sample rate box.
    QAccessibleEvent rowFocus(editor.window->profileList, QAccessible::Focus);
    rowFocus.setChild(editor.window->profileList->currentRow());
    QVERIFY(!ToolkitAccessibility::wanted(&rowFocus));
    // The keys still work on the box after the save: one step down from 44100 is 48000.
    QTest::keyClick(editor.window->sampleRateBox, Qt::Key_Down);
    QCOMPARE(editor.window->sampleRateBox->currentData().toInt(), 48000);
}

QTEST_MAIN(ProfileEditorTest)
#include "tst_profileeditor.moc"
