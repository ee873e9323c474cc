#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QWidget>

class QHeaderView;
class QMenu;
class QTableView;

// One row of the result list: the text it shows, whose cells are its "|"
// fields, and the full path of its entry as the program's lossless text of
// the native name. The two always travel together.
struct ResultEntry {
    QString row;
    QString path;
    bool operator==(const ResultEntry &other) const { return row == other.row && path == other.path; }
};

// The rows of the result list; the cells are the "|" fields of their texts.
class ResultRowModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ResultRowModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QList<ResultEntry> &rows() const { return m_rows; }
    void setRows(const QList<ResultEntry> &rows);
    // Appended rows reach the views together, a few times a second, so that a
    // search that appends thousands of rows does not repaint for each.
    void appendRow(const ResultEntry &row);
    void showPendingRows();
    void setRow(int index, const ResultEntry &row);
    void insertRow(int index, const ResultEntry &row);
    void removeRow(int index);

    void setSectionText(int section, const QString &text);
    void setSectionAlignment(int section, Qt::Alignment alignment);

private:
    QList<ResultEntry> m_rows;
    int m_shown = 0;
    QTimer *m_pending;
    QStringList m_sectionTexts;
    QList<Qt::Alignment> m_alignments;
};

// The sortable result list: a header with six sections above the rows, one
// text row per found entry, its columns split at "|", each row holding the
// path of its entry beside its text. A click on a header section sorts all
// rows ascending by that column.
class tQZMultiColumnList : public QWidget {
    Q_OBJECT

public:
    explicit tQZMultiColumnList(QWidget *parent = nullptr);

    int count() const;
    // The text a row shows.
    QString item(int index) const;
    // The full path of a row's entry, as the program's text of its native
    // name, exactly as stored with the row. Every action takes its path from
    // here, never from the row text.
    QString itemPath(int index) const;
    QStringList items() const;
    QStringList itemPaths() const;
    QList<ResultEntry> entries() const;
    // Each row is given with the path of its entry.
    void setItem(int index, const QString &row, const QString &path);
    void addItem(const QString &row, const QString &path);
    void insertItem(int index, const QString &row, const QString &path);
    void deleteItem(int index);
    void clear();
    // Replaces every row at once.
    void setItems(const QList<ResultEntry> &rows);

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
    // The header's own hint, shown over the header instead of the list's.
    void setHeaderHint(const QString &hint);
    QHeaderView *Header() const;

    void setPopupMenu(QMenu *menu);

    // Sorts the rows ascending by a column; the row selected before stays selected.
    void SortByColumn(int column);

signals:
    // A double click on a row, or Enter on the selected row: the entry is opened.
    void itemDoubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void HeaderSectionClick(int section);

    ResultRowModel *m_model;
    QTableView *m_view;
    QList<ResultEntry> SortList;
    // The selected row before a sort, text and path.
    QString SelectedText;
    QString SelectedPath;
    QMenu *m_popup = nullptr;
};
