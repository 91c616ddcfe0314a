/*
 * Provides a file or folder name edit whose trailing button opens the file or folder dialog that
 * matches its type. It also turns "description|patterns" filters into the platform's filter form.
 * ButtonClick runs the BeforeLookup hook, asks the matching dialog, writes the result into the
 * text, remembers the chosen folder in FStartDir and then runs the AfterLookup hook. Names splits
 * the text at ";", and FileCount, FileNames and StartFolderOfText all read that list. GetTexts and
 * SetTexts exchange the hint and the filter with the language file.
 */
#include "foundation/widgets/gvkFileCtrls.h"

#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkButtonImages.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QToolButton>

namespace {

QString ButtonPicture(TFileEditType type)
{
  switch (type) {
  case TFileEditType::fetMultiFile:
    return QStringLiteral("POPUPMFILEBUTTON");
  case TFileEditType::fetDirectory:
    return QStringLiteral("POPUPPATHBUTTON");
  default:
    return QStringLiteral("POPUPFILEBUTTON");
  }
}

} // namespace

QString PlatformFileFilter(const QString &filter)
{
  // Pairs are read two at a time, so a trailing description without patterns is dropped. For
  // example, "HTML|*.htm;*.html" becomes "HTML (*.htm *.html)", while "A (*.a)|*.a" keeps its
  // description as it is.
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts.at(i).trimmed();
    const QString patterns = parts.at(i + 1).trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
    // The platform reads the patterns from the last parentheses of the description.
    filters.append(description.endsWith(QLatin1Char(')'))
                       ? description
                       : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
  }
  return filters.join(QStringLiteral(";;"));
}

TGvkFileEdit::TGvkFileEdit(QWidget *parent) : TGvkEdit(parent)
{
}

void TGvkFileEdit::SetFileEditType(TFileEditType type)
{
  FFileEditType = type;
  // A folder edit takes its start from its text, so an earlier file folder must not linger.
  if (type == TFileEditType::fetDirectory)
    FStartDir.clear();
  if (type == TFileEditType::fetNormal) {
    // FButton is a QPointer, so it reads null after the delete and a later type change creates a
    // new button.
    delete FButton;
    setTextMargins(0, 0, 0, 0);
    return;
  }
  const QIcon picture = ButtonBitmap(ButtonPicture(type));
  // The button and its connection are made once; later calls only change the icon.
  if (!FButton) {
    FButton = NewTrailingButton(*this, QStringLiteral("FileButton"), picture);
    connect(FButton, &QToolButton::clicked, this, &TGvkFileEdit::ButtonClick);
  }
  FButton->setIcon(picture);
  PlaceButton();
}

QString TGvkFileEdit::StartDir() const
{
  if (FStartDir.isEmpty() || FStartDir.endsWith(QLatin1Char('/')))
    return FStartDir;
  // For example, "C:/data" becomes "C:/data/", ready for a name to be appended.
  return FStartDir + QLatin1Char('/');
}

QStringList TGvkFileEdit::Names() const
{
  QStringList names;
  for (const QString &name : Text().split(QLatin1Char(';')))
    if (!name.trimmed().isEmpty())
      names.append(name.trimmed());
  return names;
}

int TGvkFileEdit::FileCount() const
{
  return int(Names().size());
}

QString TGvkFileEdit::FileNames(int index) const
{
  const QStringList names = Names();
  if (index < 0 || index >= names.size())
    return {};
  // A single name is returned as typed, without StartDir. With the text "a.txt; b.txt" and
  // StartDir "/d/", index 1 gives "/d/b.txt".
  return names.size() == 1 ? names.first() : StartDir() + names.at(index);
}

QString TGvkFileEdit::StartFolderOfText() const
{
  // The folder of the text when it exists, else the root folder.
  const QStringList names = Names();
  const QString first =
      names.isEmpty() ? QString() : (names.size() == 1 ? names.first() : FileNames(0));
  const QFileInfo info(first);
  // A relative name has no reliable folder, so it falls back to the root like an empty text.
  if (!first.isEmpty() && info.isAbsolute()) {
    if (info.isDir())
      return info.absoluteFilePath();
    if (info.dir().exists())
      return info.absolutePath();
  }
  return QDir::rootPath();
}

void TGvkFileEdit::ButtonClick()
{
  bool showSelection = true;
  if (BeforeLookup())
    BeforeLookup()(*this, false, showSelection);
  // When showSelection is false after the hook, no dialog opens, AfterLookup is skipped and the
  // selection is left alone.
  if (!showSelection)
    return;
  const QString caption = toolTip();
  const QString filter = PlatformFileFilter(FFilter);
  const QString folder = StartFolderOfText();
  if (FFileEditType == TFileEditType::fetDirectory) {
    const QString chosen = AskFolderName(GetLanguage().GetText(TextG::ChooseFolder), folder);
    if (!chosen.isEmpty())
      SetText(QDir::toNativeSeparators(chosen));
  } else {
    QStringList chosen;
    // The save and open dialogs get the typed path only when it is one absolute name; otherwise
    // they get the folder.
    const QString proposed =
        FileCount() == 1 && QFileInfo(Text().trimmed()).isAbsolute() ? Text().trimmed() : folder;
    if (FFileEditType == TFileEditType::fetWriteFile) {
      const QString name = AskSaveFileName(caption, proposed, filter);
      if (!name.isEmpty())
        chosen.append(name);
    } else if (FFileEditType == TFileEditType::fetMultiFile) {
      chosen = AskOpenFileNames(caption, folder, filter);
    } else {
      const QString name = AskOpenFileName(caption, proposed, filter);
      if (!name.isEmpty())
        chosen.append(name);
    }
    if (!chosen.isEmpty()) {
      // The folder of the first chosen file becomes StartDir, which FileNames later prefixes to
      // each relative name.
      FStartDir = QFileInfo(chosen.first()).absolutePath();
      if (chosen.size() == 1) {
        SetText(chosen.first());
      } else {
        // Several files are written relative to that folder, so "/d/a.txt" and "/d/b.txt" become
        // "a.txt; b.txt".
        const QDir start(FStartDir);
        QStringList relative;
        for (const QString &name : chosen)
          relative.append(start.relativeFilePath(name));
        SetText(relative.join(QStringLiteral("; ")));
      }
    }
  }
  if (AfterLookup())
    AfterLookup()(*this, false);
  selectAll();
}

void TGvkFileEdit::PlaceButton()
{
  if (FButton)
    PlaceTrailingButton(*this, *FButton, 0);
}

void TGvkFileEdit::resizeEvent(QResizeEvent *event)
{
  TGvkEdit::resizeEvent(event);
  PlaceButton();
}

void TGvkFileEdit::changeEvent(QEvent *event)
{
  TGvkEdit::changeEvent(event);
  // The button's placement is redone when the edit's enabled or read-only state changes.
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange)
    PlaceButton();
}

QString TGvkFileEdit::GetTexts() const
{
  // "." marks an empty hint, since SetTexts ignores a hint line of ".".
  QString text = toolTip().isEmpty() ? QStringLiteral(".") : toolTip();
  if (!FFilter.isEmpty())
    text += CrLf + FFilter;
  return text;
}

void TGvkFileEdit::SetTexts(const QStringList &lines, int first, int count)
{
  const QString hint = LanguageLine(lines, first);
  if (hint != QLatin1String("."))
    SetControlHint(*this, hint);
  // The filter line is read only when the entry has a second line; otherwise the current filter
  // stays.
  if (count >= 2)
    FFilter = LanguageLine(lines, first + 1);
}
