#pragma once
// A small autumn meet of one club for the entry and relay dialog tests: two periods with
// individual events (age groups, qualifying times, a final) and relays of 4 and 10 swimmers,
// and the club "SV Neptun Bremen" with five swimmers, entries and relay entries.
#include "format/aquon.h"
#include "tests/app/englishTexts.h"

#include <QBuffer>
#include <QByteArray>
#include <memory>

#include <gtest/gtest.h>

namespace EntryMeet {

// Event ids (the NUM is the same number).
enum : int
{
  Free100Women = 1, // F, groups 1995-1996 (LCT 1:10.00) and up to 1994 (LCT 1:05, SCT 1:03)
  Free100Men = 2,   // M
  Medley200 = 3,    // X, no groups
  Relay4x100 = 4,   // X relay of 4, group 1990 and younger
  Free100Final = 5, // F, final
  Back50 = 6,       // X, preliminaries (second period)
  Medley4x50 = 7,   // F relay of 4 (LCT 2:20.00)
  Free10x50 = 8,    // X relay of 10
  Breast100 = 9     // X
};

// Person ids.
enum : int
{
  Anna = 101,  // F 1996, entries in 1 and the final 5
  Ben = 102,   // M 1995
  Clara = 103, // F 1998
  Dora = 104,  // F 1993
  Emil = 105   // M 1999
};

inline QByteArray MeetText(const QByteArray &calcAgeType = {}, const QByteArray &relays = {})
{
  QByteArray text = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<AQUON>
<VERSION>01.03.0007</VERSION>
<COMPETITIONS>
<COMPETITION>
<NAME>Herbstschwimmfest</NAME>
<PLACE>Bremen</PLACE>
<PL>50</PL>
<PM>m</PM>
)";
  if (!calcAgeType.isEmpty())
    text += "<CALCAGETYPE>" + calcAgeType + "</CALCAGETYPE>\n";
  text += R"(<PERIODS>
<PERIOD>
<DATE>20261010</DATE>
<EVENTS>
<EVENT id="1"><NUM>1</NUM><DIS>100</DIS><STR>FR</STR><SEX>F</SEX><TYPE>TIM</TYPE><DISCNT>1</DISCNT>
<CATS>
<CAT id="1"><MIN>1995</MIN><MAX>1996</MAX><LCT>L00h01:10.00</LCT></CAT>
<CAT id="2"><MIN>-1</MIN><MAX>1994</MAX><LCT>L00h01:05.00</LCT><SCT>L00h01:03.00</SCT></CAT>
</CATS>
</EVENT>
<EVENT id="2"><NUM>2</NUM><DIS>100</DIS><STR>FR</STR><SEX>M</SEX><TYPE>TIM</TYPE><DISCNT>1</DISCNT></EVENT>
<EVENT id="3"><NUM>3</NUM><DIS>200</DIS><STR>LA</STR><SEX>X</SEX><TYPE>TIM</TYPE><DISCNT>1</DISCNT></EVENT>
<EVENT id="4"><NUM>4</NUM><DIS>100</DIS><STR>FR</STR><SEX>X</SEX><TYPE>TIM</TYPE><DISCNT>4</DISCNT>
<CATS><CAT id="3"><MIN>1990</MIN><MAX>-1</MAX><LCT>L00h04:30.00</LCT><SCT>L00h04:20.00</SCT></CAT></CATS>
</EVENT>
<EVENT id="5"><NUM>5</NUM><DIS>100</DIS><STR>FR</STR><SEX>F</SEX><TYPE>FIN</TYPE><DISCNT>1</DISCNT></EVENT>
</EVENTS>
</PERIOD>
<PERIOD>
<DATE>20261011</DATE>
<EVENTS>
<EVENT id="6"><NUM>6</NUM><DIS>50</DIS><STR>BK</STR><SEX>X</SEX><TYPE>PRE</TYPE><DISCNT>1</DISCNT></EVENT>
<EVENT id="7"><NUM>7</NUM><DIS>50</DIS><STR>LA</STR><SEX>F</SEX><TYPE>TIM</TYPE><DISCNT>4</DISCNT>
<CATS><CAT id="4"><LCT>L00h02:20.00</LCT></CAT></CATS>
</EVENT>
<EVENT id="8"><NUM>8</NUM><DIS>50</DIS><STR>FR</STR><SEX>X</SEX><TYPE>TIM</TYPE><DISCNT>10</DISCNT></EVENT>
<EVENT id="9"><NUM>9</NUM><DIS>100</DIS><STR>BR</STR><SEX>X</SEX><TYPE>TIM</TYPE><DISCNT>1</DISCNT></EVENT>
</EVENTS>
</PERIOD>
</PERIODS>
<CLUBS>
<CLUB>
<NAME>SV Neptun Bremen</NAME>
<CODE>NEPT</CODE>
<NATION>GER</NATION>
<PERSONS>
<PERSON id="101"><NAME>Meyer</NAME><FNAME>Anna</FNAME><SEX>F</SEX><YOB>1996</YOB>
<ENTRIES>
<ENTRY><EID>1</EID><TIME>E00h01:12.34</TIME></ENTRY>
<ENTRY><EID>5</EID><TIME>E00h01:09.80</TIME></ENTRY>
</ENTRIES>
</PERSON>
<PERSON id="102"><NAME>Schulz</NAME><FNAME>Ben</FNAME><SEX>M</SEX><YOB>1995</YOB></PERSON>
<PERSON id="103"><NAME>Wolf</NAME><FNAME>Clara</FNAME><SEX>F</SEX><YOB>1998</YOB></PERSON>
<PERSON id="104"><NAME>Kr&#252;ger</NAME><FNAME>Dora</FNAME><SEX>F</SEX><YOB>1993</YOB></PERSON>
<PERSON id="105"><NAME>Brandt</NAME><FNAME>Emil</FNAME><SEX>M</SEX><YOB>1999</YOB></PERSON>
</PERSONS>
)";
  if (!relays.isEmpty())
    text += "<RELAYS>\n" + relays + "</RELAYS>\n";
  text += "</CLUB>\n</CLUBS>\n</COMPETITION>\n</COMPETITIONS>\n</AQUON>\n";
  return text;
}

inline std::unique_ptr<TAquon> LoadText(const QByteArray &text)
{
  QBuffer buffer;
  buffer.setData(text);
  buffer.open(QIODevice::ReadOnly);
  auto document = std::make_unique<TAquon>();
  document->LoadFromDevice(buffer, QStringLiteral("meet.aqe"));
  EXPECT_TRUE(document->Errors().isEmpty()) << document->Errors().join('\n').toStdString();
  document->BuildIndex();
  EXPECT_TRUE(document->Errors().isEmpty()) << document->Errors().join('\n').toStdString();
  return document;
}

inline std::unique_ptr<TAquon> Load(const QByteArray &calcAgeType = {},
                                    const QByteArray &relays = {})
{
  return LoadText(MeetText(calcAgeType, relays));
}

inline TAqnObject &Club(const TAquon &document)
{
  return **document.CompetitionAt(0)->Members(aqtCLUBS).begin();
}

// The club's RELAYS, created empty when it has none (as the main window does).
inline TAqnCollection &Relays(const TAquon &document)
{
  TAqnObject &club = Club(document);
  if (auto *relays = dynamic_cast<TAqnCollection *>(club.ChildObject(aqtRELAYS)))
    return *relays;
  return *club.Add(std::make_unique<TAqnCollection>(aqtRELAYS));
}

} // namespace EntryMeet
