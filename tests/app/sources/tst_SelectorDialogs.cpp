/*
 * Drives the source-choosing dialogs and VyxAddSource's ask functions the way a user would, by
 * scheduling an answer before the blocking call that opens a modal dialog. answerWhenShown polls
 * for the active modal widget of the wanted type and runs the answer inside the nested event loop
 * that exec() spins. If no matching modal appears within five seconds, it closes whatever modal is
 * up, so a stuck test still returns. Data-driven rows cover the dialog buttons and keys, blank
 * addresses, capture intervals derived from the fps setting, and the translation catalogues.
 */
#include "WidgetTestSupport.h"

#include "CapturedLog.h"
#include "VyxLog.h"
#include "FileChooser.h"
#include "KytMessageBox.h"
#include "TitleWidget.h"
#include "VyxAddSource.h"
#include "VyxCameraSelectorDialog.h"
#include "VyxMediaSelectorDialog.h"
#include "VyxNetStreamSource.h"
#include "VyxPictureSource.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <functional>

// The camera and address dialogs and the add-source questions, answered the way a
// user would: buttons clicked, text typed, keys pressed, while the dialog runs modal.
class tst_SelectorDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cameraDialogShowsTheForm();
    void cameraDialogButtons_data();
    void cameraDialogButtons();
    void cameraAcceptedWithEmptyListAddsNothing();
    void addressDialogKeepsWhatWasTyped();
    void addressDialogRejects_data();
    void addressDialogRejects();
    void blankAddressIsRefusedWithMessage_data();
    void blankAddressIsRefusedWithMessage();
    void addressIsTrimmedForTheSource();
    void pictureChosenThroughTheFileChooser();
    void cancelledFileChoosersAddNothing();
    void captureIntervals_data();
    void captureIntervals();
    void chineseCatalogues_data();
    void chineseCatalogues();
};

namespace {

// Upper bound on the wait for a modal dialog. After it, the fallback in answerWhenShown closes the
// active modal so that exec() returns instead of hanging the run.
const int kAnswerTimeoutMs = 5000;

// Runs `answer` on the modal dialog of type T once it is shown.
template <typename T>
void answerWhenShown(std::function<void(T *)> answer)
{
    // The timer must exist before the blocking exec() call, so that it fires from inside the
    // dialog's nested event loop. It deletes itself once it has answered or timed out.
    auto *poll = new QTimer;
    poll->setInterval(10);
    // The lambda outlives answerWhenShown, so answer is copied into it. Anything the answer
    // captures by reference stays valid only because the test is blocked in exec() until it runs.
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        // A modal of another type, or one not yet visible, is skipped. A nested answer for a
        // message box therefore waits while the address dialog is still the active modal.
        if (dialog == nullptr || !dialog->isVisible())
            return;
        // The timer is stopped before answer runs because the answer's clicks can open another
        // modal and spin a nested loop. A timer still running would fire again there and answer a
        // second time.
        poll->stop();
        poll->deleteLater();
        answer(dialog);
    });
    poll->start();
    // poll is the context object here, so once poll has been deleted after a successful answer,
    // this single shot is dropped. Otherwise it gives up and closes whatever modal is active.
    QTimer::singleShot(kAnswerTimeoutMs, poll, [poll] {
        poll->stop();
        poll->deleteLater();
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
}

// Joins every label text in the title bar, in findChildren order, with no separator. The tests
// compare the result against the whole title.
QString titleText(MCustomDialog *dialog)
{
    QStringList texts;
    for (QLabel *label : dialog->titleBar()->findChildren<QLabel *>())
        texts << label->text();
    return texts.join(QString());
}

// Searches all descendants by object name and returns nullptr when nothing matches.
QPushButton *button(QWidget *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

// If either copy fails, initTestCase fails and QtTest runs none of the tests.
void tst_SelectorDialogs::initTestCase()
{
    QVERIFY(TestEnvironment::copyDelivered("theme"));
    QVERIFY(TestEnvironment::copyDelivered("stylesheet"));
}

void tst_SelectorDialogs::init()
{
    // Settings are reset before each test so that an fps value written by one captureIntervals row
    // does not leak into the next. The "absent" row depends on this.
    WidgetTestSupport::resetSettings();
    setFileChooser(nullptr);
}

void tst_SelectorDialogs::cameraDialogShowsTheForm()
{
    VyxCameraSelectorDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.size(), QSize(320, 120));
    QCOMPARE(titleText(&dialog), QStringLiteral("add camera"));
    QCOMPARE(dialog.findChild<QLabel *>("label")->text(), QStringLiteral("Camera:"));
    QCOMPARE(button(&dialog, "okBtn")->text(), QStringLiteral("OK"));
    QCOMPARE(button(&dialog, "cancelBtn")->text(), QStringLiteral("Cancel"));
}

void tst_SelectorDialogs::cameraDialogButtons_data()
{
    // The "how" column holds a button's object name or one of the words "escape" or "close", which
    // the answer handles itself.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << "okBtn" << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "cancelBtn" << int(QDialog::Rejected);
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("title bar close") << "close" << int(QDialog::Rejected);
}

void tst_SelectorDialogs::cameraDialogButtons()
{
    QFETCH(QString, how);
    // The answer is scheduled before the dialog exists and runs once exec() below shows it modal.
    // how is captured by value.
    answerWhenShown<VyxCameraSelectorDialog>([how](VyxCameraSelectorDialog *dialog) {
        if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            QTest::mouseClick(dialog->titleBar()->button(TitleCloseButton), Qt::LeftButton);
        else
            QTest::mouseClick(button(dialog, how.toLatin1().constData()), Qt::LeftButton);
    });
    VyxCameraSelectorDialog dialog;
    // Compares exec()'s return value against the row's result column.
    QTEST(dialog.exec(), "result");
}

// The test machine lists no camera: the box is empty, and the add-camera question
// says so instead of offering the empty list, and yields nothing (not OpenCV's
// "any camera").
void tst_SelectorDialogs::cameraAcceptedWithEmptyListAddsNothing()
{
    {
        // The probe dialog lives in its own scope, so it is destroyed before askCamera opens a
        // dialog of its own.
        VyxCameraSelectorDialog dialog;
        if (dialog.findChild<QComboBox *>("camera")->count() != 0)
            QSKIP("this machine has a camera");
        // With the combo box empty, the index is -1 and the device name is an empty string.
        QCOMPARE(dialog.cameraIndex(), -1);
        QCOMPARE(dialog.deviceName(), QString());
    }
    QString told;
    answerWhenShown<KytMessageBox>([&told](KytMessageBox *box) {
        told = box->messageBox()->text();
        box->messageBox()->button(QMessageBox::Ok)->click();
    });
    // With no camera, askCamera shows the message box answered above and returns nullptr.
    QCOMPARE(VyxAddSource::askCamera(nullptr), nullptr);
    QCOMPARE(told, QStringLiteral("No camera was found on this computer."));
}

// The cursor starts in the address field; what is typed comes back unchanged.
void tst_SelectorDialogs::addressDialogKeepsWhatWasTyped()
{
    QString focusedObject;
    answerWhenShown<VyxMediaSelectorDialog>([&focusedObject](VyxMediaSelectorDialog *dialog) {
        // The dialog's focus child: where typing goes once the window is active.
        QWidget *focus = dialog->focusWidget();
        focusedObject = focus != nullptr ? focus->objectName() : QString();
        // The blanks are typed on purpose: url() must hand them back unchanged.
        // addressIsTrimmedForTheSource checks that they are trimmed before the address reaches the
        // source.
        QTest::keyClicks(dialog->findChild<QLineEdit *>("addr"), QStringLiteral("  rtmp://127.0.0.1/live/a  "));
        QTest::mouseClick(button(dialog, "ok_btn"), Qt::LeftButton);
    });
    VyxMediaSelectorDialog dialog;
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(focusedObject, QStringLiteral("addr"));
    QCOMPARE(dialog.url(), QStringLiteral("  rtmp://127.0.0.1/live/a  "));
    QCOMPARE(dialog.size(), QSize(400, 120));
    QCOMPARE(dialog.findChild<QLabel *>("label")->text(), QStringLiteral("Network addr:"));
}

void tst_SelectorDialogs::addressDialogRejects_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel_btn";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("title bar close") << "close";
}

void tst_SelectorDialogs::addressDialogRejects()
{
    QFETCH(QString, how);
    answerWhenShown<VyxMediaSelectorDialog>([how](VyxMediaSelectorDialog *dialog) {
        // Typing an address first shows that even a non-empty address is discarded on every reject
        // path.
        QTest::keyClicks(dialog->findChild<QLineEdit *>("addr"), QStringLiteral("rtmp://x"));
        if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            QTest::mouseClick(dialog->titleBar()->button(TitleCloseButton), Qt::LeftButton);
        else
            QTest::mouseClick(button(dialog, how.toLatin1().constData()), Qt::LeftButton);
    });
    QCOMPARE(VyxAddSource::askNetworkStream(nullptr), nullptr);
}

// An empty address, and one of blanks only, give the error box and no source.
void tst_SelectorDialogs::blankAddressIsRefusedWithMessage_data()
{
    QTest::addColumn<QString>("typed");
    // keyClicks with an empty string types nothing, so the field stays empty.
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks only") << QStringLiteral("   \t ");
}

void tst_SelectorDialogs::blankAddressIsRefusedWithMessage()
{
    QFETCH(QString, typed);
    QString boxText;
    answerWhenShown<VyxMediaSelectorDialog>([typed, &boxText](VyxMediaSelectorDialog *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>("addr"), typed);
        // This nested answer is registered before the OK click because that click blocks in the
        // error box's own loop. It only matches once the box is the active modal.
        answerWhenShown<KytMessageBox>([&boxText](KytMessageBox *box) {
            boxText = box->messageBox()->text();
            QTest::mouseClick(box->messageBox()->button(QMessageBox::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(button(dialog, "ok_btn"), Qt::LeftButton);
    });
    QCOMPARE(VyxAddSource::askNetworkStream(nullptr), nullptr);
    QCOMPARE(boxText, QStringLiteral("url can not be empty."));
}

void tst_SelectorDialogs::addressIsTrimmedForTheSource()
{
    answerWhenShown<VyxMediaSelectorDialog>([](VyxMediaSelectorDialog *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>("addr"), QStringLiteral("  rtmp://127.0.0.1:1/live/none "));
        QTest::mouseClick(button(dialog, "ok_btn"), Qt::LeftButton);
    });
    // Captures the log lines written at Verbose level from this point on.
    CapturedLog log(VyxLog::Verbose);
    VyxNetStreamSource *stream = VyxAddSource::askNetworkStream(nullptr);
    QVERIFY(stream != nullptr);
    // The log text has one space before "rtmp", so a match also shows that the leading blanks were
    // trimmed. QTRY allows the open to be logged after askNetworkStream returns.
    QTRY_VERIFY(log.text().contains("open media rtmp://127.0.0.1:1/live/none"));
    // The same text followed by a blank must not appear, which shows the trailing blank was
    // removed.
    QVERIFY2(!log.text().contains("open media rtmp://127.0.0.1:1/live/none "), log.text().constData());
    stream->stopCapture();
    QTest::qWait(50);
}

// The picture question goes through the replaceable chooser with the picture caption
// and filter; the chosen file is loaded at once.
void tst_SelectorDialogs::pictureChosenThroughTheFileChooser()
{
    const QString path = QDir::current().filePath("chosen.png");
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QVERIFY(picture.save(path));
    QString caption;
    QString filter;
    // The lambda stands in for the file dialog: it records the caption and filter it is asked with
    // and returns path as if the user had picked it. The reference captures are valid because
    // askPicture is synchronous.
    setFileChooser([&](QWidget *, const QString &askedCaption, const QString &askedFilter) {
        caption = askedCaption;
        filter = askedFilter;
        return path;
    });

    // unique_ptr takes ownership of the returned source and deletes it when the test ends.
    std::unique_ptr<VyxPictureSource> source(VyxAddSource::askPicture(nullptr));

    QVERIFY(source != nullptr);
    QCOMPARE(caption, QStringLiteral("please select a picture"));
    QCOMPARE(filter, QStringLiteral("Images (*.png *.bmp *.jpg *.gif)"));
    // The image size matches the 64×48 file, so the picture was already loaded when askPicture
    // returned.
    QCOMPARE(source->latestImage().size(), QSize(64, 48));
}

void tst_SelectorDialogs::cancelledFileChoosersAddNothing()
{
    QStringList captions;
    setFileChooser([&](QWidget *, const QString &caption, const QString &) {
        captions << caption;
        // Returning an empty path is how a cancelled chooser is modelled.
        return QString();
    });
    QCOMPARE(VyxAddSource::askPicture(nullptr), nullptr);
    QCOMPARE(VyxAddSource::askMediaFile(nullptr), nullptr);
    // The order of the captions shows each ask function called the chooser exactly once.
    QCOMPARE(captions, (QStringList{"please select a picture", "please select a video file"}));
}

void tst_SelectorDialogs::captureIntervals_data()
{
    // fps is a string so that an empty value can stand for the setting being missing.
    QTest::addColumn<QString>("fps");   // empty: the setting is absent
    QTest::addColumn<int>("frameMs");
    QTest::addColumn<int>("cameraMs");
    // In every row the camera interval is two thirds of the frame interval, rounded down. For
    // example, 30 fps gives 1000/30 = 33 ms and 33·2/3 = 22. For 25 fps, 40·2/3 = 26.67 rounds
    // down to 26.
    QTest::newRow("30 fps") << "30" << 33 << 22;
    QTest::newRow("25 fps") << "25" << 40 << 26;
    // 0 fps gets the same 40 and 26 ms as a missing setting, so a zero value is not used as a
    // divisor.
    QTest::newRow("0 fps") << "0" << 40 << 26;
    QTest::newRow("absent") << QString() << 40 << 26;
}

void tst_SelectorDialogs::captureIntervals()
{
    QFETCH(QString, fps);
    if (!fps.isEmpty())
        MOption::instance()->setOption(fps, QStringLiteral("fps"), QStringLiteral("encoder"));
    QTEST(VyxAddSource::frameIntervalMs(), "frameMs");
    QTEST(VyxAddSource::cameraIntervalMs(), "cameraMs");
}

// The delivered catalogues translate the dialogs; screenshots for the eye.
void tst_SelectorDialogs::chineseCatalogues_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("cameraTitle");
    QTest::addColumn<QString>("addressLabel");
    // The expected strings are the catalogues' own texts for the camera title and the address
    // label.
    QTest::newRow("Simplified") << "zh.qm" << QString::fromUtf8("添加摄像头") << QString::fromUtf8("网络地址：");
    QTest::newRow("Traditional") << "tw.qm" << QString::fromUtf8("添加攝像頭") << QString::fromUtf8("網絡地址：");
}

void tst_SelectorDialogs::chineseCatalogues()
{
    QFETCH(QString, catalogue);
    QTranslator translator;
    QVERIFY(translator.load(TestEnvironment::deliveredDir() + "/locale/" + catalogue));
    // The translator is installed only while the dialogs are constructed, so the texts compared
    // below are the ones translated at construction.
    QApplication::installTranslator(&translator);
    VyxCameraSelectorDialog camera;
    VyxMediaSelectorDialog address;
    QApplication::removeTranslator(&translator);

    QTEST(titleText(&camera), "cameraTitle");
    QTEST(address.findChild<QLabel *>("label")->text(), "addressLabel");
    camera.show();
    address.show();
    QVERIFY(QTest::qWaitForWindowExposed(&address));
    // catalogue.left(2) yields "zh" or "tw" for the screenshot file names.
    camera.grab().save(QStringLiteral("camera_dialog_%1.png").arg(catalogue.left(2)));
    address.grab().save(QStringLiteral("address_dialog_%1.png").arg(catalogue.left(2)));
}

OSTRO_WIDGET_TEST_MAIN(tst_SelectorDialogs)
#include "tst_SelectorDialogs.moc"
