// The athlete import through the main window and the base data editor, with a real
// spreadsheet export and the real preview dialog; its layout in German and English.
#include "tests/app/dialogShots.h"
#include "tests/app/editorTestSupport.h"
#include "tests/spreadsheetExport.h"
#include "tests/testFiles.h"

#include "app/basedata/baseDataEdit.h"
#include "app/dialogs/athleteImportDlg.h"
#include "app/window/personList.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

class AthleteImportDialog : public EditorTest
{
protected:
  // "Sexo" is no header the import knows: its column starts unmapped.
  QString Spreadsheet()
  {
    const QString name = Scratch.filePath(QStringLiteral("athletes.csv"));
    const QString problem =
        WriteSpreadsheet(name,
                         {{"Surname", "First name", "Sexo", "Year of birth", "Remark"},
                          {"Adam", "Berta", "F", "2011", "already in the club"},
                          {"Neumann", "Nora", "W", "2012", "new, \"quoted\""},
                          {"Ohne", "Otto", "", "2011", "line one\nline two"}},
                         QStringLiteral("excel"), QStringLiteral("utf-8-sig"));
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    return name;
  }

  static QString Cell(const TFAthleteImport &form, int row, int column, int role = Qt::DisplayRole)
  {
    return form.RowsModel()->index(row, column).data(role).toString();
  }
};

// The user clicks a cell of the column, then picks a field in the field choice by the
// keyboard; as with the mouse it is the combo box's activation that counts.
void ChooseField(TFAthleteImport &form, int column, TAthleteField field)
{
  QTableView &table = *form.RowsTable();
  const QModelIndex cell = form.RowsModel()->index(0, column);
  table.scrollTo(cell);
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(cell).center());
  ASSERT_EQ(form.ChosenColumn(), column);
  TGvkComboBox &choice = *form.FieldChoice();
  choice.setFocus();
  for (int i = choice.currentIndex(); i < int(field); ++i)
    QTest::keyClick(&choice, Qt::Key_Down);
  for (int i = choice.currentIndex(); i > int(field); --i)
    QTest::keyClick(&choice, Qt::Key_Up);
}

// The summary's numbers, in order.
QList<int> Numbers(const QString &text)
{
  QList<int> numbers;
  QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\\d+")).globalMatch(text);
  while (it.hasNext())
    numbers.append(it.next().captured().toInt());
  return numbers;
}

TEST_F(AthleteImportDialog, MappingChangeProblemsAndOkThroughTheClubMenu)
{
  TFEditor &editor = StartWith("totals.aqe");
  ASSERT_TRUE(Child<QAction>(editor, "ActImportAthletes")->isEnabled());
  ASSERT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 2);
  const int maxId = editor.Document().MaxPersonId(0);

  TGvkDialogScript::ChooseFile(Spreadsheet());
  bool answered = false;
  TGvkDialogScript::AnswerForm([&answered](TGvkForm &form) {
    answered = true;
    auto &preview = dynamic_cast<TFAthleteImport &>(form);
    constexpr int Problem = TFAthleteImport::ProblemColumn;
    // Without a gender column every row lacks the gender.
    EXPECT_EQ(Numbers(preview.SummaryLabel()->text()), (QList<int>{0, 0, 3}));
    // Nothing to import: the summary says so, with the reason of most rows.
    EXPECT_TRUE(preview.SummaryLabel()->text().contains(E(74)))
        << qPrintable(preview.SummaryLabel()->text());
    EXPECT_EQ(Cell(preview, 0, Problem), E(74));
    EXPECT_FALSE(preview.OkButton()->isEnabled());
    EXPECT_EQ(Cell(preview, 2, TFAthleteImport::FirstFileColumn + 4),
              QStringLiteral("line one ⏎ line two"));

    constexpr int FileColumn = TFAthleteImport::FirstFileColumn;
    EXPECT_EQ(Cell(preview, 1, FileColumn), QStringLiteral("Neumann"));
    const QColor skipped(255, 220, 220);
    EXPECT_EQ(preview.RowsModel()->index(1, FileColumn).data(Qt::BackgroundRole).value<QBrush>(),
              QBrush(skipped));
    // Each file column's title names the field it gives.
    const auto title = [&preview](int column) {
      return preview.RowsModel()->headerData(column, Qt::Horizontal).toString();
    };
    EXPECT_EQ(title(FileColumn + 2),
              QStringLiteral("Sexo\n") + AthleteFieldName(TAthleteField::Ignored));

    // The user maps the third column to the gender, by the keyboard. The view keeps its
    // place: the rows' results change, the model is not made anew.
    QSignalSpy resets(preview.RowsModel(), &QAbstractItemModel::modelReset);
    ChooseField(preview, FileColumn + 2, TAthleteField::Gender);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(preview.RowsTable()->currentIndex(), preview.RowsModel()->index(0, FileColumn + 2));
    EXPECT_EQ(title(FileColumn + 2),
              QStringLiteral("Sexo\n") + AthleteFieldName(TAthleteField::Gender));
    EXPECT_TRUE(preview.findChild<QLabel *>(QStringLiteral("lblColumn"))
                    ->text()
                    .contains(QStringLiteral("Sexo")));
    // A row that is now taken loses its colour.
    EXPECT_FALSE(preview.RowsModel()->index(1, FileColumn).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(Cell(preview, 1, FileColumn, Qt::ToolTipRole).isEmpty());
    EXPECT_EQ(preview.FieldChoice()->currentText(), AthleteFieldName(TAthleteField::Gender));
    EXPECT_EQ(Numbers(preview.SummaryLabel()->text()), (QList<int>{1, 1, 1}));
    EXPECT_FALSE(preview.SummaryLabel()->text().contains(E(74)));
    EXPECT_EQ(Cell(preview, 0, TFAthleteImport::ActionColumn),
              ImportActionText(TImportAction::Update));
    EXPECT_EQ(Cell(preview, 1, TFAthleteImport::ActionColumn),
              ImportActionText(TImportAction::Add));
    EXPECT_TRUE(Cell(preview, 0, Problem).isEmpty());
    // Otto still has no gender: his row says so and stands out.
    EXPECT_EQ(Cell(preview, 2, Problem), E(74));
    EXPECT_EQ(preview.RowsModel()->index(2, 0).data(Qt::BackgroundRole).value<QBrush>(),
              QBrush(skipped));
    EXPECT_EQ(Cell(preview, 2, 0, Qt::ToolTipRole), E(74));
    // Rows are named by their line in the file: Otto's record starts on line 4.
    EXPECT_EQ(preview.RowsModel()->headerData(2, Qt::Vertical).toString(), QStringLiteral("4"));
    EXPECT_TRUE(preview.OkButton()->isEnabled());
    QTest::mouseClick(preview.OkButton(), Qt::LeftButton);
    return preview.result();
  });
  Child<QAction>(editor, "ActImportAthletes")->trigger();
  EXPECT_TRUE(answered);

  ASSERT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 3);
  EXPECT_TRUE(Child<TPersonListBox>(editor, "LBPersons")
                  ->RowText(1)
                  .startsWith(QStringLiteral("Neumann Nora")));
  TAqnObject *nora = Child<TPersonListBox>(editor, "LBPersons")->PersonAt(1);
  EXPECT_EQ(nora->Id, maxId + 1);
  EXPECT_EQ(editor.Document().PersonById(0, maxId + 1), nora);
  EXPECT_EQ(nora->GetText(aqtSEX), QStringLiteral("F"));
  EXPECT_TRUE(editor.Session().IsModified());

  // One undo step takes the whole import back, and its persons leave the index.
  Child<QAction>(editor, "ActUndo")->trigger();
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 2);
  EXPECT_EQ(editor.Document().PersonById(0, maxId + 1), nullptr);
  EXPECT_FALSE(editor.Session().IsModified());
  Child<QAction>(editor, "ActRedo")->trigger();
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 3);
  ASSERT_NE(editor.Document().PersonById(0, maxId + 1), nullptr);
  EXPECT_EQ(editor.Document().PersonById(0, maxId + 1)->GetText(aqtFNAME), QStringLiteral("Nora"));
}

TEST_F(AthleteImportDialog, CancelledPreviewChangesNothing)
{
  TFEditor &editor = StartWith("totals.aqe");
  TGvkDialogScript::ChooseFile(Spreadsheet());
  CancelNextForms(1);
  Child<QAction>(editor, "ActImportAthletes")->trigger();
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 2);
  EXPECT_FALSE(editor.Session().IsModified());

  // A file without a single row of athletes is refused before any preview.
  const QString empty = Scratch.filePath(QStringLiteral("empty.csv"));
  ASSERT_TRUE(WriteSpreadsheet(empty, {{"Name", "Vorname"}}).isEmpty());
  TGvkDialogScript::ChooseFile(empty);
  Child<QAction>(editor, "ActImportAthletes")->trigger();
  EXPECT_TRUE(Shown().contains(E(85))) << Shown().join('|').toStdString();
  EXPECT_FALSE(editor.Session().IsModified());

  // A pipe chosen by mistake is refused at once, and the message says what it is.
  const QString pipe = Scratch.filePath(QStringLiteral("pipe.csv"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  TGvkDialogScript::ChooseFile(pipe);
  Child<QAction>(editor, "ActImportAthletes")->trigger();
  EXPECT_TRUE(
      Shown().join('|').contains(pipe + QStringLiteral(": it is a pipe (FIFO), not a file")))
      << Shown().join('|').toStdString();
  EXPECT_FALSE(editor.Session().IsModified());
}

TEST_F(AthleteImportDialog, TheBaseDataEditorImportsIntoTheSelectedClub)
{
  TBaseData base(Scratch.filePath(QStringLiteral("clubs.aqb")));
  TAqnObject *club = base.Clubs().Add(std::make_unique<TAqnObject>(aqtCLUB));
  club->SetText(aqtNAME, QStringLiteral("SC Alpha"));
  TFBaseDataEdit form(base, {});
  form.show();
  ASSERT_EQ(form.TrvBaseData->topLevelItemCount(), 1);
  form.TrvBaseData->setCurrentItem(form.TrvBaseData->topLevelItem(0));
  ASSERT_TRUE(form.BImport->isEnabled());

  TGvkDialogScript::ChooseFile(Spreadsheet());
  TGvkDialogScript::AnswerForm([](TGvkForm &preview) {
    auto &dialog = dynamic_cast<TFAthleteImport &>(preview);
    ChooseField(dialog, TFAthleteImport::FirstFileColumn + 2, TAthleteField::Gender);
    return mrOk;
  });
  QTest::mouseClick(form.BImport, Qt::LeftButton);
  EXPECT_EQ(TBaseData::PersonsOf(*club).Count(), 2); // Otto still lacks his gender
  EXPECT_EQ(form.TrvBaseData->topLevelItem(0)->childCount(), 2);
  EXPECT_TRUE(base.Modified());
}

// When no row can be imported the summary tells why: the reason of most rows, or of every row
// when all share it; it takes the room beside the buttons rather than a narrow column.
TEST_F(AthleteImportDialog, NothingToImportTellsTheReasonBesideTheButtons)
{
  TAqnObject club(aqtCLUB);
  club.SetText(aqtNAME, QStringLiteral("SV Neptun Bremen"));
  const struct
  {
    const char *Name;
    QList<QStringList> Rows;
    int Field; // of the "no row can be imported" text
  } cases[] = {
      {"every row lacks the surname",
       {{"Surname", "First name", "Year of birth"}, {"", "Berta", "2011"}, {"", "Nora", "2012"}},
       2},
      {"most rows lack the surname",
       {{"Surname", "First name", "Year of birth"},
        {"", "Berta", "2011"},
        {"", "Nora", "2012"},
        {"Ohne", "", "2011"}},
       1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = Scratch.filePath(QStringLiteral("nothing.csv"));
    const QString problem = WriteSpreadsheet(file, c.Rows);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    TAthleteImport athletes(ReadCsvFile(file));
    TFAthleteImport form(athletes, club, file);
    form.show();
    QApplication::processEvents();
    const QLabel *summary = form.SummaryLabel();
    EXPECT_TRUE(summary->text().endsWith(
        FormatLanguageText(GetLanguage().GetText('E', 104, c.Field), {E(72)})))
        << summary->text().toStdString();
    EXPECT_FALSE(form.OkButton()->isEnabled());
    EXPECT_LE(form.OkButton()->x() - summary->geometry().right(), 20);
  }
}

// A table marked as UTF-8 (byte order mark) with bytes that are not: the preview names the
// lines, so that the user checks those names before importing them.
TEST_F(AthleteImportDialog, LinesWithBytesThatAreNotUtf8AreNamed)
{
  TAqnObject club(aqtCLUB);
  club.SetText(aqtNAME, QStringLiteral("SV Neptun Bremen"));
  const QString file = Scratch.filePath(QStringLiteral("marked.csv"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("\xEF\xBB\xBFSurname;First name;Year of birth;Gender\r\n"
              "M\xFCller;Anna;2011;F\r\n"
              "Schulz;Ben;2010;M\r\n"
              "Wei\xDF;Clara;2012;F\r\n");
  }
  TAthleteImport athletes(ReadCsvFile(file));
  TFAthleteImport form(athletes, club, file);
  form.show();
  QApplication::processEvents();
  EXPECT_TRUE(
      form.SummaryLabel()->text().endsWith(FormatLanguageText(E(111), {QStringLiteral("2, 4")})))
      << form.SummaryLabel()->text().toStdString();
  EXPECT_TRUE(form.OkButton()->isEnabled());
}

// A header and three rows of a million columns: the preview opens, shows the far right cells
// where it is scrolled to, and a field chosen from the menu of the last column's title counts.
TEST_F(AthleteImportDialog, AWideTableOpensAndItsLastColumnIsMappedFromItsTitle)
{
  constexpr int Columns = 1000000;
  const auto line = [](const char *first, const char *last) {
    QString text = QString::fromUtf8(first);
    for (int column = 4; column < Columns; ++column)
      text += QStringLiteral(";x");
    return text + QLatin1Char(';') + QString::fromUtf8(last) + QLatin1Char('\n');
  };
  TAthleteImport athletes(ReadCsvText(line("Name;Vorname;Jahrgang", "Sexo") +
                                      line("Adam;Ben;2010", "m") + line("Berg;Cleo;2011", "w") +
                                      line("Cole;Dora;2012", "w")));
  TAqnObject club(aqtCLUB);
  TFAthleteImport form(athletes, club, QStringLiteral("wide.csv"));
  form.show();
  QApplication::processEvents();
  const TAthleteRowsModel &model = *form.RowsModel();
  ASSERT_EQ(model.columnCount(), TFAthleteImport::FirstFileColumn + Columns);
  EXPECT_EQ(Numbers(form.SummaryLabel()->text()), (QList<int>{0, 0, 3}));
  // The form stays on the screen however wide the table.
  EXPECT_LE(form.width(), form.screen()->availableGeometry().width());

  QTableView &table = *form.RowsTable();
  const int last = model.columnCount() - 1;
  table.scrollTo(model.index(1, last));
  QApplication::processEvents();
  EXPECT_EQ(table.indexAt(table.visualRect(model.index(1, last)).center()), model.index(1, last));
  EXPECT_EQ(model.index(1, last).data().toString(), QStringLiteral("w"));

  QHeaderView &titles = *table.horizontalHeader();
  QTest::mouseClick(titles.viewport(), Qt::LeftButton, {},
                    QPoint(titles.sectionViewportPosition(last) + titles.sectionSize(last) / 2,
                           titles.height() / 2));
  QMenu &menu = *form.FieldMenu();
  ASSERT_TRUE(menu.isVisible());
  EXPECT_EQ(form.ChosenColumn(), last);
  const QList<QAction *> fields = menu.actions();
  ASSERT_EQ(fields.size(), AthleteFieldCount);
  EXPECT_TRUE(fields[int(TAthleteField::Ignored)]->isChecked());
  QAction *gender = fields[int(TAthleteField::Gender)];
  QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(gender).center());
  EXPECT_EQ(model.FieldOf(last), TAthleteField::Gender);
  EXPECT_EQ(form.FieldChoice()->currentText(), AthleteFieldName(TAthleteField::Gender));
  EXPECT_EQ(Numbers(form.SummaryLabel()->text()), (QList<int>{3, 0, 0}));
  EXPECT_TRUE(form.OkButton()->isEnabled());
  EXPECT_EQ(athletes.Rows(club).at(2).Sex, QStringLiteral("F"));
}

// Thousands of rows: each row shown where the view is scrolled to is the file's row, named by
// its line, which a cell of two lines before it has moved on.
TEST_F(AthleteImportDialog, ALongTableShowsTheRowsWhereItIsScrolledTo)
{
  QString text = QStringLiteral("Name;Vorname;Geschlecht;Jahrgang\n\"Lang\nZwei\";Z;m;2010\n");
  for (int i = 1; i < 5000; ++i)
    text += QStringLiteral("Name%1;Vor%1;w;2011\n").arg(i);
  TAthleteImport athletes(ReadCsvText(text));
  TAqnObject club(aqtCLUB);
  TFAthleteImport form(athletes, club, QStringLiteral("long.csv"));
  form.show();
  QApplication::processEvents();
  QTableView &table = *form.RowsTable();
  const QModelIndex cell = form.RowsModel()->index(4000, TFAthleteImport::FirstFileColumn);
  table.scrollTo(cell);
  QApplication::processEvents();
  const QModelIndex shown = table.indexAt(table.visualRect(cell).center());
  EXPECT_EQ(shown.row(), 4000);
  EXPECT_EQ(shown.data().toString(), QStringLiteral("Name4000"));
  EXPECT_EQ(form.RowsModel()->headerData(4000, Qt::Vertical).toString(), QStringLiteral("4003"));
  EXPECT_EQ(Cell(form, 0, TFAthleteImport::FirstFileColumn), QStringLiteral("Lang ⏎ Zwei"));
  EXPECT_EQ(Numbers(form.SummaryLabel()->text()), (QList<int>{5000, 0, 0}));
}

TEST_F(AthleteImportDialog, PreviewLayoutInGermanAndEnglish)
{
  TAqnObject club(aqtCLUB);
  club.SetText(aqtNAME, QStringLiteral("Schwimmverein Neptun Mecklenburg-Vorpommern e.V."));
  const QString file = Spreadsheet();
  for (const DialogShots::LanguageCase &each : DialogShots::Languages) {
    SCOPED_TRACE(each.Name);
    DialogShots::TTextsIn texts(each.Language);
    TAthleteImport athletes(ReadCsvFile(file));
    athletes.SetMapping(2, TAthleteField::Gender);
    TFAthleteImport form(athletes, club, file);
    form.show();
    QApplication::processEvents();
    DialogShots::ExpectCaptionsFit(form);
    DialogShots::ExpectNoOverlap(form);
    // Every column's title shows its whole name and field; the field choice its field.
    const QHeaderView *titles = form.RowsTable()->horizontalHeader();
    for (int column = 0; column < form.RowsModel()->columnCount(); ++column)
      EXPECT_GE(titles->sectionSize(column), titles->sectionSizeHint(column)) << column;
    TGvkComboBox *choice = form.FieldChoice();
    EXPECT_GE(choice->width(), choice->sizeHint().width());
    DialogShots::SaveShot(form, QStringLiteral("athleteImport-") + QLatin1String(each.Name));
  }
}

// VmData of this process: the heap and the other private writable mappings, what RLIMIT_DATA
// counts.
qint64 DataBytes()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmData:"))
      return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
  return -1;
}

// Run in a child process: the preview of small first, as the window shows it, so that what any
// preview needs is there; then the preview of large under a data limit of bytesPerByte per
// byte of it beyond what the process holds, with a column mapped away and back. Exits with 0
// when the preview showed every row of large as new, 2 when memory ran out.
[[noreturn]] void PreviewWithin(const QString &small, const QString &large, qint64 bytesPerByte)
{
  TAqnObject club(aqtCLUB);
  club.SetText(aqtNAME, QStringLiteral("SV Test"));
  {
    TAthleteImport athletes(ReadCsvFile(small));
    TFAthleteImport form(athletes, club, small);
    form.show();
    QApplication::processEvents();
  }
  rlimit limit{};
  ::getrlimit(RLIMIT_DATA, &limit);
  limit.rlim_cur = rlim_t(DataBytes() + bytesPerByte * QFileInfo(large).size());
  ::setrlimit(RLIMIT_DATA, &limit);
  try {
    TAthleteImport athletes(ReadCsvFile(large));
    TFAthleteImport form(athletes, club, large);
    form.show();
    QApplication::processEvents();
    TAthleteRowsModel &model = *form.RowsModel();
    model.SetMapping(TFAthleteImport::FirstFileColumn, TAthleteField::Ignored);
    QApplication::processEvents();
    model.SetMapping(TFAthleteImport::FirstFileColumn, TAthleteField::Surname);
    QApplication::processEvents();
    const QList<int> shown = Numbers(form.SummaryLabel()->text());
    std::fprintf(stderr, "%d rows, %d shown as new\n", model.rowCount(), shown.value(0));
    std::_Exit(model.rowCount() == athletes.DataRowCount() &&
                       shown.value(0) == athletes.DataRowCount()
                   ? 0
                   : 3);
  } catch (const std::bad_alloc &) {
    std::fputs("out of memory\n", stderr);
    std::_Exit(2);
  }
}

// The preview's memory, checked without timing: the preview of a table of
// 200 000 athletes (10 MB, the athlete's fields alone: the most rows per byte) keeps at most 3
// bytes per byte of the table, beyond what the process holds without it. A child process (a
// death test, started anew) runs it under that limit.
TEST(AthleteImportPreview, ALargeTableIsPreviewedInThreeBytesPerByte)
{
  // On X11 the event queue's thread allocates beside the preview, and an allocation refused
  // there can leave the child waiting for ever; the bound is the same on every platform.
  if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    GTEST_SKIP() << "runs on the offscreen platform only: a refused allocation in the X11 "
                    "event thread can hang the child";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QTemporaryDir dir;
  const QString small = dir.filePath(QStringLiteral("small.csv"));
  WriteBytes(small, "Nachname;Vorname;Geschlecht;Geburtsdatum\r\nAdam;Ben;m;03.04.2010\r\n");
  const QString large = dir.filePath(QStringLiteral("large.csv"));
  QByteArray text = "Nachname;Vorname;Geschlecht;Geburtsdatum;Lizenz;Nation\r\n";
  for (int row = 0; text.size() < 10000000; ++row)
    text += "M\xC3\xBCller" + QByteArray::number(row) + ";J\xC3\xB6rg" +
            QByteArray::number(row % 997) + (row % 2 ? ";w;" : ";m;") +
            QByteArray::number(10 + row % 18) + ".0" + QByteArray::number(1 + row % 9) + "." +
            QByteArray::number(1960 + row % 60) + ";" + QByteArray::number(100000 + row) +
            (row % 3 ? ";AUT\r\n" : ";GER\r\n");
  WriteBytes(large, text);
  EXPECT_EXIT(PreviewWithin(small, large, 3), ::testing::ExitedWithCode(0), "shown as new");
}

} // namespace
