/*
 * Turns the command line of mora-convert into a ConvertOptions and supplies the help and
 * usage-error texts. parseConvertOptions walks the arguments once from left to right through an
 * ArgumentReader, whose position the helper functions share, so each helper consumes exactly the
 * arguments that belong to its option. Bad input leaves through a thrown UsageError. File names
 * and the output folder stay raw bytes, while option names and other values are decoded to text.
 * What must hold for the whole command line is checked after the loop.
 */
#include "cli/ConvertOptions.h"

#include "conversion/CropPresets.h"

#include <limits>

namespace {

// The trim and crop boxes of the window take whole numbers from 0 to 32767.
std::optional<qint16> boxNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // toInt would accept a leading plus sign, so "+5" is refused separately. "32767" passes;
    // "32768" and "-1" do not.
    if (!ok || value < 0 || value > std::numeric_limits<qint16>::max() || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return static_cast<qint16>(value);
}

// Decodes with the locale's encoding, which may lose bytes that are invalid in it; this is why
// file names do not pass through here.
QString text(const QByteArray& argument)
{
    return QString::fromLocal8Bit(argument);
}

// A forward-only cursor over the arguments. It keeps a reference to the list, so the list must
// outlive the reader.
class ArgumentReader {
public:
    explicit ArgumentReader(const QList<QByteArray>& arguments) : m_arguments(arguments) {}

    bool atEnd() const { return m_next >= m_arguments.size(); }
    // The caller must have checked atEnd() first; taking moves the cursor on.
    QByteArray takeBytes() { return m_arguments.at(m_next++); }
    QString take() { return text(takeBytes()); }
    // Looks without taking, so the caller can still read the same argument as something else.
    bool nextIsNumber() const { return !atEnd() && boxNumber(text(m_arguments.at(m_next))).has_value(); }

    // The value of an option: "--name=value" carries it, otherwise the next argument.
    QByteArray valueOf(const QString& option, const std::optional<QByteArray>& attached)
    {
        // An attached value is returned even when empty, as in "--profile=", so callers that need
        // text check for that. A separate value is taken whatever it looks like, even if it starts
        // with "-".
        if (attached)
            return *attached;
        if (atEnd())
            throw UsageError{option + QStringLiteral(" needs a value")};
        return takeBytes();
    }

    qint16 numberFor(const QString& option, const QString& what)
    {
        // Running out of arguments names everything the option expects, while a bad number is
        // quoted back on its own.
        if (atEnd())
            throw UsageError{option + QStringLiteral(" needs ") + what};
        const QString text = take();
        const auto number = boxNumber(text);
        if (!number)
            throw UsageError{option + QStringLiteral(": \"") + text + QStringLiteral("\" is not a whole number from 0 to 32767")};
        return *number;
    }

private:
    const QList<QByteArray>& m_arguments;
    qsizetype m_next = 0;
};

void readCrop(ArgumentReader& reader, ConvertOptions& options)
{
    // Set for "none" too, so that asking for no crop can be told from not mentioning it.
    options.cropAsked = true;
    // The first argument decides the form. After a number all four margins are required, so
    // "--crop 8 clip.avi" fails on "clip.avi"; anything else, "-5" included, is looked up as a
    // preset name.
    if (reader.nextIsNumber()) {
        const QString what = QStringLiteral("four margins: TOP BOTTOM LEFT RIGHT");
        moraengine::CropMargins margins;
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
        // The name was matched without regard to case, so the table's own spelling is compared
        // here and "NONE" works too. The reset also undoes margins from an earlier --crop.
        if (preset.entry == cropPresetNone()) {
            options.crop.reset();
            return;
        }
        if (!preset.margin)
            break;   // "custom" is the window's way to type margins: here they are given as numbers
        // A preset has one margin, applied to all four edges.
        options.crop = moraengine::CropMargins{*preset.margin, *preset.margin, *preset.margin, *preset.margin};
        return;
    }
    throw UsageError{QStringLiteral("--crop: no preset named \"") + name + QLatin1Char('"')};
}

void readTwoPass(const std::optional<QByteArray>& attached, ConvertOptions& options)
{
    // Two-pass analyses the sound first; the video analysis comes only with it.
    options.audioPrePass = 1;
    // Cleared first so that the last --two-pass wins: "--two-pass=video --two-pass" ends with the
    // sound analysis only.
    options.videoPrePass = 0;
    options.videoPrePassAsked = false;
    // Only an attached value counts. In "--two-pass audio" the second word is not consumed and
    // becomes a file name.
    if (!attached || *attached == "audio")
        return;
    if (*attached == "video") {
        options.videoPrePass = 1;
        options.videoPrePassAsked = true;
        return;
    }
    throw UsageError{QStringLiteral("--two-pass takes \"audio\" or \"video\", not \"") + text(*attached)
                     + QLatin1Char('"')};
}

int jobCount(const QString& value)
{
    bool ok = false;
    const int jobs = value.toInt(&ok, 10);
    // The text must be a number as a whole: "4x" fails the conversion, and 0 and 65 fall outside
    // the range.
    if (!ok || jobs < 1 || jobs > 64)
        throw UsageError{QStringLiteral("-j: \"") + value + QStringLiteral("\" is not a number of files from 1 to 64")};
    return jobs;
}

} // namespace

ConvertOptions parseConvertOptions(const QList<QByteArray>& arguments)
{
    ConvertOptions options;
    ArgumentReader reader(arguments);
    bool optionsEnded = false;
    while (!reader.atEnd()) {
        const QByteArray argument = reader.takeBytes();
        // A lone "-" is treated as a file name, and after "--" so is everything else, including a
        // second "--".
        if (optionsEnded || argument == "-" || !argument.startsWith('-')) {
            options.files << argument;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        QString name = text(argument);
        std::optional<QByteArray> attached;
        if (argument.startsWith("--")) {
            // The first "=" separates name and value, so "--profile=a=b" gives the value "a=b".
            const qsizetype equals = argument.indexOf('=');
            if (equals > 0) {
                name = text(argument.left(equals));
                attached = argument.mid(equals + 1);
            }
        } else if (argument.size() > 2 && (argument.startsWith("-j") || argument.startsWith("-o"))) {
            // Short options with a value may have it joined on: "-j4" becomes "-j" with "4". A
            // plain "-j" is left whole and takes the next argument.
            name = text(argument.left(2));
            attached = argument.mid(2);
        }

        // Called by the options that accept no attached value, so that "--json=yes" is an error
        // and not silently accepted. It also covers --trim and --crop, whose numbers must be
        // separate arguments.
        auto noValue = [&] {
            if (attached)
                throw UsageError{name + QStringLiteral(" takes no value")};
        };
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            noValue();
            // Help and version return at once: later arguments are not examined and neither a
            // profile nor a file is required. An error further left has already been thrown by
            // then.
            options.action = ConvertOptions::Action::Help;
            return options;
        } else if (name == QLatin1String("--version")) {
            noValue();
            options.action = ConvertOptions::Action::Version;
            return options;
        } else if (name == QLatin1String("--list-profiles")) {
            noValue();
            // Parsing goes on here, unlike for help, so that files given after the option are
            // still noticed by the check below.
            options.action = ConvertOptions::Action::ListProfiles;
        } else if (name == QLatin1String("--profile")) {
            options.profile = text(reader.valueOf(name, attached));
            if (options.profile.isEmpty())
                throw UsageError{QStringLiteral("--profile needs a name or a .prx file")};
        } else if (name == QLatin1String("--two-pass")) {
            readTwoPass(attached, options);
        } else if (name == QLatin1String("--trim")) {
            noValue();
            const QString what = QStringLiteral("two numbers of seconds: START END");
            FileSettings::Trim trim;
            // Start must be read before end, since each call takes the next argument.
            trim.start = reader.numberFor(name, what);
            trim.end = reader.numberFor(name, what);
            options.trim = trim;
        } else if (name == QLatin1String("--crop")) {
            noValue();
            readCrop(reader, options);
        } else if (name == QLatin1String("-o") || name == QLatin1String("--output")) {
            // Kept as bytes, like the file names, so a folder name in another encoding survives.
            options.outputFolder = reader.valueOf(name, attached);
            if (options.outputFolder.isEmpty())
                throw UsageError{name + QStringLiteral(" needs a folder")};
        } else if (name == QLatin1String("-j") || name == QLatin1String("--jobs")) {
            options.jobs = jobCount(text(reader.valueOf(name, attached)));
        } else if (name == QLatin1String("--json")) {
            noValue();
            options.json = true;
        } else {
            // Quotes the whole argument, with its attached value, as the user typed it.
            throw UsageError{QStringLiteral("unknown option ") + text(argument)};
        }
    }

    // This check comes before the two below because listing needs neither a profile nor files.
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
        // Only presets with a margin are listed: "none" is already in the fixed text, and readCrop
        // refuses the others. The padding lines the names up with the description column, and the
        // list goes in right after the line that ends with "or".
        if (preset.margin)
            presets += QStringLiteral("                             \"") + preset.entry + QStringLiteral("\"\n");
    }
    return QStringLiteral(
               "Usage: mora-convert --profile NAME|FILE.prx [OPTION]... [--] FILE...\n"
               "       mora-convert --list-profiles\n"
               "Converts media files with the encoder and profiles of Vidmora and Sonmora:\n"
               "a profile with video gives .wmv files, a sound-only profile .wma files.\n"
               "\n"
               "  --profile NAME|FILE.prx    the profile: a name that --list-profiles prints, or a .prx file\n"
               "  --list-profiles            print each profile's name and description, and end\n"
               "  --two-pass[=audio]         analyse the sound in a pass of its own first\n"
               "  --two-pass=video           analyse the sound and the picture first\n"
               "  --trim START END           cut whole seconds off the start and off the end\n"
               "  --crop TOP BOTTOM LEFT RIGHT\n"
               "                             crop pixels off each edge of the picture\n"
               "  --crop PRESET              crop by a preset of the window: \"none\" or\n")
        + presets
        + QStringLiteral(
               "  -o, --output DIR           write the outputs into DIR (default: beside each source)\n"
               "  -j, --jobs N               convert N files at once, 1 to 64 (default 1)\n"
               "  --json                     report each event as one JSON object a line\n"
               "  -h, --help                 print this text, and end\n"
               "  --version                  print the version, and end\n"
               "  --                         what follows is a file, even when it starts with \"-\"\n"
               "\n"
               "File names are taken as they are, byte for byte: a backslash is part of a name.\n"
               "Outputs never replace a source or another output of the run; a name that is taken\n"
               "is numbered (clip_2.wmv). Ctrl+C stops the file under way, keeping the part that is\n"
               "done, and starts no other. On a terminal each file under way has a live line;\n"
               "elsewhere, and with TERM=dumb, each file that ends prints one plain line.\n"
               "Exit status: 0 every file converted, 1 a file failed, 2 a usage error, 130 stopped.\n");
}

QString usageErrorText(const QString& message)
{
    // Adds the program name and the hint, so the messages in UsageError carry neither. The text
    // has no newline at its end.
    return QStringLiteral("mora-convert: ") + message + QStringLiteral("\nTry 'mora-convert --help'");
}
