/*
 * Feeds parameter lists and a current folder to the command line parser and checks the outcome
 * together with the folder, filter, words and switches it fills in. The first parameter has a role
 * of its own: it names a folder, a filter or both, and even a switch in that place is read
 * differently. Folders are real ones in a temporary tree, since the answer depends on whether they
 * exist. The last test puts one behind a mount that does not answer and tells from the result
 * whether the parser waited for it.
 */
#include "search/CommandLineRequest.h"

#include "support/PrivateMounts.h"
#include "support/StoppedFuseMount.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using Outcome = CommandLineRequest::Outcome;

// Paths from the tree may end in a slash while the parser's folders do not; cleanPath removes it
// but leaves "/" as it is.
QString noSlash(const QString &dir)
{
    return QDir::cleanPath(dir);
}

} // namespace

TEST(CommandLineRequest, NoParametersChangeNothing)
{
    EXPECT_EQ(ParseCommandLine({}, QStringLiteral("/")).outcome, CommandLineRequest::NoParameters);
}

TEST(CommandLineRequest, RunInAFolderThatIsNoRoot)
{
    TempTree tree;
    const QString work = noSlash(tree.dir(QStringLiteral("work")));
    const CommandLineRequest r = ParseCommandLine({QStringLiteral("-r")}, work);
    EXPECT_EQ(r.outcome, CommandLineRequest::Complete);
    // The search folder is the parent, and the folder the program was run in is kept apart in
    // ownDirectory.
    EXPECT_EQ(r.directory, noSlash(tree.root()));
    EXPECT_EQ(r.ownDirectory, work);
    EXPECT_EQ(r.filter, QStringLiteral("*.*"));
    EXPECT_EQ(r.words, QString());
    EXPECT_TRUE(r.run);
    EXPECT_FALSE(r.subDirs);
    EXPECT_FALSE(r.caseSensitive);
}

TEST(CommandLineRequest, SwitchOrAllFilesInTheRootOnlyChangeTheDirectory)
{
    // The root has no parent to search from, so these first parameters give no search, and -R and
    // -S do not set their switches.
    for (const char *first : {"-R", "-S", "*.*"}) {
        const CommandLineRequest r
            = ParseCommandLine({QLatin1String(first), QStringLiteral("word")}, QStringLiteral("/"));
        EXPECT_EQ(r.outcome, CommandLineRequest::DirectoryOnly) << first;
        EXPECT_EQ(r.directory, QStringLiteral("/")) << first;
        EXPECT_FALSE(r.run) << first;
        EXPECT_FALSE(r.subDirs) << first;
    }
}

TEST(CommandLineRequest, FolderFilterWordsAndSwitches)
{
    TempTree tree;
    const QString data = noSlash(tree.dir(QStringLiteral("data")));
    // Words are gathered up to the first switch: "hello" and "world" are joined by a blank, while
    // "late" after -S is dropped. Switches are read on to the end, in either case, so -u still
    // counts.
    const CommandLineRequest r
        = ParseCommandLine({data + QStringLiteral("/*.TXT"), QStringLiteral("hello"), QStringLiteral("world"),
                               QStringLiteral("-S"), QStringLiteral("late"), QStringLiteral("-u")},
            QStringLiteral("/"));
    EXPECT_EQ(r.outcome, CommandLineRequest::Complete);
    EXPECT_EQ(r.givenDirectory, data);
    EXPECT_EQ(r.directory, data);
    EXPECT_EQ(r.filter, QStringLiteral("*.TXT"));
    EXPECT_EQ(r.ownDirectory, QString());
    EXPECT_EQ(r.words, QStringLiteral("hello world"));
    EXPECT_TRUE(r.subDirs);
    EXPECT_TRUE(r.caseSensitive);
    EXPECT_FALSE(r.run);
}

TEST(CommandLineRequest, FolderWithTrailingSlashOnlyChangesTheDirectory)
{
    TempTree tree;
    const QString data = noSlash(tree.dir(QStringLiteral("data")));
    // Nothing follows the last slash, so there is no filter to search with and even -R does not
    // start a run.
    const CommandLineRequest r = ParseCommandLine(
        {data + QLatin1Char('/'), QStringLiteral("hello"), QStringLiteral("-R")}, QStringLiteral("/"));
    EXPECT_EQ(r.outcome, CommandLineRequest::DirectoryOnly);
    EXPECT_EQ(r.directory, data);
    EXPECT_FALSE(r.run);
}

TEST(CommandLineRequest, FilterAloneAndMinusUAsFilter)
{
    TempTree tree;
    // In first place -U is a filter like any other name and leaves caseSensitive unset, while the
    // -S after it is read as a switch.
    for (const char *first : {"*.TXT", "-U"}) {
        const CommandLineRequest r
            = ParseCommandLine({QLatin1String(first), QStringLiteral("-S")}, tree.root());
        EXPECT_EQ(r.outcome, CommandLineRequest::Complete) << first;
        EXPECT_EQ(r.directory, QString()) << first;
        EXPECT_EQ(r.filter, QLatin1String(first)) << first;
        EXPECT_FALSE(r.caseSensitive) << first;
        EXPECT_TRUE(r.subDirs) << first;
    }
}

TEST(CommandLineRequest, MissingDirectoryPart)
{
    TempTree tree;
    const QString nope = tree.root() + QStringLiteral("NOPE");
    const CommandLineRequest r
        = ParseCommandLine({nope + QStringLiteral("/*.c"), QStringLiteral("-R")}, QStringLiteral("/"));
    EXPECT_EQ(r.outcome, CommandLineRequest::DirectoryMissing);
    // The folder is kept as it was typed, though directory stays empty because it could not be
    // found.
    EXPECT_EQ(r.givenDirectory, nope);
    EXPECT_EQ(r.directory, QString());
    EXPECT_FALSE(r.run);
}

TEST(CommandLineRequest, EmptyFirstParameterIsAnInvalidFilter)
{
    // An empty parameter is not the same as none: it is taken as a filter and rejected, and the -R
    // after it starts nothing.
    const CommandLineRequest r = ParseCommandLine({QString(), QStringLiteral("-R")}, QStringLiteral("/"));
    EXPECT_EQ(r.outcome, CommandLineRequest::InvalidFilter);
    EXPECT_FALSE(r.run);
}

TEST(CommandLineRequest, RelativeFolderNameAndRelativeFolderPart)
{
    TempTree tree;
    const QString data = noSlash(tree.dir(QStringLiteral("DATA")));
    tree.dir(QStringLiteral("DATA/sub"));
    // A bare name that is an existing folder means that folder with all files. It goes into
    // ownDirectory, while directory stays empty.
    const CommandLineRequest r = ParseCommandLine({QStringLiteral("DATA")}, tree.root());
    EXPECT_EQ(r.outcome, CommandLineRequest::Complete);
    EXPECT_EQ(r.directory, QString());
    EXPECT_EQ(r.ownDirectory, data);
    EXPECT_EQ(r.filter, QStringLiteral("*.*"));

    const CommandLineRequest s = ParseCommandLine({QStringLiteral("DATA/sub/*.h")}, tree.root());
    EXPECT_EQ(s.outcome, CommandLineRequest::Complete);
    // givenDirectory keeps the relative text as typed; directory holds it resolved against the
    // current folder.
    EXPECT_EQ(s.givenDirectory, QStringLiteral("DATA/sub"));
    EXPECT_EQ(s.directory, data + QStringLiteral("/sub"));
    EXPECT_EQ(s.filter, QStringLiteral("*.h"));
}

// A folder on a mount that has stopped answering (its FUSE server stopped
// with SIGSTOP, in a mount namespace of the test's own) is not
// waited for: below the mount it counts as missing, and the mount itself is
// no folder to search in but the name to look for.
TEST(CommandLineRequest, AFolderOnAMountThatDoesNotAnswerIsNotWaitedFor)
{
    TempTree tree;
    tree.file(QStringLiteral("src/inner/q.txt"));
    tree.dir(QStringLiteral("W/S/p"));
    // Resolved beforehand, so a link somewhere in the temporary path cannot make the mount point
    // differ from the text compared below.
    const QString s = noSlash(QFileInfo(tree.path(QStringLiteral("W/S"))).canonicalFilePath());
    const struct {
        QString first;
        const char *expected;
    } cases[] = {
        {s + QStringLiteral("/p/inner/*.txt"), "missing"},
        {s + QStringLiteral("/p/inner/"), "missing"},
        {s + QStringLiteral("/p"), "search for p"},
    };
    // Nothing is asserted inside: the answers come back as one text, and skipping and comparing
    // are left to the test itself.
    const auto outcome = privatemounts::Run([&] {
        // The contents of src appear at W/S/p, so p/inner would be an existing folder if the mount
        // answered.
        const StoppedFuseMount fuse(QFileInfo(tree.path(QStringLiteral("src"))).canonicalFilePath(), s + "/p");
        if (!fuse.ok())
            return "skip:" + fuse.why();
        std::string out;
        for (const auto &c : cases) {
            const CommandLineRequest r = ParseCommandLine({c.first}, QStringLiteral("/"));
            // For the path W/S/p this means searching in W/S for the name "p", without the mount
            // being entered.
            const bool searchInS = r.outcome == Outcome::Complete && r.directory == s && r.ownDirectory.isEmpty();
            out += r.outcome == Outcome::DirectoryMissing ? "missing"
                : searchInS                                ? "search for " + r.filter.toStdString()
                                                           : "other";
            out += ',';
        }
        // A parser that waited until the watchdog freed the mount could still give the right
        // answers; the added text makes the comparison fail then.
        return out + (fuse.freedByWatchdog() ? " (waited for the mount)" : "");
    });
    if (!outcome)
        GTEST_SKIP() << "no private mount namespace here";
    // rfind from position 0 tests only the start of the text, and 5 is the length of "skip:".
    if (outcome->rfind("skip:", 0) == 0)
        GTEST_SKIP() << outcome->substr(5);
    EXPECT_EQ(*outcome, "missing,missing,search for p,");
}
