/*
 * Shows rows of text parted by "|" as a table with a sortable header, each row carrying its
 * entry's path unseen beside it. The widget passes row changes to the model, which holds all rows
 * in m_rows but tells the view only of the first m_shown. Appended rows wait for a timer, and a
 * change to a single row brings the view up to date first. Indexes and count() therefore cover the
 * waiting rows as well. Sorting replaces the whole list and finds the selected entry again by text
 * and path.
 */
#include "search/gui/QZMultiColumnList.h"

#include "search/ListSort.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kSections = 6;
// Sections 0 to 4 take the five parts of a row; this one has no part of its own and does not sort
// on a header click.
constexpr int kUnsortableSection = 5;
constexpr int kMinSectionWidth = 0;
constexpr int kMaxSectionWidth = 10000;
constexpr int kPendingRowsMs = 150;

struct SectionDesign {
    int width;
    Qt::Alignment alignment;
};

const SectionDesign kSectionDesign[kSections] = {
    {340, Qt::AlignLeft},
    {130, Qt::AlignLeft},
    {130, Qt::AlignLeft},
    {130, Qt::AlignLeft},
    {50, Qt::AlignRight},
    {800, Qt::AlignLeft},
};

} // namespace

ResultRowModel::ResultRowModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_pending(new QTimer(this))
    , m_sectionTexts(kSections)
{
    m_pending->setSingleShot(true);
    m_pending->setInterval(kPendingRowsMs);
    connect(m_pending, &QTimer::timeout, this, &ResultRowModel::showPendingRows);
    for (const SectionDesign &s : kSectionDesign)
        m_alignments << s.alignment;
}

int ResultRowModel::rowCount(const QModelIndex &parent) const
{
    // A table row has no children, so a valid parent gets 0. m_shown rather than the list's size
    // keeps the answer in line with the inserts announced so far; a larger count would upset the
    // view's bookkeeping.
    return parent.isValid() ? 0 : m_shown;
}

int ResultRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kSections;
}

QVariant ResultRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown)
        return {};
    // Column 0, the path, asks for field 1. The row is split anew on each call, so a changed row
    // needs only its stored text replaced.
    if (role == Qt::DisplayRole)
        return SplitField(m_rows.at(index.row()).row, index.column() + 1, QLatin1Char('|'));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_alignments.value(index.column()) | Qt::AlignVCenter);
    return {};
}

QVariant ResultRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return m_sectionTexts.value(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_alignments.value(section) | Qt::AlignVCenter);
    return {};
}

void ResultRowModel::setRows(const QList<ResultEntry> &rows)
{
    // The reset replaces waiting rows along with the rest, so the timer has nothing left to show.
    m_pending->stop();
    beginResetModel();
    m_rows = rows;
    m_shown = int(m_rows.size());
    endResetModel();
}

void ResultRowModel::appendRow(const ResultEntry &row)
{
    m_rows.append(row);
    // A running timer is not started again, so steady appends cannot put the display off: rows
    // added at 0, 50 and 100 ms appear together in one insert at about 150 ms.
    if (!m_pending->isActive())
        m_pending->start();
}

void ResultRowModel::showPendingRows()
{
    m_pending->stop();
    if (m_shown == m_rows.size())
        return;
    // The last row is inclusive: with 200 rows shown and 230 stored, rows 200 to 229 are
    // announced. m_shown has to change between the two calls, as the view may ask for rowCount on
    // either side.
    beginInsertRows(QModelIndex(), m_shown, int(m_rows.size()) - 1);
    m_shown = int(m_rows.size());
    endInsertRows();
}

void ResultRowModel::setRow(int index, const ResultEntry &row)
{
    // Waiting rows are announced first; otherwise dataChanged could name a row the view has not
    // been told of.
    showPendingRows();
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index] = row;
    emit dataChanged(this->index(index, 0), this->index(index, kSections - 1));
}

void ResultRowModel::insertRow(int index, const ResultEntry &row)
{
    showPendingRows();
    // An index out of range goes to the nearer end: -1 puts the row first, one that is too large
    // puts it last.
    const int at = std::clamp(index, 0, int(m_rows.size()));
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(at, row);
    ++m_shown;
    endInsertRows();
}

void ResultRowModel::removeRow(int index)
{
    showPendingRows();
    if (index < 0 || index >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    m_rows.removeAt(index);
    --m_shown;
    endRemoveRows();
}

void ResultRowModel::setSectionText(int section, const QString &text)
{
    if (section < 0 || section >= kSections)
        return;
    m_sectionTexts[section] = text;
    emit headerDataChanged(Qt::Horizontal, section, section);
}

void ResultRowModel::setSectionAlignment(int section, Qt::Alignment alignment)
{
    if (section >= 0 && section < kSections)
        m_alignments[section] = alignment;
}

tQZMultiColumnList::tQZMultiColumnList(QWidget *parent)
    : QWidget(parent)
    , m_model(new ResultRowModel(this))
    , m_view(new QTableView(this))
{
    setObjectName(QStringLiteral("NEWMULTICOLUMNLIST"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // The model comes before the header setup below: without its columns the header has no
    // sections to size.
    m_view->setModel(m_model);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->setCornerButtonEnabled(false);
    QHeaderView *rowsHeader = m_view->verticalHeader();
    rowsHeader->hide();
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowsHeader->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list is one stop of the window's Tab chain, as a list box is;
    // Tab and Shift+Tab leave it instead of walking its cells.
    m_view->setTabKeyNavigation(false);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);

    QHeaderView *header = m_view->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    header->setMinimumSectionSize(kMinSectionWidth);
    header->setMaximumSectionSize(kMaxSectionWidth);
    for (int i = 0; i < kSections; ++i) {
        header->resizeSection(i, kSectionDesign[i].width);
        // Fixed stops the user's dragging only; setSectionWidth can still resize the last section.
        header->setSectionResizeMode(
            i, i == kUnsortableSection ? QHeaderView::Fixed : QHeaderView::Interactive);
    }

    connect(header, &QHeaderView::sectionClicked, this, &tQZMultiColumnList::HeaderSectionClick);
    connect(m_view, &QTableView::doubleClicked, this, [this] { emit itemDoubleClicked(); });
    // Enter opens the selected row as a double click does.
    m_view->installEventFilter(this);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The row under the pointer is selected before the menu opens, so its actions meet the row
        // that was clicked; a click on empty space leaves the selection alone. pos counts from the
        // viewport, below the header, hence the mapping through it.
        const QModelIndex at = m_view->indexAt(pos);
        if (at.isValid())
            setItemIndex(at.row());
        if (m_popup)
            m_popup->popup(m_view->viewport()->mapToGlobal(pos));
    });
}

bool tQZMultiColumnList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which is dropped so that it works like Return;
    // with Ctrl, Shift or Alt the key goes on to the view.
    const Qt::KeyboardModifiers plain = key->modifiers() & ~Qt::KeypadModifier;
    if (!enter || plain != Qt::NoModifier || itemIndex() < 0)
        return QWidget::eventFilter(watched, event);
    emit itemDoubleClicked();
    return true;
}

int tQZMultiColumnList::count() const
{
    return int(m_model->rows().size());
}

QString tQZMultiColumnList::item(int index) const
{
    return m_model->rows().value(index).row;
}

QString tQZMultiColumnList::itemPath(int index) const
{
    return m_model->rows().value(index).path;
}

QStringList tQZMultiColumnList::items() const
{
    QStringList out;
    out.reserve(m_model->rows().size());
    for (const ResultEntry &e : m_model->rows())
        out << e.row;
    return out;
}

QStringList tQZMultiColumnList::itemPaths() const
{
    QStringList out;
    out.reserve(m_model->rows().size());
    for (const ResultEntry &e : m_model->rows())
        out << e.path;
    return out;
}

QList<ResultEntry> tQZMultiColumnList::entries() const
{
    return m_model->rows();
}

void tQZMultiColumnList::setItem(int index, const QString &row, const QString &path)
{
    m_model->setRow(index, {row, path});
}

void tQZMultiColumnList::addItem(const QString &row, const QString &path)
{
    m_model->appendRow({row, path});
}

void tQZMultiColumnList::insertItem(int index, const QString &row, const QString &path)
{
    m_model->insertRow(index, {row, path});
}

void tQZMultiColumnList::deleteItem(int index)
{
    m_model->removeRow(index);
}

void tQZMultiColumnList::clear()
{
    m_model->setRows({});
}

void tQZMultiColumnList::setItems(const QList<ResultEntry> &rows)
{
    m_model->setRows(rows);
}

int tQZMultiColumnList::itemIndex() const
{
    // selectedRows names only rows selected in full, which SelectRows in the constructor and the
    // Rows flag in setItemIndex bring about.
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void tQZMultiColumnList::setItemIndex(int index)
{
    QItemSelectionModel *selection = m_view->selectionModel();
    if (index < 0 || index >= count()) {
        selection->clear();
        return;
    }
    // count() includes waiting rows, but index() is valid only for announced ones, so they are
    // shown before the index is made.
    m_model->showPendingRows();
    const QModelIndex at = m_model->index(index, 0);
    selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(at);
}

void tQZMultiColumnList::beginUpdate()
{
    m_view->setUpdatesEnabled(false);
}

void tQZMultiColumnList::endUpdate()
{
    // Shown while painting is still off, so the batch and everything changed since beginUpdate are
    // painted together. The switch does not count calls: the first endUpdate ends a nested pair.
    m_model->showPendingRows();
    m_view->setUpdatesEnabled(true);
}

int tQZMultiColumnList::sectionCount() const
{
    return kSections;
}

QString tQZMultiColumnList::sectionText(int section) const
{
    return m_model->headerData(section, Qt::Horizontal).toString();
}

void tQZMultiColumnList::setSectionText(int section, const QString &text)
{
    m_model->setSectionText(section, text);
}

int tQZMultiColumnList::sectionWidth(int section) const
{
    return m_view->horizontalHeader()->sectionSize(section);
}

void tQZMultiColumnList::setSectionWidth(int section, int width)
{
    if (section >= 0 && section < kSections)
        m_view->horizontalHeader()->resizeSection(
            section, std::clamp(width, kMinSectionWidth, kMaxSectionWidth));
}

void tQZMultiColumnList::setHeaderHint(const QString &hint)
{
    m_view->horizontalHeader()->setToolTip(hint);
}

QHeaderView *tQZMultiColumnList::Header() const
{
    return m_view->horizontalHeader();
}

void tQZMultiColumnList::setPopupMenu(QMenu *menu)
{
    m_popup = menu;
}

void tQZMultiColumnList::HeaderSectionClick(int section)
{
    // The empty last section is not clickable.
    if (section != kUnsortableSection)
        SortByColumn(section);
}

void tQZMultiColumnList::SortByColumn(int column)
{
    if (count() == 0)
        return;
    // Disabling the list moves the keyboard focus away; it comes back after.
    const bool hadFocus = m_view->hasFocus();
    setEnabled(false);
    const int selected = itemIndex();
    // Saved before the rows are replaced, since the model's reset drops the selection.
    SelectedText = selected >= 0 ? item(selected) : QString();
    SelectedPath = selected >= 0 ? itemPath(selected) : QString();
    // The display keeps the old rows until the sorted ones are in; each row
    // moves with its path.
    const QList<int> order = SortOrderByColumn(items(), column);
    SortList.reserve(order.size());
    // order lists old positions in their new sequence: {2, 0, 1} puts the old row 2 on top.
    // setRows runs only after the loop, so the positions still fit.
    for (const int old : order)
        SortList << m_model->rows().at(old);
    m_model->setRows(SortList);
    SortList.clear();
    // Selects and scrolls to the top row, which stays chosen when nothing was selected before.
    setItemIndex(0);
    // Rows that show the same text may name different entries: the
    // selection goes back to the row of the same entry.
    if (selected >= 0) {
        const int at = int(m_model->rows().indexOf(ResultEntry {SelectedText, SelectedPath}));
        if (at >= 0)
            setItemIndex(at);
    }
    // Enabled before the focus call, as a disabled widget cannot take the focus.
    setEnabled(true);
    if (hadFocus)
        m_view->setFocus();
}
