/*
 * Gives tests of desktop actions a main window in a closed-off environment and keeps what they
 * open or start in lists to check afterwards. SetUp replaces the environment variables, then the
 * platform handlers, then builds the window; TearDown removes the window first and the rest after
 * it. In between, a test fills the result list or the table, triggers an action and reads the
 * records.
 */
#pragma once

#include "app/Kestrune.h"
#include "platform/Process.h"
#include "platform/gui/Desktop.h"
#include "search/gui/QZMultiColumnList.h"
#include "support/ScriptedAnswers.h"
#include "support/TempTree.h"
#include "support/WindowFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

// A main window whose profile, PATH and data folder are temporary stand-ins;
// the desktop's openers and program starts are recorded, never carried out.
class DesktopWindowTest : public ::testing::Test {
protected:
    // The arguments stay a list, so a path with blanks can be checked as a single argument.
    struct Started {
        QString program;
        QStringList arguments;
    };

    void SetUp() override
    {
        for (const char *name : {"PATH", "XDG_DATA_HOME"})
            m_saved.append({name, qgetenv(name)});
        // Nothing but this folder is on the PATH, so a program is found there only after standIn()
        // has put it in.
        qputenv("PATH", m_tree.path("bin").toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_tree.dir("data").toLocal8Bit());
        // Local files are recorded as plain paths and other addresses as full URLs; returning true
        // reports the opening as done.
        platform::setDesktopHandlers({[this](const QUrl &url) {
                                          m_opened.append(
                                              url.isLocalFile() ? url.toLocalFile() : url.toString());
                                          return true;
                                      },
            [this](const QString &path) { m_properties.append(path); },
            [this](platform::ObjectHandle, int) { ++m_requests; }});
        platform::setSessionStarter([this](const QString &program, const QStringList &arguments) {
            m_started.append({program, arguments});
            return m_startResult;
        });
        // Built last, so the window already meets the replaced environment and handlers while it
        // is being constructed.
        m_window = std::make_unique<WindowFixture>();
        // The texts the actions show, as the built-in German defaults read.
        w().Err.set(1, QStringLiteral("keine Auswahl getroffen !"));
        w().Text.set(11, QStringLiteral("Alle Definitionen vor Programm-Start neu einlesen ?"));
        w().Text.set(26, QStringLiteral("Eintrag %s wirklich löschen ?"));
        w().Text.set(67, QStringLiteral("Programm wirklich starten ?"));
        w().Text.set(
            68, QStringLiteral("Verzeichnis oder Datei mit Leerschlägen können zu Problemen führen."));
        settle();
    }

    void TearDown() override
    {
        // The window goes while the handlers still work. They hold a pointer to this fixture and
        // must be cleared before it ends.
        m_window.reset();
        platform::setDesktopHandlers({});
        platform::setSessionStarter({});
        for (const auto &[name, value] : m_saved)
            qputenv(name, value);
    }

    TKestrune &w() { return m_window->window(); }

    // Lets the event loop run, as it does between two user actions.
    static void settle() { QCoreApplication::processEvents(); }

    // The script only has to exist and be executable, because starts are recorded and it is never
    // run.
    QString standIn(const QString &name)
    {
        const QString path = m_tree.file("bin/" + name, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    }

    // Lists the paths as result rows and selects the given one (-1: none).
    void listRows(const QStringList &paths, int selected)
    {
        w().NEWMULTICOLUMNLIST->clear();
        for (const QString &path : paths)
            w().NEWMULTICOLUMNLIST->addItem(path + "| | | | ", path);
        w().NEWMULTICOLUMNLIST->setItemIndex(selected);
    }
    void select(const QString &path) { listRows({path}, 0); }

    // Row 0 is left alone: two pairs make three rows and fill rows 1 and 2. The table takes
    // ownership of the new items.
    void setTable(const QList<QPair<QString, QString>> &rows)
    {
        w().Grid1->setRowCount(int(rows.size()) + 1);
        for (int i = 0; i < rows.size(); ++i) {
            w().Grid1->setItem(i + 1, 0, new QTableWidgetItem(rows[i].first));
            w().Grid1->setItem(i + 1, 1, new QTableWidgetItem(rows[i].second));
        }
    }

    QString cell(int row, int column)
    {
        const QTableWidgetItem *item = w().Grid1->item(row, column);
        return item ? item->text() : QString();
    }

    // Declared before the window, so the folders are destroyed after it.
    TempTree m_tree;
    QList<QPair<const char *, QByteArray>> m_saved;
    std::unique_ptr<WindowFixture> m_window;
    QStringList m_opened;
    QStringList m_properties;
    int m_requests = 0;
    QList<Started> m_started;
    // Read anew at each recorded start, so a test can change the outcome between two actions.
    qint64 m_startResult = 7;
};
