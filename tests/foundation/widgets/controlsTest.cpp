// The library's controls on the offscreen platform: read-only displays, combo boxes, the
// font list, the file edit with scripted dialogs, the page control and the action list.
#include "foundation/gvkIniFiles.h"
#include "foundation/widgets/gvkActions.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkFileCtrls.h"
#include "foundation/widgets/gvkFormTranslator.h"
#include "foundation/widgets/gvkPageControls.h"
#include "tests/foundation/widgets/widgetTestHelpers.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Gives each test a plain parent form. Show sizes it, shows it and makes it the active window, so
// the key and mouse clicks reach its children. The controls made with new are deleted with the
// form, and TearDown clears any dialog answers a test left queued.
class ShownForm : public ::testing::Test
{
protected:
  void Show()
  {
    Form.resize(500, 300);
    Form.show();
    QApplication::setActiveWindow(&Form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
  }
  void TearDown() override { TGvkDialogScript::Clear(); }
  QWidget Form;
};

using ReadOnlyDisplay = ShownForm;

// A read-only check box disables itself and lays an enabled label over its caption. The label
// drops the '&' accelerator, sits one pixel lower, has the same height and right edge, and starts
// right of the box's left edge. Clicks and Space then neither check the box nor call the toggle
// callback.
TEST_F(ReadOnlyDisplay, CheckBoxRoundTrip)
{
  auto *box = new TGvkCheckBox(QStringLiteral("&Name"), &Form);
  box->setGeometry(10, 10, 150, 22);
  int toggles = 0;
  box->SetOnToggle([&](TGvkCheckBox &) { ++toggles; });
  // Read-only before the form is first shown: the labels are placed as it appears.
  auto *early = new TGvkCheckBox(QStringLiteral("Früh"), &Form);
  early->setGeometry(10, 40, 150, 22);
  early->SetReadOnly(true);
  auto *earlyGroup = new TGvkRadioGroup(QStringLiteral("Gruppe"), &Form);
  earlyGroup->setGeometry(10, 70, 200, 80);
  earlyGroup->SetItems({QStringLiteral("a"), QStringLiteral("b")});
  earlyGroup->SetReadOnly(true);
  Show();
  ASSERT_EQ(early->Display().Labels().size(), 1u);
  EXPECT_TRUE(early->Display().Labels().front()->isVisible());
  EXPECT_EQ(early->Display().Labels().front()->y(), early->y() + 1);
  ASSERT_EQ(earlyGroup->Display().Labels().size(), 2u);
  // The label for item 1 must lie over that item's button, not somewhere else in the group.
  EXPECT_TRUE(earlyGroup->ItemButton(1)->geometry().intersects(
      earlyGroup->Display().Labels()[1]->geometry()));

  box->SetReadOnly(true);
  EXPECT_FALSE(box->isEnabled());
  ASSERT_EQ(box->Display().Labels().size(), 1u);
  QLabel *label = box->Display().Labels().front();
  EXPECT_TRUE(label->isEnabled()); // drawn in the normal text colour
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->text(), QStringLiteral("Name"));
  EXPECT_EQ(label->y(), box->y() + 1);
  EXPECT_EQ(label->height(), box->height());
  EXPECT_GT(label->x(), box->x());
  EXPECT_EQ(label->geometry().right(), box->geometry().right());
  QTest::mouseClick(box, Qt::LeftButton);
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(toggles, 0);

  // A new caption reaches the label while the box stays read-only.
  box->SetCaption(QStringLiteral("Nachname"));
  EXPECT_EQ(box->Display().Labels().front()->text(), QStringLiteral("Nachname"));
  // Disabled or hidden, the box shows itself greyed as any control.
  box->SetEnabled(false);
  EXPECT_TRUE(box->Display().Labels().empty());
  EXPECT_FALSE(box->isEnabled());
  // Enabling or showing the box again brings its label back, because it is still read-only.
  box->SetEnabled(true);
  EXPECT_EQ(box->Display().Labels().size(), 1u);
  box->hide();
  EXPECT_TRUE(box->Display().Labels().empty());
  box->show();
  EXPECT_EQ(box->Display().Labels().size(), 1u);

  // Leaving read-only removes the labels and enables the box again. A click then checks it and
  // calls the toggle callback once.
  box->SetReadOnly(false);
  EXPECT_TRUE(box->Display().Labels().empty());
  EXPECT_TRUE(box->isEnabled());
  EXPECT_EQ(box->text(), QStringLiteral("Nachname"));
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(toggles, 1);
}

// With 2 columns and 3 items the buttons fill column by column: items 0 and 1 share the first
// column, and item 2 starts the second at the top.
TEST_F(ReadOnlyDisplay, RadioGroupItemsAndColumns)
{
  auto *group = new TGvkRadioGroup(QStringLiteral("Geschlecht"), &Form);
  group->setGeometry(10, 10, 300, 120);
  group->SetColumns(2);
  group->SetItems(
      {QStringLiteral("männlich"), QStringLiteral("weiblich"), QStringLiteral("mixed")});
  group->SetItemIndex(1);
  Show();
  // Filled column by column: two rows.
  EXPECT_EQ(group->ItemButton(0)->x(), group->ItemButton(1)->x());
  EXPECT_GT(group->ItemButton(2)->x(), group->ItemButton(0)->x());
  EXPECT_EQ(group->ItemButton(2)->y(), group->ItemButton(0)->y());

  // Unlike the check box, the group itself stays enabled: only its item buttons are disabled, and
  // each gets one label. A click on item 0 therefore keeps index 1 until read-only ends.
  group->SetReadOnly(true);
  EXPECT_TRUE(group->isEnabled());
  const auto labels = group->Display().Labels();
  ASSERT_EQ(labels.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(group->ItemButton(i)->isEnabled());
    EXPECT_TRUE(labels[i]->isEnabled());
    EXPECT_EQ(labels[i]->text(), group->Items().at(i));
    EXPECT_TRUE(group->ItemButton(i)->geometry().intersects(labels[i]->geometry()));
  }
  QTest::mouseClick(group->ItemButton(0), Qt::LeftButton);
  EXPECT_EQ(group->ItemIndex(), 1);
  group->SetReadOnly(false);
  EXPECT_TRUE(group->Display().Labels().empty());
  QTest::mouseClick(group->ItemButton(0), Qt::LeftButton);
  EXPECT_EQ(group->ItemIndex(), 0);
}

// GetTexts joins the caption and the tooltip with CRLF and leaves the tooltip line out when it is
// empty. SetTexts reads Count lines from the start index, so a single line changes only the
// caption and keeps the tooltip.
TEST(ButtonTexts, ExportAndImport)
{
  TGvkCheckBox box(QStringLiteral("Name"));
  EXPECT_EQ(box.GetTexts(), QStringLiteral("Name"));
  box.setToolTip(QStringLiteral("Der Name"));
  EXPECT_EQ(box.GetTexts(), QStringLiteral("Name\r\nDer Name"));
  const QStringList lines{"x", "Surname", "The surname", "Only caption"};
  box.SetTexts(lines, 1, 2);
  EXPECT_EQ(box.text(), QStringLiteral("Surname"));
  EXPECT_EQ(box.toolTip(), QStringLiteral("The surname"));
  box.SetTexts(lines, 3, 1);
  EXPECT_EQ(box.text(), QStringLiteral("Only caption"));
  EXPECT_EQ(box.toolTip(), QStringLiteral("The surname"));

  TGvkRadioGroup group;
  group.SetItems({QStringLiteral("eins"), QStringLiteral("zwei")});
  group.SetItemIndex(1);
  // The group exports its title and tooltip as "." when they are empty, followed by one line per
  // item.
  EXPECT_EQ(group.GetTexts(), QStringLiteral(".\r\n.\r\neins\r\nzwei"));
  // On import, "." leaves the tooltip as it was, and the trailing empty lines do not become items.
  // The item index 1 survives the new item list.
  const QStringList block{"Sex", ".", "male", "female", "mixed", "", ""};
  group.SetTexts(block, 0, int(block.size()));
  EXPECT_EQ(group.title(), QStringLiteral("Sex"));
  EXPECT_EQ(group.toolTip(), QString());
  EXPECT_EQ(group.Items(), (QStringList{"male", "female", "mixed"}));
  EXPECT_EQ(group.ItemIndex(), 1);
}

// Each control is stored under its object name in the given section. A checked box writes "1" and
// a partially checked tristate box writes "2".
TEST(ButtonSettings, StoredValues)
{
  TGvkMemIniFile ini;
  TGvkCheckBox plain;
  plain.setObjectName(QStringLiteral("chkPlain"));
  plain.setChecked(true);
  plain.SaveToIni(ini, QStringLiteral("S"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("chkPlain"), {}),
            QStringLiteral("1"));
  TGvkCheckBox grey;
  grey.setObjectName(QStringLiteral("chkGrey"));
  grey.setTristate(true);
  grey.setCheckState(Qt::PartiallyChecked);
  grey.SaveToIni(ini, QStringLiteral("S"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("chkGrey"), {}),
            QStringLiteral("2"));
  TGvkRadioGroup group;
  group.setObjectName(QStringLiteral("rgrSex"));
  group.SetItems({QStringLiteral("a"), QStringLiteral("b")});
  group.SetItemIndex(1);
  group.SaveToIni(ini, QStringLiteral("S"));

  TGvkCheckBox plainAgain, greyAgain;
  plainAgain.setObjectName(QStringLiteral("chkPlain"));
  greyAgain.setObjectName(QStringLiteral("chkGrey"));
  // The reloading box is made tristate like the saved one, and the group gets its items before
  // loading, so the stored index 1 refers to an existing item.
  greyAgain.setTristate(true);
  plainAgain.LoadFromIni(ini, QStringLiteral("S"));
  greyAgain.LoadFromIni(ini, QStringLiteral("S"));
  EXPECT_TRUE(plainAgain.isChecked());
  EXPECT_EQ(greyAgain.checkState(), Qt::PartiallyChecked);
  TGvkRadioGroup groupAgain;
  groupAgain.setObjectName(QStringLiteral("rgrSex"));
  groupAgain.SetItems({QStringLiteral("a"), QStringLiteral("b")});
  groupAgain.LoadFromIni(ini, QStringLiteral("S"));
  EXPECT_EQ(groupAgain.ItemIndex(), 1);
}

using ComboBoxes = ShownForm;

// Read-only empties Qt's own list (count 0), while Items() and ItemIndex keep all three and the
// line edit shows the current text. Focus drops to click only, and the Down key changes nothing.
// SetItemIndex still updates the text shown, and -1 empties it.
TEST_F(ComboBoxes, ReadOnlyListRoundTrip)
{
  auto *combo = new TGvkComboBox(&Form);
  combo->SetItems({QStringLiteral("Anton"), QStringLiteral("Berta"), QStringLiteral("Cäsar")});
  combo->SetItemIndex(1);
  Show();
  ASSERT_EQ(combo->Style(), TComboStyle::csDropDownList);
  // Kept so the test can check that leaving read-only restores the original focus policy.
  const Qt::FocusPolicy policy = combo->focusPolicy();

  combo->SetReadOnly(true);
  EXPECT_EQ(combo->count(), 0);
  EXPECT_EQ(combo->currentText(), QStringLiteral("Berta"));
  EXPECT_TRUE(combo->lineEdit()->isReadOnly());
  EXPECT_EQ(combo->focusPolicy(), Qt::ClickFocus);
  EXPECT_EQ(combo->Items().size(), 3);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Style(), TComboStyle::csDropDownList);
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(combo->ItemIndex(), 1);
  combo->SetItemIndex(2);
  EXPECT_EQ(combo->currentText(), QString::fromUtf8("Cäsar"));
  combo->SetItemIndex(-1);
  EXPECT_EQ(combo->currentText(), QString());
  combo->SetItemIndex(0);

  // Leaving read-only refills the list, selects index 0 as set while read-only, and keeps the box
  // non-editable in list style.
  combo->SetReadOnly(false);
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_FALSE(combo->isEditable());
  EXPECT_EQ(combo->focusPolicy(), policy);
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(combo->ItemIndex(), 1);
}

// In drop-down style the typed "75" is in no item, yet it survives the switch to read-only and
// back.
TEST_F(ComboBoxes, ReadOnlyEditKeepsItsText)
{
  auto *combo = new TGvkComboBox(&Form);
  combo->SetStyle(TComboStyle::csDropDown);
  combo->SetItems({QStringLiteral("50"), QStringLiteral("100")});
  combo->setEditText(QStringLiteral("75"));
  Show();
  combo->SetReadOnly(true);
  EXPECT_EQ(combo->currentText(), QStringLiteral("75"));
  combo->SetReadOnly(false);
  EXPECT_EQ(combo->count(), 2);
  EXPECT_TRUE(combo->isEditable());
  EXPECT_EQ(combo->currentText(), QStringLiteral("75"));
}

TEST(ComboBoxTexts, SelectionByTextAndTranslation)
{
  TGvkComboBox combo;
  combo.SetItems({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("X")});
  // "X" stands at both 0 and 2, and the later one is chosen. The lowercase search finds nothing
  // and gives -1.
  combo.SelectText(QStringLiteral("X"));
  EXPECT_EQ(combo.ItemIndex(), 2);
  combo.SelectText(QStringLiteral("x"));
  EXPECT_EQ(combo.ItemIndex(), -1);
  combo.SetItemIndex(1);
  // The exported block is the tooltip, "." when empty, followed by the items.
  EXPECT_EQ(combo.GetTexts(), QStringLiteral(".\r\nX\r\nY\r\nX"));
  // "Choose" becomes the tooltip, the closing "." and the empty line do not become items, and the
  // index 1 is kept.
  const QStringList block{"Choose", "one", "two", "three", ".", ""};
  combo.SetTexts(block, 0, int(block.size()));
  EXPECT_EQ(combo.toolTip(), QStringLiteral("Choose"));
  EXPECT_EQ(combo.Items(), (QStringList{"one", "two", "three"}));
  EXPECT_EQ(combo.ItemIndex(), 1);
  // In read-only mode, importing "." keeps the tooltip, replaces the items, and shows the item at
  // the kept index 1.
  combo.SetReadOnly(true);
  combo.SetTexts({".", "a", "b"}, 0, 3);
  EXPECT_EQ(combo.Items(), (QStringList{"a", "b"}));
  EXPECT_EQ(combo.currentText(), QStringLiteral("b"));
}

// By default the list holds only scalable fonts without fixed pitch, and the assertion stops early
// where the platform has none. SetDevice keeps the chosen font. The fixed-pitch option rebuilds
// the list, and a font no longer in it leaves the text empty.
TEST(FontComboBox, FontsByPitchAndScalability)
{
  TGvkFontComboBox fonts;
  ASSERT_GT(fonts.count(), 0) << "no scalable fonts installed";
  for (int i = 0; i < fonts.count(); ++i) {
    EXPECT_TRUE(fonts.IsTrueTypeItem(i));
    EXPECT_FALSE(QFontDatabase::isFixedPitch(fonts.itemText(i))) << fonts.itemText(i).toStdString();
  }
  const QString chosen = fonts.itemText(fonts.count() - 1);
  fonts.SetText(chosen);
  EXPECT_EQ(fonts.Text(), chosen);
  fonts.SetDevice(QStringLiteral("Printer"));
  EXPECT_EQ(fonts.Text(), chosen);
  fonts.SetOptions(TFontComboOption::tfcFixedPitch);
  for (int i = 0; i < fonts.count(); ++i)
    EXPECT_TRUE(QFontDatabase::isFixedPitch(fonts.itemText(i)));
  EXPECT_EQ(fonts.Text(), QString()); // a variable-pitch font is not in the list
}

class FileEdit : public ShownForm
{
protected:
  // Creates two empty files in a fresh temporary folder and shows a file edit on the form. The
  // folder and its files are removed with the fixture.
  void SetUp() override
  {
    ASSERT_TRUE(Folder.isValid());
    for (const char *name : {"x.txt", "y.txt"}) {
      QFile file(Folder.filePath(QLatin1String(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Edit = new TGvkFileEdit(&Form);
    Edit->setGeometry(10, 10, 300, 24);
    Show();
  }
  // Presses the edit's button, which opens the dialog that TGvkDialogScript answers.
  void Click() { QTest::mouseClick(Edit->Button(), Qt::LeftButton); }

  QTemporaryDir Folder;
  TGvkFileEdit *Edit = nullptr;
};

// Picking files in one folder makes that folder, with a trailing slash, the start folder, and the
// text lists the names relative to it joined by "; ". FileNames(i) gives the full path, and the
// text is selected after the pick.
TEST_F(FileEdit, SeveralFilesRelativeToTheStartFolder)
{
  Edit->SetFileEditType(TFileEditType::fetMultiFile);
  ASSERT_NE(Edit->Button(), nullptr);
  EXPECT_EQ(Edit->Button()->height(), Edit->height());
  TGvkDialogScript::ChooseFiles({Folder.filePath("x.txt"), Folder.filePath("y.txt")});
  Click();
  EXPECT_EQ(TGvkDialogScript::Pending(), 0);
  EXPECT_EQ(Edit->Text(), QStringLiteral("x.txt; y.txt"));
  EXPECT_EQ(Edit->StartDir(), Folder.path() + QLatin1Char('/'));
  EXPECT_EQ(Edit->FileCount(), 2);
  EXPECT_EQ(Edit->FileNames(1), Folder.filePath("y.txt"));
  EXPECT_EQ(Edit->selectedText(), Edit->text());

  // Empty names do not count, and one name stands as typed.
  Edit->SetText(QStringLiteral(" ;x.txt; ;"));
  EXPECT_EQ(Edit->FileCount(), 1);
  // An index past the valid names gives an empty text.
  EXPECT_EQ(Edit->FileNames(0), QStringLiteral("x.txt"));
  EXPECT_EQ(Edit->FileNames(1), QString());
}

// A single pick puts its full path into the text, and an empty answer, which stands for cancel,
// keeps the text. Switching to folder mode clears the start folder.
TEST_F(FileEdit, OneFileFolderCancelAndRefusal)
{
  Edit->SetFileEditType(TFileEditType::fetFile);
  TGvkDialogScript::ChooseFile(Folder.filePath("y.txt"));
  Click();
  EXPECT_EQ(Edit->Text(), Folder.filePath("y.txt"));
  EXPECT_EQ(Edit->FileNames(0), Folder.filePath("y.txt"));
  TGvkDialogScript::ChooseFile(QString());
  Click();
  EXPECT_EQ(Edit->Text(), Folder.filePath("y.txt"));

  Edit->SetFileEditType(TFileEditType::fetDirectory);
  EXPECT_EQ(Edit->StartDir(), QString());
  TGvkDialogScript::ChooseFile(Folder.path());
  Click();
  EXPECT_EQ(Edit->Text(), Folder.path());

  int afterLookups = 0;
  // Setting showSelection to false stops the dialog from opening and skips the after-lookup
  // callback. A click on the button reports no key found.
  Edit->SetBeforeLookup([](TGvkEdit &, bool keyFound, bool &showSelection) {
    EXPECT_FALSE(keyFound);
    showSelection = false;
  });
  Edit->SetAfterLookup([&](TGvkEdit &, bool) { ++afterLookups; });
  Click(); // the strict script fails the test if a dialog asks
  EXPECT_EQ(afterLookups, 0);

  // Read-only disables the button, and the normal type removes it altogether.
  Edit->SetReadOnly(true);
  EXPECT_FALSE(Edit->Button()->isEnabled());
  Edit->SetFileEditType(TFileEditType::fetNormal);
  EXPECT_EQ(Edit->Button(), nullptr);
}

TEST(FileEditTexts, FilterAndTranslation)
{
  // Each "description|patterns" pair becomes one Qt filter, joined by ";;", with ';' between
  // patterns turned into spaces. A description already showing its patterns in parentheses is
  // kept, and one without gets them appended.
  EXPECT_EQ(PlatformFileFilter(QStringLiteral("All files (*.*)|*.*|HTML files|*.htm;*.html")),
            QStringLiteral("All files (*.*);;HTML files (*.htm *.html)"));
  EXPECT_EQ(PlatformFileFilter(QString()), QString());
  TGvkFileEdit edit;
  // The export is the tooltip followed by the filter, and with neither set it is a single ".". On
  // import, "." keeps the tooltip.
  EXPECT_EQ(edit.GetTexts(), QStringLiteral("."));
  edit.SetFilter(QStringLiteral("Texte|*.txt"));
  edit.setToolTip(QStringLiteral("Datei"));
  EXPECT_EQ(edit.GetTexts(), QStringLiteral("Datei\r\nTexte|*.txt"));
  edit.SetTexts({".", "Texts|*.txt"}, 0, 2);
  EXPECT_EQ(edit.toolTip(), QStringLiteral("Datei"));
  EXPECT_EQ(edit.Filter(), QStringLiteral("Texts|*.txt"));
}

using PageControl = ShownForm;

// Alt with a tab's accelerator letter switches to that tab. The changing callback is asked first
// and can veto the switch, whether it comes from a key or a mouse click. A vetoed switch emits no
// currentChanged.
TEST_F(PageControl, AltWithATabsAccelerator)
{
  auto *pages = new TGvkPageControl(&Form);
  pages->setGeometry(0, 0, 400, 200);
  for (const char *caption : {"&Allgemein", "&Bilder", "&Cache"})
    pages->addTab(new QWidget, QString::fromLatin1(caption));
  bool allow = true;
  int asked = 0;
  pages->SetOnChanging([&](TGvkPageControl &, bool &allowChange) {
    ++asked;
    allowChange = allow;
  });
  QSignalSpy changes(pages, &QTabWidget::currentChanged);
  Show();

  QTest::keyClick(&Form, Qt::Key_B, Qt::AltModifier);
  EXPECT_EQ(pages->currentIndex(), 1);
  EXPECT_EQ(changes.count(), 1);
  allow = false;
  QTest::keyClick(&Form, Qt::Key_C, Qt::AltModifier);
  EXPECT_EQ(pages->currentIndex(), 1);
  QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());
  EXPECT_EQ(pages->currentIndex(), 1);
  // Asked three times: Alt+B was allowed, while Alt+C and the click on tab 0 were vetoed.
  EXPECT_EQ(asked, 3);
  allow = true;
  // The accelerator of a hidden tab is ignored, even with changes allowed again.
  pages->setTabVisible(2, false);
  QTest::keyClick(&Form, Qt::Key_C, Qt::AltModifier);
  EXPECT_EQ(pages->currentIndex(), 1);
  QTest::keyClick(&Form, Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_EQ(changes.count(), 2);

  // Captions are exported with their accelerators. Importing fewer lines than tabs leaves the
  // later tabs unchanged.
  EXPECT_EQ(pages->GetTexts(), QStringLiteral("&Allgemein\r\n&Bilder\r\n&Cache"));
  pages->SetTexts({"&General", "&Pictures"}, 0, 2);
  EXPECT_EQ(pages->tabText(1), QStringLiteral("&Pictures"));
  EXPECT_EQ(pages->tabText(2), QStringLiteral("&Cache"));
}

// The after-execute callback follows only actions that have their own handler: triggering the
// plain action adds nothing to the calls.
TEST(ActionList, AfterExecuteAndTexts)
{
  TgvkActionList list;
  QStringList calls;
  auto *save = list.AddAction(new QAction(QStringLiteral("&Speichern")), [&] { calls << "save"; });
  save->setObjectName(QStringLiteral("ActSaveFile"));
  save->setStatusTip(QStringLiteral("Datei speichern"));
  auto *plain = list.AddAction(new QAction(QStringLiteral("Ohne")));
  plain->setObjectName(QStringLiteral("ActPlain"));
  auto *empty = list.AddAction(new QAction);
  empty->setObjectName(QStringLiteral("ActEmpty"));
  list.SetOnAfterExecute([&](QAction &action) { calls << "after " + action.objectName(); });
  save->trigger();
  plain->trigger();
  EXPECT_EQ(calls, (QStringList{"save", "after ActSaveFile"}));

  // Each action exports "@" with its object name, then its text and status tip, with "." for an
  // empty tip. The action without text does not appear.
  EXPECT_EQ(list.GetTexts(), QStringLiteral("@ActSaveFile\r\n&Speichern\r\nDatei speichern\r\n"
                                            "@ActPlain\r\nOhne\r\n."));
  // The name line "@actsavefile$" still finds ActSaveFile, so the match ignores case and the
  // trailing '$'. A "." line keeps the current text.
  const QStringList block{"@actsavefile$", "&Save", "Save the file", "@ActPlain", ".", "Plain"};
  list.SetTexts(block, 0, int(block.size()));
  EXPECT_EQ(save->text(), QStringLiteral("&Save"));
  EXPECT_EQ(save->statusTip(), QStringLiteral("Save the file"));
  EXPECT_EQ(plain->text(), QStringLiteral("Ohne"));
  EXPECT_EQ(plain->statusTip(), QStringLiteral("Plain"));
}

// The controls take their texts from a form section through their own interface.
TEST(ControlTexts, TranslatedWithTheForm)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile file(folder.filePath(QStringLiteral("quillet.xuk")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Within the form's section, each ".@name" line starts the block for the control with that
  // object name. The block's lines are what the control's SetTexts reads: for the combo box, a "."
  // that keeps the tooltip and then the items.
  file.write("[G]\r\n"
             "G1=x\r\n"
             "[TGvkForm]\r\n"
             ".\r\n"
             ".@chkRelay\r\n"
             "Relay\r\n"
             "Relay team\r\n"
             ".@cbxCourse$\r\n"
             ".\r\n"
             "Short course\r\n"
             "Long course\r\n"
             ".@pgcPages\r\n"
             "&General\r\n"
             ".@actList\r\n"
             "@ActSave\r\n"
             "&Save\r\n"
             ".\r\n");
  file.close();
  TLanguage language(folder.filePath(QStringLiteral("quillet")),
                     QLocale(QLocale::English, QLocale::UnitedKingdom));
  ASSERT_EQ(language.Language(), 23);

  TGvkForm form;
  auto *box = new TGvkCheckBox(QStringLiteral("Staffel"), &form);
  box->setObjectName(QStringLiteral("chkRelay"));
  auto *combo = new TGvkComboBox(&form);
  combo->setObjectName(QStringLiteral("cbxCourse"));
  combo->SetItems({QStringLiteral("Kurzbahn"), QStringLiteral("Langbahn")});
  combo->SetItemIndex(1);
  auto *pages = new TGvkPageControl(&form);
  pages->setObjectName(QStringLiteral("pgcPages"));
  pages->addTab(new QWidget, QStringLiteral("&Allgemein"));
  auto *actions = new TgvkActionList(&form);
  actions->setObjectName(QStringLiteral("actList"));
  auto *save = actions->AddAction(new QAction(QStringLiteral("&Speichern")));
  save->setObjectName(QStringLiteral("ActSave"));
  // Walks the form's section and hands each block to the control of that name, changing only
  // texts: the combo box keeps its index 1.
  TranslateForm(form, language);
  EXPECT_EQ(box->text(), QStringLiteral("Relay"));
  EXPECT_EQ(box->toolTip(), QStringLiteral("Relay team"));
  EXPECT_EQ(combo->Items(), (QStringList{"Short course", "Long course"}));
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(pages->tabText(0), QStringLiteral("&General"));
  EXPECT_EQ(save->text(), QStringLiteral("&Save"));
  // Reads the box's texts back in export layout, so they match the lines it was given.
  EXPECT_EQ(ExportedTexts(*box), QStringLiteral("Relay\r\nRelay team"));
}

} // namespace
