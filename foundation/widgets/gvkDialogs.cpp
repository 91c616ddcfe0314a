/*
 * Routes every question, message box and file dialog either to a real Qt dialog or, while the test
 * script is active, to a queue of prepared answers held in one function-local static. Each public
 * helper first checks TGvkDialogScript::IsActive. When it is, TakeAnswer records the prompt and
 * pops the front answer, throwing EGvkAssertion when the queue is empty or the kind differs.
 * Otherwise ExecBox, AskQuestion's own box or RunFileDialog shows a modal dialog parented to the
 * active window. Answers are used strictly in the order they were queued, and the records stay
 * until Clear; a separate static counter tracks the cursors pushed here.
 */
#include "foundation/widgets/gvkDialogs.h"

#include "foundation/gvkErrors.h"
#include "foundation/gvkVersion.h"
#include "foundation/widgets/gvkScreenFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHash>
#include <QMessageBox>
#include <deque>

namespace {

// One queued answer; its Kind decides which helper may take it, and the helpers read only the
// field that suits that kind.
struct TScriptedAnswer
{
  enum class TKind
  {
    Answer,
    File,
    Form
  };
  TKind Kind;
  bool Accept = false;
  QString FileName;
  TGvkDialogScript::TFormAnswer Form;
  QStringList FileNames = {}; // several files chosen at once
  // Members initialise in declaration order, so Answer is computed from the Accept already set:
  // {Answer, true, {}, {}} gives Yes and {Answer, false, {}, {}} gives No. AnswerCancel and
  // AnswerDiscard overwrite it afterwards.
  TGvkAnswer Answer = Accept ? TGvkAnswer::Yes : TGvkAnswer::No;
};

// Queue is consumed from the front; Shown and Warnings only grow until Clear; Strict keeps
// IsActive true while the queue is empty.
struct TScript
{
  std::deque<TScriptedAnswer> Queue;
  QStringList Shown;
  QStringList Warnings; // the boxes of Shown that carried the warning icon
  bool Strict = false;
};

// Created on first use and shared by every helper and by TGvkDialogScript, so queued answers and
// records survive between calls.
TScript &Script()
{
  static TScript script;
  return script;
}

const char *KindName(TScriptedAnswer::TKind kind)
{
  switch (kind) {
  case TScriptedAnswer::TKind::Answer:
    return "an answer";
  case TScriptedAnswer::TKind::File:
    return "a file";
  case TScriptedAnswer::TKind::Form:
    return "a form answer";
  }
  // Reached only for a value outside the three enumerators.
  return "";
}

// Takes the next scripted answer, which must be of the wanted kind.
TScriptedAnswer TakeAnswer(TScriptedAnswer::TKind kind, const QString &prompt)
{
  TScript &script = Script();
  // The prompt is recorded before the checks, so a dialog that then throws still appears in Shown.
  script.Shown.append(prompt);
  if (script.Queue.empty())
    throw EGvkAssertion(QStringLiteral("No scripted answer for: %1").arg(prompt));
  TScriptedAnswer answer = std::move(script.Queue.front());
  script.Queue.pop_front();
  // The mismatched answer has already been removed from the queue when this throws; the message
  // names both kinds, e.g. "Scripted a file met a dialog wanting an answer: …".
  if (answer.Kind != kind)
    throw EGvkAssertion(
        QStringLiteral("Scripted %1 met a dialog wanting %2: %3")
            .arg(QLatin1String(KindName(answer.Kind)), QLatin1String(KindName(kind)), prompt));
  return answer;
}

void Enqueue(TScriptedAnswer answer)
{
  Script().Queue.push_back(std::move(answer));
}

QWidget *DialogParent()
{
  // May be null when no window of the application is active; the dialog then has no parent.
  return QApplication::activeWindow();
}

int ExecBox(QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton)
{
  // A long message (the problems of a damaged file) shows its beginning, and the whole text
  // below it in a box that scrolls, so that the buttons stay on the screen.
  constexpr int ShownLines = 12;
  const QStringList lines = text.split(QLatin1Char('\n'));
  // With ShownLines 12, a text counts as long above 15 lines or above 2000 characters: 20 lines
  // show the first 12, cut to 1000 characters, followed by an ellipsis line.
  const bool longText = lines.size() > ShownLines + 3 || text.size() > 2000;
  const QString shown =
      longText ? QStringList(lines.mid(0, ShownLines)).join(QLatin1Char('\n')).left(1000) +
                     QStringLiteral("\n\u2026")
               : text;
  QMessageBox box(icon, ApplicationTitle(), shown, buttons, DialogParent());
  // Messages carry file names, data and answers of servers: never markup.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(defaultButton);
  if (longText) {
    box.setDetailedText(text);
    // The whole text is open from the start: its button is the only one that answers nothing.
    for (QAbstractButton *button : box.buttons())
      if (box.buttonRole(button) == QMessageBox::ActionRole)
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
  }
  new TGvkScreenFit(box);
  // Returns the StandardButton value of the button chosen.
  return box.exec();
}

// The cursors are kept by the platform's override stack; this counts our own pushes so that
// a pop never removes a cursor someone else set.
// Qt's file dialog, kept inside the screen: at its own size it is taller than a small screen
// at 200 %, its buttons out of reach. The files chosen; none when the user cancelled. A save
// dialog (mode AnyFile) starts with and tells the filter in selectedFilter.
QStringList RunFileDialog(const QString &caption, const QString &start, const QString &filter,
                          QFileDialog::FileMode mode, QString *selectedFilter = nullptr)
{
  QFileDialog dialog(DialogParent(), caption, start, filter);
  dialog.setFileMode(mode);
  if (mode == QFileDialog::AnyFile)
    dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (mode == QFileDialog::Directory)
    dialog.setOption(QFileDialog::ShowDirsOnly);
  // A non-empty selectedFilter preselects that filter; an empty one leaves the dialog's default.
  if (selectedFilter && !selectedFilter->isEmpty())
    dialog.selectNameFilter(*selectedFilter);
  new TGvkScreenFit(dialog);
  if (dialog.exec() != QDialog::Accepted)
    return {};
  // Written back only after OK, so a cancel leaves the caller's filter as it was.
  if (selectedFilter)
    *selectedFilter = dialog.selectedNameFilter();
  // The single-file callers take value(0), which is empty for the empty list returned on cancel.
  return dialog.selectedFiles();
}

// Pushes made through PushCursor that have not been popped yet.
int &CursorDepth()
{
  static int depth = 0;
  return depth;
}

} // namespace

bool AskYesNo(const QString &text)
{
  return AskQuestion(text, {TGvkAnswer::Yes, TGvkAnswer::No}) == TGvkAnswer::Yes;
}

TGvkAnswer AskYesNoCancel(const QString &text)
{
  return AskQuestion(text, {TGvkAnswer::Yes, TGvkAnswer::No, TGvkAnswer::Cancel});
}

TGvkAnswer AskQuestion(const QString &text, const QList<TGvkAnswer> &answers)
{
  // answers must not be empty: last() here and first() below are read. For {Yes, No} the escape
  // answer is No; for {Yes, No, Cancel} it is Cancel.
  const TGvkAnswer escape =
      answers.contains(TGvkAnswer::Cancel) ? TGvkAnswer::Cancel : answers.last();
  if (TGvkDialogScript::IsActive()) {
    const TGvkAnswer answer = TakeAnswer(TScriptedAnswer::TKind::Answer, text).Answer;
    // A scripted answer the box does not offer is what Escape gives.
    return answers.contains(answer) ? answer : escape;
  }
  // Built once; maps each answer to the standard button that shows it.
  static const QHash<TGvkAnswer, QMessageBox::StandardButton> buttons = {
      {TGvkAnswer::Yes, QMessageBox::Yes},
      {TGvkAnswer::No, QMessageBox::No},
      {TGvkAnswer::Cancel, QMessageBox::Cancel},
      {TGvkAnswer::Discard, QMessageBox::Discard}};
  QMessageBox box(QMessageBox::Question, ApplicationTitle(), text, QMessageBox::NoButton,
                  DialogParent());
  box.setTextFormat(Qt::PlainText);
  for (const TGvkAnswer answer : answers)
    box.addButton(buttons.value(answer));
  box.setDefaultButton(buttons.value(answers.first()));
  box.setEscapeButton(box.button(buttons.value(escape)));
  const int chosen = box.exec();
  // exec returns the standard button value; a result matching none of the offered answers falls
  // back to the escape answer.
  for (const TGvkAnswer answer : answers)
    if (chosen == buttons.value(answer))
      return answer;
  return escape;
}

bool ShowMessageBox(const QString &text, bool warning, bool withCancel)
{
  if (TGvkDialogScript::IsActive()) {
    // An OK-only box takes no queued answer, so tests need queue nothing for plain messages.
    if (!withCancel) {
      Script().Shown.append(text);
      if (warning)
        Script().Warnings.append(text);
      return true;
    }
    // AnswerYes gives true; AnswerNo, AnswerCancel and AnswerDiscard give false.
    return TakeAnswer(TScriptedAnswer::TKind::Answer, text).Accept;
  }
  const auto icon = warning ? QMessageBox::Warning : QMessageBox::Information;
  if (!withCancel) {
    ExecBox(icon, text, QMessageBox::Ok, QMessageBox::Ok);
    return true;
  }
  return ExecBox(icon, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) !=
         QMessageBox::Cancel;
}

void ShowErrorMessage(const QString &text)
{
  // Only recorded: an error box never takes a queued answer.
  if (TGvkDialogScript::IsActive()) {
    Script().Shown.append(text);
    return;
  }
  ExecBox(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

QString AskOpenFileName(const QString &caption, const QString &folder, const QString &filter)
{
  // A ChooseFiles answer has an empty FileName, so this returns empty for it.
  if (TGvkDialogScript::IsActive())
    return TakeAnswer(TScriptedAnswer::TKind::File, caption).FileName;
  return RunFileDialog(caption, folder, filter, QFileDialog::ExistingFile).value(0);
}

QString AskSaveFileName(const QString &caption, const QString &fileName, const QString &filter,
                        QString *selectedFilter)
{
  if (TGvkDialogScript::IsActive())
    return TakeAnswer(TScriptedAnswer::TKind::File, caption).FileName;
  return RunFileDialog(caption, fileName, filter, QFileDialog::AnyFile, selectedFilter).value(0);
}

QString AskFolderName(const QString &caption, const QString &folder)
{
  if (TGvkDialogScript::IsActive())
    return TakeAnswer(TScriptedAnswer::TKind::File, caption).FileName;
  return RunFileDialog(caption, folder, QString(), QFileDialog::Directory).value(0);
}

QStringList AskOpenFileNames(const QString &caption, const QString &folder, const QString &filter)
{
  if (TGvkDialogScript::IsActive()) {
    const TScriptedAnswer answer = TakeAnswer(TScriptedAnswer::TKind::File, caption);
    // ChooseFile("a") gives {"a"}, ChooseFiles gives its list, and ChooseFile("") gives an empty
    // list.
    return answer.FileNames.isEmpty() && !answer.FileName.isEmpty() ? QStringList{answer.FileName}
                                                                    : answer.FileNames;
  }
  return RunFileDialog(caption, folder, filter, QFileDialog::ExistingFiles);
}

void PushCursor(const QCursor &cursor)
{
  QGuiApplication::setOverrideCursor(cursor);
  ++CursorDepth();
}

void PopCursor()
{
  // A pop without a matching push does nothing, so restoreOverrideCursor is never called more
  // often than this module pushed.
  if (CursorDepth() == 0)
    return;
  QGuiApplication::restoreOverrideCursor();
  --CursorDepth();
}

int CursorStackDepth()
{
  return CursorDepth();
}

void TGvkDialogScript::AnswerYes()
{
  // Aggregate order is Kind, Accept, FileName, Form; FileNames and Answer keep their defaults.
  Enqueue({TScriptedAnswer::TKind::Answer, true, {}, {}});
}

void TGvkDialogScript::AnswerNo()
{
  Enqueue({TScriptedAnswer::TKind::Answer, false, {}, {}});
}

void TGvkDialogScript::AnswerCancel()
{
  TScriptedAnswer answer{TScriptedAnswer::TKind::Answer, false, {}, {}};
  answer.Answer = TGvkAnswer::Cancel;
  Enqueue(std::move(answer));
}

void TGvkDialogScript::AnswerDiscard()
{
  TScriptedAnswer answer{TScriptedAnswer::TKind::Answer, false, {}, {}};
  answer.Answer = TGvkAnswer::Discard;
  Enqueue(std::move(answer));
}

void TGvkDialogScript::ChooseFile(const QString &fileName)
{
  // Accept is true only for a non-empty name.
  Enqueue({TScriptedAnswer::TKind::File, !fileName.isEmpty(), fileName, {}});
}

void TGvkDialogScript::ChooseFiles(const QStringList &fileNames)
{
  Enqueue({TScriptedAnswer::TKind::File, !fileNames.isEmpty(), {}, {}, fileNames});
}

void TGvkDialogScript::AnswerForm(TFormAnswer answer)
{
  Enqueue({TScriptedAnswer::TKind::Form, true, {}, std::move(answer)});
}

void TGvkDialogScript::SetStrict(bool strict)
{
  Script().Strict = strict;
}

bool TGvkDialogScript::IsActive()
{
  return Script().Strict || !Script().Queue.empty();
}

int TGvkDialogScript::Pending()
{
  return static_cast<int>(Script().Queue.size());
}

QStringList TGvkDialogScript::Shown()
{
  return Script().Shown;
}

QStringList TGvkDialogScript::ShownAsWarnings()
{
  return Script().Warnings;
}

// Strict is left as it is; only the queue and the records are emptied.
void TGvkDialogScript::Clear()
{
  Script().Queue.clear();
  Script().Shown.clear();
  Script().Warnings.clear();
}

std::optional<TGvkDialogScript::TFormAnswer>
TGvkDialogScript::NextFormAnswer(const QString &formClass)
{
  // Inactive gives nullopt so the form runs normally; active with no form answer queued throws in
  // TakeAnswer.
  if (!IsActive())
    return std::nullopt;
  return TakeAnswer(TScriptedAnswer::TKind::Form, formClass).Form;
}
