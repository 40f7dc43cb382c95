// The settings dialog and the About dialog as a user sees them, in English and
// with the Simplified Chinese catalogue loaded, on the test session's X display
// when there is one (else offscreen). Each picture is saved next to the test
// program for a look; the checks catch what would look broken: widgets outside
// the window, texts cut off, untranslated texts.

#include "SettingsTestSupport.h"

#include "AppStyleSheet.h"
#include "TestEnvironment.h"
#include "TitleWidget.h"
#include "VyxAboutDialog.h"
#include "VyxSetting.h"
#include "VyxSettingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

using namespace SettingsTestSupport;

namespace {

// Maps the child's top-left corner into window coordinates and requires the child's whole
// rectangle to lie inside the window's rectangle, so overrunning an edge by one pixel already
// counts as outside. Example: in a 690×500 window, a child at x 600 that is 100 wide ends at 700
// and fails.
bool insideWindow(const QWidget *window, const QWidget *child)
{
    return window->rect().contains(QRect(child->mapTo(window, QPoint(0, 0)), child->size()));
}

// Visible labels, check boxes and buttons whose text does not fit, or that
// stick out of the window.
QStringList layoutProblems(const QWidget *window)
{
    QStringList problems;
    // findChildren searches the whole tree, so widgets nested in inner layouts are checked too;
    // hidden widgets and separate top-level windows are skipped because they are not drawn inside
    // this window.
    for (const QWidget *child : window->findChildren<QWidget *>()) {
        if (!child->isVisible() || child->isWindow())
            continue;
        if (!insideWindow(window, child))
            problems << child->objectName() + QStringLiteral(" is outside the window");
        const bool textWidget = qobject_cast<const QLabel *>(child) || qobject_cast<const QAbstractButton *>(child);
        // Only labels and buttons are checked for cut-off text, with one pixel of slack. Example:
        // a width of 120 passes a size hint of 121 but fails one of 122.
        if (textWidget && child->sizeHint().width() > child->width() + 1)
            problems << child->objectName() + QStringLiteral(" is cut off");
    }
    return problems;
}

QString picturePath(const QString &name)
{
    // Joins the name to the directory MProgramDir::path() returns, so pictures land beside the
    // test program and each run overwrites the last.
    return MProgramDir::path() + QLatin1Char('/') + name;
}

}  // namespace

// Each data-driven test installs its row's catalogue before building a dialog, so the dialog is
// constructed with that language loaded; the one translator is shared by all tests and swapped by
// useLanguage.
class TestSettingsScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void settingsDialogLooksRight_data();
    void settingsDialogLooksRight();
    void aboutDialogLooksRight_data();
    void aboutDialogLooksRight();
    void recordFolderMessageLooksRight();

private:
    void useLanguage(const QString &language);
    QTranslator m_translator;
    // True only while m_translator is installed in the application, so useLanguage removes it
    // before loading another catalogue and removes nothing when none is in place.
    bool m_translatorInstalled = false;
};

void TestSettingsScreenshots::initTestCase()
{
    QVERIFY(useSettings(readFile(TestEnvironment::deliveredDir() + QStringLiteral("/setting.ini"))));
    // Stores recording as switched on, so every dialog in the pictures opens with it on.
    MOption::instance()->setOption(QStringLiteral("true"), QStringLiteral("save_enabled"), QStringLiteral("Video_Save"));
    QVERIFY(useResolutions(readFile(TestEnvironment::deliveredDir() + QStringLiteral("/res.ini"))));
    QVERIFY(TestEnvironment::copyDelivered(QStringLiteral("theme")));
    QVERIFY(TestEnvironment::copyDelivered(QStringLiteral("stylesheet")));
    // The theme and stylesheet folders are copied in before this call, so the stylesheet is
    // rebuilt with them in place.
    rebuildStyleSheet();
}

void TestSettingsScreenshots::cleanupTestCase()
{
    // An empty language only uninstalls the translator; together with the cleared stylesheet and
    // the removed resolutions file, this leaves no state behind for later code in the process.
    useLanguage(QString());
    qApp->setStyleSheet(QString());
    removeResolutions();
}

// An empty language means English and installs no catalogue; any other code loads
// deliveredDir()/locale/<code>.qm, for example "zh" gives locale/zh.qm. A failing QVERIFY here
// returns only from this helper: the test is marked failed, but the caller goes on.
void TestSettingsScreenshots::useLanguage(const QString &language)
{
    if (m_translatorInstalled)
        QCoreApplication::removeTranslator(&m_translator);
    m_translatorInstalled = false;
    if (language.isEmpty())
        return;
    QVERIFY(m_translator.load(TestEnvironment::deliveredDir() + QStringLiteral("/locale/") + language + QStringLiteral(".qm")));
    m_translatorInstalled = QCoreApplication::installTranslator(&m_translator);
    QVERIFY(m_translatorInstalled);
}

void TestSettingsScreenshots::settingsDialogLooksRight_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("okText");
    QTest::addColumn<QString>("title");
    // The English row uses an empty language code, so no catalogue is installed and the source
    // texts are expected.
    QTest::newRow("English") << "" << "&OK" << "Setting Dialog";
    QTest::newRow("Simplified Chinese") << "zh" << "确定(&O)" << "设置";
    QTest::newRow("Traditional Chinese") << "tw" << "確定(&O)" << "設定";
}

void TestSettingsScreenshots::settingsDialogLooksRight()
{
    QFETCH(QString, language);
    QFETCH(QString, okText);
    QFETCH(QString, title);
    useLanguage(language);

    VyxSettingDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Handles pending layout and paint events after exposure, so the grab shows the finished
    // dialog.
    QApplication::processEvents();
    const QImage shot = dialog.grab().toImage();
    // An empty language is saved as "en", so the files are settings-en.png, settings-zh.png and
    // settings-tw.png.
    QVERIFY(shot.save(picturePath(QStringLiteral("settings-%1.png").arg(language.isEmpty() ? "en" : language))));

    // The size is the same in every language, so longer translations must fit into 690×500;
    // layoutProblems then checks that they do.
    QCOMPARE(dialog.size(), QSize(690, 500));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("OKBtn"))->text(), okText);
    QCOMPARE(dialog.titleBar()->findChild<QLabel *>(QStringLiteral("TitleLabel"))->text(), title);
    const QStringList problems = layoutProblems(&dialog);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    // The page's white body under the title bar.
    const QWidget *page = dialog.page();
    // The point lies 10 pixels inside the page's right edge at half its height, mapped into dialog
    // coordinates because the picture is of the whole dialog.
    const QPoint inPage = page->mapTo(&dialog, QPoint(page->width() - 10, page->height() / 2));
    QCOMPARE(shot.pixelColor(inPage), QColor(Qt::white));
}

void TestSettingsScreenshots::aboutDialogLooksRight_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("nameText");
    // The English row expects the same text as Simplified Chinese: with no catalogue loaded, the
    // label shows this text.
    QTest::newRow("English") << "" << "名称：Tamsel财经直播发布端";
    QTest::newRow("Simplified Chinese") << "zh" << "名称：Tamsel财经直播发布端";
    QTest::newRow("Traditional Chinese") << "tw" << "名稱：Tamsel財經直播發布端";
}

void TestSettingsScreenshots::aboutDialogLooksRight()
{
    QFETCH(QString, language);
    QFETCH(QString, nameText);
    useLanguage(language);

    VyxAboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QApplication::processEvents();
    const QImage shot = dialog.grab().toImage();
    QVERIFY(shot.save(picturePath(QStringLiteral("about-%1.png").arg(language.isEmpty() ? "en" : language))));

    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(), nameText);
    const QStringList problems = layoutProblems(&dialog);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

// The message that a chosen record folder cannot take recordings, in Chinese.
void TestSettingsScreenshots::recordFolderMessageLooksRight()
{
    useLanguage(QStringLiteral("zh"));
    QTemporaryDir dir;
    // A plain file named "taken" stands where the record folder should be, and its path is stored
    // as save_path, so Apply has to report it.
    const QString folder = dir.filePath(QStringLiteral("taken"));
    QVERIFY(writeFile(folder, "not a folder"));
    MOption::instance()->setOption(folder, QStringLiteral("save_path"), QStringLiteral("Video_Save"));

    VyxSettingDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QString text;
    QStringList problems;
    bool saved = false;
    QTimer poll;
    // The box is modal, so the click on Apply below comes back only once the box closes. The timer
    // fires inside that modal loop, handles the box once and presses Ok, which lets the click
    // return.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<KytMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        poll.stop();
        // Handles pending events so the box is laid out before it is read and grabbed.
        QApplication::processEvents();
        text = box->messageBox()->text();
        saved = box->grab().save(picturePath(QStringLiteral("record-folder-message-zh.png")));
        problems = layoutProblems(box);
        click(box->messageBox()->button(QMessageBox::Ok));
    });
    poll.start(50);
    click(dialog.findChild<QPushButton *>(QStringLiteral("applyBtn")));
    // Stops the timer again in case no box ever appeared; then saved is still false and the first
    // check fails.
    poll.stop();

    QVERIFY(saved);
    QVERIFY2(text.startsWith(QStringLiteral("录像无法保存到“%1”。").arg(folder)), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("它是一个文件，不是文件夹。")), qPrintable(text));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

// The real display when the session has one: the pictures are what a user sees.
int main(int argc, char **argv)
{
    // The platform is chosen when QApplication is constructed, so offscreen has to be set before
    // it is created whenever no X display is named.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestSettingsScreenshots test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SettingsScreenshots.moc"
