#pragma once

// The host paths the binding handed to the engine, with the Windows paths they came
// from, so that engine messages name files the way the user knows them.

#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

#include <exception>

namespace wm::detail {

class PathBook {
public:
    void remember(const QString& hostPath, const QString& windowsPath);
    QString toUserText(const std::string& engineText) const;

private:
    mutable QMutex m_mutex;
    QList<QPair<QString, QString>> m_paths;  // longest host path first
};

// Runs an engine call; an engine failure becomes a PlatformError in the user's terms.
template <typename Call>
auto translated(const PathBook& book, Call&& call) -> decltype(call());

} // namespace wm::detail

#include "platform/PlatformError.h"

template <typename Call>
auto wm::detail::translated(const PathBook& book, Call&& call) -> decltype(call())
{
    try {
        return call();
    } catch (const PlatformError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw PlatformError(QStringLiteral("Out of memory."));
    } catch (const std::exception& e) {
        throw PlatformError(book.toUserText(e.what()));
    }
}
