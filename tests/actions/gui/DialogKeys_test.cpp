// Enter and Escape in the program's OK / Cancel dialogs: Enter in a field is
// the OK button, Escape is the cancel button.
#include "actions/gui/Dialog_Loeschen.h"
#include "actions/gui/Dialog_speichern.h"
#include "actions/gui/Dialog_umbenennen.h"
#include "actions/gui/InputQuery2.h"
#include "app/Forms.h"
#include "search/gui/DriveWidgets.h"
#include "support/WindowFixture.h"

#include <QLabel>
#include <QLineEdit>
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
