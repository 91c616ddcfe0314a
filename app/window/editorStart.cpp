#include "app/window/editor.h"

#include "format/swimVocabulary.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkGorvikScreen.h"
#include "foundation/widgets/gvkLangSelect.h"
#include "foundation/widgets/gvkWinX.h"

void PrepareProgramStart(const QString &firstArgument)
{
  PushCursor(Qt::BusyCursor); // the main window's first showing resets it
  // The language manager falls back to English ("uk") whenever a language has no file.
  TLanguage &language = GetLanguage();
  ShowLanguageSelect(language, false, false);
  LoadVocabularyTexts(language);
  GetSystemX().ShowStartupScreen<TGvkFGorvikScreen>(2.0);
  if (firstArgument.startsWith(QLatin1Char('$')))
    language.SetExportPrefix(firstArgument.mid(1));
  SetApplicationTitle(QStringLiteral("Marovia Quillet"));
}
