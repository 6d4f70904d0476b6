#include "folderpicker/FolderProbe.h"

#include "folderpicker/FolderSource.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr int NoSuchRoot = 1;
constexpr int Removable = 2;
constexpr int RamDisk = 6;

// The answers of the threads, guarded by one lock; the threads hold it alive as long as
// they run, the window's thread only as long as it waits.
template <typename Answers>
struct Errand {
    std::mutex lock;
    std::condition_variable changed;
    Answers answers;
    int running = 0;
};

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

template <typename Answers>
void waitAtMost(Errand<Answers>& errand, std::chrono::milliseconds bound)
{
    std::unique_lock<std::mutex> guard(errand.lock);
    errand.changed.wait_for(guard, bound, [&] { return errand.running == 0; });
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
    for (qsizetype i = 0; i < letters.size(); ++i) {
        errand->answers[i].letter = letters[i];
        {
            const std::lock_guard<std::mutex> guard(errand->lock);
            ++errand->running;
        }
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
            const std::lock_guard<std::mutex> guard(errand->lock);
            errand->answers[index].finished = true;
            --errand->running;
            errand->changed.notify_all();
        });
        if (!started) {
            const std::lock_guard<std::mutex> guard(errand->lock);
            --errand->running;
        }
    }
    waitAtMost(*errand, bound);
    const std::lock_guard<std::mutex> guard(errand->lock);
    return errand->answers;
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
        const std::lock_guard<std::mutex> guard(errand->lock);
        errand->running = 0;
        errand->changed.notify_all();
    });
    if (!started)
        return errand->answers;
    waitAtMost(*errand, bound);
    const std::lock_guard<std::mutex> guard(errand->lock);
    return errand->answers;
}
