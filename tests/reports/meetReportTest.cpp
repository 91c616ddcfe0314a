// The entries report and the event programme rendered: PDF words by position, HTML as text.
#include "reports/dlgPrnReports.h"
#include "tests/reports/meetReportTestSupport.h"

#include "foundation/gvkIniFiles.h"
#include "foundation/gvkSettings.h"
#include "foundation/widgets/gvkButtons.h"

#include <QProcess>
#include <QStandardPaths>

using namespace meetxml;

namespace {

QString E(int number)
{
  return GetLanguage().GetText('E', number);
}

constexpr int English = 23;
constexpr int German = 1;

// Runs a report with the printout language set; the language the test found comes back.
class PrintoutLanguage
{
public:
  explicit PrintoutLanguage(int language) : FBefore(GetLanguage().PrintLanguage())
  {
    GetLanguage().SetPrintLanguage(language);
  }
  ~PrintoutLanguage() { GetLanguage().SetPrintLanguage(FBefore); }
  PrintoutLanguage(const PrintoutLanguage &) = delete;
  PrintoutLanguage &operator=(const PrintoutLanguage &) = delete;

private:
  int FBefore;
};

QString FeeEvent(int id, int fee)
{
  return Event(id, 100, "FR", "TIM", QStringLiteral("<FEE currency=\"EUR\">%1</FEE>").arg(fee));
}

QString ContactClub(int id, const QString &name, const QString &contact, const QString &persons)
{
  QString club = Club(id, name, persons);
  return club.replace(QStringLiteral("<PERSONS>"), Tag("CONTACT", contact) + "<PERSONS>");
}

const QString Programme = Period(1, "20270503",
                                 Event(1, 100, "FR") + Event(2, 50, "BK") + Event(3, 200, "BR") +
                                     Event(9, 50, "FR", "TIM", QString(), 4));

class EntriesReport : public MeetReportTest
{
protected:
  QString EntriesPdf()
  {
    TEntriesReport entries(Source());
    TGvkReport report;
    entries.Attach(report);
    return Pdf(report);
  }
  QString EntriesHtml()
  {
    TEntriesReport entries(Source());
    TGvkReport report;
    entries.Attach(report);
    return Html(report);
  }
};

} // namespace

// A rule (double on paper) closes every club when there are several, none when there is one.
TEST_F(EntriesReport, EveryClubEndsWithARuleOnlyWhenThereAreSeveral)
{
  for (const int clubCount : {1, 2, 3}) {
    SCOPED_TRACE(clubCount);
    QString clubs;
    for (int c = 1; c <= clubCount; ++c)
      clubs += Club(
          c, QStringLiteral("Club%1").arg(c),
          Person(c, QStringLiteral("Swimmer%1").arg(c), "Anna", 2010, Entries({{1, "01:05.00"}})));
    Load(Meet(Programme, clubs));
    const QString page = EntriesHtml();
    const qsizetype closing = page.indexOf(THtmlFile::Escape(E(32)).left(12));
    ASSERT_GT(closing, 0);
    for (int c = 1; c <= clubCount; ++c) {
      const qsizetype start = page.indexOf(QStringLiteral("Club%1").arg(c));
      const qsizetype next =
          c < clubCount ? page.indexOf(QStringLiteral("Club%1").arg(c + 1)) : closing;
      ASSERT_GT(start, 0);
      EXPECT_EQ(page.mid(start, next - start).count(QStringLiteral("<hr")), clubCount > 1 ? 1 : 0)
          << c;
    }
  }
}

// Persons take a line per entry (at least one) and half a line of gap; the first entry
// stands on the person's line, a tenth of a line lower.
TEST_F(EntriesReport, PersonsTakeALinePerEntryAndAHalfLineGap)
{
  if (!HasPdfTools())
    GTEST_SKIP() << "pdftotext is not installed";
  Load(Meet(Programme, Club(1, "SC Linien",
                            Person(1, "Alder", "Anna", 2010,
                                   Entries({{1, "01:05.11"}, {2, "00:35.22"}, {3, "02:50.33"}})) +
                                Person(2, "Birk", "Berta", 2011) +
                                Person(3, "Corti", "Carla", 2012, Entries({{2, "00:40.44"}})) +
                                Person(4, "Dorn", "Dora", 2013))));
  TGvkReport measure;
  const double line = LinePoints(measure);
  const std::vector<TPdfLine> lines = PdfLines(PdfWords(EntriesPdf()));
  auto y = [&lines](const char *text) {
    const TPdfLine *found = LineWith(lines, QString::fromUtf8(text));
    EXPECT_NE(found, nullptr) << text;
    return found ? found->Y : -1000.0;
  };
  const struct
  {
    const char *From, *To;
    double Lines;
  } distances[] = {
      {"Alder", "Birk", 3.7},    {"Birk", "Corti", 1.6},    {"Corti", "Dorn", 1.7},
      {"Alder", "1:05.11", 0.1}, {"1:05.11", "35.22", 1.0}, {"35.22", "2:50.33", 1.0},
      {"Corti", "40.44", 0.1},
  };
  for (const auto &distance : distances)
    EXPECT_NEAR((y(distance.To) - y(distance.From)) / line, distance.Lines, 0.05)
        << distance.From << " -> " << distance.To;
  // Name and year; the event as number and name.
  const TPdfLine *alder = LineWith(lines, QStringLiteral("Alder"));
  ASSERT_NE(alder, nullptr);
  EXPECT_TRUE(alder->Text.startsWith(QStringLiteral("Alder Anna 2010"))) << qPrintable(alder->Text);
  const TPdfLine *entry = LineWith(lines, QStringLiteral("1:05.11"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Text, QStringLiteral("1. ") + Document.EventName(*Document.EventById(0, 1)) +
                             QStringLiteral(" 1:05.11"));
}

// A swimmer's entries print in the order of their events' numbers, whatever the file's order;
// the meet keeps its order.
TEST_F(EntriesReport, ASwimmersEntriesPrintInEventOrder)
{
  if (!HasPdfTools())
    GTEST_SKIP() << "pdftotext is not installed";
  Load(Meet(Programme, Club(1, "SC Folge",
                            Person(1, "Alder", "Anna", 2010,
                                   Entries({{3, "02:50.33"}, {1, "01:05.11"}, {2, "00:35.22"}})))));
  const auto fileOrder = [this] {
    QList<int> events;
    const TAqnObject *club = *Document.CompetitionAt(0)->Members(aqtCLUBS).begin();
    const TAqnObject *person = *club->Members(aqtPERSONS).begin();
    for (const TAqnObject *entry : person->Members(aqtENTRIES))
      events << entry->GetInt(aqtEID);
    return events;
  };
  const std::vector<TPdfLine> lines = PdfLines(PdfWords(EntriesPdf()));
  EXPECT_EQ(fileOrder(), (QList<int>{3, 1, 2}));
  std::vector<double> y;
  for (const char *time : {"1:05.11", "35.22", "2:50.33"}) {
    const TPdfLine *line = LineWith(lines, QString::fromLatin1(time));
    ASSERT_NE(line, nullptr) << time;
    y.push_back(line->Y);
  }
  EXPECT_TRUE(std::is_sorted(y.begin(), y.end())) << y[0] << " " << y[1] << " " << y[2];
}

// A page never ends in the middle of a person's entries with entries lost or printed below
// the body: the entries that do not fit go on the next page under the person's head again.
TEST_F(EntriesReport, EntriesThatDoNotFitContinueUnderTheRepeatedHead)
{
  if (!HasPdfTools())
    GTEST_SKIP() << "pdftotext is not installed";
  QString persons;
  int entryCount = 0;
  for (int p = 1; p <= 40; ++p) {
    std::vector<std::pair<int, QString>> entries;
    for (int e = 0; e < 6; ++e, ++entryCount)
      entries.push_back({1 + e % 3, QStringLiteral("0%1:%2.%3")
                                        .arg(1 + e)
                                        .arg(10 + p, 2, 10, QLatin1Char('0'))
                                        .arg(10 + e, 2, 10, QLatin1Char('0'))});
    persons += Person(p, QStringLiteral("Swimmer%1").arg(p, 2, 10, QLatin1Char('0')), "Eva", 2010,
                      Entries(entries));
  }
  Load(Meet(Programme, Club(1, "SC Lang", persons)));
  TEntriesReport entries(Source());
  TGvkReport report;
  entries.Attach(report);
  const QString pdf = Pdf(report);
  const double bodyBottom =
      (report.Document.MarginTop + report.Document.BodyHeight()) * 72.0 / 254.0;
  const std::vector<TPdfWord> words = PdfWords(pdf);
  const std::vector<TPdfLine> lines = PdfLines(words);
  static const QRegularExpression time(QStringLiteral("^\\d:\\d\\d\\.\\d\\d$"));
  int times = 0;
  for (const TPdfWord &word : words)
    if (time.match(word.Text).hasMatch()) {
      ++times;
      EXPECT_LE(word.Bottom, bodyBottom + 1) << word.Page << " " << qPrintable(word.Text);
    }
  EXPECT_EQ(times, entryCount);
  const int pages = lines.back().Page;
  ASSERT_GE(pages, 3);
  QStringList events;
  for (int id = 1; id <= 3; ++id)
    events << Document.EventName(*Document.EventById(0, id));
  for (int page = 2; page <= pages; ++page) {
    // The first line with an entry on the page names its swimmer.
    const auto first =
        std::find_if(lines.begin(), lines.end(), [page, &events](const TPdfLine &line) {
          return line.Page == page &&
                 std::any_of(events.begin(), events.end(),
                             [&line](const QString &event) { return line.Text.contains(event); });
        });
    ASSERT_NE(first, lines.end()) << page;
    // On the swimmer's line, or a tenth of a line below it when the swimmer starts the page.
    const auto swimmer = std::find_if(lines.begin(), lines.end(), [page](const TPdfLine &line) {
      return line.Page == page && line.Text.contains(QStringLiteral("Swimmer"));
    });
    ASSERT_NE(swimmer, lines.end()) << page;
    const double below = (first->Y - swimmer->Y) / LinePoints(report);
    EXPECT_TRUE(below >= 0 && below < 0.15) << page << " " << qPrintable(first->Text);
  }
}

// A relay: name and age class on its first entry line only, legs in NUM order whatever the
// file says, each with a four-digit year; the meet keeps its own order of the legs.
TEST_F(EntriesReport, RelayLegsPrintInNumOrderAndTheMeetKeepsItsOrder)
{
  if (!HasPdfTools())
    GTEST_SKIP() << "pdftotext is not installed";
  const QString legs = Tag("POSITION", Tag("NUM", "3") + Tag("PID", "3")) +
                       Tag("POSITION", Tag("NUM", "1") + Tag("PID", "1")) +
                       Tag("POSITION", Tag("NUM", "4") + Tag("PID", "4")) +
                       Tag("POSITION", Tag("NUM", "2") + Tag("PID", "2"));
  const QString relay =
      QStringLiteral("<RELAY id=\"1\">") + Tag("NUM", "1") + Tag("SEX", "F") +
      Tag("CAT", Tag("MIN", "80") + Tag("MAX", "99")) +
      Tag("ENTRIES",
          Tag("ENTRY", Tag("EID", "9") + Tag("TIME", "E00h02:10.00") + Tag("POSITIONS", legs)) +
              Tag("ENTRY", Tag("EID", "1") + Tag("TIME", "E00h04:40.00"))) +
      QStringLiteral("</RELAY>");
  Load(Meet(Programme, Club(1, "SC Staffel",
                            Person(1, "Leg", "One", 2008, QString(), "20090304") +
                                Person(2, "Leg", "Two", 2010) + Person(3, "Leg", "Three", 2011) +
                                Person(4, "Leg", "Four", 2008),
                            relay)));
  auto pidOrder = [this] {
    QList<int> pids;
    const TAqnObject *club = *Document.CompetitionAt(0)->Members(aqtCLUBS).begin();
    const TAqnObject *relayObject = *club->Members(aqtRELAYS).begin();
    const TAqnObject *entry = *relayObject->Members(aqtENTRIES).begin();
    for (const TAqnObject *position : entry->Members(aqtPOSITIONS))
      pids << position->GetInt(aqtPID);
    return pids;
  };
  const QList<int> before = pidOrder();
  const std::vector<TPdfLine> lines = PdfLines(PdfWords(EntriesPdf()));
  EXPECT_EQ(pidOrder(), before);

  std::vector<double> legY;
  for (const char *leg : {"Leg One, 2009", "Leg Two, 2010", "Leg Three, 2011", "Leg Four, 2008"}) {
    const TPdfLine *line = LineWith(lines, QString::fromUtf8(leg));
    ASSERT_NE(line, nullptr) << leg;
    legY.push_back(line->Y);
  }
  EXPECT_TRUE(std::is_sorted(legY.begin(), legY.end()));
  int relayNameLines = 0;
  for (const TPdfLine &line : lines)
    if (line.Text.contains(QStringLiteral("80 - 99")))
      ++relayNameLines;
  EXPECT_EQ(relayNameLines, 1);
  const TPdfLine *second = LineWith(lines, QStringLiteral("4:40.00"));
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->Text.contains(QStringLiteral("80 - 99")));
  // Legs at 90 % size, nine tenths of a line apart under their entry; the next entry after
  // the legs and a small gap.
  TGvkReport measure;
  const double line = LinePoints(measure);
  const TPdfLine *first = LineWith(lines, QStringLiteral("2:10.00"));
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR((legY.front() - first->Y) / line, 0.9, 0.1);
  for (std::size_t i = 1; i < legY.size(); ++i)
    EXPECT_NEAR((legY[i] - legY[i - 1]) / line, 0.9, 0.05) << i;
  EXPECT_NEAR((second->Y - first->Y) / line, 4.8, 0.05);
}

// Names from an organiser's file are text on the page, never markup, and the page is ASCII.
TEST_F(EntriesReport, HtmlEscapesNamesFromTheFile)
{
  Load(Meet(Programme,
            Club(1, "<script>alert(1)</script> & Co",
                 Person(1, QString::fromUtf8("Παπαδοπούλου"), QString::fromUtf8("Ελένη"), 2010,
                        Entries({{1, "01:05.00"}}))),
            "m", "<b>Meet</b>"));
  const QString page = EntriesHtml();
  EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; &amp; Co")));
  EXPECT_FALSE(page.contains(QStringLiteral("<script")));
  EXPECT_FALSE(page.contains(QStringLiteral("<b>Meet")));
  EXPECT_TRUE(page.contains(QStringLiteral("&#928;&#945;&#960;")));
  EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](QChar c) { return c.unicode() < 128; }));
}

namespace {

class EventsReport : public MeetReportTest
{
protected:
  std::vector<TPdfLine> EventsLines(TEventsReportOptions options)
  {
    TEventsReport events(Source());
    events.Options = options;
    TGvkReport report;
    events.Attach(report);
    return PdfLines(PdfWords(Pdf(report)));
  }
  // The line of the event: its number and name at the start.
  const TPdfLine *EventLine(const std::vector<TPdfLine> &lines, int id) const
  {
    const TAqnObject *event = Document.EventById(0, id);
    if (!event)
      return nullptr;
    const QString start = QStringLiteral("%1. %2").arg(id).arg(EventTitle(*event, Document));
    for (const TPdfLine &line : lines)
      if (line.Text.startsWith(start))
        return &line;
    return nullptr;
  }
  static int LinesWith(const std::vector<TPdfLine> &lines, const QString &text)
  {
    return int(std::count_if(lines.begin(), lines.end(),
                             [&text](const TPdfLine &line) { return line.Text.contains(text); }));
  }
};

} // namespace

// Final rounds only when asked for; a period left without events prints no line.
TEST_F(EventsReport, FinalsAndEmptiedPeriodsAreLeftOut)
{
  if (!HasPdfTools())
    GTEST_SKIP() << "pdftotext is not installed";
  Load(Meet(
      Period(1, "20270503",
             Event(1, 100, "FR", "TIM") + Event(2, 50, "BK", "PRE") + Event(3, 50, "BK", "FIN")) +
          Period(2, "20270504", Event(4, 200, "BR", "FIN")),
      QString()));
  for (const bool finals : {false, true}) {
    SCOPED_TRACE(finals);
    const std::vector<TPdfLine> lines = EventsLines({finals, false});
    for (int event = 1; event <= 4; ++event)
      EXPECT_EQ(EventLine(lines, event) != nullptr, finals || event <= 2) << event;
    const std::vector<TProgrammeNode> programme =
        EventProgramme(Document, *Document.CompetitionAt(0));
    for (const TProgrammeNode &node : programme)
      if (node.Level == 0) {
        EXPECT_EQ(LineWith(lines, node.Text) != nullptr,
                  finals || node.Element->GetInt(aqtNUM) == 1)
            << qPrintable(node.Text);
      }
  }
}

// One age group: one line with its limits. Several: the event line alone without details;
// with details the youngest group on the event line and a line for each other group.
TEST_F(EventsReport, AgeGroupsOnTheEventLineAndAsDetails)
{
  if (!HasPdfTools())
    GTEST_SKIP() << "pdftotext is not installed";
  const QString one = Tag("CATS", Cat(2010, 2012, "01:10.00", "01:08.00"));
  const QString three = Tag("CATS", Cat(2000, 2009, "02:11.00", "02:01.00") +
                                        Cat(2013, 2015, "02:33.00", "02:23.00") +
                                        Cat(2010, 2012, "02:22.00", "02:12.00"));
  const QString fee = QStringLiteral("<FEE currency=\"CHF\">750</FEE>");
  Load(Meet(Period(1, "20270503",
                   Event(1, 100, "FR", "TIM", one + fee) + Event(2, 200, "FR", "TIM", three + fee)),
            QString()));
  const QString young = AgeText(2027 - 2015, 2027 - 2013);
  const QString middle = AgeText(2027 - 2012, 2027 - 2010);
  const QString old = AgeText(2027 - 2009, 2027 - 2000);
  for (const bool details : {false, true}) {
    SCOPED_TRACE(details);
    const std::vector<TPdfLine> lines = EventsLines({false, details});
    const TPdfLine *single = EventLine(lines, 1);
    ASSERT_NE(single, nullptr);
    for (const QString &text :
         {middle, QStringLiteral("1:10.00"), QStringLiteral("1:08.00"), QStringLiteral("CHF 7")})
      EXPECT_TRUE(single->Text.contains(text)) << qPrintable(single->Text);
    const TPdfLine *several = EventLine(lines, 2);
    ASSERT_NE(several, nullptr);
    EXPECT_EQ(several->Text.contains(young), details) << qPrintable(several->Text);
    EXPECT_EQ(several->Text.contains(QStringLiteral("2:33.00")), details);
    EXPECT_TRUE(several->Text.contains(QStringLiteral("CHF 7")));
    EXPECT_EQ(LinesWith(lines, QStringLiteral("2:22.00")), details ? 1 : 0);
    EXPECT_EQ(LinesWith(lines, QStringLiteral("2:11.00")), details ? 1 : 0);
    EXPECT_EQ(LinesWith(lines, young), details ? 1 : 0);
    EXPECT_EQ(LinesWith(lines, old), details ? 1 : 0);
  }
}

// An age group line that starts a page brings the event's number, name and fee with it.
TEST_F(EventsReport, AnAgeGroupLineStartingAPageRepeatsTheEvent)
{
  if (!HasPdfTools())
    GTEST_SKIP() << "pdftotext is not installed";
  QString cats;
  for (int year = 1930; year <= 2020; ++year)
    cats += Cat(year, year, QStringLiteral("01:%1.00").arg(year % 60, 2, 10, QLatin1Char('0')));
  Load(Meet(Period(1, "20270503",
                   Event(7, 100, "FR", "TIM",
                         Tag("CATS", cats) + QStringLiteral("<FEE currency=\"EUR\">500</FEE>"))),
            QString()));
  const std::vector<TPdfLine> lines = EventsLines({false, true});
  const int pages = lines.back().Page;
  ASSERT_GE(pages, 2);
  for (int page = 1; page <= pages; ++page) {
    const auto rows = std::count_if(lines.begin(), lines.end(), [page](const TPdfLine &line) {
      return line.Page == page && line.Text.startsWith(QStringLiteral("7. ")) &&
             line.Text.contains(QStringLiteral("EUR 5"));
    });
    EXPECT_EQ(rows, 1) << page;
    // The column heads on every page, and the period goes on under its name.
    const auto heads = std::count_if(lines.begin(), lines.end(), [page](const TPdfLine &line) {
      return line.Page == page && line.Text.startsWith(E(35));
    });
    EXPECT_EQ(heads, 1) << page;
    if (page > 1) {
      EXPECT_NE(LineWith(lines, EventProgramme(Document, *Document.CompetitionAt(0)).front().Text +
                                    " " + E(130)),
                nullptr);
    }
  }
}

// Age groups in the order of their years, whatever the file's order: "and younger" first,
// "and older" last; an age group's name is printed with its ages; the fee stands apart from
// the times, in the printout language's form.
TEST_F(EventsReport, AgeGroupsInOrderOfTheirYearsWithNamesAndTheFeeApart)
{
  if (!HasPdfTools())
    GTEST_SKIP() << "pdftotext is not installed";
  const QString cats = Tag(
      "CATS", QStringLiteral("<CAT id=\"1\"><MIN>-1</MIN><MAX>2012</MAX><NAME>Offene Klasse</NAME>"
                             "<LCT>L00h02:19.80</LCT></CAT>") +
                  Cat(2013, 2014, QString(), "02:29.80") +
                  QStringLiteral("<CAT id=\"3\"><MIN>2015</MIN><MAX>-1</MAX>"
                                 "<LCT>L00h02:39.80</LCT></CAT>"));
  Load(Meet(
      Period(1, "20270503",
             Event(1, 200, "FR", "TIM", cats + QStringLiteral("<FEE currency=\"EUR\">1000</FEE>"))),
      QString()));
  const struct
  {
    int Language;
    const char *Fee;
  } cases[] = {{English, "10.00"}, {German, "10,00"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Fee);
    PrintoutLanguage language(c.Language);
    TEventsReport events(Source());
    events.Options = {false, true};
    TGvkReport report;
    events.Attach(report);
    const std::vector<TPdfWord> words = PdfWords(Pdf(report));
    const std::vector<TPdfLine> lines = PdfLines(words);
    std::vector<double> y;
    for (const char *time : {"2:39.80", "2:29.80", "2:19.80"}) {
      const TPdfLine *line = LineWith(lines, QString::fromLatin1(time));
      ASSERT_NE(line, nullptr) << time;
      y.push_back(line->Y);
    }
    EXPECT_TRUE(std::is_sorted(y.begin(), y.end())) << y[0] << " " << y[1] << " " << y[2];
    // The name beside its years, or on the line below them when it does not fit there.
    const TPdfLine *years = LineWith(lines, QStringLiteral("2:19.80"));
    const TPdfLine *name = LineWith(lines, QStringLiteral("Offene Klasse"));
    ASSERT_NE(name, nullptr);
    const double below = (name->Y - years->Y) / LinePoints(report);
    EXPECT_TRUE(below >= 0 && below < 1.3) << below;
    // The youngest group shares the event's line with the fee.
    const auto word = [&words](const QString &text) {
      return std::find_if(words.begin(), words.end(),
                          [&text](const TPdfWord &w) { return w.Text == text; });
    };
    const auto time = word(QStringLiteral("2:39.80"));
    const auto fee = word(QString::fromLatin1(c.Fee));
    ASSERT_TRUE(time != words.end() && fee != words.end());
    const auto currency = word(QStringLiteral("EUR"));
    ASSERT_NE(currency, words.end());
    // More than two blanks' width (about 3 pt each here) between them.
    EXPECT_GT(currency->X - time->Right, 8.0) << "the fee must stand apart from the time";
  }
}

// An invitation that no club has entered yet has no CLUBS; its programme is printed in full.
TEST_F(EventsReport, AMeetWithoutClubsPrintsItsProgramme)
{
  if (!HasPdfTools())
    GTEST_SKIP() << "pdftotext is not installed";
  Load(Meet(Period(1, "20270503", Event(1, 100, "FR") + Event(2, 50, "BK")), QString()));
  TAqnObject *competition = Document.CompetitionAt(0);
  competition->Remove(competition->ChildObject(aqtCLUBS));
  const std::vector<TPdfLine> lines = EventsLines({});
  EXPECT_NE(EventLine(lines, 1), nullptr);
  EXPECT_NE(EventLine(lines, 2), nullptr);
}

// The limit headers carry the pool measure, yards included.
TEST_F(EventsReport, TheTimeHeadersCarryThePoolMeasure)
{
  if (!HasPdfTools())
    GTEST_SKIP() << "pdftotext is not installed";
  for (const char *measure : {"m", "y"}) {
    Load(Meet(Period(1, "20270503", Event(1, 100, "FR")), QString(), QString::fromLatin1(measure)));
    const std::vector<TPdfLine> lines = EventsLines({});
    const TPdfLine *header = LineWith(lines, E(35));
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->Text.contains(QStringLiteral("25 %1 50 %1").arg(QLatin1String(measure))))
        << qPrintable(header->Text);
  }
}

// The two boxes are the dialog's: kept in the settings between runs, and the report follows
// them as they stand when it runs.
TEST_F(EventsReport, TheDialogKeepsItsBoxesAndTheReportFollowsThem)
{
  SettingsFile().EraseSection(Settings::EventsReport::Section);
  Load(Meet(Period(1, "20270503", Event(1, 100, "FR", "TIM") + Event(2, 100, "FR", "FIN")),
            QString()));
  const QString file = Dir.filePath(QStringLiteral("programme.htm"));
  {
    TdlgPrnEvents dialog(Source());
    dialog.show();
    EXPECT_FALSE(dialog.DoFinals()->isChecked());
    EXPECT_FALSE(dialog.DoCatDetails()->isChecked());
    dialog.DoFinals()->setChecked(true);
    dialog.DoCatDetails()->setChecked(true);
    dialog.SaveSettings();
    dialog.Report().HtmlFileName = file;
    WriteReportHtml(dialog.Report(), nullptr);
  }
  QFile page(file);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(page.readAll())
                  .contains(THtmlFile::Escape(EventTitle(*Document.EventById(0, 2), Document))));
  EXPECT_TRUE(ReadSetting(SettingsFile(), Settings::EventsReport::DoFinals, false));
  TdlgPrnEvents again(Source());
  again.show();
  EXPECT_TRUE(again.DoFinals()->isChecked());
  EXPECT_TRUE(again.DoCatDetails()->isChecked());
  again.DoFinals()->setChecked(false);
  again.SaveSettings();
  TdlgPrnEvents third(Source());
  third.show();
  EXPECT_FALSE(third.DoFinals()->isChecked());
  EXPECT_TRUE(third.DoCatDetails()->isChecked());
  SettingsFile().EraseSection(Settings::EventsReport::Section);
}

// The pages are well-formed enough for tidy: no errors, with the built-in template and with
// the one beside the program.
TEST_F(EntriesReport, TidyFindsNoErrorsInThePages)
{
  const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
  if (tidy.isEmpty())
    GTEST_SKIP() << "tidy is not installed";
  Load(Meet(Programme, Club(1, "SC <Tidy> & Co",
                            Person(1, "Ärger", "Zoë", 2010, Entries({{1, "01:05.00"}})))));
  const QString missing = Dir.filePath(QStringLiteral("missing.htt"));
  for (const bool beside : {true, false}) {
    SCOPED_TRACE(beside);
    TEntriesReport entries(Source());
    TGvkReport report;
    entries.Attach(report);
    THtmlFile writer(-1, QString(), 10);
    if (!beside)
      writer.DefaultTemplateFile = missing; // the built-in template then
    report.HtmlFileName = Dir.filePath(QStringLiteral("tidy.htm"));
    report.WriteHtml(nullptr, writer);
    writer.SaveToFile(report.HtmlFileName);
    QProcess process;
    process.start(tidy, {QStringLiteral("-errors"), QStringLiteral("-q"), report.HtmlFileName});
    ASSERT_TRUE(process.waitForFinished(60000));
    // 0: clean, 1: warnings only, 2: errors.
    EXPECT_LT(process.exitCode(), 2) << process.readAllStandardError().toStdString();
  }
}

// All clubs or the selected one alone; the closing lines count what was printed, say whose it
// is when one club of several was printed, and give the amount in the printout language's form.
TEST_F(EntriesReport, OneClubOrAllWithTheTotalsOfWhatWasPrinted)
{
  if (!HasPdfTools())
    GTEST_SKIP() << "pdftotext is not installed";
  Load(Meet(Period(1, "20270503", FeeEvent(1, 150000) + FeeEvent(2, 0)),
            Club(1, "SC Eins",
                 Person(1, "Alder", "Anna", 2010, Entries({{1, "01:05.00"}, {2, "00:35.00"}}))) +
                Club(2, "SC Zwei", Person(2, "Birk", "Berta", 2011, Entries({{1, "01:06.00"}})))));
  const struct
  {
    int Language;
    bool OneClub;
    const char *Totals, *Whose;
  } cases[] = {
      {English, false, "Individual entries: 3, relay entries: -, total entry fee: EUR 3,000.00",
       nullptr},
      {English, true, "Individual entries: 2, relay entries: -, total entry fee: EUR 1,500.00",
       "Entries of SC Eins:"},
      {German, false, "Einzelmeldungen: 3, Staffelmeldungen: -, Meldegeld gesamt: EUR 3.000,00",
       nullptr},
      {German, true, "Einzelmeldungen: 2, Staffelmeldungen: -, Meldegeld gesamt: EUR 1.500,00",
       "Meldungen von SC Eins:"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Language << " " << c.OneClub);
    PrintoutLanguage language(c.Language);
    TEntriesReport entries(Source());
    entries.Options.SelectedClubOnly = c.OneClub;
    TGvkReport report;
    entries.Attach(report);
    const std::vector<TPdfLine> lines = PdfLines(PdfWords(Pdf(report)));
    EXPECT_NE(LineWith(lines, QStringLiteral("Alder")), nullptr);
    EXPECT_EQ(LineWith(lines, QStringLiteral("Birk")) == nullptr, c.OneClub);
    EXPECT_EQ(LineWith(lines, QStringLiteral("SC Zwei")) == nullptr, c.OneClub);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().Text, QString::fromUtf8(c.Totals));
    if (c.Whose) {
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[lines.size() - 2].Text, QString::fromUtf8(c.Whose));
    }
  }
}

// A contact's phone and fax labels stand only with a number; a line without text is left out.
TEST_F(EntriesReport, EmptyContactFieldsPrintNoLabels)
{
  if (!HasPdfTools())
    GTEST_SKIP() << "pdftotext is not installed";
  Load(Meet(Programme,
            ContactClub(1, "SC Kontakt",
                        Tag("NAME", "Kurz") + Tag("FAX", "+41 31 555") + Tag("PLACE", "Thun"),
                        Person(1, "Alder", "Anna", 2010))));
  PrintoutLanguage language(English);
  const std::vector<TPdfLine> lines = PdfLines(PdfWords(EntriesPdf()));
  EXPECT_EQ(LineWith(lines, QStringLiteral("Phone")), nullptr);
  const TPdfLine *fax = LineWith(lines, QStringLiteral("Fax:"));
  ASSERT_NE(fax, nullptr);
  EXPECT_TRUE(fax->Text.endsWith(QStringLiteral("Fax: +41 31 555"))) << qPrintable(fax->Text);
  const TPdfLine *place = LineWith(lines, QStringLiteral("Thun"));
  ASSERT_NE(place, nullptr);
  // Name line, fax line, place line: nothing empty between them.
  TGvkReport measure;
  EXPECT_LT((place->Y - fax->Y) / LinePoints(measure), 1.5);
  const TPdfLine *name = LineWith(lines, QStringLiteral("Kurz"));
  ASSERT_NE(name, nullptr);
  EXPECT_LT((fax->Y - name->Y) / LinePoints(measure), 1.5);
}

// Columns are headed under every club head, and a page that goes on with a club starts with
// its name, "(continued)" and the heads of the block it continues, persons or relays.
TEST_F(EntriesReport, ContinuationPagesNameTheClubAndRepeatTheHeads)
{
  if (!HasPdfTools())
    GTEST_SKIP() << "pdftotext is not installed";
  QString persons;
  for (int p = 1; p <= 45; ++p)
    persons += Person(p, QStringLiteral("Swimmer%1").arg(p), "Eva", 2010,
                      Entries({{1, "01:05.00"}, {2, "00:40.00"}}));
  QString relays;
  for (int r = 1; r <= 30; ++r)
    relays += Tag("RELAY",
                  Tag("NUM", QString::number(r)) + Tag("SEX", "F") +
                      Tag("ENTRIES", Tag("ENTRY", Tag("EID", "9") + Tag("TIME", "E00h02:10.00"))));
  Load(Meet(Programme, Club(1, "SC Fortsetzung", persons, relays)));
  const struct
  {
    int Language;
    const char *Continued, *PersonHeads, *RelayHeads;
  } cases[] = {
      {English, "(continued)", "Name Year Licence Event Time", "Relay Age class Event Time"},
      {German, "(Fortsetzung)", "Name Jg. Lizenz Wettkampf Zeit",
       "Staffel Altersklasse Wettkampf Zeit"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Continued);
    PrintoutLanguage language(c.Language);
    const std::vector<TPdfLine> lines = PdfLines(PdfWords(EntriesPdf()));
    const int pages = lines.back().Page;
    ASSERT_GE(pages, 3);
    const QString personHeads = QString::fromUtf8(c.PersonHeads);
    const QString relayHeads = QString::fromUtf8(c.RelayHeads);
    // Under the club's head on the first page.
    EXPECT_EQ(LineWith(lines, personHeads)->Page, 1);
    bool relaysContinued = false;
    for (int page = 2; page <= pages; ++page) {
      SCOPED_TRACE(page);
      std::vector<const TPdfLine *> onPage;
      for (const TPdfLine &line : lines)
        if (line.Page == page)
          onPage.push_back(&line);
      // Title, competition and page text, then the club and the heads.
      ASSERT_GE(onPage.size(), 5u);
      EXPECT_EQ(onPage[2]->Text,
                QStringLiteral("SC Fortsetzung ") + QString::fromUtf8(c.Continued));
      EXPECT_TRUE(onPage[3]->Text == personHeads || onPage[3]->Text == relayHeads)
          << qPrintable(onPage[3]->Text);
      const bool relayFirst = onPage[4]->Text.contains(QStringLiteral("2:10.00"));
      EXPECT_EQ(onPage[3]->Text == relayHeads, relayFirst) << qPrintable(onPage[4]->Text);
      relaysContinued = relaysContinued || onPage[3]->Text == relayHeads;
    }
    EXPECT_TRUE(relaysContinued);
  }
}

// Names, club names, licences and addresses as long as a file may hold them print cut to their
// column in both reports and both languages: no word is printed over another.
TEST_F(EntriesReport, LongestTextsStayInTheirColumns)
{
  if (!HasPdfTools())
    GTEST_SKIP() << "pdftotext is not installed";
  const QString longName = QStringLiteral("Müller-Lüdenscheidt-Wolfsschlägerstein").repeated(3);
  const QString longWord = QStringLiteral("Schwimmvereinigung").repeated(6); // no blank to wrap at
  const QString custom = QStringLiteral("<EVENT id=\"777\"><NUM>9999</NUM><DIS>100</DIS><DISCNT>1"
                                        "</DISCNT><STR>XX</STR><NAME>") +
                         longName + QStringLiteral("</NAME><SEX>F</SEX><TYPE>TIM</TYPE>") +
                         Tag("CATS", QStringLiteral("<CAT id=\"1\"><MIN>-1</MIN><MAX>2012</MAX>"
                                                    "<SCT>L00h59:59.99</SCT><LCT>L00h59:59.99</LCT>"
                                                    "<NAME>") +
                                         longName + QStringLiteral("</NAME></CAT>")) +
                         QStringLiteral("<FEE currency=\"EUR\">9999999</FEE></EVENT>");
  const QString legs = Tag("POSITION", Tag("NUM", "1") + Tag("PID", "1")) +
                       Tag("POSITION", Tag("NUM", "2") + Tag("PID", "2"));
  const QString relay =
      Tag("RELAY", Tag("NUM", "1") + Tag("NAME", longName) + Tag("SEX", "F") +
                       QStringLiteral("<CAT><MIN>1930</MIN><MAX>2015</MAX></CAT>") +
                       Tag("ENTRIES", Tag("ENTRY", Tag("EID", "9") + Tag("TIME", "E00h59:59.99") +
                                                       Tag("POSITIONS", legs))));
  QString persons;
  for (int p = 1; p <= 2; ++p)
    persons += Person(p, longName, longWord, 2010,
                      Entries({{777, "59:59.99"}, {1, "59:59.99"}, {999, "59:59.99"}}))
                   .replace(QStringLiteral("<SEX>"),
                            Tag("LICENSE", QStringLiteral("1234567890").repeated(4)) + "<SEX>");
  const QString contact = Tag("NAME", longName) + Tag("FNAME", longWord) + Tag("STREET", longName) +
                          Tag("ZIP", longWord) + Tag("PLACE", longName) +
                          Tag("PHONE", QStringLiteral("+41 ").repeated(20)) + Tag("FAX", longWord) +
                          Tag("EMAIL", longWord + QStringLiteral("@example.org"));
  QString club = ContactClub(1, longName + QLatin1Char(' ') + longWord, contact, persons);
  club.replace(QStringLiteral("</PERSONS>"), QStringLiteral("</PERSONS>") + Tag("RELAYS", relay));
  club.replace(QStringLiteral("<CODE>C1</CODE>"), Tag("CODE", longWord));
  Load(Meet(Period(1, "20270503",
                   custom + Event(1, 100, "FR") + Event(999, 50, "BK") +
                       Event(9, 50, "FR", "TIM", QString(), 4)),
            club, "m", longName));
  for (const int printout : {English, German}) {
    SCOPED_TRACE(printout);
    PrintoutLanguage language(printout);
    const std::vector<TPdfWord> entries = PdfWords(EntriesPdf());
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(OverprintedWords(entries), QStringList());
    // Event numbers up to three digits are never cut.
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const TPdfWord &word) {
      return word.Text == QStringLiteral("999.");
    }));
    // Cut, not lost: the start of the name is there with the mark of the cut.
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const TPdfWord &word) {
      return word.Text.endsWith(QChar(0x2026));
    }));
    TEventsReport events(Source());
    events.Options = {true, true};
    TGvkReport report;
    events.Attach(report);
    const std::vector<TPdfWord> programme = PdfWords(Pdf(report));
    ASSERT_FALSE(programme.empty());
    EXPECT_EQ(OverprintedWords(programme), QStringList());
    EXPECT_TRUE(std::any_of(programme.begin(), programme.end(), [](const TPdfWord &word) {
      return word.Text == QStringLiteral("999.");
    }));
  }
}

// The entries dialog offers all clubs or the selected one: the selected one by default when the
// meet has several, the stored choice once there is one; with one club there is nothing to
// choose. The report prints what the choice says as it stands when the run starts.
TEST_F(EntriesReport, TheDialogChoosesTheClubsAndKeepsTheChoice)
{
  SettingsFile().EraseSection(Settings::EntriesReport::Section);
  Load(Meet(Programme, Club(1, "SC Eins", Person(1, "Alder", "Anna", 2010)) +
                           Club(2, "SC Zwei", Person(2, "Birk", "Berta", 2011))));
  TMeetReportSource source = Source();
  source.SelectedClub = *std::next(TAqnMembers(*source.Clubs).begin());
  const QString file = Dir.filePath(QStringLiteral("entries.htm"));
  const auto printed = [&file](TdlgPrnEntries &dialog) {
    dialog.Report().HtmlFileName = file;
    WriteReportHtml(dialog.Report(), nullptr);
    QFile page(file);
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
  };
  {
    TdlgPrnEntries dialog(source);
    dialog.show();
    ASSERT_TRUE(dialog.Clubs()->isEnabled());
    EXPECT_EQ(dialog.Clubs()->ItemIndex(), 1);
    EXPECT_TRUE(dialog.Clubs()->ItemButton(1)->text().contains(QStringLiteral("SC Zwei")));
    const QString page = printed(dialog);
    EXPECT_TRUE(page.contains(QStringLiteral("Birk")));
    EXPECT_FALSE(page.contains(QStringLiteral("Alder")));
    dialog.Clubs()->SetItemIndex(0);
    EXPECT_TRUE(printed(dialog).contains(QStringLiteral("Alder")));
    dialog.SaveSettings();
  }
  {
    TdlgPrnEntries dialog(source);
    dialog.show();
    EXPECT_EQ(dialog.Clubs()->ItemIndex(), 0);
  }
  Load(Meet(Programme, Club(1, "SC Allein", Person(1, "Alder", "Anna", 2010))));
  TdlgPrnEntries single(Source());
  single.show();
  EXPECT_FALSE(single.Clubs()->isEnabled());
  EXPECT_TRUE(printed(single).contains(QStringLiteral("Alder")));
  SettingsFile().EraseSection(Settings::EntriesReport::Section);
}
