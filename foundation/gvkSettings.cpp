/*
 * Builds the settings whose section or key depends on a run-time value, such as numbered
 * recent-file keys, a form's placement and a report's layout keys in its own section. It also
 * builds a registry of every fixed setting with its default rendered as the settings file stores
 * it. FormSection and ControlKey derive a form's section and a control's key from Qt object data.
 */
#include "foundation/gvkSettings.h"

#include <QMetaObject>

namespace Settings {

namespace Editor {

TComputedSetting<QLatin1StringView> RecentFile(int number)
{
  // For number 3 this gives key "File3" in the "RecentFiles" section, with an empty default.
  return {RecentSection, QStringLiteral("File%1").arg(number), {}};
}

TComputedSetting<int> RecentCompetition(int number)
{
  return {RecentSection, QStringLiteral("Competition%1").arg(number), 0};
}

TComputedSetting<QLatin1StringView> RecentClub(int number)
{
  return {RecentSection, QStringLiteral("Club%1").arg(number), {}};
}

} // namespace Editor

namespace Forms {

TComputedSetting<QLatin1StringView> Placement(const QString &formName)
{
  return {PlacementSection, formName, {}};
}

} // namespace Forms

namespace Report {

TComputedSetting<QLatin1StringView> Margin(const QString &section)
{
  // The default "None" means the layout was never saved, so the document's defaults apply.
  return {section, QStringLiteral("PrnMargin"), "None"_L1};
}

TComputedSetting<QLatin1StringView> Fonts(const QString &section)
{
  return {section, QStringLiteral("PrnFonts"), "None"_L1};
}

TComputedSetting<TSettingLines> LeftFoot(const QString &section)
{
  return {section, QStringLiteral("PrnLeftFoot"), {}};
}

TComputedSetting<TSettingLines> CenterFoot(const QString &section)
{
  return {section, QStringLiteral("PrnCenterFoot"), {}};
}

TComputedSetting<TSettingLines> RightFoot(const QString &section)
{
  return {section, QStringLiteral("PrnRightFoot"), {}};
}

TComputedSetting<TSettingLines> Images(const QString &section)
{
  return {section, QStringLiteral("PrnImgList"), {}};
}

} // namespace Report

} // namespace Settings

QString FormSection(const QObject &form)
{
  // The meta-object reports the most derived class, so a subclass of a form gets its own section
  // under its own class name.
  return QString::fromLatin1(form.metaObject()->className());
}

QString ControlKey(const QObject &control)
{
  // An unnamed control gets an empty key.
  return control.objectName();
}

namespace {

// The stored form of the default, as the file class writes that type.
template <typename T> TSettingInfo Info(const TSetting<T> &setting)
{
  // The branches are chosen at compile time, so each TSetting type produces only its own
  // conversion. A bool default is stored as "1" or "0", and an int as its decimal text.
  if constexpr (std::is_same_v<T, int>)
    return {setting.Section, setting.Key, TSettingForm::Integer, QString::number(setting.Default)};
  else if constexpr (std::is_same_v<T, bool>)
    return {setting.Section, setting.Key, TSettingForm::Bool,
            setting.Default ? QStringLiteral("1") : QStringLiteral("0")};
  else if constexpr (std::is_same_v<T, TSettingLines>)
    return {setting.Section, setting.Key, TSettingForm::Lines, setting.Default.Text};
  else
    return {setting.Section, setting.Key, TSettingForm::String, setting.Default};
}

} // namespace

const std::vector<TSettingInfo> &AllSettings()
{
  using namespace Settings;
  // Built on the first call and kept for the program's life; later calls return the same vector.
  static const std::vector<TSettingInfo> all = {
      Info(Language::Screen),
      Info(Language::Print),
      Info(Language::Help),
      Info(Editor::LenEvent),
      Info(Editor::Page),
      Info(Editor::OpenFolder),
      Info(Editor::SaveFolder),
      Info(Editor::ShowTips),
      Info(Editor::NameOrder),
      Info(Editor::NameUpperCase),
      Info(Editor::AskRegisterExtension),
      Info(Reading::MaxEntryMB),
      Info(Times::WindowMonths),
      Info(Update::BaseUrl),
      Info(Printer::Current),
      Info(Printer::PdfFolder),
      Info(Printer::HtmlFolder),
      Info(Printer::PreviewPercent),
      Info(EntriesReport::Clubs),
      Info(EventsReport::DoFinals),
      Info(EventsReport::DoCategoryDetails),
  };
  return all;
}
