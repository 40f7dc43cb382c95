// Shows a dialog and a message box as a user sees them (on the test session's X
// display when there is one, else offscreen), with the delivered theme and
// stylesheets and Chinese text, saves each as a PNG next to the test for a look,
// and checks what would look broken: clipped buttons or text, a band that does
// not match the title bar, an unreadable title.

#include "AppStyleSheet.h"
#include "KytMessageBox.h"
#include "MCustomDialog.h"
#include "MToolButton.h"
#include "TitleWidget.h"
#include "WidgetTestSupport.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Colour the checks expect in the title bar's last pixel row, compared exactly.
const QColor kBand(6, 140, 200);
// After this many milliseconds the poll closes whatever modal window is still open, so the test
// cannot stay in the box's event loop.
const int kModalTimeoutMs = 10000;

const QString kTitle = QString::fromUtf8("\xe7\x9b\xb4\xe6\x92\xad\xe8\xae\xbe\xe7\xbd\xae");  // live settings
const QString kMessage = QString::fromUtf8(
    "\xe6\x8e\xa8\xe6\xb5\x81\xe5\xb7\xb2\xe6\x96\xad\xe5\xbc\x80\xef\xbc\x8c\xe6\x98\xaf\xe5\x90\xa6"
    "\xe9\x87\x8d\xe6\x96\xb0\xe8\xbf\x9e\xe6\x8e\xa5\xef\xbc\x9f");  // the stream dropped, reconnect?

// True only when child's whole rectangle, mapped into window's coordinates, lies inside window's
// rect, so sticking out by one pixel on any side counts as clipped; child must be a descendant of
// window.
bool containsRect(const QWidget *window, const QWidget *child)
{
    return window->rect().contains(QRect(child->mapTo(window, QPoint(0, 0)), child->size()));
}

// Counts pixels whose lightness exceeds 240, with both edges of area inclusive, so a 10 by 2 area
// counts at most 20.
int whitePixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y).lightness() > 240;
    return count;
}

// A name with a subdirectory needs that directory made first, as messageBoxLooksRight does for
// screenshots.
QString savePath(const char *name)
{
    return MProgramDir::path() + "/" + name;
}

}  // namespace

class TestKitScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void dialogLooksRight();
    void messageBoxLooksRight_data();
    void messageBoxLooksRight();
};

// Theme and stylesheets are copied before the stylesheet is rebuilt, and the emptiness check fails
// the run if nothing ended up applied.
void TestKitScreenshots::initTestCase()
{
    WidgetTestSupport::resetSettings();
    QVERIFY(TestEnvironment::copyDelivered("theme"));
    QVERIFY(TestEnvironment::copyDelivered("stylesheet"));
    rebuildStyleSheet();
    QVERIFY(!qApp->styleSheet().isEmpty());
}

void TestKitScreenshots::cleanupTestCase()
{
    // Clears the application-wide stylesheet so it does not outlive this test case.
    qApp->setStyleSheet(QString());
}

void TestKitScreenshots::dialogLooksRight()
{
    // A form of Chinese labels, line edits, a checked box and a default OK button at 420 by 260,
    // so the checks see text and layout as the theme sizes them.
    MCustomDialog dialog;
    dialog.setTitle(kTitle);
    QWidget *content = new QWidget;
    QVBoxLayout *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    QFormLayout *form = new QFormLayout;
    form->addRow(QString::fromUtf8("\xe6\x9c\x8d\xe5\x8a\xa1\xe5\x99\xa8\xe5\x9c\xb0\xe5\x9d\x80"),
                 new QLineEdit("rtmp://127.0.0.1/live"));
    form->addRow(QString::fromUtf8("\xe5\xbd\x95\xe5\x88\xb6\xe7\x9b\xae\xe5\xbd\x95"), new QLineEdit("/home/user/Videos"));
    column->addLayout(form);
    QCheckBox *record = new QCheckBox(QString::fromUtf8("\xe5\x90\x8c\xe6\x97\xb6\xe5\xbd\x95\xe5\x88\xb6"));
    record->setChecked(true);
    column->addWidget(record);
    column->addStretch();
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = new QPushButton(QString::fromUtf8("\xe7\xa1\xae\xe5\xae\x9a"));
    ok->setDefault(true);
    QPushButton *cancel = new QPushButton(QString::fromUtf8("\xe5\x8f\x96\xe6\xb6\x88"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    dialog.setContent(content);
    dialog.resize(420, 260);
    dialog.show();
    // Waiting for exposure, then processing events, lets layout and styling settle before the
    // grab.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QApplication::processEvents();

    const QImage shot = dialog.grab().toImage();
    QVERIFY(shot.save(savePath("dialog.png")));

    TitleWidget *bar = dialog.titleBar();
    QCOMPARE(bar->height(), 40);  // the delivered sprites make a 40 px bar, like the main window's band
    // For a 40 px bar this samples rows 39 and 40 at mid-width, band colour above and white below,
    // so a band shorter or taller than the bar fails.
    QCOMPARE(shot.pixelColor(dialog.width() / 2, bar->height() - 1), kBand);
    QCOMPARE(shot.pixelColor(dialog.width() / 2, bar->height()), QColor(Qt::white));
    QLabel *title = bar->findChild<QLabel *>("TitleLabel");
    QVERIFY(containsRect(&dialog, title));
    // The title text is expected to supply more than 20 light pixels within the label's area.
    QVERIFY2(whitePixels(shot, QRect(title->mapTo(&dialog, QPoint(0, 0)), title->size())) > 20,
             "the title is not white on the band");
    QWidget *close = bar->button(TitleCloseButton);
    QVERIFY(containsRect(&dialog, close));
    // Leaves at least two free pixel columns between the close button and the bar's right edge.
    QVERIFY(close->geometry().right() < bar->width() - 2);
    // The failure message names the class of the widget that sticks out.
    for (QWidget *child : content->findChildren<QWidget *>())
        QVERIFY2(containsRect(&dialog, child), qPrintable(child->metaObject()->className()));
    // The default button must be at least 4 px taller than a line of its font.
    QVERIFY(ok->height() >= ok->fontMetrics().height() + 4);
}

void TestKitScreenshots::messageBoxLooksRight_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("picture");
    // The second row's picture goes into the screenshots subdirectory that the test function
    // creates.
    QTest::newRow("Chinese question") << kTitle << kMessage << "messagebox.png";
    QTest::newRow("title longer than the text") << "Tamsel Finance Live Publisher" << "not primary mic"
                                                << "screenshots/messagebox-long-title.png";
}

void TestKitScreenshots::messageBoxLooksRight()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, picture);
    QDir().mkpath(MProgramDir::path() + "/screenshots");
    QStringList problems;
    bool shown = false;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    // question() blocks in a modal loop, so the checks run from this 10 ms timer inside it,
    // finding the box as the active modal widget.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<KytMessageBox *>(QApplication::activeModalWidget());
        // After the one shot, ticks only watch the clock and close any modal window left past the
        // timeout.
        if (box == nullptr || !box->isVisible() || shown) {
            if (clock.elapsed() > kModalTimeoutMs && QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
            return;
        }
        // Set first so a tick delivered during processEvents below does not inspect the box a
        // second time.
        shown = true;
        QApplication::processEvents();
        const QImage shot = box->grab().toImage();
        if (!shot.save(savePath(qPrintable(picture))))
            problems << "could not save the picture";
        if (shot.pixelColor(box->width() / 2, box->titleBar()->height() - 1) != kBand)
            problems << "no band under the title bar";
        for (QWidget *child : box->messageBox()->findChildren<QWidget *>()) {
            if (child->isVisible() && !containsRect(box, child))
                problems << QString("%1 clipped").arg(child->metaObject()->className());
        }
        // The message box part must start at or below the title bar's bottom edge.
        if (box->messageBox()->geometry().top() < box->titleBar()->height())
            problems << "box under the title bar";
        const QLabel *titleLabel = box->titleBar()->findChild<QLabel *>("TitleLabel");
        // Cut means the text's pixel advance is wider than the label's contents rect, as a long
        // title risks.
        if (titleLabel->fontMetrics().horizontalAdvance(titleLabel->text()) > titleLabel->contentsRect().width())
            problems << "title cut";
        // Answering Yes ends the modal loop, which lets question() return the answer checked
        // below.
        box->messageBox()->button(QMessageBox::Yes)->click();
    });
    poll.start(10);
    const int answer = KytMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No,
                                               QMessageBox::Yes);
    // False when no visible message box became the active modal widget before the timeout.
    QVERIFY(shown);
    QCOMPARE(answer, int(QMessageBox::Yes));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
}

OSTRO_WIDGET_DISPLAY_TEST_MAIN(TestKitScreenshots)

#include "tst_KitScreenshots.moc"
