#pragma once
// The files opened last, newest first, each with the competition and club that were shown
// when it was last closed, kept in the settings file. No widgets: the File menu shows them.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TGvkCustomIniFile;

struct TRecentFile
{
  QString File;
  int Competition = 0;
  QString Club; // ClubText of the club shown when the file was last closed
};

class TRecentFiles
{
public:
  static constexpr int Count = 8;

  explicit TRecentFiles(TGvkCustomIniFile &ini) : FIni(ini) {}

  QList<TRecentFile> Files() const;
  QStringList FileNames() const;
  std::optional<TRecentFile> Find(const QString &file) const;
  // The file goes first (keeping what was remembered of it); the oldest beyond Count go.
  void Remember(const QString &file);
  // What was shown of a listed file; nothing for a file not in the list.
  void RememberShown(const QString &file, int competition, const QString &club);
  void Forget(const QString &file);

private:
  void Write(const QList<TRecentFile> &files);
  TGvkCustomIniFile &FIni;
};
