#pragma once

#include "platform/gui/MessageBox.h"

#include <QList>

// Answers the program's message boxes from a script and records every request.
// Installed for the lifetime of the object; an exhausted script answers Cancel.
class ScriptedAnswers {
public:
    explicit ScriptedAnswers(QList<platform::MsgResult> script = {});
    ~ScriptedAnswers();

    void push(platform::MsgResult answer) { m_script.append(answer); }
    const QList<platform::MessageBoxRequest> &asked() const { return m_asked; }
    QStringList texts() const;

private:
    QList<platform::MsgResult> m_script;
    QList<platform::MessageBoxRequest> m_asked;
};
