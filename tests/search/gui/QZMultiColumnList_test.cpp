/*
 * Checks the result list widget through its public calls and through the table model and header
 * inside it. A row is one text with its columns parted by "|", kept beside a separate path, and
 * the tests watch that the two stay together through adding, replacing, deleting and sorting.
 * Sorting is set off by emitting the header's click signal, after which the order, the selection
 * and the pairing are read back at once. The later tests take file names that are hard to show,
 * where two different paths give the same row text, so only the held path tells the entries apart.
 */
#include "search/gui/QZMultiColumnList.h"

#include "platform/Names.h"
#include "search/SearchTexts.h"
#include "support/HostileRows.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

// A detailed row whose size column holds the number.
QString row(const char *path, int size)
{
    // The four bars make five fields, with the size as field 4 and the three fields before it
    // blank: row("/x", 10) gives "/x| | | |10".
    return QString::fromUtf8(path) + QStringLiteral("| | | |") + QString::number(size);
}

void add(tQZMultiColumnList &list, const char *path, int size)
{
    // The path goes in twice, as the start of the shown text and as the path held beside it, so a
    // sort that moved only one of them would be noticed.
    list.addItem(row(path, size), QString::fromUtf8(path));
}

// Every row still shows the path it holds.
void expectRowsMatchTheirPaths(const tQZMultiColumnList &list)
{
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.item(i).section(QLatin1Char('|'), 0, 0), list.itemPath(i)) << i;
}

void clickHeader(tQZMultiColumnList &list, int section)
{
    // Emitting the signal needs no shown window and no mouse position. The callers read the list
    // right after it, so the sort has to be done when the emit returns.
    emit list.Header()->sectionClicked(section);
}

} // namespace

TEST(QZMultiColumnList, HeaderSectionsAndCells)
{
    tQZMultiColumnList list;
    EXPECT_EQ(list.objectName(), QStringLiteral("NEWMULTICOLUMNLIST"));
    ASSERT_EQ(list.sectionCount(), 6);
    const int widths[] = {340, 130, 130, 130, 50, 800};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list.sectionWidth(i), widths[i]) << i;
    list.setSectionText(0, QStringLiteral("Filename"));
    // A width past the limit is cut to it, so 20000 is read back as 10000.
    list.setSectionWidth(1, 20000);
    EXPECT_EQ(list.sectionText(0), QStringLiteral("Filename"));
    EXPECT_EQ(list.sectionWidth(1), 10000);
    EXPECT_EQ(list.Header()->sectionResizeMode(5), QHeaderView::Fixed);
    EXPECT_EQ(list.Header()->sectionResizeMode(0), QHeaderView::Interactive);

    list.beginUpdate();
    list.addItem(QStringLiteral("/a/b.txt|01.02.2003 04:05:06|x|y|1.234"), QStringLiteral("/a/b.txt"));
    list.endUpdate();
    QAbstractItemModel *model = list.findChild<QTableView *>()->model();
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("/a/b.txt"));
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), QStringLiteral("01.02.2003 04:05:06"));
    EXPECT_EQ(model->data(model->index(0, 4)).toString(), QStringLiteral("1.234"));
    EXPECT_EQ(model->data(model->index(0, 5)).toString(), QString());
    EXPECT_TRUE(
        model->data(model->index(0, 4), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Filename"));
}

TEST(QZMultiColumnList, RowsAddReplaceInsertDeleteAndSelect)
{
    tQZMultiColumnList list;
    EXPECT_EQ(list.itemIndex(), -1);
    list.addItem(QStringLiteral("/b| | | | "), QStringLiteral("/b"));
    list.addItem(QStringLiteral("/c| | | | "), QStringLiteral("/c"));
    list.insertItem(0, QStringLiteral("/a| | | | "), QStringLiteral("/a"));
    list.setItem(2, QStringLiteral("/C| | | | "), QStringLiteral("/C"));
    EXPECT_EQ(list.itemPaths(), (QStringList {"/a", "/b", "/C"}));
    expectRowsMatchTheirPaths(list);
    list.setItemIndex(1);
    EXPECT_EQ(list.itemIndex(), 1);
    list.deleteItem(0);
    EXPECT_EQ(list.itemPaths(), (QStringList {"/b", "/C"}));
    expectRowsMatchTheirPaths(list);
    // An index past the end gives an empty text from both calls; two rows are left here, so 5 is
    // out of range.
    EXPECT_EQ(list.item(5), QString());
    EXPECT_EQ(list.itemPath(5), QString());
    list.setItems({{QStringLiteral("/x| | | | "), QStringLiteral("/x")}});
    EXPECT_EQ(list.itemPaths(), QStringList {"/x"});
    list.setItemIndex(-1);
    EXPECT_EQ(list.itemIndex(), -1);
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST(QZMultiColumnList, HeaderClickSortsAndKeepsTheSelection)
{
    tQZMultiColumnList list;
    add(list, "/x", 10);
    add(list, "/y", 9);
    // As texts the sizes would run 10, 1000, 9; as numbers they run 9, 10, 1000, so the expected
    // order /y, /x, /z shows that numbers are compared.
    add(list, "/z", 1000);
    list.setItemIndex(0);
    clickHeader(list, 4);
    EXPECT_EQ(list.itemPaths(), (QStringList {"/y", "/x", "/z"}));
    expectRowsMatchTheirPaths(list);
    EXPECT_EQ(list.itemIndex(), 1);
    EXPECT_TRUE(list.isEnabled());
    // A second click gives the same ascending order again.
    clickHeader(list, 4);
    EXPECT_EQ(list.itemPaths(), (QStringList {"/y", "/x", "/z"}));
    clickHeader(list, 0);
    EXPECT_EQ(list.itemPaths(), (QStringList {"/x", "/y", "/z"}));
    expectRowsMatchTheirPaths(list);
    EXPECT_EQ(list.itemIndex(), 0);
}

TEST(QZMultiColumnList, WithoutSelectionRowZeroAndTwinsTheFirst)
{
    tQZMultiColumnList list;
    add(list, "/b", 2);
    add(list, "/a", 1);
    add(list, "/b", 2);
    clickHeader(list, 0);
    EXPECT_EQ(list.itemIndex(), 0);
    // The path sort left /a, /b, /b, so this selects the second /b. After the size sort the
    // selection is on row 1, since two rows with the same text and path cannot be told apart and
    // the first match is taken.
    list.setItemIndex(2);
    clickHeader(list, 4);
    EXPECT_EQ(list.itemPaths(), (QStringList {"/a", "/b", "/b"}));
    EXPECT_EQ(list.itemIndex(), 1);
}

TEST(QZMultiColumnList, EmptyListAndLastSectionSortNothing)
{
    tQZMultiColumnList list;
    clickHeader(list, 0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(list.isEnabled());
    list.addItem(QStringLiteral("/b|z| | | "), QStringLiteral("/b"));
    list.addItem(QStringLiteral("/a|y| | | "), QStringLiteral("/a"));
    // Section 5 has no field behind it. The rows stand in descending order by path and by field 1,
    // so a sort by either would turn them round and show here.
    clickHeader(list, 5);
    EXPECT_EQ(list.itemPaths(), (QStringList {"/b", "/a"}));
}

TEST(QZMultiColumnList, FullListSortsWithoutLosingRows)
{
    tQZMultiColumnList list;
    list.beginUpdate();
    // 7919 and 32765 have no common factor, so the product modulo 32765 takes each value from 0 to
    // 32764 once, in mixed order: i = 1 gives 7919 and i = 5 gives 6830. The largest product,
    // about 259 million, fits an int.
    for (int i = 0; i < 32765; ++i)
        list.addItem(row("/f", (i * 7919) % 32765), QStringLiteral("/f%1").arg((i * 7919) % 32765));
    list.endUpdate();
    ASSERT_EQ(list.count(), 32765);
    list.setItemIndex(5);
    const QString selected = list.item(5);
    const QString selectedPath = list.itemPath(5);
    clickHeader(list, 4);
    ASSERT_EQ(list.count(), 32765);
    // Sorted by size, row i must hold size i and path "/f" plus i. The row texts all start with
    // the same "/f", so the path has to be checked separately. ASSERT stops at the first wrong row
    // instead of reporting thousands.
    for (int i = 0; i < list.count(); ++i) {
        ASSERT_EQ(list.item(i), row("/f", i)) << i;
        ASSERT_EQ(list.itemPath(i), QStringLiteral("/f%1").arg(i)) << i;
    }
    EXPECT_EQ(list.item(list.itemIndex()), selected);
    EXPECT_EQ(list.itemPath(list.itemIndex()), selectedPath);
}

// Rows as the search writes them, in the system's national formats: a click
// on a date column sorts them by their dates, one on the size column by
// their sizes, whatever the texts' own order.
TEST(QZMultiColumnList, RowsOfTheSearchSortByTheirDatesAndSizes)
{
    const struct {
        QDate date;
        std::uint64_t size;
    } entries[] = {
        {QDate(2004, 1, 2), 1000},
        {QDate(2003, 12, 31), 9},
        {QDate(2010, 2, 1), 1234567},
        {QDate(2003, 1, 15), 10},
    };
    const search::NationalFormats formats = search::NationalFormats::system();
    tQZMultiColumnList list;
    for (const auto &e : entries) {
        // Half a day is added to the day number, and the same stamp goes into the three date
        // columns, so each of them must give the same order.
        const platform::DateTime stamp = platform::DayNumber(e.date) + 0.5;
        const QString path = QStringLiteral("/f") + e.date.toString(Qt::ISODate);
        list.addItem(search::ResultRow(path, stamp, stamp, stamp, e.size, formats), path);
    }
    for (const int column : {1, 2, 3}) {
        clickHeader(list, column);
        EXPECT_EQ(
            list.itemPaths(), (QStringList {"/f2003-01-15", "/f2003-12-31", "/f2004-01-02", "/f2010-02-01"}))
            << column;
        expectRowsMatchTheirPaths(list);
    }
    // By size the order is 9, 10, 1000, 1234567, which puts the last day of 2003 before its
    // January.
    clickHeader(list, 4);
    EXPECT_EQ(
        list.itemPaths(), (QStringList {"/f2003-12-31", "/f2003-01-15", "/f2004-01-02", "/f2010-02-01"}));
}

TEST(QZMultiColumnList, DoubleClickAndHints)
{
    tQZMultiColumnList list;
    int doubleClicks = 0;
    QObject::connect(&list, &tQZMultiColumnList::itemDoubleClicked, [&] { ++doubleClicks; });
    list.beginUpdate();
    add(list, "/a", 1);
    list.endUpdate();
    auto *view = list.findChild<QTableView *>();
    emit view->doubleClicked(view->model()->index(0, 0));
    EXPECT_EQ(doubleClicks, 1);
    list.setHeaderHint(QStringLiteral("Spalte sortieren"));
    EXPECT_EQ(list.Header()->toolTip(), QStringLiteral("Spalte sortieren"));
}

TEST(QZMultiColumnList, EnterOnTheSelectedRowOpensItAsADoubleClickDoes)
{
    // The last field is how often itemDoubleClicked is expected, and a selected of -1 means no
    // row.
    const struct Case {
        const char *what;
        int selected;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int opened;
    } cases[] = {
        {"Return on a row", 1, Qt::Key_Return, {}, 1},
        {"keypad Enter on a row", 0, Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"Return without a selected row", -1, Qt::Key_Return, {}, 0},
        {"Ctrl+Return is no Enter", 1, Qt::Key_Return, Qt::ControlModifier, 0},
        {"another key", 1, Qt::Key_Space, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto *list = new tQZMultiColumnList(&window);
        add(*list, "/a", 1);
        add(*list, "/b", 2);
        list->setItemIndex(c.selected);
        window.show();
        // Without an active window the view would not hold the keyboard focus when the key is
        // sent.
        QApplication::setActiveWindow(&window);
        auto *view = list->findChild<QTableView *>();
        view->setFocus();
        int opened = 0;
        QObject::connect(list, &tQZMultiColumnList::itemDoubleClicked, [&] { ++opened; });
        QTest::keyClick(view, c.key, c.modifiers);
        EXPECT_EQ(opened, c.opened);
        // The row stays selected, as after a double click.
        EXPECT_EQ(list->itemIndex(), c.selected);
    }
}

TEST(QZMultiColumnList, SortKeepsTheKeyboardFocusInTheList)
{
    QWidget window;
    auto *list = new tQZMultiColumnList(&window);
    // A second widget that can take the focus: if the view lost it during the sort, it could land
    // here and the last check would fail.
    auto *other = new QLineEdit(&window);
    other->move(0, 300);
    add(*list, "/b", 2);
    add(*list, "/a", 1);
    window.show();
    QApplication::setActiveWindow(&window);
    auto *view = list->findChild<QTableView *>();
    view->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), view);
    clickHeader(*list, 0);
    EXPECT_EQ(QApplication::focusWidget(), view);
}

namespace {

// Rows as the search writes them for hostile names, with several dates and
// sizes; the two names that show the same text get the same details, so
// that their rows read alike.
struct HostileList {
    QStringList paths;
    QMap<QString, QString> rowOf;
    QString twin1;
    QString twin2;

    HostileList()
    {
        const QList<QByteArray> names = HostileNames();
        for (int i = 0; i < names.size(); ++i) {
            const QString path = platform::NameText(QByteArray("/T/") + names.at(i));
            // Names starting with "M" share n = 3, which gives the date 40000 + 111 % 11 = 40001
            // and the size 23757 % 13 = 6, so the twins have the same details. Other names use
            // their index.
            const int n = names.at(i).startsWith("M") ? 3 : i;
            paths << path;
            rowOf[path] = search::ResultRow(path, 0, 40000.0 + (n * 37) % 11, 0,
                std::uint64_t((n * 7919) % 13), search::NationalFormats {});
        }
        // The byte fc alone is not valid UTF-8, while ef bf bd is the UTF-8 form of the
        // replacement character U+FFFD. Both names come out as the same text, yet they are
        // different files.
        twin1 = platform::NameText(QByteArray("/T/M\xfcller.txt"));
        twin2 = platform::NameText(QByteArray("/T/M\xef\xbf\xbdller.txt"));
    }
    void fill(tQZMultiColumnList &list) const
    {
        for (const QString &p : paths)
            list.addItem(rowOf[p], p);
    }
    // Every row shows the text written for the path it holds, and no path is
    // lost or doubled.
    void expectIntact(const tQZMultiColumnList &list, int rows) const
    {
        ASSERT_EQ(list.count(), rows);
        for (int i = 0; i < list.count(); ++i)
            EXPECT_EQ(list.item(i), rowOf.value(list.itemPath(i))) << i;
        QStringList held = list.itemPaths();
        held.removeDuplicates();
        EXPECT_EQ(held.size(), rows);
    }
};

} // namespace

TEST(QZMultiColumnList, HostileNamesShowFiveColumns)
{
    const HostileList h;
    tQZMultiColumnList list;
    h.fill(list);
    list.endUpdate();
    QAbstractItemModel *model = list.findChild<QTableView *>()->model();
    ASSERT_EQ(model->rowCount(), h.paths.size());
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString path = list.itemPath(r);
        // mid(3) drops the three bytes of "/T/", leaving the bare name for the helper to turn into
        // its shown form.
        EXPECT_EQ(model->data(model->index(r, 0)).toString(),
            "/T/" + ShownHostileName(platform::NativeName(path).mid(3)));
        EXPECT_EQ(model->data(model->index(r, 4)).toString(), h.rowOf.value(path).section('|', 4, 4));
        EXPECT_EQ(model->data(model->index(r, 5)).toString(), QString());
    }
    // The twins look alike and still name two entries.
    const int t1 = int(list.itemPaths().indexOf(h.twin1));
    const int t2 = int(list.itemPaths().indexOf(h.twin2));
    ASSERT_GE(t1, 0);
    ASSERT_GE(t2, 0);
    EXPECT_EQ(list.item(t1), list.item(t2));
    EXPECT_NE(list.itemPath(t1), list.itemPath(t2));
}

TEST(QZMultiColumnList, SortKeepsEachHostileRowWithItsPath)
{
    const HostileList h;
    tQZMultiColumnList list;
    h.fill(list);
    // The selection follows its entry, not the first row that looks alike.
    for (const QString &selected : {h.twin2, h.twin1, h.paths.at(1)}) {
        for (int column = 0; column < 5; ++column) {
            // Looked up by path on each round, because the click before may have moved the rows
            // and the twins' texts are alike.
            list.setItemIndex(int(list.itemPaths().indexOf(selected)));
            emit list.Header()->sectionClicked(column);
            h.expectIntact(list, int(h.paths.size()));
            EXPECT_EQ(list.itemPath(list.itemIndex()), selected) << column;
        }
    }
    // The size column sorted as numbers, each row with its own size.
    emit list.Header()->sectionClicked(4);
    QStringList sizes;
    for (int i = 0; i < list.count(); ++i)
        sizes << list.item(i).section('|', 4, 4);
    QStringList ascending = sizes;
    // The sizes come from % 13, so they lie between 0 and 12. Compared as texts, 10 would come
    // before 2; toInt gives the numeric order to compare with.
    std::sort(ascending.begin(), ascending.end(),
        [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(sizes, ascending);
}

TEST(QZMultiColumnList, ChangesKeepTextAndPathTogether)
{
    HostileList h;
    tQZMultiColumnList list;
    h.fill(list);
    const int rows = int(h.paths.size());

    // Removing one twin leaves the other with its own path.
    list.deleteItem(int(list.itemPaths().indexOf(h.twin1)));
    // expectIntact looks up each held path in rowOf, so the map is kept in step with the list.
    h.rowOf.remove(h.twin1);
    h.expectIntact(list, rows - 1);
    EXPECT_FALSE(list.itemPaths().contains(h.twin1));
    EXPECT_TRUE(list.itemPaths().contains(h.twin2));

    // Insert and replace put the given path beside the given text.
    const QString inserted = QString::fromUtf8("/T/new|one\n");
    h.rowOf[inserted] = search::ShortResultRow(inserted);
    list.insertItem(2, h.rowOf[inserted], inserted);
    EXPECT_EQ(list.itemPath(2), inserted);
    const QString renamed = QString::fromUtf8("/T/renamed|x");
    h.rowOf[renamed] = search::RowWithPath(list.item(0), renamed);
    // Read before setItem, since row 0 holds the new path afterwards.
    h.rowOf.remove(list.itemPath(0));
    list.setItem(0, h.rowOf[renamed], renamed);
    h.expectIntact(list, rows);
    EXPECT_EQ(list.itemPath(0), renamed);
    // Still four bars, so the one in "renamed|x" did not become a further column.
    EXPECT_EQ(list.item(0).count('|'), 4);

    emit list.Header()->sectionClicked(0);
    h.expectIntact(list, rows);
    list.setItems(list.entries().mid(1));
    h.expectIntact(list, rows - 1);
    list.clear();
    EXPECT_EQ(list.itemPath(0), QString());
}
