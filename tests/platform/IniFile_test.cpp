/*
 * Exercises platform::IniFile against real files in temporary folders: reading loose input,
 * rewriting with untouched bytes kept, and refusing changes that cannot be stored. Most tests
 * write a profile, change it through one IniFile, then compare the raw bytes or load a second
 * IniFile, so that the result is judged from disk and not from the first object's memory. Failure
 * cases use FailingDisk within a scope, or mounts and immutable flags inside privatemounts::Run,
 * whose result comes back as a string. The last test drives IniFile and a model of its rules with
 * the same random writes and compares the two.
 */
#include "platform/IniFile.h"

#include "platform/Names.h"
#include "support/FailingDisk.h"
#include "support/FileState.h"
#include "support/PrivateMounts.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::IniFile;

namespace {

// Gives the raw bytes on disk, or a marker text when the file cannot be opened. A missing file
// thus compares equal before and after, which tryToWrite() needs for profiles that do not exist.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

namespace {

// Hidden entries are listed so that a leftover temporary file with a dot name shows up. On Unix,
// QDir lists a link with no target only under QDir::System, and one of the unwritable cases is
// such a link. A missing folder gives an empty list.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// What a profile that cannot be written answers: it reads, a write that
// changes nothing succeeds, one that changes a byte is refused and says so,
// and the file and its folder stay as they were.
std::string tryToWrite(const QString &path)
{
    // Both snapshots are taken before the IniFile exists, so a change made by merely opening the
    // profile would be noticed too.
    const QByteArray before = readAll(path);
    const QStringList entries = folderEntries(QFileInfo(path).path());
    IniFile ini(path);
    std::string out = std::string("open ") + (ini.isOpen() ? "yes" : "no");
    // The fallback tells the two kinds of profile apart in the answer: "*.c" was read from a file,
    // "*.*" means that no value was there.
    const QString filter = ini.readString("Def", "Filter", "*.*");
    out += ", reads " + filter.toStdString();
    ini.beginUpdate();
    out += std::string(", nothing to write ") + (ini.endUpdate() ? "ok" : "failed");
    // Without the key, writing even the fallback value would add a line and so be a change. A
    // missing profile therefore skips this step, and its expected answer has no "same value" part.
    if (ini.hasKey("Def", "Filter"))
        out += std::string(", same value ") + (ini.writeString("Def", "Filter", filter) ? "ok" : "failed");
    // The new value differs from both "*.c" and the fallback "*.*", so this write has something to
    // change in every profile passed in here.
    const bool changed = ini.writeString("Def", "Filter", "*.txt");
    out += std::string(", a change ") + (changed ? "written" : "refused");
    out += std::string(ini.writeFailed() ? " and told" : " untold");
    out += std::string(", file ") + (readAll(path) == before ? "as it was" : "changed");
    // Compares the names in the folder, which catches a temporary file left behind after a refused
    // write.
    out += std::string(", folder ")
        + (folderEntries(QFileInfo(path).path()) == entries ? "as it was" : "changed");
    return out;
}

} // namespace

TEST(IniFile, ReadsLooseInputAndKeepsUnknownKeys)
{
    TempTree t;
    // Mixes a stray line before any header, CR LF and LF ends, keys differing only in case, blanks
    // around a key, an empty value and a section that comes back later in another case.
    const QString path
        = t.file("p.INI", "garbage\n[DEF]\r\nKey=1\nkey=2\n  Other  =v\n[x]\nk=\n\n[Def]\nlate=3\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.isOpen());
    EXPECT_EQ(ini.readString("Def", "KEY"), "1"); // the first of two equal keys counts
    EXPECT_EQ(ini.readString("def", "other"), "v");
    EXPECT_EQ(ini.readString("Def", "late"), "3"); // a repeated section continues the first
    EXPECT_EQ(ini.readString("x", "k", "default"), ""); // present but empty is empty
    EXPECT_EQ(ini.readString("x", "missing", "default"), "default");
    EXPECT_EQ(ini.readInteger("Def", "Key", 9), 1);
    EXPECT_TRUE(ini.readBool("Def", "Key", false));

    // The write goes through a rewrite of the loose input, and the second object then shows that
    // old and new keys can still be read from the result.
    ASSERT_TRUE(ini.writeString("Def", "New", "n"));
    IniFile again(path);
    EXPECT_EQ(again.readString("Def", "New"), "n");
    EXPECT_EQ(again.readString("x", "k", "default"), "");
    EXPECT_EQ(again.readString("Def", "Other"), "v");
}

TEST(IniFile, WritesReplaceTheFileWhole)
{
    TempTree t;
    // The path is only composed here and no file is made, so the test starts from a profile that
    // does not exist yet.
    const QString path = t.path("p.INI");
    IniFile ini(path);
    ini.beginUpdate();
    for (int i = 0; i < 100; ++i)
        ini.writeInteger("Def", QStringLiteral("k%1").arg(i), i);
    EXPECT_FALSE(QFile::exists(path)); // nothing written until the update ends
    EXPECT_TRUE(ini.endUpdate());
    IniFile back(path);
    // One hundred separate writes inside one group must all arrive with the single write at the
    // end.
    EXPECT_EQ(back.keys("Def").size(), 100);
    // No temporary files are left beside it.
    EXPECT_EQ(QDir(t.root()).entryList(QDir::Files).size(), 1);
}

TEST(IniFile, ValuesKeepTheirBlanks)
{
    TempTree t;
    const QString path = t.path("p.INI");
    {
        // The writer lives in its own block, so the values below come from a fresh parse of the
        // file.
        IniFile ini(path);
        ASSERT_TRUE(ini.writeString("Def", "Suchbegriff", " der "));
        // The value itself holds an equals sign. The line becomes "Filter=a=b ", which must be
        // split at its first equals sign, with the blank at the end kept.
        ASSERT_TRUE(ini.writeString("Def", "Filter", "a=b "));
    }
    IniFile back(path);
    EXPECT_EQ(back.readString("Def", "Suchbegriff"), " der ");
    EXPECT_EQ(back.readString("Def", "Filter"), "a=b ");
}

TEST(IniFile, BooleanIsAnyNonZeroNumber)
{
    TempTree t;
    // The values cover the three outcomes: zero is false, another number is true, and text that is
    // no number falls back to the default.
    const QString path = t.file("p.INI", "[Def]\na=1\nb=0\nc=2\nd=-1\ne=x\nf=\n");
    IniFile ini(path);
    // Key "e" holds "x" and is asked with both defaults, giving true once and false once. That
    // proves the default is passed through, not that "x" has a fixed meaning. An empty value and a
    // missing key fall back in the same way.
    struct Case {
        const char *key;
        bool def, expected;
    } cases[] = {
        {"a", false, true},
        {"b", true, false},
        {"c", false, true},
        {"d", false, true},
        {"e", true, true},
        {"e", false, false},
        {"f", true, true},
        {"missing", true, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.readBool("Def", c.key, c.def), c.expected) << c.key << " " << c.def;
}

// Guards against lookups or rewrites whose cost grows badly with the number of keys, and checks
// that changing one key among 100000 neither adds nor drops an entry.
TEST(IniFile, HugeProfileIsReadAndRewritten)
{
    TempTree t;
    QByteArray text = "[Def]\n";
    for (int i = 0; i < 100000; ++i)
        text += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    const QString path = t.file("p.INI", text);
    IniFile ini(path);
    // The file spells the key "Key99999"; the last entry is fetched in another case, so the lookup
    // has to cover the whole section and ignore case.
    EXPECT_EQ(ini.readString("Def", "key99999"), "99999");
    ASSERT_TRUE(ini.writeString("Def", "Key5", "five"));
    IniFile back(path);
    EXPECT_EQ(back.keys("Def").size(), 100000);
    EXPECT_EQ(back.readString("Def", "Key5"), "five");
    EXPECT_EQ(back.readString("Def", "Key6"), "6");
}

TEST(IniFile, RewriteKeepsEveryByteTheProgramDidNotChange)
{
    TempTree t;
    // Each line sets a trap for a rewrite: text outside any section, a comment, blanks around a
    // key, a second "filter", bytes that are not UTF-8, an unknown key with a blank at the end, a
    // switch from CR LF to LF, and a last line without an end.
    const QByteArray original = "junk before any section\r\n"
                                "; a comment\r\n"
                                "[Def]\r\n"
                                "  Filter =*.c\r\n"
                                "Directory=/data/\xff\xfe-caf\xe9\r\n"
                                "filter=second copy\r\n"
                                "Unknown\xc3=\x80\x81 kept \r\n"
                                "\r\n"
                                "[Other]\n"
                                "a=1";
    const QString path = t.file("p.INI", original);
    IniFile ini(path);
    // Bytes that are not UTF-8 ride in the text as escapes and come back.
    const QString directory = ini.readString("Def", "Directory");
    EXPECT_TRUE(platform::HasEscapedBytes(directory));
    EXPECT_EQ(platform::NativeName(directory), "/data/\xff\xfe-caf\xe9");
    ASSERT_TRUE(ini.writeString("Def", "Directory", directory)); // unchanged: nothing written
    EXPECT_EQ(readAll(path), original);

    // One group holds a changed value, a new key in an existing section, a key after the
    // unfinished last line, and a new section, so that their effects on the layout are checked
    // together.
    ini.beginUpdate();
    ini.writeString("Def", "Filter", "*.txt");
    ini.writeString("Def", "Directory", platform::NameText(QByteArray("/neu/\xe4")));
    ini.writeString("Def", "New", "n");
    ini.writeString("Other", "b", "2");
    ini.writeString("Third", "c", "3");
    ASSERT_TRUE(ini.endUpdate());
    // Only the first "Filter" changes and its leading and inner blanks stay. "New" goes after the
    // last entry of [Def] but before the blank line that closes it, and a new section is followed
    // by a blank line of its own.
    EXPECT_EQ(readAll(path).toStdString(),
        "junk before any section\r\n"
        "; a comment\r\n"
        "[Def]\r\n"
        "  Filter =*.txt\r\n"
        "Directory=/neu/\xe4\r\n"
        "filter=second copy\r\n"
        "Unknown\xc3=\x80\x81 kept \r\n"
        "New=n\r\n"
        "\r\n"
        "[Other]\n"
        "a=1\r\n" // the last line had no end; the file's first one
        "b=2\r\n"
        "[Third]\r\n"
        "c=3\r\n"
        "\r\n");
}

// A line break stored as it is would start a new line in the file, and the rest of the value would
// then be read as another key or header. The values here try this with "Pgm14", "Directory" and
// "[Def]".
TEST(IniFile, LineBreaksInValuesAreWrittenAsBlanks)
{
    // CR and LF are replaced one by one, so "\r\n" turns into two blanks: "word\r\nDirectory=/etc"
    // is stored as "word  Directory=/etc".
    struct Case {
        QString value, stored;
    } cases[] = {
        {"/tmp/x\nPgm14=sh", "/tmp/x Pgm14=sh"},
        {"word\r\nDirectory=/etc", "word  Directory=/etc"},
        {"a\rb", "a b"},
        {"\n[Def]\n", " [Def] "},
    };
    for (const Case &c : cases) {
        TempTree t;
        const QString path = t.path("p.INI");
        {
            IniFile ini(path);
            ASSERT_TRUE(ini.writeString("Def", "Directory", "/start"));
            ASSERT_TRUE(ini.writeString("Def", "Suchbegriff", c.value));
        }
        IniFile back(path);
        // The key list shows that no extra entry came out of the value, and "Directory" below must
        // still be the one written first.
        EXPECT_EQ(back.keys("Def"), (QStringList {"Directory", "Suchbegriff"})) << c.stored.toStdString();
        EXPECT_EQ(back.readString("Def", "Suchbegriff"), c.stored);
        EXPECT_EQ(back.readString("Def", "Directory"), "/start");
        // The four line ends belong to the header, the two entries and the blank line after a new
        // section. A break that slipped through would make it five.
        EXPECT_EQ(readAll(path).count('\n'), 4) << readAll(path).constData();
    }
}

TEST(IniFile, AFailedWriteLeavesTheFileAndIsRetriedWithTheSameValues)
{
    TempTree t;
    const QByteArray original = "[Def]\nFilter=*.c\nOther=kept\n";
    const QString path = t.file("p.INI", original);
    IniFile ini(path);
    // The same two writes are used for every attempt. After the first one the object may already
    // hold these values, so success must depend on what reached the disk and not on whether a
    // value changed.
    auto writeAll = [&ini] {
        ini.beginUpdate();
        ini.writeString("Def", "Filter", "*.txt");
        ini.writeString("Def", "Suchbegriff", "wort");
        return ini.endUpdate();
    };
    {
        // The failure lasts as long as this object is in scope; the block ends before the file is
        // examined and before the attempt that has to succeed.
        FailingDisk full(10);
        EXPECT_FALSE(writeAll());
        EXPECT_TRUE(ini.writeFailed());
        EXPECT_FALSE(writeAll()); // still full
    }
    EXPECT_EQ(readAll(path), original);
    // Hidden files are counted as well, so a half-written temporary file would be found whatever
    // its name.
    EXPECT_EQ(QDir(t.root()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    {
        // Here the failure comes at the sync and not for lack of room. The old file must survive
        // that as well, so it may not be replaced before the sync has succeeded.
        FailingDisk syncFails(-1, true);
        EXPECT_FALSE(writeAll());
    }
    EXPECT_EQ(readAll(path), original);
    // Room again: the very same values are written, though none changed.
    EXPECT_TRUE(writeAll());
    // The failure flag describes the latest attempt: a write that succeeds clears it.
    EXPECT_FALSE(ini.writeFailed());
    EXPECT_EQ(readAll(path), "[Def]\nFilter=*.txt\nOther=kept\nSuchbegriff=wort\n");
}

TEST(IniFile, AProfileRemovedOrReplacedMeanwhileIsWrittenAgain)
{
    TempTree t;
    const QString path = t.path("p.INI");
    IniFile ini(path);
    auto writeAll = [&ini] {
        ini.beginUpdate();
        ini.writeString("Def", "Filter", "*.txt");
        return ini.endUpdate();
    };
    ASSERT_TRUE(writeAll());
    ASSERT_TRUE(QFile::remove(path));
    // The object has already written "*.txt" once, so comparing with its own memory would find
    // nothing to do. The file is gone, however, and has to be made again.
    ASSERT_TRUE(writeAll());
    EXPECT_EQ(readAll(path), "[Def]\nFilter=*.txt\n\n");
    // Another program put a different file in its place.
    ASSERT_TRUE(QFile::remove(path));
    // The foreign file is not merged. The object writes its own text, which shows in the blank
    // line at the end that the foreign file does not have.
    t.file("p.INI", "[Def]\nFilter=other\n");
    ASSERT_TRUE(writeAll());
    EXPECT_EQ(readAll(path), "[Def]\nFilter=*.txt\n\n");
}

TEST(IniFile, ProfileBehindASymbolicLinkIsRewrittenWhereItPoints)
{
    TempTree t;
    const QString real = t.file("settings/real.INI", "[Def]\nFilter=*.c\n");
    const QString link = t.path("p.INI");
    // The target is relative and is resolved from the folder that holds the link, not from the
    // working directory.
    ASSERT_EQ(::symlink("settings/real.INI", platform::NativeName(link).constData()), 0);
    {
        IniFile ini(link);
        ASSERT_TRUE(ini.isOpen());
        EXPECT_EQ(ini.readString("Def", "Filter"), "*.c");
        ASSERT_TRUE(ini.writeString("Def", "Filter", "*.txt"));
    }
    // Renaming a new file over the link's own path would turn the link into a plain file and leave
    // the real profile as it was. This check and the next rule out both.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(real), "[Def]\nFilter=*.txt\n");
}

TEST(IniFile, ProfileTooLargeToReadIsLeftUntouched)
{
    TempTree t;
    // The text is 1014 bytes long (6 for the header, 7 for the key, 1000 for the value, 1 for the
    // line end), well over the limit of 500 given below.
    const QByteArray original = "[Def]\nFilter=" + QByteArray(1000, 'x') + "\n";
    const QString path = t.file("p.INI", original);
    IniFile ini(path, 500);
    EXPECT_TRUE(ini.tooLarge());
    EXPECT_FALSE(ini.isOpen());
    EXPECT_EQ(ini.readString("Def", "Filter", "*.*"), "*.*");
    // The object has not taken in the contents, so a write from it would replace the user's
    // settings with a nearly empty file. It has to be refused.
    EXPECT_FALSE(ini.writeString("Def", "Filter", "x"));
    EXPECT_EQ(readAll(path), original);
}

TEST(IniFile, APipeAsProfileIsNoProfile)
{
    TempTree t;
    const QString path = t.path("p.INI");
    // Opening a pipe for reading normally waits until a writer comes, so a plain open of this path
    // would hang the test.
    ASSERT_EQ(::mkfifo(platform::NativeName(path).constData(), 0600), 0);
    IniFile ini(path); // returns: nothing blocks on the pipe
    EXPECT_FALSE(ini.isOpen());
    // A pipe and an oversized file are both not open, but the reasons stay distinguishable: the
    // size flag is not raised here.
    EXPECT_FALSE(ini.tooLarge());
    EXPECT_EQ(ini.readString("Def", "Filter", "*.*"), "*.*");
    EXPECT_FALSE(ini.writeString("Def", "Filter", "x"));
    // A write that replaced the path by rename would have left a regular file where the pipe was.
    EXPECT_FALSE(QFileInfo(path).isFile());
}

// Two hundred thousand entries in 40000 sections, so finding a section by a slow search, or
// rebuilding the file in another order, would show up here.
TEST(IniFile, ManySectionsAreFoundAndKeptInOrder)
{
    TempTree t;
    QByteArray text;
    for (int s = 0; s < 40000; ++s) {
        text += "[S" + QByteArray::number(s) + "]\n";
        for (int k = 0; k < 5; ++k)
            text += "k" + QByteArray::number(k) + "=" + QByteArray::number(s * 5 + k) + "\n";
    }
    const QString path = t.file("p.INI", text);
    IniFile ini(path);
    // The value is the running number s * 5 + k: 39999 * 5 + 4 gives 199999. Section and key are
    // again asked in another case than the file's.
    EXPECT_EQ(ini.readString("s39999", "K4"), "199999");
    EXPECT_EQ(ini.readString("S20000", "k0"), "100000");
    ASSERT_TRUE(ini.writeString("S20000", "added", "new"));
    const QByteArray back = readAll(path);
    // The added line "added=new" and its line end make up the 10 bytes.
    EXPECT_EQ(back.size(), text.size() + 10);
    EXPECT_TRUE(back.contains("k4=100004\nadded=new\n[S20001]\n"));
    // The 10 bytes taken off are the line "k4=100004" with its end, which the check above already
    // covers. Everything before that line must be identical.
    EXPECT_TRUE(back.startsWith(text.left(text.indexOf("[S20001]") - 10)));
}

TEST(IniFile, ReadOnlyProfileAnswersButWritesNothing)
{
    // Permissions do not bind the superuser; a read-only mount binds everyone.
    TempTree t;
    // The file has to be made before the folder is mounted read-only, since nothing can be created
    // there afterwards.
    const QString path = t.file("ro/p.INI", "[Def]\nFilter=*.c\n");
    const QByteArray folder = QFile::encodeName(t.path("ro"));
    const auto outcome = privatemounts::Run([&] {
        // Linux ignores the read-only flag when a bind mount is first made, so a second call
        // remounts it read-only. If either call fails, the marker text is returned and the test
        // can skip.
        if (::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0
            || ::mount(nullptr, folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("no mount");
        return tryToWrite(path);
    });
    const std::string expected
        = "open yes, reads *.c, nothing to write ok, same value ok, a change refused and "
          "told, file as it was, folder as it was";
    // Replacing a file by rename needs permission on its folder, not on the file. A read-only file
    // in a writable folder could thus be replaced all the same, and the refusal has to come from
    // looking at the file itself.
    if (::geteuid() != 0) {
        QFile::setPermissions(path, QFile::ReadOwner);
        EXPECT_EQ(tryToWrite(path), expected) << "read-only file";
    }
    // The skip comes after the permission check above, so that part still runs on machines where
    // no mount can be made.
    if (!outcome || *outcome == "no mount")
        GTEST_SKIP() << "no read-only bind mount can be made here";
    EXPECT_EQ(*outcome, expected);
}

// Whatever keeps the profile from being written, and whenever it comes about,
// a write that would change it fails and says so; the old file stays whole.
TEST(IniFile, AProfileThatCannotBeWrittenRefusesEveryChange)
{
    const std::string present
        = "open yes, reads *.c, nothing to write ok, same value ok, a change refused and "
          "told, file as it was, folder as it was";
    // A profile that does not exist counts as open and empty, so it reads the fallback and has no
    // key whose value could be written again. Only the change is refused.
    const std::string missing = "open yes, reads *.*, nothing to write ok, a change refused and told, file "
                                "as it was, folder as it was";
    struct Case {
        const char *name;
        // Makes the profile on a fresh tmpfs folder; false when this machine cannot.
        std::function<bool(TempTree &t, QString *path)> make;
        std::string expected;
    } cases[] = {
        {"an immutable profile",
            [](TempTree &t, QString *path) {
                *path = t.file("disk/p.INI", "[Def]\nFilter=*.c\n");
                return setImmutable(*path, true);
            },
            present},
        {"an immutable folder",
            [](TempTree &t, QString *path) {
                *path = t.file("disk/p.INI", "[Def]\nFilter=*.c\n");
                return setImmutable(t.path("disk"), true);
            },
            present},
        {"a link into a missing folder",
            [](TempTree &t, QString *path) {
                *path = t.path("disk/p.INI");
                // The link itself is made without trouble; its target lies in a folder that does
                // not exist, so neither reading nor creating the profile through it can work.
                return ::symlink("gone/p.INI", QFile::encodeName(*path).constData()) == 0;
            },
            missing},
        {"a folder that is gone",
            [](TempTree &t, QString *path) {
                *path = t.path("disk/gone/p.INI");
                return true;
            },
            missing},
    };
    for (const Case &c : cases) {
        TempTree t;
        const QByteArray disk = QFile::encodeName(t.dir("disk"));
        // The immutable entries live on a file system that ends with the child.
        const auto outcome = privatemounts::Run([&] {
            QString path;
            // The order matters: the tmpfs must cover the folder before the case puts its profile
            // there, otherwise the file would be made on the ordinary disk and hidden by the
            // mount.
            if (::mount("none", disk.constData(), "tmpfs", 0, nullptr) != 0 || !c.make(t, &path))
                return std::string("not here");
            return tryToWrite(path);
        });
        // A case that cannot be set up is reported and passed over, whereas GTEST_SKIP would leave
        // the test and drop the cases after it.
        if (!outcome || *outcome == "not here") {
            std::printf("skipped: %s cannot be made here\n", c.name);
            continue;
        }
        EXPECT_EQ(*outcome, c.expected) << c.name;
    }
    // The superuser writes through permissions; anyone else does not.
    if (::geteuid() != 0) {
        TempTree t;
        const QString path = t.file("folder/p.INI", "[Def]\nFilter=*.c\n");
        // The profile's own mode still allows writing, so the refusal has to come from the folder,
        // where a replacement file could not be made.
        QFile::setPermissions(t.path("folder"), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(tryToWrite(path), present) << "a read-only folder";
        // Deleting an entry needs write permission on its folder, so the permission is given back
        // before the TempTree goes out of scope.
        QFile::setPermissions(t.path("folder"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// Whether the profile can be written is asked at each write that changes it:
// one that could not be written at the start is written once it can be.
TEST(IniFile, WritabilityIsTheStateAtEachWrite)
{
    TempTree t;
    const QByteArray disk = QFile::encodeName(t.dir("disk"));
    const auto outcome = privatemounts::Run([&] {
        // The immutable file lives on a file system that ends with the child.
        if (::mount("none", disk.constData(), "tmpfs", 0, nullptr) != 0)
            return std::string("not here");
        const QString path = t.file("disk/p.INI", "[Def]\nFilter=*.c\n");
        if (!setImmutable(path, true))
            return std::string("not here");
        // The one object lives through all changes of the flag, so a verdict remembered from
        // opening the profile would give wrong answers further down.
        IniFile ini(path);
        std::string out;
        auto write = [&](const char *value) {
            // The result is kept in a variable first, so that writeFailed() is asked after the
            // write and reports on that write.
            const bool written = ini.writeString("Def", "Filter", value);
            out += std::string(value) + (written ? " written" : " refused")
                + (ini.writeFailed() ? " (told); " : "; ");
        };
        write("one");
        setImmutable(path, false);
        write("two");
        setImmutable(path, true);
        write("three");
        setImmutable(path, false);
        return out + readAll(path).toStdString();
    });
    if (!outcome || *outcome == "not here")
        GTEST_SKIP() << "no immutable file can be made here";
    // "two" must succeed and clear the failure flag left by "one". "three" is refused again, so
    // the file ends with "two" although a later value was asked for.
    EXPECT_EQ(*outcome, "one refused (told); two written; three refused (told); [Def]\nFilter=two\n");
}

// A write whose bytes the file already holds leaves the file itself alone:
// its inode, time and hard links stay, and a full disk raises nothing.
TEST(IniFile, AWriteThatChangesNoByteLeavesTheFileAsItIs)
{
    const QByteArray original = "[Def]\r\nFilter=*.c\r\nDirectory=/old/\r\n";
    // The writes reach the same bytes by different ways: an equal value, equal values under names
    // in another case, a change undone within its group, a value the key does not accept, and no
    // write at all.
    struct Case {
        const char *name;
        std::function<bool(IniFile &)> write;
    } cases[] = {
        {"the same value", [](IniFile &ini) { return ini.writeString("Def", "Filter", "*.c"); }},
        {"the same values in a group",
            [](IniFile &ini) {
                ini.beginUpdate();
                ini.writeString("def", "filter", "*.c");
                ini.writeString("Def", "Directory", "/old/");
                return ini.endUpdate();
            }},
        {"a value changed and changed back",
            [](IniFile &ini) {
                ini.beginUpdate();
                ini.writeString("Def", "Filter", "*.txt");
                ini.writeString("Def", "Filter", "*.c");
                return ini.endUpdate();
            }},
        {"a folder with a line break",
            [](IniFile &ini) { return ini.writeString("Def", "Directory", "/f\nx/"); }},
        {"an empty group",
            [](IniFile &ini) {
                ini.beginUpdate();
                return ini.endUpdate();
            }},
    };
    for (const Case &c : cases) {
        TempTree t;
        const QString path = t.file("p.INI", original);
        // The second hard link makes a replacement visible: renaming a new file over the path
        // would leave the old inode to "link.INI" and lower the path's link count from 2 to 1.
        ASSERT_EQ(
            ::link(QFile::encodeName(path).constData(), QFile::encodeName(t.path("link.INI")).constData()),
            0);
        IniFile ini(path);
        // The case of a folder with a line break depends on this: as a name key, "Directory" keeps
        // "/old/". Otherwise the break would be stored as a blank and the file would change.
        ini.setNameKey("Def", "Directory");
        const FileState before = stateOf(path);
        {
            // With the disk failing from the start, a true result means that the write found
            // nothing to do and did not need to write.
            FailingDisk full(0);
            EXPECT_TRUE(c.write(ini)) << c.name;
        }
        EXPECT_FALSE(ini.writeFailed()) << c.name;
        EXPECT_EQ(stateOf(path), before) << c.name;
        // Checks the setup itself: without a count of two, the comparison of states would not
        // prove that the hard link was kept.
        EXPECT_EQ(before.links, 2u) << c.name;
        EXPECT_EQ(readAll(path), original) << c.name;
    }
}

// A file put in the profile's place that holds the very bytes is not
// replaced either; one that differs is.
TEST(IniFile, AFileReplacedMeanwhileIsComparedByItsBytes)
{
    TempTree t;
    const QString path = t.file("p.INI", "[Def]\nFilter=*.c\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString("Def", "Filter", "*.txt"));
    const QString copy = t.file("copy", "[Def]\nFilter=*.txt\n");
    // The rename gives the path another inode with the same bytes. A check by inode or time would
    // see a foreign file and rewrite it; a check by bytes leaves it.
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
    const FileState same = stateOf(path);
    {
        FailingDisk full(0);
        EXPECT_TRUE(ini.writeString("Def", "Filter", "*.txt"));
    }
    EXPECT_EQ(stateOf(path), same);
    // Now the bytes differ while the object still holds "*.txt", so the write must reach the disk
    // although its value is not new to the object.
    t.file("p.INI", "[Def]\nFilter=*.h\n");
    EXPECT_TRUE(ini.writeString("Def", "Filter", "*.txt"));
    EXPECT_EQ(readAll(path), "[Def]\nFilter=*.txt\n");
}

// A key that holds a folder stores the folder exactly or keeps what it held:
// a path with a line break, stored with blanks, would name another folder.
TEST(IniFile, ANameKeyKeepsWhatItHeldForANameWithALineBreak)
{
    const QByteArray original = "[Def]\nDirectory=/old/\nSuchbegriff=wort\n[Other]\nDirectory=/x/\n";
    // Name keys are matched by section and without case: "DIRECTORY" in [Def] falls under the
    // rule, "Directory" in [Other] does not. A folder that truly has a blank in its name, "/f x/",
    // is stored as given.
    struct Case {
        const char *section, *key;
        QString value;
        QString stored;
    } cases[] = {
        {"Def", "Directory", "/f\nx/", "/old/"},
        {"Def", "DIRECTORY", "/f\r\nx/", "/old/"},
        {"Def", "Vorgabe_ZielDirectory", "/ziel\r/", ""}, // missing before, missing after
        {"Def", "Directory", "/f x/", "/f x/"},
        // Other keys keep their rule: line breaks become blanks.
        {"Def", "Suchbegriff", "a\nb", "a b"},
        {"Other", "Directory", "/f\nx/", "/f x/"},
    };
    for (const Case &c : cases) {
        TempTree t;
        const QString path = t.file("p.INI", original);
        {
            IniFile ini(path);
            ini.setNameKey("Def", "Directory");
            ini.setNameKey("Def", "Vorgabe_ZielDirectory");
            // Keeping the old folder counts as success, so the caller learns from readString() and
            // not from the result that the new name was not taken.
            EXPECT_TRUE(ini.writeString(c.section, c.key, c.value)) << c.key;
            EXPECT_EQ(ini.readString(c.section, c.key), c.stored) << c.key;
        }
        IniFile back(path);
        EXPECT_EQ(back.readString(c.section, c.key), c.stored) << c.key;
        // A name key that was missing must stay missing. An entry with an empty value would read
        // the same above but is told apart here.
        EXPECT_EQ(back.hasKey(c.section, c.key), !c.stored.isEmpty()) << c.key;
        // A rejected or replaced value adds no line. [Def] keeps its two keys in these cases, so
        // the count stays at the original's five.
        EXPECT_EQ(readAll(path).count('\n'), original.count('\n') + (back.keys("Def").size() > 2 ? 1 : 0))
            << c.key;
    }
}

// Lines end at LF, CR LF or a lone CR; each line keeps its own end, and a
// line the program adds is a line of its own, after the file's line end
// where the last line has none or a lone CR in a file of other ends.
TEST(IniFile, LinesEndAtLfCrLfOrALoneCr)
{
    struct Write {
        const char *section, *key, *value;
    };
    struct Case {
        const char *name;
        QByteArray original;
        // These reads run before anything is written, so they test how the original's line ends
        // are parsed on their own.
        QList<QPair<QString, QString>> reads; // key of "Def" -> value
        QList<Write> writes;
        // The expected bytes show how a lone CR at the end is treated. In a CR LF file "Left=10\r"
        // is followed by "\r\n", which reads as the CR line and then an empty line. In an LF file
        // "A=1\r" followed by "\n" simply becomes a CR LF end. A file with CR ends throughout gets
        // nothing extra.
        QByteArray written;
    } cases[] = {
        {"CR LF cut before its last LF", "[Def]\r\nFilter=*.txt\r\nLeft=10\r",
            {{"Filter", "*.txt"}, {"Left", "10"}}, {{"Def", "Filter", "*.c"}, {"Def", "Added", "1"}},
            "[Def]\r\nFilter=*.c\r\nLeft=10\r\r\nAdded=1\r\n"},
        {"a section after it", "[Def]\r\nLeft=10\r", {{"Left", "10"}}, {{"Neu", "k", "v"}},
            "[Def]\r\nLeft=10\r\r\n[Neu]\r\nk=v\r\n\r\n"},
        {"CR only", "[Def]\rFilter=*.c\rLeft=10\r", {{"Filter", "*.c"}, {"Left", "10"}},
            {{"Def", "Added", "1"}, {"Neu", "k", "v"}},
            "[Def]\rFilter=*.c\rLeft=10\rAdded=1\r[Neu]\rk=v\r\r"},
        {"CR only without a last end", "[Def]\rLeft=10", {{"Left", "10"}}, {{"Def", "Added", "1"}},
            "[Def]\rLeft=10\rAdded=1\r"},
        {"a lone CR inside an LF file", "[Def]\nA=1\rB=2\n", {{"A", "1"}, {"B", "2"}},
            {{"Def", "B", "3"}, {"Def", "C", "4"}}, "[Def]\nA=1\rB=3\nC=4\n"},
        {"LF without a last end", "[Def]\nA=1", {{"A", "1"}}, {{"Def", "C", "4"}}, "[Def]\nA=1\nC=4\n"},
        {"a lone CR last in an LF file", "[Def]\nA=1\r", {{"A", "1"}}, {{"Def", "C", "4"}},
            "[Def]\nA=1\r\nC=4\n"},
        {"CR before an empty CR LF line", "[Def]\rA=1\r\r\nB=2\r\n", {{"A", "1"}, {"B", "2"}},
            {{"Def", "C", "4"}}, "[Def]\rA=1\r\r\nB=2\r\nC=4\r\n"},
    };
    for (const Case &c : cases) {
        TempTree t;
        const QString path = t.file("p.INI", c.original);
        // Used for both rounds, so the second round repeats exactly the writes of the first.
        auto writeAll = [&c](IniFile &ini) {
            ini.beginUpdate();
            for (const Write &w : c.writes)
                ini.writeString(w.section, w.key, w.value);
            return ini.endUpdate();
        };
        {
            IniFile ini(path);
            for (const auto &[key, value] : c.reads)
                EXPECT_EQ(ini.readString("Def", key), value) << c.name << " " << key.toStdString();
            ASSERT_TRUE(writeAll(ini)) << c.name;
        }
        EXPECT_EQ(readAll(path).toStdString(), c.written.toStdString()) << c.name;
        // The next start reads every value and the same writes change nothing.
        IniFile again(path);
        for (const Write &w : c.writes)
            EXPECT_EQ(again.readString(w.section, w.key), w.value) << c.name << " " << w.key;
        // The state is taken after the first rewrite; the repeated writes must leave the very same
        // file in place, not an equal copy.
        const FileState before = stateOf(path);
        ASSERT_TRUE(writeAll(again)) << c.name;
        EXPECT_EQ(stateOf(path), before) << c.name;
    }
}

namespace {

// A random profile of headers, entries, comments, blank and stray lines with
// mixed line ends, and what any reader must make of it: sections matched
// without case and continued where they recur, the first of equal keys.
class RandomProfile {
public:
    struct Key {
        QString name;
        QByteArray value;
    };
    struct Section {
        QString name;
        std::vector<Key> keys;
    };

    // Builds the file's bytes and the expected parse side by side, line by line. The generator is
    // held by reference and must outlive the profile, since write() draws from it later.
    explicit RandomProfile(std::mt19937 &rng)
        : m_rng(rng)
    {
        // Gives 0 to 39 lines, so an empty file is among the profiles.
        const int lines = pick(40);
        // Until the first header there is no section; entries drawn before it go into the bytes
        // but not into the model, because a reader must not report them.
        int current = -1;
        for (int i = 0; i < lines; ++i) {
            QByteArray text;
            int entryOf = -1;
            // Of ten outcomes, two make a header, one a comment, one a blank line, one a stray
            // line and five an entry.
            switch (pick(10)) {
            case 0:
            case 1: {
                const QByteArray name = one(kSections);
                text = blanks() + '[' + blanks() + name + blanks() + ']' + (pick(3) == 0 ? " ; note" : "");
                // A header that repeats a name, in whatever case, leads back to the section
                // already in the model, so the following entries continue it.
                current = sectionFor(platform::NameText(name));
                break;
            }
            case 2:
                text = blanks() + ';' + value();
                break;
            case 3:
                text = blanks();
                break;
            case 4:
                // A bracket that is not closed makes neither a header nor an entry, although the
                // line holds an equals sign. The current section goes on after it.
                text = pick(2) ? QByteArray("stray words") : QByteArray(" [no close=x");
                break;
            default: {
                const QByteArray key = one(kKeys);
                const QByteArray v = value();
                text = blanks() + key + blanks() + '=' + v;
                // For a repeated key addKey() gives -1, so the line is recorded as holding no
                // entry. It is then among the lines that a rewrite must keep even when the key's
                // value changes.
                if (current >= 0)
                    entryOf = addKey(current, platform::NameText(key), v);
            }
            }
            QByteArray end = one(kEnds);
            // A lone CR before an empty line ending in LF would read as CR LF.
            if (m_bytes.endsWith('\r') && text.isEmpty() && end == "\n")
                end = "\r\n";
            if (i == lines - 1 && pick(3) == 0)
                end.clear();
            // The offset is the size of the bytes so far, so the line is recorded before it is
            // appended. Lines without a counted entry get the pair -1, -1, which is not a pair
            // that write() puts into m_changed.
            m_lines.push_back({m_bytes.size(), text + end, entryOf >= 0 ? current : -1, entryOf});
            m_bytes += text + end;
        }
    }

    const QByteArray &bytes() const { return m_bytes; }
    const std::vector<Section> &sections() const { return m_sections; }

    // A random write: to a known or a new section, a known or a new key,
    // a value that may hold line breaks (stored as blanks).
    void write(IniFile &ini)
    {
        // The number of draws in this method does not depend on the model's contents. Starting
        // from the same generator state, a copy of the model therefore makes the same writes,
        // which the repeat at the end of the random test relies on.
        const QString section = platform::NameText(one(kSections + kNewSections));
        const QString key = platform::NameText(one(kKeys + kNewKeys));
        QByteArray v = value();
        if (pick(4) == 0)
            v.insert(pick(int(v.size()) + 1), pick(2) ? "\n" : "\r\n");
        ini.writeString(section, key, platform::NameText(v));
        // Mirrors the rule for line breaks: CR and LF each become one blank, so an inserted "\r\n"
        // is expected back as two.
        v.replace('\r', ' ').replace('\n', ' ');
        const int s = sectionFor(section);
        for (Key &k : m_sections[size_t(s)].keys)
            if (k.name.toCaseFolded() == key.toCaseFolded()) {
                // The index of the key in its section identifies the file line that holds it, and
                // keptLines() then leaves that line out. For a key added by an earlier write there
                // is no such line, and the pair has no effect.
                m_changed.insert({s, int(&k - m_sections[size_t(s)].keys.data())});
                k.value = v;
                return;
            }
        addKey(s, key, v);
    }

    // The lines of the file whose bytes a rewrite must keep, in their order.
    QList<QByteArray> keptLines() const
    {
        // Comments, blank and stray lines, headers and repeated keys stay in the list whatever was
        // written; only the line of an entry that was written to is dropped.
        QList<QByteArray> out;
        for (const Line &line : m_lines)
            if (!m_changed.count({line.section, line.entry}))
                out << line.bytes;
        return out;
    }

private:
    struct Line {
        qsizetype begin;
        QByteArray bytes; // with its end
        int section, entry; // the entry it holds, if any
    };

    // Names that differ only in case stand together in these lists, so that recurring sections and
    // equal keys come up often in short profiles.
    inline static const QList<QByteArray> kSections = {"Def", "def", "DEF", "Other", "S1", "\xc3\x9cml"};
    inline static const QList<QByteArray> kNewSections = {"Neu", "neu", "\xc3\xbcml"};
    inline static const QList<QByteArray> kKeys
        = {"Filter", "filter", "Directory", "K1", "k1", "key with blank", "\xc3\x84", "\xc3\xa4", "k\xff"};
    inline static const QList<QByteArray> kNewKeys = {"Added", "ADDED", "Pgm21"};
    inline static const QList<QByteArray> kEnds = {"\n", "\r\n", "\r"};

    // Gives 0 to n - 1; n must be positive, since the remainder by zero is undefined.
    int pick(int n) { return int(m_rng() % unsigned(n)); }
    // The result refers into the list. write() passes a joined, temporary list, so the reference
    // has to be used up within the same expression, as it is there.
    const QByteArray &one(const QList<QByteArray> &from) { return from[pick(int(from.size()))]; }
    QByteArray blanks()
    {
        // Three of the six choices are empty, so about half of the calls add no blanks.
        static const QByteArray kinds[] = {"", "", "", " ", "\t", "  "};
        return kinds[pick(6)];
    }
    QByteArray value()
    {
        // The characters include those with a meaning in the file, such as the equals sign,
        // bracket and semicolon, as well as blanks and bytes above ASCII, but no line ends. Those
        // are inserted by write() alone.
        static const char alphabet[] = " =[;\tabcxyz019.*/\xff\xe4\x80";
        QByteArray v;
        for (int n = pick(12); n > 0; --n)
            v += alphabet[pick(int(sizeof alphabet) - 1)];
        if (pick(5) == 0)
            v += "\xc3\xa4"; // a whole UTF-8 letter
        return v;
    }
    // Finds the section without regard to case or adds it at the end. It returns an index, since
    // adding a section may move the others in memory and make references to them invalid.
    int sectionFor(const QString &name)
    {
        for (size_t i = 0; i < m_sections.size(); ++i)
            if (m_sections[i].name.toCaseFolded() == name.toCaseFolded())
                return int(i);
        m_sections.push_back({name, {}});
        return int(m_sections.size() - 1);
    }
    // The first of equal keys counts; -1 for one already there.
    int addKey(int section, const QString &name, const QByteArray &value)
    {
        std::vector<Key> &keys = m_sections[size_t(section)].keys;
        for (const Key &k : keys)
            if (k.name.toCaseFolded() == name.toCaseFolded())
                return -1;
        keys.push_back({name, value});
        return int(keys.size() - 1);
    }

    std::mt19937 &m_rng;
    QByteArray m_bytes;
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
    // Pairs of section index and key index; they stay valid because the model only appends
    // sections and keys.
    std::set<std::pair<int, int>> m_changed;
};

// Every section and key of the model, and nothing else, read back.
std::string differences(const IniFile &ini, const RandomProfile &model)
{
    std::string out;
    for (const RandomProfile::Section &s : model.sections()) {
        QStringList names;
        for (const RandomProfile::Key &k : s.keys) {
            names << k.name;
            // The value goes back to bytes before it is compared, so that ones that are not UTF-8
            // count exactly. The fallback text keeps a lost key apart from one with an empty
            // value.
            const QByteArray read = platform::NativeName(ini.readString(s.name, k.name, "<missing>"));
            if (read != k.value)
                out += "[" + s.name.toStdString() + "] " + k.name.toStdString() + ": " + read.toStdString()
                    + " instead of " + k.value.toStdString() + "\n";
        }
        QStringList read = ini.keys(s.name);
        // The lists must agree in order and spelling too: keys come in the order of their first
        // appearance, written as they were there.
        if (read != names)
            out += "[" + s.name.toStdString() + "] keys " + read.join(',').toStdString() + " instead of "
                + names.join(',').toStdString() + "\n";
    }
    return out;
}

// Whether the lines come in the bytes in their order.
bool inOrder(const QByteArray &bytes, const QList<QByteArray> &lines)
{
    // The search goes on behind the previous match, so two equal lines need two places in the
    // bytes. Taking the earliest place leaves the most room for the lines that follow.
    qsizetype from = 0;
    for (const QByteArray &line : lines) {
        const qsizetype at = bytes.indexOf(line, from);
        if (at < 0)
            return false;
        from = at + line.size();
    }
    return true;
}

} // namespace

// Parse, write, parse again: for random profiles the reader finds what the
// model says, the rewrite keeps every line it did not change and adds lines
// of their own, and the next start reads every value written and writes
// nothing for the same values.
TEST(IniFile, RandomProfilesComeBackThroughARewrite)
{
    // The seed is fixed and this generator's sequence is set by the C++ standard, so a failing
    // round comes back in the next run.
    std::mt19937 rng(20270102);
    for (int round = 0; round < 400; ++round) {
        RandomProfile model(rng);
        const QByteArray original = model.bytes();
        TempTree t;
        const QString path = t.file("p.INI", original);
        const std::string context = "round " + std::to_string(round) + ": " + original.toStdString();
        const auto writes = rng() % 8;
        // The state is saved after the number of writes is drawn and before the first write, which
        // is exactly where the repeat below has to start.
        const std::mt19937 replay = rng;
        {
            IniFile ini(path);
            ASSERT_EQ(differences(ini, model), "") << context;
            // The writes form one group, so the file is rewritten once, and the state after the
            // last write is what counts.
            ini.beginUpdate();
            for (unsigned i = 0; i < writes; ++i)
                model.write(ini);
            ASSERT_TRUE(ini.endUpdate()) << context;
        }
        const QByteArray written = readAll(path);
        EXPECT_TRUE(inOrder(written, model.keptLines())) << context << "\nwritten: " << written.toStdString();
        IniFile again(path);
        // The model has followed the writes, so this compares the fresh parse with the expected
        // result of old and new entries together.
        ASSERT_EQ(differences(again, model), "") << context << "\nwritten: " << written.toStdString();
        // The same writes once more change no byte.
        rng = replay;
        const FileState before = stateOf(path);
        // The copy refers to the same generator, which has just been set back, so it draws the
        // same writes. Afterwards the generator stands where it stood after the first pass, and
        // the next round goes on from there.
        RandomProfile copy = model;
        // The group is needed here: when a key was written twice with different values, the repeat
        // passes through the earlier value again, and only the end result equals the file.
        again.beginUpdate();
        for (unsigned i = 0; i < writes; ++i)
            copy.write(again);
        ASSERT_TRUE(again.endUpdate());
        EXPECT_EQ(stateOf(path), before) << context;
    }
}
