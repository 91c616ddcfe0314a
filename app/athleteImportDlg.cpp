#include "app/athleteImportDlg.h"

#include "app/editorTexts.h"
#include "format/aqnElements.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkDialogs.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

constexpr int SummaryText = 81;
// "No row can be imported" with the problem of most rows; fields: most rows, every row.
constexpr int NothingToImportText = 104;
constexpr int NotUtf8LinesText = 111;
constexpr int NotUtf8LinesShown = 10; // more are summed up as "..."

// "3, 7, 12" of the lines where bytes that were not UTF-8 were replaced.
QString LineList(const QList<int> &lines)
{
  QStringList texts;
  for (qsizetype i = 0; i < lines.size() && i < NotUtf8LinesShown; ++i)
    texts.append(QString::number(lines[i]));
  if (lines.size() > NotUtf8LinesShown)
    texts.append(QStringLiteral("..."));
  return texts.join(QStringLiteral(", "));
}
constexpr int OpenCaptionText = 84;
constexpr int NoRowsText = 85;
constexpr int UnreadableText = 86;
constexpr int ColumnCaptionsText = 87;
const QString FileFilter = QStringLiteral("CSV (*.csv *.txt *.tsv *.CSV *.TXT *.TSV);;"
                                          "All files (*.*) (*)");
// A skipped row stands out in the warning colour of the program's edits.
const QColor SkippedRowColor(255, 220, 220);

QTableWidgetItem *ReadOnlyItem(const QString &text)
{
  auto *item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

// A field's text on one line: a line break inside a field would make the row tall.
QString OneLine(QString text)
{
  return text.replace(QLatin1String("\r\n"), QStringLiteral(" ⏎ "))
      .replace(QLatin1Char('\n'), QStringLiteral(" ⏎ "));
}

// The problem text of the first row with the problem most rows have; every tells whether each
// row has that problem.
QString MostCommonProblem(const QList<TAthleteRow> &rows, bool &every)
{
  every = false;
  std::map<TImportProblem, int> counts;
  for (const TAthleteRow &row : rows)
    if (row.Problem != TImportProblem::None)
      ++counts[row.Problem];
  if (counts.empty())
    return {};
  const auto most =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto &a, const auto &b) { return a.second < b.second; });
  every = most->second == rows.size();
  for (const TAthleteRow &row : rows)
    if (row.Problem == most->first)
      return ProblemText(row);
  return {};
}

QString SummaryOf(const TImportSummary &summary)
{
  return FormatLanguageText(GetLanguage().GetText('E', SummaryText),
                            {summary.Added, summary.Updated, summary.Skipped});
}

} // namespace

TFAthleteImport::TFAthleteImport(TAthleteImport &athletes, const TAqnObject &club,
                                 const QString &fileName, QWidget *parent)
    : TEditForm(parent), FAthletes(athletes), FClub(club)
{
  setObjectName(QStringLiteral("FAthleteImport"));
  setWindowTitle(QStringLiteral("Schwimmer importieren"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);

  lblFile = new QLabel(QDir::toNativeSeparators(fileName), this);
  lblFile->setObjectName(QStringLiteral("lblFile"));
  lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblClub = new QLabel(club.GetText(aqtNAME), this);
  lblClub->setObjectName(QStringLiteral("lblClub"));
  auto *grid = new QGridLayout;
  grid->addWidget(NewBuddyLabel(this, QStringLiteral("LFile"), QStringLiteral("Datei:"), nullptr),
                  0, 0);
  grid->addWidget(lblFile, 0, 1);
  grid->addWidget(NewBuddyLabel(this, QStringLiteral("LClub"), QStringLiteral("Verein:"), nullptr),
                  1, 0);
  grid->addWidget(lblClub, 1, 1);
  grid->setColumnStretch(1, 1);

  const QStringList header = athletes.Header();
  grdRows = new QTableWidget(this);
  grdRows->setObjectName(QStringLiteral("grdRows"));
  grdRows->setColumnCount(FirstFileColumn + athletes.ColumnCount());
  grdRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdRows->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdRows->verticalHeader()->setDefaultSectionSize(grdRows->fontMetrics().height() + 8);
  QStringList captions = {GetLanguage().GetText('E', ColumnCaptionsText, 1),
                          GetLanguage().GetText('E', ColumnCaptionsText, 2)};
  captions += header;
  grdRows->setHorizontalHeaderLabels(captions);
  // The form opens at least 640 wide; on a small screen the table shrinks and scrolls.
  grdRows->setMinimumSize(320, 120);

  // The column choices stand above the table's columns, in a row of their own.
  QStringList fieldNames;
  for (int field = 0; field < AthleteFieldCount; ++field)
    fieldNames.append(AthleteFieldName(TAthleteField(field)));
  for (int column = 0; column < athletes.ColumnCount(); ++column) {
    auto *choice = new TGvkComboBox(grdRows);
    choice->setObjectName(QStringLiteral("CBColumn%1").arg(column + 1));
    choice->SetStyle(TComboStyle::csDropDownList);
    choice->SetItems(fieldNames);
    choice->SetItemIndex(int(athletes.Mapping().at(column)));
    connect(choice, &QComboBox::activated, this, [this, column] { ColumnChoiceChange(column); });
    FColumnChoices.append(choice);
  }
  grdRows->setRowCount(1);
  for (int column = 0; column < FColumnChoices.size(); ++column)
    grdRows->setCellWidget(0, FirstFileColumn + column, FColumnChoices[column]);

  lblSummary = new QLabel(this);
  lblSummary->setObjectName(QStringLiteral("lblSummary"));
  QFont bold = lblSummary->font();
  bold.setBold(true);
  lblSummary->setFont(bold);
  lblSummary->setWordWrap(true); // a reason for skipping every row can be long
  QHBoxLayout *buttons = NewButtonRow();
  buttons->insertWidget(0, lblSummary, 1);
  // The summary takes the room beside the buttons: with the row's stretch beside it, a long
  // reason wrapped into a narrow column of many lines.
  delete buttons->takeAt(1);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(grdRows, 1);
  layout->addLayout(buttons);

  FormLoaded();
  ShowFileRows();
  ShowRows();
  FitToColumns();
}

void TFAthleteImport::FitToColumns()
{
  // As wide as the table's columns, while the screen has room; beyond it the table scrolls.
  const int tableWidth = grdRows->verticalHeader()->width() +
                         grdRows->horizontalHeader()->length() + 2 * grdRows->frameWidth() +
                         grdRows->verticalScrollBar()->sizeHint().width();
  const QMargins margins = layout()->contentsMargins();
  int width = std::max(640, tableWidth + margins.left() + margins.right());
  if (const QScreen *shown = screen())
    width = std::min(width, shown->availableGeometry().width() * 9 / 10);
  resize(width, 480);
}

TFAthleteImport::~TFAthleteImport() = default;

void TFAthleteImport::ShowFileRows()
{
  // The file's cells are the same whatever the mapping: made once, never again.
  const TCsvTable &table = FAthletes.Table();
  const int rowCount = FAthletes.DataRowCount();
  grdRows->setRowCount(rowCount + 1);
  QStringList lines = {QString()};
  for (int i = 0; i < rowCount; ++i) {
    const qsizetype record = i + 1;
    lines.append(QString::number(table.Line(record)));
    const qsizetype fieldCount =
        std::min(table.FieldCount(record), qsizetype(FColumnChoices.size()));
    for (qsizetype column = 0; column < fieldCount; ++column)
      grdRows->setItem(i + 1, FirstFileColumn + int(column),
                       ReadOnlyItem(OneLine(table.Field(record, column))));
  }
  grdRows->setVerticalHeaderLabels(lines);
  FShownProblems = QStringList(rowCount);
  grdRows->resizeColumnsToContents();
  for (int column = 0; column < FColumnChoices.size(); ++column)
    grdRows->setColumnWidth(FirstFileColumn + column,
                            std::max(grdRows->columnWidth(FirstFileColumn + column),
                                     FColumnChoices[column]->sizeHint().width()));
  grdRows->setRowHeight(0, FColumnChoices.isEmpty() ? grdRows->rowHeight(0)
                                                    : FColumnChoices.first()->sizeHint().height());
}

void TFAthleteImport::ShowRows()
{
  const QList<TAthleteRow> rows = FAthletes.Rows(FClub);
  for (int column = 0; column < FColumnChoices.size(); ++column)
    FColumnChoices[column]->SetItemIndex(int(FAthletes.Mapping().at(column)));
  for (int i = 0; i < rows.size(); ++i) {
    const TAthleteRow &row = rows[i];
    const int tableRow = i + 1;
    const bool skipped = row.Action == TImportAction::Skip;
    const QString problem = ProblemText(row);
    grdRows->setItem(tableRow, ActionColumn, ReadOnlyItem(ImportActionText(row.Action)));
    grdRows->setItem(tableRow, ProblemColumn, ReadOnlyItem(problem));
    // The file's cells of a row are only touched when its problem changed: one change of a
    // column's meaning leaves most rows as they were.
    const bool changed = problem != FShownProblems[i];
    FShownProblems[i] = problem;
    for (int column = 0; column < grdRows->columnCount(); ++column) {
      if (column >= FirstFileColumn && !changed)
        break;
      QTableWidgetItem *item = grdRows->item(tableRow, column);
      if (!item) {
        if (!skipped)
          continue;
        grdRows->setItem(tableRow, column, item = ReadOnlyItem(QString()));
      }
      item->setBackground(skipped ? QBrush(SkippedRowColor) : QBrush());
      item->setForeground(skipped ? QBrush(Qt::black) : QBrush());
      item->setToolTip(skipped ? problem : QString());
    }
  }
  grdRows->resizeColumnToContents(ActionColumn);
  grdRows->resizeColumnToContents(ProblemColumn);
  const TImportSummary summary = TAthleteImport::Summarize(rows);
  QString text = SummaryOf(summary);
  // When nothing would be imported the user learns why at once, not row by row.
  if (!rows.isEmpty() && summary.Added + summary.Updated == 0) {
    bool every = false;
    const QString problem = MostCommonProblem(rows, every);
    text += QStringLiteral(" - ") +
            FormatLanguageText(GetLanguage().GetText('E', NothingToImportText, every ? 2 : 1),
                               {problem});
  }
  // A file that says it is UTF-8 but is not, in places: the user checks those names.
  if (const QList<int> &lines = FAthletes.Table().ReplacedLines; !lines.isEmpty())
    text += QLatin1Char('\n') + FormatLanguageText(GetLanguage().GetText('E', NotUtf8LinesText),
                                                   {LineList(lines)});
  lblSummary->setText(text);
  btnOk->setEnabled(summary.Added + summary.Updated > 0);
}

void TFAthleteImport::ColumnChoiceChange(int column)
{
  FAthletes.SetMapping(column, TAthleteField(FColumnChoices[column]->ItemIndex()));
  ShowRows();
}

void TFAthleteImport::btnOkClick()
{
  done(mrOk);
}

int ImportAthletes(TAqnObject &club, const std::function<void(TAqnObject &person)> &added)
{
  const TLanguage &language = GetLanguage();
  const QString fileName =
      AskOpenFileName(language.GetText('E', OpenCaptionText), QString(), FileFilter);
  if (fileName.isEmpty())
    return mrCancel;
  TCsvTable table;
  try {
    table = ReadCsvFile(fileName);
  } catch (const EGvkFileError &error) {
    // The reason as well: a folder or a pipe chosen by mistake says what it is.
    ShowErrorMessage(FormatLanguageText(language.GetText('E', UnreadableText), {fileName}) +
                     QLatin1Char('\n') + error.Message());
    return mrCancel;
  }
  TAthleteImport athletes(std::move(table));
  if (athletes.DataRowCount() <= 0) {
    ShowMessageBox(language.GetText('E', NoRowsText), true);
    return mrCancel;
  }
  TFAthleteImport form(athletes, club, fileName);
  if (RunModalForm(form) != mrOk)
    return mrCancel;
  const TImportSummary summary = athletes.Apply(club, added);
  return summary.Added + summary.Updated > 0 ? mrOk : mrCancel;
}
