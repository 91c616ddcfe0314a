/*
 * Checks ReadRtf, which parses an RTF byte array into a QTextDocument, against small snippets and
 * large generated inputs. Two parameterised suites drive it. TTextCase snippets are compared block
 * by block through Paragraphs. TFormatCase snippets have the character format at a found text
 * compared field by field through FormatOf. Plain tests cover paragraph formats, rejection of
 * input that is not RTF, replacement of existing content, deep or unclosed nesting and
 * megabyte-sized inputs; each creates its own QTextDocument, so no state passes between cases.
 */
#include "foundation/widgets/gvkRtfReader.h"

#include <QColor>
#include <QFile>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages;
// each paragraph is quoted so empty and whitespace-only paragraphs stay visible.
void PrintTo(const QStringList &lines, std::ostream *out)
{
  *out << '[';
  for (const QString &line : lines)
    *out << '"' << line.toStdString() << "\" ";
  *out << ']';
}

namespace {

// The text of each paragraph as stored, line separators and all.
QStringList Paragraphs(const QTextDocument &document)
{
  QStringList paragraphs;
  // A QTextDocument always holds at least one block, so an empty document gives a list with one
  // empty string.
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    paragraphs << block.text();
  return paragraphs;
}

QStringList ReadParagraphs(const QByteArray &rtf)
{
  QTextDocument document;
  // A failed read is reported with the first 200 bytes of the input but does not stop the test;
  // whatever the document then holds is still returned and compared.
  EXPECT_TRUE(ReadRtf(rtf, document)) << rtf.left(200).toStdString();
  return Paragraphs(document);
}

// The format of the last character of the first occurrence of the text.
QTextCharFormat FormatOf(const QTextDocument &document, const QString &text)
{
  const QTextCursor found = document.find(text);
  // On a miss the cursor is null, so the checks that follow compare against the format of a null
  // cursor and fail as well.
  EXPECT_FALSE(found.isNull()) << text.toStdString();
  return found.charFormat();
}

// \line stays inside its block as this separator, as the TabAndLine case expects, while \par
// starts a new block.
const QChar LineBreak = QChar::LineSeparator;
// Expected wherever no real character can be given. In LoneSurrogates, -10179 + 65536 = 55357 is a
// high surrogate, but x follows instead of the low half, so each half becomes this character on
// its own.
const QChar Replacement = QChar::ReplacementCharacter;

// One text snippet: the RTF bytes and the block texts ReadRtf must produce from them, in order.
struct TTextCase
{
  // Also names the instantiated test, after the name generator below removes its spaces.
  const char *Name;
  QByteArray Rtf;
  // One string per block; tabs and line separators remain inside their block's string.
  QStringList Expected;
};

// Shows at most the first 120 bytes of the snippet as the parameter in failure messages.
void PrintTo(const TTextCase &snippet, std::ostream *out)
{
  *out << snippet.Rtf.left(120).toStdString();
}

class RtfTextTest : public ::testing::TestWithParam<TTextCase>
{
};

// Each snippet is read into a fresh document and must give exactly the expected block texts, their
// count included.
TEST_P(RtfTextTest, GivesTheParagraphs)
{
  EXPECT_EQ(ReadParagraphs(GetParam().Rtf), GetParam().Expected);
}

// Trace for BinaryDataSkipped: after \bin5 and its delimiter space the next five bytes }{\}} are
// data, so the following } closes the \* group and b is text; then \bin3 and its space skip x{y,
// leaving " c". Braces inside binary data never change the nesting.
INSTANTIATE_TEST_SUITE_P(
    Snippets, RtfTextTest,
    ::testing::Values(
        TTextCase{"Paragraphs", R"({\rtf1\ansi Hello\par World\par})", {"Hello", "World"}},
        TTextCase{"LastParagraphWithoutPar", R"({\rtf1 a\par b})", {"a", "b"}},
        TTextCase{"EmptyParagraphsKept", R"({\rtf1 a\par\par b\par})", {"a", "", "b"}},
        TTextCase{"BackslashNewlineIsPar", "{\\rtf1 a\\\nb}", {"a", "b"}},
        TTextCase{"LineEndsInTextIgnored", "{\\rtf1 a\r\nb\nc}", {"abc"}},
        TTextCase{"DelimiterSpaceConsumed", R"({\rtf1\b bold\b0  two})", {"bold two"}},
        TTextCase{"Code page 1252",
                  R"({\rtf1\ansi\ansicpg1252 Gr\'fc\'dfe \'80 \'93x\'94})",
                  {QString::fromUtf8("Grüße € “x”")}},
        TTextCase{
            "OtherCodePage", R"({\rtf1\ansi\ansicpg1251 \'c4\'e0})", {QString::fromUtf8("Да")}},
        TTextCase{"UnicodeSkipsFallback",
                  R"({\rtf1\uc1 F\u252\'fcr {\uc2\u8364 EUx}y})",
                  {QString::fromUtf8("Für €xy")}},
        TTextCase{"UnicodeNoFallback", R"({\rtf1\uc0\u246 k})", {QString::fromUtf8("ök")}},
        TTextCase{"FallbackEndsAtGroup", R"({\rtf1\uc3 {\u228}bc})", {QString::fromUtf8("äbc")}},
        TTextCase{"NegativeUnicode", R"({\rtf1 \u-1279?})", {QString::fromUtf8("ﬁ")}},
        TTextCase{"SurrogatePair", R"({\rtf1 \u-10179?\u-8704?})", {QString::fromUtf8("😀")}},
        TTextCase{"LoneSurrogates",
                  R"({\rtf1 \u-10179?x\u-8704?})",
                  {QString(Replacement) + "x" + Replacement}},
        TTextCase{"ReservedCharacters",
                  R"({\rtf1 a\u0?\u7?\u13?b\u-560?})",
                  {QString("ab") + Replacement}},
        TTextCase{"UnicodeWithoutNumber", R"({\rtf1 a\u b})", {"ab"}},
        TTextCase{"TabAndLine", R"({\rtf1 a\tab b\line c})", {QString("a\tb") + LineBreak + "c"}},
        TTextCase{"Symbols",
                  R"({\rtf1 a\\b\{c\}d\~e\_f})",
                  {QString::fromUtf8("a\\b{c}d\u00A0e\u2011f")}},
        TTextCase{"Typography",
                  R"({\rtf1 \ldblquote x\rdblquote\emdash y\bullet})",
                  {QString::fromUtf8("“x”—y•")}},
        TTextCase{"RawUtf8",
                  "{\\rtf1 Gr\xC3\xBC\xC3\x9F"
                  "e}",
                  {QString::fromUtf8("Grüße")}},
        TTextCase{"SkippedDestinations",
                  R"({\rtf1{\fonttbl{\f0\fswiss Arial;}}{\stylesheet{\s0 Normal;}})"
                  R"({\info{\title T}{\author A}}{\*\generator Gen;}{\*\unknown stuff})"
                  R"({\pict\pngblip 89504e47}{\header Head}Body})",
                  {"Body"}},
        TTextCase{"FieldShowsResult",
                  R"({\rtf1 see {\field{\*\fldinst HYPERLINK "x"}{\fldrslt here}}.})",
                  {"see here."}},
        TTextCase{"UnknownWordsIgnored",
                  R"({\rtf1\foo\bar12\verylongcontrolwordthatnobodyknows a{\mystery b}c})",
                  {"abc"}},
        TTextCase{"BinaryDataSkipped", R"({\rtf1 a{\*\blob\bin5 }{\}}}b\bin3 x{y c})", {"ab c"}},
        TTextCase{"StrayClosingBrace", R"({\rtf1 a}}b})", {"ab"}},
        TTextCase{"MissingClosingBraces", R"({\rtf1 {\b a{\i b)", {"ab"}},
        TTextCase{"TruncatedHex", R"({\rtf1 abc\'f)", {"abc"}},
        TTextCase{"InvalidHex", R"({\rtf1 a\'zzb})", {"azzb"}},
        TTextCase{"TruncatedBackslash", "{\\rtf1 abc\\", {"abc"}},
        TTextCase{"TruncatedBinary", R"({\rtf1 abc\bin999999 de)", {"abc"}},
        TTextCase{"HugeParameter",
                  R"({\rtf1 a\fs99999999999999999999 b\u99999999999?c})",
                  {QString("ab") + Replacement + "c"}},
        TTextCase{"LeadingWhitespaceAndBom", "\xEF\xBB\xBF \r\n{\\rtf1 x}", {"x"}}),
    [](const auto &info) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so "Code page
      // 1252" becomes "Codepage1252".
      QString name = QString::fromLatin1(info.param.Name);
      name.remove(QLatin1Char(' '));
      return name.toStdString();
    });

// One character-format snippet: the format at the first occurrence of Text must match every
// expected field.
struct TFormatCase
{
  // Used unchanged as the test name, so it must already be a valid GoogleTest parameter name.
  const char *Name;
  QByteArray Rtf;
  QString Text;
  bool Bold;
  bool Italic;
  bool Underline;
  double PointSize; // 0: none given
  QColor Color;     // invalid: none given
};

void PrintTo(const TFormatCase &snippet, std::ostream *out)
{
  *out << snippet.Rtf.left(120).toStdString();
}

class RtfFormatTest : public ::testing::TestWithParam<TFormatCase>
{
};

TEST_P(RtfFormatTest, GivesTheCharacterFormat)
{
  const TFormatCase &expected = GetParam();
  QTextDocument document;
  ASSERT_TRUE(ReadRtf(expected.Rtf, document));
  const QTextCharFormat format = FormatOf(document, expected.Text);
  // Compared as a threshold, so any weight from bold upwards counts as bold.
  EXPECT_EQ(format.fontWeight() >= QFont::Bold, expected.Bold);
  EXPECT_EQ(format.fontItalic(), expected.Italic);
  EXPECT_EQ(format.fontUnderline(), expected.Underline);
  // A PointSize of 0 demands that the format carries no size at all, which is stronger than a zero
  // size: FontSizeZero shows \fs0 sets nothing, and Plain shows \plain removes \fs40.
  if (expected.PointSize > 0)
    EXPECT_EQ(format.fontPointSize(), expected.PointSize);
  else
    EXPECT_FALSE(format.hasProperty(QTextFormat::FontPointSize));
  // Likewise an invalid Color demands no foreground brush at all, so \cf0, an empty table entry
  // and an index past the table must all leave the default text colour.
  if (expected.Color.isValid())
    EXPECT_EQ(format.foreground().color(), expected.Color);
  else
    EXPECT_FALSE(format.hasProperty(QTextFormat::ForegroundBrush));
}

// Table entries are separated by semicolons and counted from 0. Entries 0 and 3 are empty, entry 1
// is red and entry 2 green, and entry 4 gives only \blue255, so its missing red and green are 0.
// \cf9 points past the last entry, and the trailing \cf1 x\cf0 zero shows \cf0 removing an earlier
// colour outside any group.
const QByteArray Colors =
    R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green128\blue0;;\blue255;})"
    R"({\cf1 red}{\cf2 green}{\cf3 auto}{\cf4 blue}{\cf9 none}\cf1 x\cf0 zero})";
// Shared by three cases. inner has bold from the outer group plus italic and \fs32, which is 16
// points. outer keeps only bold once the inner group ends, and after has neither.
const QByteArray Nested = R"({\rtf1 {\b {\i\fs32 inner} outer} after})";

// \fs counts half points, so \fs21 gives 10.5 points; \fs999999 would be 499999.5 points, but the
// FontSizeHuge case expects it capped at 1638.
INSTANTIATE_TEST_SUITE_P(
    Snippets, RtfFormatTest,
    ::testing::Values(
        TFormatCase{"Bold", R"({\rtf1 x{\b bold}x})", "bold", true, false, false, 0, {}},
        TFormatCase{"BoldOff", R"({\rtf1\b on\b0 off})", "off", false, false, false, 0, {}},
        TFormatCase{"ItalicUnderline", R"({\rtf1 {\i\ul both}})", "both", false, true, true, 0, {}},
        TFormatCase{"UnderlineNone", R"({\rtf1\ulw u\ulnone n})", "n", false, false, false, 0, {}},
        TFormatCase{"UnderlineZero", R"({\rtf1\ul u\ul0 n})", "n", false, false, false, 0, {}},
        TFormatCase{"GroupInner", Nested, "inner", true, true, false, 16, {}},
        TFormatCase{"GroupOuter", Nested, "outer", true, false, false, 0, {}},
        TFormatCase{"GroupAfter", Nested, "after", false, false, false, 0, {}},
        TFormatCase{"Plain",
                    R"({\rtf1 {\b\i\ul\fs40 x {\plain plain}}})",
                    "plain",
                    false,
                    false,
                    false,
                    0,
                    {}},
        TFormatCase{"FontSize", R"({\rtf1 {\fs21 size}})", "size", false, false, false, 10.5, {}},
        TFormatCase{"FontSizeZero", R"({\rtf1 {\fs0 zero}})", "zero", false, false, false, 0, {}},
        TFormatCase{
            "FontSizeHuge", R"({\rtf1 {\fs999999 huge}})", "huge", false, false, false, 1638, {}},
        TFormatCase{"Red", Colors, "red", false, false, false, 0, QColor(255, 0, 0)},
        TFormatCase{"Green", Colors, "green", false, false, false, 0, QColor(0, 128, 0)},
        TFormatCase{"EmptyEntryIsDefault", Colors, "auto", false, false, false, 0, {}},
        TFormatCase{"MissingComponentsAreZero", Colors, "blue", false, false, false, 0,
                    QColor(0, 0, 255)},
        TFormatCase{"BeyondTable", Colors, "none", false, false, false, 0, {}},
        TFormatCase{"ColorZero", Colors, "zero", false, false, false, 0, {}}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(RtfReader, ParagraphFormats)
{
  QTextDocument document;
  // Paragraph properties carry across \par until \pard: "left" follows \pard, and the indents and
  // spacing set before "indented" stay in force for the paragraphs after it.
  ASSERT_TRUE(ReadRtf(R"({\rtf1\qc centre\par\pard left\par\li720\fi-360\sb120\sa60 indented)"
                      R"(\par{\qr right\par}back})",
                      document));
  ASSERT_EQ(Paragraphs(document), QStringList({"centre", "left", "indented", "right", "back"}));
  EXPECT_EQ(document.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignHCenter);
  EXPECT_EQ(document.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignLeft);
  const QTextBlockFormat indented = document.findBlockByNumber(2).blockFormat();
  // Distances are given in twips and expected in units of 15 twips: \li720 gives 48, \fi-360 gives
  // -24, \sb120 gives 8 and \sa60 gives 4.
  EXPECT_EQ(indented.leftMargin(), 48);
  EXPECT_EQ(indented.textIndent(), -24);
  EXPECT_EQ(indented.topMargin(), 8);
  EXPECT_EQ(indented.bottomMargin(), 4);
  EXPECT_EQ(document.findBlockByNumber(3).blockFormat().alignment(), Qt::AlignRight);
  // The group's end restores the paragraph state: the last paragraph is indented again.
  EXPECT_EQ(document.findBlockByNumber(4).blockFormat().alignment(), Qt::AlignLeft);
  EXPECT_EQ(document.findBlockByNumber(4).blockFormat().leftMargin(), 48);
}

TEST(RtfReader, LastParagraphKeepsItsFormatWhenTheFileEndsWithPar)
{
  QTextDocument document;
  // The closing \par ends the "b" paragraph without opening an empty third block, and \qc, set
  // after the first \par, applies only to the second paragraph.
  ASSERT_TRUE(ReadRtf(R"({\rtf1 a\par\qc b\par})", document));
  ASSERT_EQ(document.blockCount(), 2);
  EXPECT_EQ(document.lastBlock().blockFormat().alignment(), Qt::AlignHCenter);
  EXPECT_EQ(document.firstBlock().blockFormat().alignment(), Qt::AlignLeft);
}

TEST(RtfReader, InputThatIsNotRtfLeavesTheDocument)
{
  // Empty input, plain text, a truncated header and a header that does not open the input are all
  // rejected, while LeadingWhitespaceAndBom shows that a BOM and whitespace before the header are
  // accepted.
  for (const QByteArray &input : {QByteArray(), QByteArray("Hello"), QByteArray("{\\rt"),
                                  QByteArray("<html>{\\rtf1 x}</html>")}) {
    QTextDocument document(QStringLiteral("kept"));
    EXPECT_FALSE(ReadRtf(input, document)) << input.toStdString();
    EXPECT_EQ(document.toPlainText(), "kept");
  }
}

TEST(RtfReader, RtfWithoutTextReadsNothing)
{
  QTextDocument document(QStringLiteral("old"));
  // Unlike the rejected inputs above, well-formed RTF with no text still empties the document,
  // although ReadRtf returns false.
  EXPECT_FALSE(ReadRtf(R"({\rtf1{\fonttbl{\f0 Arial;}}})", document));
  EXPECT_TRUE(document.isEmpty());
}

TEST(RtfReader, ReplacesTheContentAndKeepsUndoSetting)
{
  QTextDocument document(QStringLiteral("old"));
  document.setUndoRedoEnabled(true);
  // The new text must not come as an undoable edit: undo stays enabled but has nothing to undo, so
  // no undo can bring "old" back.
  ASSERT_TRUE(ReadRtf(R"({\rtf1 new})", document));
  EXPECT_EQ(document.toPlainText(), "new");
  EXPECT_TRUE(document.isUndoRedoEnabled());
  EXPECT_FALSE(document.isUndoAvailable());
}

TEST(RtfReader, DeepNestingIsFlattenedNotRecursed)
{
  const int depth = 300;
  // 300 nested groups around a bold x, all closed, followed by y at the outer level.
  const QByteArray deep =
      "{\\rtf1 " + QByteArray(depth, '{') + "\\b x" + QByteArray(depth, '}') + "y}";
  QTextDocument document;
  ASSERT_TRUE(ReadRtf(deep, document));
  EXPECT_EQ(document.toPlainText(), "xy");
  EXPECT_TRUE(FormatOf(document, "x").fontWeight() >= QFont::Bold);
  // The groups beyond the limit close in balance: the outer state is back.
  EXPECT_EQ(FormatOf(document, "y").fontWeight(), QFont::Normal);

  // 1 << 20 = 1048576 groups are opened and never closed, and b inside them must still be read as
  // text.
  const QByteArray unclosed = "{\\rtf1 a" + QByteArray(1 << 20, '{') + "b";
  ASSERT_TRUE(ReadRtf(unclosed, document));
  EXPECT_EQ(document.toPlainText(), "ab");
}

TEST(RtfReader, ReadsAMegabyteWhole)
{
  const QByteArray paragraph = R"({\b Bahn\'e4}\~{\i\cf1 \u8364?}\tab plain\par)"
                               "\r\n";
  QByteArray rtf = R"({\rtf1\ansi{\colortbl;\red0\green0\blue255;})";
  int paragraphs = 0;
  // Appends whole paragraphs until the input reaches at least 1 << 20 = 1048576 bytes, counting
  // them so the block count can be checked.
  while (rtf.size() < (1 << 20)) {
    rtf += paragraph;
    ++paragraphs;
  }
  rtf += '}';
  QTextDocument document;
  ASSERT_TRUE(ReadRtf(rtf, document));
  // Equal to the paragraph count, so the \par before the closing brace adds no empty block.
  ASSERT_EQ(document.blockCount(), paragraphs);
  const QString expected = QString::fromUtf8("Bahnä\u00A0€\tplain");
  EXPECT_EQ(document.firstBlock().text(), expected);
  EXPECT_EQ(document.lastBlock().text(), expected);
  QTextCursor euro(document.lastBlock());
  // "Bahnä" takes positions 0 to 4, the no-break space 5 and the € 6; a cursor 7 past the block
  // start gives, through charFormat(), the format of the character before it, the €.
  euro.setPosition(euro.position() + 7);
  EXPECT_EQ(euro.charFormat().foreground().color(), QColor(0, 0, 255));
  EXPECT_TRUE(euro.charFormat().fontItalic());
}

TEST(RtfReader, ReadsAMegabyteOfUnknownWords)
{
  QByteArray rtf = "{\\rtf1 start";
  while (rtf.size() < (1 << 20))
    rtf += "\\zz12{\\*\\qq";
  rtf += "}";
  QTextDocument document;
  ASSERT_TRUE(ReadRtf(rtf, document));
  EXPECT_EQ(document.toPlainText(), "start");
}

} // namespace
