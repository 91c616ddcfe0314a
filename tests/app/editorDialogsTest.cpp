/*
 * Checks that EditClub and EditPerson each open their own form class. Two scripted answers record
 * each form's class name and cancel it. Both calls are expected to return 2, and the forms must
 * appear in call order.
 */
#include "app/window/editorDialogs.h"
#include "format/aqnElements.h"
#include "foundation/widgets/gvkForm.h"

#include <gtest/gtest.h>

// The editor's club and person commands open the real dialogs.
TEST(EditorDialogs, ClubAndPersonOpenTheirDialogs)
{
  TAqnObject club(aqtCLUB);
  TAqnObject person(aqtPERSON);
  QStringList forms;
  // One answer is queued per dialog opened below, and they are used in the order the dialogs
  // appear.
  for (int i = 0; i < 2; ++i)
    TGvkDialogScript::AnswerForm([&forms](TGvkForm &form) {
      forms.append(QString::fromLatin1(form.metaObject()->className()));
      return mrCancel;
    });
  EXPECT_EQ(EditClub(club), 2);
  EXPECT_EQ(EditPerson(person, club, true, {}), 2);
  EXPECT_EQ(forms, QStringList({QStringLiteral("TFClub"), QStringLiteral("TFPerson")}));
  TGvkDialogScript::Clear();
}
