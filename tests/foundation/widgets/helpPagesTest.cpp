// The help pages beside the program read whole with our reader: every paragraph is text,
// with no markup left over from a slip in the RTF.
#include "foundation/widgets/gvkRtfReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

struct THelpPage
{
  const char *FileName;
  const char *Title;
  const char *Steps;
  const char *Umlauts;
};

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

INSTANTIATE_TEST_SUITE_P(
    Languages, HelpPageTest,
    ::testing::Values(THelpPage{"quilletde.rtf", "Quillet – Meldungen für Schwimmwettkämpfe",
                                "Schritt für Schritt", "Datei → Öffnen..."},
                      THelpPage{"quilletuk.rtf", "Quillet – entries for swim meets", "Step by step",
                                "File → Open..."}),
    [](const auto &info) { return std::string(info.index == 0 ? "German" : "English"); });

} // namespace
