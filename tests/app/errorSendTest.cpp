// The error report form: offered at start while an error file exists, showing exactly what
// would be sent; delete and cancel without the network.
#include "tests/app/editorTestSupport.h"

#include "app/online/gvkErrorSend.h"
#include "platform/gvkErrorFile.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>

namespace {

constexpr char Report[] = "--- 2026-12-13 10:00:00 UTC\nProgram: Quillet 2026.1\nCrash: SIGSEGV\n";

void WriteErrorFile()
{
  QFile file(ErrorFilePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Report);
}

} // namespace

class ErrorSend : public EditorTest
{
protected:
  void SetUp() override
  {
    EditorTest::SetUp();
    WriteErrorFile();
  }
  void TearDown() override
  {
    QFile::remove(ErrorFilePath());
    EditorTest::TearDown();
  }
};

TEST_F(ErrorSend, TheStartOffersTheErrorFileUntilItIsSentOrDeleted)
{
  // Cancel keeps the file for the next start.
  TGvkDialogScript::AnswerForm([](TGvkForm &form) {
    auto &send = dynamic_cast<TGvkFErrorSend &>(form);
    EXPECT_EQ(send.ReportView()->toPlainText(), QString::fromLatin1(Report));
    EXPECT_TRUE(send.ReportView()->isReadOnly());
    EXPECT_TRUE(send.windowTitle() == QStringLiteral("Fehler in Quillet") ||
                send.windowTitle() == QStringLiteral("Error in Quillet"))
        << send.windowTitle().toStdString();
    send.CancelButton()->click();
    return send.result();
  });
  Start();
  EXPECT_EQ(TGvkDialogScript::Pending(), 0);
  EXPECT_TRUE(QFile::exists(ErrorFilePath()));
  Window.reset();

  // Delete removes it unsent; the next start offers nothing.
  TGvkDialogScript::AnswerForm([](TGvkForm &form) {
    dynamic_cast<TGvkFErrorSend &>(form).DeleteButton()->click();
    return form.result();
  });
  Start();
  EXPECT_EQ(TGvkDialogScript::Pending(), 0);
  EXPECT_FALSE(QFile::exists(ErrorFilePath()));
  Window.reset();
  Start(); // a strict script fails here if the form came again
}

TEST_F(ErrorSend, RemarksAreSentWithoutBlankLines)
{
  TGvkFErrorSend send(ErrorFilePath());
  send.RemarksMemo()->setPlainText(QStringLiteral("Opened the sample meet.\n\n   \nThen it closed.\n"));
  EXPECT_EQ(send.Remarks(), QStringLiteral("Opened the sample meet.\r\nThen it closed."));
}
