// Reading times of generated help pages of 1, 4 and 16 MB, in three shapes: text with a
// format change every few words, a format change at every character, and groups nested
// far beyond the depth limit. The time per megabyte stays flat when reading is linear.
#include "foundation/widgets/gvkRtfReader.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>
#include <functional>

namespace {

QByteArray Repeated(const QByteArray &head, const QByteArray &piece, qsizetype size)
{
  QByteArray rtf = head;
  rtf.reserve(size + piece.size() + 1);
  while (rtf.size() < size)
    rtf += piece;
  return rtf + '}';
}

QByteArray HelpText(qsizetype size)
{
  return Repeated(
      R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green70\blue140;})",
      R"(\pard\sa80{\b\cf1 Schritt:} Meldungen f\'fcr die Staffel \u8594> )"
      R"({\i Teilnehmer} w\'e4hlen, Meldezeit\tab 1:05.37 eintragen.\par)"
      "\n",
      size);
}

QByteArray FormatPerCharacter(qsizetype size)
{
  return Repeated("{\\rtf1 ", "{\\b a}{\\i b}{\\ul c}", size);
}

QByteArray DeepGroups(qsizetype size)
{
  return Repeated("{\\rtf1 ", "{x", size);
}

void Measure(const char *shape, const std::function<QByteArray(qsizetype)> &generate)
{
  for (const int megabytes : {1, 4, 16}) {
    const QByteArray rtf = generate(qsizetype(megabytes) << 20);
    QTextDocument document;
    QElapsedTimer timer;
    timer.start();
    const bool read = ReadRtf(rtf, document);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("%-20s %3d MB in %7.3f s: %6.3f s/MB, %8d paragraphs, %s\n", shape, megabytes,
                seconds, seconds / megabytes, document.blockCount(), read ? "read" : "NOT READ");
  }
}

} // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  Measure("help text", HelpText);
  Measure("format per character", FormatPerCharacter);
  Measure("deep groups", DeepGroups);
  return 0;
}
