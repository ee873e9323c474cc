#include "platform/gui/MessageBox.h"

#include "platform/Names.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

namespace platform {
namespace {

MessageBoxAnswerer &answerer()
{
    static MessageBoxAnswerer instance;
    return instance;
}

QMessageBox::Icon iconFor(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Warning:
        return QMessageBox::Warning;
    case MsgKind::Information:
        return QMessageBox::Information;
    case MsgKind::Question:
        return QMessageBox::Question;
    case MsgKind::Error:
    case MsgKind::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The window a box belongs to: the active one, else the program's shown main
// window. A box that belongs to no window would keep the program running
// after its window has closed (on a close signal, say) until it is answered.
QWidget *boxParent()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow *>(w))
            return w;
    return nullptr;
}

} // namespace

QString MessageBoxTitle(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Warning:
        return QStringLiteral("Warnung");
    case MsgKind::Error:
        return QStringLiteral("Fehler");
    case MsgKind::Information:
        return QStringLiteral("Information");
    case MsgKind::Question:
        return QStringLiteral("Nachricht");
    case MsgKind::Critical:
        return QStringLiteral("Schwerer Fehler");
    }
    return {};
}

void setMessageBoxAnswerer(MessageBoxAnswerer a)
{
    answerer() = std::move(a);
}

void Beep()
{
    QApplication::beep();
}

MsgResult MessageBoxTyped(const QString &text, MsgKind kind, MsgButtons buttons)
{
    return MessageBoxTitled(text, MessageBoxTitle(kind), kind, buttons);
}

MsgResult MessageBoxTitled(const QString &text, const QString &title, MsgKind kind, MsgButtons buttons)
{
    // Texts are shown whole: a cut message would cut the path it names. A name
    // in them is shown as the list shows it, undecodable bytes replaced.
    const MessageBoxRequest request {VisibleName(text), VisibleName(title), kind, buttons};
    if (answerer())
        return answerer()(request);

    QMessageBox box(iconFor(kind), request.title, request.text, QMessageBox::NoButton, boxParent());
    // A message is shown as written, never read as markup.
    box.setTextFormat(Qt::PlainText);
    // The buttons speak the program's language, whatever Qt's own translation is.
    const struct {
        MsgButton button;
        QMessageBox::StandardButton standard;
        const char *text;
    } kButtons[] = {
        {MsgYes, QMessageBox::Yes, "Ja"},
        {MsgNo, QMessageBox::No, "Nein"},
        {MsgOk, QMessageBox::Ok, "OK"},
        {MsgCancel, QMessageBox::Cancel, "Abbrechen"},
    };
    for (const auto &b : kButtons)
        if (buttons & b.button)
            box.addButton(b.standard)->setText(QString::fromUtf8(b.text));
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MsgResult::Ok;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    default:
        return MsgResult::Cancel;
    }
}

} // namespace platform
