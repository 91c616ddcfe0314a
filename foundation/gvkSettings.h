#pragma once
// Every setting of the program's settings file (SettingsFile()), by the form or service it
// belongs to: its section, key, stored form and default. Code reads and writes a setting
// only through these names, so a key is spelt once and two readers cannot disagree on its
// default.
//
// Where a section or key is computed at run time (a form's name as its section, numbered
// keys), the function below that computes it is the one place that knows how.
//
// The names are those of the files that earlier versions wrote; they must not change.
#include "foundation/gvkIniFiles.h"

#include <QLatin1StringView>
#include <QObject>
#include <QString>

#include <type_traits>
#include <vector>

// The default of a multi-line text (stored as a count key and one key per line).
struct TSettingLines
{
  QLatin1StringView Text;
};

// One setting: the value type T is int, bool, QLatin1StringView (a one-line text, read as a
// QString) or TSettingLines. Name is QString for a setting whose section or key is computed.
template <typename T, typename Name = QLatin1StringView> struct TSetting
{
  Name Section;
  Name Key;
  T Default;
};

// A setting whose section or key is computed at run time.
template <typename T> using TComputedSetting = TSetting<T, QString>;

// The type a setting reads as and is written from.
template <typename T>
using TSettingValue =
    std::conditional_t<std::is_same_v<T, QLatin1StringView> || std::is_same_v<T, TSettingLines>,
                       QString, T>;

namespace Settings {

using namespace Qt::Literals::StringLiterals;

// The language manager and its selection form.
namespace Language {
inline constexpr QLatin1StringView Section = "Config"_L1;
// -1: not chosen yet, the locale decides and the selection form is shown at start.
inline constexpr TSetting<int> Screen{Section, "lbxLanguage"_L1, -1};
// -1 stands for "as the screen language", which the reader passes as its default.
inline constexpr TSetting<int> Print{Section, "lbxPrnLanguage"_L1, -1};
inline constexpr TSetting<int> Help{Section, "lbxHlpLanguage"_L1, -1};
} // namespace Language

// The main window.
namespace Editor {
inline constexpr QLatin1StringView Section = "main"_L1;
// A copy for one dedicated meet beside the program (no file association question).
inline constexpr TSetting<bool> LenEvent{Language::Section, "IsLenEvent"_L1, false};
inline constexpr TSetting<int> Page{Section, "pgcMain"_L1, 2}; // the help page
// The folders of the last open and save dialogs; the program's folder when not set, which
// the reader passes as its default.
inline constexpr TSetting<QLatin1StringView> OpenFolder{Section, "openPath"_L1, {}};
inline constexpr TSetting<QLatin1StringView> SaveFolder{Section, "savePath"_L1, {}};
inline constexpr TSetting<bool> ShowTips{Section, "ActShowTips"_L1, true};
// Two persistent controls of the window, whose object names are their keys; also read by
// programs that show names without the window.
inline constexpr TSetting<int> NameOrder{Section, "CBSwNameOrder"_L1, 0}; // 1: first name first
inline constexpr TSetting<bool> NameUpperCase{Section, "ChkNameUpperCase"_L1, false};
inline constexpr TSetting<bool> AskRegisterExtension{"Files"_L1, "AskRegExtension"_L1, true};

// The recent files menu: entries numbered from 1, each a file, the competition and the club
// selected when it was closed. The section is rewritten whole.
inline constexpr QLatin1StringView RecentSection = "RecentFiles"_L1;
TComputedSetting<QLatin1StringView> RecentFile(int number);
TComputedSetting<int> RecentCompetition(int number);
TComputedSetting<QLatin1StringView> RecentClub(int number);
} // namespace Editor

// Every form (TGvkForm): its placement, under the form's object name.
namespace Forms {
inline constexpr QLatin1StringView PlacementSection = "Windows"_L1;
TComputedSetting<QLatin1StringView> Placement(const QString &formName);
} // namespace Forms

// Reading meet files.
namespace Reading {
// Megabytes a meet's archive entry may unpack to.
inline constexpr TSetting<int> MaxEntryMB{"Special"_L1, "MaxEntryMB"_L1, 256};
} // namespace Reading

// The best times store.
namespace Times {
// The months before a competition in which swims count.
inline constexpr TSetting<int> WindowMonths{"Times"_L1, "WindowMonths"_L1, 12};
} // namespace Times

// The online services.
namespace Update {
// Empty: the built-in address.
inline constexpr TSetting<QLatin1StringView> BaseUrl{"Update"_L1, "BaseURL"_L1, {}};
} // namespace Update

// The print dialogs and the preview, shared by every report.
namespace Printer {
inline constexpr QLatin1StringView Section = "Printer"_L1;
// Empty: the system's current printer, which the reader passes as its default.
inline constexpr TSetting<QLatin1StringView> Current{Section, "Current"_L1, {}};
inline constexpr TSetting<QLatin1StringView> PdfFolder{Section, "PdfDir"_L1, {}};
inline constexpr TSetting<QLatin1StringView> HtmlFolder{Section, "HtmlDir"_L1, {}};
inline constexpr TSetting<int> PreviewPercent{Section, "PreviewProzent"_L1, 100};
} // namespace Printer

// A report's page layout, in the report's own section (its dialog's FormSection unless the
// report names one).
namespace Report {
// "None": never saved, the document's defaults hold.
TComputedSetting<QLatin1StringView> Margin(const QString &section);
TComputedSetting<QLatin1StringView> Fonts(const QString &section);
TComputedSetting<TSettingLines> LeftFoot(const QString &section);
TComputedSetting<TSettingLines> CenterFoot(const QString &section);
TComputedSetting<TSettingLines> RightFoot(const QString &section);
TComputedSetting<TSettingLines> Images(const QString &section);
} // namespace Report

// The two meet reports' sections and their options, persistent controls named by their keys.
namespace EntriesReport {
inline constexpr QLatin1StringView Section = "TdlgPrnEntries"_L1;
// 0: every club, 1: the selected club; the dialog's default depends on the meet.
inline constexpr TSetting<int> Clubs{Section, "rgClubs"_L1, 0};
} // namespace EntriesReport
namespace EventsReport {
inline constexpr QLatin1StringView Section = "TdlgPrnEvents"_L1;
inline constexpr TSetting<bool> DoFinals{Section, "chkDoFinals"_L1, false};
inline constexpr TSetting<bool> DoCategoryDetails{Section, "chkDoCatDetails"_L1, false};
} // namespace EventsReport

} // namespace Settings

// The section of a form's own settings when it names none: its class name.
QString FormSection(const QObject &form);
// The key of a persistent control (IIniPersistent) in its form's section: its object name.
QString ControlKey(const QObject &control);

// One entry of the registry, for checks over every setting with a fixed section and key.
enum class TSettingForm
{
  Integer,
  Bool,
  String,
  Lines
};
struct TSettingInfo
{
  QString Section;
  QString Key;
  TSettingForm Form;
  QString Default; // as stored
};
// Every setting above whose section and key are fixed.
const std::vector<TSettingInfo> &AllSettings();

// Reads a setting with its own default, or with one the running program computes.
template <typename T, typename Name>
TSettingValue<T> ReadSetting(const TGvkCustomIniFile &ini, const TSetting<T, Name> &setting,
                             const TSettingValue<T> &fallback)
{
  if constexpr (std::is_same_v<T, int>)
    return ini.ReadInteger(setting.Section, setting.Key, fallback);
  else if constexpr (std::is_same_v<T, bool>)
    return ini.ReadBool(setting.Section, setting.Key, fallback);
  else if constexpr (std::is_same_v<T, TSettingLines>)
    return ini.ReadText(setting.Section, setting.Key, fallback);
  else
    return ini.ReadString(setting.Section, setting.Key, fallback);
}

template <typename T, typename Name>
TSettingValue<T> ReadSetting(const TGvkCustomIniFile &ini, const TSetting<T, Name> &setting)
{
  if constexpr (std::is_same_v<T, TSettingLines>)
    return ReadSetting(ini, setting, QString(setting.Default.Text));
  else
    return ReadSetting(ini, setting, TSettingValue<T>(setting.Default));
}

template <typename T, typename Name>
void WriteSetting(TGvkCustomIniFile &ini, const TSetting<T, Name> &setting,
                  const TSettingValue<T> &value)
{
  if constexpr (std::is_same_v<T, int>)
    ini.WriteInteger(setting.Section, setting.Key, value);
  else if constexpr (std::is_same_v<T, bool>)
    ini.WriteBool(setting.Section, setting.Key, value);
  else if constexpr (std::is_same_v<T, TSettingLines>)
    ini.WriteText(setting.Section, setting.Key, value);
  else
    ini.WriteString(setting.Section, setting.Key, value);
}
