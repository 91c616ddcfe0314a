// What a user waits for in the athlete import's preview of a wide or a long table: reading
// the table, opening the preview up to its first painting, scrolling to the last row and
// column, choosing a field for the current column in the field choice and taking it back,
// and closing. Each step is timed up to the moment its result is painted. The real dialog
// runs on Qt's offscreen platform.
//
//   importDialogBench FILE.csv
#include "app/dialogs/athleteImportDlg.h"
#include "format/aqnElements.h"

#include "foundation/widgets/gvkBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Milliseconds of step, including the painting of its result.
double TimeStep(const std::function<void()> &step)
{
  QElapsedTimer timer;
  timer.start();
  step();
  QApplication::processEvents();
  return double(timer.nsecsElapsed()) / 1e6;
}

void Print(const char *step, double milliseconds)
{
  std::printf("%-22s %10.1f ms\n", step, milliseconds);
  std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  if (qEnvironmentVariableIsEmpty("QUILLET_HOME"))
    qputenv("QUILLET_HOME", home.path().toLocal8Bit());
  QApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() != 1 || args.at(0).startsWith(QLatin1Char('-'))) {
    std::fprintf(stderr, "usage: importDialogBench FILE.csv\n");
    return 2;
  }
  TAqnObject club(aqtCLUB);
  club.SetText(aqtNAME, QStringLiteral("SV Bench"));
  std::unique_ptr<TAthleteImport> athletes;
  Print("read",
        TimeStep([&] { athletes = std::make_unique<TAthleteImport>(ReadCsvFile(args.at(0))); }));
  std::unique_ptr<TFAthleteImport> form;
  Print("open", TimeStep([&] {
          form = std::make_unique<TFAthleteImport>(*athletes, club, args.at(0));
          form->show();
        }));
  QTableView &view = *form->RowsTable();
  const TAthleteRowsModel &model = *form->RowsModel();
  const QModelIndex last = model.index(model.rowCount() - 1, model.columnCount() - 1);
  Print("scroll to the end", TimeStep([&] { view.scrollTo(last); }));
  Print("choose a column", TimeStep([&] { view.setCurrentIndex(last); }));
  // As the user does it: the field choice has the focus and an arrow key picks the next field.
  TGvkComboBox &choice = *form->FieldChoice();
  choice.setFocus();
  Print("map it", TimeStep([&] { QTest::keyClick(&choice, Qt::Key_Down); }));
  Print("map it back", TimeStep([&] { QTest::keyClick(&choice, Qt::Key_Up); }));
  Print("scroll to the start", TimeStep([&] { view.scrollTo(model.index(0, 0)); }));
  Print("close", TimeStep([&] { form.reset(); }));
  return 0;
}
