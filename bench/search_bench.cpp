// Times nothing itself: runs one search over a tree and prints the number of
// rows, so that the whole process can be timed beside find and grep.
//   search_bench TREE MODE            the engine alone
//   search_bench --window TREE MODE   the search button of an offscreen window
// MODE: names, details (filter "*.c", sub-folders), content, icontent
// (filter "*.*", the text "Zitronenfalter", with or without case).

#include "platform/FileSearch.h"
#include "search/FileFinder.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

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
    void addRow(const QString &row) override { m_rows.push_back(row); }
    int rowCount() const override { return int(m_rows.size()); }

private:
    std::vector<QString> m_rows;
};

int runEngine(const QString &tree, const Mode &mode)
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
    RowList rows;
    bool abort = false;
    search::FileFinder finder(options, rows, &abort);
    QString root = tree;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    finder.FindFile(root + QLatin1String(mode.filter), 0x37);
    return rows.rowCount();
}

int usage()
{
    std::fprintf(stderr, "usage: search_bench [--window] TREE names|details|content|icontent\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    const bool window = argc == 4 && std::strcmp(argv[1], "--window") == 0;
    if (argc != (window ? 4 : 3))
        return usage();
    const Mode *mode = findMode(argv[argc - 1]);
    if (!mode)
        return usage();
    QCoreApplication app(argc, argv);
    const QString tree = QString::fromLocal8Bit(argv[argc - 2]);
    const int rows = runEngine(tree, *mode);
    std::printf("%d\n", rows);
    return 0;
}
