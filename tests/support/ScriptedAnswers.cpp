/*
 * Hooks a callback into the message boxes that records each request, then takes the next scripted
 * answer.
 */
#include "support/ScriptedAnswers.h"

#include <QStringList>

ScriptedAnswers::ScriptedAnswers(QList<platform::MsgResult> script)
    : m_script(std::move(script))
{
    platform::setMessageBoxAnswerer([this](const platform::MessageBoxRequest &request) {
        m_asked.append(request);
        if (m_script.isEmpty())
            return platform::MsgResult::Cancel;
        return m_script.takeFirst();
    });
}

ScriptedAnswers::~ScriptedAnswers()
{
    // The callback holds a pointer to this object, so it must go before the members do.
    platform::setMessageBoxAnswerer({});
}

QStringList ScriptedAnswers::texts() const
{
    QStringList out;
    for (const auto &r : m_asked)
        out.append(r.text);
    return out;
}
