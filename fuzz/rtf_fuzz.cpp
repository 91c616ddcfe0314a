// Reads the fuzz input as a help page. Whatever the bytes, the reader must return, and the
// document may hold no character that the text document keeps for its own structure.
#include "foundation/widgets/gvkRtfReader.h"

#include <QTextBlock>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

namespace {

bool IsReserved(QChar c)
{
  const char16_t code = c.unicode();
  return (code < 0x20 && code != u'\t') || (code >= 0xFDD0 && code <= 0xFDEF) ||
         code == QChar::ObjectReplacementCharacter;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QByteArray rtf =
      QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
  QTextDocument document;
  if (!ReadRtf(rtf, document))
    return 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (QChar c : block.text())
      if (IsReserved(c))
        std::abort();
  return 0;
}
