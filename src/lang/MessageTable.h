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

    // Stores the text cut to the table's width.
    void set(int index, const QString &text);

    int count() const { return int(m_texts.size()) - 1; }
    int width() const { return m_width; }

private:
    QVector<QString> m_texts;
    int m_width;
};
