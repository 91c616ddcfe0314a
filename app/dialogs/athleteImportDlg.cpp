#include "app/dialogs/athleteImportDlg.h"

#include "app/shared/editorTexts.h"
#include "format/aqnElements.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkDialogs.h"

#include <QActionGroup>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

constexpr int SummaryText = 81;
// "No row can be imported" with the problem of most rows; fields: most rows, every row.
constexpr int NothingToImportText = 104;
constexpr int NotUtf8LinesText = 111;
constexpr int NotUtf8LinesShown = 10; // more are summed up as "..."
// "Column %s holds:" and the hint that a column's title chooses as well.
constexpr int ColumnChoiceText = 114;
// The file's columns a usual table has all of are as wide as their contents; beyond them a
// very wide file's columns keep the width of a title without a field, unless they have one.
constexpr int ColumnsSizedToContents = 100;
// A column's title in the field choice's caption is cut to this many pixels.
constexpr int ShownTitleWidth = 240;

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
const QString FileFilter = QStringLiteral("CSV (*.csv *.txt *.tsv *.CSV *.TXT *.TSV);;"
                                          "All files (*.*) (*)");

// The problem text of the first row with the problem most rows have; every tells whether each
// row has that problem.
QString MostCommonProblem(const TImportOutcomes &rows, bool &every)
{
  every = false;
  std::map<TImportProblem, qsizetype> counts;
  for (qsizetype row = 0; row < rows.Count(); ++row)
    if (rows.Problem(row) != TImportProblem::None)
      ++counts[rows.Problem(row)];
  if (counts.empty())
    return {};
  const auto most =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto &a, const auto &b) { return a.second < b.second; });
  every = most->second == rows.Count();
  for (qsizetype row = 0; row < rows.Count(); ++row)
    if (rows.Problem(row) == most->first)
      return ProblemText(rows.Row(row));
  return {};
}

QString SummaryOf(const TImportSummary &summary)
{
  return FormatLanguageText(GetLanguage().GetText('E', SummaryText),
                            {summary.Added, summary.Updated, summary.Skipped});
}

QStringList FieldNames()
{
  QStringList names;
  for (int field = 0; field < AthleteFieldCount; ++field)
    names.append(AthleteFieldName(TAthleteField(field)));
  return names;
}

} // namespace

TFAthleteImport::TFAthleteImport(TAthleteImport &athletes, const TAqnObject &club,
                                 const QString &fileName, QWidget *parent)
    : TEditForm(parent)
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

  // One field choice for the current column, above the table.
  const QStringList fieldNames = FieldNames();
  CBField = new TGvkComboBox(this);
  CBField->setObjectName(QStringLiteral("CBField"));
  CBField->SetStyle(TComboStyle::csDropDownList);
  CBField->SetItems(fieldNames);
  connect(CBField, &QComboBox::activated, this,
          [this](int field) { SetField(FChosenColumn, TAthleteField(field)); });
  lblColumn = new QLabel(this);
  lblColumn->setObjectName(QStringLiteral("lblColumn"));
  lblColumn->setBuddy(CBField);
  auto *hint = new QLabel(GetLanguage().GetText('E', ColumnChoiceText, 2), this);
  hint->setObjectName(QStringLiteral("lblColumnHint"));
  hint->setEnabled(false); // grey: a help, not a value
  auto *choiceRow = new QHBoxLayout;
  choiceRow->addWidget(lblColumn);
  choiceRow->addWidget(CBField);
  choiceRow->addWidget(hint);
  choiceRow->addStretch(1);

  FFieldMenu = new QMenu(this);
  FFieldMenu->setObjectName(QStringLiteral("FieldMenu"));
  auto *fields = new QActionGroup(FFieldMenu);
  for (int field = 0; field < AthleteFieldCount; ++field) {
    QAction *action = FFieldMenu->addAction(fieldNames[field]);
    action->setCheckable(true);
    action->setData(field);
    fields->addAction(action);
  }
  connect(FFieldMenu, &QMenu::triggered, this, [this](const QAction *action) {
    SetField(FMenuColumn, TAthleteField(action->data().toInt()));
  });

  FRows = new TAthleteRowsModel(athletes, club, this);
  grdRows = new QTableView(this);
  grdRows->setObjectName(QStringLiteral("grdRows"));
  grdRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdRows->setSelectionBehavior(QAbstractItemView::SelectItems);
  grdRows->setSelectionMode(QAbstractItemView::SingleSelection);
  // The arrow keys move between the cells; Tab moves on to the buttons.
  grdRows->setTabKeyNavigation(false);
  grdRows->verticalHeader()->setDefaultSectionSize(grdRows->fontMetrics().height() + 8);
  QHeaderView *titles = grdRows->horizontalHeader();
  titles->setSectionsClickable(true);
  titles->setHighlightSections(true);
  titles->setToolTip(GetLanguage().GetText('E', ColumnChoiceText, 2));
  // Set before the model: a million columns take it at once.
  titles->setDefaultSectionSize(
      std::max(titles->defaultSectionSize(),
               titles->fontMetrics().horizontalAdvance(fieldNames.first()) +
                   2 * titles->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles) + 8));
  grdRows->setModel(FRows);
  // The form opens at least 640 wide; on a small screen the table shrinks and scrolls.
  grdRows->setMinimumSize(320, 120);
  connect(titles, &QHeaderView::sectionClicked, this, &TFAthleteImport::ColumnTitleClick);
  connect(grdRows->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
          [this](const QModelIndex &current) {
            if (TAthleteRowsModel::FileColumn(current.column()) >= 0)
              ChooseColumn(current.column());
          });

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
  layout->addLayout(choiceRow);
  layout->addWidget(grdRows, 1);
  layout->addLayout(buttons);

  FormLoaded();
  ChooseColumn(FirstFileColumn);
  // The first file cell is current, not selected: the arrow keys start there.
  grdRows->selectionModel()->setCurrentIndex(FRows->index(0, FirstFileColumn),
                                             QItemSelectionModel::NoUpdate);
  SizeColumns();
  ShowSummary();
  FitToColumns();
}

void TFAthleteImport::SizeColumns()
{
  grdRows->resizeColumnToContents(ActionColumn);
  grdRows->resizeColumnToContents(ProblemColumn);
  for (int column = FirstFileColumn; column < FRows->columnCount(); ++column)
    if (column < FirstFileColumn + ColumnsSizedToContents ||
        FRows->FieldOf(column) != TAthleteField::Ignored)
      grdRows->resizeColumnToContents(column);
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

void TFAthleteImport::ChooseColumn(int column)
{
  const int fileColumn = TAthleteRowsModel::FileColumn(column);
  if (fileColumn < 0 || column >= FRows->columnCount())
    return;
  FChosenColumn = column;
  // A title can be as long as the file likes: the caption shows its start.
  const QString title = fontMetrics().elidedText(
      FRows->Athletes().Table().Field(0, fileColumn).simplified(), Qt::ElideRight, ShownTitleWidth);
  lblColumn->setText(FillText(GetLanguage().GetText('E', ColumnChoiceText, 1),
                              {QString(title).replace(QLatin1Char('&'), QStringLiteral("&&"))}));
  CBField->SetItemIndex(int(FRows->FieldOf(column)));
}

void TFAthleteImport::ColumnTitleClick(int column)
{
  if (TAthleteRowsModel::FileColumn(column) < 0)
    return;
  // The column becomes the current one, so the field choice shows it as well.
  const int row = std::max(grdRows->currentIndex().row(), 0);
  grdRows->setCurrentIndex(FRows->index(row, column));
  ChooseColumn(column);
  FMenuColumn = column;
  const int field = int(FRows->FieldOf(column));
  for (QAction *action : FFieldMenu->actions())
    action->setChecked(action->data().toInt() == field);
  const QHeaderView *titles = grdRows->horizontalHeader();
  FFieldMenu->popup(
      titles->mapToGlobal(QPoint(titles->sectionViewportPosition(column), titles->height())));
}

void TFAthleteImport::SetField(int column, TAthleteField field)
{
  FRows->SetMapping(column, field);
  if (column == FChosenColumn)
    CBField->SetItemIndex(int(FRows->FieldOf(column)));
  // The column's title now names another field, which may be wider.
  QHeaderView *titles = grdRows->horizontalHeader();
  titles->resizeSection(column,
                        std::max(titles->sectionSize(column), titles->sectionSizeHint(column)));
  grdRows->resizeColumnToContents(ActionColumn);
  grdRows->resizeColumnToContents(ProblemColumn);
  ShowSummary();
}

void TFAthleteImport::ShowSummary()
{
  const TImportOutcomes &rows = FRows->Outcomes();
  const TImportSummary summary = rows.Summary();
  QString text = SummaryOf(summary);
  // When nothing would be imported the user learns why at once, not row by row.
  if (rows.Count() > 0 && summary.Added + summary.Updated == 0) {
    bool every = false;
    const QString problem = MostCommonProblem(rows, every);
    text += QStringLiteral(" - ") +
            FormatLanguageText(GetLanguage().GetText('E', NothingToImportText, every ? 2 : 1),
                               {problem});
  }
  // A file that says it is UTF-8 but is not, in places: the user checks those names.
  if (const QList<int> &lines = FRows->Athletes().Table().ReplacedLines; !lines.isEmpty())
    text += QLatin1Char('\n') +
            FormatLanguageText(GetLanguage().GetText('E', NotUtf8LinesText), {LineList(lines)});
  lblSummary->setText(text);
  btnOk->setEnabled(summary.Added + summary.Updated > 0);
}

void TFAthleteImport::btnOkClick()
{
  done(mrOk);
}

int ImportAthletes(TAqnObject &club,
                   const std::function<TImportSummary(const TAthleteImport &)> &apply)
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
  {
    // The preview's rows are let go before the import reads them once more.
    TFAthleteImport form(athletes, club, fileName);
    if (RunModalForm(form) != mrOk)
      return mrCancel;
  }
  const TImportSummary summary = apply ? apply(athletes) : athletes.Apply(club);
  return summary.Added + summary.Updated > 0 ? mrOk : mrCancel;
}
