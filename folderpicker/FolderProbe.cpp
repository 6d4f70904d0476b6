#include "folderpicker/FolderProbe.h"

#include "folderpicker/FolderSource.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr int NoSuchRoot = 1;
constexpr int Removable = 2;
constexpr int RamDisk = 6;

// The answers of the threads, guarded by one lock; the threads hold it alive as long as
// they run, the window's thread only as long as it waits. `waiting` is the window thread's
// own: only the window's thread sets it and only calls queued to that thread read it.
template <typename Answers>
struct Errand {
    std::mutex lock;
    Answers answers;
    int running = 0;
    QEventLoop* waiting = nullptr;
};

// A drive's thread may answer as late as the program's end, when the application object it
// would post to is going: the post is made under this lock, and the application's
// destructor, through a post routine, takes the lock and marks it gone before it ends.
struct ApplicationWatch {
    std::mutex lock;
    bool gone = false;
};

ApplicationWatch& applicationWatch()
{
    static ApplicationWatch* watch = new ApplicationWatch;  // outlives every thread
    return *watch;
}

void watchApplicationEnd()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qAddPostRoutine([] {
            ApplicationWatch& watch = applicationWatch();
            const std::lock_guard<std::mutex> guard(watch.lock);
            watch.gone = true;
        });
    });
}

// Called by the thread that answered last: the word goes back to the window's thread as a
// queued call, which ends the wait there should it still be waiting.
template <typename Answers>
void tellWindow(const std::shared_ptr<Errand<Answers>>& errand)
{
    ApplicationWatch& watch = applicationWatch();
    const std::lock_guard<std::mutex> guard(watch.lock);
    QCoreApplication* application = QCoreApplication::instance();
    if (watch.gone || !application)
        return;
    // The call is handed over under the watch's lock, and the window's thread takes that
    // lock before it reads what the call holds: the hand-over inside Qt is then also seen by
    // the thread sanitizer, which does not see into the system's Qt.
    QMetaObject::invokeMethod(
        application,
        [errand] {
            const std::lock_guard<std::mutex> handedOver(applicationWatch().lock);
            if (!errand->waiting)
                return;
            const std::lock_guard<std::mutex> guard(errand->lock);
            if (errand->running == 0)
                errand->waiting->quit();
        },
        Qt::QueuedConnection);
}

// One of the errand's threads is done, or could not be started: `record` goes into the
// answers under the lock, and the last to go tells the window.
template <typename Answers>
void leaveErrand(const std::shared_ptr<Errand<Answers>>& errand, const std::function<void(Answers&)>& record = {})
{
    bool last = false;
    {
        const std::lock_guard<std::mutex> guard(errand->lock);
        if (record)
            record(errand->answers);
        last = --errand->running == 0;
    }
    if (last)
        tellWindow(errand);
}

// A thread that the window's thread never joins: a drive that hangs keeps it blocked
// for as long as the host does, and nothing waits for it.
bool startDetached(std::function<void()> work)
{
    try {
        std::thread(std::move(work)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// The answers as far as they came within the bound. The window's thread is not blocked
// meanwhile: it goes on painting and delivering what arrives (a click or a key waits until
// the answers are in), until the last thread's word comes back or the bound runs out.
template <typename Answers>
Answers answersWithin(const std::shared_ptr<Errand<Answers>>& errand, std::chrono::milliseconds bound)
{
    watchApplicationEnd();
    bool running = false;
    {
        const std::lock_guard<std::mutex> guard(errand->lock);
        running = errand->running > 0;
    }
    if (running) {
        QEventLoop wait;
        QTimer::singleShot(bound, &wait, &QEventLoop::quit);
        errand->waiting = &wait;
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        errand->waiting = nullptr;
    }
    const std::lock_guard<std::mutex> guard(errand->lock);
    return errand->answers;
}

} // namespace

std::vector<DriveAnswer> probeDrives(const std::shared_ptr<const FolderSource>& source,
                                     std::chrono::milliseconds bound, const QList<QChar>& only)
{
    QList<QChar> letters = source->letters();
    if (!only.isEmpty())
        letters.removeIf([&](QChar letter) { return !only.contains(letter); });
    std::sort(letters.begin(), letters.end());
    auto errand = std::make_shared<Errand<std::vector<DriveAnswer>>>();
    errand->answers.resize(letters.size());
    // Counted before any starts, so that the count reaches nought once, with the last.
    errand->running = int(letters.size());
    for (qsizetype i = 0; i < letters.size(); ++i) {
        errand->answers[i].letter = letters[i];
        const QChar letter = letters[i];
        const size_t index = size_t(i);
        const bool started = startDetached([errand, source, letter, index] {
            // Each question is asked unlocked; its answer is stored as soon as it comes.
            const auto store = [&](const std::function<void(DriveAnswer&)>& put) {
                const std::lock_guard<std::mutex> guard(errand->lock);
                put(errand->answers[index]);
            };
            int type = NoSuchRoot;
            try {
                type = source->driveType(letter);
            } catch (...) {
            }
            store([&](DriveAnswer& a) { a.typeRead = true; a.type = type; });
            if (type != NoSuchRoot && type >= 0 && type <= RamDisk && type != Removable) {
                QString label;
                try {
                    label = source->volumeLabel(letter);
                } catch (...) {
                }
                store([&](DriveAnswer& a) { a.label = label; });
                QStringList folders;
                try {
                    folders = source->subFolderNames(QString(letter) + QStringLiteral(":\\"));
                } catch (...) {
                }
                store([&](DriveAnswer& a) { a.rootListed = true; a.folders = folders; });
            }
            leaveErrand<std::vector<DriveAnswer>>(errand, [index](std::vector<DriveAnswer>& answers) {
                answers[index].finished = true;
            });
        });
        if (!started)
            leaveErrand(errand);
    }
    return answersWithin(errand, bound);
}

std::vector<std::optional<QStringList>> listFolders(const std::shared_ptr<const FolderSource>& source,
                                                    const QStringList& folders, std::chrono::milliseconds bound)
{
    auto errand = std::make_shared<Errand<std::vector<std::optional<QStringList>>>>();
    errand->answers.resize(folders.size());
    errand->running = 1;
    const bool started = startDetached([errand, source, folders] {
        for (qsizetype i = 0; i < folders.size(); ++i) {
            QStringList names;
            try {
                names = source->subFolderNames(folders[i]);
            } catch (...) {
            }
            const std::lock_guard<std::mutex> guard(errand->lock);
            errand->answers[size_t(i)] = std::move(names);
        }
        leaveErrand(errand);
    });
    if (!started)
        leaveErrand(errand);
    return answersWithin(errand, bound);
}
