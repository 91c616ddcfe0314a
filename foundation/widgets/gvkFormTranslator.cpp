/*
 * Translates forms from the form sections of a language and writes their texts out in the same
 * layout. TranslateForm walks the form's meta-object chain base first, looks up one section per
 * class name, sets the window title and passes each component block to ApplyTexts. ApplyTexts
 * either hands the block to ILanguageTexts or picks a treatment by the component's class;
 * ExportedTexts uses the same treatments in reverse, with "." for an empty first line and CR LF
 * between lines. FormLanguage keeps a single connection to the current language's
 * TranslateOpenForms signal, so loading with apply retranslates every loaded form.
 */
#include "foundation/widgets/gvkFormTranslator.h"

#include "foundation/gvkErrors.h"
#include "foundation/gvkFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkAccelerators.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkCaptions.h"
#include "foundation/widgets/gvkFormServices.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Chosen is null while the forms use GetLanguage(); Connected is the language whose signal
// Connection is tied to.
struct TFormLanguage
{
  TLanguage *Chosen = nullptr;
  TLanguage *Connected = nullptr;
  QMetaObject::Connection Connection;
};

// A function-local static, created on first use and shared by every caller in this file.
TFormLanguage &FormLanguageState()
{
  static TFormLanguage state;
  return state;
}

// Keeps the open forms in step with the form language.
void Follow(TLanguage &language)
{
  TFormLanguage &state = FormLanguageState();
  // Already connected to this language: a second connection would translate each form twice per
  // signal.
  if (state.Connected == &language)
    return;
  // The old connection goes before the new one is made, so at most one language drives the open
  // forms.
  QObject::disconnect(state.Connection);
  // The language is also the context object, so the connection ends when that language object is
  // destroyed.
  state.Connection = QObject::connect(&language, &TLanguage::TranslateOpenForms, &language,
                                      [&language] { TranslateOpenForms(language); });
  state.Connected = &language;
}

// The hint of a control is its tool tip and its status tip.
void SetHint(QObject &component, const QString &hint)
{
  if (auto *widget = qobject_cast<QWidget *>(&component)) {
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
  } else if (auto *action = qobject_cast<QAction *>(&component)) {
    action->setToolTip(hint);
    action->setStatusTip(hint);
  }
}

// A widget answers with its tool tip, an action with its status tip.
QString HintOf(const QObject &component)
{
  if (const auto *widget = qobject_cast<const QWidget *>(&component))
    return widget->toolTip();
  if (const auto *action = qobject_cast<const QAction *>(&component))
    return action->statusTip(); // its tool tip falls back to the caption
  return QString();
}

// The class-based treatments, decided by the component's own class first.
enum class TTreatment
{
  Captioned, // label, button, group box, menu item: caption, then hint
  TabSheet,  // caption only
  List,      // combo box, list box: hint, then the items
  Memo,      // hint, then the lines of the text
  Hint,      // any other control
  None       // not a control
};

// The tab page test comes first, so a page of a tab widget gets only its caption, whatever its own
// class.
TTreatment TreatmentOf(const QObject &component)
{
  if (TabWidgetOfPage(component))
    return TTreatment::TabSheet;
  if (qobject_cast<const QLabel *>(&component) || qobject_cast<const QPushButton *>(&component) ||
      qobject_cast<const QGroupBox *>(&component) || qobject_cast<const QAction *>(&component) ||
      qobject_cast<const QMenu *>(&component))
    return TTreatment::Captioned;
  if (qobject_cast<const QComboBox *>(&component) || qobject_cast<const QListWidget *>(&component))
    return TTreatment::List;
  if (qobject_cast<const QPlainTextEdit *>(&component) ||
      qobject_cast<const QTextEdit *>(&component))
    return TTreatment::Memo;
  if (qobject_cast<const QWidget *>(&component))
    return TTreatment::Hint;
  return TTreatment::None;
}

QStringList ListItems(const QObject &component)
{
  QStringList items;
  if (const auto *combo = qobject_cast<const QComboBox *>(&component))
    for (int i = 0; i < combo->count(); ++i)
      items.append(combo->itemText(i));
  else if (const auto *list = qobject_cast<const QListWidget *>(&component))
    for (int i = 0; i < list->count(); ++i)
      items.append(list->item(i)->text());
  return items;
}

void SetListItems(QObject &component, const QStringList &items)
{
  if (auto *combo = qobject_cast<QComboBox *>(&component)) {
    // The selection is kept by position. For example, row 4 selected and 3 new items gives -1, and
    // -1 stays -1.
    const int selected = combo->currentIndex();
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(selected < combo->count() ? selected : -1);
  } else if (auto *list = qobject_cast<QListWidget *>(&component)) {
    const int selected = list->currentRow();
    list->clear();
    list->addItems(items);
    list->setCurrentRow(selected < list->count() ? selected : -1);
  }
}

QString MemoText(const QObject &component)
{
  if (const auto *plain = qobject_cast<const QPlainTextEdit *>(&component))
    return plain->toPlainText();
  if (const auto *rich = qobject_cast<const QTextEdit *>(&component))
    return rich->toPlainText();
  return QString();
}

void SetMemoText(QObject &component, const QString &text)
{
  if (auto *plain = qobject_cast<QPlainTextEdit *>(&component))
    plain->setPlainText(text);
  else if (auto *rich = qobject_cast<QTextEdit *>(&component))
    rich->setPlainText(text);
}

// A text joined with CR LF, as the export files hold them.
QString WithHint(const QString &first, const QString &hint)
{
  // With an empty hint the first line stands alone, so no empty line follows it.
  return hint.isEmpty() ? first : first + CrLf + hint;
}

// A tool button showing a default action takes its texts from that action, so the button itself is
// neither exported nor given a hint.
bool HasAction(const QObject &component)
{
  const auto *tool = qobject_cast<const QToolButton *>(&component);
  return tool && tool->defaultAction();
}

// "OK", and any text without an ASCII letter (empty, "...", "12"), is left out of the export.
bool IsWorthExporting(const QString &text)
{
  if (text == QLatin1String("OK"))
    return false;
  for (const QChar c : text)
    if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
        (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
      return true;
  return false;
}

// The form's components that a language file can address: named, and not Qt's own parts.
QList<QObject *> NamedComponents(const QWidget &form)
{
  // findChildren searches recursively, so nested widgets, actions and menus are all included.
  QList<QObject *> components;
  for (QObject *component : form.findChildren<QObject *>())
    if (!component->objectName().isEmpty() &&
        !component->objectName().startsWith(QLatin1String("qt_")))
      components.append(component);
  return components;
}

// Qt names a field after the label it is the buddy of, but not a list, table or tree: a
// screen reader would meet it nameless. A form's only view without a label is what the form
// is about, and is named after the form's title.
void NameViewsAfterLabels(QWidget &form)
{
  // Every item view starts out as unlabelled. A view that a label has as its buddy is named from
  // the label's text, without its accelerator marker, and leaves the list.
  QList<QAbstractItemView *> unlabelled = form.findChildren<QAbstractItemView *>();
  for (const QLabel *label : form.findChildren<QLabel *>())
    if (auto *view = qobject_cast<QAbstractItemView *>(label->buddy())) {
      view->setAccessibleName(WithoutAccelerator(label->text()).trimmed());
      unlabelled.removeAll(view);
    }
  // A combo box's pop-up list is a window of its own, read with its combo box; the head of a
  // table or tree is a part of it.
  unlabelled.removeIf([&form](const QAbstractItemView *view) {
    return view->window() != &form || qobject_cast<const QHeaderView *>(view);
  });
  // This property marks a name taken from the title, so a later translation replaces it with the
  // new title, while a name set any other way is kept.
  constexpr char NamedByTitle[] = "gvkNamedByTitle"; // renamed when the language changes
  // With no unlabelled view, or with several, none is named after the title.
  if (unlabelled.size() != 1)
    return;
  QAbstractItemView &view = *unlabelled.first();
  if (view.accessibleName().isEmpty() || view.property(NamedByTitle).toBool()) {
    view.setAccessibleName(form.windowTitle());
    view.setProperty(NamedByTitle, true);
  }
}

// Qt's classes (QDialog, QMainWindow, QWidget) end a form's class chain: no language file
// has texts for them.
bool IsPlatformClass(const QMetaObject &meta)
{
  // Any class whose name begins with 'Q' ends the walk, with no exceptions.
  return meta.className()[0] == 'Q';
}

} // namespace

TLanguage &FormLanguage()
{
  // Chosen wins when set. Every call also makes sure the forms follow the returned language.
  TLanguage &language = FormLanguageState().Chosen ? *FormLanguageState().Chosen : GetLanguage();
  Follow(language);
  return language;
}

void SetFormLanguage(TLanguage *language)
{
  FormLanguageState().Chosen = language;
  // Calling FormLanguage reconnects the signal to the new language at once, not at the next
  // translation.
  FormLanguage();
}

void TranslateForm(QWidget &form)
{
  TranslateForm(form, FormLanguage());
}

void TranslateForm(QWidget &form, const TLanguage &language)
{
  // Base first: the sections of the ancestors, then the form's own class.
  QList<const QMetaObject *> chain;
  // Prepending gives base first. For example, TFEditor : TGvkForm : QDialog gives [TGvkForm,
  // TFEditor], and QDialog stops the walk.
  for (const QMetaObject *meta = form.metaObject(); meta && !IsPlatformClass(*meta);
       meta = meta->superClass())
    chain.prepend(meta);
  for (const QMetaObject *meta : chain) {
    const auto section = language.FindSection(QString::fromLatin1(meta->className()));
    // A missing section, or one without a start or without lines, is skipped without touching the
    // form.
    if (!section || section->Start <= 0 || section->Count <= 0)
      continue;
    if (const auto caption = language.FormCaption(*section))
      form.setWindowTitle(*caption);
    for (const TLanguageBlock &block : language.ComponentBlocks(*section))
      if (QObject *component = form.findChild<QObject *>(block.Component))
        ApplyTexts(*component, language, block);
  }
  // Runs after every section, so labels and the title already hold their translated texts.
  NameViewsAfterLabels(form);
}

void ApplyTexts(QObject &component, const TLanguage &language, const TLanguageBlock &block)
{
  // ILanguageTexts gets the whole line list, its first index and count, and runs even for a count
  // of 0.
  if (auto *texts = dynamic_cast<ILanguageTexts *>(&component)) {
    texts->SetTexts(language.Lines(), block.First, block.Count);
    return;
  }
  if (block.Count < 1)
    return;
  const QString first = language.Line(block.First);
  QStringList rest;
  for (int i = 1; i < block.Count; ++i)
    rest.append(language.Line(block.First + i));
  switch (TreatmentOf(component)) {
  case TTreatment::Captioned:
    SetCaption(component, first);
    // Only the second line becomes the hint; any further lines are ignored.
    if (block.Count >= 2)
      SetHint(component, rest.first());
    break;
  case TTreatment::TabSheet:
    SetCaption(component, first);
    break;
  case TTreatment::List:
    // "." is the export's mark for no hint; here it leaves the current hint as it is.
    if (first != QLatin1String("."))
      SetHint(component, first);
    // A one-line block clears the list, since rest is then empty.
    SetListItems(component, rest);
    break;
  case TTreatment::Memo:
    if (first != QLatin1String("."))
      SetHint(component, first);
    SetMemoText(component, rest.join(QLatin1Char('\n')));
    break;
  case TTreatment::Hint:
    SetHint(component, first);
    break;
  case TTreatment::None:
    break;
  }
}

void TranslateOpenForms(const TLanguage &language)
{
  // Every widget of the application is tried. Only those with form services that are already
  // loaded are translated, so a form still being built is left alone.
  for (QWidget *widget : QApplication::allWidgets()) {
    TGvkFormServices *form = TGvkFormServices::Of(*widget);
    if (!form || !form->IsFormLoaded())
      continue;
    TranslateForm(*widget, language);
    if (form->AutoAccelerators())
      AssignAccelerators(*widget);
  }
}

QString ExportedTexts(const QObject &component)
{
  if (const auto *texts = dynamic_cast<const ILanguageTexts *>(&component))
    return texts->GetTexts();
  const QString hint = HintOf(component);
  switch (TreatmentOf(component)) {
  case TTreatment::Captioned: {
    if (HasAction(component))
      return QString();
    if (const auto *action = qobject_cast<const QAction *>(&component))
      if (action->isSeparator() || action->text() == QLatin1String("-"))
        return QString();
    const QString caption = CaptionOf(component);
    // A "." keeps the hint on the second line when the caption is empty. With both empty the
    // result is empty and is not exported.
    return WithHint(caption.isEmpty() && !hint.isEmpty() ? QStringLiteral(".") : caption, hint);
  }
  case TTreatment::TabSheet:
    return QString();
  case TTreatment::List: {
    // For example, no hint and items A and B give ".", A, B on three lines.
    QString text = hint.isEmpty() ? QStringLiteral(".") : hint;
    for (const QString &item : ListItems(component))
      text += CrLf + item;
    return text;
  }
  case TTreatment::Memo: {
    const QString memo = MemoText(component);
    // An empty memo without a hint exports nothing rather than a lone ".".
    if (hint.isEmpty() && memo.isEmpty())
      return QString();
    QString lines = memo;
    // The memo's line breaks become CR LF, the separator the export files use.
    lines.replace(QLatin1Char('\n'), CrLf);
    return (hint.isEmpty() ? QStringLiteral(".") : hint) + CrLf + lines;
  }
  case TTreatment::Hint:
    return HasAction(component) ? QString() : hint;
  case TTreatment::None:
    return QString();
  }
  return QString();
}

bool ExportFormTexts(const QWidget &form, const TLanguage &language)
{
  const QString className = QString::fromLatin1(form.metaObject()->className());
  // For example, prefix P and class TFEditor give PTFEditor.txt. Only the form's own class names
  // the file, though it holds every named child, including those an ancestor creates.
  const QString fileName = language.ExportPrefix() + className + QStringLiteral(".txt");
  // The file already exists, so the class was exported before and the file is left unchanged.
  if (QFileInfo::exists(fileName))
    return false;
  // The layout is a "[class]" line, then the title or ".", then for each component a ".@name" line
  // followed by its text lines.
  QString text = QLatin1Char('[') + className + QLatin1Char(']') + CrLf;
  text += (form.windowTitle().isEmpty() ? QStringLiteral(".") : form.windowTitle()) + CrLf;
  for (const QObject *component : NamedComponents(form)) {
    const QString texts = ExportedTexts(*component);
    if (IsWorthExporting(texts))
      text += QStringLiteral(".@") + component->objectName() + CrLf + texts + CrLf;
  }
  // WriteFileAtomically reports success with an empty reason; anything else becomes an
  // EGvkFileError.
  if (const QString reason = WriteFileAtomically(fileName, text.toUtf8()); !reason.isEmpty())
    throw EGvkFileError(
        QStringLiteral("The form texts cannot be written to %1: %2").arg(fileName, reason));
  return true;
}
