/*
 * Holds the built-in nation table, read once from a resource ini into memory when the instance is
 * built. The nation list is read at once; a nation's states and regions are read on demand and
 * kept until another nation is asked for. FillLookup turns "code=name" lines into look-up entries
 * for an edit, and NationRegions hands out the single shared instance.
 */
#include "app/dialogs/nationRegions.h"

#include "foundation/gvkIniFiles.h"
#include "foundation/widgets/gvkEdit.h"

namespace {

const QString ResourceName = QStringLiteral(":/GVKNATIONREGIONSTATEDATA");

void FillLookup(TGvkEdit &edit, const QStringList &lines)
{
  edit.ClearLookup();
  for (const QString &line : lines) {
    // With no '=', indexOf gives -1, so left and mid both return the whole line: "ABC" becomes
    // code "ABC" shown as "ABC - ABC".
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    const QString code = line.left(equals);
    // A later line with the same code replaces the earlier display text.
    edit.AddLookup(code, code + QStringLiteral(" - ") + line.mid(equals + 1));
  }
}

} // namespace

TNationRegions::TNationRegions()
{
  // The table is linked into this static library; make sure its resource is registered.
  Q_INIT_RESOURCE(nations);
  FData = std::make_unique<TGvkMemIniFile>(TGvkMemIniFile::TResource{ResourceName});
  FData->ReadSectionValues(QStringLiteral("NATIONS"), FNations);
}

TNationRegions::~TNationRegions() = default;

void TNationRegions::FillNations(TGvkEdit &edit) const
{
  FillLookup(edit, FNations);
}

void TNationRegions::FillRegions(TGvkEdit &edit, const QString &nation)
{
  FillLookup(edit, Regions(nation));
}

void TNationRegions::FillStates(TGvkEdit &edit, const QString &nation)
{
  FillLookup(edit, States(nation));
}

QStringList TNationRegions::Regions(const QString &nation)
{
  LoadNation(nation);
  return FRegions;
}

QStringList TNationRegions::States(const QString &nation)
{
  LoadNation(nation);
  return FStates;
}

void TNationRegions::LoadNation(const QString &nation)
{
  // An empty nation falls back to FDefaultNation; if that is empty too, nothing is read and both
  // lists end up empty.
  const QString wanted = nation.isEmpty() ? FDefaultNation : nation;
  // Asking again for the same nation reuses the lists without reading the table.
  if (wanted == FCurrentNation)
    return;
  FStates.clear();
  FRegions.clear();
  if (!wanted.isEmpty()) {
    FData->ReadSectionValues(QStringLiteral("STATES_") + wanted, FStates);
    FData->ReadSectionValues(QStringLiteral("REGIONS_") + wanted, FRegions);
  }
  // A nation with only a STATES_ section therefore offers the same lines as regions and as states.
  if (FRegions.isEmpty())
    FRegions = FStates;
  FCurrentNation = wanted;
}

TNationRegions &NationRegions()
{
  // Built on the first call and kept for the rest of the run.
  static TNationRegions table;
  return table;
}
