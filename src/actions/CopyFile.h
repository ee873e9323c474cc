#pragma once

#include "platform/Copy.h"

#include <QString>

#include <functional>

// What copying one file needs of its surroundings. The window gives it the
// copy worker, its message table, the copy log and the error box; tests give
// it recorders.
struct CopyServices {
    std::function<QString(int)> err; // the text of Err_<n>
    std::function<unsigned(const QString &, const QString &, unsigned)> copy;
    std::function<platform::ProgramCopy(const QString &, const QString &)> programCopy;
    std::function<void(const QString &)> log; // one line into the copy log
    std::function<void(const QString &)> errorBox; // beep and error box
};

// Copies source to target, replacing a target that exists (its read-only and
// system marks are cleared first) and creating a missing target folder.
// Every failure is reported through the services; true only when the copy
// call itself succeeded.
bool CopyOneFileWith(const QString &source, const QString &target, const CopyServices &services);

namespace actions {

// A target with "//" in it loses the first "/" of the first such pair.
QString UndoubleDelimiter(const QString &target);

// The text of the error box for a failed copy; empty for 0 and for access
// denied, which is retried instead.
QString CopyErrorText(
    unsigned rc, const QString &source, const QString &target, const std::function<QString(int)> &err);

// The text formatted with value when it holds exactly one "%s"; otherwise
// unchanged, or followed by " " + value when appendOtherwise is set.
QString FormatOne(const QString &text, const QString &value, bool appendOtherwise = false);

} // namespace actions
