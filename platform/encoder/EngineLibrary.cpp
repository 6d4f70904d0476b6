#include "EngineLibrary.h"

#include "platform/PlatformError.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <dlfcn.h>

namespace wm::detail {

moraengine::Engine& loadEngine(const QString& hostPath, const QString& windowsPath)
{
    const QFileInfo file(hostPath);
    if (!file.isFile())
        throw PlatformError(QStringLiteral("Windows Media Encoder is not installed: %1 was not found.").arg(windowsPath));

    // Never unloaded: the engine's threads and the FFmpeg libraries it pulls in must
    // outlive every object made from it.
    // The table itself is never destroyed either, so the engines stay reachable to the end.
    static QMutex mutex;
    static auto* engines = new QHash<QString, moraengine::Engine*>();
    QMutexLocker locker(&mutex);
    const QString key = file.canonicalFilePath();
    if (moraengine::Engine* engine = engines->value(key))
        return *engine;

    void* handle = ::dlopen(QFile::encodeName(key).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw PlatformError(QStringLiteral("The encoder %1 cannot be loaded: %2")
                                .arg(windowsPath, QString::fromLocal8Bit(::dlerror())));
    auto create = reinterpret_cast<MoraEngineCreateFunction>(::dlsym(handle, kMoraEngineFactorySymbol));
    if (!create) {
        ::dlclose(handle);
        throw PlatformError(QStringLiteral("The file %1 is not an encoder engine.").arg(windowsPath));
    }
    moraengine::Engine* engine = create();
    // An engine of another version is left alone, not even destroyed: its classes may
    // not be laid out as this binding expects.
    if (!engine || engine->interfaceVersion() != moraengine::kInterfaceVersion)
        throw PlatformError(QStringLiteral("The encoder %1 is of another version and cannot be used.").arg(windowsPath));
    engines->insert(key, engine);
    return *engine;
}

} // namespace wm::detail
