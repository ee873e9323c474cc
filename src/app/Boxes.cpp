/*
 * Fixes the icon and the buttons for each kind of message box, so that callers supply only the
 * text and get back the button pressed; all boxes go through MessageBoxTyped.
 */
#include "app/Boxes.h"

#include "platform/NamedFiles.h"

using namespace platform;

MsgResult AskYesNo(const QString &text)
{
    return MessageBoxTyped(text, MsgKind::Question, MsgYes | MsgNo);
}

MsgResult AskYesNoCancel(const QString &text)
{
    return MessageBoxTyped(text, MsgKind::Question, MsgYes | MsgNo | MsgCancel);
}

MsgResult InfoBox(const QString &text)
{
    return MessageBoxTyped(text, MsgKind::Information, MsgOk);
}

MsgResult MessageBoxError(const QString &text)
{
    Beep();
    return MessageBoxTyped(text, MsgKind::Error, MsgOk);
}

QString NameInMessage(const QString &name)
{
    return platform::LineName(name);
}
