// What a screen reader is told about the search fields and the picture buttons.
#include "app/FormBuilder.h"
#include "app/Kestrune.h"
#include "lang/Language.h"
#include "support/WindowFixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

std::string AccessibleName(QWidget *w)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name).toStdString() : "<none>";
}

// Pairs a widget's object name with the accessible name expected, in UTF-8.
struct Named {
    const char *component;
    const char *name;
};

// A missing control ends the whole list, as ASSERT returns from this function; a wrong name is
// noted and the rest still checked.
void ExpectNames(TKestrune &w, const std::vector<Named> &cases)
{
    for (const Named &c : cases) {
        auto *control = w.findChild<QWidget *>(QString::fromLatin1(c.component));
        ASSERT_TRUE(control) << c.component;
        EXPECT_EQ(AccessibleName(control), c.name) << c.component;
    }
}

// A label draws exactly as a label of the same text that names no field.
void ExpectDrawnAsWritten(QLabel *label)
{
    // Shares the label's parent, and with it the inherited style and background. What else shapes
    // the picture is copied below, so a difference can only come from how the text is drawn.
    QLabel twin(label->parentWidget());
    // Plain text with no buddy: "&" and "<" are drawn as the characters they are.
    twin.setTextFormat(Qt::PlainText);
    twin.setText(LabelText(label));
    twin.setGeometry(label->geometry());
    twin.setFont(label->font());
    twin.setAlignment(label->alignment());
    twin.setPalette(label->palette());
    EXPECT_TRUE(label->grab().toImage() == twin.grab().toImage()) << label->objectName().toStdString();
}

} // namespace

TEST(AccessibleNames, EveryFieldIsNamedByItsLabelAndEveryPictureButtonByItsHint)
{
    WindowFixture f;
    f.activate();
    ExpectNames(f.window(),
        {
            {"Edit_Filter", "Filter"},
            {"Edit_Text1", "Text 1"},
            {"Edit_Text2", "Text 2"},
            {"Edit_von", "von :"},
            {"Edit_bis", "bis :"},
            {"EditDate_Created_von", "Suche (Erstellung  von/bis) von"},
            {"EditDate_Created_bis", "Suche (Erstellung  von/bis) bis"},
            {"EditDate_Modified_von", "Suche (letztes Schreiben  von/bis) von"},
            {"EditDate_Modified_bis", "Suche (letztes Schreiben  von/bis) bis"},
            {"Insert_GridZeile", "Zeile einfügen"},
            {"Delete_GridZeile", "Zeile löschen"},
            {"SB_neu_einlesen", "neu einlesen"},
        });
    for (QLabel *label : {f->Label_Filter, f->Label_Text1, f->Label_Text2, f->Label_von, f->Label_bis})
        EXPECT_EQ(label->buddy()->objectName(), label->objectName().replace("Label_", "Edit_"));
}

TEST(AccessibleNames, NamesFollowTheLanguageAndTheLabelsStillShowTheirTextsAsWritten)
{
    WindowFixture f;
    f.activate();
    // Set before the language is chosen, because the language file is written to this folder and
    // looked for there.
    f->ProgramDir = f.tree().root();
    f.tree().file("QZ_VX_EN.NLS",
        "[Page1]\nText_65=File & filter\nText_66=Text &\nText_60=from\nText_61=to &&\n"
        "CB_Created=Created &from/to\nCB_Modified=Written\n[Page2]\nIns=Insert &row\nDel=<b>Delete</b>\n");
    f->CB_Sprache->setCurrentText("EN");
    // One text can serve several fields: "Text &" gives "Text & 1" and "Text & 2", and "to &&"
    // gives both "to && :" and "Written to &&". Ampersands and tags must come through untouched.
    ExpectNames(f.window(),
        {
            {"Edit_Filter", "File & filter"},
            {"Edit_Text1", "Text & 1"},
            {"Edit_Text2", "Text & 2"},
            {"Edit_von", "from :"},
            {"Edit_bis", "to && :"},
            {"EditDate_Created_von", "Created &from/to from"},
            {"EditDate_Modified_bis", "Written to &&"},
            {"Insert_GridZeile", "Insert &row"},
            {"Delete_GridZeile", "<b>Delete</b>"},
        });
    for (QLabel *label : {f->Label_Filter, f->Label_Text1, f->Label_Text2, f->Label_von, f->Label_bis})
        ExpectDrawnAsWritten(label);
    // A mark in a label's text gives its field no shortcut.
    EXPECT_EQ(LabelText(f->Label_Filter), "File & filter");
    // Looks at the text Qt really holds, not at LabelText: a lone "&" left in it would give the
    // buddy field an Alt shortcut.
    EXPECT_TRUE(QKeySequence::mnemonic(f->Label_Filter->text()).isEmpty());
    // Takes no window, so the open file is shared beyond this fixture; it is closed before the
    // tree that holds it goes away.
    CloseLanguageFile();
}
