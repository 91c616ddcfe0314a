#pragma once
// A small reader for the rich text (RTF) of our help pages. It understands paragraphs,
// bold, italic, underline, font sizes, the colour table, paragraph alignment, indents and
// spacing, 8-bit and Unicode characters, tabs and line breaks; every other control word
// and destination is skipped. Damaged input gives what could be read, never a crash:
// groups are kept on an explicit stack of bounded depth, and the input is read once.
#include <QByteArray>

class QTextDocument;

// Groups nested deeper than this are read as part of the group at this depth.
inline constexpr int RtfMaxDepth = 256;

// Replaces the document's content with the RTF text. False, with the document untouched,
// when the input is not RTF; false as well when it is RTF that holds no text.
bool ReadRtf(const QByteArray &rtf, QTextDocument &document);
