#include "platform/IniFile.h"

#include "support/TempTree.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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
