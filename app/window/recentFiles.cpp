/*
 * Keeps the recent-file list in the settings file. Every change reads the whole list from keys
 * numbered 1 to Count, edits it in memory and writes it back whole through Write. Files skips
 * empty slots, so a gap closes on the next write.
 */
#include "app/window/recentFiles.h"

#include "foundation/gvkIniFiles.h"
#include "foundation/gvkSettings.h"

#include <algorithm>

namespace {

qsizetype IndexOfFile(const QList<TRecentFile> &files, const QString &file)
{
  const auto at = std::find_if(files.begin(), files.end(),
                               [&file](const TRecentFile &recent) { return recent.File == file; });
  // Gives the index of the first exact match, or -1 when the file is absent.
  return at == files.end() ? -1 : at - files.begin();
}

} // namespace

QList<TRecentFile> TRecentFiles::Files() const
{
  QList<TRecentFile> files;
  for (int i = 1; i <= Count; ++i) {
    const QString file = ReadSetting(FIni, Settings::Editor::RecentFile(i));
    if (!file.isEmpty())
      files.append({file, ReadSetting(FIni, Settings::Editor::RecentCompetition(i)),
                    ReadSetting(FIni, Settings::Editor::RecentClub(i))});
  }
  return files;
}

QStringList TRecentFiles::FileNames() const
{
  QStringList names;
  for (const TRecentFile &recent : Files())
    names.append(recent.File);
  return names;
}

std::optional<TRecentFile> TRecentFiles::Find(const QString &file) const
{
  const QList<TRecentFile> files = Files();
  const qsizetype at = IndexOfFile(files, file);
  return at < 0 ? std::nullopt : std::optional<TRecentFile>(files[at]);
}

void TRecentFiles::Remember(const QString &file)
{
  QList<TRecentFile> files = Files();
  const qsizetype at = IndexOfFile(files, file);
  // An existing entry is moved to the front with its competition and club kept, so A,B,C
  // remembering C gives C,A,B. A new file starts with competition 0 and no club.
  files.prepend(at >= 0 ? files.takeAt(at) : TRecentFile{file, 0, QString()});
  Write(files);
}

void TRecentFiles::RememberShown(const QString &file, int competition, const QString &club)
{
  QList<TRecentFile> files = Files();
  const qsizetype at = IndexOfFile(files, file);
  if (at < 0)
    return;
  files[at].Competition = competition;
  files[at].Club = club;
  Write(files);
}

void TRecentFiles::Forget(const QString &file)
{
  QList<TRecentFile> files = Files();
  if (const qsizetype at = IndexOfFile(files, file); at >= 0) {
    files.removeAt(at);
    Write(files);
  }
}

void TRecentFiles::Write(const QList<TRecentFile> &files)
{
  FIni.Update([&] {
    // Erasing first drops keys of slots no longer used, so a list shrinking from 8 to 7 leaves no
    // stale slot 8.
    FIni.EraseSection(Settings::Editor::RecentSection);
    // Stops at Count, so a ninth file pushed in front by Remember drops the oldest.
    for (int i = 0; i < files.size() && i < Count; ++i) {
      WriteSetting(FIni, Settings::Editor::RecentFile(i + 1), files[i].File);
      WriteSetting(FIni, Settings::Editor::RecentCompetition(i + 1), files[i].Competition);
      WriteSetting(FIni, Settings::Editor::RecentClub(i + 1), files[i].Club);
    }
  });
}
