#pragma once
// Names of the numbered texts of the language files (gvkLanguage.h) that the code asks for,
// named after what they say. A text's number is its line within its section in every
// language file, so a name stands for the same text in each language; the files keep their
// numbers.
//
// Texts with fields (";"-separated lists) say so; the field is chosen at the call.

struct TTextId
{
  char Section;
  int Number;
};

// The application's texts.
namespace TextE {
inline constexpr TTextId NoCompetition{'E', 11};
inline constexpr TTextId SessionHeading{'E', 15};       // "Session %d, %s"
inline constexpr TTextId QualifyingTimesLabel{'E', 16}; // " - qualifying times: "
inline constexpr TTextId EventWithFee{'E', 17};         // "%s  (entry fee %s %.2f)"
inline constexpr TTextId RelayEntryCounts{'E', 18};     // fields: singular and plural forms
inline constexpr TTextId NoRelayEntries{'E', 19};
inline constexpr TTextId ChooseNation{'E', 20};
inline constexpr TTextId EnterClubName{'E', 21};
inline constexpr TTextId EnterContactName{'E', 22};
inline constexpr TTextId SaveChanges{'E', 23};
inline constexpr TTextId BirthDateMissing{'E', 26};
inline constexpr TTextId EntriesNotEnterable{'E', 27};
inline constexpr TTextId RelayOfCount{'E', 28}; // "Relay %d of %d"
inline constexpr TTextId EntryList{'E', 29};
inline constexpr TTextId EventProgramme{'E', 34};
inline constexpr TTextId RelayEventNotEnterable{'E', 37};
inline constexpr TTextId AskRegisterExtensions{'E', 38};
inline constexpr TTextId ExtensionsRegistered{'E', 39};
inline constexpr TTextId FileHoldsResults{'E', 40};
inline constexpr TTextId PickClub{'E', 41};
inline constexpr TTextId PickSwimmer{'E', 42};
inline constexpr TTextId DeleteClub{'E', 43};
// Fields: the menu's club and federation captions, the label's club and federation captions.
inline constexpr TTextId ClubCaptions{'E', 44};
inline constexpr TTextId BaseDataNotSaved{'E', 45};
inline constexpr TTextId BaseDataDamaged{'E', 46};
inline constexpr TTextId RecoveryOffer{'E', 47};
inline constexpr TTextId NotAnAquonName{'E', 65};
inline constexpr TTextId RecentFileGone{'E', 66};
inline constexpr TTextId CommandNames{'E', 67}; // fields: one per undoable command
inline constexpr TTextId SavingProgress{'E', 68};
inline constexpr TTextId DeletedUndoable{'E', 69};
inline constexpr TTextId NoSwimmerRows{'E', 85};
inline constexpr TTextId UndoRedoCaptions{'E', 88}; // fields: undo, redo with a name; without
inline constexpr TTextId RecentFilesMenu{'E', 89};
inline constexpr TTextId AquonFileFilters{'E', 90}; // fields: zipped, plain
inline constexpr TTextId OpenSaveCaptions{'E', 99}; // fields: open, save
inline constexpr TTextId RecoveryUnreadable{'E', 125};
inline constexpr TTextId RecoveryOfUnknownFile{'E', 126};
inline constexpr TTextId ClubChoice{'E', 131}; // fields: caption, all clubs, only one
} // namespace TextE

// The library's general texts.
namespace TextG {
inline constexpr TTextId ReplaceFile{'G', 10};
inline constexpr TTextId NewImage{'G', 11};
inline constexpr TTextId ViewerNotStarted{'G', 26};
inline constexpr TTextId ExtensionsNotRegistered{'G', 27};
inline constexpr TTextId TemplateNotSaved{'G', 41};
inline constexpr TTextId Portrait{'G', 52};
inline constexpr TTextId Landscape{'G', 53};
inline constexpr TTextId UnknownPaperSize{'G', 54};
inline constexpr TTextId PagePrefix{'G', 55}; // "Page "
inline constexpr TTextId TestPageButton{'G', 56};
inline constexpr TTextId TestPageHint{'G', 57};
inline constexpr TTextId HtmlButton{'G', 58};
inline constexpr TTextId SaveAsHtml{'G', 59};
inline constexpr TTextId CopyOfCount{'G', 60}; // " (copy %d of %d)"
inline constexpr TTextId PageOfCount{'G', 61}; // "Page %d of %d"
inline constexpr TTextId NoFooter{'G', 62};
inline constexpr TTextId FooterLineCount{'G', 63};
inline constexpr TTextId PdfFile{'G', 64};
inline constexpr TTextId PdfFileFilter{'G', 65};
inline constexpr TTextId NoRoomForText{'G', 66};
inline constexpr TTextId PrintJobIncomplete{'G', 67};
inline constexpr TTextId AskStopJob{'G', 68};
inline constexpr TTextId Alignments{'G', 69}; // fields: left, right, centred
inline constexpr TTextId MonthNames{'G', 70}; // fields: twelve months
inline constexpr TTextId ShortMonthNames{'G', 71};
inline constexpr TTextId DayNames{'G', 72}; // fields: Sunday first
inline constexpr TTextId ShortDayNames{'G', 73};
inline constexpr TTextId AskCreateTemplate{'G', 90};
inline constexpr TTextId ChooseFolder{'G', 91};
inline constexpr TTextId HtmlFileFilter{'G', 95};
inline constexpr TTextId WritingFile{'G', 96};
inline constexpr TTextId Printing{'G', 97};
inline constexpr TTextId TemplateFileFilter{'G', 108};
inline constexpr TTextId ImageFileFilter{'G', 109};
inline constexpr TTextId TransferringData{'G', 137};
inline constexpr TTextId HelpFileMissing{'G', 138};
inline constexpr TTextId LanguageNames{'G', 149}; // fields: one per language index
inline constexpr TTextId FileWritten{'G', 150};
inline constexpr TTextId PrinterRefusesJobs{'G', 151};
inline constexpr TTextId PrinterStopped{'G', 152};
inline constexpr TTextId Reason{'G', 153};
inline constexpr TTextId FileEndsEarly{'G', 154};
inline constexpr TTextId OpenLookup{'G', 155}; // the look-up button's tip, with its keys
} // namespace TextG

// The swim vocabulary's texts.
namespace TextS {
inline constexpr TTextId EventPrefix{'S', 18}; // "Event "
inline constexpr TTextId RoundNames{'S', 40};  // fields: heats, final, semi-final, swim-off
inline constexpr TTextId FileHasErrors{'S', 43};
inline constexpr TTextId CountAndUnit{'S', 46}; // "%d %s"
inline constexpr TTextId TimingKinds{'S', 47};  // fields: automatic, manual
} // namespace TextS
