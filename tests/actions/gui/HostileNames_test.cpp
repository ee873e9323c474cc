// Every action of the result list and the directory list, run from the window
// on names that Linux allows and the row text cannot be trusted with: each
// hostile name stands beside a decoy that a path read back from the row's
// text (or re-encoded by a Qt file class) would reach instead.

#include "actions/LineNames.h"
#include "actions/gui/CopyEngine.h"
#include "actions/gui/DesktopWindowTest.h"
#include "actions/gui/Dialog_Datei_vergleichen.h"
#include "actions/gui/Dialog_Loeschen.h"
#include "actions/gui/Dialog_speichern.h"
#include "actions/gui/Dialog_umbenennen.h"
#include "actions/gui/InputQuery2.h"
#include "app/Forms.h"
#include "fileinfo/gui/Dialog_Info.h"
#include "platform/FolderHandle.h"
#include "platform/NamedFiles.h"
#include "platform/Names.h"
#include "search/SearchTexts.h"
#include "search/gui/DriveWidgets.h"
#include "support/NativeFiles.h"
#include "support/WhenShown.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>

#include <functional>

#include <climits>
#include <cstdlib>
#include <ftw.h>

using platform::MsgResult;
using platform::NameText;
using platform::NativeName;
using platform::VisibleName;
using Tree = QMap<QByteArray, QByteArray>;

class HostileNames;

namespace {

// The hostile names, each a file unless it ends in "/" (a folder holding one
// file), and the decoys beside them.
const QByteArray kHostile[] = {
    "a|b",
    "Documents|x",
    "M\xfc",
    "x\ny",
    "-rf",
    "t\tab",
    "-q|\xfc\n\tz",
    "d|\xfc\n/",
};
const QByteArray kDecoys[] = {"a", "Documents/", "M\xef\xbf\xbd", "x", "-q", "d/", "t"};

bool isFolder(const QByteArray &entry)
{
    return entry.endsWith('/');
}

QByteArray bare(const QByteArray &entry)
{
    return isFolder(entry) ? entry.chopped(1) : entry;
}

// Contents long enough to tell every file from the others by its size.
QByteArray contentsOf(const QByteArray &entry, bool hostile)
{
    return (hostile ? QByteArray(120, 'H') : QByteArray(10, 'd')) + entry;
}

int makeWritable(const char *path, const struct stat *st, int, struct FTW *)
{
    ::chmod(path, (st->st_mode & 07777) | S_IWUSR | S_IXUSR);
    return 0;
}

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    return ::remove(path);
}

// Removes a tree whose names Qt's own removal would re-encode.
void RemoveTree(const QByteArray &root)
{
    ::nftw(root.constData(), makeWritable, 16, FTW_PHYS);
    ::nftw(root.constData(), removeEntry, 16, FTW_PHYS | FTW_DEPTH);
}

// What differs between two trees, one line per entry, names percent-encoded.
std::string Difference(const Tree &actual, const Tree &expected)
{
    std::string out;
    auto shown = [](const QByteArray &key, const QByteArray &value) {
        return key.toPercentEncoding("/").toStdString() + " (" + value.right(8).toStdString() + ")";
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (!actual.contains(it.key()))
            out += "missing " + shown(it.key(), it.value()) + "\n";
        else if (actual.value(it.key()) != it.value())
            out += "changed " + shown(it.key(), actual.value(it.key())) + "\n";
    }
    for (auto it = actual.begin(); it != actual.end(); ++it)
        if (!expected.contains(it.key()))
            out += "new " + shown(it.key(), it.value()) + "\n";
    return out;
}

// Changes of the tree that an action is expected to make.
void dropEntry(Tree &tree, const QByteArray &key)
{
    for (auto it = tree.begin(); it != tree.end();)
        it = (it.key() == key || (isFolder(key) && it.key().startsWith(key))) ? tree.erase(it)
                                                                              : std::next(it);
}

void copyEntry(Tree &tree, const QByteArray &from, const QByteArray &to)
{
    const Tree before = tree;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (it.key() == from || (isFolder(from) && it.key().startsWith(from)))
            tree.insert(to + it.key().mid(from.size()), it.value());
}

void renameEntry(Tree &tree, const QByteArray &from, const QByteArray &to)
{
    copyEntry(tree, from, to);
    dropEntry(tree, from);
}

struct Session {
    QByteArray program;
    QList<QByteArray> arguments;
    QByteArray cwd;
};

// One case: an action on one hostile entry of a fresh fixture folder.
struct Case {
    QByteArray entry; // the hostile entry as listed in kHostile
    QByteArray root; // the case's folder, with "/"
    QByteArray folder; // F: the fixture folder, with "/"
    QByteArray target; // the hostile entry's native path
    QString path; // its text
    QByteArray key; // its key in the tree ("F/name" or "F/name/")
    Tree expected; // the tree after the action
    int row = -1;

    bool folderEntry() const { return isFolder(entry); }
    QByteArray name() const { return bare(entry); }
    // As fields and report lines show them, and as the clipboard gets them.
    QString shownPath() const { return platform::LineName(path); }
    QString shownName() const { return platform::LineName(NameText(name())); }
    QString clipboardPath() const { return VisibleName(path); }
    QString clipboardName() const { return VisibleName(NameText(name())); }
    // The entry's own folder, or the folder holding it, without a final "/".
    QByteArray folderOf() const { return folderEntry() ? target : folder.chopped(1); }
};

struct Action {
    const char *name;
    enum Applies { Any, Files, Folders } applies;
    std::function<void(HostileNames &, Case &)> run;
};

void PrintTo(const Action &a, std::ostream *os)
{
    *os << a.name;
}

} // namespace

class HostileNames : public DesktopWindowTest, public ::testing::WithParamInterface<Action> {
public:
    void SetUp() override
    {
        DesktopWindowTest::SetUp();
        char cwd[PATH_MAX];
        m_cwd = ::getcwd(cwd, sizeof cwd) ? QByteArray(cwd) : QByteArray("/");
        platform::setDesktopHandlers({[this](const QUrl &url) {
                                          urls << QByteArray::fromPercentEncoding(
                                              url.path(QUrl::FullyEncoded).toLatin1());
                                          return true;
                                      },
            [this](const QString &path) { properties << NativeName(path); }, {}});
        platform::setSessionStarter([this](const QString &program, const QStringList &arguments) {
            Session s {NativeName(program), {}, {}};
            for (const QString &a : arguments)
                s.arguments << NativeName(a);
            char dir[PATH_MAX];
            s.cwd = ::getcwd(dir, sizeof dir) ? QByteArray(dir) : QByteArray();
            sessions << s;
            return qint64(7);
        });
        for (const char *program : {"mousepad", "kate", "xterm", "baobab"})
            standIn(QString::fromLatin1(program));
        // zip itself packs; the stand-in only puts it on the test's PATH.
        const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"),
            {QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/local/bin")});
        hasZip = !zip.isEmpty();
        if (hasZip) {
            const QString script = m_tree.file("bin/zip", "#!/bin/sh\nexec " + zip.toUtf8() + " \"$@\"\n");
            QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
        }
        w().Err.set(2, QStringLiteral("Ordner existiert bereits"));
        w().Err.set(3, QStringLiteral("Ordner konnte nicht erstellt werden"));
        w().Err.set(15, QStringLiteral("Fehler beim Löschen der Datei"));
        w().Err.set(30, QStringLiteral("zip-Datei  %s.zip  konnte nicht in  %szip/  erstellt werden."));
        w().Err.set(31, QStringLiteral("(%s möglicherweise gesperrt)"));
        w().Text.set(1, QStringLiteral("Datei"));
        w().Text.set(9, QStringLiteral("Alle Einträge der Liste löschen ?"));
        w().Text.set(10, QStringLiteral("Wirklich alle ?"));
        w().Text.set(12, QStringLiteral("Grösse:"));
        w().Text.set(13, QStringLiteral("neuer Ordner in"));
        w().Text.set(20, QStringLiteral("Verzeichnis %s löschen ?"));
        w().Text.set(21, QStringLiteral("Alles in %s wirklich löschen ?%s"));
        w().Text.set(22, QStringLiteral("Datei %s löschen ?"));
        w().Text.set(27, QStringLiteral("Datei : %swirklich unwiderruflich vernichten ?"));
        w().Text.set(
            32, QStringLiteral("Datei %s in bereits bestehender zip-Datei %s.zip updaten/anhängen ?"));
        w().Text.set(71, QStringLiteral("Alle Dateien nach %s kopieren ?"));
        w().Text.set(81, QStringLiteral("Alle Dateien nach %s verschieben ?"));
        w().TabbedNotebook_Laufwerk->setCurrentIndex(0);
        w().Edit_Filter->setText(QStringLiteral("*"));
        w().CB_inSubDirs->setChecked(false);
    }

    void TearDown() override
    {
        if (::chdir(m_cwd.constData()) != 0)
            ADD_FAILURE() << "cannot return to " << m_cwd.constData();
        for (const QByteArray &root : m_roots)
            RemoveTree(root);
        DesktopWindowTest::TearDown();
    }

    // A fresh folder F holding every hostile entry and every decoy, a folder G
    // to copy into and the program's folder; then the search lists F and the
    // hostile entry's row is selected.
    Case prepare(const QByteArray &entry, int number)
    {
        Case c;
        c.entry = entry;
        c.root = NativeName(m_tree.root()) + "case" + QByteArray::number(number) + '/';
        m_roots << c.root;
        c.folder = c.root + "F/";
        EXPECT_TRUE(nativefiles::MakeDir(c.root));
        EXPECT_TRUE(nativefiles::MakeDir(c.folder));
        EXPECT_TRUE(nativefiles::MakeDir(c.root + "G"));
        EXPECT_TRUE(nativefiles::MakeDir(c.root + "prog"));
        auto make = [&c](const QByteArray &e, bool hostile) {
            if (isFolder(e)) {
                EXPECT_TRUE(nativefiles::MakeDir(c.folder + bare(e)));
                EXPECT_TRUE(nativefiles::Write(c.folder + e + "inner", contentsOf(e, hostile)));
            } else {
                EXPECT_TRUE(nativefiles::Write(c.folder + e, contentsOf(e, hostile)));
            }
        };
        for (const QByteArray &e : kHostile)
            make(e, true);
        for (const QByteArray &e : kDecoys)
            make(e, false);
        c.target = c.folder + c.name();
        c.path = NameText(c.target);
        c.key = "F/" + entry;
        c.expected = nativefiles::Tree(c.root);
        w().ProgramDir = NameText(c.root + "prog/");
        w().Label_Pfad->setText(NameText(c.folder));
        w().Button_suchen_OnClick();
        settle();
        // The user picks the row by what it shows; where two rows show the
        // same (a byte that does not decode beside its replacement), the one
        // that holds the entry.
        const QString shown = search::PathColumnText(c.path) + QLatin1Char('|');
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i).startsWith(shown)
                && (c.row < 0 || NativeName(list()->itemPath(i)) == c.target))
                c.row = i;
        list()->setItemIndex(c.row);
        if (c.row >= 0) {
            EXPECT_EQ(NativeName(list()->itemPath(c.row)), c.target);
        }
        urls.clear();
        sessions.clear();
        properties.clear();
        return c;
    }

    TKestrune &window() { return w(); }
    tQZMultiColumnList *list() { return w().NEWMULTICOLUMNLIST; }

    // Leaves only the case's row in the list, for the whole-list actions.
    void keepOnlyTheRow(Case &c)
    {
        for (int i = list()->count() - 1; i >= 0; --i)
            if (i != c.row)
                list()->deleteItem(i);
        c.row = 0;
        list()->setItemIndex(0);
    }

    bool rowListed(const QByteArray &path)
    {
        for (int i = 0; i < list()->count(); ++i)
            if (NativeName(list()->itemPath(i)) == path)
                return true;
        return false;
    }

    void expectOneSession(const char *program, const QList<QByteArray> &arguments)
    {
        ASSERT_EQ(sessions.size(), 1);
        EXPECT_TRUE(sessions[0].program.endsWith(QByteArray("/") + program))
            << sessions[0].program.constData();
        EXPECT_EQ(sessions[0].arguments, arguments);
    }

    // True when some box showed the text.
    bool boxShowed(const QString &text) const
    {
        for (const QString &asked : answers->texts())
            if (asked.contains(text))
                return true;
        return false;
    }

    // Packing finds no zip, so the archive is not made.
    void withoutZip() { QFile::remove(m_tree.path("bin/zip")); }

    QList<QByteArray> urls;
    QList<QByteArray> properties;
    QList<Session> sessions;
    bool hasZip = false;
    const ScriptedAnswers *answers = nullptr; // the boxes of the action under way

private:
    QByteArray m_cwd;
    QList<QByteArray> m_roots;
};

namespace {

QString s_shown;

// Opens the copy-target dialog's list at G and confirms it, noting the
// source field it showed.
std::unique_ptr<WhenShown> targetG(const Case &c)
{
    s_shown.clear();
    const QString g = NameText(c.root + "G");
    return std::make_unique<WhenShown>(Dialog_speichern, [g] {
        s_shown = Dialog_speichern->Edit_Name->text();
        Dialog_speichern->DirectoryListBox->setDirectory(g);
        Dialog_speichern->Button_ok1->click();
    });
}

// Files keep their contents, lose their write bits.
void expectReadOnly(Tree &tree, const QByteArray &key)
{
    for (auto it = tree.begin(); it != tree.end(); ++it)
        if (it.key() == key) {
            it.value().replace(" mode 644", " mode 444");
            it.value().replace(" mode 755", " mode 555");
        }
}

// The name of the first entry of a zip archive.
QByteArray firstZipEntry(const QByteArray &archive)
{
    const QByteArray bytes = nativefiles::Read(archive);
    if (bytes.size() < 30 || !bytes.startsWith("PK\x03\x04"))
        return {};
    const int nameLength = uchar(bytes[26]) | (uchar(bytes[27]) << 8);
    return bytes.mid(30, nameLength);
}

// Answers the next input dialog with the name.
void typeNewFolder(const QString &name)
{
    QTimer::singleShot(0, [name] {
        if (auto *d = qobject_cast<tInputQuery2Dialog *>(QApplication::activeModalWidget())) {
            d->Edit->setText(name);
            d->OkButton->click();
        }
    });
}

const Action kActions[] = {
    {"Open", Action::Any,
        [](HostileNames &t, Case &c) {
            t.window().Menu_oeffnen->trigger();
            EXPECT_EQ(t.urls, QList<QByteArray> {c.target});
        }},
    {"OpenInEditor", Action::Any,
        [](HostileNames &t, Case &c) {
            t.window().Menu_oeff_mit_Editor->trigger();
            t.expectOneSession("mousepad", {c.target});
        }},
    {"OpenInOtherEditor", Action::Any,
        [](HostileNames &t, Case &c) {
            t.window().Menu_oeff_mit_erwEditor->trigger();
            t.expectOneSession("kate", {c.target});
        }},
    {"OpenItsFolder", Action::Any,
        [](HostileNames &t, Case &c) {
            t.window().Menu_Folder_oeffnen->trigger();
            EXPECT_EQ(t.urls, QList<QByteArray> {c.folderOf()});
        }},
    {"Properties", Action::Any,
        [](HostileNames &t, Case &c) {
            t.window().Menu_Einstellungen->trigger();
            EXPECT_EQ(t.properties, QList<QByteArray> {c.target});
        }},
    {"Terminal", Action::Any,
        [](HostileNames &t, Case &c) {
            t.window().Menu_ecs_Fenster->trigger();
            t.expectOneSession("xterm", {});
            if (!t.sessions.isEmpty()) {
                EXPECT_EQ(t.sessions[0].cwd, c.folderOf());
            }
        }},
    {"TreeSize", Action::Any,
        [](HostileNames &t, Case &c) {
            t.window().PopupOnPopup();
            t.window().Menu_ShowTreeSize->trigger();
            if (c.folderEntry())
                t.expectOneSession("baobab", {c.target});
            else
                EXPECT_TRUE(t.sessions.isEmpty());
        }},
    {"ReadOnlyAttribute", Action::Any,
        [](HostileNames &t, Case &c) {
            t.window().PopupOnPopup();
            EXPECT_FALSE(t.window().Menu_faReadOnly->isChecked());
            t.window().Menu_faReadOnly->trigger();
            expectReadOnly(c.expected, c.key);
        }},
    {"CopyName", Action::Any,
        [](HostileNames &t, Case &c) {
            t.window().Menu_Filename_kopieren->trigger();
            EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboardName());
        }},
    {"CopyPath", Action::Any,
        [](HostileNames &t, Case &c) {
            t.window().Menu_PfadFilename_kopieren->trigger();
            EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboardPath());
        }},
    {"Copy", Action::Any,
        [](HostileNames &t, Case &c) {
            const auto step = targetG(c);
            t.window().Menu_kopieren->trigger();
            EXPECT_EQ(s_shown, c.shownPath());
            EXPECT_EQ(Dialog_speichern->TargetPath, NameText(c.root + "G/" + c.name()));
            copyEntry(c.expected, c.key, "G/" + c.entry);
        }},
    {"Rename", Action::Any,
        [](HostileNames &t, Case &c) {
            TDialog_umbenennen &d = *Dialog_umbenennen;
            QStringList shown;
            WhenShown step(&d, [&] {
                shown = {d.Edit_Name_alt->text(), d.Edit_Name_neu->text()};
                d.Edit_Name_neu->setText(d.Edit_Name_neu->text() + QStringLiteral("-neu"));
                d.Button_ok->click();
            });
            t.window().Menu_rename->trigger();
            EXPECT_EQ(shown, QStringList({c.shownName(), c.shownName()}));
            const QByteArray renamed = c.name() + "-neu";
            renameEntry(c.expected, c.key, "F/" + renamed + (c.folderEntry() ? "/" : ""));
            EXPECT_EQ(NativeName(t.list()->itemPath(c.row)), c.folder + renamed);
        }},
    {"Delete", Action::Any,
        [](HostileNames &t, Case &c) {
            t.window().Menu_loeschen->trigger();
            dropEntry(c.expected, c.key);
            EXPECT_FALSE(t.rowListed(c.target));
            EXPECT_TRUE(t.boxShowed(c.shownPath()));
        }},
    {"DeleteRefused", Action::Files,
        [](HostileNames &t, Case &c) {
            ASSERT_EQ(::chmod(c.target.constData(), 0444), 0);
            expectReadOnly(c.expected, c.key);
            t.window().Menu_loeschen->trigger();
            EXPECT_TRUE(t.rowListed(c.target));
            EXPECT_TRUE(t.boxShowed(QStringLiteral("Fehler beim Löschen der Datei ") + c.shownPath()));
        }},
    {"WipeRefused", Action::Files,
        [](HostileNames &t, Case &c) {
            ASSERT_EQ(::chmod(c.target.constData(), 0444), 0);
            expectReadOnly(c.expected, c.key);
            QString question;
            WhenShown step(Dialog_Loeschen, [&] {
                question = Dialog_Loeschen->Label_Frage->text();
                Dialog_Loeschen->Button_ok->click();
            });
            // The form keeps the menu item disabled; its handler is the action.
            t.window().Menu_Vernichten_OnClick();
            EXPECT_EQ(question,
                QStringLiteral("Datei : \n\n") + c.shownPath()
                    + QStringLiteral("\n\nwirklich unwiderruflich vernichten ?"));
            EXPECT_TRUE(t.boxShowed(c.shownPath() + QStringLiteral(": read-only")));
        }},
    {"DeleteAll", Action::Any,
        [](HostileNames &t, Case &c) {
            t.keepOnlyTheRow(c);
            t.window().Menu_alleLoeschen->trigger();
            dropEntry(c.expected, c.key);
            EXPECT_EQ(t.list()->count(), 0);
        }},
    {"CopyAll", Action::Any,
        [](HostileNames &t, Case &c) {
            t.keepOnlyTheRow(c);
            const auto step = targetG(c);
            t.window().Menu_allekopieren_nach->trigger();
            copyEntry(c.expected, c.key, "G/" + c.entry);
        }},
    {"MoveAll", Action::Any,
        [](HostileNames &t, Case &c) {
            t.keepOnlyTheRow(c);
            const auto step = targetG(c);
            t.window().Menu_alleVerschieben_nach->trigger();
            copyEntry(c.expected, c.key, "G/" + c.entry);
            // A moved folder stays, emptied of its files.
            if (c.folderEntry())
                dropEntry(c.expected, c.key + "inner");
            else
                dropEntry(c.expected, c.key);
        }},
    {"Pack", Action::Any,
        [](HostileNames &t, Case &c) {
            if (!t.hasZip)
                GTEST_SKIP() << "zip is not installed";
            t.window().Menu_zip->trigger();
            const QByteArray archive = c.root + "prog/zip/" + c.name() + ".zip";
            EXPECT_EQ(firstZipEntry(archive), c.folderEntry() ? c.name() + "/inner" : c.name());
            c.expected.insert("prog/zip/", nativefiles::Tree(c.root).value("prog/zip/"));
            c.expected.insert("prog/zip/" + c.name() + ".zip",
                nativefiles::Tree(c.root).value("prog/zip/" + c.name() + ".zip"));
        }},
    {"PackAgain", Action::Any,
        [](HostileNames &t, Case &c) {
            if (!t.hasZip)
                GTEST_SKIP() << "zip is not installed";
            t.window().Menu_zip->trigger();
            t.window().Menu_zip->trigger();
            const QByteArray archive = "prog/zip/" + c.name() + ".zip";
            EXPECT_EQ(firstZipEntry(c.root + archive), c.folderEntry() ? c.name() + "/inner" : c.name());
            c.expected.insert("prog/zip/", QByteArray());
            c.expected.insert(archive, nativefiles::Tree(c.root).value(archive));
            EXPECT_TRUE(t.boxShowed(QStringLiteral("Datei ") + c.shownName()
                + QStringLiteral(" in bereits bestehender zip-Datei ") + c.shownName()));
        }},
    {"PackRefused", Action::Any,
        [](HostileNames &t, Case &c) {
            t.withoutZip();
            t.window().Menu_zip->trigger();
            c.expected.insert("prog/zip/", QByteArray());
            // A file's archive is named without its extension; these names have none.
            EXPECT_TRUE(t.boxShowed(QStringLiteral("zip-Datei  ") + c.shownName()));
            EXPECT_TRUE(t.boxShowed(QStringLiteral("(") + c.shownName() + QStringLiteral(" möglicherweise")));
        }},
    {"Compare", Action::Files,
        [](HostileNames &t, Case &c) {
            const QString other = NameText(c.root + "other.txt");
            // The target's lines and one more: the compare runs to the end
            // of the target without stopping at a difference.
            nativefiles::Write(c.root + "other.txt", contentsOf(c.entry, true) + "\nnoch eine Zeile\n");
            c.expected.insert("other.txt", nativefiles::Tree(c.root).value("other.txt"));
            TDialog_Datei_vergleichen &d = *Dialog_Datei_vergleichen;
            QStringList seen;
            WhenShown step(&d, [&] {
                d.Edit_Datei->setText(other);
                d.Button_start->click();
                seen = {d.Label_info->text(), d.Label_Datei1->text()};
                d.reject();
            });
            t.window().Menu_vergleichen->trigger();
            ASSERT_EQ(seen.size(), 2);
            EXPECT_EQ(seen[0], c.shownPath());
            EXPECT_TRUE(seen[1].contains(QString::number(contentsOf(c.entry, true).size())))
                << seen[1].toStdString();
        }},
    {"FileInformation", Action::Any,
        [](HostileNames &t, Case &c) {
            QStringList lines;
            WhenShown step(Dialog_Info, [&] {
                lines = Dialog_Info->Memo->toPlainText().split(QLatin1Char('\n'));
                Dialog_Info->accept();
            });
            t.window().Menu_FileInfo->trigger();
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_EQ(lines[0], QStringLiteral("Datei : ") + c.shownPath());
            if (!c.folderEntry()) {
                EXPECT_TRUE(lines.contains(
                    QStringLiteral("Grösse: ") + QString::number(contentsOf(c.entry, true).size())));
            }
        }},
    {"FolderListOpen", Action::Folders,
        [](HostileNames &t, Case &c) {
            t.window().DirectoryListBox->setDirectory(NameText(c.target));
            t.window().Menu_Ordner_oeffnen->trigger();
            EXPECT_EQ(t.urls, QList<QByteArray> {c.target});
        }},
    {"FolderListNewFolder", Action::Folders,
        [](HostileNames &t, Case &c) {
            t.window().DirectoryListBox->setDirectory(NameText(c.target));
            QString prompt;
            QTimer::singleShot(0, [&] {
                auto *d = qobject_cast<tInputQuery2Dialog *>(QApplication::activeModalWidget());
                if (!d)
                    return;
                prompt = d->PromptLabel->text();
                d->Edit->setText(QStringLiteral("neu"));
                d->OkButton->click();
            });
            t.window().Menu_neuer_Ordner->trigger();
            EXPECT_EQ(prompt, QStringLiteral("neuer Ordner in ") + c.shownPath() + QStringLiteral(" :"));
            c.expected.insert(c.key + "neu/", QByteArray());
        }},
    {"FolderListNewFolderThatExists", Action::Folders,
        [](HostileNames &t, Case &c) {
            ASSERT_TRUE(nativefiles::MakeDir(c.target + "/sub"));
            c.expected.insert(c.key + "sub/", QByteArray());
            t.window().DirectoryListBox->setDirectory(NameText(c.target));
            typeNewFolder(QStringLiteral("sub"));
            t.window().Menu_neuer_Ordner->trigger();
            EXPECT_TRUE(t.boxShowed(QStringLiteral("Ordner existiert bereits: ") + c.shownPath() + "/sub"));
        }},
    {"FolderListNewFolderWhereAFileIs", Action::Folders,
        [](HostileNames &t, Case &c) {
            t.window().DirectoryListBox->setDirectory(NameText(c.target));
            typeNewFolder(QStringLiteral("inner"));
            t.window().Menu_neuer_Ordner->trigger();
            EXPECT_TRUE(t.boxShowed(
                QStringLiteral("Ordner konnte nicht erstellt werden: ") + c.shownPath() + "/inner"));
        }},
};

} // namespace

// Each action on each hostile entry: the expected entry changes, everything
// else in the fixture (each decoy above all) stays exactly as it was, every
// box names the entry as shown, on its one line.
TEST_P(HostileNames, ActsOnExactlyTheEntryItsRowShows)
{
    const Action &action = GetParam();
    int number = 0;
    for (const QByteArray &entry : kHostile) {
        if ((action.applies == Action::Files && isFolder(entry))
            || (action.applies == Action::Folders && !isFolder(entry)))
            continue;
        SCOPED_TRACE(entry.toPercentEncoding().constData());
        Case c = prepare(entry, ++number);
        ASSERT_GE(c.row, 0) << "no row shows the entry";
        ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes, MsgResult::Yes});
        this->answers = &answers;
        action.run(*this, c);
        settle();
        this->answers = nullptr;
        EXPECT_EQ(Difference(nativefiles::Tree(c.root), c.expected), "");
        // A name's line break or tab never reaches a box as it is.
        const QString raw = VisibleName(NameText(c.name()));
        for (const QString &text : answers.texts()) {
            EXPECT_FALSE(platform::HasEscapedBytes(text)) << text.toStdString();
            if (raw != c.shownName()) {
                EXPECT_FALSE(text.contains(raw)) << text.toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAction, HostileNames, ::testing::ValuesIn(kActions),
    [](const ::testing::TestParamInfo<Action> &info) { return std::string(info.param.name); });

namespace {

// The folder of the walks: its name breaks a line and does not decode.
const QByteArray kWalkFolder = "d|\xfc\n";
const QString kWalkFolderShown = QString::fromUtf8("d|\uFFFD\u240A");
// A sub-folder of it, holding one file.
const QByteArray kSubFolder = "sub\t\n";
const QString kSubFolderShown = QString::fromUtf8("sub\u2409\u240A");

// The label's text each time the walk reaches its next entry: the text the
// previous entry left on it. The entry handled last in a folder is followed
// at once by the folder's end text, so its own text may not be read.
class LabelAtEachEntry {
public:
    explicit LabelAtEachEntry(QLabel *label)
    {
        s_self = this;
        m_label = label;
        platform::gFolderWalkHook = &LabelAtEachEntry::hook;
    }
    ~LabelAtEachEntry()
    {
        platform::gFolderWalkHook = nullptr;
        s_self = nullptr;
    }
    QStringList texts;
    QStringList entries; // the names reached, in order

private:
    static void hook(const QString &name)
    {
        s_self->entries << name;
        s_self->texts << s_self->m_label->text();
    }
    static inline LabelAtEachEntry *s_self = nullptr;
    QLabel *m_label = nullptr;
};

// A progress text with its count, where it has one, as "#".
QString WithoutCount(const QString &text)
{
    return QString(text).replace(QRegularExpression(QStringLiteral("^\\d+\n")), QStringLiteral("#\n"));
}

} // namespace

// The walks through folders, run from the window on a folder whose name, and
// whose entries' names, hold line breaks, tabs, bars and bytes that do not
// decode: their progress texts, boxes and copy-log lines keep their own line
// breaks and show every name on its one line.
class HostileNamesInWalks : public DesktopWindowTest {
protected:
    void SetUp() override
    {
        DesktopWindowTest::SetUp();
        w().Err.set(18, QStringLiteral("Zugriff verweigert (%s)."));
        w().Err.set(20, QStringLiteral("gesperrte Datei %s NICHT kopiert."));
        w().Err.set(33, QStringLiteral("Pfad nicht gefunden."));
        w().Text.set(71, QStringLiteral("Alle Dateien wirklich nach %s kopieren ?"));
        // F holds the folder with a file of each name and the sub-folder.
        m_root = platform::NativeName(m_tree.root()) + "walks/";
        ASSERT_TRUE(nativefiles::MakeDir(m_root));
        ASSERT_TRUE(nativefiles::MakeDir(m_root + "F"));
        ASSERT_TRUE(nativefiles::MakeDir(m_root + "G"));
        makeFolder();
    }

    void makeFolder()
    {
        ASSERT_TRUE(nativefiles::MakeDir(folder()));
        for (const LineNameCase &n : LineNameCases())
            ASSERT_TRUE(nativefiles::Write(folder() + '/' + n.name, n.name));
        ASSERT_TRUE(nativefiles::MakeDir(folder() + '/' + kSubFolder));
        ASSERT_TRUE(nativefiles::Write(folder() + '/' + kSubFolder + "/g", "g"));
    }

    void TearDown() override
    {
        setCopyCallForTests({});
        DesktopWindowTest::TearDown();
    }

    QByteArray folder() const { return m_root + "F/" + kWalkFolder; }
    QString text(const QByteArray &native) const { return platform::NameText(native); }
    // A path below the fixture's folder as a one-line place shows it.
    QString shown(const QString &relative) const
    {
        return m_tree.root() + QStringLiteral("walks/") + relative;
    }
    QString shownFolder() const { return shown(QStringLiteral("F/") + kWalkFolderShown); }

    // Every copy call is refused as a locked file; the outside copy is not
    // on PATH, so it cannot copy either.
    static void everyFileLocked()
    {
        setCopyCallForTests([](const QString &, const QString &, unsigned, const std::atomic<bool> *) {
            return unsigned(platform::ERROR_ACCESS_DENIED);
        });
    }

    // The copy of the sub-folder cannot make its target: a file holds its place.
    void subFolderBlockedIn(const QByteArray &targetFolder)
    {
        ASSERT_TRUE(nativefiles::MakeDir(targetFolder));
        ASSERT_TRUE(nativefiles::Write(targetFolder + '/' + kSubFolder, "blocker"));
    }

    QByteArray m_root;
};

TEST_F(HostileNamesInWalks, FolderDeleteProgressKeepsTheCountOnItsLineAndEachNameOnOne)
{
    const struct {
        const char *what;
        QAction *TKestrune::*menu;
        bool withCount; // the whole-list delete leaves out the count
    } cases[] = {
        {"delete", &TKestrune::Menu_loeschen, true},
        {"delete all", &TKestrune::Menu_alleLoeschen, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!nativefiles::Exists(folder()))
            makeFolder();
        listRows({text(folder())}, 0);
        ScriptedAnswers answers({MsgResult::Yes, MsgResult::Yes});
        LabelAtEachEntry seen(w().Label_gefunden);
        (w().*c.menu)->trigger();
        EXPECT_FALSE(nativefiles::Exists(folder()));
        EXPECT_EQ(w().NEWMULTICOLUMNLIST->count(), 0);

        const QString count = c.withCount ? QStringLiteral("#\n") : QString();
        QStringList walk;
        for (const QString &t : seen.texts)
            if (t.contains(QStringLiteral(".../")))
                walk << WithoutCount(t);
        // Each file the walk went on from showed its name on its one line.
        int checked = 0;
        for (const LineNameCase &n : LineNameCases()) {
            const int at = int(seen.entries.indexOf(platform::NameText(n.name)));
            ASSERT_GE(at, 0) << n.name.toPercentEncoding().constData();
            if (at + 1 == seen.entries.size())
                continue;
            ++checked;
            EXPECT_EQ(WithoutCount(seen.texts.value(at + 1)),
                count + QStringLiteral(".../") + kWalkFolderShown + QLatin1Char('/') + n.shown)
                << n.name.toPercentEncoding().constData();
        }
        EXPECT_GE(checked, int(LineNameCases().size()) - 1);
        for (const QString &t : walk) {
            EXPECT_EQ(t.count(QLatin1Char('\n')), c.withCount ? 1 : 0) << t.toStdString();
            EXPECT_FALSE(platform::HasEscapedBytes(t)) << t.toStdString();
        }
    }
}

TEST_F(HostileNamesInWalks, FolderCopyBoxesAndLogShowEachPathOnItsOneLine)
{
    everyFileLocked();
    const QByteArray target = m_root + "G/" + kWalkFolder;
    subFolderBlockedIn(target);
    listRows({text(folder())}, 0);
    WhenShown pick(Dialog_speichern, [this] {
        Dialog_speichern->DirectoryListBox->setDirectory(text(m_root + "G"));
        Dialog_speichern->Button_ok1->click();
    });
    QStringList log;
    WhenShown readLog(Dialog_Info, [&log] {
        log = Dialog_Info->Memo->toPlainText().split(QLatin1Char('\n'));
        Dialog_Info->accept();
    });
    // Yes: the target folder exists already; then the error boxes, each with
    // the progress label as it reads while the box is up.
    QStringList boxes;
    QStringList labels;
    platform::setMessageBoxAnswerer([&](const platform::MessageBoxRequest &r) {
        if (r.kind == platform::MsgKind::Question)
            return MsgResult::Yes;
        boxes << r.text;
        if (r.text.startsWith(QStringLiteral("Zugriff")))
            labels << WithoutCount(w().Label_gefunden->text());
        return MsgResult::Ok;
    });
    w().Menu_kopieren->trigger();
    platform::setMessageBoxAnswerer({});
    QStringList expectedLabels;
    for (const LineNameCase &n : LineNameCases())
        expectedLabels << QStringLiteral("#\n") + shownFolder() + QLatin1Char('/') + n.shown
                + QLatin1Char('\n') + shown(QStringLiteral("G/") + kWalkFolderShown) + QLatin1Char('/')
                + n.shown;
    labels.sort();
    expectedLabels.sort();
    EXPECT_EQ(labels, expectedLabels);

    QStringList expectedLog;
    QStringList expectedBoxes {QStringLiteral("Pfad nicht gefunden.\n") + shownFolder() + QLatin1Char('/')
        + kSubFolderShown + QLatin1Char('\n') + shown(QStringLiteral("G/") + kWalkFolderShown)
        + QLatin1Char('/') + kSubFolderShown};
    for (const LineNameCase &n : LineNameCases()) {
        const QString source = shownFolder() + QLatin1Char('/') + n.shown;
        expectedLog << QStringLiteral("gesperrte Datei ") + source + QStringLiteral(" NICHT kopiert.");
        expectedBoxes << QStringLiteral("Zugriff verweigert (1).\n") + source;
    }
    boxes.sort();
    expectedBoxes.sort();
    EXPECT_EQ(boxes, expectedBoxes);
    log.sort();
    expectedLog.sort();
    EXPECT_EQ(log, expectedLog);
}

TEST_F(HostileNamesInWalks, WholeListCopyShowsEachNameOnItsOneLineInProgressAndBoxes)
{
    everyFileLocked();
    subFolderBlockedIn(m_root + "G/" + kWalkFolder);
    // Each file of the folder as a row of its own, then the folder.
    QStringList rows;
    for (const LineNameCase &n : LineNameCases())
        rows << text(folder() + '/' + n.name);
    rows << text(folder());
    listRows(rows, 0);
    WhenShown pick(Dialog_speichern, [this] {
        Dialog_speichern->DirectoryListBox->setDirectory(text(m_root + "G"));
        Dialog_speichern->Button_ok1->click();
    });
    // Each box with the progress label as it reads while the box is up.
    QStringList seen;
    platform::setMessageBoxAnswerer([&](const platform::MessageBoxRequest &r) {
        if (r.kind == platform::MsgKind::Question)
            return MsgResult::Yes;
        seen << r.text + QStringLiteral(" | ") + WithoutCount(w().Label_gefunden->text());
        return MsgResult::Ok;
    });
    w().Menu_allekopieren_nach->trigger();
    platform::setMessageBoxAnswerer({});

    // A file row's progress names the file; a file inside the folder shows its path.
    QStringList expected {QStringLiteral("Pfad nicht gefunden.\n") + shownFolder() + QLatin1Char('/')
        + kSubFolderShown + QLatin1Char('\n') + shown(QStringLiteral("G/") + kWalkFolderShown)
        + QLatin1Char('/') + kSubFolderShown};
    for (const LineNameCase &n : LineNameCases()) {
        const QString source = shownFolder() + QLatin1Char('/') + n.shown;
        expected << QStringLiteral("Zugriff verweigert (1).\n") + source + QStringLiteral(" | #\n") + n.shown;
        expected << QStringLiteral("Zugriff verweigert (1).\n") + source + QStringLiteral(" | #\n") + source;
    }
    // The folder's box comes while the label still shows the entry before it.
    ASSERT_EQ(seen.size(), expected.size());
    for (QString &s : seen)
        if (s.startsWith(QStringLiteral("Pfad nicht gefunden.")))
            s = s.left(s.indexOf(QStringLiteral(" | ")));
    seen.sort();
    expected.sort();
    EXPECT_EQ(seen, expected);
}
