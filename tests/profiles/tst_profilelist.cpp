// The profile list: a pick applies the profile to "SG_1" (seen in what the engine
// encodes), the reload rebuilds the binding, the estimate follows a pick, failures are
// reported and the window keeps running; the Current Profile view.
#include "ProfilesWindow.h"

#include "app/controls/FileListBox.h"
#include "platform/PlatformError.h"
#include "helpers/MediaFixtures.h"
#include "helpers/Programs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using moratest::Fixture;

namespace {

// Picked like a profile, but starts a reload. The text must equal the list's entry exactly, and it
// is expected as the last entry.
const QString reloadEntry = QStringLiteral("<reload profile collection>");

// Builds a sound-only profile. The rate comes in Kbps and is stored in bits per second: 48 becomes
// 48000, both for the sound and for the whole audience, as there is no picture to add.
moraengine::ProfileData audioProfile(const QString& name, int kbps)
{
    moraengine::ProfileData profile;
    profile.name = name.toStdString();
    profile.mode = moraengine::RateControl::CBR;
    profile.hasAudio = true;
    profile.audio = {kbps * 1000, 44100, 2};
    profile.audienceBitRate = kbps * 1000;
    return profile;
}

// The profiles that the tests pick, in the encoder's Profiles folder before start-up.
void writeTestProfiles(const moratest::TestPrefix& prefix)
{
    const QString folder = prefix.profilesFolder();
    // The last two numbers are the picture and sound rates in Kbps. Later expectations depend on
    // their sum, here 64 + 32 = 96, so a change here must be carried into the encode, estimate and
    // description tests.
    writeProfile(folder, QStringLiteral("Test Small.prx"), videoProfile(QStringLiteral("Test Small"), 176, 144, 64, 32));
    writeProfile(folder, QStringLiteral("Test Large.prx"), videoProfile(QStringLiteral("Test Large"), 320, 240, 400, 64));
    // Two files that give one name: the collection lists both, "a" first.
    writeProfile(folder, QStringLiteral("a twin.prx"), videoProfile(QStringLiteral("Twin"), 160, 120, 48, 32));
    // Differs from the first Twin in size and rate, so that an encode shows which of the two was
    // applied; the name alone cannot.
    writeProfile(folder, QStringLiteral("b twin.prx"), videoProfile(QStringLiteral("Twin"), 320, 240, 300, 32));
    writeProfile(folder, QStringLiteral("Test Sound.prx"), audioProfile(QStringLiteral("Test Sound"), 48));
}

// Shows the fixtures' folder in File1 and clicks the AVI clip there.
bool clickClip(ProfilesWindow& window)
{
    FileListBox* list = window.form().File1;
    const QFileInfo clip(moratest::mediaFixture(Fixture::Avi));
    // The list box works with Windows paths, so the fixture's host path is translated through the
    // window's own drive mapping.
    list->setPath(window.prefix().drives().toWindowsPath(clip.absolutePath()));
    const QList<QListWidgetItem*> found = list->findItems(clip.fileName(), Qt::MatchFixedString);
    if (found.isEmpty())
        return false;
    // An item outside the visible part has a rectangle outside the viewport, and the click would
    // miss it.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found.first()).center());
    // Success is judged by what the list box reports as its file, not by the click having been
    // sent.
    return list->FileName() == clip.fileName();
}

// Reads a name by its zero-based position, so index must stay below Count().
QString collectionName(const Form1& form, int index)
{
    return form.objProfiles->Item(index)->Name();
}

} // namespace

// Each test that opens a window makes its own ProfilesWindow, acts through its pick() or the
// form's menu, then reads the form's fields and the recorded message boxes. Boxes are often
// cleared just before the step under test, so that the later check covers that step alone. Where
// the applied profile matters, the test encodes the clip through the form's binding and examines
// the result instead of trusting the list's text.
class ProfileListTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pickAppliesThatProfileToTheSourceGroup_data();
    void pickAppliesThatProfileToTheSourceGroup();
    void reloadListsAnAddedProfileAndAppliesNone_data();
    void reloadListsAnAddedProfileAndAppliesNone();
    void estimateFollowsAPickWhileCalculateFileSizeIsChecked();
    void noEstimateWhileCalculateFileSizeIsUnchecked();
    void failingEstimateIsIgnoredAndThePointerRestored();
    void failingReloadIsReportedAndTheWindowKeepsRunning();
    void currentProfileShowsNameAndTheEnginesDescription();
    void currentProfileWithoutAProfileSaysSo();
    void currentProfileWhenTheProfileManagerFails();

private:
    // Shared by the encoding tests and removed with the test object. Each output name carries the
    // program name plus a row tag or "reload", which keeps the tests from writing over each
    // other's files.
    QTemporaryDir m_outputs;
};

void ProfileListTest::initTestCase()
{
    // Made once, before the first window, so no test waits on the ffmpeg program.
    QVERIFY(QFileInfo::exists(moratest::mediaFixture(Fixture::Avi)));
    // A failure in initTestCase makes Qt Test skip the remaining tests, so none of them runs
    // without a place for its output.
    QVERIFY(m_outputs.isValid());
}

void ProfileListTest::pickAppliesThatProfileToTheSourceGroup_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("width");   // 0: no picture
    QTest::addColumn<int>("height");
    // In bits per second, picture and sound together: Test Large gives 400 + 64 Kbps, hence
    // 464000.
    QTest::addColumn<int>("referenceBitRate");

    QTest::newRow("small picture, low rate") << "Vidmora" << "Test Small" << 176 << 144 << 96000;
    QTest::newRow("large picture, high rate") << "Vidmora" << "Test Large" << 320 << 240 << 464000;
    // The twin from "a twin.prx" must win: 160 x 120 at 48 + 32 = 80 Kbps. The other one would
    // give 320 x 240 at 332 Kbps.
    QTest::newRow("first of two equal names") << "Vidmora" << "Twin" << 160 << 120 << 80000;
    QTest::newRow("a built-in profile") << "Vidmora" << "Video for portable devices (320 x 240, 350 Kbps)" << 320 << 240
                                        << 350000;
    // The same AVI clip is the source here, so the sound profile must yield an output without any
    // picture.
    QTest::newRow("audio program, sound profile") << "Sonmora" << "Test Sound" << 0 << 0 << 48000;
}

void ProfileListTest::pickAppliesThatProfileToTheSourceGroup()
{
    QFETCH(QString, program);
    QFETCH(QString, entry);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, referenceBitRate);

    ProfilesWindow window(byTitle(program), ProfilesWindow::Start::Load);
    writeTestProfiles(window.prefix());
    // The profiles were written after start-up: the reload brings them in, then the pick.
    QVERIFY(window.pick(reloadEntry));
    // Drops whatever the start and the reload recorded, so the emptiness check below speaks only
    // for the pick.
    window.boxes().clear();
    QVERIFY(window.pick(entry));

    Form1& form = window.form();
    QVERIFY(window.boxes().boxes().isEmpty());
    QCOMPARE(form.Combo1->currentText(), entry);
    // The box's text and the profile object are set separately and must agree. For the Twin row
    // this still does not tell which file was used; the encode below does.
    QCOMPARE(form.objProfile->Name(), entry);

    const QString output = m_outputs.filePath(QStringLiteral("%1 %2.out").arg(program, QTest::currentDataTag()));
    const EncodeResult encoded = encodeWithBinding(form, moratest::mediaFixture(Fixture::Avi), output);
    QCOMPARE(encoded.error, QString());
    QCOMPARE(encoded.referenceBitRate, referenceBitRate);
    QVERIFY2(encoded.output.readable, qPrintable(encoded.output.error));
    // Compared before the size is read, because a failed QCOMPARE leaves the function and so keeps
    // the empty optional from being dereferenced.
    QCOMPARE(encoded.output.video.has_value(), width > 0);
    if (width > 0) {
        QCOMPARE(encoded.output.video->width, width);
        QCOMPARE(encoded.output.video->height, height);
    }
}

void ProfileListTest::reloadListsAnAddedProfileAndAppliesNone_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("Vidmora") << "Vidmora";
    QTest::newRow("Sonmora") << "Sonmora";
}

void ProfileListTest::reloadListsAnAddedProfileAndAppliesNone()
{
    QFETCH(QString, program);
    // The one switch between the two programs: it chooses the added profile's kind, whether a
    // video source is expected, and the expected rate.
    const bool video = program == QLatin1String("Vidmora");
    ProfilesWindow window(byTitle(program), ProfilesWindow::Start::Load);
    Form1& form = window.form();
    window.boxes().clear();

    // Something applied to the old group, so that "applies none" means something.
    const QString firstBuiltin = window.entries().first();
    QVERIFY(window.pick(firstBuiltin));

    const QString added = QStringLiteral("Added After Start");
    writeProfile(window.prefix().profilesFolder(), QStringLiteral("Added.prx"),
                 video ? videoProfile(added, 192, 144, 100, 32) : audioProfile(added, 64));
    // Writing the file must not change the list by itself; otherwise the reload would prove
    // nothing.
    QVERIFY(!window.entries().contains(added));

    // Held weakly on purpose. A shared pointer here would keep the old encoder alive, and the
    // expired() check after the reload could never succeed.
    const std::weak_ptr<wm::WMEncoder> oldEncoder = form.Encoder;
    QVERIFY(window.pick(reloadEntry));
    QVERIFY(window.boxes().boxes().isEmpty());

    // The old encoder object is released, and a new binding stands in its place.
    QVERIFY(oldEncoder.expired());
    QVERIFY(form.Encoder);
    QVERIFY(form.objSourceGroups);
    QVERIFY(form.objSourceGroup);
    QVERIFY(form.objAudioSource);
    // Only Vidmora binds a video source; for Sonmora the pointer must stay empty.
    QCOMPARE(bool(form.objVideoSource), video);

    // The engine's four profiles, then the folder's one file, then the reload entry.
    const QStringList expected = {QStringLiteral("Video for broadband (640 x 480, 1128 Kbps)"),
                                  QStringLiteral("Video for portable devices (320 x 240, 350 Kbps)"),
                                  QStringLiteral("Audio CD quality (128 Kbps)"),
                                  QStringLiteral("Audio FM radio quality (64 Kbps)"), added};
    QStringList collection;
    for (int i = 0; i < form.objProfiles->Count(); ++i)
        collection.append(collectionName(form, i));
    QCOMPARE(collection, expected);
    QVERIFY(expected.contains(added));
    // The box shows the collection in the same order, with the reload entry after it.
    QCOMPARE(window.entries(), expected + QStringList{reloadEntry});
    // An empty text means that no entry is selected after the reload.
    QCOMPARE(form.Combo1->currentText(), QString());
    // The fill leaves the last profile of the collection in hand.
    QCOMPARE(form.objProfile->Name(), added);

    // No profile on the new group: the engine refuses to prepare.
    const QString output = m_outputs.filePath(program + QStringLiteral(" reload.out"));
    // Has to run before the next pick, which gives the group a profile.
    const EncodeResult unprofiled = encodeWithBinding(form, moratest::mediaFixture(Fixture::Avi), output);
    QVERIFY2(unprofiled.error.contains(QLatin1String("No profile is set")), qPrintable(unprofiled.error));

    // The new profile can be picked, and the new encoder's events reach the window.
    QVERIFY(window.pick(added));
    // Reset so that the true awaited below must come from this encode's events, not from earlier
    // ones.
    form.blnStopped = false;
    const EncodeResult encoded = encodeWithBinding(form, moratest::mediaFixture(Fixture::Avi), output);
    QCOMPARE(encoded.error, QString());
    // Added.prx holds 100 + 32 Kbps for Vidmora and 64 Kbps of sound for Sonmora.
    QCOMPARE(encoded.referenceBitRate, video ? 132000 : 64000);
    // A missing picture counts as width 0, so the comparison fails instead of reading an empty
    // optional.
    if (video)
        QCOMPARE(encoded.output.video ? encoded.output.video->width : 0, 192);
    // Waits while events are processed, since the stop may reach the form after the encode call
    // has returned.
    QTRY_VERIFY(form.blnStopped);
    QCOMPARE(form.windowTitle(), program + QStringLiteral(" - stopped"));
}

void ProfileListTest::estimateFollowsAPickWhileCalculateFileSizeIsChecked()
{
    ProfilesWindow window(vidmoraConstants());
    Form1& form = window.form();
    writeTestProfiles(window.prefix());
    QVERIFY(window.pick(reloadEntry));

    // The estimate needs a clip to measure, so one is selected before the pick.
    QVERIFY(clickClip(window));
    form.mnuRecalc->trigger();
    QVERIFY(form.mnuRecalc->isChecked());
    // Both labels start in the opposite of the expected state, so the checks after the pick show
    // that it swapped them.
    form.Label5->hide();
    form.Label6->show();
    window.boxes().clear();

    // The clip's 4 s at Test Small's 96 Kbps (64 + 32) make 48 kB; at Test Large's
    // 464 Kbps (400 + 64), 232 kB.
    QVERIFY(window.pick(QStringLiteral("Test Small")));
    // The clip's length is read in the background the first time: the figure follows.
    QTRY_COMPARE(form.Label5->text(), QStringLiteral("expected file size: 48 kB"));
    QVERIFY(form.Label5->isVisibleTo(&form));
    QVERIFY(!form.Label6->isVisibleTo(&form));

    QVERIFY(window.pick(QStringLiteral("Test Large")));
    // Compared at once, without waiting: the clip's length is known from the first pick. 464000
    // bits x 4 s / 8 gives 232000 bytes.
    QCOMPARE(form.Label5->text(), QStringLiteral("expected file size: 232 kB"));
    QVERIFY(window.boxes().boxes().isEmpty());
    // A null override cursor means that a pointer changed for the calculation has been put back.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void ProfileListTest::noEstimateWhileCalculateFileSizeIsUnchecked()
{
    ProfilesWindow window(vidmoraConstants());
    Form1& form = window.form();
    writeTestProfiles(window.prefix());
    QVERIFY(window.pick(reloadEntry));
    QVERIFY(clickClip(window));
    QVERIFY(!form.mnuRecalc->isChecked());
    // A marker text: any estimate, even an empty one, would replace it. The labels' visibility is
    // set against the estimate's result for the same reason.
    form.Label5->setText(QStringLiteral("left alone"));
    form.Label5->hide();
    form.Label6->show();

    QVERIFY(window.pick(QStringLiteral("Test Small")));
    QCOMPARE(form.Label5->text(), QStringLiteral("left alone"));
    QVERIFY(!form.Label5->isVisibleTo(&form));
    QVERIFY(form.Label6->isVisibleTo(&form));
}

void ProfileListTest::failingEstimateIsIgnoredAndThePointerRestored()
{
    ProfilesWindow window(vidmoraConstants());
    Form1& form = window.form();
    // No file clicked: the media player has nothing to measure.
    form.mnuRecalc->trigger();
    form.Label5->setText(QString());
    form.Label5->hide();
    window.boxes().clear();

    QVERIFY(window.pick(window.entries().first()));
    QVERIFY(window.boxes().boxes().isEmpty());
    QCOMPARE(form.Label5->text(), QString());
    // The label is brought into view even though there is no figure to put in it, so the switch of
    // labels does not depend on the estimate succeeding.
    QVERIFY(form.Label5->isVisibleTo(&form));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void ProfileListTest::failingReloadIsReportedAndTheWindowKeepsRunning()
{
    ProfilesWindow window(vidmoraConstants());
    Form1& form = window.form();
    // Estimates are switched on so that the check at the end means something: with them off,
    // Label5 would stay unchanged in any case.
    form.mnuRecalc->trigger();
    // Remembered now, while the list is whole, to be picked after the failed reload.
    const QString oldEntry = window.entries().first();
    window.boxes().clear();

    // Done after start-up, so the window opens normally and only the reload meets the missing
    // engine.
    window.prefix().removeEngine();
    QVERIFY(window.pick(reloadEntry));
    QCOMPARE(window.boxes().boxes().size(), 1);
    const ScriptedMessageBoxes::Box box = window.boxes().boxes().first();
    QCOMPARE(box.title, QStringLiteral("Vidmora"));
    QCOMPARE(box.buttons, MsgButtons::OK);
    QVERIFY2(box.text.contains(QLatin1String("WMEncEng.dll")), qPrintable(box.text));
    QVERIFY(!form.Encoder);
    // The progress text is still there because the failure ends the reload before the box is
    // filled and cleared again.
    QCOMPARE(form.Combo1->currentText(), QStringLiteral("reloading..."));

    // What the failed reload left: no source group to apply to. Reported, never a crash,
    // and no estimate after the failure.
    form.Label5->setText(QStringLiteral("before"));
    // Without this the box from the reload would be counted with the one that the pick must raise.
    window.boxes().clear();
    QVERIFY(window.pick(oldEntry));
    QCOMPARE(window.boxes().boxes().size(), 1);
    QCOMPARE(form.Label5->text(), QStringLiteral("before"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void ProfileListTest::currentProfileShowsNameAndTheEnginesDescription()
{
    ProfilesWindow window(vidmoraConstants());
    Form1& form = window.form();
    writeTestProfiles(window.prefix());
    QVERIFY(window.pick(reloadEntry));
    QVERIFY(window.pick(QStringLiteral("Test Small")));
    window.boxes().clear();

    form.mnuCurrentProfile->trigger();

    // The profile's name, an empty line and the engine's description of Test Small.
    QCOMPARE(window.boxes().boxes().size(), 1);
    const ScriptedMessageBoxes::Box box = window.boxes().boxes().first();
    QCOMPARE(box.title, QStringLiteral("Vidmora"));
    QCOMPARE(box.buttons, MsgButtons::OK);
    // The text is compared whole, so the order of the parts, the tabs and the CR LF line ends all
    // count. The audience's 96 Kbps is the picture's 64 plus the sound's 32.
    QCOMPARE(box.text, QStringLiteral("Test Small\r\n\r\n"
                                      "Audience:\t96 Kbps\r\n"
                                      "Video:\tWindows Media Video 8, 176 x 144, 15 fps, 64 Kbps CBR, picture keeps its shape (black bars)\r\n"
                                      "Audio:\tWindows Media Audio 2, 32 Kbps, 22050 Hz, stereo\r\n"
                                      "Name:\tTest Small\r\n"
                                      "Description:\tmade by a test"));
}

void ProfileListTest::currentProfileWithoutAProfileSaysSo()
{
    // The bare start leaves the form without a profile in hand, which a loaded window would not
    // do: its fill keeps the last one of the collection.
    ProfilesWindow window(sonmoraConstants(), ProfilesWindow::Start::Bare);
    window.form().mnuCurrentProfile->trigger();
    QCOMPARE(window.boxes().boxes().size(), 1);
    QCOMPARE(window.boxes().boxes().first().title, QStringLiteral("Sonmora"));
    QVERIFY(window.boxes().boxes().first().text.startsWith(QLatin1String("No profile is selected.")));
}

void ProfileListTest::currentProfileWhenTheProfileManagerFails()
{
    ProfilesWindow window(vidmoraConstants());
    const QString entry = window.entries().first();
    QVERIFY(window.pick(entry));
    window.boxes().clear();
    // Removed only after the pick, so the profile's name is still known while its description can
    // no longer be had. The message must therefore give the name first and then the reason.
    window.prefix().removeEngine();

    window.form().mnuCurrentProfile->trigger();
    QCOMPARE(window.boxes().boxes().size(), 1);
    const QString text = window.boxes().boxes().first().text;
    QVERIFY2(text.startsWith(entry + QStringLiteral("\r\n\r\nThe encoder cannot describe this profile:")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("WMEncEng.dll")), qPrintable(text));
}

// Supplies a main() with a QApplication, which the windows need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(ProfileListTest)
#include "tst_profilelist.moc"
