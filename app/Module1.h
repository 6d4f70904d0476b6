#pragma once

#include <QString>

struct Services;

// The full path of the Windows directory without a trailing "\" ("C:\Windows").
// Empty text when it cannot be found.
QString GetWindowsDir(const Services& services);

// false shows the busy pointer before a slow step, true the normal pointer after it.
void SetReady(bool ready);
