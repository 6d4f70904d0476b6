/*
 * Wraps the engine's encoder, sources, output file, profiles and statistics in the interface the
 * window uses. BoundEncoder hands out the wrappers, and those that deal with paths carry a Context
 * naming the same engine and PathBook. A call goes down by turning its Windows path into a host
 * path, noting the pair in the book and running the engine call through translated, which turns a
 * failure into a PlatformError. State changes come up the other way, from the engine's thread
 * through a queued call to OnStateChange.
 */
#include "BoundEncoder.h"

#include "moraengine/ProfileFormat.h"

#include <QMetaObject>

namespace wm::detail {
namespace {

// What every wrapper shares: the engine encoder (kept alive by its objects), the drive
// map for paths and the book for messages.
struct Context {
    std::shared_ptr<moraengine::Encoder> engine;
    DriveMap drives;
    // Shared by the wrappers and the encoder: a path noted by a source or the output file is then
    // known when LastError puts the engine's text into the user's terms.
    std::shared_ptr<PathBook> paths;
};

QString hostPathOf(const Context& context, const QString& windowsPath)
{
    const QString host = translated(*context.paths, [&] { return context.drives.toHostPath(windowsPath); });
    // The pair has to be in the book before the engine is given the host path, since a failure of
    // that call may name it.
    context.paths->remember(host, windowsPath);
    return host;
}

// Holds its own copy of the profile data, so it stays usable after the collection or the encoder
// it came from is gone. setProfile recognises this class by a cast and takes the engine's data
// from it.
class BoundProfile : public WMEncProfile {
public:
    explicit BoundProfile(moraengine::ProfileData data) : m_data(std::move(data)) {}
    QString Name() const override { return QString::fromStdString(m_data.name); }
    QString Description() const override { return QString::fromStdString(m_data.description); }
    bool HasVideo() const override { return m_data.hasVideo; }
    const moraengine::ProfileData& data() const { return m_data; }

private:
    moraengine::ProfileData m_data;
};

class BoundProfileCollection : public WMEncProfileCollection {
public:
    explicit BoundProfileCollection(const std::vector<moraengine::ProfileData>& profiles)
    {
        for (const auto& profile : profiles)
            m_profiles.push_back(std::make_shared<BoundProfile>(profile));
    }
    int Count() const override { return static_cast<int>(m_profiles.size()); }
    std::shared_ptr<WMEncProfile> Item(int index) const override
    {
        // With three profiles the indexes 0 to 2 pass and -1 and 3 throw; an empty collection
        // refuses every index. The test precedes the cast to size_t, which would turn -1 into a
        // huge number.
        if (index < 0 || index >= Count())
            throw PlatformError(QStringLiteral("There is no profile number %1.").arg(index));
        return m_profiles[static_cast<size_t>(index)];
    }

private:
    std::vector<std::shared_ptr<BoundProfile>> m_profiles;
};

class BoundSource : public WMEncSource {
public:
    BoundSource(std::shared_ptr<moraengine::Source> source, Context context)
        : m_source(std::move(source)), m_context(std::move(context))
    {
    }

    // Runs an engine call under translated with the shared book. The return type follows f, so the
    // same helper serves setters that give nothing and SourceDuration, which gives a number.
    template <typename Call>
    auto call(Call&& f) const -> decltype(f())
    {
        return translated(*m_context.paths, std::forward<Call>(f));
    }

    void SetInput(const QString& path, const QString&, const QString&) override
    {
        // Resolved ahead of the engine call, so a path that the drive map refuses throws before
        // the source is touched. The other two parameters are not used.
        const QString host = hostPathOf(m_context, path);
        call([&] { m_source->setInput(host.toStdString()); });
    }
    void setMarkIn(qint32 ms) override { call([&] { m_source->setMarkIn(ms); }); }
    void setMarkOut(qint32 ms) override { call([&] { m_source->setMarkOut(ms); }); }
    void setPreProcessPass(int pass) override { call([&] { m_source->setPreProcessPass(pass); }); }
    qint32 SourceDuration() const override
    {
        const int64_t ms = call([&] { return m_source->sourceDuration(); });
        // The engine counts in 64 bits and the interface in 32. The limit of 2147483647 ms is a
        // little under 25 days; a longer source throws here instead of wrapping to a wrong length
        // in the cast.
        if (ms > INT32_MAX)
            throw PlatformError(QStringLiteral("The source is too long for a 32-bit length in milliseconds."));
        return static_cast<qint32>(ms);
    }
    void setCroppingLeftMargin(qint32 px) override { call([&] { m_source->setCroppingLeftMargin(px); }); }
    void setCroppingTopMargin(qint32 px) override { call([&] { m_source->setCroppingTopMargin(px); }); }
    void setCroppingRightMargin(qint32 px) override { call([&] { m_source->setCroppingRightMargin(px); }); }
    void setCroppingBottomMargin(qint32 px) override { call([&] { m_source->setCroppingBottomMargin(px); }); }

private:
    std::shared_ptr<moraengine::Source> m_source;
    Context m_context;
};

class BoundSourceGroup : public WMEncSourceGroup {
public:
    BoundSourceGroup(std::shared_ptr<moraengine::SourceGroup> group, Context context)
        : m_group(std::move(group)), m_context(std::move(context))
    {
    }
    std::shared_ptr<WMEncSource> AddSource(int sourceType) override
    {
        // Tested before the cast below, which would let through a number that is no source type.
        if (sourceType != WMENC_AUDIO && sourceType != WMENC_VIDEO)
            throw PlatformError(QStringLiteral("A source is of type 1 (audio) or 2 (video), not %1.").arg(sourceType));
        auto source = translated(*m_context.paths, [&] {
            return m_group->addSource(static_cast<moraengine::SourceType>(sourceType));
        });
        return std::make_shared<BoundSource>(std::move(source), m_context);
    }
    void setProfile(const std::shared_ptr<WMEncProfile>& profile) override
    {
        // A null profile also gives a null pointer here, so it ends in the same error as a profile
        // of a foreign class.
        const auto* bound = dynamic_cast<const BoundProfile*>(profile.get());
        if (!bound)
            throw PlatformError(QStringLiteral("The profile does not come from this encoder's profile collection."));
        translated(*m_context.paths, [&] { m_group->setProfile(bound->data()); });
    }

private:
    std::shared_ptr<moraengine::SourceGroup> m_group;
    Context m_context;
};

class BoundSourceGroupCollection : public WMEncSourceGroupCollection {
public:
    explicit BoundSourceGroupCollection(Context context) : m_context(std::move(context)) {}
    std::shared_ptr<WMEncSourceGroup> Add(const QString& name) override
    {
        auto group = translated(*m_context.paths, [&] { return m_context.engine->addSourceGroup(name.toStdString()); });
        return std::make_shared<BoundSourceGroup>(std::move(group), m_context);
    }

private:
    Context m_context;
};

class BoundOutputFile : public WMEncFile {
public:
    explicit BoundOutputFile(Context context) : m_context(std::move(context)) {}
    void setLocalFileName(const QString& path) override
    {
        const QString host = hostPathOf(m_context, path);
        translated(*m_context.paths, [&] { m_context.engine->setOutputFile(host.toStdString()); });
        // Stored last: when the drive map or the engine refuses the path, LocalFileName still
        // gives the previous name.
        m_windowsPath = path;
    }
    QString LocalFileName() const override { return m_windowsPath; }
    void setReplacesExisting(bool replaces) override
    {
        translated(*m_context.paths, [&] { m_context.engine->setOutputReplaces(replaces); });
    }
    void setReplacesOnly(const FileStamp& file) override
    {
        moraengine::FileStamp stamp;
        stamp.device = static_cast<dev_t>(file.device);
        stamp.inode = static_cast<ino_t>(file.inode);
        stamp.size = static_cast<off_t>(file.size);
        stamp.changed.tv_sec = static_cast<time_t>(file.changedSeconds);
        stamp.changed.tv_nsec = static_cast<long>(file.changedNanoseconds);
        translated(*m_context.paths, [&] { m_context.engine->setOutputReplacesOnly(stamp); });
    }
    QString KeptFileName() const override
    {
        const std::string kept = translated(*m_context.paths, [&] { return m_context.engine->keptOutputFile(); });
        if (kept.empty())
            return {};
        // The kept file lies beside the output, in the folder the user named.
        const QString name = QString::fromStdString(kept).section(QLatin1Char('/'), -1);
        // For a kept file /media/out/.clip-1.wmv and an output D:\out\clip.wmv, the last part of
        // the host path is .clip-1.wmv and the Windows path without its last part is D:\out, which
        // gives D:\out\.clip-1.wmv.
        return m_windowsPath.section(QLatin1Char('\\'), 0, -2) + QLatin1Char('\\') + name;
    }
    QString WrittenFileName() const override
    {
        const std::string written = translated(*m_context.paths, [&] { return m_context.engine->writtenOutputFile(); });
        if (written.empty())
            return {};
        // Both names are host paths from the engine, so they compare directly. Equal means the
        // output took its name, and the caller's spelling is returned; otherwise the output lies
        // in the kept file.
        if (written == m_context.engine->outputFile())
            return m_windowsPath;
        return KeptFileName();
    }

private:
    Context m_context;
    QString m_windowsPath;
};

class BoundStatistics : public WMEncStatistics {
public:
    explicit BoundStatistics(std::shared_ptr<moraengine::Encoder> engine) : m_engine(std::move(engine)) {}
    ArchiveStatistics archiveStatistics() const override
    {
        const moraengine::Statistics s = m_engine->statistics();
        // Filled by position, so the order must match the fields of ArchiveStatistics. 3500000
        // bytes make ArchiveSize 350.0, and ten times that is 3500 kB.
        return {s.bytesWritten, s.millisecondsWritten};
    }
    OutputStatistics outputStatistics() const override
    {
        const moraengine::Statistics s = m_engine->statistics();
        return {s.currentBitRate, s.referenceBitRate};
    }

private:
    std::shared_ptr<moraengine::Encoder> m_engine;
};

} // namespace

BoundEncoder::BoundEncoder(std::unique_ptr<moraengine::Encoder> engine, const DriveMap& drives)
    : m_engine(std::move(engine)), m_drives(drives), m_paths(std::make_shared<PathBook>())
{
    // The engine calls this on its own thread; the state goes to this object's thread as
    // a queued call, delivered there by its event loop in the order the states came. The
    // destructor removes the listener before this object goes, and Qt drops the calls
    // still queued for a deleted object.
    m_engine->setStateListener([this](moraengine::EncoderState state) {
        const int reported = static_cast<int>(state);
        QMetaObject::invokeMethod(this, [this, reported] { emit OnStateChange(reported); }, Qt::QueuedConnection);
    });
}

BoundEncoder::~BoundEncoder()
{
    // Must come before the stop below, whose state changes would otherwise be queued through a
    // pointer to an object being destroyed.
    m_engine->setStateListener({});
    // A file still encoding is ended cleanly, whoever holds the engine object now: the
    // stop is asked for here, and the engine object's destructor, when its last holder
    // lets go, waits for the file to be whole and in place.
    try {
        if (m_engine->state() != moraengine::EncoderState::Stopped)
            m_engine->stop();
    } catch (const std::exception&) {
        // It ended on its own in the meantime.
    }
}

std::shared_ptr<WMEncSourceGroupCollection> BoundEncoder::SourceGroupCollection()
{
    return std::make_shared<BoundSourceGroupCollection>(Context{m_engine, m_drives, m_paths});
}

std::shared_ptr<WMEncProfileCollection> BoundEncoder::ProfileCollection()
{
    return std::make_shared<BoundProfileCollection>(m_engine->profiles());
}

std::shared_ptr<WMEncFile> BoundEncoder::File()
{
    // One output file object, as the encoder has one: its name survives between calls.
    if (!m_file)
        m_file = std::make_shared<BoundOutputFile>(Context{m_engine, m_drives, m_paths});
    return m_file;
}

void BoundEncoder::PrepareToEncode(bool prepare)
{
    // False is accepted and does nothing; it does not undo an earlier preparation.
    if (!prepare)
        return;
    translated(*m_paths, [&] { m_engine->prepareToEncode(); });
}

void BoundEncoder::Start()
{
    translated(*m_paths, [&] { m_engine->start(); });
}

void BoundEncoder::Stop()
{
    translated(*m_paths, [&] { m_engine->stop(); });
}

void BoundEncoder::Reset()
{
    translated(*m_paths, [&] { m_engine->reset(); });
}

std::shared_ptr<WMEncStatistics> BoundEncoder::Statistics()
{
    return std::make_shared<BoundStatistics>(m_engine);
}

QString BoundEncoder::LastError() const
{
    return m_paths->toUserText(m_engine->lastError());
}

} // namespace wm::detail

namespace wm {

// Needs no encoder, so it uses a book of its own for the length of the call. The result is a
// BoundProfile, which is what setProfile's cast asks for.
std::shared_ptr<WMEncProfile> ReadProfileFile(const DriveMap& drives, const QString& windowsPath)
{
    detail::PathBook book;
    const QString host = detail::translated(book, [&] { return drives.toHostPath(windowsPath); });
    book.remember(host, windowsPath);
    return detail::translated(book, [&] {
        return std::make_shared<detail::BoundProfile>(moraengine::readProfileFile(host.toStdString()));
    });
}

} // namespace wm
