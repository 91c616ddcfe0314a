/*
 * Builds the base data editor: a tree with each club as a top-level node and its persons as
 * children, beside a read-only table of the selected person's best times. Each node holds only the
 * address of its TAqnObject, and ElementOf reads it back. So every command first changes the base
 * data's list, then calls SetModified, then adds, renames or deletes the node to match. A
 * selection change refreshes the buttons and the best-times table, and every command ends in Done.
 * Import rebuilds the chosen club's child nodes.
 */
#include "app/basedata/baseDataEdit.h"

#include "app/basedata/baseData.h"
#include "app/dialogs/athleteImportDlg.h"
#include "app/dialogs/club.h"
#include "app/dialogs/person.h"
#include "app/dialogs/timesCommands.h"
#include "app/shared/editorImages.h"
#include "app/shared/editorTexts.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkDialogs.h"
#include "times/timesStore.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int PersonImage = 19;
// The language text for this number is split at each ';' to give the best-times table's column
// titles.
constexpr int BestTimesColumnsText = 124;
constexpr int ClubImage = 20;

// Nodes sort by their text as the base lists do: the locale's collation, ignoring case.
class TBaseDataNode : public QTreeWidgetItem
{
public:
  // The node does not own the element. It stores the element's address, and ElementOf casts it
  // back. A node must therefore be deleted or rebuilt once its element leaves the base data.
  TBaseDataNode(TAqnObject &element, const QString &text, int image)
  {
    setText(0, text);
    setIcon(0, EditorImage(image));
    setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(&element)));
  }
  bool operator<(const QTreeWidgetItem &other) const override
  {
    // Both texts are lowercased before the locale's collation, so case does not decide the order.
    // For example, "anna" and "Anna" compare equal, and "bert" still sorts after "Anna".
    return QString::localeAwareCompare(text(0).toLower(), other.text(0).toLower()) < 0;
  }
};

} // namespace

TFBaseDataEdit::TFBaseDataEdit(TBaseData &baseData, const TNameDisplay &display, QWidget *parent)
    : TGvkForm(parent), FBaseData(baseData), FNameDisplay(display)
{
  setObjectName(QStringLiteral("FBaseDataEdit"));
  setWindowTitle(QStringLiteral("Stammdaten bearbeiten"));
  // The widgets must exist before FormLoaded and FillTree. UpdateButtons runs last, so with
  // nothing selected only "Neuer Verein" and "Schliessen" start enabled.
  BuildControls();
  FormLoaded();
  FillTree();
  UpdateButtons();
  // The form is centred on the active window only when there is one; otherwise it keeps its
  // default place.
  if (const QWidget *main = QApplication::activeWindow()) {
    adjustSize();
    move(main->geometry().center() - rect().center());
  }
}

TFBaseDataEdit::~TFBaseDataEdit() = default;

void TFBaseDataEdit::BuildControls()
{
  TrvBaseData = new QTreeWidget(this);
  TrvBaseData->setObjectName(QStringLiteral("TrvBaseData"));
  TrvBaseData->setHeaderHidden(true);
  TrvBaseData->setSelectionBehavior(QAbstractItemView::SelectRows);
  TrvBaseData->setSelectionMode(QAbstractItemView::SingleSelection);
  TrvBaseData->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With sorting on, nodes added later by the commands land in their sorted place through
  // TBaseDataNode's operator<.
  TrvBaseData->setSortingEnabled(true);
  TrvBaseData->sortByColumn(0, Qt::AscendingOrder);
  TrvBaseData->setMinimumSize(360, 360);
  // Lets eventFilter turn Return or Enter in the tree into the edit command.
  TrvBaseData->installEventFilter(this);

  lblBestTimes = new QLabel(QStringLiteral("Bestzeiten:"), this);
  lblBestTimes->setObjectName(QStringLiteral("lblBestTimes"));
  TrvBestTimes = new QTreeWidget(this);
  TrvBestTimes->setObjectName(QStringLiteral("TrvBestTimes"));
  lblBestTimes->setBuddy(TrvBestTimes); // names the table for a screen reader
  TrvBestTimes->setRootIsDecorated(false);
  // Read only, but a keyboard and a screen reader reach its rows.
  TrvBestTimes->setSelectionMode(QAbstractItemView::SingleSelection);
  TrvBestTimes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TrvBestTimes->setHeaderLabels(
      GetLanguage().GetText('E', BestTimesColumnsText).split(QLatin1Char(';')));
  // The table is at least seven text lines tall.
  TrvBestTimes->setMinimumHeight(TrvBestTimes->fontMetrics().height() * 7);

  BNewClub = NewNamedButton(this, QStringLiteral("BNewClub"), QStringLiteral("Neuer Verein"));
  BNewPerson =
      NewNamedButton(this, QStringLiteral("BNewPerson"), QStringLiteral("Neuer Schwimmer"));
  BEdit = NewNamedButton(this, QStringLiteral("BEdit"), QStringLiteral("Bearbeiten"));
  BDelete = NewNamedButton(this, QStringLiteral("BDelete"), QStringLiteral("Löschen"));
  BImport =
      NewNamedButton(this, QStringLiteral("BImport"), QStringLiteral("Schwimmer importieren ..."));
  BClose = NewNamedButton(this, QStringLiteral("BClose"), QStringLiteral("Schliessen"));
  SetCancelButton(BClose);

  auto *buttons = new QVBoxLayout;
  for (QPushButton *button : {BNewClub, BNewPerson, BEdit, BDelete})
    buttons->addWidget(button);
  buttons->addSpacing(12);
  buttons->addWidget(BImport);
  buttons->addStretch(1);
  buttons->addWidget(BClose);
  auto *lists = new QVBoxLayout;
  lists->addWidget(TrvBaseData, 3);
  lists->addWidget(lblBestTimes);
  lists->addWidget(TrvBestTimes, 1);
  auto *layout = new QHBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);

  connect(BNewClub, &QPushButton::clicked, this, &TFBaseDataEdit::BNewClubClick);
  connect(BNewPerson, &QPushButton::clicked, this, &TFBaseDataEdit::BNewPersonClick);
  connect(BEdit, &QPushButton::clicked, this, &TFBaseDataEdit::BEditClick);
  connect(BDelete, &QPushButton::clicked, this, &TFBaseDataEdit::BDeleteClick);
  connect(BImport, &QPushButton::clicked, this, &TFBaseDataEdit::BImportClick);
  connect(BClose, &QPushButton::clicked, this, &TFBaseDataEdit::reject);
  // A double click edits either kind of node, because BEditClick tells clubs from persons by the
  // node's parent.
  connect(TrvBaseData, &QTreeWidget::itemDoubleClicked, this, &TFBaseDataEdit::BEditClick);
  // Both slots run on every selection change, so the buttons and the best times always follow the
  // same node.
  connect(TrvBaseData, &QTreeWidget::itemSelectionChanged, this, &TFBaseDataEdit::UpdateButtons);
  connect(TrvBaseData, &QTreeWidget::itemSelectionChanged, this, &TFBaseDataEdit::ShowBestTimes);
}

void TFBaseDataEdit::FillTree()
{
  // The base data's club list is sorted in place as well, not only the tree.
  FBaseData.SortClubs();
  for (TAqnObject *club : TAqnMembers(FBaseData.Clubs()))
    AddPersonNodes(*AddClubNode(*club), *club);
}

void TFBaseDataEdit::AddPersonNodes(QTreeWidgetItem &clubNode, TAqnObject &club)
{
  // This also reorders the club's persons in the base data, by the name display the form was
  // given.
  TBaseData::SortPersons(club, FNameDisplay);
  for (TAqnObject *person : TAqnMembers(TBaseData::PersonsOf(club)))
    AddPersonNode(clubNode, *person);
}

QTreeWidgetItem *TFBaseDataEdit::AddClubNode(TAqnObject &club)
{
  auto *node = new TBaseDataNode(club, ClubText(club), ClubImage);
  TrvBaseData->addTopLevelItem(node);
  return node;
}

QTreeWidgetItem *TFBaseDataEdit::AddPersonNode(QTreeWidgetItem &clubNode, TAqnObject &person)
{
  auto *node = new TBaseDataNode(person, PersonText(person, true, FNameDisplay), PersonImage);
  clubNode.addChild(node);
  return node;
}

// A null node gives a null element.
TAqnObject *TFBaseDataEdit::ElementOf(const QTreeWidgetItem *node)
{
  return node ? static_cast<TAqnObject *>(node->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

void TFBaseDataEdit::SelectNode(QTreeWidgetItem *node)
{
  TrvBaseData->setCurrentItem(node);
  // The selection, not just the current item, is what SelectedNode, the buttons and the best times
  // read.
  node->setSelected(true);
  TrvBaseData->scrollToItem(node);
}

QTreeWidgetItem *TFBaseDataEdit::SelectedNode() const
{
  const QList<QTreeWidgetItem *> selected = TrvBaseData->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

QTreeWidgetItem *TFBaseDataEdit::SelectedClubNode() const
{
  QTreeWidgetItem *selected = SelectedNode();
  // For a person's node this returns its club's node, for a club's node the node itself, and with
  // nothing selected null.
  return selected && selected->parent() ? selected->parent() : selected;
}

void TFBaseDataEdit::UpdateButtons()
{
  // A new club needs no selection. Every other command needs a club, or a person whose club it
  // uses.
  const bool selected = SelectedNode() != nullptr;
  BNewPerson->setEnabled(selected);
  BEdit->setEnabled(selected);
  BDelete->setEnabled(selected);
  BImport->setEnabled(selected);
}

void TFBaseDataEdit::ShowBestTimes()
{
  TrvBestTimes->clear();
  const QTreeWidgetItem *node = SelectedNode();
  // The tree is two levels deep, so only a node with a parent is a person.
  if (!node || !node->parent())
    return; // a club, or nothing, is selected
  // Without a times store, the table stays empty after the clear above.
  const TTimesStore *store = ProgramTimesStoreIfAny();
  if (!store)
    return;
  const TAqnObject *person = ElementOf(node);
  const TAqnObject *club = ElementOf(node->parent());
  for (const TPersonBest &best : store->BestTimesOf(*person, *club)) {
    auto *row = new QTreeWidgetItem(TrvBestTimes);
    row->setText(0, CourseName(best.Course));
    row->setText(1, EventText(0, DistanceIndex(best.Distance), best.Stroke));
    row->setText(2, ChronToText(best.Best.Time, true).trimmed());
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    row->setText(3, QLocale().toString(best.Best.Date, QLocale::ShortFormat));
    // A meet with a place reads as "Meet, Place"; with an empty place it is the meet name alone.
    row->setText(4, best.Best.Place.isEmpty()
                        ? best.Best.Meet
                        : best.Best.Meet + QStringLiteral(", ") + best.Best.Place);
    row->setToolTip(4, row->text(4)); // a long meet name is cut in a narrow window
  }
  // The last column is not resized to its contents. It keeps the header's stretch, and its tooltip
  // shows the full text.
  for (int column = 0; column < TrvBestTimes->columnCount() - 1; ++column)
    TrvBestTimes->resizeColumnToContents(column);
}

// Runs after every command, including a cancelled one, so the buttons match the selection and the
// keyboard is back in the tree.
void TFBaseDataEdit::Done()
{
  UpdateButtons();
  TrvBaseData->setFocus();
}

void TFBaseDataEdit::BNewClubClick()
{
  TAqnAbstractObject &clubs = FBaseData.Clubs();
  // The club joins the list before the dialog so the dialog edits it in place. On cancel it is
  // removed again and no node is made.
  TAqnObject *club = clubs.Add(std::make_unique<TAqnObject>(aqtCLUB));
  if (EditClubDialog(*club) == mrOk) {
    FBaseData.SetModified();
    TBaseData::PersonsOf(*club);
    SelectNode(AddClubNode(*club));
  } else {
    clubs.Remove(club);
  }
  Done();
}

void TFBaseDataEdit::BNewPersonClick()
{
  QTreeWidgetItem *clubNode = SelectedClubNode();
  if (!clubNode)
    return;
  TAqnObject *club = ElementOf(clubNode);
  TAqnAbstractObject &persons = TBaseData::PersonsOf(*club);
  // As with a new club, the person is added first and removed again if the dialog is not
  // confirmed.
  TAqnObject *person = persons.Add(std::make_unique<TAqnObject>(aqtPERSON));
  if (EditPersonDialog(nullptr, *person, *club, false, FNameDisplay) == mrOk) {
    FBaseData.SetModified();
    SelectNode(AddPersonNode(*clubNode, *person));
  } else {
    persons.Remove(person);
  }
  Done();
}

void TFBaseDataEdit::BEditClick()
{
  QTreeWidgetItem *node = SelectedNode();
  if (!node)
    return;
  TAqnObject *element = ElementOf(node);
  // The node's parent decides the dialog: a person's dialog also gets the club from the parent
  // node.
  const int result =
      node->parent()
          ? EditPersonDialog(nullptr, *element, *ElementOf(node->parent()), false, FNameDisplay)
          : EditClubDialog(*element);
  if (result == mrOk) {
    // The node's text is refreshed only on OK, with the same text builders that filled the tree.
    node->setText(0,
                  node->parent() ? PersonText(*element, true, FNameDisplay) : ClubText(*element));
    FBaseData.SetModified();
  }
  Done();
}

void TFBaseDataEdit::BDeleteClick()
{
  QTreeWidgetItem *node = SelectedNode();
  if (!node)
    return;
  TAqnObject *element = ElementOf(node);
  // A person is removed without asking; a club is removed only after the user confirms.
  if (QTreeWidgetItem *clubNode = node->parent()) {
    TBaseData::PersonsOf(*ElementOf(clubNode)).Remove(element);
  } else {
    if (!AskYesNo(element->GetText(aqtNAME) + QLatin1Char('\n') +
                  GetLanguage().GetText(TextE::DeleteClub))) {
      // On No, neither the base data nor the tree changes.
      Done();
      return;
    }
    FBaseData.Clubs().Remove(element);
  }
  FBaseData.SetModified();
  // The node goes after its element has left the list. Deleting a club's node also deletes its
  // persons' child nodes.
  delete node;
  Done();
}

void TFBaseDataEdit::BImportClick()
{
  QTreeWidgetItem *clubNode = SelectedClubNode();
  if (!clubNode)
    return;
  TAqnObject *club = ElementOf(clubNode);
  // Base persons carry no ids: nothing to hand out for the new ones.
  if (ImportAthletes(*club) == mrOk) {
    FBaseData.SetModified();
    // The import can add persons and change existing ones. The child nodes are therefore rebuilt
    // from the club, which also re-sorts them.
    qDeleteAll(clubNode->takeChildren());
    AddPersonNodes(*clubNode, *club);
    clubNode->setExpanded(true);
    SelectNode(clubNode);
  }
  Done();
}

bool TFBaseDataEdit::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == TrvBaseData && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Return or Enter with no selection is passed on to the base filter unchanged.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && SelectedNode()) {
      BEditClick();
      return true;
    }
  }
  return TGvkForm::eventFilter(watched, event);
}
