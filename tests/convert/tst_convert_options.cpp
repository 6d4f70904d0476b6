// The command line of mora-convert as it is read: what each option sets, and the
// one-line message of a line that cannot be carried out.
#include "cli/ConvertOptions.h"

#include <QtTest>

namespace {

// Turns readable text into the byte arguments the parser takes. It suits the tables, whose
// arguments are valid text; names that are not UTF-8 have to be given to the parser as bytes
// directly, as keepsFileNamesAsBytes() does.
QList<QByteArray> bytes(const QStringList& arguments)
{
    QList<QByteArray> list;
    for (const QString& argument : arguments)
        list << argument.toUtf8();
    return list;
}

// Goes through bytes() to the real parser and catches nothing, so a UsageError reaches the calling
// test, which decides whether the refusal was expected.
ConvertOptions parsed(const QStringList& arguments)
{
    return parseConvertOptions(bytes(arguments));
}

// The parsed options in one line of text, so that a table row can say what it expects.
QString summary(const ConvertOptions& o)
{
    QStringList parts;
    parts << QStringLiteral("profile=%1").arg(o.profile);
    // Two digits, sound before picture: 00 is single pass, 10 is the sound alone, 11 is both.
    parts << QStringLiteral("passes=") + QString::number(o.audioPrePass) + QString::number(o.videoPrePass);
    // The trim, crop, output folder and json parts appear only when set. A row that leaves one out
    // of its expected text therefore also checks that the option stayed unset.
    if (o.trim)
        parts << QStringLiteral("trim=%1,%2").arg(o.trim->start).arg(o.trim->end);
    if (o.crop)
        parts << QStringLiteral("crop=%1,%2,%3,%4").arg(o.crop->top).arg(o.crop->bottom).arg(o.crop->left).arg(o.crop->right);
    // Keeps "--crop none" apart from a line without --crop: neither has margins, but the first one
    // was asked for.
    if (o.cropAsked && !o.crop)
        parts << QStringLiteral("crop=none");
    if (!o.outputFolder.isEmpty())
        parts << QStringLiteral("out=") + QString::fromUtf8(o.outputFolder);
    // Printed even when -j was not given, so the rows also pin the default of one job.
    parts << QStringLiteral("j=%1").arg(o.jobs);
    if (o.json)
        parts << QStringLiteral("json");
    // Files keep their order on the command line. The text is for reading in a table, since
    // fromUtf8() would alter bytes that are not valid UTF-8.
    parts << QStringLiteral("files=") + QString::fromUtf8(o.files.join('|'));
    return parts.join(QLatin1Char(' '));
}

} // namespace

class ConvertOptionsTest : public QObject {
    Q_OBJECT
private slots:
    // A row pairs a command line with the full summary() of its result, so an option that disturbs
    // another one fails too. A new field in summary() that is always printed means changing the
    // expected text throughout.
    void readsEachOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        const QString p = QStringLiteral("--profile");
        QTest::newRow("plain") << QStringList{p, "Low", "a.vob"} << "profile=Low passes=00 j=1 files=a.vob";
        QTest::newRow("attached value") << QStringList{"--profile=Low CBR", "a.vob", "b.mpg"}
                                        << "profile=Low CBR passes=00 j=1 files=a.vob|b.mpg";
        // Bare --two-pass and --two-pass=audio must give the same 10; asking for the picture
        // brings the sound along, giving 11.
        QTest::newRow("two-pass: the sound") << QStringList{p, "P", "--two-pass", "a"} << "profile=P passes=10 j=1 files=a";
        QTest::newRow("two-pass=audio") << QStringList{p, "P", "--two-pass=audio", "a"} << "profile=P passes=10 j=1 files=a";
        QTest::newRow("two-pass=video: sound and picture")
            << QStringList{p, "P", "--two-pass=video", "a"} << "profile=P passes=11 j=1 files=a";
        QTest::newRow("trim") << QStringList{p, "P", "--trim", "5", "10", "a"} << "profile=P passes=00 trim=5,10 j=1 files=a";
        // Four different numbers, so that two margins swapped in the parser would show.
        QTest::newRow("crop margins in order top bottom left right")
            << QStringList{p, "P", "--crop", "1", "2", "3", "4", "a"} << "profile=P passes=00 crop=1,2,3,4 j=1 files=a";
        // The preset's name is one argument despite its spaces, comma and colon, and it stands for
        // all four margins: here 33 on every side.
        QTest::newRow("crop preset") << QStringList{p, "P", "--crop", "Widescreen 1,85:1 (28%)", "a"}
                                     << "profile=P passes=00 crop=33,33,33,33 j=1 files=a";
        QTest::newRow("crop preset, other letter case") << QStringList{p, "P", "--crop", "widescreen 2,40:1 (44%)", "a"}
                                                        << "profile=P passes=00 crop=52,52,52,52 j=1 files=a";
        QTest::newRow("crop none") << QStringList{p, "P", "--crop", "none", "a"} << "profile=P passes=00 crop=none j=1 files=a";
        QTest::newRow("output folder and jobs") << QStringList{p, "P", "-o", "out", "-j", "2", "a"}
                                                << "profile=P passes=00 out=out j=2 files=a";
        QTest::newRow("short options joined") << QStringList{p, "P", "-oout", "-j3", "a"} << "profile=P passes=00 out=out j=3 files=a";
        QTest::newRow("json") << QStringList{"--json", p, "P", "a"} << "profile=P passes=00 j=1 json files=a";
        QTest::newRow("files that look like options after --")
            << QStringList{p, "P", "--", "-j", "--json"} << "profile=P passes=00 j=1 files=-j|--json";
        // The later mode replaces the earlier one and is not added to it: video sets 11, then the
        // bare option brings it back to 10, clearing the picture pass.
        QTest::newRow("the last pass mode counts") << QStringList{p, "P", "--two-pass=video", "--two-pass", "a"}
                                                   << "profile=P passes=10 j=1 files=a";
    }
    void readsEachOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        // A refusal arrives as an exception. Catching it here puts the parser's own message into
        // the failure of the row.
        try {
            QCOMPARE(summary(parsed(arguments)), expected);
        } catch (const UsageError& error) {
            QFAIL(qPrintable(error.message));
        }
    }

    // File names are bytes: a name that is not UTF-8, or that holds a backslash or "%1", is
    // handed on exactly as the system gave it.
    void keepsFileNamesAsBytes()
    {
        // In the first name, \xe9 starts a multi-byte sequence in UTF-8 but a dot follows, so a
        // trip through QString would replace the byte. The last name is spelled like an option on
        // purpose.
        const QList<QByteArray> files{QByteArray("caf\xe9.mpg"), QByteArray("a\\b.mpg"), QByteArray("inner/..\\up.mpg"),
                                      QByteArray("%1 sure.mpg"), QByteArray("-o")};
        QList<QByteArray> arguments{"--profile", "P", "-o", QByteArray("out\xff")};
        // The first four names can stand among the options. "-o" has to follow "--", or it would
        // be read as the option and want a folder.
        arguments << files.mid(0, 4) << "--" << files.last();
        const ConvertOptions options = parseConvertOptions(arguments);
        // Compared as bytes and not through summary(), whose conversion to text would hide a
        // changed byte.
        QCOMPARE(options.files, files);
        QCOMPARE(options.outputFolder, QByteArray("out\xff"));
    }

    void actions()
    {
        QCOMPARE(parsed({"--list-profiles"}).action, ConvertOptions::Action::ListProfiles);
        // Help is given although no file is named and an unknown option follows, both of which are
        // refused in an ordinary line.
        QCOMPARE(parsed({"--profile", "P", "--help", "--bogus"}).action, ConvertOptions::Action::Help);
        QCOMPARE(parsed({"-h"}).action, ConvertOptions::Action::Help);
        QCOMPARE(parsed({"--version"}).action, ConvertOptions::Action::Version);
    }

    // The expected text is the complete message, so a change of wording in the parser has to be
    // made here as well.
    void refusesWhatCannotBeDone_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString p = QStringLiteral("--profile");
        // The profile and the files are both missing; the profile is the one reported.
        QTest::newRow("nothing") << QStringList{} << "no profile given: use --profile NAME (see --list-profiles)";
        QTest::newRow("no files") << QStringList{p, "P"} << "no files to convert";
        QTest::newRow("profile without a value") << QStringList{"a", p} << "--profile needs a value";
        QTest::newRow("empty profile") << QStringList{"--profile=", "a"} << "--profile needs a name or a .prx file";
        QTest::newRow("unknown option") << QStringList{p, "P", "--fast", "a"} << "unknown option --fast";
        QTest::newRow("two-pass of something else") << QStringList{p, "P", "--two-pass=both", "a"}
                                                    << "--two-pass takes \"audio\" or \"video\", not \"both\"";
        // The file comes before --trim so that nothing follows the 5. Placed after it, "a" would
        // be taken as the second number and refused as such, which is what happens in the row with
        // three crop margins.
        QTest::newRow("trim with one number") << QStringList{p, "P", "a", "--trim", "5"}
                                              << "--trim needs two numbers of seconds: START END";
        // A value that starts with a dash is still taken as the number, so the message speaks of
        // the range and not of an unknown option.
        QTest::newRow("negative trim") << QStringList{p, "P", "--trim", "-5", "0", "a"}
                                       << "--trim: \"-5\" is not a whole number from 0 to 32767";
        QTest::newRow("trim beyond the boxes' numbers") << QStringList{p, "P", "--trim", "0", "40000", "a"}
                                                        << "--trim: \"40000\" is not a whole number from 0 to 32767";
        QTest::newRow("trim in fractions") << QStringList{p, "P", "--trim", "1.5", "0", "a"}
                                           << "--trim: \"1.5\" is not a whole number from 0 to 32767";
        QTest::newRow("three crop margins") << QStringList{p, "P", "--crop", "1", "2", "3", "a"}
                                            << "--crop: \"a\" is not a whole number from 0 to 32767";
        QTest::newRow("unknown crop preset") << QStringList{p, "P", "--crop", "cinema", "a"} << "--crop: no preset named \"cinema\"";
        QTest::newRow("custom is no preset here") << QStringList{p, "P", "--crop", "custom", "a"}
                                                  << "--crop: no preset named \"custom\"";
        QTest::newRow("no jobs") << QStringList{p, "P", "-j", "0", "a"} << "-j: \"0\" is not a number of files from 1 to 64";
        QTest::newRow("jobs not a number") << QStringList{p, "P", "-jx", "a"} << "-j: \"x\" is not a number of files from 1 to 64";
        QTest::newRow("json with a value") << QStringList{p, "P", "--json=yes", "a"} << "--json takes no value";
        QTest::newRow("list with files") << QStringList{"--list-profiles", "a"} << "--list-profiles takes no files";
        QTest::newRow("empty output folder") << QStringList{p, "P", "-o", "", "a"} << "-o needs a folder";
    }
    void refusesWhatCannotBeDone()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        try {
            // If the parser throws, as it should, the next line is skipped. If it accepts the
            // line, the failure shows what it understood.
            const ConvertOptions options = parsed(arguments);
            QFAIL(qPrintable(QStringLiteral("accepted: ") + summary(options)));
        } catch (const UsageError& error) {
            QCOMPARE(error.message, message);
        }
    }
};

// Parsing needs no window, so the test runs with a core application and without a display.
QTEST_GUILESS_MAIN(ConvertOptionsTest)
#include "tst_convert_options.moc"
