#pragma once

#include <QString>
#include <QStringList>

// The host path of components below a host folder. A component that does not exist with
// its exact name takes the name of an entry that differs only in letter case; from the
// first component that matches nothing on, the rest is kept as given.
QString resolveOnHost(const QString& hostRoot, const QStringList& components);
