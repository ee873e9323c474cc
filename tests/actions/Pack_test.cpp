/*
 * placeholder
 */
#include "actions/Pack.h"

#include "platform/Process.h"
#include "platform/System.h"

#include "platform/Names.h"
#include "support/NativeFiles.h"
#include "support/NonRegularEntries.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace actions;

// GoogleTest finds this through the argument's namespace, so it stands beside QString in the
// global namespace and not in the unnamed one below. Failures then print readable text.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Puts PATH back when the test ends.
class PathGuard {
public:
    PathGuard()
        : m_saved(qgetenv("PATH"))
    {
    }
    // Being a destructor, it also runs when an ASSERT returns early from the test.
    ~PathGuard() { qputenv("PATH", m_saved); }
    // Replaces the whole search path instead of adding to it, so programs outside the given folder
    // are no longer found by name. That includes unzip, which is why the guard's scope has to end
    // before an archive is listed.
    void set(const QString &path) { qputenv("PATH", QFile::encodeName(path)); }

private:
    QByteArray m_saved;
};

// Lists one name per line and sorts them, so that the order in which zip stored the entries does
// not matter. An archive that cannot be read gives no names.
QStringList archiveNames(const QString &archive)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    unzip.waitForFinished(-1);
    QStringList names = QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

// Searches the PATH in force at the time of the call, so a test that needs the real zip asks
// before it sets a PathGuard. The result is empty if there is none.
QString realZip()
{
    return QStandardPaths::findExecutable(QStringLiteral("zip"));
}

} // namespace

TEST(MakePackJob, ArchiveNamesForFilesAndFolders)
{
    struct Case {
        const char *path;
        bool folder;
        const char *name;
        const char *archive;
        const char *entryDir;
    } cases[] = {
        {"/data/report.txt", false, "report.txt", "/prog/zip/report.zip", "/data/"},
        {"/data/Fotos", true, "Fotos", "/prog/zip/Fotos.zip", "/data/"},
        {"/data/Fotos/", true, "Fotos", "/prog/zip/Fotos.zip", "/data/"},
        {"/data/README", false, "README", "/prog/zip/README.zip", "/data/"},
        {"/data/a.tar.gz", false, "a.tar.gz", "/prog/zip/a.tar.zip", "/data/"},
        {"/data/my.dir", true, "my.dir", "/prog/zip/my.dir.zip", "/data/"},
        {"/home/u/.profile", false, ".profile", "/prog/zip/.profile.zip", "/home/u/"},
        {"/x", false, "x", "/prog/zip/x.zip", "/"},
    };
    // A file loses its last extension, so "a.tar.gz" gives "a.tar.zip", while a folder keeps its
    // whole name: "my.dir" gives "my.dir.zip". The leading dot of ".profile" starts no extension,
    // as cutting there would leave an empty name.
    for (const Case &c : cases) {
        const PackJob job = MakePackJob(c.path, c.folder, "/prog/");
        EXPECT_EQ(job.name, c.name) << c.path;
        EXPECT_EQ(job.archive, c.archive) << c.path;
        EXPECT_EQ(job.entryDir, c.entryDir) << c.path;
        EXPECT_EQ(job.zipDir, "/prog/zip");
    }
}

TEST(PackEntries, AFolderListsItsEntriesWithoutDescending)
{
    TempTree t;
    t.file("data/Fotos/b.jpg");
    t.file("data/Fotos/.hidden");
    t.file("data/Fotos/sub/deep.txt");
    t.file("data/other.txt");
    const PackJob folder = MakePackJob(t.path("data/Fotos"), true, t.path("prog/"));
    // The names are relative to entryDir and so begin with the folder's own name. "Fotos/sub" is
    // listed as an entry, but deep.txt inside it is not.
    EXPECT_EQ(PackEntries(folder), (QStringList {"Fotos/.hidden", "Fotos/b.jpg", "Fotos/sub"}));
    const PackJob file = MakePackJob(t.path("data/other.txt"), false, t.path("prog/"));
    EXPECT_EQ(PackEntries(file), QStringList {"other.txt"});
    // The "--" ends zip's options, so a file called "-a" is taken as a name. The "-y" stores links
    // as links, and "-nw" turns wildcards off.
    EXPECT_EQ(ZipArguments("/p/zip/x.zip", {"-a", "b"}),
        (QStringList {"-nw", "-y", "/p/zip/x.zip", "--", "-a", "b"}));
}

TEST(EnsureZipFolder, CreatesMissingLevels)
{
    TempTree t;
    const QString zipDir = t.path("prog/deeper/zip");
    EXPECT_TRUE(EnsureZipFolder(zipDir));
    EXPECT_TRUE(QFileInfo(zipDir).isDir());
    // A folder that is already there counts as success, so a caller can ask before every packing.
    EXPECT_TRUE(EnsureZipFolder(zipDir));
    t.file("blocked");
    EXPECT_FALSE(EnsureZipFolder(t.path("blocked/zip")));
}

TEST(PackEntry, NamesWithShellAndWildcardCharactersArePackedAsThemselves)
{
    ASSERT_FALSE(realZip().isEmpty());
    const char *names[] = {"with blank.txt", "quote\"and'.txt", "dollar$HOME;ls.txt", "-option.txt",
        "[x].txt", "star*.txt", "ümlaut.txt", "-"};
    for (const char *n : names) {
        // A new tree for each name keeps an archive of one round from adding to the next.
        TempTree t;
        const QString name = QString::fromUtf8(n);
        // A lone "-" is the hardest name here, since zip ordinarily takes it for standard input.
        t.file("data/" + name, "content");
        t.file("data/x.txt", "decoy"); // a wildcard reading of "[x].txt" would pick this
        const PackJob job = MakePackJob(t.path("data/") + name, false, t.path("prog/"));
        ASSERT_TRUE(EnsureZipFolder(job.zipDir));
        PackEntry(job);
        EXPECT_EQ(archiveNames(job.archive), QStringList {name}) << n;
    }
}

TEST(PackEntry, AFolderIsPackedOneLevelDeepWithHiddenEntries)
{
    TempTree t;
    t.file("data/Fotos/b.jpg", "b");
    t.file("data/Fotos/.hidden", "h");
    t.file("data/Fotos/sub/deep.txt", "d");
    const PackJob job = MakePackJob(t.path("data/Fotos"), true, t.path("prog/"));
    ASSERT_TRUE(EnsureZipFolder(job.zipDir));
    PackEntry(job);
    // The slash at the end marks a folder entry: sub itself is stored, but deep.txt is not.
    EXPECT_EQ(archiveNames(job.archive), (QStringList {"Fotos/.hidden", "Fotos/b.jpg", "Fotos/sub/"}));
}

TEST(PackEntry, AnExistingArchiveGetsTheEntryAdded)
{
    TempTree t;
    t.file("one/report.txt", "1");
    t.file("two/report.doc", "2");
    const PackJob first = MakePackJob(t.path("one/report.txt"), false, t.path("prog/"));
    const PackJob second = MakePackJob(t.path("two/report.doc"), false, t.path("prog/"));
    // Both names lose their extension and meet in report.zip, which is what makes the second call
    // an addition.
    ASSERT_EQ(first.archive, second.archive);
    ASSERT_TRUE(EnsureZipFolder(first.zipDir));
    PackEntry(first);
    PackEntry(second);
    EXPECT_EQ(archiveNames(first.archive), (QStringList {"report.doc", "report.txt"}));
}

TEST(PackEntry, ZipMissingLeavesNoArchive)
{
    TempTree t;
    PathGuard path;
    path.set(t.dir("emptybin"));
    t.file("data/a.txt", "a");
    const PackJob job = MakePackJob(t.path("data/a.txt"), false, t.path("prog/"));
    ASSERT_TRUE(EnsureZipFolder(job.zipDir));
    // The folder on PATH is empty, so zip cannot even be started; this is told apart from a zip
    // that ran and failed.
    EXPECT_EQ(RunZip(ZipArguments(job.archive, {"a.txt"})), platform::RunStartFailed);
    PackEntry(job);
    EXPECT_FALSE(QFileInfo::exists(job.archive));
}

TEST(PackEntry, NothingToDoForAFilePacksItFromACopy)
{
    const QString zip = realZip();
    ASSERT_FALSE(zip.isEmpty());
    TempTree t;
    // A zip that cannot read files outside the program's zip folder.
    const QString stand = t.file("bin/zip",
        "#!/bin/sh\n"
        "case \"$(pwd)\" in \""
            + t.path("prog/zip").toUtf8() + "\"/*) exec \"" + zip.toUtf8() + "\" \"$@\";; esac\nexit 12\n");
    // The script hands over to the real zip, by its full path, when run somewhere below the zip
    // folder. Elsewhere, the zip folder itself included, it ends with 12, zip's code for nothing
    // to do. The archive can therefore come about only from a folder below it.
    QFile::setPermissions(stand, QFile::permissions(stand) | QFileDevice::ExeOwner);

    t.file("data/report.zip", "the entry");
    // The entry has the same name as its archive, so a copy laid directly into the zip folder
    // would collide with it.
    const PackJob job = MakePackJob(t.path("data/report.zip"), false, t.path("prog/"));
    ASSERT_EQ(job.archive, t.path("prog/zip/report.zip"));
    ASSERT_TRUE(EnsureZipFolder(job.zipDir));
    // A file that was there before must outlive the removal of the private folder.
    t.file("prog/zip/keep.txt", "mine");
    const QString before = platform::CurrentDir();
    {
        // The inner block puts PATH back before archiveNames needs unzip.
        PathGuard path;
        path.set(t.path("bin"));
        PackEntry(job);
    }

    EXPECT_EQ(archiveNames(job.archive), QStringList {"report.zip"});
    EXPECT_EQ(platform::CurrentDir(), before);
    QDir zipDir(job.zipDir);
    EXPECT_EQ(zipDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList {"keep.txt", "report.zip"}));
}

// The same below a program folder whose name is not UTF-8: the private
// folder for the copy is made there, and goes again.
TEST(PackEntry, ACopyIsPackedInAProgramFolderWhoseNameIsNotUtf8)
{
    const QString zip = realZip();
    ASSERT_FALSE(zip.isEmpty());
    TempTree t;
    // Besides the undecodable byte the name holds a line break, so the path must survive as bytes
    // and not as lines of text.
    const QByteArray prog = platform::NativeName(t.root()) + "pr\xfcg\nx";
    ASSERT_TRUE(nativefiles::MakeDir(prog));
    const QString stand = t.file("bin/zip",
        "#!/bin/sh\ncase \"$(pwd)\" in \"" + prog + "/zip\"/*) exec \"" + zip.toUtf8()
            + "\" \"$@\";; esac\nexit 12\n");
    QFile::setPermissions(stand, QFile::permissions(stand) | QFileDevice::ExeOwner);

    t.file("data/report.zip", "the entry");
    const PackJob job = MakePackJob(t.path("data/report.zip"), false, platform::NameText(prog + "/"));
    ASSERT_TRUE(EnsureZipFolder(job.zipDir));
    const QString before = platform::CurrentDir();
    {
        PathGuard path;
        path.set(t.path("bin"));
        PackEntry(job);
    }
    EXPECT_EQ(platform::CurrentDir(), before);
    EXPECT_EQ(nativefiles::Tree(prog + "/zip").keys(), QList<QByteArray> {"report.zip"});
    // From inside the folder unzip can be given the plain name "report.zip", and the undecodable
    // path need not pass through a program argument.
    ASSERT_TRUE(platform::ChangeDir(job.zipDir));
    EXPECT_EQ(archiveNames("report.zip"), QStringList {"report.zip"});
    // Leaves the folder before it is removed, so that the process does not stay in a deleted
    // directory.
    platform::ChangeDir(before);
    ::unlink((prog + "/zip/report.zip").constData());
    ::rmdir((prog + "/zip").constData());
    ::rmdir(prog.constData());
}

TEST(PackEntry, AnEntryWhoseFolderCannotBeEnteredIsNotPacked)
{
    TempTree t;
    t.file("elsewhere/a.txt", "another file of the same name");
    const QString before = platform::CurrentDir();
    // The current directory holds another a.txt. If the failed change into "gone" were ignored,
    // zip would find this file under the same relative name and pack it.
    ASSERT_TRUE(platform::ChangeDir(t.path("elsewhere")));
    const PackJob job = MakePackJob(t.path("gone/a.txt"), false, t.path("prog/"));
    ASSERT_TRUE(EnsureZipFolder(job.zipDir));
    PackEntry(job);
    EXPECT_FALSE(QFileInfo::exists(job.archive));
    EXPECT_EQ(platform::CurrentDir(), t.path("elsewhere/"));
    platform::ChangeDir(before);
}

TEST(PackEntry, NothingToDoForAFolderGetsNoRetry)
{
    TempTree t;
    t.dir("data/Empty");
    // An empty folder gives zip no entries, so no archive may appear.
    const PackJob job = MakePackJob(t.path("data/Empty"), true, t.path("prog/"));
    ASSERT_TRUE(EnsureZipFolder(job.zipDir));
    PackEntry(job);
    EXPECT_FALSE(QFileInfo::exists(job.archive));
}

namespace {

// Fills the folder (relative to the tree) with count empty files whose names are the number padded
// with the filler to the given length.
QStringList fillFolder(TempTree &t, const QString &folder, int count, int length, QChar filler)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // The number comes first and the filler follows: 12 with length 8 and "_" becomes
        // "12______". The filler must not be a digit, or 1 and 10 padded with "0" would be the
        // same name.
        const QString name = QString::number(i).leftJustified(length, filler);
        t.file(folder + QLatin1Char('/') + name);
        names.append(QFileInfo(folder).fileName() + QLatin1Char('/') + name);
    }
    // Sorted like the result of archiveNames, so that the two lists can be compared directly.
    names.sort();
    return names;
}

// A file that is missing or cannot be opened gives the same empty result as an empty one; the
// batch test relies on this for an archive that was never made.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(SplitIntoBatches, KeepsEachBatchWithinItsLimits)
{
    const qsizetype cost = ArgumentCost("abc");
    // Three bytes, the closing zero and one pointer: 12 with 8-byte pointers. "ü" takes two bytes
    // in UTF-8 and so costs 3 plus the pointer.
    ASSERT_EQ(cost, 4 + qsizetype(sizeof(char *)));
    EXPECT_EQ(ArgumentCost("ü"), 3 + qsizetype(sizeof(char *))); // bytes, not characters
    const QString huge(200, QLatin1Char('x'));
    const struct {
        const char *what;
        QStringList names;
        qsizetype bytes;
        int count;
        QList<QStringList> batches;
    } cases[] = {
        {"no names", {}, 100, 10, {{}}},
        {"one name", {"abc"}, 100, 10, {{"abc"}}},
        {"just within the bytes", {"abc", "def", "ghi"}, 3 * cost, 10, {{"abc", "def", "ghi"}}},
        {"one byte over", {"abc", "def", "ghi"}, 3 * cost - 1, 10, {{"abc", "def"}, {"ghi"}}},
        {"the count comes first", {"a", "b", "c", "d", "e"}, 1000, 2, {{"a", "b"}, {"c", "d"}, {"e"}}},
        {"a name beyond the limit stands alone", {"abc", huge, "def"}, 2 * cost, 10,
            {{"abc"}, {huge}, {"def"}}},
        {"only a name beyond the limit", {huge}, cost, 10, {{huge}}},
    };
    // With 8-byte pointers three names of cost 12 just fit into 36, while a limit of 35 moves the
    // third into a batch of its own. A name that exceeds the limit alone is still handed out,
    // never dropped, and an empty list gives one empty batch, not none.
    for (const auto &c : cases)
        EXPECT_EQ(SplitIntoBatches(c.names, c.bytes, c.count), c.batches) << c.what;
}

TEST(ZipBatchByteLimit, StaysWellBelowTheSystemsLimit)
{
    const qsizetype limit = ZipBatchByteLimit("/prog/zip/x.zip");
    EXPECT_GT(limit, 0);
    EXPECT_LE(limit, kZipBatchBytes);
    const long argMax = sysconf(_SC_ARG_MAX);
    // sysconf gives -1 where there is no fixed limit, so the comparison is made only for a
    // positive value.
    if (argMax > 0) {
        EXPECT_LT(limit, argMax / 2);
    }
}

TEST(PackEntry, AFolderOfThousandsOfLongNamesIsPackedCompletely)
{
    ASSERT_FALSE(realZip().isEmpty());
    TempTree t;
    // Together far more argument bytes than one zip run could take on a usual
    // system.
    const QString folder = "data/" + QString(200, QLatin1Char('F'));
    // Each name has 200 + 1 + 240 = 441 bytes, so 5000 of them hold 2,205,000 bytes even before
    // closing zeros and pointers.
    const QStringList names = fillFolder(t, folder, 5000, 240, QLatin1Char('n'));
    const PackJob job = MakePackJob(t.path(folder), true, t.path("prog/"));
    ASSERT_TRUE(EnsureZipFolder(job.zipDir));
    const QString before = platform::CurrentDir();
    PackEntry(job);
    EXPECT_EQ(platform::CurrentDir(), before);
    EXPECT_EQ(archiveNames(job.archive), names);
    // The archive is the only entry left, so nothing used while the batches ran stays behind.
    EXPECT_EQ(QDir(job.zipDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList {QFileInfo(job.archive).fileName()});
}

TEST(PackEntry, AFailingBatchStopsThePackingAndLeavesTheArchiveAsBefore)
{
    const QString zip = realZip();
    ASSERT_FALSE(zip.isEmpty());
    // 4500 entries make three batches; the stand-in zip ends its second run
    // with the code and does nothing else then.
    const struct {
        int code;
        bool existing;
        int runs;
        bool packed; // the first and third batches are in the archive
    } cases[] = {
        {14, false, 2, false},
        {14, true, 2, false},
        {platform::RunCrashed, false, 2, false},
        {kZipNothingToDo, false, 3, true},
        {kZipSkippedUnreadable, true, 3, true},
    };
    for (const auto &c : cases) {
        TempTree t;
        const QString log = t.path("runs.log");
        // Killing its own shell makes the script end by a signal, which is how a crash differs
        // from an exit code.
        const QByteArray ending
            = c.code == platform::RunCrashed ? "kill -9 $$" : "exit " + QByteArray::number(c.code);
        const QByteArray counter = '"' + log.toUtf8() + '"';
        // Shell built-ins only: PATH holds nothing but the stand-in.
        const QString stand = t.file("bin/zip",
            "#!/bin/sh\nruns=0\n[ -f " + counter + " ] && read runs < " + counter + "\nruns=$((runs + 1))\n"
                + "echo $runs > " + counter + "\n[ $runs -eq 2 ] && " + ending + "\nexec \"" + zip.toUtf8()
                + "\" \"$@\"\n");
        QFile::setPermissions(stand, QFile::permissions(stand) | QFileDevice::ExeOwner);
        const QStringList names = fillFolder(t, "data/Viele", 4500, 8, QLatin1Char('_'));
        const PackJob job = MakePackJob(t.path("data/Viele"), true, t.path("prog/"));
        ASSERT_TRUE(EnsureZipFolder(job.zipDir));
        QByteArray old;
        if (c.existing) {
            t.file("old/Viele.txt", "old");
            PackEntry(MakePackJob(t.path("old/Viele.txt"), false, t.path("prog/")));
            old = contents(job.archive);
            ASSERT_FALSE(old.isEmpty());
        }
        {
            PathGuard path;
            path.set(t.path("bin"));
            PackEntry(job);
        }
        // Two runs mean that the failure stopped the packing before the third batch; three mean
        // that the code was tolerated and the packing went on.
        EXPECT_EQ(contents(log).trimmed().toInt(), c.runs) << c.code;
        EXPECT_EQ(QDir(job.zipDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QFileInfo::exists(job.archive) ? QStringList {"Viele.zip"} : QStringList {})
            << c.code;
        if (!c.packed) {
            EXPECT_EQ(QFileInfo::exists(job.archive), c.existing) << c.code;
            // The old archive must be unchanged byte for byte, without the entries of the first
            // batch, which had succeeded. Where none existed, both sides are empty.
            EXPECT_EQ(contents(job.archive), old) << c.code;
            continue;
        }
        // The second batch is left out. The slices match the batches only while the entries are
        // handed to zip in the same sorted order as names.
        QStringList expected = names.mid(0, kZipBatchCount) + names.mid(2 * kZipBatchCount);
        if (c.existing)
            expected.prepend("Viele.txt");
        expected.sort();
        EXPECT_EQ(archiveNames(job.archive), expected) << c.code;
    }
}

namespace {

// The zip folder's own entries, hidden ones included.
QStringList zipFolderEntries(const PackJob &job)
{
    // QDir::System is needed to see pipes, sockets and broken links, which the other filters leave
    // out.
    return QDir(job.zipDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// zip's long listing of the archive: a link's line begins with "l".
QString archiveListing(const QString &archive)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z"), archive});
    unzip.waitForFinished(-1);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

TEST(PackEntry, EntriesThatAreNoFilesAreNeverReadAndLinksStayLinks)
{
    ASSERT_FALSE(realZip().isEmpty());
    TempTree t;
    const auto entries = MakeNonRegularEntries(t);
    ASSERT_EQ(entries.size(), 4u);
    for (const auto &[what, path] : entries) {
        SCOPED_TRACE(what);
        const PackJob job = MakePackJob(path, false, t.path("prog/"));
        ASSERT_TRUE(EnsureZipFolder(job.zipDir));
        PackEntry(job);
        // The label decides what is expected: those beginning with "a link" must give an archive,
        // the others none.
        const bool link = std::string(what).rfind("a link", 0) == 0;
        EXPECT_EQ(QFileInfo::exists(job.archive), link);
        if (link) {
            EXPECT_EQ(archiveNames(job.archive), QStringList {job.name});
            EXPECT_TRUE(archiveListing(job.archive)
                            .contains(QRegularExpression("\nl[rwx-]{9} .* " + job.name + "\n")))
                << archiveListing(job.archive).toStdString();
        }
        // Neither the retry's private folder nor a copy stays behind.
        const QStringList left = zipFolderEntries(job);
        // The first pattern looks for names beginning with ".pack", the second for the entry's own
        // name, under which a copy would lie.
        EXPECT_EQ(left.filter(QRegularExpression("^\\.pack|^" + job.name + "$")), QStringList());
        EXPECT_EQ(left.contains(job.base + ".zip"), link);
    }
}

TEST(PackEntry, AFoldersLinksArePackedAsLinks)
{
    ASSERT_FALSE(realZip().isEmpty());
    TempTree t;
    const QString target = t.file("elsewhere/big.bin", QByteArray(100000, 'b'));
    t.file("data/Box/a.txt", "a");
    ASSERT_TRUE(QFile::link(target, t.path("data/Box/big.lnk")));
    const PackJob job = MakePackJob(t.path("data/Box"), true, t.path("prog/"));
    ASSERT_TRUE(EnsureZipFolder(job.zipDir));
    PackEntry(job);
    const QString listing = archiveListing(job.archive);
    // The leading "l" shows that the link itself was stored and not the file it leads to, which
    // lies outside the packed folder.
    EXPECT_TRUE(listing.contains(QRegularExpression("\nl[rwx-]{9} .* Box/big.lnk\n")))
        << listing.toStdString();
    EXPECT_LT(QFileInfo(job.archive).size(), 5000);
}
