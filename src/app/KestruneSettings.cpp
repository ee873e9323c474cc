// The settings of section "Def": one table of keys, read at the first
// activation and written at every close in its order.
#include "app/Kestrune.h"

#include "platform/IniFile.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QTabWidget>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

const QString kDef = QStringLiteral("Def");

// Dates are stored as day numbers: 1 January of the year 1 is day 1, the
// fraction is the time of day.
constexpr qint64 kJulianDayOfDayZero = 1721425;

QString storedDate(const QDateTime &dt)
{
    const double day = double(dt.date().toJulianDay() - kJulianDayOfDayZero)
        + dt.time().msecsSinceStartOfDay() / 86400000.0;
    return QString::number(day, 'g', 15);
}

QString storedDate(const QDate &d)
{
    return QString::number(d.toJulianDay() - kJulianDayOfDayZero);
}

// A stored date that does not convert gives an invalid date.
QDate dateFromStored(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 1 || v > 3e6)
        return {};
    return QDate::fromJulianDay(qint64(std::floor(v)) + kJulianDayOfDayZero);
}

QString storedBool(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

bool boolFromStored(const QString &text, bool def)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v != 0 : def;
}

} // namespace

QString TKestrune::ReadSettings()
{
    platform::IniFile &ini = *ProgramIniFile();
    QString directory;
    const QString now = storedDate(QDateTime::currentDateTime());

    auto text = [](QLineEdit *e) { return [e](const QString &v) { e->setText(v); }; };
    auto box = [](QCheckBox *b, bool def) {
        return [b, def](const QString &v) { b->setChecked(boolFromStored(v, def)); };
    };
    auto date = [](QDateEdit *e) {
        return [e](const QString &v) {
            const QDate d = dateFromStored(v);
            e->setDate(d.isValid() ? d : QDate::currentDate());
        };
    };
    auto width = [this](int section, int def) {
        return [this, section, def](const QString &v) {
            bool ok = false;
            const int w = v.trimmed().toInt(&ok);
            NEWMULTICOLUMNLIST->setSectionWidth(section, ok ? w : def);
        };
    };
    auto fixed = [](const char *v) { return [v] { return QString::fromLatin1(v); }; };

    struct Row {
        const char *key;
        std::function<QString()> def;
        std::function<void(const QString &)> restore;
    };
    const std::vector<Row> rows = {
        {"Filter", fixed("*.*"), text(Edit_Filter)},
        {"EditDate_Created_von", [now] { return now; }, date(EditDate_Created_von)},
        {"EditDate_Created_bis", [now] { return now; }, date(EditDate_Created_bis)},
        {"EditDate_Modified_von", [now] { return now; }, date(EditDate_Modified_von)},
        {"EditDate_Modified_bis", [now] { return now; }, date(EditDate_Modified_bis)},
        {"Edit_von", fixed(""), text(Edit_von)},
        {"Edit_bis", fixed(""), text(Edit_bis)},
        {"Suchbegriff", fixed(""), text(Edit_Text1)},
        {"Suchbegriff2", fixed(""), text(Edit_Text2)},
        {"Directory", fixed(""), [&directory](const QString &v) { directory = v; }},
        {"Vorgabe_ZielDirectory", [&directory] { return directory; },
            [this](const QString &v) { DefaultTargetDir = v; }},
        {"CB_Created_Checked", fixed("0"), box(CB_Created, false)},
        {"CB_Modified_Checked", fixed("0"), box(CB_Modified, false)},
        {"CB_Dateiegroesse_Checked", fixed("0"), box(CB_Dateigroesse, false)},
        {"CB_Einheit_SelText", [this] { return CB_Einheit->itemText(0); },
            [this](const QString &v) {
                const QSignalBlocker block(CB_Einheit);
                CB_Einheit->setEditText(v);
            }},
        {"CB_inSubDirs_Checked", fixed("1"), box(CB_inSubDirs, true)},
        {"CB_gr_kl_beachten_Checked", fixed("0"), box(CB_gr_kl_beachten, false)},
        {"CB_Vorgabe_Ort_Checked", fixed("1"), box(CB_Vorgabe_Ort, true)},
        {"CB_Vorgabe_Details_Checked", fixed("1"), box(CB_Vorgabe_Details, true)},
        {"CB_Info_suche_Checked", fixed("0"), box(CB_Info_suche, false)},
        {"CB_Debug_Checked", fixed("0"), box(CB_Debug, false)},
        {"CB_Extended_Menu_Checked", fixed("1"),
            [this](const QString &v) {
                CB_Extended_Menu->setChecked(boolFromStored(v, true));
                CB_Extended_MenuOnClick();
                // The debug option only exists while its box is shown.
                if (CB_Debug->isHidden())
                    CB_Debug->setChecked(false);
            }},
        {"CB_erw_Suche_Checked", fixed("0"), box(CB_erw_Suche, false)},
        {"LW_PageIndex", fixed("0"),
            [this](const QString &v) {
                bool ok = false;
                const int page = v.trimmed().toInt(&ok);
                TabbedNotebook_Laufwerk->setCurrentIndex(ok && page >= 0 && page < 2 ? page : 0);
            }},
        {"MCL_Items0_Width", fixed("340"), width(0, 340)},
        {"MCL_Items1_Width", fixed("130"), width(1, 130)},
        {"MCL_Items2_Width", fixed("130"), width(2, 130)},
        {"MCL_Items3_Width", fixed("130"), width(3, 130)},
        {"MCL_Items4_Width", fixed("50"), width(4, 50)},
        {"CB_Sprache", [this] { return CB_Sprache->currentText(); },
            [this](const QString &v) {
                const QSignalBlocker block(CB_Sprache);
                CB_Sprache->setEditText(v);
            }},
    };
    for (const Row &row : rows) {
        const QString key = QString::fromLatin1(row.key);
        row.restore(ini.hasKey(kDef, key) ? ini.readString(kDef, key) : row.def());
    }
    return directory;
}

void TKestrune::WriteSettings()
{
    platform::IniFile &ini = *ProgramIniFile();
    if (!ini.isOpen())
        return;
    auto b = [](QCheckBox *c) { return storedBool(c->isChecked()); };
    const std::pair<const char *, QString> head[] = {
        {"Filter", Edit_Filter->text()},
        {"EditDate_Created_von", storedDate(EditDate_Created_von->date())},
        {"EditDate_Created_bis", storedDate(EditDate_Created_bis->date())},
        {"EditDate_Modified_von", storedDate(EditDate_Modified_von->date())},
        {"EditDate_Modified_bis", storedDate(EditDate_Modified_bis->date())},
        {"Edit_von", Edit_von->text()},
        {"Edit_bis", Edit_bis->text()},
        {"Suchbegriff", Edit_Text1->text()},
        {"Suchbegriff2", Edit_Text2->text()},
        {"Directory", DirectoryListBox->directory()},
        {"Vorgabe_ZielDirectory", DefaultTargetDir},
        {"CB_Created_Checked", b(CB_Created)},
        {"CB_Modified_Checked", b(CB_Modified)},
        {"CB_Dateiegroesse_Checked", b(CB_Dateigroesse)},
        {"CB_Einheit_SelText", CB_Einheit->lineEdit()->selectedText()},
        {"CB_inSubDirs_Checked", b(CB_inSubDirs)},
        {"CB_gr_kl_beachten_Checked", b(CB_gr_kl_beachten)},
        {"CB_Vorgabe_Ort_Checked", b(CB_Vorgabe_Ort)},
        {"CB_Vorgabe_Details_Checked", b(CB_Vorgabe_Details)},
        {"CB_Info_suche_Checked", b(CB_Info_suche)},
        {"CB_Debug_Checked", b(CB_Debug)},
        {"CB_Extended_Menu_Checked", b(CB_Extended_Menu)},
        {"CB_erw_Suche_Checked", b(CB_erw_Suche)},
        {"LW_PageIndex", QString::number(TabbedNotebook_Laufwerk->currentIndex())},
    };
    ini.beginUpdate();
    for (const auto &[key, value] : head)
        ini.writeString(kDef, QString::fromLatin1(key), value);
    if (CB_Vorgabe_Details->isChecked())
        ini.writeString(
            kDef, QStringLiteral("MCL_Items0_Width"), QString::number(NEWMULTICOLUMNLIST->sectionWidth(0)));
    for (int i = 1; i <= 4; ++i)
        ini.writeString(kDef, QStringLiteral("MCL_Items%1_Width").arg(i),
            QString::number(NEWMULTICOLUMNLIST->sectionWidth(i)));
    WriteProgramTable();
    ini.writeString(kDef, QStringLiteral("CB_Sprache"), CB_Sprache->currentText());
    if (!ini.endUpdate())
        throw std::runtime_error("Profile write error: " + ini.path().toStdString());
}
