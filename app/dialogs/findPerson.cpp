/*
 * Finds swimmers by typed name parts across every club of a competition. NameSearchText brings a
 * name and the typed text to one comparable form, and PersonMatches checks each typed word against
 * a person's surname and first name in that form. TFFindPerson runs Search on every change of the
 * edit, rebuilding its list and the parallel FFound vector row by row. Chosen maps the list's
 * current row back into FFound, and the edit passes its list-moving keys on to the list.
 */
#include "app/dialogs/findPerson.h"

#include "format/aquon.h"
#include "format/meetTexts.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int FoundCountText = 107; // fields: none, one, more

// Picks field 1 for no match, 2 for one and 3 for more, then fills in the number; 5 matches take
// field 3 with "5".
QString FoundText(int count)
{
  const int field = count == 0 ? 1 : count == 1 ? 2 : 3;
  return FillText(GetLanguage().GetText('E', FoundCountText, field), {QString::number(count)});
}

} // namespace

QString NameSearchText(const QString &text)
{
  // Marks go before the case is folded ("İ" is "I" and a dot); letters that carry no mark to
  // drop are spelt as a reader without them types them.
  QString bare;
  // The compatibility decomposition splits "ü" into "u" and a combining mark, which the loop
  // drops, and splits ligatures into their letters.
  const QString decomposed = text.normalized(QString::NormalizationForm_KD);
  bare.reserve(decomposed.size());
  for (const QChar c : decomposed)
    if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining)
      bare += c;
  QString folded;
  // Letters in the switch have no decomposition to strip, so they are mapped by hand after
  // folding; "Łukasz" folds to "łukasz" and comes out as "lukasz".
  for (const QChar c : bare.toCaseFolded()) {
    switch (c.unicode()) {
    case u'ß':
      folded += QStringLiteral("ss");
      break;
    case u'ø':
      folded += QLatin1Char('o');
      break;
    case u'æ':
      folded += QStringLiteral("ae");
      break;
    case u'œ':
      folded += QStringLiteral("oe");
      break;
    case u'ı':
      folded += QLatin1Char('i');
      break;
    case u'ł':
      folded += QLatin1Char('l');
      break;
    case u'đ':
      folded += QLatin1Char('d');
      break;
    default:
      folded += c;
    }
  }
  // Trims the ends and collapses inner runs of whitespace to one blank, so "  Anna   Mey " becomes
  // "anna mey" and splits cleanly into words.
  return folded.simplified();
}

bool PersonMatches(const TAqnAbstractObject &person, const QString &typed)
{
  const QStringList words = NameSearchText(typed).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty())
    return false;
  // A word holds no blank, so each match lies inside one name; several words may match the same
  // name, as "an" and "na" both match "anna".
  const QString names = NameSearchText(person.GetText(aqtNAME)) + QLatin1Char(' ') +
                        NameSearchText(person.GetText(aqtFNAME));
  for (const QString &word : words)
    if (!names.contains(word))
      return false;
  return true;
}

TFFindPerson::TFFindPerson(const TAqnAbstractObject &competition, const TNameDisplay &display,
                           QWidget *parent)
    : TGvkForm(parent), FCompetition(competition), FNameDisplay(display)
{
  setObjectName(QStringLiteral("FFindPerson"));
  setWindowTitle(QStringLiteral("Schwimmer suchen"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  edtFind = new QLineEdit(this);
  edtFind->setObjectName(QStringLiteral("edtFind"));
  edtFind->setClearButtonEnabled(true);
  auto *lblFind = NewBuddyLabel(this, QStringLiteral("lblFind"), QStringLiteral("&Name:"), edtFind);
  lbxFound = new QListWidget(this);
  lbxFound->setObjectName(QStringLiteral("lbxFound"));
  lbxFound->setMinimumHeight(lbxFound->fontMetrics().height() * 10);
  lblCount = new QLabel(this);
  lblCount->setObjectName(QStringLiteral("lblCount"));
  const TOkCancelButtons okCancel = NewOkCancelButtons(*this);
  btnOk = okCancel.Ok;
  btnCancel = okCancel.Cancel;

  auto *find = new QHBoxLayout;
  find->addWidget(lblFind);
  find->addWidget(edtFind, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(lblCount, 1);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(find);
  layout->addWidget(lbxFound, 1);
  layout->addLayout(buttons);

  // Each keystroke clears and rebuilds the whole list from the competition.
  connect(edtFind, &QLineEdit::textChanged, this, &TFFindPerson::Search);
  connect(lbxFound, &QListWidget::itemActivated, this, [this] { done(mrOk); });
  // Does nothing while no row is current, so Enter on an empty list does not close the form.
  connect(btnOk, &QPushButton::clicked, this, [this] {
    if (Chosen().Person)
      done(mrOk);
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // Up and Down in the name move in the list, so that typing and choosing need no mouse.
  edtFind->installEventFilter(this);
  resize(std::max(420, sizeHint().width()), sizeHint().height());
  FormLoaded();
  // Runs once before any typing, so the list starts empty (an empty text matches nobody), the
  // count is blank and OK is off.
  Search();
  edtFind->setFocus(Qt::OtherFocusReason);
}

TFFindPerson::~TFFindPerson() = default;

TFFindPerson::TFound TFFindPerson::Chosen() const
{
  const int row = lbxFound->currentRow();
  // A current row of -1, or one past FFound, gives a TFound with both members null.
  return row >= 0 && row < int(FFound.size()) ? FFound[std::size_t(row)] : TFound();
}

void TFFindPerson::Search()
{
  FFound.clear();
  // Both are cleared together so that list row i stays FFound[i].
  lbxFound->clear();
  const QString typed = edtFind->text();
  // Clubs in competition order, then persons in club order; this is the order of the list and of
  // Found().
  for (TAqnObject *club : FCompetition.Members(aqtCLUBS))
    for (TAqnObject *person : club->Members(aqtPERSONS))
      if (PersonMatches(*person, typed)) {
        FFound.push_back({club, person});
        lbxFound->addItem(PersonText(*person, true, FNameDisplay) + QStringLiteral("  \u2013  ") +
                          club->GetText(aqtNAME));
      }
  // Preselects the first match so OK or Enter takes it at once.
  if (!FFound.empty())
    lbxFound->setCurrentRow(0);
  // Blank for a blank text rather than "0 found", since nothing was searched.
  lblCount->setText(typed.trimmed().isEmpty() ? QString() : FoundText(int(FFound.size())));
  lbxFound->setAccessibleDescription(lblCount->text()); // the count is read with the list
  btnOk->setEnabled(!FFound.empty());
}

bool TFFindPerson::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == edtFind && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
        key == Qt::Key_PageDown) {
      // The key goes to the list and is then swallowed, so the edit keeps its focus and cursor
      // while the selection moves; any other key falls through to the base filter.
      QApplication::sendEvent(lbxFound, event);
      return true;
    }
  }
  return TGvkForm::eventFilter(watched, event);
}
