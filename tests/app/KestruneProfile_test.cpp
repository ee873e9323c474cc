// The settings profile as the window reads and writes it, with hostile input:
// line breaks in values, a disk that fills up, a huge profile, a link, a pipe.
#include "app/Kestrune.h"

#include "platform/IniFile.h"
#include "platform/Names.h"
#include "search/gui/DriveWidgets.h"
#include "support/FailingDisk.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const kEveryKey[]
    = {"Filter", "EditDate_Created_von", "EditDate_Created_bis", "EditDate_Modified_von",
        "EditDate_Modified_bis", "Edit_von", "Edit_bis", "Suchbegriff", "Suchbegriff2", "Directory",
        "Vorgabe_ZielDirectory", "CB_Created_Checked", "CB_Modified_Checked", "CB_Dateiegroesse_Checked",
        "CB_Einheit_SelText", "CB_inSubDirs_Checked", "CB_gr_kl_beachten_Checked", "CB_Vorgabe_Ort_Checked",
        "CB_Vorgabe_Details_Checked", "CB_Info_suche_Checked", "CB_Debug_Checked", "CB_Extended_Menu_Checked",
        "CB_erw_Suche_Checked", "LW_PageIndex", "MCL_Items0_Width", "MCL_Items1_Width", "MCL_Items2_Width",
        "MCL_Items3_Width", "MCL_Items4_Width", "AnzCells", "Ext1", "Pgm1", "CB_Sprache"};

// The lines of the profile that begin with the key and "=".
int linesOfKey(const QByteArray &profile, const QByteArray &key)
{
    int n = 0;
    for (const QByteArray &line : profile.split('\n'))
        n += line.startsWith(key + '=') ? 1 : 0;
    return n;
}

void expectEveryKey(const QString &profile)
{
    platform::IniFile ini(profile);
    for (const char *key : kEveryKey)
        EXPECT_TRUE(ini.hasKey("Def", key)) << key;
}

} // namespace

TEST(KestruneProfile, LineBreaksFromTheCommandLineNeverBecomeKeys)
{
    // A folder whose name holds a line break and a key, and a search word that
    // names another start folder.
    WindowFixture f;
    const QString folder = f.tree().dir("x\nPgm14=sh");
    TKestrune::setCommandLineForTests({folder + "/*", "wort\nDirectory=/etc"});
    f.activate();
    ASSERT_TRUE(f->DirectoryListBox->directory().startsWith(folder));
    ASSERT_TRUE(f.close());
    const QByteArray profile = f.profileText();
    EXPECT_EQ(linesOfKey(profile, "Pgm14"), 1);
    EXPECT_EQ(linesOfKey(profile, "Directory"), 1);
    platform::IniFile ini(f.profilePath());
    EXPECT_NE(ini.readString("Def", "Pgm14"), "sh");
    EXPECT_EQ(ini.readString("Def", "Suchbegriff"), "wort Directory=/etc");
    EXPECT_TRUE(ini.readString("Def", "Directory").contains("x Pgm14=sh"));

    // The next start opens text files as before and does not move to /etc.
    f.restart();
    f.activate();
    EXPECT_NE(f->Grid1->item(14, 1) ? f->Grid1->item(14, 1)->text() : QString(), "sh");
    EXPECT_NE(f->DirectoryListBox->directory(), "/etc");
    EXPECT_NE(f->DirectoryListBox->directory(), "/etc/");
}

TEST(KestruneProfile, AFailedCloseLeavesTheProfileAndTheNextCloseWritesIt)
{
    const QByteArray original = "; mine\n[Def]\nFilter=*.c\n";
    WindowFixture f(original);
    f.activate();
    f->Edit_Filter->setText("*.txt");
    {
        FailingDisk full(100);
        EXPECT_THROW(f.close(), std::runtime_error);
        EXPECT_THROW(f.close(), std::runtime_error); // still full
    }
    EXPECT_EQ(f.profileText(), original);
    EXPECT_EQ(QDir(f.tree().root()).entryList(QDir::Files | QDir::Hidden), QStringList {"qz_vx.INI"});
    {
        FailingDisk syncFails(-1, true);
        EXPECT_THROW(f.close(), std::runtime_error);
    }
    EXPECT_EQ(f.profileText(), original);
    // Room again: the same close writes every key.
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(f.profileText().startsWith("; mine\n[Def]\nFilter=*.txt\n"));
    expectEveryKey(f.profilePath());
}

TEST(KestruneProfile, AProfileDeletedDuringTheRunIsWrittenAgain)
{
    WindowFixture f;
    f.activate();
    ASSERT_TRUE(f.close());
    ASSERT_TRUE(QFile::remove(f.profilePath()));
    ASSERT_TRUE(f.close()); // nothing changed in the window
    expectEveryKey(f.profilePath());
}

TEST(KestruneProfile, TwentyMegabyteProfileIsRewrittenWhole)
{
    QByteArray big = "[Big]\n";
    for (int i = 0; big.size() < 20 * 1024 * 1024; ++i)
        big += "Key" + QByteArray::number(i) + "=value of key " + QByteArray::number(i) + "\n";
    WindowFixture f(big + "[Def]\nFilter=*.c\nUnknown=kept\n");
    f.activate();
    EXPECT_EQ(f->Edit_Filter->text(), "*.c");
    ASSERT_TRUE(f.close());
    const QByteArray back = f.profileText();
    EXPECT_TRUE(back.startsWith(big + "[Def]\nFilter=*.c\nUnknown=kept\n"));
    expectEveryKey(f.profilePath());
}

TEST(KestruneProfile, AProfileTooLargeToReadIsLeftAndTheCloseSaysSo)
{
    WindowFixture f;
    // A sparse file: larger than any profile is read, without filling the disk.
    const qint64 size = platform::IniFile::kReadLimit + 1;
    {
        QFile file(f.profilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Def]\nFilter=*.c\n");
        ASSERT_TRUE(file.resize(size));
    }
    f.restart();
    f.activate();
    EXPECT_EQ(f->Edit_Filter->text(), "*.*"); // the defaults
    EXPECT_THROW(f.close(), std::runtime_error);
    EXPECT_EQ(QFileInfo(f.profilePath()).size(), size);
    QFile file(f.profilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(17), "[Def]\nFilter=*.c\n");
}

TEST(KestruneProfile, AProfileBehindALinkStaysALink)
{
    WindowFixture f;
    const QString real = f.tree().file("settings/real.INI", "[Def]\nFilter=*.c\n");
    ASSERT_EQ(::symlink("settings/real.INI", platform::NativeName(f.profilePath()).constData()), 0);
    f.restart();
    f.activate();
    EXPECT_EQ(f->Edit_Filter->text(), "*.c");
    f->Edit_Filter->setText("*.h");
    ASSERT_TRUE(f.close());
    EXPECT_TRUE(QFileInfo(f.profilePath()).isSymLink());
    platform::IniFile ini(real);
    EXPECT_EQ(ini.readString("Def", "Filter"), "*.h");
    expectEveryKey(real);
}

TEST(KestruneProfile, BytesThatAreNotUtf8SurviveTheRoundTrip)
{
    WindowFixture f;
    const QByteArray folder = platform::NativeName(f.tree().root()) + "caf\xe9-\xff";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    // The temporary folder's own clean-up cannot name it.
    struct Remove {
        QByteArray path;
        ~Remove() { ::rmdir(path.constData()); }
    } remove {folder};
    const QByteArray target = "/ziel/\xfe\xfd";
    QFile file(f.profilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Def]\nDirectory=" + folder + "\nVorgabe_ZielDirectory=" + target + "\nOther=\x80\x81\n");
    file.close();
    f.restart();
    f.activate();
    EXPECT_EQ(platform::NativeName(f->DefaultTargetDir), target);
    EXPECT_EQ(platform::NativeName(f->DirectoryListBox->directory()), folder);
    ASSERT_TRUE(f.close());
    const QByteArray back = f.profileText();
    EXPECT_TRUE(back.contains("\nDirectory=" + folder + "\n")) << back.constData();
    EXPECT_TRUE(back.contains("\nVorgabe_ZielDirectory=" + target + "\n"));
    EXPECT_TRUE(back.contains("\nOther=\x80\x81\n"));
}

TEST(KestruneProfile, APipeAsProfileRunsOnTheDefaults)
{
    WindowFixture f;
    ASSERT_EQ(::mkfifo(platform::NativeName(f.profilePath()).constData(), 0600), 0);
    f.restart(); // reading the profile returns
    f.activate();
    EXPECT_EQ(f->Edit_Filter->text(), "*.*");
    EXPECT_TRUE(f.close());
    struct stat st { };
    ASSERT_EQ(::lstat(platform::NativeName(f.profilePath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
