#pragma once
// Switches the program's texts to English for one test and back to the screen language
// afterwards, so expected texts do not depend on the machine's locale.
#include "format/swimVocabulary.h"
#include "foundation/gvkLanguage.h"

#include <gtest/gtest.h>

class TEnglishTexts
{
public:
  TEnglishTexts() : FScreen(GetLanguage().Language())
  {
    EXPECT_TRUE(GetLanguage().LoadLanguage(TLanguage::DefaultLanguage, false));
    LoadVocabularyTexts(GetLanguage());
  }
  ~TEnglishTexts()
  {
    GetLanguage().LoadLanguage(FScreen, false);
    LoadVocabularyTexts(GetLanguage());
  }
  TEnglishTexts(const TEnglishTexts &) = delete;
  TEnglishTexts &operator=(const TEnglishTexts &) = delete;

private:
  int FScreen;
};
