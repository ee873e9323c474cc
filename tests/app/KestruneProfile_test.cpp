// The settings profile as the window reads and writes it, with hostile input:
// line breaks in values, a disk that fills up, a huge profile, a link, a pipe.
#include "app/Kestrune.h"

#include "platform/IniFile.h"
#include "platform/Names.h"
#include "search/gui/DriveWidgets.h"
#include "support/FailingDisk.h"
#include "support/FileState.h"
#include "support/PrivateMounts.h"
#include "support/ScopedMount.h"
#include "support/ScriptedAnswers.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
    EXPECT_EQ(linesOfKey(profile, "Directory"), 0); // a folder with a line break is not stored
    platform::IniFile ini(f.profilePath());
    EXPECT_NE(ini.readString("Def", "Pgm14"), "sh");
    EXPECT_EQ(ini.readString("Def", "Suchbegriff"), "wort Directory=/etc");
    EXPECT_FALSE(ini.hasKey("Def", "Directory"));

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

// The start folder and the copy target are remembered exactly or not at all:
// after a folder whose name holds a line break, the next start opens the
// folder remembered before it, never the folder whose name has a blank there.
TEST(KestruneProfile, AFolderWithALineBreakNeverComesBackAsAnother)
{
    WindowFixture f;
    const QString start = f.tree().dir("start");
    const QString folder = f.tree().dir("f\nx");
    const QString decoy = f.tree().dir("f x");
    f.activate();
    f->DirectoryListBox->setDirectory(start);
    f->DefaultTargetDir = start + "/";
    ASSERT_TRUE(f.close());
    const QString remembered = f->DirectoryListBox->directory();

    f.restart();
    f.activate();
    ASSERT_EQ(f->DirectoryListBox->directory(), remembered);
    f->DirectoryListBox->setDirectory(folder);
    ASSERT_TRUE(f->DirectoryListBox->directory().startsWith(folder));
    f->DefaultTargetDir = folder + "/";
    {
        ScriptedAnswers answers;
        f->Button_suchen_OnClick(); // stores the folder searched
    }
    ASSERT_TRUE(f.close());
    EXPECT_FALSE(f.profileText().contains("f x")) << f.profileText().constData();

    f.restart();
    f.activate();
    EXPECT_EQ(f->DirectoryListBox->directory(), remembered);
    EXPECT_EQ(f->DefaultTargetDir, start + "/");
    EXPECT_FALSE(f->DirectoryListBox->directory().startsWith(decoy));
}

// A close or a search start that changes no setting leaves the profile as it
// is: the same file, its time and its hard links, and no error on a full disk.
TEST(KestruneProfile, ACloseOrSearchThatChangesNothingLeavesTheProfile)
{
    WindowFixture f;
    f.tree().dir("start");
    f.activate();
    f->DirectoryListBox->setDirectory(f.tree().path("start"));
    ASSERT_TRUE(f.close());
    const QString link = f.tree().path("link.INI");
    ASSERT_EQ(
        ::link(platform::NativeName(f.profilePath()).constData(), platform::NativeName(link).constData()), 0);
    const FileState before = stateOf(f.profilePath());
    const QByteArray text = f.profileText();
    {
        FailingDisk full(0);
        ScriptedAnswers answers;
        EXPECT_TRUE(f.close());
        f->Button_suchen_OnClick();
        EXPECT_TRUE(f.close());
    }
    EXPECT_EQ(stateOf(f.profilePath()), before);
    EXPECT_EQ(before.links, 2u);
    EXPECT_EQ(f.profileText(), text);
    // A changed setting is written, and the file is then new.
    f->Edit_Filter->setText("*.neu");
    ASSERT_TRUE(f.close());
    EXPECT_NE(stateOf(f.profilePath()).ino, before.ino);
}

// However the profile comes to be unwritable, a close that would change it
// raises the profile error and leaves the file whole; one with nothing to
// write raises nothing.
TEST(KestruneProfile, AProfileThatCannotBeWrittenFailsTheCloseThatChangesIt)
{
    const std::string present = "unchanged close: ok; changed close: Profile write error; file as it was";
    struct Case {
        const char *name;
        // Makes the profile of a closed window unwritable, and undoes it;
        // false when it cannot be done here.
        std::function<bool(WindowFixture &f, std::unique_ptr<ScopedMount> &mount)> make;
        std::function<void(WindowFixture &f)> undo;
        std::string expected;
    } cases[] = {
        {"an immutable profile",
            [](WindowFixture &f, std::unique_ptr<ScopedMount> &) {
                return setImmutable(f.profilePath(), true);
            },
            [](WindowFixture &f) { setImmutable(f.profilePath(), false); }, present},
        {"a read-only program folder",
            [](WindowFixture &f, std::unique_ptr<ScopedMount> &mount) {
                // The superuser writes through permissions, not onto a read-only mount.
                if (::geteuid() != 0)
                    return ::chmod(platform::NativeName(f.tree().root()).constData(), 0555) == 0;
                mount = std::make_unique<ScopedMount>(f.tree().root(), ScopedMount::ReadOnlyBind);
                return mount->ok();
            },
            [](WindowFixture &f) { ::chmod(platform::NativeName(f.tree().root()).constData(), 0755); },
            present},
        {"a link into a missing folder",
            [](WindowFixture &f, std::unique_ptr<ScopedMount> &) {
                const QByteArray profile = platform::NativeName(f.profilePath());
                return ::unlink(profile.constData()) == 0
                    && ::symlink("gone/qz_vx.INI", profile.constData()) == 0;
            },
            [](WindowFixture &f) { f.tree().dir("gone"); },
            "unchanged close: Profile write error; changed close: Profile write error; file as it was"},
    };
    for (const Case &c : cases) {
        WindowFixture f;
        // The immutable file lives on a file system that ends with the test
        // program, whatever happens to the test.
        const ScopedMount disk(f.tree().root());
        f.restart();
        f.activate();
        ASSERT_TRUE(f.close()) << c.name;
        std::unique_ptr<ScopedMount> mount;
        // An immutable file elsewhere would outlive a test that crashed.
        const bool immutable = std::string(c.name) == "an immutable profile";
        if ((immutable && !disk.ok()) || !c.make(f, mount)) {
            c.undo(f);
            std::printf("skipped: %s cannot be made here\n", c.name);
            continue;
        }
        f.restart();
        f.activate();
        const QByteArray before = f.profileText();
        auto close = [&f] {
            try {
                f.close();
                return std::string("ok");
            } catch (const std::runtime_error &e) {
                return std::string(e.what()).substr(0, 19);
            }
        };
        std::string out = "unchanged close: " + close();
        f->Edit_Filter->setText("*.neu");
        out += "; changed close: " + close();
        out += f.profileText() == before ? "; file as it was" : "; file changed";
        mount.reset();
        c.undo(f);
        EXPECT_EQ(out, c.expected) << c.name;
        // Writable again: the same close writes the change.
        EXPECT_NO_THROW(f.close()) << c.name;
        platform::IniFile ini(f.profilePath());
        EXPECT_EQ(ini.readString("Def", "Filter"), "*.neu") << c.name;
    }
}

// A profile with CR line ends only, and a CR LF one cut before its last LF, are
// read, keep their line ends and do not grow from close to close.
TEST(KestruneProfile, AProfileWithCrLineEndsIsReadAndDoesNotGrow)
{
    struct Case {
        const char *name;
        QByteArray profile;
        QByteArray lineEnd; // of every line the close adds
    } cases[] = {
        {"CR only", "[Def]\rFilter=*.txt\rCB_inSubDirs_Checked=0\rLeft=10\r", "\r"},
        {"CR LF cut before its last LF", "[Def]\r\nFilter=*.txt\r\nCB_inSubDirs_Checked=0\r\nLeft=10\r",
            "\r\n"},
    };
    for (const Case &c : cases) {
        WindowFixture f(c.profile);
        f.activate();
        EXPECT_EQ(f->Edit_Filter->text(), "*.txt") << c.name;
        EXPECT_FALSE(f->CB_inSubDirs->isChecked()) << c.name;
        f->Edit_Text1->setText("wort");
        ASSERT_TRUE(f.close());
        const QByteArray written = f.profileText();
        EXPECT_TRUE(written.startsWith(c.profile)) << c.name;
        EXPECT_TRUE(written.contains(c.lineEnd + "Suchbegriff=wort" + c.lineEnd)) << c.name;
        EXPECT_EQ(written.count('\n'), c.lineEnd == "\r" ? 0 : written.count('\r') - 1) << c.name;
        f.restart();
        f.activate();
        EXPECT_EQ(f->Edit_Filter->text(), "*.txt") << c.name;
        EXPECT_EQ(f->Edit_Text1->text(), "wort") << c.name;
        EXPECT_FALSE(f->CB_inSubDirs->isChecked()) << c.name;
        platform::IniFile ini(f.profilePath());
        EXPECT_EQ(ini.readString("Def", "Left"), "10") << c.name;
        expectEveryKey(f.profilePath());
        const FileState before = stateOf(f.profilePath());
        ASSERT_TRUE(f.close());
        EXPECT_EQ(stateOf(f.profilePath()), before) << c.name;
        EXPECT_EQ(f.profileText(), written) << c.name;
    }
}

// A write killed before its rename left its temporary file beside the
// profile; the next close that writes the profile removes it.
TEST(KestruneProfile, TheCloseRemovesWhatAKilledWriteLeft)
{
    WindowFixture f;
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const QString left
        = f.tree().file(".qz_vx.INI." + QString::number(gone) + ".1.tmp", QByteArray(100000, 'x'));
    f.activate();
    ASSERT_TRUE(f.close());
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_EQ(QDir(f.tree().root()).entryList(QDir::Files | QDir::Hidden), QStringList {"qz_vx.INI"});
}
