#pragma once

#include "platform/PlatformError.h"

#include <memory>

// The object an automation reference holds, or the error of a call through a reference
// that holds none: a binding that an earlier failure (a failed reload, a start-up step
// that stopped half-way) left incomplete must not bring the program down.
template <typename T>
T& required(const std::shared_ptr<T>& object)
{
    if (!object)
        throw PlatformError(QStringLiteral("Object variable or With block variable not set"));
    return *object;
}
