// The typed edit driven by real key and mouse events: Qt's on the offscreen platform, the X
// server's where the tests run on xcb.
#include "foundation/gvkErrors.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkEdit.h"
#include "foundation/widgets/gvkLookupListbox.h"
#include "tests/foundation/widgets/widgetTestHelpers.h"
#include "tests/xKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A window with an edit between two plain edits, so the typed edit is entered and left
// with Tab as a user does.
class EditFixture : public ::testing::Test
{
protected:
  // Builds a form with the typed edit created between two plain line edits, so tab order runs
  // Before, Edit, After. The window must be active before any key is sent: QTest key clicks and
  // focus changes act only on an active window, and a failed wait aborts the test here.
  void SetUp() override
  {
    Form.resize(400, 120);
    Before = new QLineEdit(&Form);
    Before->setGeometry(5, 5, 80, 24);
    Edit = new TGvkEdit(&Form);
    Edit->setObjectName(QStringLiteral("edtValue"));
    Edit->setGeometry(95, 5, 100, 24);
    After = new QLineEdit(&Form);
    After->setGeometry(5, 60, 80, 24);
    Form.show();
    QApplication::setActiveWindow(&Form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
  }

  // Reaches the edit the way a user does, by Tab from the preceding line edit, so the edit sees a
  // tab focus-in rather than a programmatic one. The assertion checks that the tab order really
  // lands on it.
  void Enter()
  {
    Before->setFocus();
    QTest::keyClick(Before, Qt::Key_Tab);
    ASSERT_TRUE(Edit->hasFocus());
  }
  // Tab from the edit moves focus on to After, which runs the edit's leaving logic: clamping,
  // validation, exit and delayed-change handling.
  void Leave() { QTest::keyClick(Edit, Qt::Key_Tab); }
  QString Field() const { return Edit->text(); }

  QWidget Form;
  QLineEdit *Before = nullptr;
  TGvkEdit *Edit = nullptr;
  QLineEdit *After = nullptr;
};

using ChronEntry = EditFixture;

// Types the whole string through XKeys so that, on xcb, the keys come from the X server, and fails
// the current test with the keys shown when typing reports false.
void TypeKeys(QWidget &widget, const QString &keys)
{
  ASSERT_TRUE(XKeys::TypeAsAPerson(widget, keys)) << "xdotool could not type " << keys.toStdString();
}

// Packs a time into the integer the edit uses. The tenths digit counts 1000 and the hundredths
// digit 10, so Chron(1, 2, 34) = 600000 + 20000 + 3000 + 40 = 623040, the value the tables below
// expect.
TChron Chron(int minutes, int seconds, int hundredths)
{
  return minutes * 600000 + seconds * 10000 + hundredths / 10 * 1000 + hundredths % 10 * 10;
}

// Times written the usual ways, typed into an empty field, are the times they say.
TEST_F(ChronEntry, TimesTypedAsTheyAreWritten)
{
  // Each case is a key string typed into an empty field, with the value it must give both while
  // the edit still has focus and after leaving.
  const struct
  {
    const char *Keys;
    TChron Value;
  } cases[] = {
      {"1:05.32", Chron(1, 5, 32)}, {"1:02.34", Chron(1, 2, 34)}, {"0:45.1", Chron(0, 45, 10)},
      {"2:45.1", Chron(2, 45, 10)}, {"0:31.45", Chron(0, 31, 45)}, {"2:05.40", Chron(2, 5, 40)},
      {"1:5,3", Chron(1, 5, 30)},   {"1:5.3", Chron(1, 5, 30)},    {"1:05,32", Chron(1, 5, 32)},
      {"32.1", Chron(0, 32, 10)},   {"105,3", Chron(1, 5, 30)},    {"1.05.37", Chron(1, 5, 37)},
      {"45.1", Chron(0, 45, 10)},   {"45,1", Chron(0, 45, 10)},    {"58,4", Chron(0, 58, 40)},
      {"0:45,1", Chron(0, 45, 10)}, {"12:05.3", Chron(12, 5, 30)}, {"010234", Chron(1, 2, 34)},
  };
  Edit->SetEditType(TEditType::etChron);
  // Every case resets the value to zero first, so each string is typed into a blank field and no
  // earlier case's digits remain.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Keys);
    Edit->SetAsChron(0);
    Enter();
    TypeKeys(*Edit, QString::fromLatin1(c.Keys));
    EXPECT_EQ(Edit->AsChron(), c.Value) << Field().toStdString();
    Leave();
    EXPECT_EQ(Edit->AsChron(), c.Value) << Field().toStdString();
  }
  // Pasted with the keyboard.
  QGuiApplication::clipboard()->setText(QStringLiteral("2:45.32"));
  // On X11 the paste goes through the X server after XKeys focuses the edit; elsewhere a Ctrl+V
  // QTest click is sent. The value is checked only after leaving.
  Edit->SetAsChron(0);
  Enter();
  if (XKeys::OnX11())
    ASSERT_TRUE(XKeys::Focus(*Edit) && XKeys::Key(QStringLiteral("ctrl+v")));
  else
    QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
  Leave();
  EXPECT_EQ(Edit->AsChron(), Chron(2, 45, 32));
}

TEST_F(ChronEntry, TypedKeyByKey)
{
  // Each case pairs the keys with the field text while focused, the value, and the field text once
  // the edit is left. On leaving, a leading zero is shown as the blank '_'.
  struct TCase
  {
    const char *Keys;
    const char *WhileTyping;
    TChron Value;
    const char *AfterLeaving;
  } cases[] = {
      {"010234", "01:02.34", 623040, "_1:02.34"},
      {" 10234", " 1:02.34", 623040, "_1:02.34"},
      {"10234", "10:23.4_", 6234000, "10:23.40"},
      {"005912", "00:59.12", 591020, "__:59.12"},
      {"1:5.34", " 1:05.34", 653040, "_1:05.34"},
      {"102345", "10:23.45", 6234050, "10:23.45"},
      // A separator aligns what was typed to the field it ends, whatever the decimal sign.
      {"1:02.34", " 1:02.34", 623040, "_1:02.34"},
      {"1:05,37", " 1:05.37", 653070, "_1:05.37"},
      {"0:45.1", " 0:45.1_", 451000, "__:45.10"},
      {"45.1", "__:45.1_", 451000, "__:45.10"},
      {"45,1", "__:45.1_", 451000, "__:45.10"},
      {"58,4", "__:58.4_", 584000, "__:58.40"},
      {"105,3", " 1:05.3_", 653000, "_1:05.30"},
      {"1:5,3", " 1:05.3_", 653000, "_1:05.30"},
      {"1.05.37", " 1:05.37", 653070, "_1:05.37"},
      {"4:35.2", " 4:35.2_", 2752000, "_4:35.20"},
      {"12:05.3", "12:05.3_", 7253000, "12:05.30"},
  };
  // Keys go through QTest::keyClicks here, so this table checks the edit's own key handling
  // without the X server.
  Edit->SetEditType(TEditType::etChron);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Keys);
    Edit->SetAsChron(0);
    // Zero under the default options shows as the fully blank default mask, so every case starts
    // from the same empty field.
    ASSERT_EQ(Field(), QStringLiteral("__:__.__"));
    Enter();
    // Without a separator, digits fill the mask from the left. "10234" becomes 10:23.4, that is
    // Chron(10, 23, 40) = 6000000 + 230000 + 4000 = 6234000, while "010234" gives 01:02.34.
    QTest::keyClicks(Edit, QString::fromLatin1(c.Keys));
    EXPECT_EQ(Field(), QString::fromLatin1(c.WhileTyping));
    EXPECT_EQ(Edit->AsChron(), c.Value);
    Leave();
    EXPECT_FALSE(Edit->hasFocus());
    EXPECT_EQ(Field(), QString::fromLatin1(c.AfterLeaving));
    EXPECT_EQ(Edit->AsChron(), c.Value);
  }
}

// Without the default options the mask starts with a fixed space, as the mask table below shows ("
// #:##.#@"). The first digit therefore goes to the minutes, and "10234" reads as 1:02.34, not
// 10:23.4.
TEST_F(ChronEntry, WithoutTensOfMinutesTheFirstPositionIsFixed)
{
  Edit->SetEditType(TEditType::etChron);
  Edit->SetOptions(TEditOption::eoSaveMaskChars | TEditOption::eoZeroAsBlanks);
  EXPECT_EQ(Field(), QStringLiteral(" _:__.__"));
  Enter();
  QTest::keyClicks(Edit, QStringLiteral("10234"));
  EXPECT_EQ(Field(), QStringLiteral(" 1:02.34"));
  Leave();
  EXPECT_EQ(Edit->AsChron(), 623040);
}

// Backspace takes back the last key of a time being typed; a pasted time reads as typed; a
// key that makes no time is refused and changes nothing.
TEST_F(ChronEntry, TypedTimesTakeBackKeysAndReadPastedTexts)
{
  // "1:07", Backspace removes the 7, then "5,37" completes 1:05.37, which is 600000 + 50000 + 3000
  // + 70 = 653070. The refused "9:" is checked by the unchanged field.
  Edit->SetEditType(TEditType::etChron);
  Enter();
  QTest::keyClicks(Edit, QStringLiteral("1:07"));
  QTest::keyClick(Edit, Qt::Key_Backspace);
  QTest::keyClicks(Edit, QStringLiteral("5,37"));
  EXPECT_EQ(Field(), QStringLiteral(" 1:05.37"));
  QTest::keyClicks(Edit, QStringLiteral("9:"));
  EXPECT_EQ(Field(), QStringLiteral(" 1:05.37"));
  Leave();
  EXPECT_EQ(Edit->AsChron(), 653070);

  // The second pasted text has surrounding spaces, a point as minute separator and a comma as
  // decimal sign, yet must give the same 653070 as the plain form.
  for (const char *pasted : {"1:05.37", " 1.05,37 "}) {
    SCOPED_TRACE(pasted);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
    Edit->SetAsChron(0);
    Enter();
    QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
    Leave();
    EXPECT_EQ(Edit->AsChron(), 653070);
  }
}

// Each case writes a value into a fresh, never focused edit and checks both the field text and the
// value read back.
TEST_F(ChronEntry, ValuesWrittenAndReadBack)
{
  struct TCase
  {
    TEditOptions Options;
    TChron Value;
    const char *Field;
    TChron ReadBack;
  } cases[] = {
      {TEditOption::eoSaveMaskChars, 6000000, "10:00.00",
       6000000}, // switches to the mask with tens
      {TGvkEdit::DefaultOptions, 0, "__:__.__", 0},
      {TGvkEdit::DefaultOptions, 623100, "_1:02.3*", 623100}, // known to the tenth
      {TGvkEdit::DefaultOptions, -5, "__:__.__", 0},
      {TGvkEdit::DefaultOptions | TEditOption::eoHasChronPool, 623040, "_1:02.34 _", 623040},
  };
  // A new edit per case keeps options and mask from leaking between cases. The 6000000 case needs
  // the mask with tens of minutes even though eoSaveMaskChars alone gives the fixed first space.
  for (const TCase &c : cases) {
    // 623100 lies 100 above Chron(1, 2, 30), more than Chron's hundredths term (at most 90) ever
    // adds; it is shown with '*' in the last place and read back unchanged. A negative value shows
    // blank and reads back as 0.
    SCOPED_TRACE(c.Value);
    TGvkEdit edit;
    edit.SetEditType(TEditType::etChron);
    edit.SetOptions(c.Options);
    edit.SetAsChron(c.Value);
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.Field));
    EXPECT_EQ(edit.AsChron(), c.ReadBack);
  }
}

// With the pool option the mask gains a trailing letter position. A lower-case 'l' is stored as
// 'L' and sets cpLong, and writing a new time keeps the letter.
TEST_F(ChronEntry, CourseLetterIsTypedUpperCaseAndKeptByValueWrites)
{
  Edit->SetEditType(TEditType::etChron);
  Edit->SetOptions(TGvkEdit::DefaultOptions | TEditOption::eoHasChronPool);
  // The letter position follows a space after the time digits, so a full time and letter is ten
  // characters.
  EXPECT_EQ(Edit->Mask(), QStringLiteral("@#:##.#@ $"));
  Enter();
  QTest::keyClicks(Edit, QStringLiteral("010234l"));
  EXPECT_EQ(Field(), QStringLiteral("01:02.34 L"));
  EXPECT_EQ(Edit->ChronPool(), TChronPool::cpLong);
  Leave();
  EXPECT_EQ(Field(), QStringLiteral("_1:02.34 L"));
  Edit->SetAsChron(591020);
  EXPECT_EQ(Field(), QStringLiteral("__:59.12 L"));
  // Setting the pool directly changes what ChronPool() returns; cpNone blanks the letter position
  // while the time stays.
  Edit->SetChronPool(TChronPool::cpYards);
  EXPECT_EQ(Edit->ChronPool(), TChronPool::cpYards);
  Edit->SetChronPool(TChronPool::cpNone);
  EXPECT_EQ(Field(), QStringLiteral("__:59.12 _"));
}

// Checks the mask for each edit type and option set, and that an empty edit shows its mask with
// every input position blank.
TEST(EditMasks, MaskOfEachType)
{
  struct TCase
  {
    TEditType Type;
    TEditOptions Options;
    QString Mask;
  } cases[] = {
      {TEditType::etChron, TGvkEdit::DefaultOptions, QStringLiteral("@#:##.#@")},
      {TEditType::etChron, TEditOption::eoSaveMaskChars, QStringLiteral(" #:##.#@")},
      {TEditType::etChron, TEditOption::eoSaveMaskChars | TEditOption::eoHasChronPool,
       QStringLiteral(" #:##.#@ $")},
      {TEditType::etTime, TGvkEdit::DefaultOptions, QStringLiteral("##:##")},
      {TEditType::etDate, TGvkEdit::DefaultOptions, DateMask(UserDateFormat())},
      {TEditType::etInteger, TGvkEdit::DefaultOptions, QString()},
      {TEditType::etFloat, TGvkEdit::DefaultOptions, QString()},
      {TEditType::etString, TGvkEdit::DefaultOptions, QString()},
  };
  // A fresh edit per case, so the mask comes only from this type and these options.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Mask.toStdString());
    TGvkEdit edit;
    edit.SetEditType(c.Type);
    edit.SetOptions(c.Options);
    EXPECT_EQ(edit.Mask(), c.Mask);
    // Builds the expected empty text from the mask: input positions become '_' and literals stay.
    // "##:##" gives "__:__" and "@#:##.#@" gives "__:__.__". Types without a mask give an empty
    // string.
    QString empty = c.Mask;
    for (QChar &ch : empty)
      if (IsMaskInput(ch))
        ch = QLatin1Char('_');
    EXPECT_EQ(edit.text(), empty);
  }
  // Options that do not fit the type are dropped. A time edit keeps eoHasUpDown but loses
  // eoHasChronPool, and switching to float drops eoHasUpDown as well.
  TGvkEdit edit;
  edit.SetEditType(TEditType::etTime);
  edit.SetOptions(TGvkEdit::DefaultOptions | TEditOption::eoHasChronPool |
                  TEditOption::eoHasUpDown);
  EXPECT_EQ(edit.Options(), TGvkEdit::DefaultOptions | TEditOption::eoHasUpDown);
  edit.SetEditType(TEditType::etFloat);
  EXPECT_EQ(edit.Options(), TGvkEdit::DefaultOptions);
  edit.SetEditType(TEditType::etString);
  // A string edit takes an explicit mask; '$' and '#' positions both show as '_' and the '-'
  // literal stays.
  edit.SetEditMask(QStringLiteral("$$-###"));
  EXPECT_EQ(edit.text(), QStringLiteral("__-___"));
}

using EditTyping = EditFixture;

// Starts from "12:34" in a time edit. Deleting shifts the rest of the run of input positions left
// and blanks its end; the ':' literal is never removed.
TEST_F(EditTyping, DeletingInsideARunOfInputPositions)
{
  struct TCase
  {
    int Start;
    int Length; // selected characters from Start; 0 puts the caret at Start
    Qt::Key Key;
    const char *Field;
    int Caret;
  } cases[] = {
      {4, 0, Qt::Key_Backspace, "12:4_", 3}, {3, 0, Qt::Key_Delete, "12:4_", 3},
      {0, 0, Qt::Key_Delete, "2_:34", 0},    {3, 0, Qt::Key_Backspace, "12:34", 2},
      {0, 0, Qt::Key_Backspace, "12:34", 0}, {1, 3, Qt::Key_Delete, "1_:_4", 1},
      {1, 3, Qt::Key_Backspace, "1_:_4", 1}, {5, 0, Qt::Key_Delete, "12:34", 5},
  };
  Edit->SetEditType(TEditType::etTime);
  // Backspace at 4 removes the '3' and pulls the '4' left: "12:4_", caret 3. Backspace at 3 only
  // steps over the ':' to 2, and a selection "2:3" blanks its two digits and keeps the colon.
  for (const TCase &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Start << "/" << c.Length << " " << c.Field);
    // Text is rewritten before each case, so every case starts from the full "12:34".
    Edit->SetText(QStringLiteral("12:34"));
    if (c.Length > 0)
      Edit->setSelection(c.Start, c.Length);
    else
      Edit->setCursorPosition(c.Start);
    QTest::keyClick(Edit, c.Key);
    EXPECT_EQ(Field(), QString::fromLatin1(c.Field));
    EXPECT_EQ(Edit->cursorPosition(), c.Caret);
  }
}

// Cut blanks the selected input positions instead of removing characters, and paste overwrites in
// place, so the field keeps the mask's length throughout.
TEST_F(EditTyping, CutAndPasteKeepTheMask)
{
  Edit->SetEditType(TEditType::etTime);
  Edit->SetText(QStringLiteral("12:34"));
  Edit->setSelection(0, 2);
  QTest::keyClick(Edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Field(), QStringLiteral("__:34"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
  Edit->setCursorPosition(3);
  QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Field(), QStringLiteral("__:12"));
  Edit->setSelection(3, 2);
  // Shift+Delete acts as cut and Shift+Insert as paste. After the second cut the clipboard holds
  // "12" again.
  QTest::keyClick(Edit, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(Field(), QStringLiteral("__:__"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
  QGuiApplication::clipboard()->setText(QStringLiteral("0945"));
  Edit->setCursorPosition(0);
  QTest::keyClick(Edit, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Field(), QStringLiteral("09:5_")); // inserted, then cut to the mask
  // However much text is pasted, the field never grows beyond the mask.
  EXPECT_EQ(Edit->Mask().size(), Field().size());
}

// A character that fits no input position is refused without moving on, so the 'x' between '1' and
// '2' leaves "12:__". The finished field reads as 12:34.
TEST_F(EditTyping, CharactersThatFitNowhereChangeNothing)
{
  Edit->SetEditType(TEditType::etTime);
  Enter();
  QTest::keyClicks(Edit, QStringLiteral("1x2"));
  EXPECT_EQ(Field(), QStringLiteral("12:__"));
  QTest::keyClicks(Edit, QStringLiteral("345"));
  EXPECT_EQ(Field(), QStringLiteral("12:34"));
  EXPECT_EQ(Edit->AsDateTime().time(), QTime(12, 34));
}

TEST_F(EditTyping, DatesTypedAndWrittenInTheUserFormat)
{
  Edit->SetEditType(TEditType::etDate);
  // The format depends on the user's settings, so both the expected text and the typed keys are
  // derived from it.
  const QString format = UserDateFormat();
  const QDate date(2024, 5, 10);
  Edit->SetAsDateTime(QDateTime(date, QTime(0, 0)));
  EXPECT_EQ(Field(), WriteDate(date, format));
  // Writes the target date in the user format and strips every non-digit with \D. Only the digits
  // are typed, and the mask supplies the separators.
  const QString typed = WriteDate(QDate(2023, 12, 24), format).remove(QRegularExpression("\\D"));
  Enter();
  QTest::keyClicks(Edit, typed);
  Leave();
  EXPECT_EQ(Edit->AsDateTime().date(), QDate(2023, 12, 24));
  // An invalid date/time clears the field: Text() is empty and AsDateTime() invalid.
  Edit->SetAsDateTime(QDateTime());
  EXPECT_EQ(Edit->Text(), QString());
  EXPECT_FALSE(Edit->AsDateTime().isValid());
}

// A date typed with separators, as it is written, moves to the next part at each separator
// whatever separator the format shows; a one-digit day or month is that day or month.
TEST_F(EditTyping, DatesTypedWithSeparators)
{
  // The cases give day, month and year separately, so they can be typed in whatever order the
  // user's format uses.
  Edit->SetEditType(TEditType::etDate);
  // The parts in the order of the user's format.
  QString order;
  // Collects the first occurrence of each of 'd', 'm' and 'y' in the format, giving for example
  // "dmy" or "ymd". The assertion requires all three parts.
  for (const QChar c : UserDateFormat())
    if (QStringLiteral("dmy").contains(c) && !order.contains(c))
      order += c;
  ASSERT_EQ(order.size(), 3);
  const struct
  {
    const char *Day, *Month, *Year, *Separator;
    QDate Date;
  } cases[] = {
      {"14", "03", "2010", ".", QDate(2010, 3, 14)}, {"14", "3", "2010", ".", QDate(2010, 3, 14)},
      {"3", "4", "10", ".", QDate(2010, 4, 3)},      {"14", "03", "2010", "/", QDate(2010, 3, 14)},
      {"1", "12", "1999", "-", QDate(1999, 12, 1)},  {"14", "03", "2010", "", QDate(2010, 3, 14)},
  };
  // Joins the parts in format order with the case's separator. With the empty separator only
  // digits are typed; a two-digit year such as "10" must read as 2010.
  for (const auto &c : cases) {
    QStringList parts;
    for (const QChar part : order)
      parts << QLatin1String(part == QLatin1Char('d')   ? c.Day
                             : part == QLatin1Char('m') ? c.Month
                                                        : c.Year);
    const QString keys = parts.join(QLatin1String(c.Separator));
    SCOPED_TRACE(keys.toStdString());
    // Clears the field before each case and types through the X server where available, so every
    // date is entered from blank.
    Edit->SetText(QString());
    Enter();
    TypeKeys(*Edit, keys);
    Leave();
    EXPECT_EQ(Edit->AsDateTime().date(), c.Date) << Field().toStdString();
  }
}

// Bounds are applied only when the edit is left. With Min and Max both 0 nothing is clamped: 250
// stays and "abc" leaves an empty field.
TEST_F(EditTyping, RangeRuleClampsOnLeaving)
{
  struct TCase
  {
    int Min, Max;
    const char *Keys;
    const char *Field;
  } cases[] = {
      {1, 100, "250", "100"}, {1, 100, "0", "1"}, {1, 100, "abc", "1"},
      {0, 0, "250", "250"},   {0, 0, "abc", ""},  {0, 10, "-3", "-3"},
  };
  Edit->SetEditType(TEditType::etInteger);
  // The edit is not cleared between cases, so the table relies on the keys typed after each Tab
  // replacing the previous case's text.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Keys);
    Edit->SetMinValue(c.Min);
    Edit->SetMaxValue(c.Max);
    Enter();
    QTest::keyClicks(Edit, QString::fromLatin1(c.Keys));
    Leave();
    EXPECT_EQ(Field(), QString::fromLatin1(c.Field));
  }
  // SetText bypasses typing; text that is no number reads back as 0.
  Edit->SetText(QStringLiteral("abc"));
  EXPECT_EQ(Edit->AsInteger(), 0);
}

// Uses an edit without a window, so only the writing and reading of values is checked.
TEST(EditValues, NumbersWrittenByOptions)
{
  TGvkEdit edit;
  edit.SetEditType(TEditType::etInteger);
  // Under the default options zero is written as an empty field. With eoSaveMaskChars alone,
  // zero-as-blanks is off and "0" appears.
  edit.SetAsInteger(0);
  EXPECT_EQ(edit.text(), QString());
  edit.SetOptions(TEditOption::eoSaveMaskChars);
  edit.SetAsInteger(0);
  EXPECT_EQ(edit.text(), QStringLiteral("0"));
  edit.SetAsInteger(42);
  EXPECT_EQ(edit.AsInteger(), 42);

  edit.SetEditType(TEditType::etFloat);
  // Precision is the number of decimals written at most. 3.456 rounds to 3.46 and 2.5 stays 2.5
  // without a trailing zero; the decimal sign comes from the system locale.
  edit.SetPrecision(2);
  const QString point = QLocale::system().decimalPoint();
  edit.SetAsFloat(3.456);
  EXPECT_EQ(edit.text(), QStringLiteral("3") + point + QStringLiteral("46"));
  edit.SetAsFloat(2.5);
  EXPECT_EQ(edit.text(), QStringLiteral("2") + point + QStringLiteral("5"));
  // Precision 0 rounds to a whole number, 2.6 to 3 and 1234.5 to 1235, with no group separator in
  // the text.
  edit.SetPrecision(0);
  edit.SetAsFloat(2.6);
  EXPECT_EQ(edit.text(), QStringLiteral("3"));
  edit.SetAsFloat(1234.5);
  EXPECT_EQ(edit.text(), QStringLiteral("1235"));
  // Bounds are kept only for numbers.
  edit.SetEditType(TEditType::etChron);
  edit.SetMinValue(5);
  EXPECT_EQ(edit.MinValue(), 0);
}

// Text() returns the value in the form the type defines, which need not match the displayed
// text().
TEST(EditValues, TextByType)
{
  TGvkEdit edit;
  edit.SetEditMask(QStringLiteral("$$-##"));
  // The mask "$$-##" with "AB-1" leaves the last position unfilled, and Text() reads that position
  // as a space.
  edit.SetText(QStringLiteral("AB-1"));
  EXPECT_EQ(edit.Text(), QStringLiteral("AB-1 "));
  // eoTrimStrings drops the literal and the trailing space from Text(). SetText without the '-'
  // still fills the input positions around it.
  edit.SetOptions(TEditOption::eoTrimStrings);
  EXPECT_EQ(edit.Text(), QStringLiteral("AB1"));
  edit.SetText(QStringLiteral("XY12"));
  EXPECT_EQ(edit.text(), QStringLiteral("XY-12"));
  // Without a mask an underscore is the user's character.
  edit.SetEditMask(QString());
  edit.SetOptions(TGvkEdit::DefaultOptions);
  edit.SetText(QStringLiteral("my_file"));
  EXPECT_EQ(edit.Text(), QStringLiteral("my_file"));

  // Time and date edits with nothing entered give an empty Text() instead of the blank mask.
  edit.SetEditType(TEditType::etTime);
  EXPECT_EQ(edit.Text(), QString());
  edit.SetEditType(TEditType::etDate);
  EXPECT_EQ(edit.Text(), QString());
}

using EditLeaving = EditFixture;

// The validate handler decides through canExit whether the edit may be left. The exit handler runs
// only when leaving is allowed.
TEST_F(EditLeaving, ValidationThatRefusesKeepsTheFocus)
{
  int exits = 0;
  bool allow = false;
  Edit->SetOnExit([&](TGvkEdit &) { ++exits; });
  Edit->SetOnValidate([&](TGvkEdit &, bool, bool &canExit) { canExit = allow; });
  Enter();
  QTest::keyClicks(Edit, QStringLiteral("x"));
  Leave();
  // Refused leaving puts the focus back on the edit, so the check waits for it rather than reading
  // hasFocus at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Edit->hasFocus(); }));
  EXPECT_EQ(exits, 0);
  allow = true;
  Leave();
  // A short wait lets pending events run before focus and the exit count are checked.
  QTest::qWait(10);
  EXPECT_FALSE(Edit->hasFocus());
  EXPECT_EQ(exits, 1);
}

// The delayed-change handler fires once after the edit has been quiet for the interval, not once
// per key: "ab" gives a single call.
TEST_F(EditLeaving, DelayedChangeFiresAfterQuietTimeOrOnLeaving)
{
  int changes = 0;
  Edit->SetOnDelayChange([&](TGvkEdit &) { ++changes; });
  Edit->SetDelayInterval(20);
  Enter();
  QTest::keyClicks(Edit, QStringLiteral("ab"));
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes == 1; }));
  // A one-minute interval keeps the third key's change pending, so only leaving can fire it, and
  // leaving must clear the pending state.
  Edit->SetDelayInterval(60000);
  QTest::keyClicks(Edit, QStringLiteral("c"));
  EXPECT_TRUE(Edit->IsDelayPending());
  Leave();
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(Edit->IsDelayPending());
}

// Background colours follow the state: normal, focused while entered, read-only, disabled.
TEST_F(EditLeaving, StateColours)
{
  TColors colors;
  colors.NormalBG = Qt::white;
  colors.FocusedBG = Qt::yellow;
  colors.ReadOnlyBG = Qt::lightGray;
  colors.DisabledBG = Qt::darkGray;
  Edit->SetColors(colors);
  auto background = [&] { return Edit->palette().color(QPalette::Base); };
  EXPECT_EQ(background(), QColor(Qt::white));
  Enter();
  EXPECT_EQ(background(), QColor(Qt::yellow));
  Leave();
  EXPECT_EQ(background(), QColor(Qt::white));
  // Read-only limits focus to clicks, which takes the edit out of the tab order while keeping it
  // selectable.
  Edit->SetReadOnly(true);
  EXPECT_EQ(background(), QColor(Qt::lightGray));
  EXPECT_EQ(Edit->focusPolicy(), Qt::ClickFocus);
  // With tab stop off while read-only, clearing read-only must keep ClickFocus. Only turning tab
  // stop back on restores StrongFocus.
  Edit->SetTabStop(false);
  Edit->SetReadOnly(false);
  EXPECT_EQ(Edit->focusPolicy(), Qt::ClickFocus); // its own TabStop setting applies again
  Edit->SetTabStop(true);
  EXPECT_EQ(Edit->focusPolicy(), Qt::StrongFocus);
  Edit->setEnabled(false);
  EXPECT_EQ(background(), QColor(Qt::darkGray));
}

// A warning colours the text while the value can be edited, focused or not, and goes with it.
TEST_F(EditLeaving, WarningTextInEveryEditableState)
{
  TColors colors;
  colors.NormalText = Qt::black;
  colors.FocusedText = Qt::blue;
  colors.ReadOnlyText = Qt::darkGray;
  colors.WarningText = Qt::red;
  Edit->SetColors(colors);
  auto text = [&] { return Edit->palette().color(QPalette::Text); };
  Edit->SetWarning(true);
  EXPECT_TRUE(Edit->Warning());
  EXPECT_EQ(text(), QColor(Qt::red));
  Enter();
  EXPECT_EQ(text(), QColor(Qt::red));
  Leave();
  Edit->SetReadOnly(true);
  EXPECT_EQ(text(), QColor(Qt::darkGray));
  Edit->SetReadOnly(false);
  EXPECT_EQ(text(), QColor(Qt::red));
  Edit->SetWarning(false);
  EXPECT_EQ(text(), QColor(Qt::black));
  // The default warning colour differs from the text it replaces.
  EXPECT_NE(TColors().WarningText, TColors().NormalText);
}

// Adds three lookup entries in the order D, A, B. The popup lists rows in that order, so row 0 is
// D, row 1 is A and row 2 is B.
class EditLookup : public EditFixture
{
protected:
  void SetUp() override
  {
    EditFixture::SetUp();
    Edit->AddLookup(QStringLiteral("D"), QStringLiteral("Deutschland"));
    Edit->AddLookup(QStringLiteral("A"), QString::fromUtf8("Österreich"));
    Edit->AddLookup(QStringLiteral("B"), QStringLiteral("Belgien"));
  }
  // Returns the popup only when F2 actually showed it, otherwise null, so the tests can assert on
  // a refused or unopened list.
  TGvkLookupListbox *OpenWithF2()
  {
    Edit->setFocus();
    QTest::keyClick(Edit, Qt::Key_F2);
    TGvkLookupListbox *popup = Edit->Lookup().Popup();
    return popup && popup->isVisible() ? popup : nullptr;
  }
};

// The display label shows the name for the typed key, found case-insensitively, and is cleared for
// a text that is no key.
TEST_F(EditLookup, DisplayLabelButtonAndFound)
{
  bool found = false;
  // The validate handler receives whether the key was found; "d" must count as found when the edit
  // is left.
  Edit->SetOnValidate([&](TGvkEdit &, bool refFound, bool &) { found = refFound; });
  Edit->SetText(QStringLiteral("d"));
  ASSERT_NE(Edit->Lookup().DisplayLabel(), nullptr);
  EXPECT_EQ(Edit->Lookup().DisplayLabel()->text(), QStringLiteral("Deutschland"));
  Enter();
  Leave();
  EXPECT_TRUE(found);
  Edit->SetText(QStringLiteral("X"));
  EXPECT_EQ(Edit->Lookup().DisplayLabel()->text(), QString());

  // The button sits inside the edit, 2 pixels short of its height and ending 2 pixels before its
  // right edge. The label sits more than 5 pixels right of the edit.
  QToolButton *button = Edit->Lookup().Button();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->height(), Edit->height() - 2);
  EXPECT_EQ(button->geometry().right(), Edit->width() - 2);
  EXPECT_GT(Edit->Lookup().DisplayLabel()->x(), Edit->geometry().right() + 5);
  Edit->SetReadOnly(true);
  EXPECT_FALSE(button->isEnabled());
  Edit->SetReadOnly(false);
  EXPECT_TRUE(button->isEnabled());

  // Adding a key again with an empty display text removes that entry, so three entries become two.
  // Clearing all entries removes both the button and the label.
  Edit->AddLookup(QStringLiteral("D"), QString());
  EXPECT_EQ(Edit->Lookup().Items().size(), 2);
  Edit->ClearLookup();
  EXPECT_EQ(Edit->Lookup().Button(), nullptr);
  EXPECT_EQ(Edit->Lookup().DisplayLabel(), nullptr);
}

// F2 and Alt+Down (as in a combo box) open the list; the button's tip says so, and names the
// button for a screen reader.
TEST_F(EditLookup, F2AndAltDownOpenTheListAndTheButtonSaysSo)
{
  const struct
  {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    bool Opens;
  } cases[] = {
      {Qt::Key_F2, Qt::NoModifier, true},         {Qt::Key_Down, Qt::AltModifier, true},
      {Qt::Key_Down, Qt::NoModifier, false},      {Qt::Key_F2, Qt::ShiftModifier, false},
      {Qt::Key_Down, Qt::ControlModifier, false},
  };
  // Escape closes any popup that opened, so each case starts with the list closed. F2 with Shift,
  // plain Down and Ctrl+Down must not open it.
  for (const auto &c : cases) {
    Edit->setFocus();
    QTest::keyClick(Edit, c.Key, c.Modifiers);
    TGvkLookupListbox *popup = Edit->Lookup().Popup();
    const bool opened = popup && popup->isVisible();
    EXPECT_EQ(opened, c.Opens) << c.Key << " " << int(c.Modifiers);
    if (opened)
      QTest::keyClick(popup->List(), Qt::Key_Escape);
  }
  QToolButton *button = Edit->Lookup().Button();
  ASSERT_NE(button, nullptr);
  // The tooltip comes from the language texts and must mention the Alt key combination; the
  // accessible name repeats it.
  EXPECT_EQ(button->toolTip(), GetLanguage().GetText(TextG::OpenLookup));
  EXPECT_TRUE(button->toolTip().contains(QStringLiteral("Alt+")))
      << button->toolTip().toStdString();
  EXPECT_EQ(button->accessibleName(), button->toolTip());
}

// Every AfterLookup call checked here comes from a choice in the popup, never from a key
// selection.
TEST_F(EditLookup, SingleSelectionPopupKeysAndClicks)
{
  int afterLookups = 0;
  Edit->SetAfterLookup([&](TGvkEdit &, bool keySelect) {
    EXPECT_FALSE(keySelect);
    ++afterLookups;
  });
  // "a" preselects the A row (row 1), matched case-insensitively. Down moves to B, and Return
  // writes "B" selected, closes the popup and counts one lookup.
  Edit->SetText(QStringLiteral("a"));
  TGvkLookupListbox *popup = OpenWithF2();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->List()->currentRow(), 1);
  // The popup opens at the button's top-left corner in global coordinates.
  EXPECT_EQ(popup->pos(), Edit->Lookup().Button()->mapToGlobal(QPoint(0, 0)));
  QTest::keyClick(popup->List(), Qt::Key_Down);
  QTest::keyClick(popup->List(), Qt::Key_Return);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(Edit->Text(), QStringLiteral("B"));
  EXPECT_EQ(Edit->selectedText(), QStringLiteral("B"));
  EXPECT_EQ(afterLookups, 1);

  // Escape restores the preselection.
  popup = OpenWithF2();
  ASSERT_NE(popup, nullptr);
  // Escape discards the move to A and keeps "B", but AfterLookup is still called, bringing the
  // count to 2.
  QTest::keyClick(popup->List(), Qt::Key_Up);
  QTest::keyClick(popup->List(), Qt::Key_Escape);
  EXPECT_EQ(Edit->Text(), QStringLiteral("B"));
  EXPECT_EQ(afterLookups, 2);

  // A click on a row chooses it.
  popup = Edit->Lookup().Button()
              ? (QTest::mouseClick(Edit->Lookup().Button(), Qt::LeftButton), Edit->Lookup().Popup())
              : nullptr;
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->isVisible());
  QListWidget *list = popup->List();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(Edit->Text(), QStringLiteral("D"));
  EXPECT_EQ(afterLookups, 3);

  // Enter without a selected row keeps the value.
  Edit->SetText(QStringLiteral("none"));
  // For a text that is no key, nothing is preselected, so Result() is empty and Return leaves
  // Text() empty.
  popup = OpenWithF2();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Result(), QString());
  QTest::keyClick(popup->List(), Qt::Key_Return);
  EXPECT_EQ(Edit->Text(), QString());
}

TEST_F(EditLookup, MultiSelectionChecksAndJoinsKeys)
{
  // In multi-selection the keys in the text, split at commas with spaces ignored, decide which
  // rows start checked.
  Edit->Lookup().SetMultiSel(true);
  Edit->SetText(QStringLiteral("A, B"));
  TGvkLookupListbox *popup = OpenWithF2();
  ASSERT_NE(popup, nullptr);
  QListWidget *list = popup->List();
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);
  // Result() joins the checked keys in row order with a bare comma, so "A, B" comes back as "A,B".
  EXPECT_EQ(popup->Result(), QStringLiteral("A,B"));
  // Clicking a row toggles its check and keeps the popup open. Checking D and unchecking B gives
  // "D,A".
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  EXPECT_TRUE(popup->isVisible());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(2)).center());
  EXPECT_EQ(popup->Result(), QStringLiteral("D,A"));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(Edit->Text(), QStringLiteral("D,A"));

  // Unchecking a row and pressing Escape discards the change, so the text stays "D,A".
  popup = OpenWithF2();
  ASSERT_NE(popup, nullptr);
  QTest::mouseClick(popup->List()->viewport(), Qt::LeftButton, {},
                    popup->List()->visualItemRect(popup->List()->item(2)).center());
  QTest::keyClick(popup->List(), Qt::Key_Escape);
  EXPECT_EQ(Edit->Text(), QStringLiteral("D,A"));
}

// BeforeLookup can suppress the popup by clearing showSelection. AfterLookup still runs, and the
// handler learns whether the text was a key.
TEST_F(EditLookup, BeforeLookupCanRefuseThePopup)
{
  bool keyFound = false;
  int afterLookups = 0;
  Edit->SetBeforeLookup([&](TGvkEdit &, bool found, bool &showSelection) {
    keyFound = found;
    showSelection = false;
  });
  Edit->SetAfterLookup([&](TGvkEdit &, bool) { ++afterLookups; });
  Edit->SetText(QStringLiteral("D"));
  EXPECT_EQ(OpenWithF2(), nullptr);
  EXPECT_TRUE(keyFound);
  EXPECT_EQ(afterLookups, 1);
  // Shift+F2 does not start a lookup at all, so neither handler runs again.
  QTest::keyClick(Edit, Qt::Key_F2, Qt::ShiftModifier);
  EXPECT_EQ(afterLookups, 1);
}

// The closing popup is still reporting when the handler opens the next one: it must stay
// alive until it is done.
TEST_F(EditLookup, AfterLookupMayOpenTheLookupAgain)
{
  int afterLookups = 0;
  // On its first call the handler opens a new popup while the first one is still handling its
  // Escape key.
  Edit->SetAfterLookup([&](TGvkEdit &edit, bool) {
    if (++afterLookups == 1)
      edit.Lookup().Open();
  });
  Edit->SetText(QStringLiteral("B"));
  // QPointer turns null when the first popup is destroyed, which lets the test see when it is
  // freed.
  QPointer<TGvkLookupListbox> first = OpenWithF2();
  ASSERT_FALSE(first.isNull());
  QTest::keyClick(first->List(), Qt::Key_Escape);
  EXPECT_FALSE(first.isNull()); // not freed inside its own key handling
  // The second popup is a new object. It preselects B (row 2), and Up then Return chooses A.
  TGvkLookupListbox *second = Edit->Lookup().Popup();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first.data());
  EXPECT_TRUE(second->isVisible());
  QTest::keyClick(second->List(), Qt::Key_Up);
  QTest::keyClick(second->List(), Qt::Key_Return);
  EXPECT_EQ(afterLookups, 2);
  EXPECT_EQ(Edit->Text(), QStringLiteral("A"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); })); // freed once it was done
}

// The popup's height fits its rows exactly plus a 2-pixel frame. Its width fits the longest
// display text, plus 20 for the check box in multi-selection and 8 more.
TEST(LookupListbox, SizedToItsRows)
{
  for (const bool multi : {false, true}) {
    SCOPED_TRACE(multi);
    TGvkLookupListbox popup(multi, QString());
    popup.SetItems({QStringLiteral("1=One"), QStringLiteral("2=A much longer display text")});
    const int textWidth =
        popup.List()->fontMetrics().horizontalAdvance(QStringLiteral("A much longer display text"));
    EXPECT_EQ(popup.height(), 2 * popup.RowHeight() + 2);
    EXPECT_GE(popup.width(), textWidth + (multi ? 20 : 0) + 8);
  }
  // 500 rows exceed the screen limit, 80% of the available height. The list then shows as many
  // whole rows as fit below that limit and no more.
  TGvkLookupListbox popup(false, QString());
  QStringList many;
  for (int i = 0; i < 500; ++i)
    many.append(QStringLiteral("%1=Item %1").arg(i));
  popup.SetItems(many);
  const int limit = QGuiApplication::primaryScreen()->availableGeometry().height() * 8 / 10;
  EXPECT_LE(popup.height() - 2, limit);
  EXPECT_EQ((popup.height() - 2) % popup.RowHeight(), 0);
  EXPECT_GT(popup.height() - 2 + popup.RowHeight(), limit);
  // Items 497 to 499 have three-digit numbers like the longest rows of the full list, so the
  // 20-pixel difference is the full list's scroll bar.
  TGvkLookupListbox shorter(false, QString());
  shorter.SetItems(many.mid(497, 3));
  EXPECT_EQ(popup.width(), shorter.width() + 20); // room for the scroll bar
}

// Each case stores a text under the edit's object name, loads it, checks the field where the text
// does not depend on locale or user format, and saves again.
TEST(EditSettings, StoredFormsByType)
{
  struct TCase
  {
    TEditType Type;
    const char *Stored;
    const char *Field; // after loading
    const char *SavedAgain;
  } cases[] = {
      {TEditType::etChron, "623040", "_1:02.34", "623040"},
      {TEditType::etChron, "abc", "__:__.__", "0"},
      {TEditType::etTime, "0930", "09:30", "0930"},
      {TEditType::etTime, "0000", "__:__", "0000"},
      {TEditType::etTime, "9x", "__:__", "0000"},
      {TEditType::etDate, "20240510", nullptr, "20240510"},
      {TEditType::etDate, "2024", nullptr, "18991230"},
      {TEditType::etFloat, "3.25", nullptr, "3.25"},
      {TEditType::etFloat, "x", "", "0"},
      {TEditType::etString, "any text", "any text", "any text"},
  };
  // A time stored as "0000" shows blank even though eoZeroAsBlanks is cleared here, yet saves back
  // as "0000". Unreadable stored texts save back as zero or "18991230", as the table fixes.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Stored);
    TGvkMemIniFile ini;
    ini.WriteString(QStringLiteral("S"), QStringLiteral("edtValue"), QString::fromLatin1(c.Stored));
    TGvkEdit edit;
    edit.setObjectName(QStringLiteral("edtValue"));
    edit.SetEditType(c.Type);
    edit.SetOptions(TGvkEdit::DefaultOptions & ~TEditOptions(TEditOption::eoZeroAsBlanks));
    edit.SetPrecision(2);
    edit.LoadFromIni(ini, QStringLiteral("S"));
    if (c.Field) {
      EXPECT_EQ(edit.text(), QString::fromLatin1(c.Field));
    }
    TGvkMemIniFile saved;
    edit.SaveToIni(saved, QStringLiteral("S"));
    EXPECT_EQ(saved.ReadString(QStringLiteral("S"), QStringLiteral("edtValue"), QString()),
              QString::fromLatin1(c.SavedAgain));
  }
}

// A settings class of its own, which the memo does not accept.
class TOtherIniFile : public TGvkCustomIniFile
{
public:
  // Built with an empty path; the memo refuses this class when loading or saving.
  TOtherIniFile() : TGvkCustomIniFile(QString()) {}

protected:
  // Holds nothing: every read gives the default, every write is dropped.
  void Read(const std::function<void(const TIniText &)> &) const override {}
  void Change(const std::function<bool(TIniText &)> &) override {}
};

TEST(Memo, LinesCaretPositionAndSettings)
{
  QWidget form;
  auto *memo = new TGvkMemo(&form);
  memo->setObjectName(QStringLiteral("memNote"));
  auto *other = new QLineEdit(&form);
  other->move(0, 150);
  auto *label = new QLabel(&form);
  memo->SetCaretPosControl(label);
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

  memo->setFocus();
  QTest::keyClicks(memo, QStringLiteral("ab"));
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClicks(memo, QStringLiteral("cde"));
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClick(memo, Qt::Key_Return);
  EXPECT_EQ(label->text(), QStringLiteral("4/1 - 4"));
  QTest::keyClick(memo, Qt::Key_Up);
  EXPECT_EQ(label->text(), QStringLiteral("3/1 - 4"));
  QTest::keyClick(memo, Qt::Key_Up);
  QTest::keyClick(memo, Qt::Key_End);
  EXPECT_EQ(label->text(), QStringLiteral("2/4 - 4"));
  EXPECT_EQ(memo->Lines(), (QStringList{"ab", "cde", "", ""}));
  // With blank lines dropped, Lines() and the label's count both become 2, as "2/3 - 2" shows
  // after one Left.
  memo->SetNoBlankLines(true);
  EXPECT_EQ(memo->Lines(), (QStringList{"ab", "cde"}));
  QTest::keyClick(memo, Qt::Key_Left);
  EXPECT_EQ(label->text(), QStringLiteral("2/3 - 2"));
  // Lines() returns a copy, so appending to it leaves the memo with two lines.
  QStringList copy = memo->Lines();
  copy.append(QStringLiteral("more"));
  EXPECT_EQ(memo->Lines().size(), 2);
  // Moving focus away clears the caret label.
  other->setFocus();
  EXPECT_EQ(label->text(), QString());

  // The saved memo holds only the non-blank lines, so a new memo with the same name loads "ab" and
  // "cde".
  TGvkMemIniFile ini;
  memo->SaveToIni(ini, QStringLiteral("S"));
  auto *loaded = new TGvkMemo(&form);
  loaded->setObjectName(QStringLiteral("memNote"));
  loaded->LoadFromIni(ini, QStringLiteral("S"));
  EXPECT_EQ(loaded->Lines(), (QStringList{"ab", "cde"}));
  loaded->SetNoBlankLines(true);
  // CRLF line ends are read as line breaks. Text() joins the lines with "\n" and drops the blank
  // ones.
  loaded->SetText(QStringLiteral("x\r\ny\r\n\r\n"));
  EXPECT_EQ(loaded->Text(), QStringLiteral("x\ny"));

  // A settings class other than the memory ini makes both saving and loading throw EGvkError with
  // a fixed message.
  TOtherIniFile foreign;
  try {
    memo->SaveToIni(foreign, QStringLiteral("S"));
    ADD_FAILURE() << "no error";
  } catch (const EGvkError &error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Invalid INI file class!"));
  }
  EXPECT_THROW(memo->LoadFromIni(foreign, QStringLiteral("S")), EGvkError);
}

// Escape in a memo is passed on to the form, which clicks its cancel button once; the typed text
// stays. Autosave is off so the form stores no settings.
TEST(Memo, EscapeReachesTheDialogsCancelButton)
{
  TGvkForm form;
  form.SetAutoSave(false);
  auto *memo = new TGvkMemo(&form);
  auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), &form);
  cancel->move(0, 120);
  form.SetCancelButton(cancel);
  int cancels = 0;
  QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancels; });
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  memo->setFocus();
  QTest::keyClicks(memo, QStringLiteral("text"));
  QTest::keyClick(memo, Qt::Key_Escape);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(memo->Text(), QStringLiteral("text"));
}

} // namespace
