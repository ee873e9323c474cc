#pragma once

#include <QString>
#include <QVector>

// One of the window's message tables (Titel, Err, Text, Hint): texts indexed
// from 1, each cut to the table's width without splitting a character.
class MessageTable {
public:
    MessageTable(int count, int width)
        : m_texts(count + 1)
        , m_width(width)
    {
    }

    const QString &operator[](int index) const
    {
        static const QString empty;
        return index >= 1 && index < m_texts.size() ? m_texts[index] : empty;
    }

    void set(int index, const QString &text)
    {
        if (index < 1 || index >= m_texts.size())
            return;
        QString t = text;
        if (t.size() > m_width) {
            int n = m_width;
            if (t.at(n - 1).isHighSurrogate())
                --n;
            t.truncate(n);
        }
        m_texts[index] = t;
    }

    int count() const { return int(m_texts.size()) - 1; }
    int width() const { return m_width; }

private:
    QVector<QString> m_texts;
    int m_width;
};
