// Runs one search over a tree and prints the number of rows, so that the
// whole process can be timed beside find, grep and rg; the milliseconds of
// the search run itself (from the button or the engine's start to its end)
// go to the error stream as "search-ms N".
//   search_bench TREE MODE            the engine alone
//   search_bench --window TREE MODE   the search button of an offscreen window
//   search_bench --abort TREE MODE    the same, stopped after 300 ms; prints
//                                     how long the stop took to take effect
//   search_bench --sequential TREE MODE  the engine, contents tested on the
//                                     walk's own thread, one file after another
//   search_bench --print [--sequential] TREE MODE  the engine; prints its rows
//   search_bench --list               fills an offscreen result list with
//                                     32765 rows and sorts it by each column;
//                                     prints the milliseconds of each step
// MODE: names, details (filter "*.c", sub-folders), content, icontent
// (filter "*.*", the text "Zitronenfalter", with or without case).

#include "app/Kestrune.h"
#include "platform/System.h"
#include "search/FileFinder.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <vector>

namespace {

// CPU milliseconds of the calling thread so far.
long threadCpuMs()
{
    rusage u {};
    ::getrusage(RUSAGE_THREAD, &u);
    if (qEnvironmentVariableIsSet("BENCH_SWITCHES"))
        std::fprintf(stderr, "switches %ld voluntary %ld involuntary\n", u.ru_nvcsw, u.ru_nivcsw);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000L
        + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000L;
}

constexpr const char *kText = "Zitronenfalter";

struct Mode {
    const char *name;
    const char *filter;
    bool details;
    bool content;
    bool caseSensitive;
};

constexpr Mode kModes[] = {
    {"names", "*.c", false, false, false},
    {"all", "*.*", false, false, false}, // the walk alone over every entry
    {"details", "*.c", true, false, false},
    {"content", "*.*", false, true, true},
    {"icontent", "*.*", false, true, false},
};

const Mode *findMode(const char *name)
{
    for (const Mode &m : kModes) {
        if (std::strcmp(m.name, name) == 0)
            return &m;
    }
    return nullptr;
}

class RowList : public search::SearchSink {
public:
    void addRow(const QString &row, const QString &path) override
    {
        Q_UNUSED(path);
        m_rows.push_back(row);
    }
    int rowCount() const override { return int(m_rows.size()); }
    const std::vector<QString> &rows() const { return m_rows; }

private:
    std::vector<QString> m_rows;
};

struct EngineRun {
    bool sequential = false;
    bool print = false;
};

QString rootOf(const QString &tree)
{
    return tree.endsWith(QLatin1Char('/')) ? tree : tree + QLatin1Char('/');
}

int runEngine(const QString &tree, const Mode &mode, const EngineRun &how)
{
    search::SearchOptions options;
    options.subDirs = true;
    options.details = mode.details;
    options.caseSensitive = mode.caseSensitive;
    if (mode.content) {
        options.text1 = QString::fromLatin1(kText);
        options.textSearch = true;
    }
    options.formats = search::NationalFormats::system();
    options.contentOnWalkThread = how.sequential;
    if (!mode.content && !mode.details && std::strcmp(mode.filter, "*.*") == 0)
        options.maxCount = 1 << 30; // every entry: the walk alone
    RowList rows;
    bool abort = false;
    const std::uint32_t start = platform::MsCount();
    const long cpu = threadCpuMs();
    {
        search::FileFinder finder(options, rows, &abort);
        finder.FindFile(rootOf(tree) + QLatin1String(mode.filter), 0x37);
    }
    std::fprintf(
        stderr, "search-ms %u\nwalk-thread-cpu-ms %ld\n", platform::MsCount() - start, threadCpuMs() - cpu);
    if (how.print) {
        for (const QString &row : rows.rows())
            std::printf("%s\n", row.toUtf8().constData());
    }
    return rows.rowCount();
}

// The whole search run through the search button of a shown offscreen
// window. With abortAfterMs the stop button is pressed that long after the
// start, and the time from then until the run has ended is printed.
int runWindow(const QString &tree, const Mode &mode, int abortAfterMs)
{
    QTemporaryDir profileDir;
    TKestrune::setProfilePathForTests(profileDir.filePath(QStringLiteral("bench.INI")));
    TKestrune w;
    w.show();
    w.KestruneOnActivate();
    w.TabbedNotebook_Laufwerk->setCurrentIndex(0);
    w.DirectoryListBox->setDirectory(tree);
    w.Label_Pfad->setText(rootOf(tree));
    w.Edit_Filter->setText(QLatin1String(mode.filter));
    w.Edit_Text1->setText(mode.content ? QString::fromLatin1(kText) : QString());
    w.Edit_Text2->clear();
    w.CB_inSubDirs->setChecked(true);
    w.CB_gr_kl_beachten->setChecked(mode.caseSensitive);
    w.CB_Vorgabe_Details->setChecked(mode.details);
    w.CB_erw_Suche->setChecked(false);
    w.CB_Info_suche->setChecked(false);
    // The stop is pressed abortAfterMs after the walk has begun (the debug
    // line before it tells when), so that saving the inputs does not count.
    std::uint32_t due = 0;
    std::uint32_t pressedAt = 0;
    std::uint32_t walkEnded = 0;
    if (abortAfterMs > 0) {
        w.CB_Debug->setChecked(true);
        QObject::connect(w.Memo_Debug, &QPlainTextEdit::textChanged, &w, [&] {
            const QString last = w.Memo_Debug->toPlainText().section(QLatin1Char('\n'), -1);
            if (last == QLatin1String("starte Timer...") && !due) {
                due = platform::MsCount() + std::uint32_t(abortAfterMs);
                QTimer::singleShot(abortAfterMs, &w, [&] {
                    pressedAt = platform::MsCount();
                    w.Button_abbrechen->click();
                });
            } else if (last == QLatin1String("stoppe Timer...")) {
                walkEnded = platform::MsCount();
            }
        });
    }
    const std::uint32_t start = platform::MsCount();
    const long cpu = threadCpuMs();
    w.Button_suchen_OnClick();
    const std::uint32_t end = platform::MsCount();
    std::fprintf(stderr, "search-ms %u\nwalk-thread-cpu-ms %ld\n", end - start, threadCpuMs() - cpu);
    if (abortAfterMs > 0) {
        // From the moment the press was due (a late press counts too) to the
        // end of the walk and to the end of the whole run.
        if (pressedAt)
            std::printf("abort-latency-ms %u (walk stopped after %u ms, press late by %u ms)\n", end - due,
                walkEnded - due, pressedAt - due);
        else
            std::printf("abort-latency-ms 0 (run ended first)\n");
    }
    return w.NEWMULTICOLUMNLIST->count();
}

// Detailed rows in random order, with dates of several years and sizes
// written with the thousands separator.
QList<ResultEntry> benchRows(int count)
{
    QList<ResultEntry> rows;
    rows.reserve(count);
    std::uint32_t seed = 7;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < count; ++i) {
        const QString date = QStringLiteral("%1.%2.%3 %4:%5:%6")
                                 .arg(next() % 28 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(next() % 12 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(2000 + next() % 26)
                                 .arg(next() % 24, 2, 10, QLatin1Char('0'))
                                 .arg(next() % 60, 2, 10, QLatin1Char('0'))
                                 .arg(next() % 60, 2, 10, QLatin1Char('0'));
        const QString path
            = QStringLiteral("/home/user/d%1/File%2.txt").arg(next() % 500).arg(next() % 100000);
        const QString row = path
            + QStringLiteral("|%1|%1|%1|%2")
                  .arg(date, QLocale(QLocale::German).toString(qlonglong(next() % 10000000)));
        rows.append({row, path});
    }
    return rows;
}

int runList()
{
    constexpr int kRows = 32765;
    const QList<ResultEntry> rows = benchRows(kRows);
    tQZMultiColumnList list;
    list.resize(800, 400);
    list.show();
    std::uint32_t t = platform::MsCount();
    list.beginUpdate();
    for (const ResultEntry &row : rows)
        list.addItem(row.row, row.path);
    list.endUpdate();
    QCoreApplication::processEvents();
    std::printf("list-append-ms %u\n", platform::MsCount() - t);
    for (int column = 0; column < 5; ++column) {
        t = platform::MsCount();
        emit list.Header()->sectionClicked(column);
        QCoreApplication::processEvents();
        std::printf("list-sort-ms column-%d %u\n", column, platform::MsCount() - t);
    }
    return list.count();
}

int usage()
{
    std::fprintf(stderr,
        "usage: search_bench [--window|--abort|--sequential|--print] TREE "
        "names|all|details|content|icontent\n"
        "       search_bench --list\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        int appArgc = 1;
        QApplication app(appArgc, argv);
        std::printf("%d\n", runList());
        return 0;
    }
    int first = 1;
    bool window = false;
    int abortAfterMs = 0;
    EngineRun how;
    for (; argc > first && std::strncmp(argv[first], "--", 2) == 0; ++first) {
        if (std::strcmp(argv[first], "--window") == 0) {
            window = true;
        } else if (std::strcmp(argv[first], "--abort") == 0) {
            window = true;
            abortAfterMs = 300;
        } else if (std::strcmp(argv[first], "--sequential") == 0) {
            how.sequential = true;
        } else if (std::strcmp(argv[first], "--print") == 0) {
            how.print = true;
        } else {
            return usage();
        }
    }
    if (argc != first + 2)
        return usage();
    const Mode *mode = findMode(argv[first + 1]);
    if (!mode)
        return usage();
    const QString tree = QString::fromLocal8Bit(argv[first]);
    int rows = 0;
    if (window) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The window reads the program's command line: give it none.
        int appArgc = 1;
        QApplication app(appArgc, argv);
        rows = runWindow(tree, *mode, abortAfterMs);
    } else {
        QCoreApplication app(argc, argv);
        rows = runEngine(tree, *mode, how);
    }
    std::printf("%d\n", rows);
    return 0;
}
