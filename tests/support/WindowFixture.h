#pragma once

#include "support/TempTree.h"

#include <QString>
#include <QStringList>

#include <memory>

class TKestrune;

// A main window on the offscreen platform with its dialogs, whose settings
// profile lives in a temporary folder. The window exists after the
// constructor (creation done); activate() runs the first activation.
class WindowFixture {
public:
    // The profile's text, written before the window reads it; empty = no file.
    explicit WindowFixture(const QByteArray &profile = {});
    ~WindowFixture();

    TKestrune &window() { return *m_window; }
    TKestrune *operator->() { return m_window.get(); }
    void activate();
    // Runs the close handler; true when the window would close.
    bool close();
    // Destroys and re-creates the window on the same profile (a new start).
    void restart();

    QString profilePath() const { return m_profilePath; }
    QByteArray profileText() const;
    TempTree &tree() { return m_tree; }

private:
    void create();

    TempTree m_tree;
    QString m_profilePath;
    std::unique_ptr<TKestrune> m_window;
};

// Fills the result list with a row for each path, as a search lists them,
// and selects the row `selected`.
void ListRows(TKestrune &w, const QStringList &paths, int selected = 0);

// The search page's inputs as a user sets them: the folder searched, the
// filter and whether sub-folders are searched too.
void SetSearchInputs(TKestrune &w, const QString &folder, const QString &filter, bool subDirs);

// The target dialog of a whole-list copy or move takes the folder and is
// accepted as soon as it opens.
void AcceptTargetDialog(const QString &folder);
