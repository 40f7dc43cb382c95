/*
 * Tests the kit's message box and frameless dialogs. The message box statics run their own modal
 * loop, so a ModalDriver created before each call polls the active modal widget every 10 ms from
 * inside that loop, acts on the box once and closes any modal window left after the timeout. The
 * tests then compare the static's return value with what the action recorded: icon, title, text
 * and default button, sizing and clipping, and registration among the themed widgets. Direct tests
 * of MCustomDialog and KytCustomWidget check the painted band against the title bar, the window
 * flags, where content sits and how the title bar's close ends exec.
 */
#include "KytCustomWidget.h"
#include "KytMessageBox.h"
#include "MCustomDialog.h"
#include "ThemeRegistry.h"
#include "TitleWidget.h"
#include "WidgetTestSupport.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Exact colour expected in the title bar's last pixel row, with white one row below.
const QColor kBand(6, 140, 200);
// A box that nobody answers within this time is closed so the test cannot hang.
const int kModalTimeoutMs = 10000;
// Short enough that the box is acted on soon after it shows.
const int kPollIntervalMs = 10;

// Runs action on the message box once it runs modally; closes whatever modal
// window is left when the time is up.
class ModalDriver : public QObject
{
public:
    // Clock and poll start at construction, so the driver must exist before the static call that
    // blocks, and the enclosing test function's scope bounds the polling.
    explicit ModalDriver(std::function<void(KytMessageBox *)> action) : act(std::move(action))
    {
        clock.start();
        connect(&poll, &QTimer::timeout, this, [this] { tick(); });
        poll.start(kPollIntervalMs);
    }
    // Becomes true just before the action runs; tests check it to tell an answered box from a
    // timeout.
    bool acted = false;

private:
    void tick()
    {
        auto *box = qobject_cast<KytMessageBox *>(QApplication::activeModalWidget());
        // Only a visible KytMessageBox counts; other modal windows and hidden boxes leave the
        // driver waiting.
        if (box != nullptr && box->isVisible() && !acted) {
            // Set before act so that an action which spins the event loop, such as one waiting for
            // activation, cannot be re-entered by a nested tick.
            acted = true;
            act(box);
            return;
        }
        // Once acted, ticks only run this check; past the timeout polling stops and the remaining
        // modal window is closed, ending the static's loop.
        if (clock.elapsed() > kModalTimeoutMs) {
            poll.stop();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
    }
    std::function<void(KytMessageBox *)> act;
    QTimer poll;
    QElapsedTimer clock;
};

// On a missing button QVERIFY records the failure and returns from this helper without clicking.
void clickStandardButton(KytMessageBox *box, QMessageBox::StandardButton which)
{
    QAbstractButton *button = box->messageBox()->button(which);
    QVERIFY(button != nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Grabs the whole widget on each call, so a pixel read after a change reflects the repaint at that
// moment.
QColor pixel(QWidget *w, int x, int y)
{
    return w->grab().toImage().pixelColor(x, y);
}

}  // namespace

class TestKytMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answeredFromTimer_data();
    void answeredFromTimer();
    void closingWithoutAnswerGivesZero();
    void enterAnswersTheDefaultButton_data();
    void enterAnswersTheDefaultButton();
    void staticsSetTheIcon_data();
    void staticsSetTheIcon();
    void parentIsNotUsed();
    void nothingClipped_data();
    void nothingClipped();
    void registeredWhileOpen();
    void dialogBandFollowsTheTitleBar();
    void customWidgetKeepsItsBandUntilSetMargins();
    void dialogsAreFramelessDialogs();
    void contentSitsUnderTheTitleBar();
    void titleBarCloseRejectsTheDialog();
};

// Copies the delivered theme and stylesheets so boxes and dialogs are built with them.
void TestKytMessageBox::initTestCase()
{
    WidgetTestSupport::resetSettings();
    QVERIFY(TestEnvironment::copyDelivered("theme"));
    QVERIFY(TestEnvironment::copyDelivered("stylesheet"));
}

void TestKytMessageBox::answeredFromTimer_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("click");
    QTest::newRow("Ok") << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("Yes of Yes/No") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes);
    QTest::newRow("No of Yes/No") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No);
    QTest::newRow("Cancel of Ok/Cancel") << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Cancel);
}

void TestKytMessageBox::answeredFromTimer()
{
    QFETCH(int, buttons);
    QFETCH(int, click);
    // The click value doubles as the expected result, since the static returns the clicked
    // standard button.
    ModalDriver driver([click](KytMessageBox *box) {
        clickStandardButton(box, QMessageBox::StandardButton(click));
    });
    const int result = KytMessageBox::warning(nullptr, "Title", "Text",
                                              QMessageBox::StandardButtons(buttons));
    QVERIFY(driver.acted);
    QCOMPARE(result, click);
}

void TestKytMessageBox::closingWithoutAnswerGivesZero()
{
    ModalDriver driver([](KytMessageBox *box) {
        QTest::mouseClick(box->titleBar()->button(TitleCloseButton), Qt::LeftButton);
    });
    const int result = KytMessageBox::critical(nullptr, "Title", "Text", QMessageBox::Ok | QMessageBox::Cancel);
    QVERIFY(driver.acted);
    // Closing from the title bar without any button gives 0, not one of the offered buttons.
    QCOMPARE(result, 0);
}

void TestKytMessageBox::enterAnswersTheDefaultButton_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("expected");
    QTest::newRow("No of Yes/No") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No)
                                  << int(QMessageBox::No);
    QTest::newRow("Cancel of Ok/Cancel") << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Cancel)
                                         << int(QMessageBox::Cancel);
    QTest::newRow("Yes of Yes/No") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes)
                                   << int(QMessageBox::Yes);
    // With NoButton as default, Ok is expected to answer Enter.
    QTest::newRow("no default: the first") << int(QMessageBox::Ok | QMessageBox::No) << int(QMessageBox::NoButton)
                                           << int(QMessageBox::Ok);
}

// A box asked with a default button answers Enter with that button, and shows
// only that one as the default.
void TestKytMessageBox::enterAnswersTheDefaultButton()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, expected);
    QStringList shownAsDefault;
    ModalDriver driver([&](KytMessageBox *box) {
        box->activateWindow();
        // If the box never becomes active no key is sent, the driver's timeout closes the box, and
        // the result check fails.
        if (!QTest::qWaitForWindowActive(box))
            return;
        // Records each push button flagged as default, so the count check catches two defaults as
        // well as none.
        for (QAbstractButton *button : box->messageBox()->buttons()) {
            auto *push = qobject_cast<QPushButton *>(button);
            if (push != nullptr && push->isDefault())
                shownAsDefault << push->text();
        }
        QWidget *focus = QApplication::focusWidget();
        // Return goes to the focus widget when there is one, as a user's keypress would, else to
        // the box.
        QTest::keyClick(focus != nullptr ? focus : box, Qt::Key_Return);
    });
    const int result = KytMessageBox::question(nullptr, "Title", "Text", QMessageBox::StandardButtons(buttons),
                                               QMessageBox::StandardButton(defaultButton));
    QVERIFY(driver.acted);
    QCOMPARE(result, expected);
    QCOMPARE(shownAsDefault.size(), 1);
}

void TestKytMessageBox::staticsSetTheIcon_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("icon");
    QTest::newRow("critical") << 0 << int(QMessageBox::Critical);
    QTest::newRow("information") << 1 << int(QMessageBox::Information);
    QTest::newRow("question") << 2 << int(QMessageBox::Question);
    QTest::newRow("warning") << 3 << int(QMessageBox::Warning);
    QTest::newRow("no icon") << 4 << int(QMessageBox::NoIcon);
}

void TestKytMessageBox::staticsSetTheIcon()
{
    QFETCH(int, which);
    QFETCH(int, icon);
    // -1 lies outside every icon and button value, so an action that never ran cannot match.
    int seenIcon = -1;
    QString seenTitle, seenText;
    int seenDefault = -1;
    ModalDriver driver([&](KytMessageBox *box) {
        seenIcon = box->messageBox()->icon();
        seenTitle = box->titleBar()->title();
        seenText = box->messageBox()->text();
        seenDefault = box->messageBox()->standardButton(box->messageBox()->defaultButton());
        clickStandardButton(box, QMessageBox::Ok);
    });
    using Function = int (*)(QWidget *, const QString &, const QString &, QMessageBox::StandardButtons,
                             QMessageBox::StandardButton);
    // Order matches the which column of the data rows, 0 critical through 4 noIcon, all sharing
    // one signature.
    const Function functions[] = {&KytMessageBox::critical, &KytMessageBox::information, &KytMessageBox::question,
                                  &KytMessageBox::warning, &KytMessageBox::noIcon};
    // Cancel is passed as default while Ok is clicked, so the result and the default are checked
    // separately.
    const int result = functions[which](nullptr, "The title", "The text", QMessageBox::Ok | QMessageBox::Cancel,
                                        QMessageBox::Cancel);
    QCOMPARE(result, int(QMessageBox::Ok));
    QCOMPARE(seenIcon, icon);
    QCOMPARE(seenTitle, QString("The title"));
    QCOMPARE(seenText, QString("The text"));
    QCOMPARE(seenDefault, int(QMessageBox::Cancel));
}

void TestKytMessageBox::parentIsNotUsed()
{
    QWidget parent;
    // Starts as the passed parent so the comparison fails unless the action saw no parent at all.
    QWidget *seenParent = &parent;
    ModalDriver driver([&](KytMessageBox *box) {
        seenParent = box->parentWidget();
        clickStandardButton(box, QMessageBox::Ok);
    });
    KytMessageBox::critical(&parent, "Title", "Text");
    QCOMPARE(seenParent, static_cast<QWidget *>(nullptr));
}

void TestKytMessageBox::nothingClipped_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("titleBarHeight");  // 0: the delivered sprites decide
    QTest::newRow("short") << "Title" << "Saved." << 0;
    QTest::newRow("title longer than the text") << "Tamsel Finance Live Publisher" << "not primary mic" << 0;
    QTest::newRow("long Chinese text")
        << "Title"
        << QString::fromUtf8("\xe6\x8e\xa8\xe6\xb5\x81\xe5\xa4\xb1\xe8\xb4\xa5\xef\xbc\x8c"
                             "\xe8\xaf\xb7\xe6\xa3\x80\xe6\x9f\xa5\xe7\xbd\x91\xe7\xbb\x9c\xe8\xbf\x9e"
                             "\xe6\x8e\xa5\xe5\x90\x8e\xe9\x87\x8d\xe8\xaf\x95\xe3\x80\x82\n")
               .repeated(4)
        << 0;
    QTest::newRow("a tall title bar") << "Title" << "Text" << 64;
}

void TestKytMessageBox::nothingClipped()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, titleBarHeight);
    QStringList problems;
    QSize dialogSize, boxSize;
    int titleHeight = 0;
    ModalDriver driver([&](KytMessageBox *box) {
        // A positive height enlarges the bar after the box is shown, then longer text makes the
        // box grow, so the checks see the refit rather than the first layout.
        if (titleBarHeight > 0) {
            box->titleBar()->setMinimumHeight(titleBarHeight);
            box->messageBox()->setText(text + "\nand one more line");  // the box grows: a refit
        }
        // Lets the refit and layout finish before sizes are read.
        QApplication::processEvents();
        const QRect inside = box->rect();
        dialogSize = box->size();
        boxSize = box->messageBox()->size();
        titleHeight = box->titleBar()->height();
        // Equal minimum and maximum sizes mean the dialog is fixed at its fitted size.
        if (box->minimumSize() != box->maximumSize())
            problems << "dialog is not of fixed size";
        if (box->messageBox()->geometry().top() < titleHeight)
            problems << "box overlaps the title bar";
        for (QAbstractButton *button : box->messageBox()->buttons()) {
            const QRect r(button->mapTo(box, QPoint(0, 0)), button->size());
            if (!inside.contains(r))
                problems << QString("button %1 clipped").arg(button->text());
        }
        // Hidden labels are skipped, since they cannot appear clipped on screen.
        for (QLabel *label : box->messageBox()->findChildren<QLabel *>()) {
            const QRect r(label->mapTo(box, QPoint(0, 0)), label->size());
            if (label->isVisible() && !inside.contains(r))
                problems << "label clipped";
        }
        const QLabel *titleLabel = box->titleBar()->findChild<QLabel *>("TitleLabel");
        // The title is cut if its text is wider than the label's contents rect or the label lies
        // partly outside the dialog.
        if (titleLabel->fontMetrics().horizontalAdvance(titleLabel->text()) > titleLabel->contentsRect().width()
            || !inside.contains(QRect(titleLabel->mapTo(box, QPoint(0, 0)), titleLabel->size())))
            problems << "title cut";
        clickStandardButton(box, QMessageBox::Ok);
    });
    KytMessageBox::information(nullptr, title, text);
    QVERIFY(driver.acted);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    // The dialog must be exactly the title bar stacked on the message box: a 300 by 120 box under
    // a 40 px bar gives 300 by 160.
    QCOMPARE(dialogSize, QSize(boxSize.width(), boxSize.height() + titleHeight));
    if (titleBarHeight > 0)
        QCOMPARE(titleHeight, titleBarHeight);
}

void TestKytMessageBox::registeredWhileOpen()
{
    // The count of themed widgets must rise by one while the box is open and fall back once the
    // static returns.
    const int before = themedWidgets().size();
    int during = -1;
    ModalDriver driver([&](KytMessageBox *box) {
        during = themedWidgets().size();
        clickStandardButton(box, QMessageBox::Ok);
    });
    KytMessageBox::information(nullptr, "Title", "Text");
    QCOMPARE(during, before + 1);
    QCOMPARE(themedWidgets().size(), before);
}

void TestKytMessageBox::dialogBandFollowsTheTitleBar()
{
    MCustomDialog dialog;
    QLabel *content = new QLabel("content");
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    dialog.setContent(content);
    dialog.resize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const int height = dialog.titleBar()->height();
    // The bar starts at its size hint, whose last row is band colour with white in the row under
    // it.
    QCOMPARE(height, dialog.titleBar()->sizeHint().height());
    QCOMPARE(pixel(&dialog, 150, height - 1), kBand);
    QCOMPARE(pixel(&dialog, 150, height), QColor(Qt::white));

    dialog.titleBar()->setMinimumHeight(height + 20);  // larger sprites, say
    // QTRY_COMPARE waits for the relayout; the band must then follow the new height, ending 20
    // rows lower.
    QTRY_COMPARE(dialog.titleBar()->height(), height + 20);
    QCOMPARE(pixel(&dialog, 150, height + 19), kBand);
    QCOMPARE(pixel(&dialog, 150, height + 20), QColor(Qt::white));
}

void TestKytMessageBox::customWidgetKeepsItsBandUntilSetMargins()
{
    KytCustomWidget widget;
    widget.resize(300, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // The title bar's height at construction (its form's 60), whatever the layout made of it since.
    QCOMPARE(pixel(&widget, 150, 59), kBand);
    QCOMPARE(pixel(&widget, 150, 60), QColor(Qt::white));
    // After setMargins(76, 0, 0) the band ends at row 75 instead, with white from row 76.
    widget.setMargins(76, 0, 0);
    QCOMPARE(pixel(&widget, 150, 75), kBand);
    QCOMPARE(pixel(&widget, 150, 76), QColor(Qt::white));
}

void TestKytMessageBox::dialogsAreFramelessDialogs()
{
    QWidget owner;
    MCustomDialog dialog(&owner);
    KytCustomWidget widget(&owner);
    for (QWidget *w : QList<QWidget *>{&dialog, &widget}) {
        QVERIFY(w->isWindow());
        QCOMPARE(w->windowType(), Qt::Dialog);
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        // Both are separate windows of type Dialog without a system frame, even with an owner, and
        // have a native window before showing.
        QVERIFY(w->internalWinId() != 0);  // the native window exists from the start
    }
    // isVisibleTo the bar checks the buttons' own visibility while the dialog is not shown.
    QVERIFY(dialog.titleBar()->button(TitleCloseButton)->isVisibleTo(dialog.titleBar()));
    QVERIFY(!dialog.titleBar()->button(TitleMinButton)->isVisibleTo(dialog.titleBar()));
}

void TestKytMessageBox::contentSitsUnderTheTitleBar()
{
    MCustomDialog dialog;
    QLabel *content = new QLabel("content");
    dialog.setContent(content);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(content->parentWidget(), static_cast<QWidget *>(&dialog));
    // Content is reparented to the dialog itself and placed directly below the title bar.
    QCOMPARE(content->y(), dialog.titleBar()->height());
}

void TestKytMessageBox::titleBarCloseRejectsTheDialog()
{
    MCustomDialog dialog;
    // A zero timer fires once exec's loop runs, clicking close from inside it.
    QTimer::singleShot(0, &dialog, [&dialog] {
        QTest::mouseClick(dialog.titleBar()->button(TitleCloseButton), Qt::LeftButton);
    });
    // Fallback ends exec with 42 after the timeout, so a close that did nothing fails the
    // comparison instead of hanging.
    QTimer::singleShot(kModalTimeoutMs, &dialog, [&dialog] { dialog.done(42); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
}

OSTRO_WIDGET_TEST_MAIN(TestKytMessageBox)
#include "tst_KytMessageBox.moc"
