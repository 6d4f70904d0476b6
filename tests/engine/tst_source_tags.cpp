// A tag's text made fit for ASF, and which of a source's tags the output takes under
// which name.
#include "SourceTags.h"
#include "TagText.h"

extern "C" {
#include <libavutil/dict.h>
}

#include <QtTest>

#include <string>
#include <utility>
#include <vector>

using moraengine::SourceTag;
using moraengine::SourceTags;

using Entries = std::vector<std::pair<std::string, std::string>>;

// Lets both types travel through the test table's columns and QFETCH. The macro takes a single
// argument, so the pair type goes in by its alias: its own commas would split it.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(Entries)

namespace {

// AV_DICT_MULTIKEY keeps entries of the same key side by side; without it a second title would
// replace the first, and the row on duplicates would test nothing. The dictionary is freed before
// the tags are compared, so they must not point into it.
SourceTags tagsOf(const Entries& entries)
{
    AVDictionary* metadata = nullptr;
    for (const auto& [key, value] : entries)
        av_dict_set(&metadata, key.c_str(), value.c_str(), AV_DICT_MULTIKEY);
    SourceTags tags = moraengine::asfTagsOf(metadata);
    av_dict_free(&metadata);
    return tags;
}

// One line for the whole list, such as "title=T | Author=A", so a single comparison covers names,
// values, order and number, and a failure prints both lists.
QString shown(const SourceTags& tags)
{
    QStringList parts;
    for (const SourceTag& tag : tags)
        parts << QString::fromStdString(tag.name + "=" + tag.value);
    return parts.join(" | ");
}

} // namespace

class SourceTagsTest : public QObject {
    Q_OBJECT

private slots:
    void cleansTheText_data()
    {
        QTest::addColumn<std::string>("raw");
        QTest::addColumn<std::string>("clean");
        QTest::newRow("UTF-8 kept") << std::string("Café Ω – Nachtlied") << std::string("Café Ω – Nachtlied");
        QTest::newRow("outside the basic plane kept") << std::string("Nacht \U0001F319") << std::string("Nacht \U0001F319");
        QTest::newRow("Latin-1 byte") << std::string("Caf\xE9 \xC4rzte") << std::string("Café Ärzte");
        // In Latin-1 these bytes would be control characters; Windows-1252 makes them quotes and
        // the euro sign.
        QTest::newRow("Windows-1252 quotes") << std::string("\x93Hi\x94 \x80") << std::string("“Hi” €");
        QTest::newRow("byte Windows-1252 leaves out") << std::string("a\x81 b") << std::string("a b");
        QTest::newRow("sequence cut off") << std::string("Caf\xC3") << std::string("CafÃ");
        QTest::newRow("overlong form") << std::string("a\xC0\xAF") << std::string("aÀ¯");
        // The three bytes would decode to U+D800, which is no character, so each is read by
        // itself: í, a no-break space and €.
        QTest::newRow("UTF-8 of a surrogate") << std::string("a\xED\xA0\x80z") << std::string("aí\u00A0€z");
        // F4 90 80 80 would be U+110000. Read singly, F4 gives ô, 90 has no character in
        // Windows-1252 and goes, and each 80 gives €.
        QTest::newRow("past U+10FFFF") << std::string("a\xF4\x90\x80\x80z") << std::string("aô€€z");
        // Only the escape byte itself goes; the printable rest of the sequence, "[1m", stays as
        // text.
        QTest::newRow("control characters") << std::string("Nacht\x07\x08lied\x7F\x1B[1m") << std::string("Nachtlied[1m");
        QTest::newRow("C1 control in UTF-8") << std::string("a\xC2\x85z") << std::string("az");
        QTest::newRow("line breaks and tabs kept") << std::string("Zeile 1\r\n\tZeile 2") << std::string("Zeile 1\r\n\tZeile 2");
        QTest::newRow("ends trimmed") << std::string(" \t Titel \r\n") << std::string("Titel");
        QTest::newRow("byte order mark") << std::string("\xEF\xBB\xBFTitel") << std::string("Titel");
        QTest::newRow("noncharacters") << std::string("a\xEF\xBF\xBE\xEF\xB7\x90z") << std::string("az");
        QTest::newRow("white space only") << std::string(" \t\x01 ") << std::string();
        const std::size_t max = moraengine::kMaxTagUnits;
        QTest::newRow("over 64 KB cut") << std::string(70000, 'x') << std::string(max, 'x');
        // The moon takes two UTF-16 units, which makes max + 1. Cutting at max would leave half a
        // pair, so the whole character goes and the result is one unit short of the limit.
        QTest::newRow("cut not inside a surrogate pair")
            << std::string(max - 1, 'x') + "\U0001F319" << std::string(max - 1, 'x');
        QTest::newRow("pair that just fits") << std::string(max - 2, 'x') + "\U0001F319"
                                             << std::string(max - 2, 'x') + "\U0001F319";
        // Trimming has to come before measuring: cutting first would cost three of the x's.
        QTest::newRow("leading space not counted") << "   " + std::string(max, 'x') << std::string(max, 'x');
    }

    // The limit is counted in UTF-16 units, not in bytes. Cleaning a second time must change
    // nothing, so text that is already clean can pass through again.
    void cleansTheText()
    {
        QFETCH(std::string, raw);
        QFETCH(std::string, clean);
        const std::string once = moraengine::cleanTagText(raw);
        QCOMPARE(QString::fromStdString(once), QString::fromStdString(clean));
        QVERIFY(moraengine::utf16Units(once) <= moraengine::kMaxTagUnits);
        QCOMPARE(moraengine::cleanTagText(once), once);
    }

    void choosesTheTags_data()
    {
        QTest::addColumn<Entries>("source");
        QTest::addColumn<QString>("tags");
        QTest::newRow("common names to ASF names, in ASF order")
            << Entries{{"genre", "Rock"}, {"artist", "A"}, {"title", "T"}, {"comment", "C"}, {"album", "B"}}
            << "title=T | Author=A | WM/AlbumTitle=B | WM/Genre=Rock | Description=C";
        // The track is cut at the slash and trimmed but stays text, so the leading zero of 03
        // survives.
        QTest::newRow("track without the total, year of a date")
            << Entries{{"track", " 03 / 12"}, {"date", "2004-05-06"}, {"TORY", "1999"}}
            << "WM/TrackNumber=03 | WM/Year=2004 | WM/OriginalReleaseYear=1999";
        QTest::newRow("a date that is no year stays")
            << Entries{{"date", "Sommer 2004"}} << "WM/Year=Sommer 2004";
        QTest::newRow("a duplicated tag gives its first")
            << Entries{{"title", "First"}, {"title", "Second"}} << "title=First";
        // TYER stands first in the source and still loses: the rank of the name decides, not the
        // position.
        QTest::newRow("two names of one tag: the common name first")
            << Entries{{"TYER", "1990"}, {"date", "2004"}} << "WM/Year=2004";
        // The artist is empty only after cleaning, so the choice has to look at the cleaned text.
        QTest::newRow("an empty tag gives way to the next")
            << Entries{{"artist", " \x01 "}, {"author", "Anna"}} << "Author=Anna";
        QTest::newRow("an ASF source's own names")
            << Entries{{"WM/Year", "2001"}, {"WM/Mood", "Calm"}, {"Author", "A"}}
            << "Author=A | WM/Year=2001 | WM/Mood=Calm";
        QTest::newRow("lyrics in any language")
            << Entries{{"lyrics-eng", "La la"}} << "WM/Lyrics=La la";
        // The lyricist is there to be kept, which shows that the others are left out one by one
        // and not the source as a whole.
        QTest::newRow("technical and unknown tags left out")
            << Entries{{"encoder", "Lavf"}, {"IsVBR", "0"}, {"WMFSDKVersion", "9"}, {"major_brand", "M4A"},
                       {"TXXX", "x"}, {"lyricist", "L"}}
            << "WM/Writer=L";
        QTest::newRow("names in any case") << Entries{{"TITLE", "T"}, {"Artist", "A"}} << "title=T | Author=A";
    }

    void choosesTheTags()
    {
        QFETCH(Entries, source);
        QFETCH(QString, tags);
        QCOMPARE(shown(tagsOf(source)), tags);
    }
};

QTEST_GUILESS_MAIN(SourceTagsTest)
#include "tst_source_tags.moc"
