#pragma once
// TFEntries, the dialog in which the individual entries of one person are made: one row per
// event the person may enter, with an entry time, the swimmer's best time in the competition's
// course (from the club's results history) and the qualifying times of the person's age
// group. Saving replaces the person's ENTRIES by one ENTRY per row that holds a time.
#include "format/entryRules.h"
#include "format/meetTexts.h"
#include "foundation/widgets/gvkColors.h"
#include "foundation/widgets/gvkForm.h"
#include "times/timesStore.h"

#include <QList>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
class TAquon;
class TAqnObject;
class TGvkEdit;

class TFEntries : public TGvkForm
{
  Q_OBJECT

public:
  // At most this many rows are shown before the rows scroll (at least one is always shown).
  static constexpr int VisibleRowsAtMost = 14;

  TFEntries(TAquon &document, TAqnObject &person, const TNameDisplay &display,
            QWidget *parent = nullptr);
  ~TFEntries() override;

  int RowCount() const { return int(FRows.size()); }
  const TEntryRow &Row(int row) const { return FRows.at(row); }
  TGvkEdit *TimeEdit(int row) const { return FTimeEdits.at(row); }
  QLabel *EventLabel(int row) const { return FEventLabels.at(row); }
  // The sign beside the time field, shown while the time is warned of.
  QLabel *WarningSign(int row) const { return FWarningSigns.at(row); }
  // The qualifying time shown under the 50 or 25 metre column; null when the row has none.
  QLabel *LongCourseLabel(int row) const { return FLongLabels.at(row); }
  QLabel *ShortCourseLabel(int row) const { return FShortLabels.at(row); }
  // The best time shown in the row (its date and meet as tool tip); null when it has none.
  QLabel *BestTimeLabel(int row) const { return FBestLabels.at(row); }
  const std::optional<TBestTime> &BestTime(int row) const { return FBestTimes.at(row); }
  QPushButton *UseBestButton() const { return btnUseBest; }
  // Puts each row's best time into its empty time field; a typed time stays.
  void UseBestTimes();
  int SeparatorCount() const { return FSeparators; }
  QLabel *PersonLabel() const { return lblPerson; }
  QScrollArea *EntriesBox() const { return SbxEntries; }
  QPushButton *SaveButton() const { return btnOk; }
  QPushButton *CancelButton() const { return btnCancel; }
  // A time differs from the one the dialog opened with.
  bool HasChanges() const;
  // Cancel, Escape and the close box ask before typed times are dropped.
  void btnCancelClick();
  void reject() override;

  // The qualifying time a row's entry time is held against: the row's age group's for the
  // competition's pool; 0 when there is none.
  TChron PoolLimit(int row) const;
  // True while the row's typed time misses its qualifying time: the edit then shows the
  // warning colour and sign, and the reason as its tool tip and in its description.
  bool ShowsTimeWarning(int row) const;

  // The row of the event that takes the focus when the dialog shows (the first row when the
  // event has none).
  void SetFocusEvent(const TAqnObject *event) { FFocusEvent = event; }
  // The row of the event; -1 when it has none.
  int RowOfEvent(const TAqnObject *event) const;

  // Puts the times of the person's entries into their rows.
  void FillTimes(const TAqnAbstractObject &person);
  // The entries of the person whose events have no row here.
  std::vector<TAqnObject *> UnshownEntries(const TAqnAbstractObject &person) const;
  // Replaces the person's ENTRIES by the rows' times; the unshown entries stay behind them
  // when keepUnshown is set.
  void WriteEntries(TAqnObject &person, bool keepUnshown) const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void BuildRows(const TAqnAbstractObject &person);
  void LoadBestTimes(const TAqnAbstractObject &person);
  void UpdateUseBestButton();
  void AddRow(const TEntryRow &row);
  void ArrangeColumns();
  void FitHeight();
  void FocusTimeEdit(int row);
  void UpdateTimeWarning(int row);

  TAquon &FDocument;
  const TAqnObject *FCompetition; // that holds the person; null for a person outside one
  std::vector<TEntryRow> FRows;
  std::vector<TChron> FOpenedTimes; // the rows' times when the dialog opened
  QList<TGvkEdit *> FTimeEdits;     // children of the row panel, like every control below
  QList<QLabel *> FEventLabels;
  QList<QLabel *> FWarningSigns;
  QList<QLabel *> FLongLabels;
  QList<QLabel *> FShortLabels;
  QList<QLabel *> FBestLabels;
  std::vector<std::optional<TBestTime>> FBestTimes;
  QList<QWidget *> FSeparatorLines;
  int FSeparators = 0;
  int FRowHeight = 21;
  const TAqnObject *FFocusEvent = nullptr;

  QLabel *lblSchwimmer = nullptr;
  QLabel *lblPerson = nullptr;
  QWidget *pnlTitles = nullptr;
  QLabel *lblEvent = nullptr;
  QLabel *lblTime = nullptr;
  QLabel *lblBest = nullptr;
  QLabel *lblLimitText = nullptr;
  QLabel *lblLimitShort = nullptr;
  QScrollArea *SbxEntries = nullptr;
  QWidget *pnlRows = nullptr;
  QPushButton *btnUseBest = nullptr;
  QPushButton *btnCancel = nullptr;
  QPushButton *btnOk = nullptr;
};

// Shows the dialog for a PERSON in a competition of the document; 1 saved, 2 cancelled
// (EditEntries of the editor's dialogs). Entries for events without a row (finals, events the
// person no longer may enter) are dropped only when the user agrees.
// With an event, its row has the focus when the dialog opens.
int ExecEntriesDialog(TAquon &document, TAqnObject &person, const TNameDisplay &display,
                      const TAqnObject *focusEvent = nullptr);
// Shows a typed entry time in the warning colour, with the reason as tool tip and in the
// accessible description (after the qualifying time, when there is one), when nobody
// swims the race distance (0: not known) in that time, or when it is slower than the
// qualifying time (a limit of 0 is none). The sign, when given, shows beside a warned time
// with the same reason, so that the warning is not told by colour alone.
void ShowEntryTimeWarning(TGvkEdit &edit, TChron limit, int raceDistance,
                          const QString &poolMeasure, QLabel *sign = nullptr);
// The hidden warning sign for a time field (ShowEntryTimeWarning shows it).
QLabel *NewWarningSign(QWidget *parent, const QString &name);
// The line that names such an entry in the question: event, stage and time.
QString UnshownEntryText(const TAquon &document, const TAqnAbstractObject &entry);
