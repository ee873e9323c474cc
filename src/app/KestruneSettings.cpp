// The settings of section "Def": one table of keys, read at the first
// activation and written at every close in its order.
#include "app/Kestrune.h"

#include "platform/IniFile.h"
#include "platform/Names.h"
#include "search/gui/DriveWidgets.h"
#include "search/gui/QZMultiColumnList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

const QString kDef = QStringLiteral("Def");

// Keys that hold folders: one whose path holds a line break is not stored, so
// no start opens another folder than the one remembered.
const char *const kNameKeys[] = {"Directory", "Vorgabe_ZielDirectory"};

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

// One key of section "Def": its default for a missing key, how its stored text
// restores the control or field, how the control is stored, and whether the
// close writes it.
struct ProfileKey {
    const char *key;
    std::function<QString()> def;
    std::function<void(const QString &)> restore;
    std::function<QString()> store;
    std::function<bool()> written = [] { return true; };
};

// The keys in the order the first activation reads them and the close writes
// them; the program table goes between the last two.
std::vector<ProfileKey> profileKeys(TKestrune &w, QString &directory)
{
    const QString now = storedDate(QDateTime::currentDateTime());
    auto fixed = [](const char *v) { return [v] { return QString::fromLatin1(v); }; };
    auto text = [fixed](const char *key, QLineEdit *e, const char *def) {
        return ProfileKey {
            key, fixed(def), [e](const QString &v) { e->setText(v); }, [e] { return e->text(); }};
    };
    auto date = [now](const char *key, QDateEdit *e) {
        return ProfileKey {key, [now] { return now; },
            [e](const QString &v) {
                const QDate d = dateFromStored(v);
                e->setDate(d.isValid() ? d : QDate::currentDate());
            },
            [e] { return storedDate(e->date()); }};
    };
    auto box = [](const char *key, QCheckBox *b, bool def) {
        return ProfileKey {key, [def] { return storedBool(def); },
            [b, def](const QString &v) { b->setChecked(boolFromStored(v, def)); },
            [b] { return storedBool(b->isChecked()); }};
    };
    tQZMultiColumnList *list = w.NEWMULTICOLUMNLIST;
    auto width = [list](const char *key, int section, int def) {
        return ProfileKey {key, [def] { return QString::number(def); },
            [list, section, def](const QString &v) {
                bool ok = false;
                const int px = v.trimmed().toInt(&ok);
                list->setSectionWidth(section, ok ? px : def);
            },
            [list, section] { return QString::number(list->sectionWidth(section)); }};
    };

    std::vector<ProfileKey> keys = {
        text("Filter", w.Edit_Filter, "*.*"),
        date("EditDate_Created_von", w.EditDate_Created_von),
        date("EditDate_Created_bis", w.EditDate_Created_bis),
        date("EditDate_Modified_von", w.EditDate_Modified_von),
        date("EditDate_Modified_bis", w.EditDate_Modified_bis),
        text("Edit_von", w.Edit_von, ""),
        text("Edit_bis", w.Edit_bis, ""),
        text("Suchbegriff", w.Edit_Text1, ""),
        text("Suchbegriff2", w.Edit_Text2, ""),
        {"Directory", fixed(""), [&directory](const QString &v) { directory = v; },
            [&w] { return w.DirectoryListBox->directory(); }},
        {"Vorgabe_ZielDirectory", [&directory] { return directory; },
            [&w](const QString &v) { w.DefaultTargetDir = v; }, [&w] { return w.DefaultTargetDir; }},
        box("CB_Created_Checked", w.CB_Created, false),
        box("CB_Modified_Checked", w.CB_Modified, false),
        box("CB_Dateiegroesse_Checked", w.CB_Dateigroesse, false),
        // The unit's text replaces the empty selection of its field; only the
        // selected part of the field is stored.
        {"CB_Einheit_SelText", [&w] { return w.CB_Einheit->itemText(0); },
            [&w](const QString &v) {
                const QSignalBlocker block(w.CB_Einheit);
                w.CB_Einheit->setEditText(v);
            },
            [&w] { return w.CB_Einheit->lineEdit()->selectedText(); }},
        box("CB_inSubDirs_Checked", w.CB_inSubDirs, true),
        box("CB_gr_kl_beachten_Checked", w.CB_gr_kl_beachten, false),
        box("CB_Vorgabe_Ort_Checked", w.CB_Vorgabe_Ort, true),
        box("CB_Vorgabe_Details_Checked", w.CB_Vorgabe_Details, true),
        box("CB_Info_suche_Checked", w.CB_Info_suche, false),
        box("CB_Debug_Checked", w.CB_Debug, false),
        box("CB_Extended_Menu_Checked", w.CB_Extended_Menu, true),
        box("CB_erw_Suche_Checked", w.CB_erw_Suche, false),
        {"LW_PageIndex", fixed("0"),
            [&w](const QString &v) {
                bool ok = false;
                const int page = v.trimmed().toInt(&ok);
                w.TabbedNotebook_Laufwerk->setCurrentIndex(ok && page >= 0 && page < 2 ? page : 0);
            },
            [&w] { return QString::number(w.TabbedNotebook_Laufwerk->currentIndex()); }},
        width("MCL_Items0_Width", 0, 340),
        width("MCL_Items1_Width", 1, 130),
        width("MCL_Items2_Width", 2, 130),
        width("MCL_Items3_Width", 3, 130),
        width("MCL_Items4_Width", 4, 50),
        {"CB_Sprache", [&w] { return w.CB_Sprache->currentText(); },
            [&w](const QString &v) {
                const QSignalBlocker block(w.CB_Sprache);
                w.CB_Sprache->setEditText(v);
            },
            [&w] { return w.CB_Sprache->currentText(); }},
    };
    // The name column's width is kept from the last close with details on.
    keys[24].written = [&w] { return w.CB_Vorgabe_Details->isChecked(); };
    return keys;
}

} // namespace

std::unique_ptr<platform::IniFile> TKestrune::OpenProgramIniFile(const QString &path)
{
    auto ini = std::make_unique<platform::IniFile>(path);
    for (const char *key : kNameKeys)
        ini->setNameKey(kDef, QString::fromLatin1(key));
    return ini;
}

QString TKestrune::ReadSettings()
{
    const platform::IniFile &ini = *ProgramIniFile();
    QString directory;
    for (const ProfileKey &k : profileKeys(*this, directory)) {
        const QString key = QString::fromLatin1(k.key);
        k.restore(ini.hasKey(kDef, key) ? ini.readString(kDef, key) : k.def());
        if (key == QLatin1String("CB_Extended_Menu_Checked")) {
            // The menu entry follows the option at every start; the debug
            // option only exists while its box is shown.
            CB_Extended_MenuOnClick();
            if (CB_Debug->isHidden())
                CB_Debug->setChecked(false);
        }
    }
    return directory;
}

namespace {

// The profile error, which the message loop reports. A close that a signal
// asked for has nobody to answer that box; it is told on the error output.
void raiseProfileError(const platform::IniFile &ini, bool closeBySignal)
{
    const std::string message = "Profile write error: " + platform::VisibleName(ini.path()).toStdString();
    if (!closeBySignal)
        throw std::runtime_error(message);
    std::fprintf(stderr, "%s\n", message.c_str());
}

} // namespace

void TKestrune::WriteSettings()
{
    platform::IniFile &ini = *ProgramIniFile();
    // A profile too large to read is left as it is, and the user is told;
    // one that cannot be opened at all runs on the defaults.
    if (ini.tooLarge())
        return raiseProfileError(ini, m_closeBySignal);
    if (!ini.isOpen())
        return;
    QString unused;
    const std::vector<ProfileKey> keys = profileKeys(*this, unused);
    auto write = [&ini](const ProfileKey &k) {
        if (k.written())
            ini.writeString(kDef, QString::fromLatin1(k.key), k.store());
    };
    ini.beginUpdate();
    std::for_each(keys.begin(), keys.end() - 1, write);
    WriteProgramTable();
    write(keys.back());
    if (!ini.endUpdate())
        raiseProfileError(ini, m_closeBySignal);
}
