#include "fileinfo/gui/Dialog_Info.h"

#include "app/FormBuilder.h"
#include "fileinfo/FileInfo.h"

#include <QEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

namespace {

constexpr int kClientWidth = 692;
constexpr int kClientHeight = 443;

} // namespace

TDialog_Info::TDialog_Info(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_Info"));
    setWindowTitle(QStringLiteral("Info"));
    setFixedSize(kClientWidth, kClientHeight);
    QFont dialogFont = font();
    dialogFont.setPointSize(9);
    setFont(dialogFont);

    Memo = Make<QPlainTextEdit>(this, "Memo", kClientHeight, 4, 47, 684, 386);
    QFont memoFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    memoFont.setPointSize(10);
    Memo->setFont(memoFont);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Button_zurueck = Make<QPushButton>(this, "Button_zurueck", kClientHeight, 7, 6, 100, 30);
    Button_zurueck->setText(QStringLiteral("zurück"));
    setTabOrder(Memo, Button_zurueck);
    connect(Button_zurueck, &QPushButton::clicked, this, &TDialog_Info::Button1OnClick);
    connect(Button_zurueck, &QPushButton::clicked, this, &QDialog::accept);

    Dialog_InfoOnCreate();
}

void TDialog_Info::Dialog_InfoOnCreate()
{
    EAListed = false;
}

void TDialog_Info::Dialog_InfoOnActivate()
{
    if (EAListed || m_listing)
        return;
    m_listing = true;
    AppendExtendedAttributes();
    m_listing = false;
    EAListed = true;
    // Appending follows the end of the text; the reader starts at its top.
    Memo->moveCursor(QTextCursor::Start);
    Memo->ensureCursorVisible();
}

void TDialog_Info::Button1OnClick()
{
    // The modal result closes the dialog.
}

void TDialog_Info::AppendExtendedAttributes()
{
    AddLines(ExtendedAttributeLines(FileName));
}

void TDialog_Info::AddLines(const QStringList &lines)
{
    for (const QString &line : lines)
        Memo->appendPlainText(line);
}

bool TDialog_Info::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        Dialog_InfoOnActivate();
    return QDialog::event(e);
}

void TDialog_Info::showEvent(QShowEvent *e)
{
    // Coming up counts as the first activation also where the desktop does
    // not hand the dialog the focus. The listing waits for an outside program
    // while events go on, so it runs once the dialog's own event loop is up:
    // a close meanwhile then ends the dialog instead of being lost.
    QDialog::showEvent(e);
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            Dialog_InfoOnActivate();
    });
}
