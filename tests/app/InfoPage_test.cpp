#include "actions/gui/DesktopWindowTest.h"

#include "app/InfoPage.h"
#include "platform/System.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

namespace {

class InfoPageTest : public DesktopWindowTest {
protected:
    QString entryFile() { return m_tree.path("data/applications/QZ_Kestruner.desktop"); }
    QString readEntry()
    {
        QFile f(entryFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

TEST(BldLevel, SignatureInTheProgramFile)
{
    const QByteArray signature = BldLevelSignature();
    const int colon = signature.indexOf(':');
    ASSERT_GT(colon, 2);
    EXPECT_TRUE(signature.startsWith("@#"));
    const QByteArray rest = signature.mid(colon);
    const QByteArray date = QByteArray("07 Sept 2015").leftJustified(31, ' ');
    EXPECT_TRUE(rest.startsWith(":2.2    #@##1## " + date + "::::::@@Kestruner ")) << rest.constData();
    EXPECT_FALSE(signature.mid(2, colon - 2).contains('#'));

    QFile program(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_TRUE(program.readAll().contains(signature));
}

TEST_F(InfoPageTest, MenuEntryFollowsTheCheckBox)
{
    w().CB_Extended_Menu->setChecked(true);
    w().CB_Extended_MenuOnClick();
    const QString program = platform::ProgramDir() + platform::ProgramFileName();
    EXPECT_TRUE(readEntry().contains("\nName=Kestruner\n"));
    EXPECT_TRUE(readEntry().contains("\nExec=" + platform::DesktopExecValue(program) + "\n"));

    w().CB_Extended_Menu->click();
    EXPECT_FALSE(QFile::exists(entryFile()));
    // Nothing left to remove: nothing happens, nothing is shown.
    ScriptedAnswers answers;
    w().CB_Extended_MenuOnClick();
    EXPECT_TRUE(answers.asked().isEmpty());
    w().CB_Extended_Menu->click();
    EXPECT_TRUE(QFile::exists(entryFile()));
}

TEST_F(InfoPageTest, NoDataFolderCreatesNothing)
{
    qputenv("XDG_DATA_HOME", m_tree.path("missing").toLocal8Bit());
    w().CB_Extended_Menu->setChecked(true);
    w().CB_Extended_MenuOnClick();
    EXPECT_FALSE(QFile::exists(m_tree.path("missing")));
}

TEST_F(InfoPageTest, TextsAndWebSites)
{
    w().InfoTexts();
    EXPECT_EQ(w().Label_01->text().count('\n'), 2);
    EXPECT_FALSE(w().Label_02->text().isEmpty());
    EXPECT_FALSE(w().SpeedButton1->text().isEmpty());
    w().SpeedButton1->click();
    w().SpeedButton2OnClick();
    EXPECT_EQ(m_opened, QStringList({kWebSite1, kWebSite2}));
}

TEST_F(InfoPageTest, EveryStartFollowsTheStoredChoice)
{
    // An entry of a former start elsewhere is replaced by the first activation.
    m_tree.file("data/applications/QZ_Kestruner.desktop", "[Desktop Entry]\nExec=/old/place/qz_vx\n");
    ScriptedAnswers answers;
    WindowFixture &f = *m_window;
    f.activate();
    const QString program = platform::ProgramDir() + platform::ProgramFileName();
    EXPECT_TRUE(readEntry().contains("\nExec=" + platform::DesktopExecValue(program) + "\n"));
    EXPECT_EQ(f->Label_Version->text(), "v2.2");

    f->CB_Extended_Menu->click();
    EXPECT_FALSE(QFile::exists(entryFile()));
    f.close();
    f.restart();
    f.activate();
    EXPECT_FALSE(f->CB_Extended_Menu->isChecked());
    EXPECT_FALSE(QFile::exists(entryFile()));
    EXPECT_TRUE(answers.asked().isEmpty());
}
