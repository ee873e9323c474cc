#include "search/gui/QZMultiColumnList.h"

#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

tQZMultiColumnList::tQZMultiColumnList(QWidget *parent)
    : QWidget(parent)
    , m_view(new QListWidget(this))
    , m_sectionTexts(6)
    , m_sectionWidths(6, 100)
{
    setObjectName(QStringLiteral("NEWMULTICOLUMNLIST"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QListWidget::itemDoubleClicked, this, [this] { emit itemDoubleClicked(); });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (m_popup)
            m_popup->popup(m_view->viewport()->mapToGlobal(pos));
    });
}

int tQZMultiColumnList::count() const
{
    return m_view->count();
}
QString tQZMultiColumnList::item(int index) const
{
    const QListWidgetItem *it = m_view->item(index);
    return it ? it->text() : QString();
}
QStringList tQZMultiColumnList::items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i);
    return out;
}
void tQZMultiColumnList::setItem(int index, const QString &row)
{
    if (QListWidgetItem *it = m_view->item(index))
        it->setText(row);
}
void tQZMultiColumnList::addItem(const QString &row)
{
    m_view->addItem(row);
}
void tQZMultiColumnList::insertItem(int index, const QString &row)
{
    m_view->insertItem(index, row);
}
void tQZMultiColumnList::deleteItem(int index)
{
    delete m_view->takeItem(index);
}
void tQZMultiColumnList::clear()
{
    m_view->clear();
}
int tQZMultiColumnList::itemIndex() const
{
    return m_view->currentRow();
}
void tQZMultiColumnList::setItemIndex(int index)
{
    m_view->setCurrentRow(index);
}
void tQZMultiColumnList::beginUpdate()
{
    m_view->setUpdatesEnabled(false);
}
void tQZMultiColumnList::endUpdate()
{
    m_view->setUpdatesEnabled(true);
}
int tQZMultiColumnList::sectionCount() const
{
    return int(m_sectionTexts.size());
}
QString tQZMultiColumnList::sectionText(int section) const
{
    return m_sectionTexts.value(section);
}
void tQZMultiColumnList::setSectionText(int section, const QString &text)
{
    if (section >= 0 && section < m_sectionTexts.size())
        m_sectionTexts[section] = text;
}
int tQZMultiColumnList::sectionWidth(int section) const
{
    return m_sectionWidths.value(section);
}
void tQZMultiColumnList::setSectionWidth(int section, int width)
{
    if (section >= 0 && section < m_sectionWidths.size())
        m_sectionWidths[section] = width;
}
void tQZMultiColumnList::setPopupMenu(QMenu *menu)
{
    m_popup = menu;
}
