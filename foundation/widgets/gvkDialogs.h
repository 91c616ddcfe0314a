#pragma once
// Dialog helpers that every form uses: questions, message boxes, file dialogs and the screen
// cursor stack. All modal questions of the program go through
// these functions, so that GUI tests can answer them with TGvkDialogScript.
#include "foundation/gvkVersion.h"

#include <QCursor>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;
class TGvkForm;

// Modal results of the program's dialogs.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// The caption of every message box is ApplicationTitle (gvkVersion.h), which the report
// engine also puts into the files it writes.

// The answers of a question box.
enum class TGvkAnswer
{
  Yes,
  No,
  Cancel,
  Discard
};
// A question box with Yes and No; true when Yes was chosen (Escape means No).
bool AskYesNo(const QString &text);
// A question box with the given answers, the first one the default; Escape and the close
// box mean Cancel when it is offered, else the last answer.
TGvkAnswer AskQuestion(const QString &text, const QList<TGvkAnswer> &answers);
// Yes, No and Cancel.
TGvkAnswer AskYesNoCancel(const QString &text);
// OK alone, or OK and Cancel; false only when Cancel was chosen.
bool ShowMessageBox(const QString &text, bool warning = false, bool withCancel = false);
// The standard display of an error that reached the user.
void ShowErrorMessage(const QString &text);

// File dialogs; an empty text when the user cancelled.
QString AskOpenFileName(const QString &caption, const QString &folder, const QString &filter);
// The save dialog also tells (and starts with) the filter chosen when selectedFilter is given.
QString AskSaveFileName(const QString &caption, const QString &fileName, const QString &filter,
                        QString *selectedFilter = nullptr);
QString AskFolderName(const QString &caption, const QString &folder);
// Several existing files; an empty list when the user cancelled.
QStringList AskOpenFileNames(const QString &caption, const QString &folder, const QString &filter);

// A stack of screen cursors: push sets a new one, pop restores the one before it
// (nothing happens when the stack is empty).
void PushCursor(const QCursor &cursor);
void PopCursor();
int CursorStackDepth();

// Test hook: answers queued here are given by the dialog helpers instead of a person.
// While the script is active (strict mode, or answers pending), nothing is shown: a box with
// only OK is recorded and needs no answer; every question, file dialog and modal form takes
// the next queued answer, and raises EGvkAssertion when none of the right kind is queued.
class TGvkDialogScript
{
public:
  using TFormAnswer = std::function<int(TGvkForm &form)>;

  static void AnswerYes();    // also "OK" for a box with Cancel
  static void AnswerNo();     // also "Cancel" of a box with OK
  static void AnswerCancel(); // Cancel, or Escape
  static void AnswerDiscard();
  static void ChooseFile(const QString &fileName); // an empty name cancels the dialog
  // Several files chosen at once; an empty list cancels the dialog.
  static void ChooseFiles(const QStringList &fileNames);
  // The next modal form is created and loaded, then handed to answer, whose result is the
  // form's modal result.
  static void AnswerForm(TFormAnswer answer);

  // Strict mode keeps the script active with an empty queue, so an unexpected question
  // fails instead of waiting for a person.
  static void SetStrict(bool strict);
  static bool IsActive();
  static int Pending();
  // Texts of the boxes and captions of the dialogs met while active, oldest first.
  static QStringList Shown();
  // Those of the boxes shown that carried the warning icon.
  static QStringList ShownAsWarnings();
  static void Clear();

  // For ShowModalForm: the queued answer for a form of the class, or none when the script
  // is not active.
  static std::optional<TFormAnswer> NextFormAnswer(const QString &formClass);
};
