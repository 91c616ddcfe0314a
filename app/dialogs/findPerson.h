#pragma once
// TFFindPerson finds a swimmer of any club of the competition by a part of the name, as it
// is typed: surname, first name or both in either order, capitals and accents aside ("mull"
// finds Müller, "anna mey" Meyer Anna).
#include "format/meetTexts.h"
#include "foundation/widgets/gvkForm.h"

#include <QString>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TAqnAbstractObject;
class TAqnObject;

// The form a name is compared in: lower case, without accents and marks, "ß" as "ss",
// single blanks.
QString NameSearchText(const QString &text);
// The person's names match every word of the typed text (in any order, each a part of the
// surname or the first name); an empty text matches nobody.
bool PersonMatches(const TAqnAbstractObject &person, const QString &typed);

class TFFindPerson : public TGvkForm
{
  Q_OBJECT

public:
  struct TFound
  {
    TAqnObject *Club = nullptr;
    TAqnObject *Person = nullptr;
  };

  TFFindPerson(const TAqnAbstractObject &competition, const TNameDisplay &display,
               QWidget *parent = nullptr);
  ~TFFindPerson() override;

  QLineEdit *FindEdit() const { return edtFind; }
  QListWidget *FoundList() const { return lbxFound; }
  QLabel *CountLabel() const { return lblCount; }
  QPushButton *OkButton() const { return btnOk; }
  // The swimmers of the list, in its order.
  const std::vector<TFound> &Found() const { return FFound; }
  // The chosen swimmer; null members when none is chosen.
  TFound Chosen() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void Search();

  const TAqnAbstractObject &FCompetition;
  const TNameDisplay FNameDisplay;
  std::vector<TFound> FFound;
  // Children of the form.
  QLineEdit *edtFind = nullptr;
  QListWidget *lbxFound = nullptr;
  QLabel *lblCount = nullptr;
  QPushButton *btnOk = nullptr;
  QPushButton *btnCancel = nullptr;
};
