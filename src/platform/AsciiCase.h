#pragma once

#include <QString>

namespace platform {

// Upper case of the letters a to z only; every other character stays. Names,
// extensions and sort keys are compared this way, whatever the system's
// language.
QString ShortStrUpperAscii(const QString &text);

} // namespace platform
