/*
 * Builds damaged, empty and oddly timed media files and lists what an encoding run should make of
 * each. badInputs() holds the expectations and make() the recipes; the two are tied together only
 * by the file name, so a new case needs an entry in both. makeBadInput() has a recipe run once
 * into the fixture folder and hands each test its own copy. addBadInputRows() turns the list into
 * test rows without making any file. Failures in making a file are thrown as std::runtime_error.
 */
#include "BadInputs.h"

#include "helpers/MediaFixtures.h"

#include "helpers/FfmpegRunner.h"
#include "helpers/TestFiles.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

#include <stdexcept>

namespace moratest {
namespace {

void runFfmpegOrThrow(const QStringList& arguments)
{
    const ProgramRun run = runFfmpeg(arguments);
    if (!run.ok)
        throw std::runtime_error("ffmpeg failed: " + run.err.toStdString());
}

// Multiplies before dividing, so small files keep their precision; the result is rounded down.
// 1,000,050 bytes at 1 percent leave 10,000.
QByteArray cutAt(const QByteArray& data, int percent)
{
    return data.left(data.size() * percent / 100);
}

// One byte in every few kilobytes inverted, past the first headers: the damage a
// scratched disc or a bad sector leaves scattered over a file.
QByteArray flipped(QByteArray data, int every)
{
    // With every at 4096 the bytes at 4096, 8192, 12288 and so on are inverted; with 8192 those at
    // 6144, 14336 and so on. Data that ends before the first position comes back unchanged.
    for (qsizetype i = 2048 + every / 2; i < data.size(); i += every)
        data[i] = char(~data[i]);
    return data;
}

// The data chunk of a PCM WAV made to claim the given share of its real length.
QByteArray wavWithDataLength(QByteArray data, double share)
{
    // The search starts behind the 12 bytes of RIFF, size and WAVE. The chunk's length follows its
    // four-letter name, hence the + 4 below.
    const qsizetype chunk = data.indexOf("data", 12);
    if (chunk < 0)
        throw std::runtime_error("no data chunk in the WAV fixture");
    const quint32 real = qFromLittleEndian<quint32>(data.constData() + chunk + 4);
    // Only the stated length changes; the samples stay as they are. A real length of 1,000 becomes
    // 4,000 with a share of 4.0 and 500 with 0.5. The product must fit in 32 bits.
    qToLittleEndian<quint32>(quint32(real * share), data.data() + chunk + 4);
    return data;
}

// Chooses the recipe by name and writes to target, whose own name may end in .part.
void make(const QString& name, const QString& target)
{
    if (name.startsWith(QLatin1String("empty.")))
        return writeWholeFile(target, QByteArray());
    if (name == QLatin1String("notes.vob"))
        return writeWholeFile(target, QByteArray("Shopping list\r\nbread\r\nmilk\r\n").repeated(200));
    const QByteArray vob = readWholeFile(mediaFixture(Fixture::DvdVob));
    if (name == QLatin1String("cut1.vob"))
        return writeWholeFile(target, cutAt(vob, 1));
    if (name == QLatin1String("cut50.vob"))
        return writeWholeFile(target, cutAt(vob, 50));
    if (name == QLatin1String("cut99.vob"))
        return writeWholeFile(target, cutAt(vob, 99));
    if (name == QLatin1String("flipped.vob"))
        return writeWholeFile(target, flipped(vob, 4096));
    if (name == QLatin1String("cut50.avi"))
        return writeWholeFile(target, cutAt(readWholeFile(mediaFixture(Fixture::Avi)), 50));
    if (name == QLatin1String("flipped.avi"))
        return writeWholeFile(target, flipped(readWholeFile(mediaFixture(Fixture::Avi)), 8192));
    if (name == QLatin1String("longheader.wav"))
        return writeWholeFile(target, wavWithDataLength(readWholeFile(mediaFixture(Fixture::Wav)), 4.0));
    if (name == QLatin1String("shortheader.wav"))
        return writeWholeFile(target, wavWithDataLength(readWholeFile(mediaFixture(Fixture::Wav)), 0.5));
    // The container is given with -f vob because a target ending in .part does not tell ffmpeg the
    // format.
    if (name == QLatin1String("nosound.vob"))
        return runFfmpegOrThrow({"-f", "lavfi", "-i", "testsrc2=s=352x288:r=25:d=3", "-target", "pal-dvd", "-s", "352x288",
                          "-an", "-f", "vob", target});
    // Three seconds of tone delayed by 10 s end at 13 s, together with the picture.
    if (name == QLatin1String("latesound.vob"))
        return runFfmpegOrThrow({"-f", "lavfi", "-i", "testsrc2=s=352x288:r=25:d=13", "-f", "lavfi", "-i",
                          "sine=f=440:r=48000:d=3", "-map", "0:v", "-map", "1:a", "-af", "adelay=10s:all=1",
                          "-target", "pal-dvd", "-s", "352x288", "-f", "vob", target});
    // -itsoffset acts on the input that follows it, so it must stand before the second -i: the
    // picture runs from 10 s to 13 s.
    if (name == QLatin1String("latepicture.vob"))
        return runFfmpegOrThrow({"-f", "lavfi", "-i", "sine=f=440:r=48000:d=13", "-itsoffset", "10", "-f", "lavfi", "-i",
                          "testsrc2=s=352x288:r=25:d=3", "-map", "0:a", "-map", "1:v", "-target", "pal-dvd", "-s",
                          "352x288", "-f", "vob", target});
    throw std::runtime_error("no bad input named " + name.toStdString());
}

} // namespace

QList<BadInput> badInputs()
{
    QList<BadInput> cases;
    for (const char* extension : {"vob", "dat", "mpg", "mpeg", "avi", "wmv", "wav", "mp3"})
        cases.append({QStringLiteral("empty.") + extension, true, QStringLiteral("is empty"), 0});
    cases.append({"notes.vob", true, "not a media file", 0});
    // An MPEG program stream states no length: cut anywhere, it is a shorter recording.
    // The first hundredth of the file still holds a picture and some sound (an output with
    // neither lasts under 0.05 s).
    cases.append({"cut1.vob", false, "", 0.1});
    cases.append({"cut50.vob", false, "", 1.5});
    cases.append({"cut99.vob", false, "", 3.5});
    cases.append({"flipped.vob", false, "", 3.5});
    // An AVI's header promises its length: half of it missing is a file cut off.
    cases.append({"cut50.avi", true, "ends early", 0});
    cases.append({"flipped.avi", false, "", 3.5});
    // A picture without sound: the profile's sound is made silent.
    cases.append({"nosound.vob", false, "", 2.5});
    cases.append({"longheader.wav", false, "", 3.5});
    // The header owns up to only half of the samples, so a shorter output than for longheader.wav
    // is accepted.
    cases.append({"shortheader.wav", false, "", 1.8});
    // Both late streams end at 13 s. An output that dropped the 10 s before them would last about
    // 3 s and miss this bound.
    cases.append({"latesound.vob", false, "", 12.5});
    cases.append({"latepicture.vob", false, "", 12.5});
    return cases;
}

QString makeBadInput(const QString& name, const QString& folder)
{
    const QString original = fixtureFolder(QStringLiteral("bad-inputs-1")) + QLatin1Char('/') + name;
    madeOnce(original, original + QStringLiteral(".part"), [&](const QString& part) { make(name, part); });
    const QString target = folder + QLatin1Char('/') + name;
    // QFile::copy does not overwrite, so a file left from before has to go first. There may be
    // none, so the result is not checked.
    QFile::remove(target);
    if (!QFile::copy(original, target))
        throw std::runtime_error("cannot copy " + original.toStdString());
    // The copy takes over the original's permissions; these make it writable for its owner
    // whatever the original had.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return target;
}

// To be called from a test's _data function. The column names are what the test fetches by, so
// renaming one means changing each QFETCH.
void addBadInputRows()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("minSeconds");
    for (const BadInput& input : badInputs())
        QTest::newRow(qPrintable(input.name)) << input.name << input.refused << input.message << input.minSeconds;
}

} // namespace moratest
