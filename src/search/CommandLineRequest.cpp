#include "search/CommandLineRequest.h"

#include "platform/Drives.h"
#include "platform/LongPaths.h"

#include <QDir>

namespace {

QString absoluteFrom(const QString &currentDir, const QString &path)
{
    return QDir::cleanPath(QDir(currentDir).absoluteFilePath(path));
}

// The current directory as the old system wrote it: a trailing "/" only for
// the root, so that its name part is empty there.
QString plainDir(const QString &dir)
{
    QString d = QDir::cleanPath(dir);
    return d.isEmpty() ? QStringLiteral("/") : d;
}

// A folder that can be entered. One on a file system that does not answer
// in time (a hung network or FUSE mount) is taken as missing: even changing
// into it would wait for that file system.
bool folderThere(const QString &dir)
{
    return platform::QueryDeepAttachment(dir, platform::kDriveQueryTimeoutMs) == platform::kDriveAttached
        && platform::DeepDirExists(dir);
}

bool isSwitch(const QString &p, const char *name)
{
    return p.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

void readSwitchesAndWords(const QStringList &parameters, CommandLineRequest &r)
{
    QStringList words;
    for (int i = 1; i < parameters.size(); ++i) {
        const QString &p = parameters.at(i);
        if (isSwitch(p, "-S"))
            r.subDirs = true;
        else if (isSwitch(p, "-U"))
            r.caseSensitive = true;
        else if (isSwitch(p, "-R"))
            r.run = true;
        else if (!r.subDirs && !r.caseSensitive && !r.run)
            words << p;
    }
    r.words = words.join(QLatin1Char(' '));
}

// Processing ends early: the switches seen so far do not apply.
CommandLineRequest stopped(CommandLineRequest r, CommandLineRequest::Outcome outcome)
{
    r.outcome = outcome;
    r.subDirs = r.caseSensitive = r.run = false;
    r.filter.clear();
    if (outcome == CommandLineRequest::DirectoryMissing)
        r.directory.clear();
    return r;
}

} // namespace

CommandLineRequest ParseCommandLine(const QStringList &parameters, const QString &currentDir)
{
    CommandLineRequest r;
    if (parameters.isEmpty())
        return r;
    const QString here = plainDir(currentDir);

    // A first switch stands for the current directory.
    QString p = parameters.first();
    if (isSwitch(p, "-R")) {
        p = here;
        r.run = true;
    }
    if (isSwitch(p, "-S")) {
        p = here;
        r.subDirs = true;
    }
    if (p == QLatin1String("*.*"))
        p = here;

    const qsizetype cut = p.lastIndexOf(QLatin1Char('/')) + 1;
    QString d = p.left(cut);
    if (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    if (!d.isEmpty()) {
        r.givenDirectory = d;
        r.directory = absoluteFrom(here, d);
        if (!folderThere(r.directory))
            return stopped(r, CommandLineRequest::DirectoryMissing);
    }

    r.filter = p.mid(cut);
    if (r.filter.isEmpty())
        return stopped(
            r, d.isEmpty() ? CommandLineRequest::InvalidFilter : CommandLineRequest::DirectoryOnly);
    if (folderThere(absoluteFrom(here, p))) {
        r.ownDirectory = absoluteFrom(here, p);
        r.filter = QStringLiteral("*.*");
    }
    readSwitchesAndWords(parameters, r);
    r.outcome = CommandLineRequest::Complete;
    return r;
}
