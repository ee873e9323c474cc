#include "platform/IniFile.h"

#include "platform/Names.h"
#include "support/FailingDisk.h"
#include "support/PrivateMounts.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::IniFile;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

namespace {

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// What a profile that cannot be written answers: it reads, a write that
// changes nothing succeeds, one that changes a byte is refused and says so,
// and the file and its folder stay as they were.
std::string tryToWrite(const QString &path)
{
    const QByteArray before = readAll(path);
    const QStringList entries = folderEntries(QFileInfo(path).path());
    IniFile ini(path);
    std::string out = std::string("open ") + (ini.isOpen() ? "yes" : "no");
    const QString filter = ini.readString("Def", "Filter", "*.*");
    out += ", reads " + filter.toStdString();
    ini.beginUpdate();
    out += std::string(", nothing to write ") + (ini.endUpdate() ? "ok" : "failed");
    if (ini.hasKey("Def", "Filter"))
        out += std::string(", same value ") + (ini.writeString("Def", "Filter", filter) ? "ok" : "failed");
    const bool changed = ini.writeString("Def", "Filter", "*.txt");
    out += std::string(", a change ") + (changed ? "written" : "refused");
    out += std::string(ini.writeFailed() ? " and told" : " untold");
    out += std::string(", file ") + (readAll(path) == before ? "as it was" : "changed");
    out += std::string(", folder ") + (folderEntries(QFileInfo(path).path()) == entries ? "as it was" : "changed");
    return out;
}

bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    const bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
        && ::ioctl(fd, FS_IOC_SETFLAGS, &(flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL)) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

} // namespace

TEST(IniFile, ReadsLooseInputAndKeepsUnknownKeys)
{
    TempTree t;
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

    ASSERT_TRUE(ini.writeString("Def", "New", "n"));
    IniFile again(path);
    EXPECT_EQ(again.readString("Def", "New"), "n");
    EXPECT_EQ(again.readString("x", "k", "default"), "");
    EXPECT_EQ(again.readString("Def", "Other"), "v");
}

TEST(IniFile, WritesReplaceTheFileWhole)
{
    TempTree t;
    const QString path = t.path("p.INI");
    IniFile ini(path);
    ini.beginUpdate();
    for (int i = 0; i < 100; ++i)
        ini.writeInteger("Def", QStringLiteral("k%1").arg(i), i);
    EXPECT_FALSE(QFile::exists(path)); // nothing written until the update ends
    EXPECT_TRUE(ini.endUpdate());
    IniFile back(path);
    EXPECT_EQ(back.keys("Def").size(), 100);
    // No temporary files are left beside it.
    EXPECT_EQ(QDir(t.root()).entryList(QDir::Files).size(), 1);
}

TEST(IniFile, ValuesKeepTheirBlanks)
{
    TempTree t;
    const QString path = t.path("p.INI");
    {
        IniFile ini(path);
        ASSERT_TRUE(ini.writeString("Def", "Suchbegriff", " der "));
        ASSERT_TRUE(ini.writeString("Def", "Filter", "a=b "));
    }
    IniFile back(path);
    EXPECT_EQ(back.readString("Def", "Suchbegriff"), " der ");
    EXPECT_EQ(back.readString("Def", "Filter"), "a=b ");
}

TEST(IniFile, BooleanIsAnyNonZeroNumber)
{
    TempTree t;
    const QString path = t.file("p.INI", "[Def]\na=1\nb=0\nc=2\nd=-1\ne=x\nf=\n");
    IniFile ini(path);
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

TEST(IniFile, HugeProfileIsReadAndRewritten)
{
    TempTree t;
    QByteArray text = "[Def]\n";
    for (int i = 0; i < 100000; ++i)
        text += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    const QString path = t.file("p.INI", text);
    IniFile ini(path);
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

    ini.beginUpdate();
    ini.writeString("Def", "Filter", "*.txt");
    ini.writeString("Def", "Directory", platform::NameText(QByteArray("/neu/\xe4")));
    ini.writeString("Def", "New", "n");
    ini.writeString("Other", "b", "2");
    ini.writeString("Third", "c", "3");
    ASSERT_TRUE(ini.endUpdate());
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

TEST(IniFile, LineBreaksInValuesAreWrittenAsBlanks)
{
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
        EXPECT_EQ(back.keys("Def"), (QStringList {"Directory", "Suchbegriff"})) << c.stored.toStdString();
        EXPECT_EQ(back.readString("Def", "Suchbegriff"), c.stored);
        EXPECT_EQ(back.readString("Def", "Directory"), "/start");
        EXPECT_EQ(readAll(path).count('\n'), 4) << readAll(path).constData();
    }
}

TEST(IniFile, AFailedWriteLeavesTheFileAndIsRetriedWithTheSameValues)
{
    TempTree t;
    const QByteArray original = "[Def]\nFilter=*.c\nOther=kept\n";
    const QString path = t.file("p.INI", original);
    IniFile ini(path);
    auto writeAll = [&ini] {
        ini.beginUpdate();
        ini.writeString("Def", "Filter", "*.txt");
        ini.writeString("Def", "Suchbegriff", "wort");
        return ini.endUpdate();
    };
    {
        FailingDisk full(10);
        EXPECT_FALSE(writeAll());
        EXPECT_TRUE(ini.writeFailed());
        EXPECT_FALSE(writeAll()); // still full
    }
    EXPECT_EQ(readAll(path), original);
    EXPECT_EQ(QDir(t.root()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    {
        FailingDisk syncFails(-1, true);
        EXPECT_FALSE(writeAll());
    }
    EXPECT_EQ(readAll(path), original);
    // Room again: the very same values are written, though none changed.
    EXPECT_TRUE(writeAll());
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
    ASSERT_TRUE(writeAll());
    EXPECT_EQ(readAll(path), "[Def]\nFilter=*.txt\n\n");
    // Another program put a different file in its place.
    ASSERT_TRUE(QFile::remove(path));
    t.file("p.INI", "[Def]\nFilter=other\n");
    ASSERT_TRUE(writeAll());
    EXPECT_EQ(readAll(path), "[Def]\nFilter=*.txt\n\n");
}

TEST(IniFile, ProfileBehindASymbolicLinkIsRewrittenWhereItPoints)
{
    TempTree t;
    const QString real = t.file("settings/real.INI", "[Def]\nFilter=*.c\n");
    const QString link = t.path("p.INI");
    ASSERT_EQ(::symlink("settings/real.INI", platform::NativeName(link).constData()), 0);
    {
        IniFile ini(link);
        ASSERT_TRUE(ini.isOpen());
        EXPECT_EQ(ini.readString("Def", "Filter"), "*.c");
        ASSERT_TRUE(ini.writeString("Def", "Filter", "*.txt"));
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(real), "[Def]\nFilter=*.txt\n");
}

TEST(IniFile, ProfileTooLargeToReadIsLeftUntouched)
{
    TempTree t;
    const QByteArray original = "[Def]\nFilter=" + QByteArray(1000, 'x') + "\n";
    const QString path = t.file("p.INI", original);
    IniFile ini(path, 500);
    EXPECT_TRUE(ini.tooLarge());
    EXPECT_FALSE(ini.isOpen());
    EXPECT_EQ(ini.readString("Def", "Filter", "*.*"), "*.*");
    EXPECT_FALSE(ini.writeString("Def", "Filter", "x"));
    EXPECT_EQ(readAll(path), original);
}

TEST(IniFile, APipeAsProfileIsNoProfile)
{
    TempTree t;
    const QString path = t.path("p.INI");
    ASSERT_EQ(::mkfifo(platform::NativeName(path).constData(), 0600), 0);
    IniFile ini(path); // returns: nothing blocks on the pipe
    EXPECT_FALSE(ini.isOpen());
    EXPECT_FALSE(ini.tooLarge());
    EXPECT_EQ(ini.readString("Def", "Filter", "*.*"), "*.*");
    EXPECT_FALSE(ini.writeString("Def", "Filter", "x"));
    EXPECT_FALSE(QFileInfo(path).isFile());
}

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
    EXPECT_EQ(ini.readString("s39999", "K4"), "199999");
    EXPECT_EQ(ini.readString("S20000", "k0"), "100000");
    ASSERT_TRUE(ini.writeString("S20000", "added", "new"));
    const QByteArray back = readAll(path);
    EXPECT_EQ(back.size(), text.size() + 10);
    EXPECT_TRUE(back.contains("k4=100004\nadded=new\n[S20001]\n"));
    EXPECT_TRUE(back.startsWith(text.left(text.indexOf("[S20001]") - 10)));
}

TEST(IniFile, ReadOnlyProfileAnswersButWritesNothing)
{
    // Permissions do not bind the superuser; a read-only mount binds everyone.
    TempTree t;
    const QString path = t.file("ro/p.INI", "[Def]\nFilter=*.c\n");
    const QByteArray folder = QFile::encodeName(t.path("ro"));
    const auto outcome = privatemounts::Run([&] {
        if (::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0
            || ::mount(nullptr, folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("no mount");
        return tryToWrite(path);
    });
    const std::string expected = "open yes, reads *.c, nothing to write ok, same value ok, a change refused and "
                                 "told, file as it was, folder as it was";
    if (::geteuid() != 0) {
        QFile::setPermissions(path, QFile::ReadOwner);
        EXPECT_EQ(tryToWrite(path), expected) << "read-only file";
    }
    if (!outcome || *outcome == "no mount")
        GTEST_SKIP() << "no read-only bind mount can be made here";
    EXPECT_EQ(*outcome, expected);
}

// Whatever keeps the profile from being written, and whenever it comes about,
// a write that would change it fails and says so; the old file stays whole.
TEST(IniFile, AProfileThatCannotBeWrittenRefusesEveryChange)
{
    const std::string present = "open yes, reads *.c, nothing to write ok, same value ok, a change refused and "
                                "told, file as it was, folder as it was";
    const std::string missing
        = "open yes, reads *.*, nothing to write ok, a change refused and told, file as it was, folder as it was";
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
            if (::mount("none", disk.constData(), "tmpfs", 0, nullptr) != 0 || !c.make(t, &path))
                return std::string("not here");
            return tryToWrite(path);
        });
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
        QFile::setPermissions(t.path("folder"), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(tryToWrite(path), present) << "a read-only folder";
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
        IniFile ini(path);
        std::string out;
        auto write = [&](const char *value) {
            const bool written = ini.writeString("Def", "Filter", value);
            out += std::string(value) + (written ? " written" : " refused") + (ini.writeFailed() ? " (told); " : "; ");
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
    EXPECT_EQ(*outcome, "one refused (told); two written; three refused (told); [Def]\nFilter=two\n");
}
