#include "actions/gui/CopyEngine.h"
#include "actions/gui/Dialog_speichern.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "platform/Attributes.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/ScriptedAnswers.h"
#include "support/TempTree.h"
#include "support/WindowFixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::MsgResult;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

std::int64_t mtimeOf(const QString &path)
{
    struct stat st { };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim.tv_sec;
}

// A window whose row is a file that the user copies into the folder it is in.
class CopyOntoItself : public ::testing::Test {
protected:
    void SetUp() override
    {
        TKestrune &w = m_window.window();
        w.Err.set(23, QStringLiteral("Freigabe-Verletzung."));
        w.Titel.set(2, QStringLiteral("Kopieren"));
        w.Text.set(14, QStringLiteral("Datei erfolgreich kopiert."));
        w.Text.set(15, QStringLiteral("Dateien erfolgreich kopiert."));
        w.Text.set(17, QStringLiteral("Bereits existierende Datei(en) überschreiben ?"));
        w.Text.set(71, QStringLiteral("Alle Dateien wirklich nach %s kopieren ?"));
        w.Text.set(81, QStringLiteral("Alle Dateien wirklich nach %s verschieben ?"));
        m_file = m_tree.file("dir/x.txt", "precious");
        platform::FileSetAttr(m_file, platform::faReadOnly);
        const struct timespec times[2] = {{1000000, 0}, {2000000, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(m_file).constData(), times, 0);
        ::symlink(QFile::encodeName(m_tree.path("dir")).constData(),
            QFile::encodeName(m_tree.path("via")).constData());
        w.NEWMULTICOLUMNLIST->clear();
        w.NEWMULTICOLUMNLIST->addItem(m_file + QStringLiteral("| | | | "), m_file);
        w.NEWMULTICOLUMNLIST->setItemIndex(0);
    }
    TKestrune &w() { return m_window.window(); }

    // The file is as it was: contents, read-only mark and time.
    void expectUntouched(const char *what)
    {
        EXPECT_EQ(readAll(m_file), "precious") << what;
        EXPECT_EQ(platform::FileGetAttr(m_file) & platform::faReadOnly, platform::faReadOnly) << what;
        EXPECT_EQ(mtimeOf(m_file), 2000000) << what;
    }

    WindowFixture m_window;
    TempTree &m_tree = m_window.tree();
    QString m_file;
};

} // namespace

TEST_F(CopyOntoItself, TheSingleCopyRefusesWithTheCopyCallsMessage)
{
    const struct {
        const char *what;
        QString folder; // empty: the folder the dialog proposes
    } cases[] = {
        {"the proposed folder", QString()},
        {"a link to its folder", m_tree.path("via")},
    };
    for (const auto &c : cases) {
        w().DefaultTargetDir.clear();
        w().Label_gefunden->setText(QStringLiteral("vorher"));
        QString proposed;
        QTimer::singleShot(0, [&] {
            proposed = Dialog_speichern->Edit_Ziel->text();
            if (!c.folder.isEmpty())
                Dialog_speichern->DirectoryListBox->setDirectory(c.folder);
            Dialog_speichern->Button_ok1->click();
        });
        ScriptedAnswers answers({MsgResult::Yes, MsgResult::Ok});
        w().Menu_kopieren->trigger();

        EXPECT_EQ(proposed, m_file) << c.what;
        ASSERT_EQ(answers.texts().size(), 2) << c.what;
        EXPECT_EQ(answers.texts().at(0), QStringLiteral("Bereits existierende Datei(en) überschreiben ?"));
        EXPECT_EQ(answers.texts().at(1), m_file + QStringLiteral("\nFreigabe-Verletzung.")) << c.what;
        EXPECT_EQ(answers.asked().at(1).kind, platform::MsgKind::Error) << c.what;
        EXPECT_EQ(w().Label_gefunden->text(), QStringLiteral("vorher")) << c.what;
        expectUntouched(c.what);
    }
}

TEST_F(CopyOntoItself, TheWholeListCopyAndMoveRefuseEachFileAndKeepIt)
{
    const struct {
        const char *what;
        bool move;
    } cases[] = {{"copy", false}, {"move", true}};
    for (const auto &c : cases) {
        QTimer::singleShot(0, [&] {
            Dialog_speichern->LastDir = m_tree.path("dir");
            Dialog_speichern->accept();
        });
        ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes, MsgResult::Ok});
        if (c.move)
            w().Menu_alle_verschieben_OnClick();
        else
            w().Menu_alle_kopieren_OnClick();

        EXPECT_TRUE(answers.texts().contains(m_file + QStringLiteral("\nFreigabe-Verletzung.")))
            << c.what << ": " << answers.texts().join(QStringLiteral(" / ")).toStdString();
        expectUntouched(c.what);
    }
}
