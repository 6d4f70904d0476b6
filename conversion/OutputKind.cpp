/*
 * Builds each output kind once, on its first call, and hands out references to it.
 */
#include "conversion/OutputKind.h"

const OutputKind& videoOutputKind()
{
    static const OutputKind kind{QStringLiteral(".wmv"), QStringLiteral("_2.wmv")};
    return kind;
}

const OutputKind& soundOutputKind()
{
    static const OutputKind kind{QStringLiteral(".wma"), QStringLiteral("_2.wma")};
    return kind;
}
