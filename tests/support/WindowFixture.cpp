#include "support/WindowFixture.h"

#include "actions/gui/Dialog_speichern.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "search/gui/QZMultiColumnList.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

WindowFixture::WindowFixture(const QByteArray &profile)
{
    m_profilePath = m_tree.path(QStringLiteral("qz_vx.INI"));
    if (!profile.isEmpty())
        m_tree.file(QStringLiteral("qz_vx.INI"), profile);
    create();
}

WindowFixture::~WindowFixture()
{
    DestroyForms();
    MainForm = nullptr;
    m_window.reset();
    TKestrune::setProfilePathForTests({});
}

void WindowFixture::create()
{
    TKestrune::setProfilePathForTests(m_profilePath);
    TKestrune::setCommandLineForTests({});
    m_window = std::make_unique<TKestrune>();
    MainForm = m_window.get();
    CreateForms();
}

void WindowFixture::activate()
{
    m_window->KestruneOnActivate();
}

bool WindowFixture::close()
{
    return m_window->KestruneOnClose();
}

void WindowFixture::restart()
{
    DestroyForms();
    MainForm = nullptr;
    m_window.reset();
    create();
}

QByteArray WindowFixture::profileText() const
{
    QFile f(m_profilePath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ListRows(TKestrune &w, const QStringList &paths, int selected)
{
    w.NEWMULTICOLUMNLIST->clear();
    for (const QString &path : paths)
        w.NEWMULTICOLUMNLIST->addItem(path + QStringLiteral("| | | | "), path);
    w.NEWMULTICOLUMNLIST->setItemIndex(selected);
}

void SetSearchInputs(TKestrune &w, const QString &folder, const QString &filter, bool subDirs)
{
    w.TabbedNotebook_Laufwerk->setCurrentIndex(0);
    w.Label_Pfad->setText(folder);
    w.Edit_Filter->setText(filter);
    w.CB_inSubDirs->setChecked(subDirs);
}

void AcceptTargetDialog(const QString &folder)
{
    QTimer::singleShot(0, [folder] {
        Dialog_speichern->LastDir = folder;
        Dialog_speichern->accept();
    });
}
