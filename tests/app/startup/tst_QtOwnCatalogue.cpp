// Qt's own texts in the capturer's language, and where its file dialogs start: the
// real Qt dialogs, as a user meets them in Chinese.

#include "WidgetTestSupport.h"
#include "WindowTestSupport.h"

#include "FileChooser.h"
#include "KytMessageBox.h"
#include "QtOwnCatalogue.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

using namespace WindowTestSupport;

// Each slot below is one test: a row-driven check of the catalogue-to-locale mapping, a row-driven
// check of the OK and Cancel texts Qt shows with a given catalogue, and a check of where the file
// chooser opens.
class TestQtOwnCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void localeOfEachCatalogue_data();
    void localeOfEachCatalogue();
    void qtButtonsSpeakTheCatalogueLanguage_data();
    void qtButtonsSpeakTheCatalogueLanguage();
    void fileDialogStartsAtHomeThenAtTheLastFolder();
};

void TestQtOwnCatalogue::localeOfEachCatalogue_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("locale");
    // A catalogue name maps to the Qt locale it selects; English and no catalogue at all both map
    // to an empty locale, so no Qt catalogue is sought for them.
    QTest::newRow("simplified") << "zh.qm" << "zh_CN";
    QTest::newRow("traditional") << "tw.qm" << "zh_TW";
    QTest::newRow("english needs none") << "en.qm" << "";
    QTest::newRow("none") << "" << "";
}

void TestQtOwnCatalogue::localeOfEachCatalogue()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, locale);
    QCOMPARE(localeOfCatalogue(catalogue), locale);
}

void TestQtOwnCatalogue::qtButtonsSpeakTheCatalogueLanguage_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("simplified") << "zh.qm" << QString::fromUtf8("\xe7\xa1\xae\xe5\xae\x9a")   // 确定
                                << QString::fromUtf8("\xe5\x8f\x96\xe6\xb6\x88");              // 取消
    // With "en.qm" nothing is loaded, so Qt's built-in English texts must show.
    QTest::newRow("english") << "en.qm" << "OK" << "Cancel";
}

void TestQtOwnCatalogue::qtButtonsSpeakTheCatalogueLanguage()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);
    QTranslator translator;
    const bool loaded = loadQtOwnCatalogue(translator, catalogue);
    // The load is expected to succeed for every row except "en.qm", and only a loaded translator
    // is installed.
    QCOMPARE(loaded, catalogue != "en.qm");
    if (loaded)
        QCoreApplication::installTranslator(&translator);

    // The kit's message box carries Qt's standard buttons.
    QString okText;
    // The handler reads the button's text before clicking it, because the click closes the box and
    // lets the blocking call below return.
    answerNextModal([&okText](QWidget *modal) {
        auto *box = qobject_cast<KytMessageBox *>(modal);
        okText = box->messageBox()->button(QMessageBox::Ok)->text();
        box->messageBox()->button(QMessageBox::Ok)->click();
    });
    KytMessageBox::information(nullptr, "title", "text", QMessageBox::Ok);
    // Mnemonic markers are stripped before comparing, so "&OK" counts as "OK".
    QCOMPARE(okText.remove('&'), ok);

    // Qt's own file dialog.
    QString cancelText;
    answerNextModal([&cancelText](QWidget *modal) {
        auto *buttons = modal->findChild<QDialogButtonBox *>();
        cancelText = buttons->button(QDialogButtonBox::Cancel)->text();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    // Cancelling the dialog makes the chooser return an empty string.
    QCOMPARE(chooseExistingFile(nullptr, "choose", "*.png"), QString());
    QCOMPARE(cancelText.remove('&'), cancel);
    // Removed at the end of the row, so the next row starts with Qt's untranslated texts.
    QCoreApplication::removeTranslator(&translator);
}

// Not the program's folder: the user's home first, then the folder of the file
// chosen last.
void TestQtOwnCatalogue::fileDialogStartsAtHomeThenAtTheLastFolder()
{
    // A real 4 by 4 image is saved so that the dialog accepts an existing file.
    QTemporaryDir pictures;
    const QString file = pictures.filePath("slide.png");
    QImage(4, 4, QImage::Format_RGB32).save(file);

    QString startedIn;
    answerNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        startedIn = dialog->directory().absolutePath();
        // The dialog is looked up as Qt's own widget dialog: its file name field is found by
        // object name, given the full path and confirmed with Return.
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        name->setText(file);
        QTest::keyClick(name, Qt::Key_Return);
    });
    QCOMPARE(chooseExistingFile(nullptr, "choose", "Images (*.png)"), file);
    // Both sides go through QDir::absolutePath, so they are compared in the same normalised form.
    QCOMPARE(startedIn, QDir(QDir::homePath()).absolutePath());

    // The second call must open in the folder of the file just chosen; it is then rejected, so it
    // returns an empty string.
    answerNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        startedIn = dialog->directory().absolutePath();
        dialog->reject();
    });
    QCOMPARE(chooseExistingFile(nullptr, "choose", "Images (*.png)"), QString());
    QCOMPARE(startedIn, QDir(pictures.path()).absolutePath());
}

OSTRO_WIDGET_DISPLAY_TEST_MAIN(TestQtOwnCatalogue)
#include "tst_QtOwnCatalogue.moc"
