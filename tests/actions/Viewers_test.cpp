#include "actions/Viewers.h"

#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace actions;

namespace {

class ViewersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", m_tree.path("bin").toLocal8Bit());
    }
    void TearDown() override { qputenv("PATH", m_oldPath); }

    QString standIn(const QString &name)
    {
        const QString path = m_tree.file("bin/" + name, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    }

    TempTree m_tree;
    QByteArray m_oldPath;
};

} // namespace

TEST_F(ViewersTest, LaterGroupsReplaceEarlierOnes)
{
    const QString editor = standIn("mousepad");
    const QString archive = standIn("ark");
    const QString image = standIn("eog");
    standIn("WARPIN.EXE");
    standIn("warpin");

    struct Case {
        const char *text;
        QString viewer;
    } cases[] = {
        {"/data/a.txt", editor},
        {"/data/A.TXT.ZIP", archive},
        {"/data/photo.gif", image},
        // The document viewer's group follows the image group and finds nothing.
        {"/data/photo.JPG", QString()},
        {".WPI", QString()},
        {"/data/a.hlp", QString()},
        {"/data/plain", QString()},
        {"/x.bat/readme", editor},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DefaultViewer(c.text), c.viewer) << c.text;
    const QString pdf = standIn("okular");
    EXPECT_EQ(DefaultViewer("/data/photo.jpeg"), pdf);
}

TEST_F(ViewersTest, TableScan)
{
    const QString editor = standIn("gedit");
    const QList<ProgramRow> table = {
        {"", "/bin/never"},
        {".TXT", "x"},
        {".txt", "/opt/view"},
        {".TXT", "/opt/later"},
        {".PDF", "(system)"},
        {".LOG", ""},
        {".INI", "(SyStEm)"},
    };
    EXPECT_EQ(ProgramForFile(table, "/d/B.TXT"), "/opt/view");
    EXPECT_EQ(ProgramForFile(table, "/d/b.pdf"), "");
    EXPECT_EQ(ProgramForFile(table, "/d/b.ini"), "");
    EXPECT_EQ(ProgramForFile(table, "/d/b.log"), "");
    EXPECT_EQ(ProgramForFile(table, "/d/b.doc"), editor);
    EXPECT_EQ(ProgramForFile(table, "/d/noext"), "");
}

TEST_F(ViewersTest, LoadedProgramCell)
{
    const QString editor = standIn("xed");
    EXPECT_EQ(TableProgramFor(".TXT", "/opt/mine"), "/opt/mine");
    EXPECT_EQ(TableProgramFor(".TXT", ""), editor);
    EXPECT_EQ(TableProgramFor(".WPI", ""), "(System)");
}
