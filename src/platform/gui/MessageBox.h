#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace platform {

enum class MsgKind { Warning, Error, Information, Question, Critical };

enum MsgButton : unsigned {
    MsgOk = 0x1,
    MsgCancel = 0x2,
    MsgYes = 0x4,
    MsgNo = 0x8,
};
using MsgButtons = unsigned;

enum class MsgResult { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    QString text;
    QString title;
    MsgKind kind;
    MsgButtons buttons;
};

// The one message box of the program.
// Any way of closing the box other than a button counts as Cancel.
MsgResult MessageBoxTyped(const QString &text, MsgKind kind, MsgButtons buttons);
// The same box with a title of the caller's instead of the kind's.
MsgResult MessageBoxTitled(const QString &text, const QString &title, MsgKind kind, MsgButtons buttons);

// The system's title for a kind of box (German).
QString MessageBoxTitle(MsgKind kind);

// Replaces the real box, for tests and scripted runs; an empty function puts
// the real box back. The answerer sees every request the program makes.
using MessageBoxAnswerer = std::function<MsgResult(const MessageBoxRequest &)>;
void setMessageBoxAnswerer(MessageBoxAnswerer answerer);

// The beep that precedes an error box.
void Beep();

} // namespace platform
