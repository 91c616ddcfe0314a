#include "app/editorDialogs.h"
#include "format/aqnElements.h"

#include <gtest/gtest.h>

// Until a dialog is built, its command must see "cancelled" so it undoes its preparation.
TEST(EditorDialogs, UnbuiltDialogsAnswerCancelled)
{
  TAqnObject club(aqtCLUB);
  TAqnObject person(aqtPERSON);
  EXPECT_EQ(EditClub(club), 2);
  EXPECT_EQ(EditPerson(person, club, true), 2);
}
