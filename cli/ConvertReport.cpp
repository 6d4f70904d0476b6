#include "cli/ConvertReport.h"

#include "cli/StreamWrite.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

void writeLine(std::FILE* stream, const QString& line)
{
    writeLineToStream(stream, line);
}

QString kilobytes(qint64 bytes)
{
    return QStringLiteral("%1 kB").arg((bytes + 512) / 1024);
}

class PlainReport : public ConvertReport {
public:
    PlainReport(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}
    void started(const QString&, const QString&) override {}
    void progress(const FileProgress&) override {}
    void finished(const FileOutcome& outcome) override
    {
        if (outcome.kind == FileOutcome::Kind::Failed)
            writeLine(m_err, failureLine(outcome.source, outcome.message));
        else
            writeLine(m_out, outcomeLine(outcome));
    }
    void warn(const QString& message) override { writeLine(m_err, QStringLiteral("mora-convert: ") + message); }

private:
    std::FILE* m_out;
    std::FILE* m_err;
};

// The files under way keep one line each at the bottom of the terminal, redrawn in
// place; a file that ends leaves its plain line above them.
class TerminalReport : public ConvertReport {
public:
    TerminalReport(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}
    ~TerminalReport() override { clearLive(); }

    void started(const QString& source, const QString&) override
    {
        m_order << source;
        m_live.insert(source, QFileInfo(source).fileName() + QStringLiteral(": Status: initializing encoder"));
        redraw();
    }
    void progress(const FileProgress& progress) override
    {
        m_live.insert(progress.source, progressLine(progress));
        redraw();
    }
    void finished(const FileOutcome& outcome) override
    {
        m_order.removeAll(outcome.source);
        m_live.remove(outcome.source);
        clearLive();
        if (outcome.kind == FileOutcome::Kind::Failed)
            writeLine(m_err, failureLine(outcome.source, outcome.message));
        else
            writeLine(m_out, outcomeLine(outcome));
        redraw();
    }
    void warn(const QString& message) override
    {
        clearLive();
        writeLine(m_err, QStringLiteral("mora-convert: ") + message);
        redraw();
    }

private:
    int width() const
    {
        winsize size{};
        if (::ioctl(::fileno(m_out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
            return size.ws_col;
        return 80;
    }
    // Back to the first live line and everything below it cleared.
    void clearLive()
    {
        QByteArray escapes;
        if (m_drawn > 0)
            escapes = "\x1b[" + QByteArray::number(m_drawn) + "F";
        writeToStream(m_out, escapes + "\x1b[J");
        m_drawn = 0;
    }
    void redraw()
    {
        clearLive();
        // A line longer than the terminal would wrap and leave a line behind at the
        // next redraw, so each is cut to the width.
        const int columns = std::max(10, width() - 1);
        for (const QString& source : m_order) {
            writeLine(m_out, m_live.value(source).left(columns));
            ++m_drawn;
        }
    }

    std::FILE* m_out;
    std::FILE* m_err;
    QStringList m_order;
    QHash<QString, QString> m_live;
    int m_drawn = 0;
};

class JsonReport : public ConvertReport {
public:
    JsonReport(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}
    void started(const QString& source, const QString& output) override
    {
        send({{QStringLiteral("event"), QStringLiteral("started")},
              {QStringLiteral("file"), source},
              {QStringLiteral("output"), output}});
    }
    void progress(const FileProgress& progress) override
    {
        QJsonObject event{{QStringLiteral("event"), QStringLiteral("progress")},
                          {QStringLiteral("file"), progress.source},
                          {QStringLiteral("bytes"), progress.bytes},
                          {QStringLiteral("media_seconds"), progress.mediaSeconds},
                          {QStringLiteral("bit_rate"), progress.bitRate}};
        if (progress.readOuts.reachedEnd && progress.readOuts.progress)
            event.insert(QStringLiteral("percent"), *progress.readOuts.progress);
        if (progress.readOuts.label15)
            event.insert(QStringLiteral("time_left"), progress.readOuts.label15->section(QStringLiteral(": "), 1));
        send(event);
    }
    void finished(const FileOutcome& outcome) override
    {
        QJsonObject event{{QStringLiteral("file"), outcome.source}};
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
            event.insert(QStringLiteral("output"), outcome.output.isEmpty() ? QJsonValue() : QJsonValue(outcome.output));
            event.insert(QStringLiteral("bytes"), outcome.bytes);
            event.insert(QStringLiteral("seconds"), outcome.seconds);
            // The name changed: another file had the plain name by the time this one ended.
            if (!outcome.note.isEmpty())
                event.insert(QStringLiteral("note"), outcome.note);
            break;
        }
        send(event);
    }
    void warn(const QString& message) override { writeLine(m_err, QStringLiteral("mora-convert: ") + message); }

private:
    void send(const QJsonObject& event)
    {
        writeLine(m_out, QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)));
    }

    std::FILE* m_out;
    std::FILE* m_err;
};

} // namespace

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

QString failureLine(const QString& file, const QString& message)
{
    QString oneLine = message;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("mora-convert: %1: %2").arg(file, oneLine.trimmed());
}

QString outcomeLine(const FileOutcome& outcome)
{
    if (outcome.kind == FileOutcome::Kind::Stopped && outcome.output.isEmpty())
        return QStringLiteral("%1: stopped, no output written").arg(outcome.source);
    QString line = QStringLiteral("%1 -> %2 (%3, %4 s)")
                       .arg(outcome.source, outcome.output, kilobytes(outcome.bytes))
                       .arg(outcome.seconds, 0, 'f', 1);
    if (outcome.kind == FileOutcome::Kind::Stopped)
        line += QStringLiteral(", stopped");
    if (!outcome.note.isEmpty())
        line += QStringLiteral(", ") + outcome.note;
    return line;
}

QString progressLine(const FileProgress& progress)
{
    const ProgressTickTexts& texts = progress.readOuts;
    QStringList parts;
    for (const std::optional<QString>& text :
         {texts.label17, texts.label15, texts.label3, texts.label1, texts.label16}) {
        if (text && !text->isEmpty())
            parts << *text;
    }
    // Until a percentage can be worked out the file is being read, as the window's status says.
    if (!texts.label17 || (texts.label5 && texts.label5->endsWith(QLatin1String("reading..."))))
        parts.prepend(QStringLiteral("Status: reading..."));
    return QFileInfo(progress.source).fileName() + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}
