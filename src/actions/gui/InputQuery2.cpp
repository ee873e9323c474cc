/*
 * Asks for one line of text in a modal dialog of fixed size. InputQuery2 sets Prompt and Value
 * before exec(); the show event then copies them into the controls, and done() copies the typed
 * text back on acceptance. The caller's string is therefore written only after OK. InputBox2
 * builds on this and starts from the default text.
 */
#include "actions/gui/InputQuery2.h"

#include "app/FormBuilder.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kClientWidth = 355;
constexpr int kClientHeight = 135;

} // namespace

tInputQuery2Dialog::tInputQuery2Dialog(QWidget *parent)
    : QDialog(parent)
{
    SetupComponent();
}

void tInputQuery2Dialog::SetupComponent()
{
    setObjectName(QStringLiteral("tInputQuery2Dialog"));
    setFixedSize(kClientWidth, kClientHeight);
    const int h = kClientHeight;
    OkButton = Make<QPushButton>(this, "OkButton", h, 10, 10, 90, 30);
    OkButton->setText(QStringLiteral("&Ok"));
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    CancelButton = Make<QPushButton>(this, "CancelButton", h, 120, 10, 90, 30);
    CancelButton->setText(QStringLiteral("Abbruch"));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    PromptLabel = Make<QLabel>(this, "PromptLabel", h, 10, 90, 330, 20);
    PromptLabel->setWordWrap(true);
    PromptLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // Kept so that a show starts from the designed rectangle; growing the current geometry instead
    // would add a line each time a long prompt is shown.
    m_labelDesign = PromptLabel->geometry();
    Edit = Make<QLineEdit>(this, "Edit", h, 10, 60, 330, 20);
    setTabOrder(Edit, OkButton);
    setTabOrder(OkButton, CancelButton);
}

void tInputQuery2Dialog::SetupShow()
{
    // The label grows upwards, its lower edge stays where it was designed.
    QRect r = m_labelDesign;
    const QFontMetrics fm(PromptLabel->font());
    // A prompt exactly as wide as the label still fits. A wider one adds a single line height,
    // however long it is.
    if (fm.horizontalAdvance(Prompt) > r.width())
        r.setTop(r.top() - fm.height());
    PromptLabel->setGeometry(r);
    PromptLabel->setText(Prompt);
    Edit->setText(Value);
    Edit->setFocus();
}

void tInputQuery2Dialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    SetupShow();
}

void tInputQuery2Dialog::done(int result)
{
    // Both buttons arrive here through accept() and reject(). The field is read before the base
    // class closes the dialog, and a cancelled dialog keeps the Value it was given.
    if (result == QDialog::Accepted)
        Value = Edit->text();
    QDialog::done(result);
}

bool InputQuery2(const QString &caption, const QString &prompt, QString &value)
{
    tInputQuery2Dialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.Prompt = prompt;
    dialog.Value = value;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.Value;
    return true;
}

QString InputBox2(const QString &caption, const QString &prompt, const QString &defaultText)
{
    QString result = defaultText;
    InputQuery2(caption, prompt, result);
    return result;
}
