/*
 * The meetxml helpers build Aquon meet text by nesting Tag strings. Meet wraps periods and clubs,
 * Period wraps events, Club wraps persons and relays, and Person carries its Entries.
 * MeetReportTest writes that text to meet.aqe in a per-test temporary folder and opens it into
 * Document, so Load must run before Source. Pdf and Html render a report into the same folder with
 * its footers cleared. PdfWords parses pdftotext's box output into words numbered by page,
 * PdfLines groups them into lines, and OverprintedWords and LineWith check the result.
 */
#pragma once
// Small meets written as Aquon text for the report tests, and the reports' output read back:
// PDF words with their positions through pdftotext, HTML as text.
#include "format/aqnMeetFile.h"
#include "format/aquon.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkLanguage.h"
#include "reports/engine/gvkHTML.h"
#include "reports/engine/meetReports.h"
#include "reports/gvkPrinterOutput.h"
#include "tests/reports/reportTestSupport.h"
#include "tests/testFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace meetxml {

inline QString Tag(const char *tag, const QString &value)
{
  // %1 appears twice, so the opening and closing tags match: Tag("PL", "25") gives <PL>25</PL>.
  // The value goes in unescaped so that tags can nest, which is why the callers escape names
  // themselves.
  return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), value);
}

inline QString Meet(const QString &periods, const QString &clubs, const QString &measure = "m",
                    const QString &name = "Test Meet")
{
  // Place and pool length are fixed. Only the measure (PM) and the name vary between test meets.
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AQUON><VERSION>01.03.0007"
                        "</VERSION><COMPETITIONS><COMPETITION>") +
         Tag("NAME", name.toHtmlEscaped()) + Tag("PLACE", "Bern") + Tag("PL", "25") +
         Tag("PM", measure) + Tag("PERIODS", periods) + Tag("CLUBS", clubs) +
         QStringLiteral("</COMPETITION></COMPETITIONS></AQUON>\n");
}

inline QString Period(int num, const QString &date, const QString &events)
{
  return Tag("PERIOD",
             Tag("NUM", QString::number(num)) + Tag("DATE", date) + Tag("EVENTS", events));
}

// An individual event (relay with swimmers > 1); extra is appended inside (CATS, FEE).
inline QString Event(int id, int distance, const QString &stroke, const QString &type = "TIM",
                     const QString &extra = QString(), int swimmers = 1)
{
  // Every event is for women (SEX F). DISCNT carries the swimmer count, so a relay is just an
  // event with swimmers above 1.
  return QStringLiteral("<EVENT id=\"%1\">").arg(id) + Tag("NUM", QString::number(id)) +
         Tag("DIS", QString::number(distance)) + Tag("DISCNT", QString::number(swimmers)) +
         Tag("STR", stroke) + Tag("SEX", "F") + Tag("TYPE", type) + extra +
         QStringLiteral("</EVENT>");
}

// An age group; its id is the year range, unique enough for a test meet.
inline QString Cat(int min, int max, const QString &shortCourse = QString(),
                   const QString &longCourse = QString())
{
  QString inner = Tag("MIN", QString::number(min)) + Tag("MAX", QString::number(max));
  if (!shortCourse.isEmpty())
    inner += Tag("SCT", "L00h" + shortCourse);
  if (!longCourse.isEmpty())
    inner += Tag("LCT", "L00h" + longCourse);
  // Cat(2010, 2012) gets id 20102012. A limit time is written only when it is given.
  return QStringLiteral("<CAT id=\"%1\">").arg(min * 10000 + max) + inner +
         QStringLiteral("</CAT>");
}

// Entries as (event id, "mm:ss.hh").
inline QString Entries(const std::vector<std::pair<int, QString>> &entries)
{
  QString inner;
  for (const auto &[event, time] : entries)
    inner += Tag("ENTRY", Tag("EID", QString::number(event)) + Tag("TIME", "E00h" + time));
  // An empty list yields no ENTRIES element at all, not an empty one.
  return entries.empty() ? QString() : Tag("ENTRIES", inner);
}

inline QString Person(int id, const QString &name, const QString &firstName, int yob,
                      const QString &entries = QString(), const QString &birthDate = QString())
{
  // BIRTHDATE is written only when given. Entries are inserted as Entries built them.
  return QStringLiteral("<PERSON id=\"%1\">").arg(id) + Tag("NAME", name.toHtmlEscaped()) +
         Tag("FNAME", firstName.toHtmlEscaped()) + Tag("SEX", "F") +
         Tag("YOB", QString::number(yob)) +
         (birthDate.isEmpty() ? QString() : Tag("BIRTHDATE", birthDate)) + entries +
         QStringLiteral("</PERSON>");
}

inline QString Club(int id, const QString &name, const QString &persons,
                    const QString &relays = QString())
{
  // The club code follows the id, so Club(3, ...) gets code C3. RELAYS is left out when empty.
  return QStringLiteral("<CLUB id=\"%1\">").arg(id) + Tag("NAME", name.toHtmlEscaped()) +
         Tag("CODE", "C" + QString::number(id)) + Tag("NATION", "SUI") + Tag("PERSONS", persons) +
         (relays.isEmpty() ? QString() : Tag("RELAYS", relays)) + QStringLiteral("</CLUB>");
}

} // namespace meetxml

// One word of a PDF page with its box in points from the page's top left.
struct TPdfWord
{
  int Page = 0;
  double X = 0, Y = 0, Bottom = 0, Right = 0;
  QString Text;
};

// One line of words (same top) in the order across the page.
struct TPdfLine
{
  int Page = 0;
  double Y = 0;
  QString Text;
};

inline std::vector<TPdfWord> PdfWords(const QString &pdf)
{
  const QString html = RunTool(PdfTool(QStringLiteral("pdftotext")),
                               {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  // One pattern matches either a page start or a word, so a single pass keeps words in page order.
  // Its captures are xMin, yMin, xMax, yMax and the word's text.
  static const QRegularExpression token(
      QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                     "yMax=\"([\\d.]+)\">([^<]*)</word>"));
  std::vector<TPdfWord> words;
  int page = 0;
  for (auto match = token.globalMatch(html); match.hasNext();) {
    const QRegularExpressionMatch m = match.next();
    // Each page start bumps the counter, so words on the first page get page 1.
    if (m.captured(0).startsWith(QLatin1String("<page"))) {
      ++page;
      continue;
    }
    QString text = m.captured(5);
    // &amp; is decoded last, so a literal "&amp;lt;" becomes "&lt;" rather than "<".
    text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    // The field order is X, Y, Bottom, Right, so yMax (capture 4) comes before xMax (capture 3).
    words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                     m.captured(4).toDouble(), m.captured(3).toDouble(), text});
  }
  return words;
}

inline std::vector<TPdfLine> PdfLines(const std::vector<TPdfWord> &words)
{
  std::map<std::pair<int, long>, std::vector<const TPdfWord *>> byLine;
  for (const TPdfWord &word : words)
    byLine[{word.Page, std::lround(word.Y * 4)}].push_back(&word);
  std::vector<TPdfLine> lines;
  for (auto &[key, members] : byLine) {
    std::sort(members.begin(), members.end(),
              [](const TPdfWord *a, const TPdfWord *b) { return a->X < b->X; });
    QStringList texts;
    for (const TPdfWord *word : members)
      texts << word->Text;
    // The line's Y is the top of its leftmost word after the sort.
    lines.push_back({key.first, members.front()->Y, texts.join(QLatin1Char(' '))});
  }
  return lines;
}

// Words printed over one another: pairs on one page whose boxes share more than a sliver
// (half a point across, a third of the height down), as "page: word | word".
inline QStringList OverprintedWords(const std::vector<TPdfWord> &words)
{
  QStringList found;
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::size_t j = i + 1; j < words.size() && words[j].Page == words[i].Page; ++j) {
      const TPdfWord &a = words[i];
      const TPdfWord &b = words[j];
      // across and down are the overlap width and height. Boxes 10–30 and 29.8–40 give an across
      // of 0.2, too little to count.
      const double across = std::min(a.Right, b.Right) - std::max(a.X, b.X);
      const double down = std::min(a.Bottom, b.Bottom) - std::max(a.Y, b.Y);
      const double height = std::min(a.Bottom - a.Y, b.Bottom - b.Y);
      if (across > 0.5 && down > height / 3)
        found << QStringLiteral("%1: %2 | %3").arg(a.Page).arg(a.Text, b.Text);
    }
  return found;
}

// The first line that contains the text; null when none.
inline const TPdfLine *LineWith(const std::vector<TPdfLine> &lines, const QString &text)
{
  // The pointer is into lines, so it is valid only while that vector lives.
  for (const TPdfLine &line : lines)
    if (line.Text.contains(text))
      return &line;
  return nullptr;
}

class MeetReportTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Dir.isValid());
    // The vocabulary texts are loaded in the current language before each test.
    LoadVocabularyTexts(GetLanguage());
  }

  void Load(const QString &xml)
  {
    const QString file = Dir.filePath(QStringLiteral("meet.aqe"));
    WriteBytes(file, xml.toUtf8());
    OpenMeetFile(Document, file);
    // A failure prints the document's errors one per line. A failed ASSERT in this helper returns
    // from Load only.
    ASSERT_TRUE(Document.Errors().isEmpty()) << qPrintable(Document.Errors().join('\n'));
  }

  TMeetReportSource Source() const
  {
    // This needs a loaded document with at least one competition.
    return TMeetReportSource::OfDocument(Document, *Document.CompetitionAt(0), {});
  }

  // The report on A4 through the PDF printer, without footers.
  QString Pdf(TGvkReport &report)
  {
    // The PDF printer must be set up before DetectPaper so the document takes its A4 paper. The
    // output file must be named before PrintReport, and each call overwrites report.pdf.
    UsePdfPrinterWithPaper(QPageSize::A4);
    report.Document.DetectPaper();
    NoFooters(report);
    const QString file = Dir.filePath(QStringLiteral("report.pdf"));
    CurrentPrinter().setOutputFileName(file);
    PrintReport(report, nullptr);
    return file;
  }

  QString Html(TGvkReport &report)
  {
    NoFooters(report);
    report.HtmlFileName = Dir.filePath(QStringLiteral("report.htm"));
    WriteReportHtml(report, nullptr);
    QFile page(report.HtmlFileName);
    // An empty string means the HTML file could not be opened.
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
  }

  // One body line of the report's document in points.
  static double LinePoints(const TGvkReport &report)
  {
    // 254 units per 72 points means LineHeight is in tenths of a millimetre: 50 gives about 14.17
    // points.
    return report.Document.LineHeight() * 72.0 / 254.0;
  }

  // Tests that read PDFs back can use this to skip when poppler's pdftotext is missing.
  static bool HasPdfTools() { return !PdfTool(QStringLiteral("pdftotext")).isEmpty(); }

  static void NoFooters(TGvkReport &report)
  {
    report.Document.FootLeft.clear();
    report.Document.FootCenter.clear();
    report.Document.FootRight.clear();
  }

  // The folder is removed with the fixture after each test, along with the meet and report files
  // in it.
  QTemporaryDir Dir;
  TAquon Document;
};
