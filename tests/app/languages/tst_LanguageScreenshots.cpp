// The capturer's windows in each language the settings offer, with the delivered
// catalogues (locale/en.qm, zh.qm, tw.qm) loaded as start-up loads them.
// Every text a user can see (titles, labels, buttons, list items, tool tips) is
// read off the shown windows: in English none may hold Chinese, in either Chinese
// none may hold an English word other than a name, a unit or a number. Each window
// is saved as <language>/<window>.png next to the test program for a look.

#include "../../widgets/WidgetTestSupport.h"

#include "AppStyleSheet.h"
#include "DesktopGrabber.h"
#include "MOption.h"
#include "MProgramDir.h"
#include "MSkinChangerWidget.h"
#include "TestEnvironment.h"
#include "VyxAboutDialog.h"
#include "VyxMainWindow.h"
#include "VyxSettingDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTextDocument>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(std::function<QWidget *()>)

namespace {

const QSize kOutput(320, 240);
// Lists whose items are the system's or the user's own names, not our texts: the
// audio devices, and the language list, which names each language in itself.
const QStringList kListsOfNames{QStringLiteral("audioDevice"), QStringLiteral("languageCombobox")};
// English words a Chinese window may show: names, units and formats.
const QStringList kNamesAndUnits{QStringLiteral("Tamsel"), QStringLiteral("Vyx"), QStringLiteral("kbps"),
                                 QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB"),
                                 QStringLiteral("TB"), QStringLiteral("H264"), QStringLiteral("AAC"),
                                 QStringLiteral("MP3")};

// One visible text and where it was seen.
struct SeenText
{
    QString where;
    QString text;
};

QString plain(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

QString nameOf(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName();
}

// Every text the user can see in the window and its visible children.
QList<SeenText> visibleTexts(QWidget *window)
{
    QList<SeenText> seen;
    seen.append({nameOf(window) + QStringLiteral(" title"), window->windowTitle()});
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisibleTo(window) || (widget->isWindow() && widget != window))
            continue;
        const QString where = nameOf(widget);
        if (!widget->toolTip().isEmpty())
            seen.append({where + QStringLiteral(" tool tip"), widget->toolTip()});
        if (auto *label = qobject_cast<QLabel *>(widget))
            seen.append({where, plain(label->text())});
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            seen.append({where, button->text()});
        else if (auto *line = qobject_cast<QLineEdit *>(widget))
            seen.append({where + QStringLiteral(" placeholder"), line->placeholderText()});
        else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                seen.append({where, tabs->tabText(i)});
        } else if (auto *list = qobject_cast<QComboBox *>(widget)) {
            if (kListsOfNames.contains(list->objectName()))
                continue;
            for (int i = 0; i < list->count(); ++i)
                seen.append({where, list->itemText(i)});
        }
    }
    return seen;
}

bool hasChinese(const QString &text)
{
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (c.script() == QChar::Script_Han || (code >= 0x3000 && code <= 0x303f) || (code >= 0xff00 && code <= 0xffef))
            return true;
    }
    return false;
}

// The English words left once addresses, file patterns, accelerators (&O),
// version numbers (v1.0) and names are taken out.
QStringList englishWords(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("https?://\\S+")));
    text.remove(QRegularExpression(QStringLiteral("\\bv\\d+(\\.\\d+)*")));
    text.remove(QRegularExpression(QStringLiteral("\\*\\.\\w+")));
    text.remove(QRegularExpression(QStringLiteral("&\\w")));
    QStringList words;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("[A-Za-z][A-Za-z0-9]+")).globalMatch(text);
    while (it.hasNext()) {
        const QString word = it.next().captured(0);
        if (!kNamesAndUnits.contains(word))
            words << word;
    }
    return words;
}

// What is wrong with the texts for the language: Chinese in English, English
// words in Chinese.
QStringList wrongTexts(const QList<SeenText> &texts, const QString &language)
{
    QStringList wrong;
    for (const SeenText &seen : texts) {
        if (seen.text.trimmed().isEmpty())
            continue;
        const bool bad = language == QLatin1String("en") ? hasChinese(seen.text) : !englishWords(seen.text).isEmpty();
        if (bad)
            wrong << seen.where + QStringLiteral(": \"") + seen.text + QLatin1Char('"');
    }
    return wrong;
}

}  // namespace

class TestLanguageScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowsSpeakTheLanguage_data();
    void windowsSpeakTheLanguage();

private:
    void useLanguage(const QString &language);
    bool onX11() const { return QGuiApplication::platformName() == QLatin1String("xcb"); }
    QTranslator m_translator;
    bool m_installed = false;
};

void TestLanguageScreenshots::initTestCase()
{
    WidgetTestSupport::resetSettings();
    MOption::instance()->setOption(kOutput, QStringLiteral("res"), QStringLiteral("encoder"));
    MOption::instance()->setOption(10, QStringLiteral("fps"), QStringLiteral("encoder"));
    QVERIFY(TestEnvironment::copyDelivered(QStringLiteral("theme")));
    QVERIFY(TestEnvironment::copyDelivered(QStringLiteral("stylesheet")));
    rebuildStyleSheet();
}

void TestLanguageScreenshots::cleanupTestCase()
{
    useLanguage(QString());
    qApp->setStyleSheet(QString());
}

void TestLanguageScreenshots::useLanguage(const QString &language)
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
    m_installed = false;
    if (language.isEmpty())
        return;
    const QString catalogue = TestEnvironment::deliveredDir() + QStringLiteral("/locale/") + language + QStringLiteral(".qm");
    QVERIFY2(m_translator.load(catalogue), qPrintable(catalogue));
    m_installed = QCoreApplication::installTranslator(&m_translator);
    QVERIFY(m_installed);
}

void TestLanguageScreenshots::windowsSpeakTheLanguage_data()
{
    using Make = std::function<QWidget *()>;
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("window");
    QTest::addColumn<Make>("make");
    const QList<QPair<QString, Make>> windows{
        {QStringLiteral("mainwindow"), [] { return new VyxMainWindow; }},
        {QStringLiteral("settings"), [] { return new VyxSettingDialog; }},
        {QStringLiteral("about"), [] { return new VyxAboutDialog; }},
        {QStringLiteral("screen-area-frame"), [] { return new DesktopGrabber; }},
        {QStringLiteral("skin-changer"), [] { return new MSkinChangerWidget; }},
    };
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh"), QStringLiteral("tw")}) {
        for (const auto &window : windows)
            QTest::newRow(qPrintable(language + QLatin1Char(' ') + window.first))
                << language << window.first << window.second;
    }
}

void TestLanguageScreenshots::windowsSpeakTheLanguage()
{
    using Make = std::function<QWidget *()>;
    QFETCH(QString, language);
    QFETCH(QString, window);
    QFETCH(Make, make);
    useLanguage(language);

    std::unique_ptr<QWidget> shown(make());
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    QApplication::processEvents();
    const QString folder = MProgramDir::path() + QLatin1Char('/') + language;
    QVERIFY(QDir().mkpath(folder));
    const QString picture = folder + QLatin1Char('/') + window + QStringLiteral(".png");
    // The frame's middle is see-through: on the display, the screen shows what it
    // looks like over the desktop.
    const bool wholeScreen = window == QLatin1String("screen-area-frame") && onX11();
    const QPixmap shot = wholeScreen ? shown->screen()->grabWindow(0, shown->x(), shown->y(), shown->width(),
                                                                     shown->height())
                                     : shown->grab();
    QVERIFY(shot.save(picture));

    const QStringList wrong = wrongTexts(visibleTexts(shown.get()), language);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

// The real display when the session has one: the pictures are what a user sees.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestLanguageScreenshots test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LanguageScreenshots.moc"
