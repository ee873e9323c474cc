// The main window's controls at their designed places, its menus and the
// binding of every event to its handler.
#include "app/Kestrune.h"

#include "platform/Country.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// Builds the main window once from fixed, designed coordinates and then ties its signals to the
// window's member functions. BuildForm goes first: it makes the notebook and its pages, and the
// builders it calls fill the member pointers that the layout and event code works on later. Places
// are given as left, bottom, width and height within a designed parent height, so a larger bottom
// value lies higher up. ConnectEvents uses those pointers and therefore needs BuildForm to have
// run. As nothing is connected while the controls are built, their start values call no handler.
constexpr int H = kPageHeight;

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

// The designed text colour; the ground is the theme's where the two read.
void setTextColour(QWidget *w, const QColor &c)
{
    SetDesignedColours(w, c, QColor());
}

// A date field is read out as its check box's option and its end of the range.
QString dateFieldName(const QCheckBox *option, const QLabel *end)
{
    // The label's text carries a colon for the eye, which a spoken name does not need. "von :"
    // loses the colon and the blank before it and becomes "von"; a text without a colon passes
    // through trimmed.
    QString side = LabelText(end).trimmed();
    if (side.endsWith(QLatin1Char(':')))
        side = side.chopped(1).trimmed();
    return CaptionText(option->text()).trimmed() + QLatin1Char(' ') + side;
}

// Changes a copy of the font the widget already has, so family and size stay as inherited. A
// pointSize of 0 means "keep the size"; only the headings of the info page pass one.
void setBold(QWidget *w, int pointSize = 0)
{
    QFont f = w->font();
    f.setBold(true);
    if (pointSize > 0)
        f.setPointSize(pointSize);
    w->setFont(f);
}

// ph is the designed height of the parent, and b the distance from the parent's bottom edge to the
// control's. It must be the height of the direct parent: H for a page, 26 for the size panel. The
// text is read as UTF-8 because captions hold umlauts, while object names are plain Latin-1.
QLabel *label(QWidget *parent, const char *name, int ph, int l, int b, int w, const char *text, int h = 20)
{
    auto *lab = Make<QLabel>(parent, name, ph, l, b, w, h);
    SetCaption(lab, QString::fromUtf8(text));
    return lab;
}

QCheckBox *check(QWidget *parent, const char *name, int ph, int l, int b, int w, const char *text)
{
    auto *box = Make<QCheckBox>(parent, name, ph, l, b, w, 20);
    SetCaption(box, QString::fromUtf8(text));
    return box;
}

// Made for the panels of height 25: with bottom 1 and height 22 the field starts 2 below the
// panel's upper edge. In Qt's date formats "mm" stands for minutes and "MM" for the month, so a
// national format such as dd.mm.yyyy has to become dd.MM.yyyy before it is set.
QDateEdit *dateEdit(QWidget *parent, const char *name, int left)
{
    auto *d = Make<QDateEdit>(parent, name, 25, left, 1, 153, 22);
    d->setCalendarPopup(true);
    // The national short date, as the result rows show it ("mm" is the month there).
    d->setDisplayFormat(
        QString(platform::Country().shortDateFormat).replace(QLatin1String("mm"), QLatin1String("MM")));
    // Every date a file can carry, not just a few years around the design.
    d->setDateRange(QDate(1970, 1, 1), QDate(2100, 12, 31));
    d->setDate(QDate::currentDate());
    return d;
}

// The action belongs to the given parent and is in no menu yet; the caller adds it.
// QMenu::addAction(QAction *) does not take ownership, so the parent is what frees it.
QAction *action(QObject *parent, const char *name, const char *text)
{
    auto *a = new QAction(parent);
    SetCaption(a, QString::fromUtf8(text));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// These buttons show a picture only, so their text goes into the hint. The icon comes from the
// parent's style and follows the desktop's look.
QToolButton *toolButton(
    QWidget *parent, const char *name, int l, int b, const char *hint, QStyle::StandardPixmap icon)
{
    auto *t = Make<QToolButton>(parent, name, H, l, b, 28, 28);
    SetHint(t, QString::fromUtf8(hint));
    t->setIcon(parent->style()->standardIcon(icon));
    return t;
}

// The program table: Tab walks its cells one by one, and after the last cell
// (before the first, with Shift+Tab) it goes on to the next control, so the
// keyboard reaches the buttons beside the table and the rest of the window.
class ProgramGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

protected:
    // Only the two ends of the table leave it. With 30 rows and 2 columns, Tab in row 29, column 0
    // moves to column 1, and the next Tab calls QWidget's version, which passes the focus on; the
    // table's own version would wrap round to the first cell. The row count is read at each call,
    // so inserted and deleted rows are taken into account. Without a current cell the focus leaves
    // at once.
    bool focusNextPrevChild(bool next) override
    {
        const QModelIndex at = currentIndex();
        const bool atEdge = !at.isValid()
            || (next ? at.row() == rowCount() - 1 && at.column() == columnCount() - 1
                     : at.row() == 0 && at.column() == 0);
        return atEdge ? QWidget::focusNextPrevChild(next) : QTableWidget::focusNextPrevChild(next);
    }
};

} // namespace

void TKestrune::BuildForm()
{
    // The system's sans serif; a point smaller keeps the designed label widths.
    QFont font(QStringLiteral("Sans Serif"), 8);
    // Set before any child exists, so that the controls inherit it and setBold copies the right
    // size.
    setFont(font);
    // The designed minimum includes the window frame, whereas Qt's minimum size is that of the
    // client area, hence the subtraction. KestruneOnResize adds the frame back before it uses the
    // designed distances.
    setMinimumSize(kFormMinWidth - kFormFrameWidth, kFormMinHeight - kFormFrameHeight);

    auto *client = new QWidget(this);
    setCentralWidget(client);
    TabbedNotebook = Make<QTabWidget>(client, "TabbedNotebook", kFormClientHeight, 2, 2, 838, 683);
    // The pages are made without a parent; addTab gives them to the notebook, which then owns
    // them. This has to happen before the builders below run, because those put their controls on
    // these pages.
    Page_Suche = new QWidget;
    Page_Einstellungen = new QWidget;
    Page_Info = new QWidget;
    TabbedNotebook->addTab(Page_Suche, AsCaption(QStringLiteral("Kestrune")));
    TabbedNotebook->addTab(Page_Einstellungen, AsCaption(QStringLiteral("Einstellungen")));
    TabbedNotebook->addTab(Page_Info, AsCaption(QStringLiteral("Info")));
    TabbedNotebook->setTabToolTip(0, QStringLiteral("Kestrune"));
    TabbedNotebook->setTabToolTip(1, QStringLiteral("Einstellungen"));
    TabbedNotebook->setTabToolTip(2, QStringLiteral("Produkt Information"));

    BuildMenus();
    BuildSearchPage();
    BuildSettingsPage();
    BuildInfoPage();
    // Last, because it is handed the whole window and the labels have to exist by then.
    ShowLabelsAsWritten(this);
}

// Places everything as in the extended layout, with the room for the date and size options in use.
// ApplySearchLayout later switches between this and the simple layout and repeats several of the
// numbers given here, so a change of place has to be made in both.
void TKestrune::BuildSearchPage()
{
    QWidget *p = Page_Suche;
    Label_Msg = label(p, "Label_Msg", H, 322, 557, 408, "..........", 36);
    setBold(Label_Msg);
    setTextColour(Label_Msg, rgb(255, 0, 0));
    Label_Msg->setWordWrap(true);
    Label_Pfad1 = label(p, "Label_Pfad1", H, 321, 535, 56, "Pfad");
    Label_Pfad = label(p, "Label_Pfad", H, 382, 534, 350, "");
    setBold(Label_Pfad);
    SetDesignedColours(Label_Pfad, rgb(0, 0, 139), rgb(173, 216, 230));
    Label_Filter = label(p, "Label_Filter", H, 321, 509, 56, "Dateifilter");
    Edit_Filter = Make<QLineEdit>(p, "Edit_Filter", H, 381, 508, 150, 22);
    Edit_Filter->setText(QStringLiteral("*.*"));
    Label_Text1 = label(p, "Label_Text1", H, 321, 486, 56, "Text 1");
    Label_Text2 = label(p, "Label_Text2", H, 321, 464, 56, "Text 2");
    Edit_Text1 = Make<QLineEdit>(p, "Edit_Text1", H, 381, 486, 350, 22);
    Edit_Text1->setToolTip(QStringLiteral("1. Suchtext"));
    Edit_Text2 = Make<QLineEdit>(p, "Edit_Text2", H, 381, 464, 350, 22);
    Edit_Text2->setToolTip(QStringLiteral("2. Suchtext"));
    CB_and_or = Make<QComboBox>(p, "CB_and_or", H, 733, 476, 48, 22);
    CB_and_or->setEditable(true);
    CB_and_or->addItems({QStringLiteral("and"), QStringLiteral("or")});
    CB_and_or->setCurrentIndex(0);
    Image_Lupe = Make<QLabel>(p, "Image_Lupe", H, 738, 526, 60, 60);
    Image_Lupe->setPixmap(MagnifierPicture(Qt::white));
    Label_gefunden = label(p, "Label_gefunden", H, 320, 409, 481, "..........", 50);
    setTextColour(Label_gefunden, rgb(0, 0, 139));
    Label_gefunden->setWordWrap(true);
    Label_gefunden->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    CB_inSubDirs = check(p, "CB_inSubDirs", H, 319, 392, 330, " in allen Unterverzeichnissen suchen");
    CB_inSubDirs->setChecked(true);
    CB_gr_kl_beachten
        = check(p, "CB_gr_kl_beachten", H, 319, 371, 330, " Gross- / Kleinschreibung im Suchtext beachten");
    CB_erw_Suche = check(p, "CB_erw_Suche", H, 319, 350, 330, " Erweiterte Suche");
    CB_Created = check(p, "CB_Created", H, 12, 328, 290, "Suche (Erstellung  von/bis)");
    CB_Modified = check(p, "CB_Modified", H, 12, 302, 290, "Suche (letztes Schreiben  von/bis)");
    CB_Dateigroesse = check(p, "CB_Dateigroesse", H, 12, 276, 290, "Suche (Dateigrösse  von/bis)");

    // The panel numbers do not follow the order of the check boxes: Panel2 belongs to CB_Created,
    // Panel1 to CB_Modified and Panel3 to CB_Dateigroesse. CB_OnClick and ApplySearchLayout rely
    // on this pairing.
    Panel2 = Make<QFrame>(p, "Panel2", H, 307, 323, 348, 25);
    EditDate_Created_von = dateEdit(Panel2, "EditDate_Created_von", 13);
    EditDate_Created_bis = dateEdit(Panel2, "EditDate_Created_bis", 187);
    Panel1 = Make<QFrame>(p, "Panel1", H, 307, 298, 348, 25);
    EditDate_Modified_von = dateEdit(Panel1, "EditDate_Modified_von", 13);
    EditDate_Modified_bis = dateEdit(Panel1, "EditDate_Modified_bis", 187);
    Panel3 = Make<QFrame>(p, "Panel3", H, 307, 272, 348, 26);
    CB_Einheit = Make<QComboBox>(Panel3, "CB_Einheit", 26, 13, 2, 64, 22);
    CB_Einheit->setEditable(true);
    CB_Einheit->addItems(
        {QStringLiteral("Bytes"), QStringLiteral("kB"), QStringLiteral("MB"), QStringLiteral("GB")});
    // Adding items to an empty combo box selects the first one, so the selection is taken back and
    // the field starts blank. CB_EinheitOnChange treats a blank text as unknown and puts in the
    // last unit, or "Bytes" when there has been none.
    CB_Einheit->setCurrentIndex(-1);
    CB_Einheit->setEditText(QString());
    // Hidden in its own right and not just with Panel3. Showing the panel alone would leave the
    // unit invisible, which is why CB_OnClick and ApplySearchLayout set the visibility of both.
    CB_Einheit->hide();
    Label_von = label(Panel3, "Label_von", 26, 85, 4, 48, "von :", 18);
    Edit_von = Make<QLineEdit>(Panel3, "Edit_von", 26, 135, 2, 73, 22);
    Label_bis = label(Panel3, "Label_bis", 26, 217, 4, 48, "bis :", 18);
    Edit_bis = Make<QLineEdit>(Panel3, "Edit_bis", 26, 267, 3, 73, 22);
    // Each label names its field for a screen reader.
    SetBuddy(Label_Filter, Edit_Filter);
    SetBuddy(Label_Text1, Edit_Text1);
    SetBuddy(Label_Text2, Edit_Text2);
    SetBuddy(Label_von, Edit_von);
    SetBuddy(Label_bis, Edit_bis);
    // Only possible here: the names are made from Label_von and Label_bis, which are created after
    // the date fields.
    NameDateFields();
    // Lets through digits only, so neither a sign nor a decimal point can be typed. An empty field
    // is accepted and the number of digits is not limited. Each validator is a child of its field
    // and goes with it.
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    Edit_von->setValidator(new QRegularExpressionValidator(digits, Edit_von));
    Edit_bis->setValidator(new QRegularExpressionValidator(digits, Edit_bis));
    // All three start hidden to match their check boxes, which start unchecked.
    for (QFrame *panel : {Panel1, Panel2, Panel3}) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->hide();
    }
    Edit_max = Make<QLineEdit>(p, "Edit_max", H, 714, 325, 52, 22);
    Edit_max->setText(QStringLiteral("32765"));
    Edit_max->hide();
    Image_Bild = Make<QLabel>(p, "Image_Bild", H, 660, 278, 140, 140);
    Image_Bild->hide();

    // The size for the extended layout. In the simple one ApplySearchLayout takes 80 from the
    // bottom distance and adds 80 to the height: 353 + 243 and 273 + 323 both give 596, so the
    // upper edge stays where it is.
    TabbedNotebook_Laufwerk = Make<QTabWidget>(p, "TabbedNotebook_Laufwerk", H, 5, 353, 305, 243);
    auto *drivePage = new QWidget;
    auto *drivesPage = new QWidget;
    TabbedNotebook_Laufwerk->addTab(drivePage, AsCaption(QStringLiteral("Laufwerk / Pfad")));
    TabbedNotebook_Laufwerk->addTab(drivesPage, AsCaption(QStringLiteral("Laufwerke")));
    DirectoryListBox = new TDirectoryListBox(drivePage);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    // Ordinary Qt coordinates from the top left, unlike the Make calls around it.
    // ApplySearchLayout sets the same top of 23 and a height of 175, or 255 in the simple layout.
    DirectoryListBox->setGeometry(5, 23, 285, 175);
    // Without this policy the list sends no customContextMenuRequested, and the folder menu
    // connected in ConnectEvents would not open.
    DirectoryListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    DriveComboBox = new TDriveComboBox(drivePage);
    DriveComboBox->setObjectName(QStringLiteral("DriveComboBox"));
    DriveComboBox->setGeometry(5, 0, 285, 22);
    DriveComboBox->setMaxVisibleItems(12);
    // Tab reaches the drive combo before the list below it, as they are shown.
    QWidget::setTabOrder(DriveComboBox, DirectoryListBox);
    // The drive boxes: A and B beside "all fixed disk", then C to Z in rows
    // of five from the top; "refresh" at the right of the last row.
    constexpr int G = kDriveGroupHeight;
    // With a parent height of G + 4, a bottom of 2 and a height of G, the box starts 2 below the
    // page's upper edge. PlaceDriveGroup moves it again once the page's real height is known.
    GroupBox_Laufwerke = Make<QGroupBox>(drivesPage, "GroupBox_Laufwerke", G + 4, 2, 2, 292, G);
    CB_alle_LW = Make<QCheckBox>(GroupBox_Laufwerke, "CB_alle_LW", G, 7, 167, 120, 20);
    SetCaption(CB_alle_LW, QStringLiteral("all fixed disk"));
    const int lefts[] = {7, 62, 117, 172, 227};
    const int bottoms[] = {135, 103, 71, 39, 7};
    // From C on, i - 2 is split into column (rest of the division by 5) and row (quotient). C
    // gives 0, so left 7 and bottom 135; Z gives 23, so column 3 and row 4, left 172 and bottom 7.
    // The 24 letters leave the last place of the fifth row free for the refresh button.
    for (int i = 0; i < 26; ++i) {
        const QChar letter(char16_t(u'A' + i));
        const int left = i < 2 ? (i == 0 ? 173 : 228) : lefts[(i - 2) % 5];
        const int bottom = i < 2 ? 167 : bottoms[(i - 2) / 5];
        const QByteArray name = "CB_" + QByteArray(1, char('A' + i));
        auto *box = Make<QCheckBox>(GroupBox_Laufwerke, name.constData(), G, left, bottom, 54, 20);
        SetCaption(box, QString(letter) + QLatin1Char(':'));
        // The index is the drive's distance from A: 0 is A, 2 is C, 25 is Z.
        CB_Drive[size_t(i)] = box;
    }
    Button_refresh = Make<QPushButton>(GroupBox_Laufwerke, "Button_refresh", G, 222, 2, 59, 22);
    SetCaption(Button_refresh, QStringLiteral("refresh"));

    // Stays hidden. The list that KestruneOnResize places is NEWMULTICOLUMNLIST, with the same
    // bottom distance of 43 and the same designed height of 227.
    _MultiColumnList = Make<QWidget>(p, "_MultiColumnList", H, 5, 43, 800, 227);
    _MultiColumnList->setToolTip(QStringLiteral("Menue: rechte Maustaste"));
    _MultiColumnList->hide();

    Button_suchen = Make<QPushButton>(p, "Button_suchen", H, 4, 7, 100, 30);
    SetCaption(Button_suchen, QStringLiteral("suchen"));
    Button_suchen->setDefault(true);
    Button_suchen->setAutoDefault(true);
    Button_abbrechen = Make<QPushButton>(p, "Button_abbrechen", H, 110, 7, 100, 30);
    SetCaption(Button_abbrechen, QStringLiteral("stop"));
    Gauge = Make<QProgressBar>(p, "Gauge", H, 215, 7, 521, 30);
    Gauge->setRange(0, 10);
    Gauge->setValue(0);
    Gauge->setTextVisible(false);
    Label_Anz = label(p, "Label_Anz", H, 742, 10, 59, "");
    setBold(Label_Anz);
    Label_Anz->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Sets only the interval, in milliseconds; the timer is not started here.
    Timer->setInterval(300);

    // KestruneOnResize applies these anchors for each page. A control that is neither anchored nor
    // moved there keeps its distance from the page's upper left corner, as is usual in Qt.
    m_anchors.add(Image_Lupe, Anchor::TopRight);
    // The casts give the list one element type; a braced list of different pointer types would not
    // compile in a range-based for.
    for (QWidget *w : {static_cast<QWidget *>(Button_suchen), static_cast<QWidget *>(Button_abbrechen),
             static_cast<QWidget *>(Gauge)})
        m_anchors.add(w, Anchor::BottomLeft);
    m_anchors.add(Label_Anz, Anchor::BottomRight);
}

// The date fields have no labels of their own, so their names borrow "von" and "bis" from the size
// panel. Both the check box texts and these labels can change with the language, so this runs once
// while building and again after each change of CB_Sprache.
void TKestrune::NameDateFields()
{
    EditDate_Created_von->setAccessibleName(dateFieldName(CB_Created, Label_von));
    EditDate_Created_bis->setAccessibleName(dateFieldName(CB_Created, Label_bis));
    EditDate_Modified_von->setAccessibleName(dateFieldName(CB_Modified, Label_von));
    EditDate_Modified_bis->setAccessibleName(dateFieldName(CB_Modified, Label_bis));
}

void TKestrune::BuildSettingsPage()
{
    QWidget *p = Page_Einstellungen;
    CB_Vorgabe_Details = check(p, "CB_Vorgabe_Details", H, 15, 563, 550,
        " Details bei Suchergebnissen anzeigen (Datum, Grösse...)    (aus = etwas schneller)");
    CB_Vorgabe_Ort = check(p, "CB_Vorgabe_Ort", H, 15, 533, 550,
        " letzter Ort (Laufwerk / Pfad) als Vorgabe beim Programmstart");
    CB_Info_suche
        = check(p, "CB_Info_suche", H, 15, 503, 550, " alle Infos während der Suche    (aus = schneller)");
    CB_Extended_Menu = check(p, "CB_Extended_Menu", H, 15, 473, 550, " Extended Menu");
    CB_Extended_Menu->setChecked(true);
    CB_Debug = check(p, "CB_Debug", H, 615, 519, 174, " Debug");
    CB_Debug->hide();
    Memo_Debug = Make<QPlainTextEdit>(p, "Memo_Debug", H, 615, 450, 183, 66);
    Memo_Debug->hide();
    Label_Sprache = label(p, "Label_Sprache", H, 607, 568, 114, "Sprache");
    Label_Sprache->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CB_Sprache = Make<QComboBox>(p, "CB_Sprache", H, 730, 569, 72, 22);
    CB_Sprache->setEditable(true);
    // The only entry added here. Choosing it now calls no handler, as CB_Sprache is connected
    // later.
    CB_Sprache->addItem(QStringLiteral("auto"));
    CB_Sprache->setCurrentIndex(0);
    Label_Start = label(p, "Label_Start", H, 7, 427, 218, "Starten mit Programm :");
    setBold(Label_Start);
    // Has to be a ProgramGrid, or Tab would circle inside the table. KestruneOnResize repeats the
    // bottom of 11 and the height of 409 to keep the upper edge in place while the table grows
    // with the page.
    Grid1 = Make<ProgramGrid>(p, "Grid1", H, 7, 11, 545, 409);
    Grid1->setColumnCount(2);
    Grid1->setRowCount(30);
    Grid1->horizontalHeader()->hide();
    Grid1->verticalHeader()->hide();
    Grid1->horizontalHeader()->setDefaultSectionSize(150);
    Insert_GridZeile
        = toolButton(p, "Insert_GridZeile", 556, 388, "Zeile einfügen", QStyle::SP_FileDialogNewFolder);
    Delete_GridZeile = toolButton(p, "Delete_GridZeile", 557, 352, "Zeile löschen", QStyle::SP_TrashIcon);
    SB_neu_einlesen = toolButton(p, "SB_neu_einlesen", 558, 315, "neu einlesen", QStyle::SP_BrowserReload);

    m_anchors.add(Label_Sprache, Anchor::TopRight);
    m_anchors.add(CB_Sprache, Anchor::TopRight);
}

void TKestrune::BuildInfoPage()
{
    QWidget *p = Page_Info;
    const QColor product = rgb(51, 96, 113);
    Image_Info = Make<QLabel>(p, "Image_Info", H, 10, 308, 324, 275);
    // The picture is drawn in exactly the label's size; change both together.
    Image_Info->setPixmap(ProductPicture(QSize(324, 275)));
    Label12 = label(p, "Label12", H, 360, 545, 300, "Kestrune", 30);
    setBold(Label12, 16);
    setTextColour(Label12, product);
    Label_Version = label(p, "Label_Version", H, 360, 515, 200, "v2.2", 24);
    setBold(Label_Version, 12);
    setTextColour(Label_Version, product);
    Label_erstellt_von = label(p, "Label_erstellt_von", H, 360, 420, 100, "erstellt von :", 60);
    Label_erstellt_von->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label_01 = label(p, "Label_01", H, 465, 420, 330, "", 60);
    Label_01->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label_erstellt_mit = label(p, "Label_erstellt_mit", H, 360, 390, 100, "erstellt mit :");
    Label_02 = label(p, "Label_02", H, 465, 390, 330, "");
    SpeedButton1 = Make<QToolButton>(p, "SpeedButton1", H, 360, 330, 250, 26);
    SpeedButton2 = Make<QToolButton>(p, "SpeedButton2", H, 620, 330, 170, 26);
    SpeedButton2->hide();
    // The bottom of 10 and the height of 282 appear again in KestruneOnResize, which stretches the
    // text with the window.
    Memo_Info = Make<QPlainTextEdit>(p, "Memo_Info", H, 10, 10, 788, 282);
    Memo_Info->setReadOnly(true);
    Memo_Info->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo_Info->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo_Info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The reverse of setTextColour: the ground is designed and the text colour is left open by an
    // invalid colour.
    SetDesignedColours(Memo_Info, QColor(), rgb(198, 198, 198));
}

void TKestrune::BuildMenus()
{
    Popup = new QMenu(this);
    Popup->setObjectName(QStringLiteral("Popup"));
    // Reaches the entries of this menu only. The submenus are menus of their own with the window
    // as parent, so they do not take over the bold font.
    setBold(Popup);
    // The window owns the action and the menu only shows it, so the returned pointer can be kept
    // in a member for as long as the window lives.
    auto add = [this](QMenu *menu, const char *name, const char *text) {
        QAction *a = action(this, name, text);
        menu->addAction(a);
        return a;
    };
    // Returns the submenu's own menu action, not the menu. That action can be enabled or disabled
    // like any other entry, and its menu() leads back to the submenu, which is how the entries
    // below are added. The menu's object name gets "_Menu" appended so that it differs from the
    // action's.
    auto sub = [this](QMenu *menu, const char *name, const char *text) {
        auto *m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Menu"));
        QAction *a = m->menuAction();
        SetCaption(a, QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        menu->addMenu(m);
        return a;
    };

    Menu_oeffnen = add(Popup, "Menu_oeffnen", "Öffnen");
    Menu_oeff_mit_Editor = add(Popup, "Menu_oeff_mit_Editor", "Öffnen mit Editor");
    Menu_oeff_mit_erwEditor = add(Popup, "Menu_oeff_mit_erwEditor", "Öffnen mit erweitertem Editor");
    Menu_Einstellungen = add(Popup, "Menu_Einstellungen", "Einstellungen");
    Popup->addSeparator();
    Menu_FileInfo = add(Popup, "Menu_FileInfo", "File-Info");
    Menu_Hilfe = add(Popup, "Menu_Hilfe", "Hilfe");
    Menu_Hilfe->setEnabled(false);
    Popup->addSeparator();
    Menu_Folder_oeffnen = add(Popup, "Menu_Folder_oeffnen", "Ordner öffnen");
    Menu_ecs_Fenster = add(Popup, "Menu_ecs_Fenster", "eCS-Fenster");
    Popup->addSeparator();
    Menu_zip = add(Popup, "Menu_zip", "packen (zip)...");
    Menu_rename = add(Popup, "Menu_rename", "Umbenennen...");
    Menu_kopieren = add(Popup, "Menu_kopieren", "Kopieren nach...");
    Menu_loeschen = add(Popup, "Menu_loeschen", "Löschen...");
    Menu_vernichten = add(Popup, "Menu_vernichten", "vernichten...");
    Menu_vernichten->setEnabled(false);
    Menu_vergleichen = add(Popup, "Menu_vergleichen", "vergleichen...");
    Popup->addSeparator();
    Menu_Dateiname = sub(Popup, "Menu_Dateiname", "Dateiname...");
    Menu_Filename_kopieren = add(Menu_Dateiname->menu(), "Menu_Filename_kopieren", "kopieren");
    Menu_PfadFilename_kopieren
        = add(Menu_Dateiname->menu(), "Menu_PfadFilename_kopieren", "kopieren inkl. Pfad");
    Menu_Attribut = sub(Popup, "Menu_Attribut", "Dateiattribute");
    Menu_faArchiv = add(Menu_Attribut->menu(), "Menu_faArchiv", "Archiv");
    Menu_faReadOnly = add(Menu_Attribut->menu(), "Menu_faReadOnly", "Schreibgeschützt");
    Menu_faSysFile = add(Menu_Attribut->menu(), "Menu_faSysFile", "System");
    Menu_faHidden = add(Menu_Attribut->menu(), "Menu_faHidden", "Versteckt");
    Menu_faDirectory = add(Menu_Attribut->menu(), "Menu_faDirectory", "Verzeichnis");
    Menu_faDirectory->setEnabled(false);
    for (QAction *a : {Menu_faArchiv, Menu_faReadOnly, Menu_faSysFile, Menu_faHidden, Menu_faDirectory})
        a->setCheckable(true);
    Menu_DatumZeit = add(Popup, "Menu_DatumZeit", "Datum / Zeit ändern...");
    Menu_DatumZeit->setEnabled(false);
    Popup->addSeparator();
    Menu_alle_Dateien = sub(Popup, "Menu_alle_Dateien", "alle Dateien in der Liste...");
    Menu_allekopieren_nach = add(Menu_alle_Dateien->menu(), "Menu_allekopieren_nach", "kopieren nach...");
    Menu_alleVerschieben_nach
        = add(Menu_alle_Dateien->menu(), "Menu_alleVerschieben_nach", "verschieben nach...");
    Menu_alleLoeschen = add(Menu_alle_Dateien->menu(), "Menu_alleLoeschen", "löschen...");
    Menu_Suchergebnis = sub(Popup, "Menu_Suchergebnis", "Suchergebnis...");
    Menu_Sucherg_speichern = add(Menu_Suchergebnis->menu(), "Menu_Sucherg_speichern", "speichern...");
    Menu_Sucherg_vergleichen = add(Menu_Suchergebnis->menu(), "Menu_Sucherg_vergleichen", "vergleichen...");
    Menu_Suchergebnis->setEnabled(false);
    Menu_Sucherg_speichern->setEnabled(false);
    Menu_Sucherg_vergleichen->setEnabled(false);
    Popup->addSeparator();
    Menu_ShowTreeSize = add(Popup, "Menu_ShowTreeSize", "Show tree size");

    PopupMenu_Dir = new QMenu(this);
    PopupMenu_Dir->setObjectName(QStringLiteral("PopupMenu_Dir"));
    setBold(PopupMenu_Dir);
    Menu_Ordner_oeffnen = add(PopupMenu_Dir, "Menu_Ordner_oeffnen", "Ordner öffnen");
    Menu_neuer_Ordner = add(PopupMenu_Dir, "Menu_neuer_Ordner", "neuer Ordner...");
    MenuItem1 = add(PopupMenu_Dir, "MenuItem1", "Eject disk");
    MenuItem1->setEnabled(false);
}

// Runs once, after BuildForm; a second run would call every handler twice. The check boxes use
// clicked and not toggled because clicked reports the user alone. CB_OnClick undoes a click with
// setChecked while the program is busy, and with toggled that would call it again without end.
void TKestrune::ConnectEvents()
{
    using K = TKestrune;
    connect(TabbedNotebook, &QTabWidget::currentChanged, this, &K::TabbedNotebookOnPageChanged);
    connect(
        TabbedNotebook_Laufwerk, &QTabWidget::currentChanged, this, &K::TabbedNotebook_LaufwerkOnPageChanged);

    // Option switches: the check boxes report their click, the labels a mouse press.
    for (QCheckBox *box : {CB_Created, CB_Modified, CB_Dateigroesse, CB_inSubDirs, CB_gr_kl_beachten,
             CB_erw_Suche, CB_Vorgabe_Ort})
        connect(box, &QCheckBox::clicked, this, [this, box] { CB_OnClick(box); });
    // A unit is checked when it is picked or typed in full, not at every keystroke.
    connect(CB_Einheit, &QComboBox::textActivated, this, &K::CB_EinheitOnChange);
    // Sent on Enter and when the field loses the focus. The line edit exists only because
    // CB_Einheit was made editable. If "MB" was the last unit and "MBx" is typed, the handler puts
    // "MB" back.
    connect(CB_Einheit->lineEdit(), &QLineEdit::editingFinished, this, &K::CB_EinheitOnChange);
    connect(CB_Debug, &QCheckBox::clicked, this, &K::CB_DebugOnClick);
    connect(CB_Vorgabe_Details, &QCheckBox::clicked, this, &K::CB_Vorgabe_DetailsOnClick);
    connect(CB_Extended_Menu, &QCheckBox::clicked, this, &K::CB_Extended_MenuOnClick);
    // Qt calls the slots of a signal in the order of their connection, so this one has to stay
    // ahead of NameDateFields, which reads the captions.
    connect(CB_Sprache, &QComboBox::currentTextChanged, this, &K::CB_SpracheOnChange);
    // After the texts of the new language.
    connect(CB_Sprache, &QComboBox::currentTextChanged, this, &K::NameDateFields);

    connect(Button_suchen, &QPushButton::clicked, this, &K::Button_suchen_OnClick);
    connect(Button_abbrechen, &QPushButton::clicked, this, &K::Button_abbrechen_OnClick);
    connect(Timer, &QTimer::timeout, this, &K::TimerOnTimer);

    connect(DirectoryListBox, &TDirectoryListBox::directoryChanged, this, &K::DirectoryListBoxOnChange);
    // Unlike clicked, this signal also reports changes made by code, so the handler runs then too
    // unless the combo's signals are blocked.
    connect(DriveComboBox, &QComboBox::currentIndexChanged, this, &K::DriveComboBoxOnChange);
    connect(CB_alle_LW, &QCheckBox::clicked, this, &K::CB_alle_LWOnClick);
    connect(Button_refresh, &QPushButton::clicked, this, &K::Button_refreshOnClick);
    // For a scrolling widget the position is relative to the viewport, so the viewport has to
    // translate it into screen coordinates; the list's own frame would shift the menu.
    connect(DirectoryListBox, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { PopupMenu_Dir->popup(DirectoryListBox->viewport()->mapToGlobal(pos)); });

    connect(Insert_GridZeile, &QToolButton::clicked, this, &K::Insert_GridZeileOnClick);
    connect(Delete_GridZeile, &QToolButton::clicked, this, &K::Delete_GridZeileOnClick);
    connect(SB_neu_einlesen, &QToolButton::clicked, this, &K::SB_neu_einlesenOnClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &K::SpeedButton1OnClick);
    connect(SpeedButton2, &QToolButton::clicked, this, &K::SpeedButton2OnClick);

    // Sent just before the menu appears, so the handler can still adjust the entries for this
    // opening.
    connect(Popup, &QMenu::aboutToShow, this, &K::PopupOnPopup);
    // Holds the handlers without parameters; the checked flag that triggered carries is dropped.
    // The connections copy both pointers, so the table may end with this function.
    const std::pair<QAction *, void (K::*)()> items[] = {
        {Menu_oeffnen, &K::Menu_oeffnen_OnClick},
        {Menu_oeff_mit_Editor, &K::Menu_oeffEditor_OnClick},
        {Menu_oeff_mit_erwEditor, &K::Menu_oeffnErwEditor_OnClick},
        {Menu_Einstellungen, &K::Menu_Einstellungen_OnClick},
        {Menu_FileInfo, &K::Menu_FileInfo_OnClick},
        {Menu_Folder_oeffnen, &K::Menu_Ordner_OnClick},
        {Menu_ecs_Fenster, &K::Menu_ECS_Fenster_OnClick},
        {Menu_zip, &K::Menu_packen_OnClick},
        {Menu_rename, &K::Menu_umbenennen_OnClick},
        {Menu_kopieren, &K::Menu_kopieren_OnClick},
        {Menu_vernichten, &K::Menu_Vernichten_OnClick},
        {Menu_vergleichen, &K::Datei_vergleichenOnClick},
        {Menu_Filename_kopieren, &K::Menu_Filename_kopierenOnClick},
        {Menu_PfadFilename_kopieren, &K::Menu_PfadFilename_kopierenOnClick},
        {Menu_allekopieren_nach, &K::Menu_alle_kopieren_OnClick},
        {Menu_alleVerschieben_nach, &K::Menu_alle_verschieben_OnClick},
        {Menu_alleLoeschen, &K::Menu_alle_loeschen_OnClick},
        {Menu_ShowTreeSize, &K::Menu_ShowTreeSizeOnClick},
        {Menu_Ordner_oeffnen, &K::Ordner_oeffnen_OnClick},
        {Menu_neuer_Ordner, &K::neuer_Ordner_OnClick},
    };
    for (const auto &[item, handler] : items)
        connect(item, &QAction::triggered, this, handler);
    // Not in the table because its handler takes the action as an argument.
    connect(Menu_loeschen, &QAction::triggered, this, [this] { Menu_loeschen_OnClick(Menu_loeschen); });
    // One handler serves all the attributes and learns from the argument which was chosen. The
    // loop variable is captured by value, since it is gone when the signal comes. A checkable
    // action switches its mark before it sends triggered, so the handler already sees the new
    // state.
    for (QAction *a : {Menu_faArchiv, Menu_faReadOnly, Menu_faSysFile, Menu_faHidden, Menu_faDirectory})
        connect(a, &QAction::triggered, this, [this, a] { Menu_Attribut_aendern_OnClick(a); });
}
