#pragma once

#include <QStringList>
#include <QWidget>

class QMenu;
class QListWidget;

// The sortable result list: one text row per found entry, its columns split at "|".
class tQZMultiColumnList : public QWidget {
    Q_OBJECT

public:
    explicit tQZMultiColumnList(QWidget *parent = nullptr);

    int count() const;
    QString item(int index) const;
    QStringList items() const;
    void setItem(int index, const QString &row);
    void addItem(const QString &row);
    void insertItem(int index, const QString &row);
    void deleteItem(int index);
    void clear();

    // The selected row, -1 for none.
    int itemIndex() const;
    void setItemIndex(int index);

    // Appending many rows between these two paints once.
    void beginUpdate();
    void endUpdate();

    int sectionCount() const;
    QString sectionText(int section) const;
    void setSectionText(int section, const QString &text);
    int sectionWidth(int section) const;
    void setSectionWidth(int section, int width);

    void setPopupMenu(QMenu *menu);

signals:
    void itemDoubleClicked();

private:
    QListWidget *m_view;
    QStringList m_sectionTexts;
    QList<int> m_sectionWidths;
    QMenu *m_popup = nullptr;
};
