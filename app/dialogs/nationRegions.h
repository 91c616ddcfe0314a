#pragma once
// The built-in table of nations with their regions and states, which the club and person
// dialogs offer as look-up lists. One instance serves the whole run; it keeps the regions
// and states of the nation last asked for.
#include <QString>
#include <QStringList>
#include <memory>

class TGvkEdit;
class TGvkMemIniFile;

class TNationRegions
{
public:
  TNationRegions();
  ~TNationRegions();
  TNationRegions(const TNationRegions &) = delete;
  TNationRegions &operator=(const TNationRegions &) = delete;

  // Replace the edit's look-up list by "code - name" lines keyed by code, in table order.
  // An empty nation means the default nation.
  void FillNations(TGvkEdit &edit) const;
  void FillRegions(TGvkEdit &edit, const QString &nation);
  void FillStates(TGvkEdit &edit, const QString &nation);

  // The "code=name" lines, for tests and callers that list them elsewhere.
  const QStringList &Nations() const { return FNations; }
  QStringList Regions(const QString &nation);
  QStringList States(const QString &nation);
  const QString &CurrentNation() const { return FCurrentNation; }

private:
  // A nation without a regions section uses its states as regions.
  void LoadNation(const QString &nation);

  QString FCurrentNation;
  QStringList FNations;
  QStringList FStates;
  QStringList FRegions;
  QString FDefaultNation;
  std::unique_ptr<TGvkMemIniFile> FData;
};

// The program-wide table, read from the program's resources on first use.
TNationRegions &NationRegions();
