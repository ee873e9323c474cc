#include "app/Kestrune.h"

#include "app/FormBuilder.h"
#include "app/Program.h"
#include "lang/Language.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "platform/System.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace {

QString &profilePathOverride()
{
    static QString path;
    return path;
}

QString profilePath()
{
    if (!profilePathOverride().isEmpty())
        return profilePathOverride();
    return platform::ProgramDir() + platform::ProgramFileName() + QStringLiteral(".INI");
}

} // namespace

void TKestrune::setProfilePathForTests(const QString &path)
{
    profilePathOverride() = path;
}

namespace {

std::optional<QStringList> &parametersOverride()
{
    static std::optional<QStringList> parameters;
    return parameters;
}

} // namespace

QStringList TKestrune::CommandLineParameters()
{
    if (parametersOverride())
        return *parametersOverride();
    QStringList parameters = ProgramArguments();
    for (QString &p : parameters)
        if (p.size() >= 2 && p.startsWith(QLatin1Char('"')) && p.endsWith(QLatin1Char('"')))
            p = p.mid(1, p.size() - 2);
    return parameters;
}

void TKestrune::setCommandLineForTests(const QStringList &parameters)
{
    parametersOverride() = parameters;
}

TKestrune::TKestrune(QWidget *parent)
    : QMainWindow(parent)
    , m_profile(OpenProgramIniFile(profilePath()))
{
    setObjectName(QStringLiteral("Kestrune"));
    BuildForm();
    ConnectEvents();
    KestruneOnCreate();
}

TKestrune::~TKestrune()
{
    KestruneOnDestroy();
}

// Creation: the flags, the designed size, the result list in place of the
// designed one, and the language files of the current folder.
void TKestrune::KestruneOnCreate()
{
    Activated = false;
    Idle = true;
    MoveMode = false;
    resize(kFormClientWidth, kFormClientHeight);

    NEWMULTICOLUMNLIST = new tQZMultiColumnList(Page_Suche);
    NEWMULTICOLUMNLIST->setGeometry(_MultiColumnList->geometry());
    const int widths[] = {340, 130, 130, 130, 50, 800};
    const char *texts[] = {"Filename", "Erstellung", "Letztes Schreiben", "Letzter Zugriff", "Bytes", ""};
    for (int i = 0; i < 6; ++i) {
        NEWMULTICOLUMNLIST->setSectionText(i, QString::fromUtf8(texts[i]));
        NEWMULTICOLUMNLIST->setSectionWidth(i, widths[i]);
    }
    NEWMULTICOLUMNLIST->setToolTip(_MultiColumnList->toolTip());
    NEWMULTICOLUMNLIST->setPopupMenu(Popup);
    connect(NEWMULTICOLUMNLIST, &tQZMultiColumnList::itemDoubleClicked, this,
        &TKestrune::MultiColumnListOnDblClick);
    m_anchors.add(NEWMULTICOLUMNLIST, Anchor::TopLeft);
    _MultiColumnList->hide();
    NEWMULTICOLUMNLIST->show();

    FillLanguageCombo();
    // The designed size, where the screen has room for it.
    FitIntoScreen();
}

// The first activation does the start-up work once; later ones do nothing.
void TKestrune::KestruneOnActivate()
{
    if (Activated)
        return;
    // The picture, the caption, the version and the info texts.
    // Filled clear, so the page's own colour shows through whatever the style paints.
    Image_Lupe->setPixmap(MagnifierPicture(Qt::transparent));
    setWindowTitle(QStringLiteral("Kestrune   v2.2"));
    Label_Version->setText(QStringLiteral("v2.2"));
    InfoTexts();
    // The program folder, the flags, the layout, the first pages, empty labels.
    ProgramDir = platform::ProgramDir();
    CB_inSubDirs->setChecked(true);
    LastUnitText.clear();
    Searching = false;
    CopyRunning = false;
    ConfirmDelete = true;
    CB_OnClick(CB_erw_Suche);
    TabbedNotebook->setCurrentIndex(0);
    TabbedNotebook_Laufwerk->setCurrentIndex(0);
    Label_gefunden->clear();
    Label_Msg->clear();
    // A raised inner bevel inside the raised outer one.
    for (QFrame *panel : {Panel1, Panel2, Panel3})
        panel->setLineWidth(2);
    Button_abbrechen->setEnabled(false);
    // The settings, then the language they name.
    const QString directory = ReadSettings();
    ApplyLanguage(CB_Sprache->currentText());
    NameDateFields();
    // The name column, the program table, the layout with the restored options.
    if (!CB_Vorgabe_Details->isChecked())
        NEWMULTICOLUMNLIST->setSectionWidth(0, NEWMULTICOLUMNLIST->width() - 2);
    SB_neu_einlesenOnClick();
    CB_OnClick(CB_erw_Suche);
    // The start folder, its drive, the window, the drive boxes.
    if (CB_Vorgabe_Ort->isChecked() && !directory.isEmpty())
        DirectoryListBox->setDirectory(directory);
    DirectoryListBoxOnChange();
    DriveComboBox->SelectDrive(DirectoryListBox->DriveLetter());
    show();
    // Now with its frame; a search begins in the file filter.
    FitIntoScreen();
    Edit_Filter->setFocus(Qt::OtherFocusReason);
    UpdateDriveCheckBoxes(1);
    // The program table's columns, the debug memo, the info text.
    Grid1->setColumnWidth(0, 120);
    Grid1->setColumnWidth(1, Grid1->width() - 120 - 15);
    CB_DebugOnClick();
    LoadInfoText();
    // Ready: a close asked for meanwhile wins over the command line.
    Activated = true;
    if (m_closeRequested) {
        CloseForSignal();
        return;
    }
    ProcessCommandLine();
}

void TKestrune::RequestClose()
{
    if (!Activated) {
        m_closeRequested = true;
        return;
    }
    CloseForSignal();
}

// A session's end has nobody to answer a box: a profile that cannot be
// written is reported on the error output and the close goes on as after a
// good write (the old file stays whole). A close of the window whose profile
// error box is up takes no second close event; the signal then ends the
// program from here, after one more try to write the settings.
void TKestrune::CloseForSignal()
{
    m_closeBySignal = true;
    if (close() && isVisible() && m_closeFailed) {
        WriteSettings();
        platform::EndProgramWaits();
        QCoreApplication::exit(0);
    }
    m_closeBySignal = false;
}

bool TKestrune::KestruneOnClose()
{
    // Every long operation runs inside this window's message processing; the
    // window must not go while one of them still works on its controls. A
    // wait for an outside program is the exception: the close ends the
    // program, and the action that waited for it stops (see closeEvent).
    const bool refuse = !platform::WaitingForProgram() && (Searching || CopyRunning || !Idle);
    WriteSettings();
    return !refuse;
}

void TKestrune::KestruneOnDestroy()
{
    CloseLanguageFile();
    delete NEWMULTICOLUMNLIST;
    NEWMULTICOLUMNLIST = nullptr;
}

void TKestrune::TabbedNotebookOnPageChanged()
{
}
void TKestrune::TabbedNotebook_LaufwerkOnPageChanged()
{
    DirectoryListBoxOnChange();
}

bool TKestrune::event(QEvent *e)
{
    // Without a window manager a window may never be activated; its first
    // showing starts the start-up work just the same.
    const bool activation = e->type() == QEvent::WindowActivate || e->type() == QEvent::Show;
    if (activation && !Activated && !m_activationPosted) {
        m_activationPosted = true;
        QTimer::singleShot(0, this, &TKestrune::KestruneOnActivate);
    }
    return QMainWindow::event(e);
}

void TKestrune::closeEvent(QCloseEvent *e)
{
    // A profile that cannot be written raises out of the handler when the
    // user closes the window; it then stays open, so the settings are not
    // lost unasked (a signal's close goes on, see CloseForSignal).
    e->ignore();
    m_closeFailed = false;
    bool closes = false;
    try {
        closes = KestruneOnClose();
    } catch (...) {
        m_closeFailed = true;
        throw;
    }
    if (closes) {
        e->accept();
        // An outside program the window waits for ends with it, and a long
        // action stops after its entry in progress, as after the stop button.
        Abort = true;
        platform::EndProgramWaits();
    }
}

bool TKestrune::IsSearchField(const QWidget *w) const
{
    const QWidget *fields[] = {Edit_Filter, Edit_Text1, Edit_Text2, EditDate_Created_von,
        EditDate_Created_bis, EditDate_Modified_von, EditDate_Modified_bis, Edit_von, Edit_bis};
    // A date field's own entry line counts as the field.
    for (; w && w != this; w = w->parentWidget())
        for (const QWidget *field : fields)
            if (w == field)
                return true;
    return false;
}

void TKestrune::keyPressEvent(QKeyEvent *e)
{
    // Button_suchen is the search page's default button. A push button's
    // default works only inside a dialog, so the window takes the Enter that
    // a search field leaves unused (after the field has taken its text).
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && IsSearchField(focusWidget())) {
        e->accept();
        // While a search runs the button is disabled and Enter does nothing.
        if (Idle && !Searching && Button_suchen->isEnabled())
            Button_suchen->click();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void TKestrune::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    KestruneOnResize();
}
