// The language selection dialog over a temporary program folder with real language files.
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkLangSelect.h"
#include "tests/foundation/widgets/widgetTestHelpers.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int German = 1;
constexpr int French = 2;
constexpr int Italian = 4;
constexpr int English = 23;

class LanguageSelect : public ::testing::Test
{
protected:
  // Erasing the language section of the shared settings file makes every test start as a first
  // run: nothing is stored, so the dialog is due, and Stored reads -1 until the dialog writes a
  // value.
  void SetUp() override
  {
    ASSERT_TRUE(Folder.isValid());
    SettingsFile().EraseSection(Settings::Language::Section);
  }
  // Clearing the script drops an answer that a failed test left unused, so it cannot answer the
  // next test's dialog.
  void TearDown() override
  {
    TGvkDialogScript::Clear();
    SettingsFile().EraseSection(Settings::Language::Section);
  }

  // The program's file stem inside the temporary folder: language files are this plus ".x" and the
  // code, help files this plus the code and ".rtf".
  QString Base() const { return Folder.path() + QStringLiteral("/quillet"); }
  // Our German language file for German, our English one under the code of any other index.
  void AddLanguageFile(int index)
  {
    const QString ours = index == German ? QStringLiteral(QUILLET_BIN_DIR "/quillet.xde")
                                         : QStringLiteral(QUILLET_BIN_DIR "/quillet.xuk");
    // QFile::copy does not overwrite an existing file, so each index can be added only once per
    // test.
    ASSERT_TRUE(QFile::copy(ours, Base() + QStringLiteral(".x") + TLanguage::LanguageCode(index)));
  }
  void AddHelpFile(int index)
  {
    QFile file(Base() + TLanguage::LanguageCode(index) + QStringLiteral(".rtf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the file's existence matters to the dialog; a minimal RTF body is enough.
    file.write("{\\rtf1 help}");
  }
  std::unique_ptr<TLanguage> Manager()
  {
    // The manager gets an English (United Kingdom) locale, so it starts at English even when the
    // folder holds no language file.
    return std::make_unique<TLanguage>(Base(), QLocale(QLocale::English, QLocale::UnitedKingdom));
  }
  static int Stored(const TSetting<int> &setting)
  {
    // -1 stands for a setting that was never written, because SetUp erased the section.
    return ReadSetting(SettingsFile(), setting, -1);
  }
  static QList<int> Languages(const TGvkListBox &list)
  {
    QList<int> languages;
    // The values come back in the list's own order, so comparing them with a list also checks how
    // the dialog sorted its entries.
    for (int i = 0; i < list.count(); ++i)
      languages.append(list.item(i)->data(TgvkFLangSelect::LanguageRole).toInt());
    return languages;
  }
  static int Selected(const TGvkListBox &list)
  {
    const auto items = list.selectedItems();
    // -1 means nothing is selected, for example when the current language has no help file.
    return items.isEmpty() ? -1 : items.first()->data(TgvkFLangSelect::LanguageRole).toInt();
  }
  static void Click(TGvkListBox &list, int language)
  {
    // The click lands on the centre of the item's rectangle in the viewport, so the selection
    // changes the way a user's click would. A language that is not listed gets no click.
    for (int i = 0; i < list.count(); ++i)
      if (list.item(i)->data(TgvkFLangSelect::LanguageRole).toInt() == language)
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.item(i)).center());
  }
  static void ClickOk(TGvkForm &form)
  {
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
  }
  // Runs the dialog through the program's entry, the answer doing what a user does.
  void Run(TLanguage &language, bool always, bool withHelp,
           std::function<void(TgvkFLangSelect &)> user)
  {
    // The answer takes the place of the modal loop. It acts on the form and then returns
    // form.result(), which the OK or Cancel click has already set.
    TGvkDialogScript::AnswerForm([user](TGvkForm &form) {
      user(static_cast<TgvkFLangSelect &>(form));
      return form.result();
    });
    ShowLanguageSelect(language, always, withHelp);
    // No pending answer means the dialog really opened and used the scripted answer.
    EXPECT_EQ(TGvkDialogScript::Pending(), 0);
  }

  QTemporaryDir Folder;
};

TEST_F(LanguageSelect, WithoutLanguageFilesOkChangesNothing)
{
  auto language = Manager();
  QSignalSpy loads(language.get(), &TLanguage::Changed);
  // always is false here, but the dialog still opens because no language is stored yet.
  Run(*language, false, true, [](TgvkFLangSelect &form) {
    EXPECT_EQ(form.LanguageList()->count(), 0);
    EXPECT_EQ(form.PrintLanguageList()->count(), 0);
    EXPECT_EQ(form.HelpLanguageList()->count(), 0);
    ClickOk(form);
  });
  EXPECT_EQ(loads.count(), 0);
  EXPECT_EQ(language->Language(), English);
  // OK on empty lists writes nothing, so the next start asks again.
  EXPECT_EQ(Stored(Settings::Language::Screen), -1); // asked again at the next start
}

TEST_F(LanguageSelect, ListsTheLanguagesWhoseFilesExist)
{
  AddLanguageFile(English);
  AddLanguageFile(German);
  AddLanguageFile(French);
  AddHelpFile(German);
  // Italian appears in the help list (313) even without a language file, so the help list is built
  // from help files alone.
  AddHelpFile(Italian); // a help file without a language file
  auto language = Manager();
  QSignalSpy loads(language.get(), &TLanguage::Changed);
  Run(*language, true, true, [&](TgvkFLangSelect &form) {
    // Sorted by name: English, French, German.
    EXPECT_EQ(Languages(*form.LanguageList()), (QList<int>{English, French, German}));
    EXPECT_EQ(Languages(*form.PrintLanguageList()), (QList<int>{English, French, German}));
    EXPECT_EQ(Languages(*form.HelpLanguageList()), (QList<int>{German, Italian}));
    EXPECT_EQ(Selected(*form.LanguageList()), English);
    EXPECT_EQ(Selected(*form.PrintLanguageList()), English);
    EXPECT_EQ(Selected(*form.HelpLanguageList()), -1); // English has no help file
    Click(*form.LanguageList(), German);
    Click(*form.PrintLanguageList(), French);
    Click(*form.HelpLanguageList(), Italian);
    ClickOk(form);
  });
  EXPECT_EQ(Stored(Settings::Language::Screen), German);
  EXPECT_EQ(Stored(Settings::Language::Print), French);
  EXPECT_EQ(Stored(Settings::Language::Help), Italian);
  EXPECT_EQ(language->Language(), German);
  EXPECT_EQ(language->PrintLanguage(), French);
  EXPECT_EQ(language->HelpLanguage(), Italian);
  // Screen, print and help language all change, yet Changed fires once.
  EXPECT_EQ(loads.count(), 1);
}

TEST_F(LanguageSelect, TheCurrentLanguageIsStoredWithoutReloading)
{
  AddLanguageFile(English);
  AddLanguageFile(German);
  auto language = Manager();
  QSignalSpy loads(language.get(), &TLanguage::Changed);
  // OK on the language that is already loaded stores it but raises no Changed, since nothing is
  // reloaded.
  Run(*language, false, false, [](TgvkFLangSelect &form) { ClickOk(form); });
  EXPECT_EQ(Stored(Settings::Language::Screen), English);
  EXPECT_EQ(loads.count(), 0);

  // Stored now: without always the dialog does not appear (the strict script would fail).
  ShowLanguageSelect(*language, false, false);
  // always = true forces the dialog open. Cancel after clicking German leaves both the stored and
  // the loaded language at English.
  Run(*language, true, false, [](TgvkFLangSelect &form) {
    Click(*form.LanguageList(), German);
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
  });
  EXPECT_EQ(Stored(Settings::Language::Screen), English);
  EXPECT_EQ(language->Language(), English);
}

// The dialog is in the language that is loaded, not in the one it was designed in.
TEST_F(LanguageSelect, SpeaksTheLoadedLanguage)
{
  AddLanguageFile(English);
  AddLanguageFile(German);
  auto language = Manager();
  const struct
  {
    int Language;
    const char *Title, *Screen, *Cancel;
  } cases[] = {{English, "Choose language", "Language of the screen:", "Cancel"},
               {German, "Sprache auswählen", "Sprache Bildschirmanzeige:", "Abbrechen"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Title);
    ASSERT_TRUE(language->LoadLanguage(c.Language, false));
    // The form is built after LoadLanguage, so it takes its texts from the language that is now
    // loaded.
    TgvkFLangSelect form(*language, true);
    form.show();
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.Title));
    EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("lblLanguage"))->text().remove('&'),
              QString::fromUtf8(c.Screen));
    EXPECT_EQ(form.findChild<QPushButton *>(QStringLiteral("btnCancel"))->text().remove('&'),
              QString::fromUtf8(c.Cancel));
    // The note still fits its two lines.
    const QLabel *note = form.findChild<QLabel *>(QStringLiteral("lblNote"));
    // If the label's height for its current width is no more than its real height, the wrapped
    // note is not cut off.
    EXPECT_LE(note->heightForWidth(note->width()), note->height());
  }
}

TEST_F(LanguageSelect, HelpColumnAndLayout)
{
  auto language = Manager();
  for (const bool withHelp : {false, true}) {
    SCOPED_TRACE(withHelp);
    TgvkFLangSelect form(*language, withHelp);
    form.show();
    // The help column adds 180 pixels to the width (370 becomes 550).
    EXPECT_EQ(form.width(), withHelp ? 550 : 370);
    EXPECT_EQ(form.HelpLanguageList()->isVisible(), withHelp);
    // The button panel is centred: its x is half the width left beside it, rounded down by integer
    // division.
    EXPECT_EQ(form.ButtonPanel()->x(), (form.width() - form.ButtonPanel()->width()) / 2);
    // With no language file in the folder, the form keeps the German texts it was designed with.
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Sprache auswählen"));
    EXPECT_FALSE(form.AutoSave());
  }
  // Flags exist for indices 0 to 23, each 18 by 12 pixels; index 24 is past the last and gives a
  // null pixmap.
  EXPECT_EQ(LanguageFlag(0).size(), QSize(18, 12));
  EXPECT_EQ(LanguageFlag(23).size(), QSize(18, 12));
  EXPECT_TRUE(LanguageFlag(24).isNull());
  // Every flag is drawn, and no two are alike.
  for (int i = 0; i < 24; ++i)
    for (int j = i + 1; j < 24; ++j)
      EXPECT_NE(LanguageFlag(i).toImage(), LanguageFlag(j).toImage()) << i << " " << j;
}

} // namespace
