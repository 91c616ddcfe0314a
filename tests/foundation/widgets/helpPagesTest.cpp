// The help pages beside the program read whole with our reader: every paragraph is text,
// with no markup left over from a slip in the RTF, and every menu command the help names is
// one the main window shows in that language.
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkRtfReader.h"
#include "tests/testFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct THelpPage
{
  const char *FileName;
  const char *LanguageFile; // the language file of the help's language
  const char *Title;
  const char *Steps;
  const char *Umlauts;
};

QString DataFile(const char *name)
{
  return QStringLiteral(QUILLET_BIN_DIR "/") + QLatin1String(name);
}

// A caption as the help quotes it: without accelerator marks ("&&" is an ampersand), with
// single blanks, and without the dots of a command that opens a dialog, so "&New ..." is
// quoted as "New..." or "New".
QString QuotedCaption(const QString &caption)
{
  QString text;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
      ++i;
    text += caption[i];
  }
  text = text.simplified();
  if (text.endsWith(QLatin1String("...")))
    text.chop(3);
  else if (text.endsWith(QChar(u'\u2026')))
    text.chop(1);
  return text.simplified();
}

struct TWindowCaptions
{
  QSet<QString> Menus;
  QSet<QString> Commands;
};

// The main window's menus and commands in a language file: the menus (M...) and actions
// (Act...) of its form section, and the club menu, whose caption the window takes from text
// 44 of section E ("club;federation", the club first).
TWindowCaptions MainWindowCaptions(const QString &languageFile)
{
  QString content = QString::fromUtf8(ReadBytes(languageFile));
  const QStringList lines = content.remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
  TWindowCaptions captions;
  QString section;
  int lineInSection = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString &line = lines[i];
    if (line.startsWith(QLatin1Char('['))) {
      section = line.trimmed();
      lineInSection = 0;
      continue;
    }
    ++lineInSection;
    if (section == QLatin1String("[E]") && lineInSection == 44)
      captions.Menus.insert(
          QuotedCaption(TLanguage::DecodeText(line).section(QLatin1Char(';'), 0, 0)));
    if (section != QLatin1String("[TFEditor]") || !line.startsWith(QLatin1String(".@")) ||
        i + 1 >= lines.size())
      continue;
    const QString component = line.mid(2).trimmed();
    const QString caption = QuotedCaption(TLanguage::DecodeText(lines[i + 1]));
    if (component.startsWith(QLatin1String("Act")))
      captions.Commands.insert(caption);
    else if (component.startsWith(QLatin1Char('M')))
      captions.Menus.insert(caption);
  }
  return captions;
}

struct TMenuPath
{
  QString Menu;
  QString Command;
  QString Text; // as the help writes it
};

// Every bold "Menu → Command" of the document. An arrow anywhere else would be a path that
// escapes the check, so it fails the test here.
std::vector<TMenuPath> MenuPaths(const QTextDocument &document)
{
  const QChar arrow(u'\u2192');
  std::vector<TMenuPath> paths;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QString bold;
    const auto takeBold = [&] {
      if (bold.contains(arrow)) {
        const QStringList parts = bold.split(arrow);
        if (parts.size() == 2)
          paths.push_back({QuotedCaption(parts[0]), QuotedCaption(parts[1]), bold});
        else
          ADD_FAILURE() << "not one \"Menu → Command\": " << bold.toStdString();
      }
      bold.clear();
    };
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.charFormat().fontWeight() >= QFont::Bold) {
        bold += fragment.text();
        continue;
      }
      takeBold();
      EXPECT_FALSE(fragment.text().contains(arrow))
          << "a menu path not in bold: " << fragment.text().toStdString();
    }
    takeBold();
  }
  return paths;
}

class HelpPageTest : public ::testing::TestWithParam<THelpPage>
{
};

TEST_P(HelpPageTest, ReadsAsCleanText)
{
  QFile file(QStringLiteral(QUILLET_BIN_DIR "/") + QLatin1String(GetParam().FileName));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam().FileName;
  QTextDocument document;
  ASSERT_TRUE(ReadRtf(file.readAll(), document));

  EXPECT_EQ(document.firstBlock().text(), QString::fromUtf8(GetParam().Title));
  EXPECT_TRUE(document.firstBlock().begin().fragment().charFormat().fontWeight() >= QFont::Bold);
  const QString text = document.toPlainText();
  EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().Steps)));
  EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().Umlauts)));
  // Leftovers of markup: a backslash, a brace, a lost character, a control word's name.
  EXPECT_FALSE(text.contains(
      QRegularExpression(QStringLiteral("[\\\\{}\uFFFD]|\\b(par|pard|fs\\d|cf\\d)\\b"))))
      << text.toStdString();
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    EXPECT_FALSE(block.text().trimmed().isEmpty()) << "empty paragraph " << block.blockNumber();
}

// The help quotes the menus and commands as the window shows them in the page's language;
// a renamed command, or a help text written from memory, fails here.
TEST_P(HelpPageTest, MenuPathsNameTheWindowsMenusAndCommands)
{
  QTextDocument document;
  ASSERT_TRUE(ReadRtf(ReadBytes(DataFile(GetParam().FileName)), document));
  const TWindowCaptions captions = MainWindowCaptions(DataFile(GetParam().LanguageFile));
  ASSERT_FALSE(captions.Menus.isEmpty()) << GetParam().LanguageFile;
  ASSERT_FALSE(captions.Commands.isEmpty()) << GetParam().LanguageFile;

  const std::vector<TMenuPath> paths = MenuPaths(document);
  ASSERT_FALSE(paths.empty());
  for (const TMenuPath &path : paths) {
    EXPECT_TRUE(captions.Menus.contains(path.Menu))
        << "no menu \"" << path.Menu.toStdString() << "\": " << path.Text.toStdString();
    EXPECT_TRUE(captions.Commands.contains(path.Command))
        << "no command \"" << path.Command.toStdString() << "\": " << path.Text.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, HelpPageTest,
    ::testing::Values(THelpPage{"quilletde.rtf", "quillet.xde",
                                "Quillet – Meldungen für Schwimmwettkämpfe", "Schritt für Schritt",
                                "Datei → Öffnen..."},
                      THelpPage{"quilletuk.rtf", "quillet.xuk", "Quillet – entries for swim meets",
                                "Step by step", "File → Open..."}),
    [](const auto &info) { return std::string(info.index == 0 ? "German" : "English"); });

} // namespace
