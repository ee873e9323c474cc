// Enter and Escape in the program's OK / Cancel dialogs: Enter in a field is
// the OK button, Escape is the cancel button.
#include "actions/gui/Dialog_Datei_vergleichen.h"
#include "actions/gui/Dialog_Loeschen.h"
#include "actions/gui/Dialog_speichern.h"
#include "actions/gui/Dialog_umbenennen.h"
#include "actions/gui/InputQuery2.h"
#include "app/Forms.h"
#include "app/Kestrune.h"
#include "fileinfo/gui/Dialog_Info.h"
#include "search/gui/DriveWidgets.h"
#include "support/WindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

struct DialogCase {
    const char *name;
    std::function<QDialog *()> dialog;
    // Where the key is pressed: a control that is no button.
    std::function<QWidget *()> field;
};

} // namespace

TEST(DialogKeys, EnterIsOkAndEscapeIsCancel)
{
    WindowFixture window;
    TempTree tree;
    const QString file = tree.file(QStringLiteral("a.txt"));
    Dialog_umbenennen->OldPath = file;
    Dialog_umbenennen->NewPath = file;
    Dialog_speichern->SourcePath = file;
    Dialog_speichern->LastDir = tree.root();
    tInputQuery2Dialog input;
    const DialogCase cases[] = {
        {"Dialog_umbenennen", [] { return Dialog_umbenennen; },
            [] { return Dialog_umbenennen->Edit_Name_neu; }},
        {"Dialog_Loeschen", [] { return Dialog_Loeschen; }, [] { return Dialog_Loeschen->Label_Frage; }},
        {"Dialog_speichern", [] { return Dialog_speichern; }, [] { return Dialog_speichern->DriveComboBox; }},
        {"tInputQuery2Dialog", [&input] { return &input; }, [&input] { return input.Edit; }},
    };
    for (const DialogCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QDialog *d = c.dialog();
            d->show();
            ASSERT_TRUE(d->isVisible());
            c.field()->setFocus();
            QTest::keyClick(c.field(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_FALSE(d->isVisible()) << key;
            EXPECT_EQ(d->result(), key == Qt::Key_Escape ? QDialog::Rejected : QDialog::Accepted) << key;
            d->hide();
        }
    }
    // The OK handlers ran: the targets were taken from the fields.
    EXPECT_EQ(Dialog_umbenennen->NewPath, file);
    EXPECT_EQ(Dialog_speichern->TargetPath, file);
}

// A memo takes no tab characters from the keyboard: Tab goes on to the next
// control, so a dialog's buttons can be reached from its memo.
TEST(DialogKeys, TabLeavesEveryMemo)
{
    WindowFixture window;
    window.activate();
    const struct {
        const char *name;
        QWidget *form;
        QPlainTextEdit *memo;
    } cases[] = {
        {"Dialog_Info", Dialog_Info, Dialog_Info->Memo},
        {"Memo1", Dialog_Datei_vergleichen, Dialog_Datei_vergleichen->Memo1},
        {"Memo2", Dialog_Datei_vergleichen, Dialog_Datei_vergleichen->Memo2},
        {"Memo_Info", &window.window(), window.window().Memo_Info},
        {"Memo_Debug", &window.window(), window.window().Memo_Debug},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.form->show();
        c.memo->show();
        ASSERT_TRUE(QTest::qWaitFor([&c] {
            c.form->activateWindow();
            return c.form->isActiveWindow();
        }));
        c.memo->setPlainText(QStringLiteral("line"));
        c.memo->setFocus();
        ASSERT_TRUE(c.memo->hasFocus());
        QTest::keyClick(c.memo, Qt::Key_Tab);
        EXPECT_FALSE(c.memo->hasFocus());
        EXPECT_EQ(c.memo->toPlainText().toStdString(), "line");
    }
    for (const auto &c : cases)
        c.form->hide();
}
