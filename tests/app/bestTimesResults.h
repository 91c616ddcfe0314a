#pragma once
// Result files of the club of the entry tests (tests/app/entryMeet.h) for the best times tests
// and pictures.
#include "tests/app/entryMeet.h"

#include <QByteArray>

namespace BestTimesResults {

using namespace EntryMeet;

// Two past meets of the club under its former name: Anna swam 100 free twice in a 50 m pool
// and once in a 25 m pool, and 200 medley; Ben 100 free; a relay result is skipped.
inline QByteArray ResultsText(const char *name, const char *date, const char *poolLength,
                       const QByteArray &annaFree, const QByteArray &benFree)
{
  return QByteArray(R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<AQUON><VERSION>01.03.0007</VERSION><COMPETITIONS><COMPETITION>
<NAME>)") + name + "</NAME><PLACE>Hamburg</PLACE><PL>" + poolLength + R"(</PL><PM>m</PM>
<PERIODS><PERIOD><DATE>)" + date + R"(</DATE><EVENTS>
<EVENT id="11"><NUM>1</NUM><DIS>100</DIS><STR>FR</STR><SEX>F</SEX><TYPE>TIM</TYPE><DISCNT>1</DISCNT></EVENT>
<EVENT id="12"><NUM>2</NUM><DIS>100</DIS><STR>FR</STR><SEX>M</SEX><TYPE>TIM</TYPE><DISCNT>1</DISCNT></EVENT>
<EVENT id="13"><NUM>3</NUM><DIS>200</DIS><STR>LA</STR><SEX>X</SEX><TYPE>TIM</TYPE><DISCNT>1</DISCNT></EVENT>
<EVENT id="14"><NUM>4</NUM><DIS>100</DIS><STR>FR</STR><SEX>X</SEX><TYPE>TIM</TYPE><DISCNT>4</DISCNT></EVENT>
</EVENTS></PERIOD></PERIODS>
<CLUBS><CLUB><NAME>Schwimmverein Neptun 1921 Bremen</NAME><CODE>NEPT</CODE><NATION>GER</NATION>
<PERSONS>
<PERSON id="1"><NAME>Meyer</NAME><FNAME>Anna</FNAME><SEX>F</SEX><YOB>1996</YOB><RESULTS>
<RESULT><EID>11</EID><TIME>T00h)" + annaFree + R"(</TIME></RESULT>
<RESULT><EID>13</EID><TIME>T00h02:35.10</TIME></RESULT>
</RESULTS></PERSON>
<PERSON id="2"><NAME>Schulz</NAME><FNAME>Ben</FNAME><SEX>M</SEX><YOB>1995</YOB><RESULTS>
<RESULT><EID>12</EID><TIME>T00h)" + benFree + R"(</TIME></RESULT>
</RESULTS></PERSON>
</PERSONS>
<RELAYS><RELAY><EID>14</EID><RESULTS><RESULT><EID>14</EID><TIME>T00h04:10.00</TIME></RESULT></RESULTS></RELAY></RELAYS>
</CLUB></CLUBS></COMPETITION></COMPETITIONS></AQUON>
)";
}

// The meet of the entry tests, with an entry of Ben's in 100 free that has no time yet.
inline QByteArray MeetWithOpenEntry()
{
  QByteArray text = MeetText();
  text.replace("<YOB>1995</YOB></PERSON>",
               "<YOB>1995</YOB><ENTRIES><ENTRY><EID>2</EID></ENTRY></ENTRIES></PERSON>");
  return text;
}

} // namespace BestTimesResults
