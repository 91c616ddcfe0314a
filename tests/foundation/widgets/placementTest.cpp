#include "foundation/gvkIniFiles.h"
#include "foundation/widgets/gvkForm.h"
#include "tests/foundation/widgets/testForms.h"
#include "tests/foundation/widgets/widgetTestHelpers.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const QString Windows = QStringLiteral("Windows");

class TSizeableForm : public TGvkForm
{
public:
  TSizeableForm()
  {
    setObjectName(QStringLiteral("FSizeable"));
    resize(400, 300);
  }
};

class TFixedForm : public TGvkForm
{
public:
  TFixedForm()
  {
    setObjectName(QStringLiteral("FFixed"));
    setFixedSize(300, 200);
  }
};

class PlacementTest : public ::testing::Test
{
protected:
  void SetUp() override { SettingsFile().EraseSection(Windows); }
  void TearDown() override { SettingsFile().EraseSection(Windows); }

  static void Store(const QString &name, const QString &record)
  {
    SettingsFile().WriteString(Windows, name, record);
  }
  static QString Stored(const QString &name)
  {
    return SettingsFile().ReadString(Windows, name, QString());
  }
};

TEST_F(PlacementTest, FormWithoutRecordOpensCentredAndSavesItsLastNormalBounds)
{
  {
    TSizeableForm form;
    form.show();
    EXPECT_EQ(form.geometry(), CenteredBounds(QSize(400, 300), form.ScreenArea()));
    form.setGeometry(50, 60, 420, 310);
  }
  EXPECT_EQ(Stored(QStringLiteral("FSizeable")), QStringLiteral("50,60,420,310,0"));

  TSizeableForm again;
  again.show();
  EXPECT_EQ(again.geometry(), QRect(50, 60, 420, 310));
}

TEST_F(PlacementTest, RecordsOffTheScreenOrMalformedCentreTheForm)
{
  const QString records[] = {
      QStringLiteral("3000,3000,400,300,0"), // far right and below
      QStringLiteral("3000,100,400,300,0"),  // far right only: clamping would leave a strip
      QStringLiteral("-500,100,400,300,0"),  // left of the screen
      QStringLiteral("100,-400,400,300,0"),  // above the screen
      QStringLiteral("abc,100,400,300,0"),   // not a number
      QStringLiteral("100,100,400"),         // too few fields
  };
  for (const QString &record : records) {
    SCOPED_TRACE(record.toStdString());
    Store(QStringLiteral("FSizeable"), record);
    TSizeableForm form;
    form.show();
    EXPECT_EQ(form.geometry(), CenteredBounds(form.size(), form.ScreenArea()));
  }
}

TEST_F(PlacementTest, FixedSizeDialogRestoresOnlyItsPosition)
{
  Store(QStringLiteral("FFixed"), QStringLiteral("100,80,500,350,0"));
  TFixedForm fixed;
  fixed.show();
  EXPECT_EQ(fixed.geometry(), QRect(100, 80, 300, 200));

  Store(QStringLiteral("FSizeable"), QStringLiteral("100,80,500,350,0"));
  TSizeableForm sizeable;
  sizeable.show();
  EXPECT_EQ(sizeable.geometry(), QRect(100, 80, 500, 350));
}

TEST_F(PlacementTest, MaximisedStateIsRestoredAndSavedWithTheNormalBounds)
{
  Store(QStringLiteral("FSizeable"), QStringLiteral("100,80,500,350,2"));
  {
    TSizeableForm form;
    form.show();
    EXPECT_TRUE(form.isMaximized());
  }
  EXPECT_EQ(Stored(QStringLiteral("FSizeable")), QStringLiteral("100,80,500,350,2"));

  {
    TSizeableForm form;
    form.show();
    form.showNormal();
    EXPECT_FALSE(form.isMaximized());
    EXPECT_EQ(form.geometry(), QRect(100, 80, 500, 350));
  }
  EXPECT_EQ(Stored(QStringLiteral("FSizeable")), QStringLiteral("100,80,500,350,0"));
}

TEST_F(PlacementTest, MinimisedRecordOpensTheFormVisible)
{
  Store(QStringLiteral("FSizeable"), QStringLiteral("100,80,500,350,1"));
  TSizeableForm form;
  form.show();
  EXPECT_FALSE(form.isMinimized());
  EXPECT_EQ(form.geometry(), QRect(100, 80, 500, 350));
}

TEST_F(PlacementTest, FormThatWasNeverShownKeepsTheRecord)
{
  Store(QStringLiteral("FSizeable"), QStringLiteral("100,80,500,350,0"));
  {
    TSizeableForm unused;
  }
  EXPECT_EQ(Stored(QStringLiteral("FSizeable")), QStringLiteral("100,80,500,350,0"));
}

TEST_F(PlacementTest, FormWithoutNameIsKeyedByItsClassName)
{
  {
    TFUnnamed form;
    form.resize(200, 100);
    form.show();
    EXPECT_EQ(form.objectName(), QStringLiteral("FUnnamed"));
  }
  EXPECT_FALSE(Stored(QStringLiteral("FUnnamed")).isEmpty());
}

// The main window keeps its record as the dialogs do, under its name, saved when it goes.
TEST_F(PlacementTest, MainWindowWithTheServicesRestoresAndSavesItsRecord)
{
  Store(QStringLiteral("FMain"), QStringLiteral("100,80,500,350,0"));
  {
    TFMainWindow window;
    window.show();
    EXPECT_EQ(window.geometry(), QRect(100, 80, 500, 350));
    window.setGeometry(130, 90, 520, 360);
  }
  EXPECT_EQ(Stored(QStringLiteral("FMain")), QStringLiteral("130,90,520,360,0"));
}

// A click on a label focuses the field it names, in a dialog and in a main window alike.
TEST(FormLabels, AClickOnALabelFocusesItsField)
{
  TFBaseDialog dialog;
  dialog.SetAutoSave(false);
  TFMainWindow window;
  window.Services->SetAutoSave(false);
  const std::pair<QWidget *, std::pair<QLabel *, QLineEdit *>> forms[] = {
      {&dialog, {dialog.lblName, dialog.edtName}}, {&window, {window.lblName, window.edtName}}};
  for (const auto &[form, fields] : forms) {
    SCOPED_TRACE(form->metaObject()->className());
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    fields.second->clearFocus();
    ASSERT_FALSE(fields.second->hasFocus());
    QTest::mouseClick(fields.first, Qt::LeftButton);
    EXPECT_TRUE(fields.second->hasFocus());
    form->hide();
  }
}

TEST_F(PlacementTest, CenterOnScreenReturnsToTheRememberedCentre)
{
  Store(QStringLiteral("FSizeable"), QStringLiteral("100,80,400,300,0"));
  TSizeableForm form;
  form.show();
  form.CenterOnScreen();
  EXPECT_EQ(form.geometry(), CenteredBounds(QSize(400, 300), form.ScreenArea()));
}

TEST(PlacementRules, RestoredBoundsOnA1024By768Screen)
{
  const QRect screen(0, 0, 1024, 768);
  struct TCase
  {
    TGvkPlacement Record;
    bool Sizeable;
    std::optional<QRect> Expected;
  } cases[] = {
      {{3000, 3000, 400, 300, 0}, true, std::nullopt},
      {{100, 50, 400, 300, 0}, true, QRect(100, 50, 400, 300)},
      {{100, 50, 400, 300, 0}, false, QRect(100, 50, 250, 150)},
      {{-5, -8, 400, 300, 0}, true, QRect(0, 0, 400, 300)},        // clamped onto the screen
      {{100, 50, 5000, 5000, 0}, true, QRect(100, 50, 1014, 758)}, // at most screen - 10
      {{100, 740, 400, 300, 0}, true, std::nullopt},               // top > height - 30
      {{100, 50, 0, -3, 0}, true, QRect(100, 50, 250, 150)},       // no usable size: keep own
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(PlacementText(c.Record).toStdString());
    EXPECT_EQ(RestoredBounds(c.Record, QSize(250, 150), screen, c.Sizeable), c.Expected);
  }
  // With the usable area below a panel the rules count from its edge.
  EXPECT_EQ(RestoredBounds({100, 10, 400, 300, 0}, QSize(), QRect(0, 27, 1024, 741), true),
            QRect(100, 27, 400, 300));
}

TEST(PlacementRules, FittedBoundsKeepTheWholeFrameInsideTheScreen)
{
  const QRect screen(0, 27, 683, 357); // 1366 x 768 at 200 %, below a panel
  const QMargins frame(2, 20, 2, 2);
  struct TCase
  {
    QRect Bounds;
    QRect Expected;
  } cases[] = {
      {QRect(100, 80, 400, 200), QRect(100, 80, 400, 200)},    // fits: as it is
      {QRect(-338, -273, 1560, 1200), QRect(2, 47, 679, 335)}, // the main window at 200 %
      {QRect(0, 27, 400, 200), QRect(2, 47, 400, 200)},        // its title bar above the area
      {QRect(500, 300, 400, 200), QRect(281, 182, 400, 200)},  // over the right and bottom
      {QRect(50, 60, 1880, 880), QRect(2, 47, 679, 335)},      // wider and higher
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Bounds.x() << "," << c.Bounds.y() << " "
                                    << c.Bounds.width() << "x" << c.Bounds.height());
    const QRect fitted = FittedBounds(c.Bounds, frame, screen);
    EXPECT_EQ(fitted, c.Expected);
    EXPECT_TRUE(screen.contains(fitted.marginsAdded(frame)));
  }
  // Without a screen there is nothing to fit to.
  EXPECT_EQ(FittedBounds(QRect(5, 5, 3000, 3000), frame, QRect()), QRect(5, 5, 3000, 3000));
  // A form larger than the screen is centred at the screen's size, not beside it.
  EXPECT_EQ(CenteredBounds(QSize(1560, 1200), screen), screen);
  EXPECT_EQ(CenteredBounds(QSize(400, 1200), screen), QRect(141, 27, 400, 357));
}

TEST(PlacementRules, PlacementTextRoundTrip)
{
  const TGvkPlacement placement{-4, 12, 640, 480, 2};
  EXPECT_EQ(PlacementText(placement), QStringLiteral("-4,12,640,480,2"));
  EXPECT_EQ(ParsePlacement(PlacementText(placement)), placement);
  EXPECT_EQ(ParsePlacement(QString()), std::nullopt);
}

TEST(ScreenKeeping, SnapAndKeepInsideTheScreen)
{
  const QRect screen(0, 0, 1024, 768);
  struct TCase
  {
    QRect Bounds;
    bool Maximised, Always, Snap;
    QRect Expected;
  } cases[] = {
      {QRect(15, -12, 300, 200), false, false, true, QRect(0, 0, 300, 200)},
      {QRect(710, 555, 300, 200), false, false, true, QRect(724, 568, 300, 200)}, // right, bottom
      {QRect(300, 300, 300, 200), false, false, true, QRect(300, 300, 300, 200)},
      {QRect(15, 15, 300, 200), true, false, true, QRect(15, 15, 300, 200)}, // maximised
      {QRect(900, 700, 300, 200), false, true, false, QRect(724, 568, 300, 200)},
      {QRect(-50, -40, 300, 200), false, true, false, QRect(0, 0, 300, 200)},
      {QRect(-50, -40, 300, 200), true, true, false, QRect(-50, -40, 300, 200)},
      {QRect(900, 700, 300, 200), false, false, false, QRect(900, 700, 300, 200)},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Bounds.x() << "," << c.Bounds.y());
    EXPECT_EQ(KeptInScreen(c.Bounds, screen, c.Maximised, c.Always, c.Snap), c.Expected);
  }
}

TEST_F(PlacementTest, MovedFormSnapsToTheScreenEdge)
{
  TSizeableForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The frame snaps, not the inner edge: the title bar stays on the screen.
  const QPoint corner = form.ScreenArea().topLeft();
  form.move(corner + QPoint(12, 15));
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry().topLeft() == corner; }, 2000))
      << form.frameGeometry().x() << "," << form.frameGeometry().y();
}

// The frame of a shown form lies inside the usable screen area.
void ExpectInsideTheScreen(const TGvkForm &form)
{
  const QRect screen = form.screen()->availableGeometry();
  // A window manager frames the window after it is mapped; the form then fits again.
  EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(form.frameGeometry()); }, 2000))
      << form.frameGeometry().x() << "," << form.frameGeometry().y() << " "
      << form.frameGeometry().width() << "x" << form.frameGeometry().height() << " on "
      << screen.width() << "x" << screen.height();
}

TEST_F(PlacementTest, FormLargerThanTheScreenOpensInsideIt)
{
  const QString records[] = {
      QString(),                             // no record: centred
      QStringLiteral("-40,-30,5000,4000,0"), // a record from a larger screen
      QStringLiteral("0,0,5000,4000,0"),
  };
  for (const QString &record : records) {
    SCOPED_TRACE(record.toStdString());
    SettingsFile().EraseSection(Windows);
    if (!record.isEmpty())
      Store(QStringLiteral("FSizeable"), record);
    TSizeableForm form;
    form.setMinimumSize(2500, 1800); // as the main window's minimum at 200 % would be
    form.resize(3000, 2000);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ExpectInsideTheScreen(form);
  }
}

// A window that is not a form (Qt's file dialog) is kept inside the screen by the watcher.
TEST_F(PlacementTest, WatchedWindowLargerThanTheScreenOpensInsideIt)
{
  QWidget window;
  new TGvkScreenFit(window);
  const QRect screen = window.screen()->availableGeometry();
  window.setGeometry(screen.x() - 40, screen.y() - 30, screen.width() + 500, screen.height() + 400);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(window.frameGeometry()); }, 2000))
      << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
      << window.frameGeometry().width() << "x" << window.frameGeometry().height();
}

// A form whose content cannot shrink to the screen scrolls it; the buttons below stay in
// reach inside the screen.
TEST_F(PlacementTest, ContentTooLargeForTheScreenScrollsAboveTheButtons)
{
  for (const QSize content : {QSize(200, 3000), QSize(3000, 200), QSize(3000, 3000)}) {
    SCOPED_TRACE(testing::Message() << content.width() << "x" << content.height());
    TSizeableForm form;
    auto *tall = new QLineEdit(&form);
    tall->setMinimumSize(content);
    auto *ok = new QPushButton(QStringLiteral("OK"), &form);
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), &form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(new QLineEdit(&form));
    layout->addWidget(tall, 1);
    layout->addLayout(buttons);
    form.adjustSize();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ExpectInsideTheScreen(form);
    ASSERT_NE(form.ContentScroller(), nullptr);
    EXPECT_TRUE(form.ContentScroller()->isAncestorOf(tall));
    // Too high only: the content keeps its width beside the scroll bar.
    if (content.width() < 800) {
      EXPECT_EQ(form.ContentScroller()->horizontalScrollBar()->maximum(), 0);
    }
    for (QPushButton *button : {ok, cancel}) {
      EXPECT_TRUE(button->isVisible());
      EXPECT_FALSE(form.ContentScroller()->isAncestorOf(button));
      EXPECT_TRUE(form.rect().contains(QRect(button->mapTo(&form, QPoint()), button->size())));
    }
  }
  // A form that fits keeps its layout as it is.
  TSizeableForm small;
  auto *layout = new QVBoxLayout(&small);
  layout->addWidget(new QLineEdit(&small));
  small.show();
  EXPECT_EQ(small.ContentScroller(), nullptr);
}

// A control of the kind the library's edit controls are: it keeps its text in a section.
class TPersistentEdit : public QLineEdit, public IIniPersistent
{
public:
  using QLineEdit::QLineEdit;
  void LoadFromIni(TGvkCustomIniFile &ini, const QString &section) override
  {
    setText(ini.ReadString(section, objectName(), QString()));
  }
  void SaveToIni(TGvkCustomIniFile &ini, const QString &section) override
  {
    ini.WriteString(section, objectName(), text());
  }
};

TEST(FormControls, LoadAndSaveOnlyTheControlsWithTheTag)
{
  TGvkForm form;
  auto *tagged = new TPersistentEdit(&form);
  tagged->setObjectName(QStringLiteral("edtTagged"));
  SetComponentTag(tagged, 101);
  auto *other = new TPersistentEdit(&form);
  other->setObjectName(QStringLiteral("edtOther"));
  auto *plain = new QLineEdit(&form);
  SetComponentTag(plain, 101);

  TGvkMemIniFile ini;
  ini.WriteString(QStringLiteral("main"), QStringLiteral("edtTagged"), QStringLiteral("A"));
  ini.WriteString(QStringLiteral("main"), QStringLiteral("edtOther"), QStringLiteral("B"));
  form.LoadControls(ini, QStringLiteral("main"), 101);
  EXPECT_EQ(tagged->text(), QStringLiteral("A"));
  EXPECT_EQ(other->text(), QString());

  tagged->setText(QStringLiteral("C"));
  other->setText(QStringLiteral("D"));
  form.SaveControls(ini, QStringLiteral("main"), 101);
  EXPECT_EQ(ini.ReadString(QStringLiteral("main"), QStringLiteral("edtTagged"), {}), "C");
  EXPECT_EQ(ini.ReadString(QStringLiteral("main"), QStringLiteral("edtOther"), {}), "B");
}

} // namespace
