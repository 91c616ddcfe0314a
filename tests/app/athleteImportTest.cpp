// The athlete import through the main window and the base data editor, with a real
// spreadsheet export and the real preview dialog; its layout in German and English.
#include "tests/app/dialogShots.h"
#include "tests/app/editorTestSupport.h"
#include "tests/spreadsheetExport.h"

#include "app/athleteImportDlg.h"
#include "app/baseDataEdit.h"
#include "app/personList.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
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

  static QString Cell(const TFAthleteImport &form, int row, int column)
  {
    const QTableWidgetItem *item = form.RowsTable()->item(row, column);
    return item ? item->text() : QString();
  }
};

// The user picks a field in a column choice by the keyboard, as with the mouse it is the
// combo box's activation that counts.
void ChooseField(TGvkComboBox &choice, TAthleteField field)
{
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
  ASSERT_TRUE(editor.ActImportAthletes->isEnabled());
  ASSERT_EQ(editor.LBPersons->count(), 2);
  const int maxId = editor.Document().MaxPersonId(editor.Document().CompetitionIndex());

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
    EXPECT_EQ(Cell(preview, 1, Problem), E(74));
    EXPECT_FALSE(preview.OkButton()->isEnabled());
    EXPECT_EQ(Cell(preview, 3, TFAthleteImport::FirstFileColumn + 4),
              QStringLiteral("line one ⏎ line two"));

    constexpr int FileColumn = TFAthleteImport::FirstFileColumn;
    const QTableWidgetItem *noraCell = preview.RowsTable()->item(2, FileColumn);
    EXPECT_EQ(noraCell->background().color(), QColor(255, 220, 220));

    // The user maps the third column to the gender, by the keyboard.
    TGvkComboBox *gender = preview.ColumnChoice(2);
    ChooseField(*gender, TAthleteField::Gender);
    // The file's cells are kept, not made anew; a row that is now taken loses its colour.
    EXPECT_EQ(preview.RowsTable()->item(2, FileColumn), noraCell);
    EXPECT_EQ(noraCell->background(), QBrush());
    EXPECT_TRUE(noraCell->toolTip().isEmpty());
    EXPECT_EQ(gender->currentText(), AthleteFieldName(TAthleteField::Gender));
    EXPECT_EQ(Numbers(preview.SummaryLabel()->text()), (QList<int>{1, 1, 1}));
    EXPECT_FALSE(preview.SummaryLabel()->text().contains(E(74)));
    EXPECT_EQ(Cell(preview, 1, TFAthleteImport::ActionColumn),
              ImportActionText(TImportAction::Update));
    EXPECT_EQ(Cell(preview, 2, TFAthleteImport::ActionColumn),
              ImportActionText(TImportAction::Add));
    EXPECT_TRUE(Cell(preview, 1, Problem).isEmpty());
    // Otto still has no gender: his row says so and stands out.
    EXPECT_EQ(Cell(preview, 3, Problem), E(74));
    const QTableWidgetItem *otto = preview.RowsTable()->item(3, 0);
    EXPECT_NE(otto->background(), preview.RowsTable()->item(2, 0)->background());
    EXPECT_EQ(otto->toolTip(), E(74));
    EXPECT_EQ(preview.RowsTable()->verticalHeaderItem(3)->text(), QStringLiteral("4"));
    EXPECT_TRUE(preview.OkButton()->isEnabled());
    QTest::mouseClick(preview.OkButton(), Qt::LeftButton);
    return preview.result();
  });
  editor.ActImportAthletes->trigger();
  EXPECT_TRUE(answered);

  ASSERT_EQ(editor.LBPersons->count(), 3);
  EXPECT_TRUE(editor.LBPersons->item(1)->text().startsWith(QStringLiteral("Neumann Nora")));
  TAqnObject *nora = TAqnMembers(*editor.Persons()).At(1);
  EXPECT_EQ(nora->Id, maxId + 1);
  EXPECT_EQ(editor.Document().PersonById(maxId + 1), nora);
  EXPECT_EQ(nora->GetText(aqtSEX), QStringLiteral("F"));
  EXPECT_TRUE(editor.Session().IsModified());

  // One undo step takes the whole import back, and its persons leave the index.
  editor.ActUndo->trigger();
  EXPECT_EQ(editor.LBPersons->count(), 2);
  EXPECT_EQ(editor.Document().PersonById(maxId + 1), nullptr);
  EXPECT_FALSE(editor.Session().IsModified());
  editor.ActRedo->trigger();
  EXPECT_EQ(editor.LBPersons->count(), 3);
  ASSERT_NE(editor.Document().PersonById(maxId + 1), nullptr);
  EXPECT_EQ(editor.Document().PersonById(maxId + 1)->GetText(aqtFNAME), QStringLiteral("Nora"));
}

TEST_F(AthleteImportDialog, CancelledPreviewChangesNothing)
{
  TFEditor &editor = StartWith("totals.aqe");
  TGvkDialogScript::ChooseFile(Spreadsheet());
  CancelNextForms(1);
  editor.ActImportAthletes->trigger();
  EXPECT_EQ(editor.LBPersons->count(), 2);
  EXPECT_FALSE(editor.Session().IsModified());

  // A file without a single row of athletes is refused before any preview.
  const QString empty = Scratch.filePath(QStringLiteral("empty.csv"));
  ASSERT_TRUE(WriteSpreadsheet(empty, {{"Name", "Vorname"}}).isEmpty());
  TGvkDialogScript::ChooseFile(empty);
  editor.ActImportAthletes->trigger();
  EXPECT_TRUE(Shown().contains(E(85))) << Shown().join('|').toStdString();
  EXPECT_FALSE(editor.Session().IsModified());

  // A pipe chosen by mistake is refused at once, and the message says what it is.
  const QString pipe = Scratch.filePath(QStringLiteral("pipe.csv"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  TGvkDialogScript::ChooseFile(pipe);
  editor.ActImportAthletes->trigger();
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
  TFBaseDataEdit form(base);
  form.show();
  ASSERT_EQ(form.TrvBaseData->topLevelItemCount(), 1);
  form.TrvBaseData->setCurrentItem(form.TrvBaseData->topLevelItem(0));
  ASSERT_TRUE(form.BImport->isEnabled());

  TGvkDialogScript::ChooseFile(Spreadsheet());
  TGvkDialogScript::AnswerForm([](TGvkForm &preview) {
    auto &dialog = dynamic_cast<TFAthleteImport &>(preview);
    ChooseField(*dialog.ColumnChoice(2), TAthleteField::Gender);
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
  EXPECT_TRUE(form.SummaryLabel()->text().endsWith(
      FormatLanguageText(E(111), {QStringLiteral("2, 4")})))
      << form.SummaryLabel()->text().toStdString();
  EXPECT_TRUE(form.OkButton()->isEnabled());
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
    // Every column choice shows its whole field name.
    for (int column = 0; column < athletes.ColumnCount(); ++column) {
      TGvkComboBox *choice = form.ColumnChoice(column);
      EXPECT_GE(choice->width(), choice->sizeHint().width()) << column;
    }
    DialogShots::SaveShot(form, QStringLiteral("athleteImport-") + QLatin1String(each.Name));
  }
}

} // namespace
