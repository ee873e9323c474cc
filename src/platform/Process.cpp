#include "platform/Process.h"

#include "platform/System.h"

#include <QFileInfo>
#include <QProcess>

namespace platform {
namespace {

// The outside programs of the old system and the Linux programs that take
// their place, in the order they are tried.
struct Counterpart {
    const char *name;
    QStringList programs;
};

const QList<Counterpart> &counterpartTable()
{
    static const QStringList editors
        = {"mousepad", "gedit", "gnome-text-editor", "kwrite", "pluma", "xed", "featherpad"};
    static const QList<Counterpart> table = {
        {"E.EXE", editors},
        {"EPM.EXE", {"kate", "geany", "gvim"}},
        {"GBMV.EXE", {"eog", "ristretto", "gpicview", "gwenview", "feh"}},
        {"LUCIDE.EXE", {"evince", "okular", "atril", "qpdfview", "zathura"}},
        {"ARCVIEW.EXE", {"file-roller", "ark", "engrampa", "xarchiver"}},
        {"WORDPRO.EXE", {"libreoffice"}},
        {"123W.EXE", {"libreoffice"}},
        {"INI.EXE", editors},
        {"NEWVIEW.EXE", {}},
        {"WARPIN.EXE", {}},
        {"ZIP.EXE", {"zip"}},
        {"COPY", {"cp"}},
        // The command window, started in the current directory.
        {"CMD.EXE", {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "xterm"}},
        {"BLDLEVEL.EXE", {"bldlevel"}},
        {"EADUMP.CMD", {"getfattr -d -m -"}},
        // The desktop's tree-size view: a disk-usage viewer fed the folder.
        {"<XWP_TREESIZE>", {"baobab", "filelight", "qdirstat"}},
    };
    return table;
}

const Counterpart *counterpartRow(const QString &name)
{
    for (const Counterpart &row : counterpartTable()) {
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

bool isProgramFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// PATH first, then the folder of this program.
QString findBareName(const QString &fileName)
{
    const QString onPath = PathListSearch(fileName, EnvValue(QStringLiteral("PATH")));
    if (!onPath.isEmpty())
        return onPath;
    const QString beside = ProgramDir() + fileName;
    return isProgramFile(beside) ? beside : QString();
}

SessionStarter &sessionStarter()
{
    static SessionStarter instance;
    return instance;
}

qint64 startSession(const QString &program, const QStringList &arguments)
{
    if (sessionStarter())
        return sessionStarter()(program, arguments);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    return process.startDetached(&pid) ? (pid > 0 ? pid : 1) : 0;
}

int runChild(const QString &program, const QStringList &arguments, const QString &outputFile)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    if (outputFile.isEmpty()) {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    } else {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(outputFile, QIODevice::Truncate);
    }
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return RunStartFailed;
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit)
        return RunCrashed;
    return process.exitCode();
}

} // namespace

QString EnvValue(const QString &name)
{
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString PathListSearch(const QString &fileName, const QString &folderList)
{
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return {};
    const QStringList folders = folderList.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (QString folder : folders) {
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        if (isProgramFile(folder + fileName))
            return folder + fileName;
    }
    return {};
}

bool HasCounterparts(const QString &name)
{
    return counterpartRow(name) != nullptr;
}

QStringList Counterparts(const QString &name)
{
    const Counterpart *row = counterpartRow(name);
    return row ? row->programs : QStringList();
}

ProgramCall FindProgram(const QString &name)
{
    if (const Counterpart *row = counterpartRow(name)) {
        for (const QString &entry : row->programs) {
            QStringList words = entry.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QString found = findBareName(words.takeFirst());
            if (!found.isEmpty())
                return {found, words};
        }
        return {};
    }
    if (name.contains(QLatin1Char('/')))
        return isProgramFile(name) ? ProgramCall {name, {}} : ProgramCall {};
    const QString found = PathListSearch(name, EnvValue(QStringLiteral("PATH")));
    return found.isEmpty() ? ProgramCall {} : ProgramCall {found, {}};
}

int RunProgram(const QString &program, const QStringList &arguments, RunMode mode, const QString &outputFile)
{
    const ProgramCall call = FindProgram(program);
    if (!call.found())
        return mode == RunMode::Session ? 0 : RunStartFailed;
    const QStringList all = call.arguments + arguments;
    if (mode == RunMode::Session)
        return int(startSession(call.program, all) != 0);
    return runChild(call.program, all, outputFile);
}

void setSessionStarter(SessionStarter starter)
{
    sessionStarter() = std::move(starter);
}

} // namespace platform
