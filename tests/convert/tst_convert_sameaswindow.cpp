// One source through the window and through mora-convert, with the same profile and
// options: the two outputs are the same bytes.
#include "ConvertCommand.h"
#include "encode/RunWindow.h"

#include "helpers/UserClicks.h"

#include "app/controls/OptionButton.h"

#include <QCheckBox>
#include <QFile>
#include <QtTest>

using moratest::Fixture;

// Sets the same choices twice, as clicks and fields in the form and as arguments of the command,
// then compares the output files byte for byte. A setting added on one side needs its counterpart
// on the other.
class ConvertSameAsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void sameBytesAsTheWindow_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("options");
        QTest::newRow("video, plain") << true << false;
        QTest::newRow("video, two-pass with the picture, trim and crop") << true << true;
        QTest::newRow("sound, two-pass and trim") << false << true;
    }
    void sameBytesAsTheWindow()
    {
        QFETCH(bool, video);
        QFETCH(bool, options);
        const Deliverable& program = video ? vidmoraConstants() : sonmoraConstants();
        const QString source = QStringLiteral("framed.avi");
        const QString output = video ? QStringLiteral("framed.wmv") : QStringLiteral("framed.wma");

        RunWindow run(program);
        run.addSource(Fixture::BorderedVideo, source);
        run.select({source});
        Form1& form = run.form();
        QStringList arguments{"--profile", run.profileName()};
        if (options) {
            clickIndicator(form.optTwoPass);
            arguments << (video ? "--two-pass=video" : "--two-pass");
            // The command's "video" value covers sound and picture together; in the form the
            // picture is a second click after two-pass.
            if (video)
                clickIndicator(form.chkVideo);
            form.chkTrim->setChecked(true);
            // The out mark counts seconds cut from the end, so 1 and 1 takes a second off both
            // ends and does not leave an empty range.
            form.varMarkIn = 1;
            form.varMarkOut = 1;
            arguments << "--trim" << "1" << "1";
            if (video) {
                form.chkCrop->setChecked(true);
                form.varCropTop = 30;
                form.varCropBottom = 30;
                form.varCropLeft = 40;
                form.varCropRight = 40;
                arguments << "--crop" << "30" << "30" << "40" << "40";
            }
        }
        // The form has to be complete by now, and the output is read straight afterwards, so this
        // call must last until the run has ended.
        run.clickStart();
        QCOMPARE(run.boxes().texts(), QStringList());
        const QByteArray fromWindow = fileBytes(run.outputFile(output));
        // Two empty results would compare as equal and prove nothing.
        QVERIFY(!fromWindow.isEmpty());

        // The command converts the very same file, into a folder of its own.
        ConvertCommand command(run.prefix());
        arguments << "-o" << command.workFolder() << run.inputFile(source);
        const CommandResult result = command.run(arguments);
        QVERIFY2(result.exitStatus == 0, qPrintable(result.err));
        const QByteArray fromCommand = fileBytes(command.workFile(output));
        // Sizes go first because a mismatch there prints two numbers, which says more than the
        // plain yes or no of the next check.
        QCOMPARE(fromCommand.size(), fromWindow.size());
        QVERIFY(fromCommand == fromWindow);
    }
};

QTEST_MAIN(ConvertSameAsWindowTest)
#include "tst_convert_sameaswindow.moc"
