#include "cli/ConvertOptions.h"

#include "conversion/CropPresets.h"

#include <limits>

namespace {

// The trim and crop boxes of the window take whole numbers from 0 to 32767.
std::optional<qint16> boxNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < 0 || value > std::numeric_limits<qint16>::max() || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return static_cast<qint16>(value);
}

class ArgumentReader {
public:
    explicit ArgumentReader(const QStringList& arguments) : m_arguments(arguments) {}

    bool atEnd() const { return m_next >= m_arguments.size(); }
    QString take() { return m_arguments.at(m_next++); }
    bool nextIsNumber() const { return !atEnd() && boxNumber(m_arguments.at(m_next)).has_value(); }

    // The value of an option: "--name=value" carries it, otherwise the next argument.
    QString valueOf(const QString& option, const std::optional<QString>& attached)
    {
        if (attached)
            return *attached;
        if (atEnd())
            throw UsageError{QStringLiteral("%1 needs a value").arg(option)};
        return take();
    }

    qint16 numberFor(const QString& option, const QString& what)
    {
        if (atEnd())
            throw UsageError{QStringLiteral("%1 needs %2").arg(option, what)};
        const QString text = take();
        const auto number = boxNumber(text);
        if (!number)
            throw UsageError{QStringLiteral("%1: \"%2\" is not a whole number from 0 to 32767").arg(option, text)};
        return *number;
    }

private:
    const QStringList& m_arguments;
    qsizetype m_next = 0;
};

void readCrop(ArgumentReader& reader, ConvertOptions& options)
{
    options.cropAsked = true;
    if (reader.nextIsNumber()) {
        const QString what = QStringLiteral("four margins: TOP BOTTOM LEFT RIGHT");
        CropMargins margins;
        margins.top = reader.numberFor(QStringLiteral("--crop"), what);
        margins.bottom = reader.numberFor(QStringLiteral("--crop"), what);
        margins.left = reader.numberFor(QStringLiteral("--crop"), what);
        margins.right = reader.numberFor(QStringLiteral("--crop"), what);
        options.crop = margins;
        return;
    }
    if (reader.atEnd())
        throw UsageError{QStringLiteral("--crop needs four margins or a preset")};
    const QString name = reader.take();
    for (const CropPreset& preset : cropPresets()) {
        if (preset.entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (preset.entry == cropPresetNone()) {
            options.crop.reset();
            return;
        }
        if (!preset.margin)
            break;   // "custom" is the window's way to type margins: here they are given as numbers
        options.crop = CropMargins{*preset.margin, *preset.margin, *preset.margin, *preset.margin};
        return;
    }
    throw UsageError{QStringLiteral("--crop: no preset named \"%1\"").arg(name)};
}

void readTwoPass(const std::optional<QString>& attached, ConvertOptions& options)
{
    // Two-pass analyses the sound first; the video analysis comes only with it.
    options.prePasses = {1, 0};
    options.videoPrePassAsked = false;
    if (!attached || *attached == QLatin1String("audio"))
        return;
    if (*attached == QLatin1String("video")) {
        options.prePasses.video = 1;
        options.videoPrePassAsked = true;
        return;
    }
    throw UsageError{QStringLiteral("--two-pass takes \"audio\" or \"video\", not \"%1\"").arg(*attached)};
}

int jobCount(const QString& text)
{
    bool ok = false;
    const int jobs = text.toInt(&ok, 10);
    if (!ok || jobs < 1 || jobs > 64)
        throw UsageError{QStringLiteral("-j: \"%1\" is not a number of files from 1 to 64").arg(text)};
    return jobs;
}

} // namespace

ConvertOptions parseConvertOptions(const QStringList& arguments)
{
    ConvertOptions options;
    ArgumentReader reader(arguments);
    bool optionsEnded = false;
    while (!reader.atEnd()) {
        const QString argument = reader.take();
        if (optionsEnded || argument == QLatin1String("-") || !argument.startsWith(QLatin1Char('-'))) {
            options.files << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = argument;
        std::optional<QString> attached;
        if (argument.startsWith(QLatin1String("--"))) {
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            if (equals > 0) {
                name = argument.left(equals);
                attached = argument.mid(equals + 1);
            }
        } else if (argument.size() > 2 && (argument.startsWith(QLatin1String("-j")) || argument.startsWith(QLatin1String("-o")))) {
            name = argument.left(2);
            attached = argument.mid(2);
        }

        auto noValue = [&] {
            if (attached)
                throw UsageError{QStringLiteral("%1 takes no value").arg(name)};
        };
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            noValue();
            options.action = ConvertOptions::Action::Help;
            return options;
        } else if (name == QLatin1String("--version")) {
            noValue();
            options.action = ConvertOptions::Action::Version;
            return options;
        } else if (name == QLatin1String("--list-profiles")) {
            noValue();
            options.action = ConvertOptions::Action::ListProfiles;
        } else if (name == QLatin1String("--profile")) {
            options.profile = reader.valueOf(name, attached);
            if (options.profile.isEmpty())
                throw UsageError{QStringLiteral("--profile needs a name or a .prx file")};
        } else if (name == QLatin1String("--two-pass")) {
            readTwoPass(attached, options);
        } else if (name == QLatin1String("--trim")) {
            noValue();
            const QString what = QStringLiteral("two numbers of seconds: START END");
            TrimSeconds trim;
            trim.start = reader.numberFor(name, what);
            trim.end = reader.numberFor(name, what);
            options.trim = trim;
        } else if (name == QLatin1String("--crop")) {
            noValue();
            readCrop(reader, options);
        } else if (name == QLatin1String("-o") || name == QLatin1String("--output")) {
            options.outputFolder = reader.valueOf(name, attached);
            if (options.outputFolder.isEmpty())
                throw UsageError{QStringLiteral("%1 needs a folder").arg(name)};
        } else if (name == QLatin1String("-j") || name == QLatin1String("--jobs")) {
            options.jobs = jobCount(reader.valueOf(name, attached));
        } else if (name == QLatin1String("--json")) {
            noValue();
            options.json = true;
        } else {
            throw UsageError{QStringLiteral("unknown option %1").arg(argument)};
        }
    }

    if (options.action == ConvertOptions::Action::ListProfiles) {
        if (!options.files.isEmpty())
            throw UsageError{QStringLiteral("--list-profiles takes no files")};
        return options;
    }
    if (options.profile.isEmpty())
        throw UsageError{QStringLiteral("no profile given: use --profile NAME (see --list-profiles)")};
    if (options.files.isEmpty())
        throw UsageError{QStringLiteral("no files to convert")};
    return options;
}

QString convertHelpText()
{
    QString presets;
    for (const CropPreset& preset : cropPresets()) {
        if (preset.margin)
            presets += QStringLiteral("                           \"%1\"\n").arg(preset.entry);
    }
    return QStringLiteral(
               "Usage: mora-convert --profile NAME|FILE.prx [OPTION]... FILE...\n"
               "       mora-convert --list-profiles\n"
               "Converts media files with the encoder and profiles of Vidmora and Sonmora:\n"
               "a profile with video gives .wmv files, a sound-only profile .wma files.\n"
               "\n"
               "  --profile NAME|FILE.prx  the profile: a name that --list-profiles prints, or a .prx file\n"
               "  --list-profiles          print each profile's name and description, and end\n"
               "  --two-pass[=audio]       analyse the sound in a pass of its own first\n"
               "  --two-pass=video         analyse the sound and the picture first\n"
               "  --trim START END         cut whole seconds off the start and off the end\n"
               "  --crop TOP BOTTOM LEFT RIGHT\n"
               "                           crop pixels off each edge of the picture\n"
               "  --crop PRESET            crop by a preset of the window: \"none\" or\n"
               "%1"
               "  -o DIR                   write the outputs into DIR (default: beside each source)\n"
               "  -j N                     convert N files at once (default 1)\n"
               "  --json                   report each event as one JSON object a line\n"
               "  --help                   print this text, and end\n"
               "\n"
               "Outputs never replace a source or another output of the run; a name that is taken\n"
               "is numbered (clip_2.wmv). Ctrl+C stops the file under way, keeping the part that is\n"
               "done, and starts no other.\n"
               "Exit status: 0 every file converted, 1 a file failed, 2 a usage error, 130 stopped.\n")
        .arg(presets);
}
