#pragma once

#include <QString>

// The directory of the running executable, symbolic links resolved, with
// its trailing separator. Raises EInOutError when the system does not
// tell it.
QString ExecutableDir();
