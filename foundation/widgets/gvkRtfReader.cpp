/*
 * Reads an RTF byte stream into a QTextDocument with bold, italic, underline, size, colour,
 * alignment, indents and spacing. ReadRtf checks the header and clears the document. TRtfReader
 * then walks the bytes once: it saves a TRtfGroupState at each "{", restores it at "}", and
 * dispatches the control words found in KnownWords according to the current destination (text,
 * colour table or skipped). Text collects in FRun under one character format and is inserted
 * through the cursor when the format changes or a paragraph ends. Finish closes the last
 * paragraph.
 */
#include "foundation/widgets/gvkRtfReader.h"

#include "foundation/gvkCodePages.h"

#include <QColor>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Font sizes are counted in half points; 1638 points is the largest size word processors
// offer, and nothing larger is needed to read a help page.
constexpr int MaxHalfPoints = 3276;
// Indents and spacing are counted in twips; 22 inches is as wide as any page gets.
constexpr int MaxTwips = 31680;
// There are 1440 twips to an inch, and an inch is 96 pixels here: 720 twips become 48 pixels.
constexpr double PixelsPerTwip = 96.0 / 1440.0;
// Fallback characters skipped after a Unicode character: \ucN.
constexpr int MaxFallbackLength = 16;
// Upper bound on colour table entries; once it is reached, further ";" add nothing.
constexpr std::size_t MaxColors = 65536;
// A longer control word is not one we know; it is read whole and ignored.
constexpr qsizetype MaxWordLength = 32;

// Where the content of the current group goes: into the document, into the colour table, or
// nowhere.
enum class TRtfDestination : std::uint8_t
{
  Text,
  ColorTable,
  Skipped
};

struct TRtfCharacterState
{
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int HalfPoints = 0; // 0: the document's default size
  int Color = 0;      // index into the colour table; 0 is the default colour
  // AppendCharacter compares states with this to decide when the run must be flushed in a new
  // format.
  bool operator==(const TRtfCharacterState &) const = default;
};

struct TRtfParagraphState
{
  Qt::Alignment Alignment = Qt::AlignLeft;
  int LeftIndent = 0; // twips, as the control words give them
  int RightIndent = 0;
  int FirstLineIndent = 0;
  int SpaceBefore = 0;
  int SpaceAfter = 0;
};

// What a group saves on entry and gets back at its end.
struct TRtfGroupState
{
  TRtfCharacterState Character;
  TRtfParagraphState Paragraph;
  TRtfDestination Destination = TRtfDestination::Text;
  int FallbackLength = 1;
};

enum class TRtfWord : std::uint8_t
{
  SkippedDestination,
  ColorTable,
  Red,
  Green,
  Blue,
  Bold,
  Italic,
  Underline,
  UnderlineNone,
  FontSize,
  ForegroundColor,
  Plain,
  ParagraphDefaults,
  Paragraph,
  Line,
  Tab,
  AlignLeft,
  AlignCenter,
  AlignRight,
  AlignJustify,
  LeftIndent,
  RightIndent,
  FirstLineIndent,
  SpaceBefore,
  SpaceAfter,
  Unicode,
  FallbackLength,
  Binary,
  CodePage,
  EmDash,
  EnDash,
  Bullet,
  LeftQuote,
  RightQuote,
  LeftDoubleQuote,
  RightDoubleQuote,
  EmSpace,
  EnSpace,
  QuarterEmSpace,
};

// Built once on first use. The keys are views of string literals, so lookups with views of the RTF
// bytes need no copies. Several words share one meaning: every underline style sets plain
// underline, and \sect, \page and \row end a paragraph like \par.
const std::unordered_map<std::string_view, TRtfWord> &KnownWords()
{
  using enum TRtfWord;
  static const std::unordered_map<std::string_view, TRtfWord> words = {
      // Destinations whose content is not part of the text.
      {"fonttbl", SkippedDestination},
      {"stylesheet", SkippedDestination},
      {"info", SkippedDestination},
      {"pict", SkippedDestination},
      {"object", SkippedDestination},
      {"header", SkippedDestination},
      {"headerl", SkippedDestination},
      {"headerr", SkippedDestination},
      {"headerf", SkippedDestination},
      {"footer", SkippedDestination},
      {"footerl", SkippedDestination},
      {"footerr", SkippedDestination},
      {"footerf", SkippedDestination},
      {"footnote", SkippedDestination},
      {"fldinst", SkippedDestination},
      {"filetbl", SkippedDestination},
      {"listtable", SkippedDestination},
      {"listoverridetable", SkippedDestination},
      {"revtbl", SkippedDestination},
      {"rsidtbl", SkippedDestination},
      {"generator", SkippedDestination},
      {"xmlnstbl", SkippedDestination},
      {"themedata", SkippedDestination},
      {"colorschememapping", SkippedDestination},
      {"latentstyles", SkippedDestination},
      {"datastore", SkippedDestination},
      {"bkmkstart", SkippedDestination},
      {"bkmkend", SkippedDestination},
      {"annotation", SkippedDestination},
      {"xe", SkippedDestination},
      {"tc", SkippedDestination},
      {"colortbl", ColorTable},
      {"red", Red},
      {"green", Green},
      {"blue", Blue},
      {"b", Bold},
      {"i", Italic},
      {"ul", Underline},
      {"uld", Underline},
      {"uldb", Underline},
      {"uldash", Underline},
      {"ulth", Underline},
      {"ulw", Underline},
      {"ulwave", Underline},
      {"ulnone", UnderlineNone},
      {"fs", FontSize},
      {"cf", ForegroundColor},
      {"plain", Plain},
      {"pard", ParagraphDefaults},
      {"par", Paragraph},
      {"sect", Paragraph},
      {"page", Paragraph},
      {"row", Paragraph},
      {"line", Line},
      {"tab", Tab},
      {"cell", Tab},
      {"ql", AlignLeft},
      {"qc", AlignCenter},
      {"qr", AlignRight},
      {"qj", AlignJustify},
      {"li", LeftIndent},
      {"ri", RightIndent},
      {"fi", FirstLineIndent},
      {"sb", SpaceBefore},
      {"sa", SpaceAfter},
      {"u", Unicode},
      {"uc", FallbackLength},
      {"bin", Binary},
      {"ansicpg", CodePage},
      {"emdash", EmDash},
      {"endash", EnDash},
      {"bullet", Bullet},
      {"lquote", LeftQuote},
      {"rquote", RightQuote},
      {"ldblquote", LeftDoubleQuote},
      {"rdblquote", RightDoubleQuote},
      {"emspace", EmSpace},
      {"enspace", EnSpace},
      {"qmspace", QuarterEmSpace},
  };
  return words;
}

// Maps control words that stand for one character; other words give nothing and are treated as
// formatting.
std::optional<char16_t> CharacterOfWord(TRtfWord word)
{
  switch (word) {
  case TRtfWord::Tab:
    return u'\t';
  case TRtfWord::Line:
    return char16_t(QChar::LineSeparator);
  case TRtfWord::EmDash:
    return u'\u2014';
  case TRtfWord::EnDash:
    return u'\u2013';
  case TRtfWord::Bullet:
    return u'\u2022';
  case TRtfWord::LeftQuote:
    return u'\u2018';
  case TRtfWord::RightQuote:
    return u'\u2019';
  case TRtfWord::LeftDoubleQuote:
    return u'\u201C';
  case TRtfWord::RightDoubleQuote:
    return u'\u201D';
  case TRtfWord::EmSpace:
    return u'\u2003';
  case TRtfWord::EnSpace:
    return u'\u2002';
  case TRtfWord::QuarterEmSpace:
    return u'\u2005';
  default:
    return std::nullopt;
  }
}

bool IsLetter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// Gives -1 for a non-hex character, which ends a \' escape early.
int HexValue(char c)
{
  if (IsDigit(c))
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Characters that would break the document's structure or mean nothing on screen:
// control characters go, the characters the text document reserves for itself become
// the replacement character.
std::optional<char16_t> Displayable(char16_t c)
{
  // Tab is kept even though it lies below 0x20.
  if (c == u'\t')
    return c;
  if (c < 0x20 || c == 0x7F)
    return std::nullopt;
  if (c == QChar::ParagraphSeparator)
    return char16_t(QChar::LineSeparator);
  // For example U+FFFC, which the text document uses for embedded objects, becomes U+FFFD.
  if ((c >= 0xFDD0 && c <= 0xFDEF) || c == QChar::ObjectReplacementCharacter || c >= 0xFFFE)
    return char16_t(QChar::ReplacementCharacter);
  return c;
}

// Where the RTF starts after a byte order mark and blanks; nothing when it is not RTF.
std::optional<qsizetype> RtfStart(QByteArrayView rtf)
{
  // Skips a UTF-8 byte order mark and then blanks: for "  \r\n{\rtf1" the start is 4.
  qsizetype start = rtf.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  while (start < rtf.size() &&
         (rtf[start] == ' ' || rtf[start] == '\t' || rtf[start] == '\r' || rtf[start] == '\n'))
    ++start;
  if (!rtf.sliced(start).startsWith("{\\rtf"))
    return std::nullopt;
  return start;
}

class TRtfReader
{
public:
  // The cursor starts at the beginning of the document, which ReadRtf has just cleared.
  TRtfReader(QByteArrayView rtf, QTextDocument &document) : FRtf(rtf), FCursor(&document) {}

  // True when something was read.
  bool Read();

private:
  void ReadPlainBytes();
  void ReadControl();
  void ReadControlWord();
  void ReadHexCharacter();
  void ReadControlSymbol(char symbol);
  std::optional<int> ReadParameter();
  bool SkipsFallback();
  void OpenGroup();
  void CloseGroup();
  void ApplyWord(TRtfWord word, std::optional<int> parameter);
  void ApplyCharacterWord(TRtfWord word, std::optional<int> parameter);
  void ApplyParagraphWord(TRtfWord word, std::optional<int> parameter);
  void ApplyColorTableWord(TRtfWord word, std::optional<int> parameter);
  void SkipBinary(std::optional<int> length);
  void AddColorTableText(QByteArrayView bytes);

  void AppendText(const QString &text);
  void AppendCharacter(char16_t c);
  void AppendUnicode(int value);
  void ResolveSurrogate();
  void EndParagraph();
  void Flush();
  void Finish();
  QTextCharFormat CharFormat(const TRtfCharacterState &state) const;
  static QTextBlockFormat BlockFormat(const TRtfParagraphState &state);

  bool InText() const { return FState.Destination == TRtfDestination::Text; }

  QByteArrayView FRtf;
  qsizetype FPos = 0;
  QTextCursor FCursor;
  // Saved states of the open groups, innermost last.
  std::vector<TRtfGroupState> FStack;
  TRtfGroupState FState;
  // Counts groups opened beyond RtfMaxDepth. Their closing braces pop nothing, so state changes
  // made inside them stay in the current state.
  int FOverflowDepth = 0;
  int FFallbackPending = 0;
  // Code page for \' bytes; \ansicpg can change it.
  TAqnCharset FCodePage = TAqnCharset::Windows1252;

  // The text not yet inserted, all in one character format.
  QString FRun;
  TRtfCharacterState FRunState;
  // High half of a surrogate pair, waiting for its low half.
  char16_t FHighSurrogate = 0;
  bool FReadSomething = false;
  // Format of the block ended by the last \par; Finish gives it again to the last block when it
  // merges an empty final block.
  QTextBlockFormat FLastEndedParagraph;
  // A last paragraph without \par takes the state of its text, not the state after the
  // closing brace of the document.
  TRtfParagraphState FLastTextParagraph;

  // Colour table entries; an empty one stands for the default colour.
  std::vector<std::optional<QColor>> FColors;
  // Components of the colour table entry being read, reset at each ";".
  int FRed = 0;
  int FGreen = 0;
  int FBlue = 0;
  // Stays false until a component word appears, so a ";" alone gives a default-colour entry.
  bool FColorGiven = false;
};

bool TRtfReader::Read()
{
  FCursor.beginEditBlock();
  while (FPos < FRtf.size()) {
    switch (FRtf[FPos]) {
    case '{':
      ++FPos;
      // A group boundary ends any pending fallback.
      FFallbackPending = 0;
      OpenGroup();
      break;
    case '}':
      ++FPos;
      FFallbackPending = 0;
      CloseGroup();
      break;
    case '\\':
      ++FPos;
      ReadControl();
      break;
    case '\r':
    case '\n':
      // Bare line breaks in RTF source are not text; only \par or an escaped line break ends a
      // paragraph.
      ++FPos;
      break;
    default:
      ReadPlainBytes();
    }
  }
  Finish();
  FCursor.endEditBlock();
  return FReadSomething;
}

void TRtfReader::ReadPlainBytes()
{
  while (FPos < FRtf.size() && FFallbackPending > 0) {
    const char c = FRtf[FPos];
    if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n')
      return;
    --FFallbackPending;
    ++FPos;
  }
  const qsizetype textStart = FPos;
  while (FPos < FRtf.size()) {
    const char c = FRtf[FPos];
    if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n')
      break;
    ++FPos;
  }
  const QByteArrayView bytes = FRtf.sliced(textStart, FPos - textStart);
  // Bytes in a skipped destination are dropped; in the colour table only ";" counts.
  if (InText())
    AppendText(DecodeText(bytes, TAqnCharset::Undeclared)); // our own files are UTF-8
  else if (FState.Destination == TRtfDestination::ColorTable)
    AddColorTableText(bytes);
}

void TRtfReader::ReadControl()
{
  if (FPos >= FRtf.size())
    return;
  const char c = FRtf[FPos];
  // A letter starts a word, \' starts a hex byte, and any other character is a control symbol.
  if (IsLetter(c)) {
    ReadControlWord();
  } else if (c == '\'') {
    ++FPos;
    ReadHexCharacter();
  } else {
    ++FPos;
    if (!SkipsFallback())
      ReadControlSymbol(c);
  }
}

std::optional<int> TRtfReader::ReadParameter()
{
  bool negative = false;
  // "-" counts only when a digit follows: "\li-360" gives -360, while "\b-" has no parameter.
  if (FPos + 1 < FRtf.size() && FRtf[FPos] == '-' && IsDigit(FRtf[FPos + 1])) {
    negative = true;
    ++FPos;
  }
  if (FPos >= FRtf.size() || !IsDigit(FRtf[FPos]))
    return std::nullopt;
  std::int64_t value = 0;
  for (; FPos < FRtf.size() && IsDigit(FRtf[FPos]); ++FPos)
    value = std::min<std::int64_t>(value * 10 + (FRtf[FPos] - '0'), INT32_MAX);
  return int(negative ? -value : value);
}

void TRtfReader::ReadControlWord()
{
  const qsizetype start = FPos;
  while (FPos < FRtf.size() && IsLetter(FRtf[FPos]))
    ++FPos;
  const QByteArrayView name = FRtf.sliced(start, FPos - start);
  const std::optional<int> parameter = ReadParameter();
  // One space after a word is its delimiter, not text.
  if (FPos < FRtf.size() && FRtf[FPos] == ' ')
    ++FPos;

  std::optional<TRtfWord> word;
  // Names longer than MaxWordLength are read whole but never looked up, so they act as unknown
  // words.
  if (name.size() <= MaxWordLength) {
    const auto found = KnownWords().find(std::string_view(name.data(), name.size()));
    if (found != KnownWords().end())
      word = found->second;
  }
  if (word == TRtfWord::Binary) {
    // Binary data is never text, nor a fallback character of its own.
    SkipBinary(parameter);
    return;
  }
  // An unknown word still uses up one pending fallback character, because SkipsFallback is checked
  // first.
  if (SkipsFallback() || !word)
    return;
  ApplyWord(*word, parameter);
}

void TRtfReader::ReadHexCharacter()
{
  int value = 0;
  int digits = 0;
  // Reads at most two hex digits. "\'4x" stops after one digit and yields nothing, and that digit
  // stays consumed.
  for (; digits < 2 && FPos < FRtf.size(); ++digits, ++FPos) {
    const int digit = HexValue(FRtf[FPos]);
    if (digit < 0)
      break;
    value = value * 16 + digit;
  }
  if (SkipsFallback() || digits < 2)
    return;
  // Each \'hh byte is decoded on its own with the current code page: \'e9 gives the byte 0xE9
  // decoded as FCodePage.
  const char byte = char(value);
  if (InText())
    AppendText(DecodeText(QByteArrayView(&byte, 1), FCodePage));
}

void TRtfReader::ReadControlSymbol(char symbol)
{
  switch (symbol) {
  case '*':
    // \* marks the group as ignorable, so all its content is skipped until the group closes.
    FState.Destination = TRtfDestination::Skipped;
    return;
  case '\r':
  case '\n':
    // A backslash before a line break ends a paragraph like \par.
    if (InText())
      EndParagraph();
    return;
  default:
    break;
  }
  // Literal braces and backslash, the non-breaking space, the non-breaking hyphen, the soft hyphen
  // and tab are added only in text.
  if (!InText())
    return;
  switch (symbol) {
  case '\\':
  case '{':
  case '}':
    AppendCharacter(char16_t(symbol));
    break;
  case '~':
    AppendCharacter(u'\u00A0');
    break;
  case '_':
    AppendCharacter(u'\u2011');
    break;
  case '-':
    AppendCharacter(u'\u00AD');
    break;
  case '\t':
    AppendCharacter(u'\t');
    break;
  default:
    break;
  }
}

// Consumes one fallback character of the last Unicode character, if one is due.
bool TRtfReader::SkipsFallback()
{
  if (FFallbackPending == 0)
    return false;
  --FFallbackPending;
  return true;
}

void TRtfReader::SkipBinary(std::optional<int> length)
{
  // \bin without a parameter, or with a negative one, skips nothing; a length past the end stops
  // at the end.
  const qsizetype count = std::max(0, length.value_or(0));
  FPos = std::min(FRtf.size(), FPos + count);
}

void TRtfReader::OpenGroup()
{
  // The current state is pushed, so the new group starts with its parent's state.
  if (FStack.size() >= std::size_t(RtfMaxDepth))
    ++FOverflowDepth;
  else
    FStack.push_back(FState);
}

void TRtfReader::CloseGroup()
{
  if (FOverflowDepth > 0) {
    --FOverflowDepth;
    return;
  }
  if (FStack.empty())
    return; // a stray closing brace: the text after it is still shown
  FState = FStack.back();
  FStack.pop_back();
}

void TRtfReader::ApplyWord(TRtfWord word, std::optional<int> parameter)
{
  switch (word) {
  case TRtfWord::SkippedDestination:
    FState.Destination = TRtfDestination::Skipped;
    return;
  case TRtfWord::ColorTable:
    // \colortbl counts only in text, so inside a skipped group it stays skipped; a second table
    // replaces the first.
    if (FState.Destination == TRtfDestination::Text) {
      FState.Destination = TRtfDestination::ColorTable;
      FColors.clear();
    }
    return;
  case TRtfWord::CodePage:
    if (parameter)
      FCodePage = CharsetByName("CP" + QByteArray::number(*parameter)).value_or(FCodePage);
    return;
  default:
    break;
  }
  // Inside the colour table only component words matter; other words are dropped.
  if (FState.Destination == TRtfDestination::ColorTable) {
    ApplyColorTableWord(word, parameter);
    return;
  }
  if (!InText())
    return;
  if (const auto c = CharacterOfWord(word)) {
    AppendCharacter(*c);
    return;
  }
  switch (word) {
  case TRtfWord::Paragraph:
    EndParagraph();
    break;
  case TRtfWord::Unicode:
    if (parameter) {
      AppendUnicode(*parameter);
      FFallbackPending = FState.FallbackLength;
    }
    break;
  case TRtfWord::FallbackLength:
    FState.FallbackLength = std::clamp(parameter.value_or(1), 0, MaxFallbackLength);
    break;
  default:
    // Each handler ignores the words of the other, so both are called.
    ApplyCharacterWord(word, parameter);
    ApplyParagraphWord(word, parameter);
  }
}

void TRtfReader::ApplyCharacterWord(TRtfWord word, std::optional<int> parameter)
{
  TRtfCharacterState &state = FState.Character;
  // \b and \b1 turn the property on; \b0 turns it off.
  const bool on = parameter.value_or(1) != 0;
  switch (word) {
  case TRtfWord::Bold:
    state.Bold = on;
    break;
  case TRtfWord::Italic:
    state.Italic = on;
    break;
  case TRtfWord::Underline:
    state.Underline = on;
    break;
  case TRtfWord::UnderlineNone:
    state.Underline = false;
    break;
  case TRtfWord::FontSize:
    // No size, or a size of nothing, is the default size.
    state.HalfPoints = std::clamp(parameter.value_or(0), 0, MaxHalfPoints);
    break;
  case TRtfWord::ForegroundColor:
    // Negative indexes become 0, the default colour.
    state.Color = std::max(0, parameter.value_or(0));
    break;
  case TRtfWord::Plain:
    // \plain resets every character property, size and colour included.
    state = TRtfCharacterState();
    break;
  default:
    break;
  }
}

void TRtfReader::ApplyParagraphWord(TRtfWord word, std::optional<int> parameter)
{
  TRtfParagraphState &state = FState.Paragraph;
  // The parameter is clamped to ±31680 twips once, for all paragraph words.
  const int twips = std::clamp(parameter.value_or(0), -MaxTwips, MaxTwips);
  switch (word) {
  case TRtfWord::ParagraphDefaults:
    state = TRtfParagraphState();
    break;
  case TRtfWord::AlignLeft:
    state.Alignment = Qt::AlignLeft;
    break;
  case TRtfWord::AlignCenter:
    state.Alignment = Qt::AlignHCenter;
    break;
  case TRtfWord::AlignRight:
    state.Alignment = Qt::AlignRight;
    break;
  case TRtfWord::AlignJustify:
    state.Alignment = Qt::AlignJustify;
    break;
  case TRtfWord::LeftIndent:
    state.LeftIndent = twips;
    break;
  case TRtfWord::RightIndent:
    state.RightIndent = twips;
    break;
  case TRtfWord::FirstLineIndent:
    state.FirstLineIndent = twips;
    break;
  case TRtfWord::SpaceBefore:
    // Spacing cannot be negative, unlike the indents.
    state.SpaceBefore = std::max(0, twips);
    break;
  case TRtfWord::SpaceAfter:
    state.SpaceAfter = std::max(0, twips);
    break;
  default:
    break;
  }
}

void TRtfReader::ApplyColorTableWord(TRtfWord word, std::optional<int> parameter)
{
  // Components are kept within 0..255.
  const int component = std::clamp(parameter.value_or(0), 0, 255);
  switch (word) {
  case TRtfWord::Red:
    FRed = component;
    break;
  case TRtfWord::Green:
    FGreen = component;
    break;
  case TRtfWord::Blue:
    FBlue = component;
    break;
  default:
    return;
  }
  FColorGiven = true;
}

// Each ";" ends one entry of the colour table.
void TRtfReader::AddColorTableText(QByteArrayView bytes)
{
  for (char c : bytes) {
    if (c != ';')
      continue;
    // "\red255\green0\blue0;" adds red, and a lone ";" adds an empty entry.
    if (FColors.size() < MaxColors)
      FColors.push_back(FColorGiven ? std::optional<QColor>(QColor(FRed, FGreen, FBlue))
                                    : std::nullopt);
    FRed = FGreen = FBlue = 0;
    FColorGiven = false;
  }
}

void TRtfReader::AppendText(const QString &text)
{
  for (QChar c : text)
    AppendCharacter(c.unicode());
}

// Surrogate pairs arrive as two \u words; a half without its partner is shown as the
// replacement character.
void TRtfReader::AppendCharacter(char16_t c)
{
  // A format change flushes the run first, so each inserted run has a single format.
  if (FRunState != FState.Character) {
    Flush();
    FRunState = FState.Character;
  }
  // Records the paragraph state under which text last arrived, for Finish.
  FLastTextParagraph = FState.Paragraph;
  if (FHighSurrogate != 0) {
    const char16_t high = FHighSurrogate;
    FHighSurrogate = 0;
    if (QChar::isLowSurrogate(c)) {
      FRun += QChar(high);
      FRun += QChar(c);
      return;
    }
    // A high half followed by anything else becomes U+FFFD, and the new character is then handled
    // on its own.
    FRun += QChar(QChar::ReplacementCharacter);
  }
  if (QChar::isHighSurrogate(c)) {
    FHighSurrogate = c;
    return;
  }
  if (QChar::isLowSurrogate(c)) {
    FRun += QChar(QChar::ReplacementCharacter);
    return;
  }
  if (const auto shown = Displayable(c))
    FRun += QChar(*shown);
}

void TRtfReader::AppendUnicode(int value)
{
  // Writers give characters above 32767 as negative numbers.
  if (value < 0)
    value += 65536;
  if (value < 0 || value > 0xFFFF) {
    AppendCharacter(char16_t(QChar::ReplacementCharacter));
    return;
  }
  AppendCharacter(char16_t(value));
}

void TRtfReader::ResolveSurrogate()
{
  // A high half left open at a paragraph end or at the end of input becomes U+FFFD.
  if (FHighSurrogate == 0)
    return;
  FHighSurrogate = 0;
  FRun += QChar(QChar::ReplacementCharacter);
}

void TRtfReader::Flush()
{
  if (FRun.isEmpty())
    return;
  // Only non-empty runs are inserted, and FReadSomething records that something was.
  FCursor.insertText(FRun, CharFormat(FRunState));
  FRun.clear();
  FReadSomething = true;
}

void TRtfReader::EndParagraph()
{
  ResolveSurrogate();
  // The run is inserted before the block format is set, so it lands in the paragraph being ended.
  Flush();
  FLastEndedParagraph = BlockFormat(FState.Paragraph);
  FCursor.setBlockFormat(FLastEndedParagraph);
  FCursor.insertBlock();
  // An empty \par also counts as something read.
  FReadSomething = true;
}

void TRtfReader::Finish()
{
  ResolveSurrogate();
  Flush();
  // The last \par ends the last paragraph; it does not open an empty one.
  if (FCursor.block().length() == 1 && FCursor.blockNumber() > 0) {
    // A length of 1 means the block holds only its separator: the trailing \par made an empty
    // block. So the break is removed and the ended paragraph's format is applied again.
    FCursor.deletePreviousChar();
    FCursor.setBlockFormat(FLastEndedParagraph);
  } else {
    // Otherwise the last block holds text without a \par, and it takes the state of its last text
    // rather than the state after the closing braces.
    FCursor.setBlockFormat(BlockFormat(FLastTextParagraph));
  }
}

QTextCharFormat TRtfReader::CharFormat(const TRtfCharacterState &state) const
{
  QTextCharFormat format;
  format.setFontWeight(state.Bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(state.Italic);
  format.setFontUnderline(state.Underline);
  // Size 0 leaves the document's default size.
  if (state.HalfPoints > 0)
    format.setFontPointSize(state.HalfPoints / 2.0);
  // Index 0, indexes past the table and empty entries all leave the default colour.
  if (state.Color > 0 && std::size_t(state.Color) < FColors.size() && FColors[state.Color])
    format.setForeground(*FColors[state.Color]);
  return format;
}

QTextBlockFormat TRtfReader::BlockFormat(const TRtfParagraphState &state)
{
  QTextBlockFormat format;
  format.setAlignment(state.Alignment);
  // Twips become pixels: \li720 gives a 48-pixel left margin.
  format.setLeftMargin(state.LeftIndent * PixelsPerTwip);
  format.setRightMargin(state.RightIndent * PixelsPerTwip);
  format.setTextIndent(state.FirstLineIndent * PixelsPerTwip);
  format.setTopMargin(state.SpaceBefore * PixelsPerTwip);
  format.setBottomMargin(state.SpaceAfter * PixelsPerTwip);
  return format;
}

} // namespace

bool ReadRtf(const QByteArray &rtf, QTextDocument &document)
{
  const std::optional<qsizetype> start = RtfStart(rtf);
  // If the input is not RTF, this returns false and leaves the document untouched.
  if (!start)
    return false;
  // Undo is off while loading and the former setting is restored afterwards, so the load leaves no
  // undo steps.
  const bool undo = document.isUndoRedoEnabled();
  document.setUndoRedoEnabled(false);
  document.clear();
  // The reader starts at "{\rtf", after any byte order mark and blanks.
  TRtfReader reader(QByteArrayView(rtf).sliced(*start), document);
  const bool readSomething = reader.Read();
  document.setUndoRedoEnabled(undo);
  // Returns false when the RTF held no text and no paragraph.
  return readSomething;
}
