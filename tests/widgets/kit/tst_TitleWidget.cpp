/*
 * Exercises the title bar and its sprite buttons against a fixture theme that is written under the
 * program folder before any test runs. TitleWidget is checked for which buttons a flag mask shows
 * and in what left-to-right order, for button(flag) lookups and clicks, for double-click
 * reporting, and for keeping its title label white after a style-sheet rebuild. MToolButton is
 * checked for how a four-column sprite maps to its normal, hover, pressed and disabled states, and
 * for how the sprite sets the button's size. Every state check reads back through shownColumn,
 * which compares the centre pixel of the shown icon with the fixture's column colours.
 */
#include "AppStyleSheet.h"
#include "MToolButton.h"
#include "TitleWidget.h"
#include "WidgetTestSupport.h"

#include <QLabel>
#include <QSettings>
#include <QSignalSpy>

namespace {

// Fixture sprite: four 10 x 20 columns in colours that say which one shows.
const QColor kColumnColours[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
// Each of the four state columns is this many pixels wide, so the default fixture sprite is 4 * 10
// = 40 by 20 pixels.
const int kColumnWidth = 10;
const int kSpriteHeight = 20;

// Takes the width of one column, not of the whole sprite, so the image is four times as wide as
// the argument. With columnWidth 2 and height 20 it is 8 by 20.
QPixmap fixtureSprite(int columnWidth = kColumnWidth, int height = kSpriteHeight)
{
    // ARGB32 lets setPixelColor store each listed colour exactly, so the centre-pixel comparison
    // in shownColumn can use plain equality.
    QImage image(columnWidth * 4, height, QImage::Format_ARGB32);
    for (int c = 0; c < 4; ++c)
        for (int x = 0; x < columnWidth; ++x)
            for (int y = 0; y < height; ++y)
                image.setPixelColor(c * columnWidth + x, y, kColumnColours[c]);
    return QPixmap::fromImage(image);
}

// The title bar's buttons read their sprites from this theme, so initTestCase must call it before
// any TitleWidget is built. Otherwise the close button shows no fixture colour and shownColumn
// returns -1.
void writeFixtureTheme()
{
    // Writes into the program folder as MProgramDir reports it, so it lands wherever the test
    // support has pointed that folder.
    const QString folder = MProgramDir::path() + "/theme/default";
    QDir().mkpath(folder);
    fixtureSprite().save(folder + "/sprite.png", "PNG");
    QSettings ini(folder + "/default.ini", QSettings::IniFormat);
    // Clearing first drops keys left by an earlier run, so the ini holds exactly these five keys.
    // QSettings writes them out when `ini` goes out of scope.
    ini.clear();
    for (const char *key : {"Main_Title_Close", "Main_Title_Restore", "Main_Title_Min", "Main_Title_Menu",
                            "Main_Title_Skin"})
        ini.setValue(key, "sprite.png");
}

// -1 when the button shows no icon, else the column whose colour it shows.
int shownColumn(const QAbstractButton *button)
{
    // A null icon is the case setStateIcon leaves for out-of-range states, and the case
    // failedSpriteKeepsTheSize checks for.
    if (button->icon().isNull())
        return -1;
    // Renders at the button's icon size, one sprite column, so the centre pixel lies well inside a
    // single solid colour.
    const QImage image = button->icon().pixmap(button->iconSize()).toImage();
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    for (int c = 0; c < 4; ++c)
        if (centre == kColumnColours[c])
            return c;
    // -2 means some icon is shown but its centre matches none of the four fixture colours, so a
    // test can tell a wrong picture apart from no picture.
    return -2;
}

}  // namespace

// Each data-driven slot has a matching _data slot that fills its rows. QtTest runs the test body
// once per row.
class TestTitleWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buttonsShownInOrder_data();
    void buttonsShownInOrder();
    void buttonLookup_data();
    void buttonLookup();
    void spriteStatesFollowTheMouse();
    void disabledButtonKeepsItsDisabledColumn();
    void setStateIconPicksTheColumn_data();
    void setStateIconPicksTheColumn();
    void spriteSizesTheButton_data();
    void spriteSizesTheButton();
    void failedSpriteKeepsTheSize();
    void buttonsEmitClicked_data();
    void buttonsEmitClicked();
    void doubleClickIsReported();
    void titleStaysWhiteAfterRebuild();
    void logoUsesCompiledInSprite();
};

// Both steps run once for the whole class. resetSettings comes first, so the fixture theme is
// written into a fresh settings state.
void TestTitleWidget::initTestCase()
{
    WidgetTestSupport::resetSettings();
    writeFixtureTheme();
}

void TestTitleWidget::buttonsShownInOrder_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("expected");
    // A flags value of -1 skips setButtonFlags, so this row checks the constructor's default mask.
    // 41 = 1 + 8 + 32, which is the min, close and max buttons.
    QTest::newRow("a fresh bar: 41") << -1 << QStringList{"minButton", "maxButton", "closeButton"};
    QTest::newRow("main window: 15") << 15 << QStringList{"skinButton", "menuButton", "minButton", "closeButton"};
    QTest::newRow("dialogs: 8") << 8 << QStringList{"closeButton"};
    QTest::newRow("all six") << 63
                             << QStringList{"helpButton", "skinButton", "menuButton", "minButton", "maxButton",
                                            "closeButton"};
    QTest::newRow("none") << 0 << QStringList();
    // 64 lies outside the six known bits 1 to 32, so no button shows. The logo and title checks
    // below still have to pass.
    QTest::newRow("unknown bit 64") << 64 << QStringList();
}

void TestTitleWidget::buttonsShownInOrder()
{
    QFETCH(int, flags);
    QFETCH(QStringList, expected);
    TitleWidget bar;
    bar.setTitle("Title");
    // Only zero and positive masks are applied. -1 is the row marker for leaving the default in
    // place.
    if (flags >= 0)
        bar.setButtonFlags(flags);
    bar.resize(600, 60);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    QList<MToolButton *> shown;
    // isVisible is only meaningful after show and exposure, which is why the bar is shown before
    // this collection. The logo is also an MToolButton, so it is filtered out here.
    for (MToolButton *button : bar.findChildren<MToolButton *>()) {
        if (button->isVisible() && button->objectName() != "logo")
            shown << button;
    }
    // findChildren returns children in no guaranteed on-screen order, so the buttons are sorted by
    // x to compare their left-to-right order. For mask 15 the result is skin, menu, min, close.
    std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    QStringList names;
    for (QWidget *button : shown)
        names << button->objectName();
    QCOMPARE(names, expected);
    // The logo and the title label show whatever the mask is, including masks 0 and 64.
    QVERIFY(bar.findChild<MToolButton *>("logo")->isVisible());
    QVERIFY(bar.findChild<QLabel *>("TitleLabel")->isVisible());
    QCOMPARE(bar.title(), QString("Title"));
}

void TestTitleWidget::buttonLookup_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("name");
    QTest::newRow("1") << 1 << "minButton";
    QTest::newRow("2") << 2 << "skinButton";
    QTest::newRow("4") << 4 << "menuButton";
    QTest::newRow("8") << 8 << "closeButton";
    QTest::newRow("16") << 16 << "helpButton";
    QTest::newRow("32") << 32 << "maxButton";
    QTest::newRow("0") << 0 << QString();
    // 3 is min plus skin, but button() answers only single bits, so any sum gives nullptr.
    QTest::newRow("a sum, 3") << 3 << QString();
    QTest::newRow("64") << 64 << QString();
}

void TestTitleWidget::buttonLookup()
{
    QFETCH(int, flag);
    QFETCH(QString, name);
    TitleWidget bar;
    // Lookup works on a bar that was never shown, so the buttons exist whatever their visibility.
    QWidget *button = bar.button(flag);
    QCOMPARE(button == nullptr, name.isEmpty());
    if (button != nullptr)
        QCOMPARE(button->objectName(), name);
}

void TestTitleWidget::spriteStatesFollowTheMouse()
{
    TitleWidget bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The close button is present in the default mask (41 includes bit 8), so this cast has a
    // button to work on.
    auto *close = static_cast<MToolButton *>(bar.button(TitleCloseButton));
    QCOMPARE(shownColumn(close), 0);
    WidgetTestSupport::sendEnter(close);
    QCOMPARE(shownColumn(close), 1);
    // Besides changing the sprite column, hovering switches the cursor to a pointing hand. Leaving
    // switches it to an open hand, not back to the arrow.
    QCOMPARE(close->cursor().shape(), Qt::PointingHandCursor);
    QTest::mousePress(close, Qt::LeftButton);
    QCOMPARE(shownColumn(close), 2);
    QTest::mouseRelease(close, Qt::LeftButton);
    QCOMPARE(shownColumn(close), 1);
    WidgetTestSupport::sendLeave(close);
    QCOMPARE(shownColumn(close), 0);
    // Columns run 0 normal, 1 hover, 2 pressed. A release while still hovered returns to 1, and
    // leaving returns to 0.
    QCOMPARE(close->cursor().shape(), Qt::OpenHandCursor);
    // The fade is prepared but never started: the icons switch at once.
    QTest::qWait(300);
    QCOMPARE(shownColumn(close), 0);
}

void TestTitleWidget::disabledButtonKeepsItsDisabledColumn()
{
    MToolButton button;
    button.setSprite(fixtureSprite());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // Disabling must switch to column 3 at once. The events that follow must not move the button
    // off it.
    button.setEnabled(false);
    QCOMPARE(shownColumn(&button), 3);
    WidgetTestSupport::sendEnter(&button);
    QCOMPARE(shownColumn(&button), 3);
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(shownColumn(&button), 3);
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(shownColumn(&button), 3);
    WidgetTestSupport::sendLeave(&button);
    QCOMPARE(shownColumn(&button), 3);
    button.setEnabled(true);
    // Re-enabling while the pointer is already outside returns to the normal column 0.
    QCOMPARE(shownColumn(&button), 0);
}

void TestTitleWidget::setStateIconPicksTheColumn_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("column");
    for (int state = 0; state < 4; ++state)
        QTest::newRow(qPrintable(QString::number(state))) << state << state;
    // Any state outside 0 to 3 clears the icon instead of clamping, which is why shownColumn
    // reports -1.
    QTest::newRow("out of range") << 4 << -1;
    QTest::newRow("negative") << -1 << -1;
}

void TestTitleWidget::setStateIconPicksTheColumn()
{
    QFETCH(int, state);
    QFETCH(int, column);
    MToolButton button;
    button.setSprite(fixtureSprite());
    button.setStateIcon(state);
    // The button is never shown here: setStateIcon must set the icon even on a hidden widget.
    QCOMPARE(shownColumn(&button), column);
}

void TestTitleWidget::spriteSizesTheButton_data()
{
    QTest::addColumn<int>("columnWidth");
    QTest::addColumn<int>("height");
    QTest::addColumn<QSize>("buttonSize");
    // Across the rows, the button measures one column's width plus 3 by the height plus 6. For
    // example, 10 x 20 gives 13 x 26, and 24 x 24 gives 27 x 30.
    QTest::newRow("fixture 40 x 20") << 10 << 20 << QSize(13, 26);
    QTest::newRow("10 wide: columns of 2") << 2 << 20 << QSize(5, 26);  // (10 - 4) / 4 + 4
    QTest::newRow("logo 96 x 24") << 24 << 24 << QSize(27, 30);
}

void TestTitleWidget::spriteSizesTheButton()
{
    QFETCH(int, columnWidth);
    QFETCH(int, height);
    QFETCH(QSize, buttonSize);
    MToolButton button;
    button.setSprite(fixtureSprite(columnWidth, height));
    QCOMPARE(button.size(), buttonSize);
    // The icon size is always one column, the sprite's width divided by four, at the full sprite
    // height.
    QCOMPARE(button.iconSize(), QSize(columnWidth, height));
}

void TestTitleWidget::failedSpriteKeepsTheSize()
{
    MToolButton button;
    // Sets a known size first so the test can show that a null pixmap leaves it alone.
    button.resize(50, 40);
    button.setSprite(QPixmap(MProgramDir::path() + "/no-such-sprite.png"));
    QCOMPARE(button.size(), QSize(50, 40));
    // The missing file yields a null QPixmap, and setSprite then leaves the icon unset.
    QVERIFY(button.icon().isNull());
}

void TestTitleWidget::buttonsEmitClicked_data()
{
    QTest::addColumn<int>("flag");
    for (int flag : {1, 2, 4, 8, 16, 32})
        QTest::newRow(qPrintable(QString::number(flag))) << flag;
}

void TestTitleWidget::buttonsEmitClicked()
{
    QFETCH(int, flag);
    TitleWidget bar;
    bar.setButtonFlags(63);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QList<QSignalSpy *> spies;
    // Spying on all six buttons, not just the clicked one, makes sure a click reaches exactly one
    // button's clicked signal.
    for (int each : {1, 2, 4, 8, 16, 32})
        spies << new QSignalSpy(static_cast<QAbstractButton *>(bar.button(each)), &QAbstractButton::clicked);
    QTest::mouseClick(bar.button(flag), Qt::LeftButton);
    int index = 0;
    for (int each : {1, 2, 4, 8, 16, 32})
        QCOMPARE(spies.at(index++)->count(), each == flag ? 1 : 0);
    // The spies were created with new, so they are deleted here once the comparisons pass.
    qDeleteAll(spies);
}

void TestTitleWidget::doubleClickIsReported()
{
    TitleWidget bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy spy(&bar, &TitleWidget::doubleClicked);
    // (200, 20) is a point on the bar's own surface. The test expects exactly one doubleClicked
    // from one synthetic double click.
    QTest::mouseDClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
    QCOMPARE(spy.count(), 1);
}

void TestTitleWidget::titleStaysWhiteAfterRebuild()
{
    TitleWidget bar;
    QLabel *label = bar.findChild<QLabel *>("TitleLabel");
    const QString white = "color: rgb(255, 255, 255);";
    QCOMPARE(label->styleSheet(), white);
    label->setStyleSheet("color: red;");
    // rebuildStyleSheet must put back the label's own white sheet, overriding the red one set just
    // before.
    rebuildStyleSheet();
    QCOMPARE(label->styleSheet(), white);
    // Clears the application style sheet so tests run after this one start without it.
    qApp->setStyleSheet(QString());
}

void TestTitleWidget::logoUsesCompiledInSprite()
{
    TitleWidget bar;
    auto *logo = bar.findChild<MToolButton *>("logo");
    // The logo's sizes follow the same +3 / +6 rule as the "logo 96 x 24" row, even though no
    // theme key names a logo sprite.
    QCOMPARE(logo->size(), QSize(27, 30));
    QCOMPARE(logo->iconSize(), QSize(24, 24));
    // A non-null icon shows the logo found its sprite without the fixture theme.
    QVERIFY(!logo->icon().isNull());
}

OSTRO_WIDGET_TEST_MAIN(TestTitleWidget)
#include "tst_TitleWidget.moc"
