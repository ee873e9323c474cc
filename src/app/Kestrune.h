#pragma once

#include "app/FormBuilder.h"
#include "lang/MessageTable.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QWidget;

class tQZMultiColumnList;
class TDriveComboBox;
class TDirectoryListBox;

namespace platform {
class IniFile;
}

// The main window: owner of every control of the search, settings and info
// pages, the result list, the busy flags, the option values and the message
// tables. Handlers keep the names of the form's events.
class TKestrune : public QMainWindow {
    Q_OBJECT

public:
    explicit TKestrune(QWidget *parent = nullptr);
    ~TKestrune() override;

    // The settings profile the window reads and writes; by default the
    // program's folder + program name + ".INI". Tests point it elsewhere
    // before they construct a window.
    static void setProfilePathForTests(const QString &path);
    platform::IniFile *ProgramIniFile() const { return m_profile.get(); }

    // The program's parameters (without the program name), enclosing double
    // quotes removed. Tests set their own before they construct a window.
    static QStringList CommandLineParameters();
    static void setCommandLineForTests(const QStringList &parameters);

    // The part of the screen the window is kept in: the available area of its
    // screen. Tests give an area of their own; an empty one is the screen's.
    static void setAvailableAreaForTests(const QRect &area);
    // Keeps the window's size and place where they fit into that area; a
    // window that does not fit is shrunk and moved into it.
    void FitIntoScreen();

    // --- form events ---
    void KestruneOnCreate();
    void KestruneOnActivate();
    // Returns false when the close is refused; writes the settings in every case.
    bool KestruneOnClose();
    void KestruneOnDestroy();
    // A close request from outside (a termination signal). One that arrives
    // during the first activation waits for its end: the activation would
    // show the window again after it closed. A profile that cannot be written
    // does not hold it up (see CloseForSignal).
    void RequestClose();
    void KestruneOnResize();
    void TabbedNotebookOnPageChanged();
    void TabbedNotebook_LaufwerkOnPageChanged();

    // --- option switches and settings ---
    void CB_OnClick(QObject *sender);
    void CB_EinheitOnChange();
    void CB_DebugOnClick();
    void CB_Vorgabe_DetailsOnClick();
    // Reads the settings of section "Def" into the controls and returns the
    // stored start directory.
    QString ReadSettings();
    void WriteSettings();

    // --- lang ---
    void FillLanguageCombo();
    void ApplyLanguage(const QString &code);
    void CB_SpracheOnChange();

    // --- engine: search run and busy state ---
    void Button_suchen_OnClick();
    void Button_abbrechen_OnClick();
    void TimerOnTimer();
    void LockControls();
    void UnlockControls();

    // --- list: drive and directory page, command line ---
    void DirectoryListBoxOnChange();
    // Label_Pfad shows the search folder as a person reads it and keeps the
    // folder's lossless path beside it for the search.
    void ShowSearchFolder(const QString &dir);
    QString SearchFolder() const;
    void DriveComboBoxOnChange();
    void UpdateDriveCheckBoxes(int mode);
    void CB_alle_LWOnClick();
    void Button_refreshOnClick();
    void ProcessCommandLine();

    // --- desktop: opening entries, program table, small actions, info page ---
    bool CheckSelection();
    QString SelectedPath() const;
    void PopupOnPopup();
    void Menu_oeffnen_OnClick();
    void Menu_oeffEditor_OnClick();
    void Menu_oeffnErwEditor_OnClick();
    void Menu_Einstellungen_OnClick();
    void MultiColumnListOnDblClick();
    void Menu_Ordner_OnClick();
    void Menu_ECS_Fenster_OnClick();
    void Menu_ShowTreeSizeOnClick();
    void Menu_Attribut_aendern_OnClick(QObject *sender);
    void Menu_Filename_kopierenOnClick();
    void Menu_PfadFilename_kopierenOnClick();
    void SB_neu_einlesenOnClick();
    void Insert_GridZeileOnClick();
    void Delete_GridZeileOnClick();
    void WriteProgramTable();
    void CB_Extended_MenuOnClick();
    void CreateDesktopEntry();
    void RemoveDesktopEntry();
    void SpeedButton1OnClick();
    void SpeedButton2OnClick();
    void InfoTexts();

    // --- copy: directory-list menu, copy, rename ---
    void Ordner_oeffnen_OnClick();
    void neuer_Ordner_OnClick();
    void Menu_kopieren_OnClick();
    void Menu_umbenennen_OnClick();

    // --- delete: delete, whole-list actions, wipe ---
    void Menu_loeschen_OnClick(QObject *sender);
    void Menu_alle_kopieren_OnClick();
    void Menu_alle_verschieben_OnClick();
    void Menu_alle_loeschen_OnClick();
    void Menu_Vernichten_OnClick();

    // --- compare: compare and pack ---
    void Datei_vergleichenOnClick();
    void Menu_packen_OnClick();

    // --- fileinfo ---
    void Menu_FileInfo_OnClick();

    // --- state fields ---
    bool Activated = false;
    bool Searching = false;
    bool CopyRunning = false;
    bool Abort = false;
    bool TextSearch = false;
    bool Idle = true;
    bool ConfirmDelete = true;
    bool DeleteDone = false;
    bool MoveMode = false;
    double SizeFrom = 0;
    double SizeTo = 0;
    double TotSize = 0;
    qint32 MaxCount = 32765;
    QString ProgramDir;
    QString CurrentFile;
    QString DefaultTargetDir;
    QString LastUnitText;
    QString PopupPath;

    // --- message tables, indexed from 1 ---
    MessageTable Titel {4, 60};
    MessageTable Err {33, 120};
    MessageTable Text {81, 100};
    MessageTable Hint {4, 60};

    // --- notebook and pages ---
    QTabWidget *TabbedNotebook = nullptr;
    QWidget *Page_Suche = nullptr;
    QWidget *Page_Einstellungen = nullptr;
    QWidget *Page_Info = nullptr;

    // --- search page ---
    QLabel *Label_Msg = nullptr;
    QLabel *Label_Pfad1 = nullptr;
    QLabel *Label_Pfad = nullptr;
    QLabel *Label_Filter = nullptr;
    QLineEdit *Edit_Filter = nullptr;
    QLabel *Label_Text1 = nullptr;
    QLabel *Label_Text2 = nullptr;
    QLineEdit *Edit_Text1 = nullptr;
    QLineEdit *Edit_Text2 = nullptr;
    QComboBox *CB_and_or = nullptr;
    QLabel *Image_Lupe = nullptr;
    QLabel *Label_gefunden = nullptr;
    QCheckBox *CB_inSubDirs = nullptr;
    QCheckBox *CB_gr_kl_beachten = nullptr;
    QCheckBox *CB_erw_Suche = nullptr;
    QCheckBox *CB_Created = nullptr;
    QCheckBox *CB_Modified = nullptr;
    QCheckBox *CB_Dateigroesse = nullptr;
    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QFrame *Panel3 = nullptr;
    QDateEdit *EditDate_Created_von = nullptr;
    QDateEdit *EditDate_Created_bis = nullptr;
    QDateEdit *EditDate_Modified_von = nullptr;
    QDateEdit *EditDate_Modified_bis = nullptr;
    QComboBox *CB_Einheit = nullptr;
    QLabel *Label_von = nullptr;
    QLineEdit *Edit_von = nullptr;
    QLabel *Label_bis = nullptr;
    QLineEdit *Edit_bis = nullptr;
    QLineEdit *Edit_max = nullptr;
    QLabel *Image_Bild = nullptr;
    QTabWidget *TabbedNotebook_Laufwerk = nullptr;
    TDriveComboBox *DriveComboBox = nullptr;
    TDirectoryListBox *DirectoryListBox = nullptr;
    QGroupBox *GroupBox_Laufwerke = nullptr;
    QCheckBox *CB_alle_LW = nullptr;
    std::array<QCheckBox *, 26> CB_Drive {}; // CB_A .. CB_Z, indexed by letter
    QPushButton *Button_refresh = nullptr;
    QWidget *_MultiColumnList = nullptr;
    tQZMultiColumnList *NEWMULTICOLUMNLIST = nullptr;
    QPushButton *Button_suchen = nullptr;
    QPushButton *Button_abbrechen = nullptr;
    QProgressBar *Gauge = nullptr;
    QLabel *Label_Anz = nullptr;
    QTimer *Timer = nullptr;

    // --- result-list menu ---
    QMenu *Popup = nullptr;
    QAction *Menu_oeffnen = nullptr;
    QAction *Menu_oeff_mit_Editor = nullptr;
    QAction *Menu_oeff_mit_erwEditor = nullptr;
    QAction *Menu_Einstellungen = nullptr;
    QAction *Menu_FileInfo = nullptr;
    QAction *Menu_Hilfe = nullptr;
    QAction *Menu_Folder_oeffnen = nullptr;
    QAction *Menu_ecs_Fenster = nullptr;
    QAction *Menu_zip = nullptr;
    QAction *Menu_rename = nullptr;
    QAction *Menu_kopieren = nullptr;
    QAction *Menu_loeschen = nullptr;
    QAction *Menu_vernichten = nullptr;
    QAction *Menu_vergleichen = nullptr;
    QAction *Menu_Dateiname = nullptr; // sub-menu items below
    QAction *Menu_Filename_kopieren = nullptr;
    QAction *Menu_PfadFilename_kopieren = nullptr;
    QAction *Menu_Attribut = nullptr;
    QAction *Menu_faArchiv = nullptr;
    QAction *Menu_faReadOnly = nullptr;
    QAction *Menu_faSysFile = nullptr;
    QAction *Menu_faHidden = nullptr;
    QAction *Menu_faDirectory = nullptr;
    QAction *Menu_DatumZeit = nullptr;
    QAction *Menu_alle_Dateien = nullptr;
    QAction *Menu_allekopieren_nach = nullptr;
    QAction *Menu_alleVerschieben_nach = nullptr;
    QAction *Menu_alleLoeschen = nullptr;
    QAction *Menu_Suchergebnis = nullptr;
    QAction *Menu_Sucherg_speichern = nullptr;
    QAction *Menu_Sucherg_vergleichen = nullptr;
    QAction *Menu_ShowTreeSize = nullptr;

    // --- directory-list menu ---
    QMenu *PopupMenu_Dir = nullptr;
    QAction *Menu_Ordner_oeffnen = nullptr;
    QAction *Menu_neuer_Ordner = nullptr;
    QAction *MenuItem1 = nullptr;

    // --- settings page ---
    QCheckBox *CB_Vorgabe_Details = nullptr;
    QCheckBox *CB_Vorgabe_Ort = nullptr;
    QCheckBox *CB_Info_suche = nullptr;
    QCheckBox *CB_Extended_Menu = nullptr;
    QCheckBox *CB_Debug = nullptr;
    QPlainTextEdit *Memo_Debug = nullptr;
    QLabel *Label_Sprache = nullptr;
    QComboBox *CB_Sprache = nullptr;
    QLabel *Label_Start = nullptr;
    QTableWidget *Grid1 = nullptr;
    QToolButton *Insert_GridZeile = nullptr;
    QToolButton *Delete_GridZeile = nullptr;
    QToolButton *SB_neu_einlesen = nullptr;

    // --- info page ---
    QLabel *Image_Info = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label_Version = nullptr;
    QLabel *Label_erstellt_von = nullptr;
    QLabel *Label_erstellt_mit = nullptr;
    QLabel *Label_01 = nullptr;
    QLabel *Label_02 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QPlainTextEdit *Memo_Info = nullptr;

    // --- lang ---
    // --- engine ---
    // --- list ---
    // --- desktop ---
    // --- copy ---
    // --- delete ---
    // --- compare ---
    // --- fileinfo ---

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void BuildForm();
    void BuildSearchPage();
    void BuildSettingsPage();
    void BuildInfoPage();
    void BuildMenus();
    void ConnectEvents();

    bool IsSearchField(const QWidget *w) const;
    // The date fields are read out by their option and their end of the range.
    void NameDateFields();
    void LoadInfoText();
    int PageHeight() const;
    void WatchPageSizes();
    void PlaceDriveGroup();
    void ApplySearchLayout();
    // The settings profile, with the keys that hold names declared.
    static std::unique_ptr<platform::IniFile> OpenProgramIniFile(const QString &path);
    void CloseForSignal();

    std::unique_ptr<platform::IniFile> m_profile;
    AnchorSet m_anchors;
    bool m_activationPosted = false;
    bool m_closeRequested = false;
    // Where the focus was when the window became busy; it goes back there
    // when the busy state took it away.
    QPointer<QWidget> m_focusBeforeLock;
    // The close under way was asked for by a signal, not at the window.
    bool m_closeBySignal = false;
    // The last close event ended in the profile error, whose box may be up.
    bool m_closeFailed = false;
};
