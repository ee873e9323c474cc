#include "search/gui/DriveWidgets.h"

#include "platform/Drives.h"
#include "platform/LongPaths.h"
#include "platform/NamedFiles.h"
#include "platform/System.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>

namespace {

// A network mount that hangs must not hold the window for more than this.
constexpr int kEnterTimeoutMs = 300;
// Blanks before a folder's name per level below the root.
constexpr int kIndent = 3;

QString plainPath(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    return clean.isEmpty() ? QStringLiteral("/") : clean;
}

// A folder deeper than a path the system takes at once is entered as well:
// it is checked from the folder that holds it.
bool enterable(const QString &dir)
{
    return platform::QueryDeepAttachment(dir, kEnterTimeoutMs) == platform::kDriveAttached
        && platform::DeepDirExists(dir);
}

QString childPath(const QString &dir, const QString &name)
{
    return dir == QLatin1String("/") ? dir + name : dir + QLatin1Char('/') + name;
}

} // namespace

TDriveComboBox::TDriveComboBox(QWidget *parent)
    : QComboBox(parent)
{
    Refresh();
}

QChar TDriveComboBox::Drive() const
{
    const QString mountPoint = currentData().toString();
    const platform::DriveSlots &drives = platform::RunDrives();
    for (int i = 0; i < 26; ++i) {
        const QChar letter(char16_t(u'A' + i));
        if (!mountPoint.isEmpty() && drives.mountPoint(letter) == mountPoint)
            return letter;
    }
    return {};
}

void TDriveComboBox::SelectDrive(QChar letter)
{
    const QString mountPoint = platform::RunDrives().mountPoint(letter);
    if (mountPoint.isEmpty())
        return;
    // A drive mounted since the box was filled is added first.
    if (findData(mountPoint) < 0)
        Refresh();
    const int i = findData(mountPoint);
    if (i >= 0)
        setCurrentIndex(i);
}

void TDriveComboBox::Refresh()
{
    const QSignalBlocker blocker(this);
    const QString selected = currentData().toString();
    clear();
    platform::RefreshDrives();
    const platform::DriveSlots &drives = platform::RunDrives();
    for (QChar letter : drives.letters())
        addItem(platform::LineName(drives.mountPoint(letter)), drives.mountPoint(letter));
    const int i = findData(selected);
    setCurrentIndex(i >= 0 ? i : (count() > 0 ? 0 : -1));
}

void TDriveComboBox::showPopup()
{
    // Drives come and go while the program runs.
    Refresh();
    QComboBox::showPopup();
}

TDirectoryListBox::TDirectoryListBox(QWidget *parent)
    : QListWidget(parent)
    , m_directory(plainPath(platform::CurrentDir()))
{
    // Opening rebuilds the list under the pointer, so a single click must
    // not open: the second click of a double click would land on another
    // folder. The style's own activation (single click on some desktops) is
    // not used for the same reason.
    connect(this, &QListWidget::itemDoubleClicked, this, &TDirectoryListBox::openItem);
    Rebuild();
}

QString TDirectoryListBox::directory() const
{
    return m_directory;
}

void TDirectoryListBox::setDirectory(const QString &path)
{
    const QString dir = plainPath(path.startsWith(QLatin1Char('/')) ? path : childPath(m_directory, path));
    if (enterable(dir))
        moveTo(dir);
}

QChar TDirectoryListBox::DriveLetter() const
{
    return platform::DriveOfPath(m_directory);
}

void TDirectoryListBox::SelectDrive(QChar letter)
{
    platform::RefreshDrives();
    if (!platform::RunDrives().present(letter))
        return;
    const QString dir = plainPath(platform::DirCurrentOf(letter));
    if (dir != m_directory && enterable(dir))
        moveTo(dir);
}

void TDirectoryListBox::Rebuild()
{
    const QSignalBlocker blocker(this);
    clear();
    const QString root = plainPath(platform::RunDrives().mountPoint(DriveLetter()));
    // The root, then every level down to the current directory, each one
    // step further in, then the current directory's sub-folders.
    QString level = root;
    addFolder(root, root, 0, true);
    int depth = 0;
    const QString below = m_directory.mid(root.size());
    for (const QString &part : below.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        level = childPath(level, part);
        addFolder(part, level, ++depth, true);
    }
    setCurrentRow(count() - 1);
    for (const QString &name : platform::SubDirectories(m_directory))
        addFolder(name, childPath(m_directory, name), depth + 1, false);
}

QString TDirectoryListBox::pathAt(int row) const
{
    const QListWidgetItem *entry = item(row);
    return entry ? entry->data(Qt::UserRole).toString() : QString();
}

void TDirectoryListBox::addFolder(const QString &name, const QString &path, int depth, bool open)
{
    const QString shown = platform::LineName(name);
    auto *entry
        = new QListWidgetItem(style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon),
            QString(kIndent * depth, QLatin1Char(' ')) + shown, this);
    entry->setData(Qt::UserRole, path);
    // The indent only shows the level; the folder is called by its name.
    entry->setData(Qt::AccessibleTextRole, shown);
}

void TDirectoryListBox::moveTo(const QString &dir)
{
    const bool changed = dir != m_directory;
    m_directory = dir;
    // A file system mounted here while the program runs becomes a drive of
    // its own, so that the drive it is mounted on keeps its own folder.
    platform::RefreshDrivesFor(dir);
    platform::SetDirCurrentOf(DriveLetter(), dir);
    Rebuild();
    if (changed)
        emit directoryChanged();
}

void TDirectoryListBox::openItem(QListWidgetItem *item)
{
    if (item)
        setDirectory(item->data(Qt::UserRole).toString());
}

void TDirectoryListBox::keyboardSearch(const QString &search)
{
    // An empty text starts afresh, as in every item view.
    const bool goesOn = !search.isEmpty() && m_typedAt.isValid()
        && m_typedAt.elapsed() <= QApplication::keyboardInputInterval();
    m_typedAt.start();
    m_typed = goesOn ? m_typed + search : search;
    if (m_typed.isEmpty() || count() == 0)
        return;
    const bool sameLetter = m_typed.count(m_typed.front()) == m_typed.size();
    const QString wanted = sameLetter ? m_typed.left(1) : m_typed;
    // A new text and the same letter again look from the next folder on; a
    // longer text may still be the current folder's name.
    const int here = currentRow();
    const int from = here < 0 ? 0 : (goesOn && !sameLetter ? here : here + 1);
    for (int i = 0; i < count(); ++i) {
        const int row = (from + i) % count();
        if (item(row)->data(Qt::AccessibleTextRole).toString().startsWith(wanted, Qt::CaseInsensitive)) {
            setCurrentRow(row);
            return;
        }
    }
}

void TDirectoryListBox::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Taken here, so that a dialog's default button does not fire as well.
        openItem(currentItem());
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
}
