// The About dialog as the user sees it: its texts and version, the support link
// opened in the system browser (caught here by a URL handler), OK and the close
// button, and a size that cannot be dragged.

#include "WidgetTestSupport.h"

#include "TitleWidget.h"
#include "VyxAbout.h"
#include "VyxAboutDialog.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>

namespace {

// Finds a child at any depth by object name. qFatal ends the whole test program and names the
// widget, so a renamed widget is reported rather than dereferenced as null.
template <typename T>
T *part(QWidget *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
    if (widget == nullptr)
        qFatal("no widget %s", name);
    return widget;
}

}  // namespace

// Stands in for the system browser.
class BrowserStandIn : public QObject
{
    Q_OBJECT

public:
    // Each URL handed over, in order; the link test counts them to prove one click opened exactly
    // one.
    QList<QUrl> opened;

public slots:
    // This has to be a slot, because QDesktopServices calls the handler by its method name.
    void openUrl(const QUrl &url) { opened << url; }
};

class TestVyxAbout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void showsNameVersionVendorAndSupport();
    void supportLinkOpensInTheBrowserAndDialogStays();
    void okAcceptsAndCloses();
    void closeButtonRejectsAndCloses();
    void sizeCannotBeDragged();

private:
    void clickTheLink(QLabel *label, BrowserStandIn *browser);
};

void TestVyxAbout::init()
{
    // Runs before every test function, so each dialog starts from the settings that resetSettings
    // leaves.
    WidgetTestSupport::resetSettings();
}

void TestVyxAbout::showsNameVersionVendorAndSupport()
{
    VyxAboutDialog dialog;
    dialog.show();
    QCOMPARE(part<QLabel>(&dialog, "label")->text(), QStringLiteral("名称：Tamsel财经直播发布端"));
    QCOMPARE(part<QLabel>(&dialog, "label_2")->text(), QStringLiteral("版本：v1.0"));
    const QString vendor = part<QLabel>(&dialog, "label_3")->text();
    QVERIFY(vendor.startsWith(QStringLiteral("厂商：")));
    // The vendor name is not fixed; the check only requires that some text follows the prefix.
    QVERIFY(vendor.size() > QStringLiteral("厂商：").size());
    const QString support = part<QLabel>(&dialog, "label_4")->text();
    QVERIFY(support.startsWith(QStringLiteral("技术支持：<a href=\"https://")));
    // With openExternalLinks, the label itself passes the link to QDesktopServices::openUrl, which
    // is what the URL handler in the link test catches.
    QVERIFY(part<QLabel>(&dialog, "label_4")->openExternalLinks());
    QVERIFY(!part<QLabel>(&dialog, "labelLogo")->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(part<QPushButton>(&dialog, "pushButtonOk")->text(), QStringLiteral("OK"));
    // The designed 400 x 200, grown where the fonts need more; never resizable.
    QVERIFY(dialog.width() >= 400 && dialog.height() >= 200);
    // Equal minimum and maximum sizes make the window fixed, whatever size the fonts forced.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
}

// Clicks along the label's middle line, as a user moves onto the link text.
void TestVyxAbout::clickTheLink(QLabel *label, BrowserStandIn *browser)
{
    // The scan starts at x = 1 and steps 3 pixels, so a 300-pixel label gets up to 100 tries. It
    // stops at the first click that opens something. The move event comes first so the label knows
    // which link is under the pointer before the click.
    const int y = label->height() / 2;
    for (int x = 1; x < label->width() && browser->opened.isEmpty(); x += 3) {
        const QPoint at(x, y);
        QMouseEvent move(QEvent::MouseMove, at, label->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, at);
    }
}

void TestVyxAbout::supportLinkOpensInTheBrowserAndDialogStays()
{
    BrowserStandIn browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "openUrl");
    VyxAboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *label = part<QLabel>(&dialog, "label_4");

    clickTheLink(label, &browser);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    QCOMPARE(browser.opened.size(), 1);
    QVERIFY(label->text().contains(browser.opened.first().toString()));
    // The opened URL must be both the href and the visible link text just before the closing tag.
    QVERIFY(label->text().endsWith(browser.opened.first().toString() + QStringLiteral("</a>")));
    QVERIFY(dialog.isVisible());
}

void TestVyxAbout::okAcceptsAndCloses()
{
    VyxAboutDialog dialog;
    dialog.show();
    QTest::mouseClick(part<QPushButton>(&dialog, "pushButtonOk"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

void TestVyxAbout::closeButtonRejectsAndCloses()
{
    VyxAboutDialog dialog;
    // A dialog's result starts at 0, which is Rejected, so it is preset to Accepted; a Rejected
    // result afterwards can then only come from the close button.
    dialog.setResult(QDialog::Accepted);
    dialog.show();
    QWidget *close = dialog.titleBar()->button(TitleCloseButton);
    QVERIFY(close != nullptr);
    QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

void TestVyxAbout::sizeCannotBeDragged()
{
    VyxAboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QSize before = dialog.size();
    // This point is 2 pixels inside the bottom-right corner, where a resizable window would take a
    // drag as a resize; the drag goes 80 by 60 pixels.
    const QPoint corner = dialog.mapToGlobal(QPoint(dialog.width() - 2, dialog.height() - 2));
    WidgetTestSupport::press(&dialog, corner);
    WidgetTestSupport::dragTo(&dialog, corner + QPoint(80, 60));
    WidgetTestSupport::release(&dialog, corner + QPoint(80, 60));
    QCOMPARE(dialog.size(), before);
}

OSTRO_WIDGET_TEST_MAIN(TestVyxAbout)
#include "tst_VyxAbout.moc"
