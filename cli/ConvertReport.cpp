/*
 * Turns the events of a conversion into printed text, through one of three report classes behind a
 * common interface. makeConvertReport() builds the class for the form that chooseReportForm()
 * picked, and starts, progress and ends are then reported to it. The free functions after the
 * classes make the text: outcomeLine() and failureLine() for files that ended, progressLine() and
 * cutToColumns() for live ones. The reports borrow their two streams and never close them.
 */
#include "cli/ConvertReport.h"

#include "cli/StreamWrite.h"
#include "conversion/HostPath.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <cmath>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

void writeLine(std::FILE* stream, const QByteArray& line)
{
    writeToStream(stream, line + '\n');
}

// Rounds to the nearest kB by adding half of one before the division: 1535 bytes give 1 kB, 1536
// give 2 kB.
QByteArray kilobytes(qint64 bytes)
{
    return QByteArray::number((bytes + 512) / 1024) + " kB";
}

// Joins a message of several lines into one, so that a failure or warning takes a single line on
// the error stream.
QString message(const QString& text)
{
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return oneLine.trimmed();
}

// Prints only when a file ends or a warning comes, so a log or a pipe holds no passing states.
class PlainReport : public ConvertReport {
public:
    PlainReport(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}
    void started(const QByteArray&, const QByteArray&) override {}
    void progress(const FileProgress&) override {}
    void finished(const FileOutcome& outcome) override
    {
        if (outcome.kind == FileOutcome::Kind::Failed)
            writeLine(m_err, failureLine(outcome.source, outcome.message));
        else
            writeLine(m_out, outcomeLine(outcome));
    }
    void warn(const QString& text) override { writeLine(m_err, "mora-convert: " + message(text).toUtf8()); }

private:
    std::FILE* m_out;
    std::FILE* m_err;
};

// The files under way keep one line each at the bottom of the terminal, redrawn in
// place; a file that ends leaves its plain line above them.
class TerminalReport : public ConvertReport {
public:
    TerminalReport(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}
    // Takes the remaining live lines off the screen, so the output stream must still be open when
    // the report is destroyed.
    ~TerminalReport() override { clearLive(); }

    void started(const QByteArray& source, const QByteArray&) override
    {
        m_order << source;
        m_live.insert(source, hostpath::shown(hostpath::nameOf(source)) + QStringLiteral(": reading..."));
        redraw();
    }
    void progress(const FileProgress& progress) override
    {
        m_live.insert(progress.source, progressLine(progress));
        redraw();
    }
    void finished(const FileOutcome& outcome) override
    {
        // A file that failed before it started was never entered here; both removals then do
        // nothing.
        m_order.removeAll(outcome.source);
        m_live.remove(outcome.source);
        // The live lines go first, so that the lasting line takes their place and the others are
        // drawn anew beneath it. It is written uncut, because no later redraw has to count the
        // rows it fills.
        clearLive();
        if (outcome.kind == FileOutcome::Kind::Failed)
            writeLine(m_err, failureLine(outcome.source, outcome.message));
        else
            writeLine(m_out, outcomeLine(outcome));
        redraw();
    }
    void warn(const QString& text) override
    {
        clearLive();
        writeLine(m_err, "mora-convert: " + message(text).toUtf8());
        redraw();
    }

private:
    int width() const
    {
        // The size is asked anew at each redraw, so a resized window is followed. Without a usable
        // answer 80 columns are assumed.
        winsize size{};
        if (::ioctl(::fileno(m_out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
            return size.ws_col;
        return 80;
    }
    // Back to the first live line and everything below it cleared.
    void clearLive()
    {
        QByteArray escapes;
        // ESC[nF moves up n lines to the first column, and ESC[J erases from there to the end of
        // the screen. The move is left out when nothing is drawn, because terminals read a count
        // of 0 as 1 and would go up into a lasting line.
        if (m_drawn > 0)
            escapes = "\x1b[" + QByteArray::number(m_drawn) + "F";
        writeToStream(m_out, escapes + "\x1b[J");
        m_drawn = 0;
    }
    void redraw()
    {
        clearLive();
        // A line wider than the terminal would wrap and leave a line behind at the next
        // redraw, so each is cut to the width, counted in the terminal's columns.
        const int columns = std::max(10, width() - 1);
        for (const QByteArray& source : m_order) {
            writeLine(m_out, cutToColumns(m_live.value(source), columns).toUtf8());
            ++m_drawn;
        }
    }

    std::FILE* m_out;
    std::FILE* m_err;
    QList<QByteArray> m_order;
    QHash<QByteArray, QString> m_live;
    int m_drawn = 0;
};

// Writes each event as one compact object on its own line. Sizes stay in bytes, and a newline
// inside a text is escaped by the JSON writer, so it cannot split an object.
class JsonReport : public ConvertReport {
public:
    JsonReport(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}
    void started(const QByteArray& source, const QByteArray& output) override
    {
        send({{QStringLiteral("event"), QStringLiteral("started")},
              {QStringLiteral("file"), hostpath::shown(source)},
              {QStringLiteral("output"), hostpath::shown(output)}});
    }
    void progress(const FileProgress& progress) override
    {
        QJsonObject event{{QStringLiteral("event"), QStringLiteral("progress")},
                          {QStringLiteral("file"), hostpath::shown(progress.source)},
                          {QStringLiteral("bytes"), progress.bytes},
                          {QStringLiteral("media_seconds"), progress.mediaSeconds},
                          {QStringLiteral("bit_rate"), progress.bitRate}};
        // Unknown figures are left out rather than sent as zero, so a reader must allow for a
        // missing percent or time_left.
        if (progress.percent)
            event.insert(QStringLiteral("percent"), qRound(*progress.percent));
        if (progress.secondsLeft)
            event.insert(QStringLiteral("time_left"), clockText(*progress.secondsLeft));
        send(event);
    }
    void finished(const FileOutcome& outcome) override
    {
        QJsonObject event{{QStringLiteral("file"), hostpath::shown(outcome.source)}};
        switch (outcome.kind) {
        case FileOutcome::Kind::Failed:
            event.insert(QStringLiteral("event"), QStringLiteral("failed"));
            event.insert(QStringLiteral("message"), outcome.message);
            writeLine(m_err, failureLine(outcome.source, outcome.message));
            break;
        case FileOutcome::Kind::Done:
        case FileOutcome::Kind::Stopped:
            event.insert(QStringLiteral("event"), outcome.kind == FileOutcome::Kind::Done ? QStringLiteral("done")
                                                                                          : QStringLiteral("stopped"));
            // The key is present for both kinds of end; it is null when there is no output to
            // name.
            event.insert(QStringLiteral("output"),
                         outcome.output.isEmpty() ? QJsonValue() : QJsonValue(hostpath::shown(outcome.output)));
            event.insert(QStringLiteral("bytes"), outcome.bytes);
            event.insert(QStringLiteral("seconds"), outcome.seconds);
            // The name changed: another file had the plain name by the time this one ended.
            if (!outcome.note.isEmpty())
                event.insert(QStringLiteral("note"), outcome.note);
            break;
        }
        send(event);
    }
    void warn(const QString& text) override { writeLine(m_err, "mora-convert: " + message(text).toUtf8()); }

private:
    void send(const QJsonObject& event) { writeLine(m_out, QJsonDocument(event).toJson(QJsonDocument::Compact)); }

    std::FILE* m_out;
    std::FILE* m_err;
};

// Columns a character takes on a terminal: none for a combining mark or a zero-width
// joiner, two for the wide characters of East Asian scripts and for emoji, one otherwise.
// Worked out here rather than asked of the C library, whose answer hangs on the locale.
int columnsOf(char32_t character)
{
    const QChar::Category category = QChar::category(character);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || character == 0x200B
        || character == 0x200D)
        return 0;
    struct Range {
        char32_t first, last;
    };
    static constexpr Range wide[] = {
        {0x1100, 0x115F}, {0x231A, 0x231B}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F},
        {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
    };
    for (const Range& range : wide) {
        if (character >= range.first && character <= range.last)
            return 2;
    }
    return 1;
}

} // namespace

ReportForm chooseReportForm(bool json, bool outputIsTerminal, const QByteArray& term)
{
    // JSON is tested first, so asking for it also holds on a terminal.
    if (json)
        return ReportForm::Json;
    if (!outputIsTerminal || term.isEmpty() || term == "dumb")
        return ReportForm::Plain;
    return ReportForm::Terminal;
}

std::unique_ptr<ConvertReport> makeConvertReport(ReportForm form, std::FILE* out, std::FILE* err)
{
    switch (form) {
    case ReportForm::Terminal:
        return std::make_unique<TerminalReport>(out, err);
    case ReportForm::Json:
        return std::make_unique<JsonReport>(out, err);
    case ReportForm::Plain:
        break;
    }
    return std::make_unique<PlainReport>(out, err);
}

// The path is joined in as raw bytes, so a name that is not valid UTF-8 is printed unchanged; only
// the message is encoded.
QByteArray failureLine(const QByteArray& file, const QString& text)
{
    return "mora-convert: " + file + ": " + message(text).toUtf8();
}

QByteArray outcomeLine(const FileOutcome& outcome)
{
    // The reports send failed files to failureLine(), so only done and stopped ones come here. A
    // stop without output has no size to print and ends early.
    if (outcome.kind == FileOutcome::Kind::Stopped && outcome.output.isEmpty())
        return outcome.source + ": stopped, no output written";
    QByteArray line = outcome.source + " -> " + outcome.output + " (" + kilobytes(outcome.bytes) + ", "
                      + QByteArray::number(outcome.seconds, 'f', 1) + " s)";
    if (outcome.kind == FileOutcome::Kind::Stopped)
        line += ", stopped";
    if (!outcome.note.isEmpty())
        line += ", " + outcome.note.toUtf8();
    return line;
}

QString clockText(double seconds)
{
    // Rounding comes before the split, so 59.6 becomes 60 and prints as 0:01:00, never with 60 in
    // the seconds. Negative input counts as zero. For 3723 the parts are 3723 / 3600 = 1, 62 % 60
    // = 2 and 3723 % 60 = 3, giving 1:02:03.
    const qint64 whole = std::llround(std::max(0.0, seconds));
    return QString::number(whole / 3600) + QLatin1Char(':') + QString::number(whole / 60 % 60).rightJustified(2, u'0')
           + QLatin1Char(':') + QString::number(whole % 60).rightJustified(2, u'0');
}

QString progressLine(const FileProgress& progress)
{
    QString line = hostpath::shown(hostpath::nameOf(progress.source)) + QStringLiteral(": ");
    if (!progress.percent)
        return line + QStringLiteral("reading...");
    line += QString::number(qRound(*progress.percent)) + QStringLiteral(" % complete");
    if (progress.secondsLeft)
        line += QStringLiteral(", time left: ") + clockText(*progress.secondsLeft);
    if (progress.bitRate > 0)
        line += QStringLiteral(", ") + QString::number(progress.bitRate / 1000) + QStringLiteral(" Kbps");
    // The same rounding as kilobytes(), so the live figure and the final line agree for equal
    // sizes.
    line += QStringLiteral(", ") + QString::number((progress.bytes + 512) / 1024) + QStringLiteral(" kB");
    return line;
}

QString cutToColumns(const QString& text, int columns)
{
    QString cut;
    int used = 0;
    // Walks whole code points, so an emoji stored as two UTF-16 units is measured and kept as one
    // character.
    for (const char32_t character : text.toUcs4()) {
        // Control characters are replaced before measuring, so an escape or a newline in a file
        // name can neither move the cursor nor add a row that redraw() has not counted.
        const char32_t shown = (character < 0x20 || character == 0x7f || (character >= 0x80 && character < 0xa0))
                                   ? char32_t(u'?')
                                   : character;
        const int width = columnsOf(shown);
        // With 5 columns and three wide characters, two fit (2 + 2 = 4) and the third would make
        // 6, so the cut ends at 4. A combining mark adds 0 and still passes when the line is full,
        // so it stays with its letter.
        if (used + width > columns)
            break;
        used += width;
        cut += QString::fromUcs4(&shown, 1);
    }
    return cut;
}
