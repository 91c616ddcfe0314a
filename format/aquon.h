#pragma once
// One Aquon document in memory: it owns the element tree, loads it through the reader,
// keeps the errors and warnings found while loading, indexes every competition and
// answers the look-ups and display names that dialogs and reports need.
#include "format/aqnElements.h"
#include "format/aqnIndex.h"
#include "format/aqnParser.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;

class TAquon
{
public:
  explicit TAquon(std::unique_ptr<TAqnObject> root = nullptr);
  ~TAquon();
  TAquon(const TAquon &) = delete;
  TAquon &operator=(const TAquon &) = delete;

  // The tree, or null; owned by the document.
  TAqnObject *Root() const { return FRoot.get(); }
  void SetRoot(std::unique_ptr<TAqnObject> root);
  std::unique_ptr<TAqnObject> TakeRoot();

  // The name part (no directory) of the last loaded file.
  const QString &FileName() const { return FFileName; }
  const QStringList &Errors() const { return FErrors; }
  const QStringList &Warnings() const { return FWarnings; }
  // The file came from a scrambled container (the older Dunelle form, which is only read).
  bool IsDunelle() const { return FIsDunelle; }

  // What loading may unpack; the program reads them from its settings once
  // (ReadLimitsFromSettings) and hands them here.
  const TAqnReadLimits &ReadLimits() const { return FReadLimits; }
  void SetReadLimits(const TAqnReadLimits &limits) { FReadLimits = limits; }

  // Empties the message lists and the index and destroys the tree.
  void Clear();
  // "Line %d: %s", or the bare message for line 0.
  void AddMessage(const QString &message, int line, TAqnMessageKind kind);
  // Replaces the tree by the file's; problems go to the message lists. The caller uses
  // the tree only when Errors is empty.
  void LoadFromFile(const QString &fileName, const TAqnProgress &progress = {});
  // The same for a plain Aquon text on a device open for reading.
  void LoadFromDevice(QIODevice &device, const QString &fileName,
                      const TAqnProgress &progress = {});

  // ---- Document, index and look-ups (aqnIndex.cpp)

  // A fresh tree: AQUON with the written format version and our creator record.
  void NewDocument(const QString &productName, const QString &version);
  // Root exists and has COMPETITIONS.
  bool HasCompetitions() const;
  // Adds the defaults (PL, PM, TI; DISCNT, SEX, TYPE of events), indexes events, age
  // groups and persons of every competition, reports duplicate ids as errors and sets
  // the entry and result flags. Runs once per tree.
  void BuildIndex();
  bool Indexed() const { return FIndexed; }
  // Member `index` of COMPETITIONS; null when there is none.
  TAqnObject *CompetitionAt(int index) const;
  // The COMPETITION that holds element (the competition itself included); null for none.
  static const TAqnObject *CompetitionHolding(const TAqnAbstractElement &element);
  // Year of the latest period date of the competition; 0 when there is none.
  static int CompetitionYear(const TAqnAbstractObject &competition);
  // PM of the competition; "m" when empty.
  static QString PoolMeasure(const TAqnAbstractObject &competition);

  // The index of competition i (one per child of COMPETITIONS); empty when there is no
  // such competition or the tree is not indexed.
  const TAqnCompetitionIndex &IndexOf(int competition) const;
  int MaxPersonId(int competition) const { return IndexOf(competition).MaxPersonId; }

  // The number of the competition (member of COMPETITIONS) that holds element, the
  // competition itself included; -1 when it lies in none.
  int CompetitionOf(const TAqnAbstractElement &element) const;
  // Look-ups in competition number `competition`; null when there is no such element.
  TAqnObject *PersonById(int competition, int id) const;
  TAqnObject *EventById(int competition, int id) const;
  // The first event of an entry stage (TYPE "TIM" or "PRE") with that NUM, in index order.
  TAqnObject *EventByNumber(int competition, int number) const;
  // Gives the person the next id of competition number `competition` and indexes it; the
  // caller adds the element to the tree. An id is never handed out twice while the tree is
  // open. Throws EGvkAssertion when there is no such competition.
  void AddPerson(int competition, TAqnObject &person);
  void RemovePersonId(int competition, int id);
  // Undo and redo put other person objects in the tree: these take the persons of a club
  // out of and into the index of competition `competition`. The next id handed out stays
  // above every id the competition had.
  void UnindexClubPersons(int competition, const TAqnAbstractObject &club);
  void IndexClubPersons(int competition, const TAqnAbstractObject &club);

  // Display names, with the pool measure and the year of the competition that holds the
  // event or age group (metres and no year for an element outside a competition).
  static QString EventName(const TAqnAbstractObject &event,
                           const TAqnAbstractObject *cat = nullptr);
  static QString AgeGroupText(const TAqnAbstractObject *cat);
  static QString SexText(const TAqnAbstractObject &element);
  static QString EntrantName(const TAqnAbstractObject &element, bool withSex);

  // Ids 1, 2, 3, ... for every RELAY of every club of every competition, in tree order.
  void RenumberRelays();
  // Format version and creator of the document, on two lines.
  QString FileInfoText() const;

private:
  void ResetIndex();
  void IndexCompetition(TAqnCompetitionIndex &index, TAqnObject &competition);
  void IndexEvents(TAqnCompetitionIndex &index, TAqnObject &competition);
  void IndexPersons(TAqnCompetitionIndex &index, TAqnObject &competition);

  std::unique_ptr<TAqnObject> FRoot;
  QString FFileName;
  QStringList FWarnings;
  QStringList FErrors;
  bool FIsDunelle = false;
  TAqnReadLimits FReadLimits;

  std::vector<TAqnCompetitionIndex> FIndex; // one per child of COMPETITIONS
  bool FIndexed = false;
};

// A new CONSTRUCTOR record naming the program and its maker (not added anywhere).
std::unique_ptr<TAqnObject> CreateCreatorRecord(const QString &productName, const QString &version);
