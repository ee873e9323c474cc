#pragma once

#include "platform/gui/MessageBox.h"

#include <QString>

// The program's message boxes. Only Yes (or OK) lets a confirmed action go on.
platform::MsgResult AskYesNo(const QString &text);
platform::MsgResult AskYesNoCancel(const QString &text);
platform::MsgResult InfoBox(const QString &text);
// Beeps, then shows the error box.
platform::MsgResult MessageBoxError(const QString &text);

// A name as a message shows it: on its one line, as the fields and the list
// show it, so that a line break in the name never reads as a line of the
// message (the message's own line breaks stay).
QString NameInMessage(const QString &name);
