// What a user waits for in the main window on a large meet: opening it (with the number of
// repaints of the progress line seen meanwhile), switching the club and the competition,
// opening the entries dialog of a person, doing, undoing and redoing person-level steps,
// saving zipped and closing the file. Each step is timed up to the
// moment its result is painted. The real window runs on Qt's offscreen platform.
//
//   windowBench [FILE]          times the steps on FILE, or on a generated meet
//   windowBench --write FILE    only writes the generated meet (two competitions) to FILE
//
// The generated meet is the one of "quillet-cli generate --clubs 600 --persons 60000
// --events 80 --seed 1" with a small second competition, so there is one to switch to.
#include "app/dialogs/entryCheckList.h"
#include "app/window/editor.h"
#include "app/window/personList.h"
#include "format/aqnMeetGenerator.h"
#include "format/aqnWriter.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkForm.h"
#include "foundation/widgets/gvkPageControls.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

std::unique_ptr<TAqnObject> GenerateTwoCompetitions()
{
  std::unique_ptr<TAqnObject> root = GenerateMeet({600, 60000, 80, 1});
  std::unique_ptr<TAqnObject> second = GenerateMeet({20, 1000, 20, 2});
  TAqnAbstractObject *competitions = root->ChildObject(aqtCOMPETITIONS);
  TAqnAbstractObject *secondCompetitions = second->ChildObject(aqtCOMPETITIONS);
  TAqnObject *competition = *TAqnMembers(*secondCompetitions).begin();
  competitions->Add(secondCompetitions->Take(competition));
  return root;
}

// Counts the paint events of one widget.
class TPaintCounter : public QObject
{
public:
  explicit TPaintCounter(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }
  int Count = 0;

protected:
  bool eventFilter(QObject *, QEvent *event) override
  {
    if (event->type() == QEvent::Paint)
      ++Count;
    return false;
  }
};

// The window's child with the object name, as its tests find it; the bench stops where a
// renamed child would otherwise measure nothing.
template <class T> T *Child(const QObject &parent, const char *name)
{
  T *child = parent.findChild<T *>(QLatin1String(name));
  if (!child) {
    std::fprintf(stderr, "%s has no %s named %s\n", parent.metaObject()->className(),
                 T::staticMetaObject.className(), name);
    std::exit(1);
  }
  return child;
}

// Milliseconds of step, including the painting of its result.
double TimeStep(const std::function<void()> &step)
{
  QElapsedTimer timer;
  timer.start();
  step();
  QApplication::processEvents();
  return double(timer.nsecsElapsed()) / 1e6;
}

void Print(const char *step, double milliseconds, const QString &note = QString())
{
  std::printf("%-22s %10.1f ms%s\n", step, milliseconds,
              note.isEmpty() ? "" : qPrintable(QStringLiteral("  (") + note + QLatin1Char(')')));
}

// Settings of a first start without questions: the language is chosen and the file
// association is not offered.
void PrepareSettings()
{
  WriteSetting(SettingsFile(), Settings::Language::Screen, GetLanguage().Language());
  WriteSetting(SettingsFile(), Settings::Editor::AskRegisterExtension, false);
  LoadVocabularyTexts(GetLanguage());
}

int MeasureWindow(const QString &path)
{
  PrepareSettings();
  TGvkDialogScript::SetStrict(true); // an unexpected question fails instead of waiting
  TFEditor editor;
  editor.show();
  QApplication::processEvents();
  Child<TGvkPageControl>(editor, "PgcMain")->setCurrentWidget(Child<QWidget>(editor, "ShtEntries"));
  QApplication::processEvents();
  auto *clubBox = Child<QComboBox>(editor, "CBClubs");
  auto *competitionBox = Child<QComboBox>(editor, "CBCompetitions");
  auto *persons = Child<TPersonListBox>(editor, "LBPersons");
  auto *statusBar = Child<QStatusBar>(editor, "statusBar");
  auto *editEntries = Child<QAction>(editor, "ActEditEntries");
  auto *deletePerson = Child<QAction>(editor, "ActDeletePerson");
  auto *undo = Child<QAction>(editor, "ActUndo");
  auto *redo = Child<QAction>(editor, "ActRedo");

  auto *progress = new TPaintCounter(statusBar);
  bool opened = false;
  const double open = TimeStep([&] { opened = editor.OpenFile(path); });
  if (!opened) {
    std::fprintf(stderr, "could not open %s: %s\n", qPrintable(path),
                 qPrintable(TGvkDialogScript::Shown().join(QLatin1Char('\n'))));
    return 1;
  }
  Print("open", open, QStringLiteral("%1 progress repaints").arg(progress->Count));

  // The slowest of switching to the last, the middle and the first club.
  const int clubs = clubBox->count();
  double clubSwitch = 0;
  for (const int index : {clubs - 1, clubs / 2, 0}) {
    clubSwitch = std::max(clubSwitch, TimeStep([&] {
                            clubBox->setCurrentIndex(index);
                            Q_EMIT clubBox->activated(index);
                          }));
  }
  Print("club switch", clubSwitch, QStringLiteral("slowest of 3, %1 clubs").arg(clubs));

  const int competitions = competitionBox->count();
  if (competitions > 1) {
    const auto switchTo = [&](int index) {
      return TimeStep([&] {
        competitionBox->setCurrentIndex(index);
        Q_EMIT competitionBox->activated(index);
      });
    };
    Print("competition switch", switchTo(1), QStringLiteral("to the second"));
    Print("competition switch", switchTo(0), QStringLiteral("back to the first"));
  } else {
    std::printf("%-22s %13s  (the file has one competition)\n", "competition switch", "-");
  }

  persons->SetCurrentRow(0);
  QElapsedTimer timer;
  double dialogOpen = -1;
  TGvkDialogScript::AnswerForm([&](TGvkForm &) {
    dialogOpen = double(timer.nsecsElapsed()) / 1e6;
    return mrCancel;
  });
  timer.start();
  editEntries->trigger();
  QApplication::processEvents();
  const double dialogAll = double(timer.nsecsElapsed()) / 1e6;
  if (dialogOpen < 0) {
    std::fprintf(stderr, "the entries dialog did not open\n");
    return 1;
  }
  Print("entries dialog open", dialogOpen,
        QStringLiteral("%1 ms with closing it").arg(dialogAll, 0, 'f', 1));

  // Person-level undo steps: a swimmer deleted (no dialog), and the entries dialog
  // accepted (the club's copy taken before it opens); each done, undone and redone.
  persons->SetCurrentRow(0);
  const QString club = clubBox->currentText();
  Print("delete swimmer", TimeStep([&] { deletePerson->trigger(); }),
        QStringLiteral("a step in %1").arg(club));
  Print("  undo", TimeStep([&] { undo->trigger(); }));
  Print("  redo", TimeStep([&] { redo->trigger(); }));
  persons->SetCurrentRow(0);
  TGvkDialogScript::AnswerForm([](TGvkForm &) { return mrOk; });
  Print("entries accepted", TimeStep([&] { editEntries->trigger(); }),
        QStringLiteral("dialog included"));
  Print("  undo", TimeStep([&] { undo->trigger(); }));
  Print("  redo", TimeStep([&] { redo->trigger(); }));

  // What a full undo stack costs: the entries dialog accepted again and again in one club,
  // each time a step that holds the club's content.
  const auto residentMb = [] {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
      return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / 1e6 : 0.0;
  };
  const double before = residentMb();
  const int swimmers = persons->RowCount();
  for (int step = 0; step < 100; ++step) {
    persons->SetCurrentRow(0);
    TGvkDialogScript::AnswerForm([](TGvkForm &) { return mrOk; });
    editEntries->trigger();
  }
  QApplication::processEvents();
  std::printf("%-22s %10.1f MB  (resident memory, one club of %d swimmers)\n", "100 steps kept",
              residentMb() - before, swimmers);

  // A zipped save through the window: its progress repaints the status bar.
  QTemporaryDir saveFolder;
  auto *saveProgress = new TPaintCounter(statusBar);
  TGvkDialogScript::AnswerForm([](TGvkForm &form) {
    auto &list = dynamic_cast<TFEntryCheck &>(form); // the generated meet has problems
    list.SaveButton()->click();
    return list.result();
  });
  TGvkDialogScript::ChooseFile(saveFolder.filePath(QStringLiteral("saved.aqz")));
  bool saved = false;
  const double save = TimeStep([&] { saved = editor.ActSaveFileAsExecute(); });
  if (!saved) {
    std::fprintf(stderr, "the save failed: %s\n",
                 qPrintable(TGvkDialogScript::Shown().join(QLatin1Char('\n'))));
    return 1;
  }
  Print("save zipped", save, QStringLiteral("%1 progress repaints").arg(saveProgress->Count));

  Print("close file", TimeStep([&] { editor.ActCloseExecute(); }));
  return 0;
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
  if (args.value(0) == QLatin1String("--write") && args.size() == 2) {
    std::printf("wrote %s\n", qPrintable(SaveAquonFile(*GenerateTwoCompetitions(), args.at(1),
                                                       TAqnFileFormat::Plain)));
    return 0;
  }
  if (args.size() > 1 || args.value(0).startsWith(QLatin1Char('-'))) {
    std::fprintf(stderr, "usage: windowBench [FILE] | --write FILE\n");
    return 2;
  }
  QString path = args.value(0);
  if (path.isEmpty()) {
    path = home.filePath(QStringLiteral("meet.aqe"));
    SaveAquonFile(*GenerateTwoCompetitions(), path, TAqnFileFormat::Plain);
  }
  std::printf("%s, %.1f MB\n", qPrintable(QFileInfo(path).fileName()),
              double(QFileInfo(path).size()) / 1e6);
  return MeasureWindow(path);
}
