#include "platform/IniFile.h"

#include "platform/Names.h"
#include "support/FailingDisk.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::IniFile;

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

TEST(IniFile, ProfileThatCannotBeCreatedIsReadOnlyDefaults)
{
    IniFile ini("/nonexistent-folder-qz/p.INI");
    EXPECT_FALSE(ini.isOpen());
    EXPECT_EQ(ini.readString("Def", "Filter", "*.*"), "*.*");
    EXPECT_FALSE(ini.writeString("Def", "Filter", "x"));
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
    ASSERT_TRUE(ini.eraseKey("Def", "Key6"));
    IniFile back(path);
    EXPECT_EQ(back.keys("Def").size(), 99999);
    EXPECT_EQ(back.readString("Def", "Key5"), "five");
    EXPECT_EQ(back.readString("Def", "Key7"), "7");
    EXPECT_FALSE(back.hasKey("Def", "Key6"));
}

TEST(IniFile, ReadOnlyProfileAnswersButWritesNothing)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    TempTree t;
    const QString path = t.file("p.INI", "[Def]\nFilter=*.c\n");
    QFile::setPermissions(path, QFile::ReadOwner);
    IniFile ini(path);
    EXPECT_FALSE(ini.isOpen());
    EXPECT_EQ(ini.readString("Def", "Filter"), "*.c");
    EXPECT_FALSE(ini.writeString("Def", "Filter", "x"));
    EXPECT_FALSE(ini.writeFailed());
}

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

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
