// The settings page as a user meets it in the settings dialog: what it shows for
// stored values, what OK, Apply and Cancel leave in setting.ini, the option lists
// that depend on each other, res.ini, and the record folder controls.

#include "SettingsTestSupport.h"

#include "CapturedLog.h"
#include "LargestFixedDrive.h"
#include "TestEnvironment.h"
#include "VyxAudioCapture.h"
#include "VyxLog.h"
#include "VyxSetting.h"
#include "VyxSettingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>

using namespace SettingsTestSupport;

namespace {

// Of these three entries, the dialog's resolution list shows two, 1280×720 and 640×360 (see
// resolutionListComesFromResIni and the count of 2 in resolutionMissingFromListStaysUntouched);
// the 1920_1080_60 entry is not listed.
const QByteArray kThreeResolutions = "640_360=@Size(640 360)\n"
                                     "1280_720=@Size(1280 720)\n"
                                     "1920_1080_60=@Size(1920 1080)\n";

// Finds a widget by type and object name. qFatal ends the whole test program when the widget is
// missing, so a renamed widget stops the run at once instead of failing later on a null pointer.
template <typename T>
T *part(QWidget *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
    if (widget == nullptr)
        qFatal("no widget %s", name);
    return widget;
}

// Item texts in list order, so comparisons also check the order of the items.
QStringList itemTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The path the folder field shows when no record folder is stored, and the path Apply stores when
// recording is on but no folder is stored.
QString defaultRecordFolder()
{
    return largestFixedDrive() + QStringLiteral("/record");
}

}  // namespace

// Each test builds a fresh VyxSettingDialog over a setting.ini and a res.ini prepared by init,
// works its widgets by object name, and reads the files back through inFile or as raw bytes.
class TestVyxSetting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void absentKeysShowInitialItemsAndOkAddsNothing();
    void deliveredSettingsSurviveRestoreAndApply();
    void storedValuesThePageDoesNotShowAreKept_data();
    void storedValuesThePageDoesNotShowAreKept();
    void audioBitrateListFollowsChannelsAndRate_data();
    void audioBitrateListFollowsChannelsAndRate();
    void changingChannelsRebuildsTheBitrateList();
    void resolutionListComesFromResIni();
    void resolutionMissingFromListStaysUntouched_data();
    void resolutionMissingFromListStaysUntouched();
    void recordSwitchEnablesFolderControls();
    void browseTakesTheChosenFolderAndCancelKeepsIt();
    void cancelWritesNothingAndCloses();
    void okWritesAndCloses();
    void onlyTheRecordPageCanBeReached();
    void languageStoredByFileName();
    void unusableRecordFolderIsReportedAndKept_data();
    void unusableRecordFolderIsReportedAndKept();
    void usableRecordFolderIsNotReported();
};

void TestVyxSetting::init()
{
    // Each test starts from an empty setting.ini and the three resolutions above, with no folder
    // chooser installed.
    QVERIFY(useSettings(QByteArray()));
    QVERIFY(useResolutions(kThreeResolutions));
    VyxSetting::setFolderChooser(nullptr);
}

void TestVyxSetting::cleanup()
{
    // Removes the chooser again, because several tests install lambdas that capture their own
    // local variables by reference, and those locals are gone once the test returns.
    VyxSetting::setFolderChooser(nullptr);
    removeResolutions();
}

void TestVyxSetting::absentKeysShowInitialItemsAndOkAddsNothing()
{
    VyxSettingDialog dialog;
    dialog.show();
    QCOMPARE(part<QComboBox>(&dialog, "languageCombobox")->currentText(), QStringLiteral("English"));
    // 96 is the last item of the stereo 44100 list, the same item shown in the "stereo 44100" row
    // of audioBitrateListFollowsChannelsAndRate.
    QCOMPARE(part<QComboBox>(&dialog, "audioBitrate")->currentText(), QStringLiteral("96"));
    QCOMPARE(itemTexts(part<QComboBox>(&dialog, "audioBitrate")),
             QStringList({"224", "192", "160", "128", "112", "96"}));
    // With no size stored, no resolution is selected, although res.ini offers two.
    QCOMPARE(part<QComboBox>(&dialog, "res")->currentIndex(), -1);
    QCOMPARE(part<QSlider>(&dialog, "qualityBar")->value(), 1);
    QCOMPARE(part<QLabel>(&dialog, "qualityLabel")->text(), QStringLiteral("1"));
    QCOMPARE(part<QSpinBox>(&dialog, "B_frame_count")->value(), 1);
    QCOMPARE(part<QLineEdit>(&dialog, "save_path")->text(), defaultRecordFolder());
    QVERIFY(!part<QCheckBox>(&dialog, "enable_record")->isChecked());

    const QByteArray before = readFile(settingFile());
    click(part<QPushButton>(&dialog, "OKBtn"));

    // Nothing was changed, so nothing is written: not even the keys the page
    // showed with their initial items.
    QCOMPARE(readFile(settingFile()), before);
    // OK still accepts and closes the dialog even though nothing was written.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

// A restore and an Apply without any change give the delivered file back: the
// "default input" index (-1), which is no item of the device list, included.
void TestVyxSetting::deliveredSettingsSurviveRestoreAndApply()
{
    // The delivered file must be non-empty, otherwise this test would only repeat the empty-file
    // case.
    const QByteArray delivered = readFile(TestEnvironment::deliveredDir() + QStringLiteral("/setting.ini"));
    QVERIFY(!delivered.isEmpty());
    QVERIFY(useSettings(delivered));
    QVERIFY(useResolutions(readFile(TestEnvironment::deliveredDir() + QStringLiteral("/res.ini"))));
    QMap<QString, QVariant> before;
    // Takes a snapshot of every user-facing key before the dialog runs; absent keys give invalid
    // variants.
    for (const SettingKey &k : userSettingKeys())
        before.insert(QString::fromLatin1(k.group) + "/" + k.key, inFile(k.group, k.key));

    VyxSettingDialog dialog;
    dialog.show();
    QSignalSpy changed(dialog.page(), &VyxSetting::settingChanged);
    click(part<QPushButton>(&dialog, "applyBtn"));
    // A single Apply sends settingChanged exactly once and keeps the dialog open.
    QCOMPARE(changed.count(), 1);
    QVERIFY(dialog.isVisible());

    // When recording is on but no folder is stored, Apply stores the default record folder, so
    // that folder is what the file should then hold.
    if (before.value("Video_Save/save_enabled").toString() == "true" && before.value("Video_Save/save_path").toString().isEmpty())
        before["Video_Save/save_path"] = defaultRecordFolder();  // recordings need their folder stored
    for (const SettingKey &k : userSettingKeys()) {
        const QString name = QString::fromLatin1(k.group) + "/" + k.key;
        // Accepts either equal variants or equal text, so a value that is read back with another
        // type but the same text still counts as kept.
        QVERIFY2(inFile(k.group, k.key) == before.value(name)
                     || inFile(k.group, k.key).toString() == before.value(name).toString(),
                 qPrintable(name + ": " + inFile(k.group, k.key).toString()));
    }
    QCOMPARE(inFile("encoder", "res").toSize(), QSize(1280, 720));
}

// Stored values the page's lists cannot show (or that only its hidden pages show)
// survive OK and Apply exactly as stored.
void TestVyxSetting::storedValuesThePageDoesNotShowAreKept_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");

    // Each row stores a value that none of the page's controls offers in exactly this form (other
    // letter case, unknown, out of range, or padded), so showing it and writing it back unchanged
    // is not possible through the lists.
    QTest::newRow("tune matched with case") << "x264" << "tune" << "Film";
    QTest::newRow("profile unknown") << "x264" << "profile" << "high999";
    QTest::newRow("fps not offered") << "encoder" << "fps" << "7";
    QTest::newRow("audio format lower case") << "audio" << "format" << "aac";
    QTest::newRow("channels lower case") << "audio" << "channels" << "mono";
    // 80 is not in the stereo 44100 list, which runs from 224 down to 96.
    QTest::newRow("bitrate outside stereo 44100") << "audio" << "bitrate" << "80";
    QTest::newRow("thread count unknown") << "x264" << "ThreadCount" << "3";
    QTest::newRow("B frames True") << "x264" << "EnableBFrame" << "True";
    QTest::newRow("B frame count no number") << "x264" << "b_frame_count" << "many";
    QTest::newRow("B frame count 40") << "x264" << "b_frame_count" << "40";
    QTest::newRow("quality 11") << "x264" << "quality" << "11";
    QTest::newRow("language unknown") << "language" << "qm" << "de.qm";
    // The surrounding blanks must survive; the value is not trimmed on the way back.
    QTest::newRow("address with blanks") << "network" << "address" << "  rtmp://127.0.0.1/live  ";
    QTest::newRow("recording TRUE") << "Video_Save" << "save_enabled" << "TRUE";
    QTest::newRow("folder kept") << "Video_Save" << "save_path" << "/srv/lectures";
}

void TestVyxSetting::storedValuesThePageDoesNotShowAreKept()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    // The row's value is stored before the dialog exists, so the page reads it while it is built.
    MOption::instance()->setOption(stored, key, group);
    const QByteArray before = readFile(settingFile());

    VyxSettingDialog dialog;
    dialog.show();
    click(part<QPushButton>(&dialog, "applyBtn"));
    // Apply keeps the stored text; OK after it must leave the file byte for byte as it was before
    // the dialog, so neither button rewrites the key in another form.
    QCOMPARE(inFile(group, key).toString(), stored);
    click(part<QPushButton>(&dialog, "OKBtn"));
    QCOMPARE(readFile(settingFile()), before);
}

void TestVyxSetting::audioBitrateListFollowsChannelsAndRate_data()
{
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("sampleRate");
    QTest::addColumn<QString>("storedBitrate");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("shown");

    // The shown item follows no single rule when no bitrate is stored: stereo 44100 and mono 44100
    // show their last item (96 and 56), while stereo 22050 and mono 11025 show their first (80 and
    // 20).
    QTest::newRow("stereo 44100") << "Stereo" << "44100" << "" << QStringList{"224", "192", "160", "128", "112", "96"}
                                  << "96";
    QTest::newRow("stereo 22050") << "Stereo" << "22050" << "" << QStringList{"80", "64", "56", "48", "40"} << "80";
    QTest::newRow("stereo 11025") << "Stereo" << "11025" << "24" << QStringList{"32", "24", "20"} << "24";
    QTest::newRow("mono 44100") << "Mono" << "44100" << ""
                                << QStringList{"224", "192", "160", "128", "112", "96", "80", "64", "56"} << "56";
    QTest::newRow("mono 22050, stored in list") << "Mono" << "22050" << "40" << QStringList{"48", "40", "32"} << "40";
    // The stored 96 is not in the mono 22050 list, so the first item, 48, is shown instead.
    QTest::newRow("mono 22050, stored not in list") << "Mono" << "22050" << "96" << QStringList{"48", "40", "32"}
                                                    << "48";
    QTest::newRow("mono 11025") << "Mono" << "11025" << "" << QStringList{"20", "18"} << "20";
}

void TestVyxSetting::audioBitrateListFollowsChannelsAndRate()
{
    QFETCH(QString, channels);
    QFETCH(QString, sampleRate);
    QFETCH(QString, storedBitrate);
    QFETCH(QStringList, items);
    QFETCH(QString, shown);
    MOption::instance()->setOption(channels, QStringLiteral("channels"), QStringLiteral("audio"));
    MOption::instance()->setOption(sampleRate, QStringLiteral("sample_rate"), QStringLiteral("audio"));
    MOption::instance()->setOption(storedBitrate, QStringLiteral("bitrate"), QStringLiteral("audio"));

    VyxSettingDialog dialog;
    // The dialog is never shown; the list is already filled when the dialog is constructed.
    QCOMPARE(itemTexts(part<QComboBox>(&dialog, "audioBitrate")), items);
    QCOMPARE(part<QComboBox>(&dialog, "audioBitrate")->currentText(), shown);
}

void TestVyxSetting::changingChannelsRebuildsTheBitrateList()
{
    VyxSettingDialog dialog;
    // Sets the sample rate first and the channels second; only the state after both changes is
    // checked.
    part<QComboBox>(&dialog, "audioSampleRate")->setCurrentText(QStringLiteral("11025"));
    part<QComboBox>(&dialog, "audioChannels")->setCurrentText(QStringLiteral("Mono"));
    QCOMPARE(itemTexts(part<QComboBox>(&dialog, "audioBitrate")), QStringList({"20", "18"}));
    QCOMPARE(part<QComboBox>(&dialog, "audioBitrate")->currentText(), QStringLiteral("20"));
}

void TestVyxSetting::resolutionListComesFromResIni()
{
    MOption::instance()->setOption(QSize(640, 360), QStringLiteral("res"), QStringLiteral("encoder"));
    VyxSettingDialog dialog;
    const QComboBox *res = part<QComboBox>(&dialog, "res");
    // The order is the reverse of kThreeResolutions, the width and height are separated by two
    // spaces, and each item keeps its QSize as item data.
    QCOMPARE(itemTexts(res), QStringList({"1280  720", "640  360"}));
    // The stored 640×360 matches the second item, so index 1 is selected.
    QCOMPARE(res->currentIndex(), 1);
    QCOMPARE(res->itemData(0).toSize(), QSize(1280, 720));
}

void TestVyxSetting::resolutionMissingFromListStaysUntouched_data()
{
    QTest::addColumn<bool>("withResIni");
    QTest::newRow("size not in res.ini") << true;
    QTest::newRow("no res.ini") << false;
}

void TestVyxSetting::resolutionMissingFromListStaysUntouched()
{
    QFETCH(bool, withResIni);
    if (!withResIni)
        removeResolutions();
    MOption::instance()->setOption(QSize(1366, 768), QStringLiteral("res"), QStringLiteral("encoder"));
    const QByteArray before = readFile(settingFile());
    QVERIFY(before.contains("res=@Size(1366 768)"));

    VyxSettingDialog dialog;
    dialog.show();
    QCOMPARE(part<QComboBox>(&dialog, "res")->currentIndex(), -1);
    QCOMPARE(part<QComboBox>(&dialog, "res")->count(), withResIni ? 2 : 0);
    click(part<QPushButton>(&dialog, "applyBtn"));

    // The size that has no item in the list is neither cleared nor replaced by Apply.
    QVERIFY(readFile(settingFile()).contains("res=@Size(1366 768)"));
    QCOMPARE(inFile("encoder", "res").toSize(), QSize(1366, 768));
    QCOMPARE(readFile(settingFile()), before);   // and nothing else was written
}

void TestVyxSetting::recordSwitchEnablesFolderControls()
{
    VyxSettingDialog dialog;
    dialog.show();
    auto *enable = part<QCheckBox>(&dialog, "enable_record");
    auto *path = part<QLineEdit>(&dialog, "save_path");
    auto *browse = part<QPushButton>(&dialog, "browse");
    QVERIFY(!enable->isChecked());
    QVERIFY(!path->isEnabled());
    QVERIFY(!browse->isEnabled());
    // The path can be changed only through Browse, never by typing; only its enabled state follows
    // the check box.
    QVERIFY(path->isReadOnly());

    click(enable);
    QVERIFY(enable->isChecked());
    QVERIFY(path->isEnabled());
    QVERIFY(browse->isEnabled());

    click(enable);
    QVERIFY(!path->isEnabled());
    QVERIFY(!browse->isEnabled());
}

void TestVyxSetting::browseTakesTheChosenFolderAndCancelKeepsIt()
{
    // Recording is on, so Browse is enabled (recordSwitchEnablesFolderControls shows it disabled
    // otherwise).
    MOption::instance()->setOption(QStringLiteral("true"), QStringLiteral("save_enabled"), QStringLiteral("Video_Save"));
    QTemporaryDir chosen;
    QString answer = chosen.path();
    QString askedCaption;
    // The chooser returns answer by reference, so clearing answer later changes what the next
    // Browse receives.
    VyxSetting::setFolderChooser([&](const QString &caption) {
        askedCaption = caption;
        return answer;
    });
    VyxSettingDialog dialog;
    dialog.show();
    auto *path = part<QLineEdit>(&dialog, "save_path");

    click(part<QPushButton>(&dialog, "browse"));
    QCOMPARE(askedCaption, QStringLiteral("please select a directory"));
    QCOMPARE(path->text(), chosen.path());

    // An empty answer stands for a cancelled folder dialog and must leave the field unchanged.
    answer.clear();   // the user cancelled the folder dialog
    click(part<QPushButton>(&dialog, "browse"));
    QCOMPARE(path->text(), chosen.path());
}

void TestVyxSetting::cancelWritesNothingAndCloses()
{
    MOption::instance()->setOption(QStringLiteral("/srv/lectures"), QStringLiteral("save_path"), QStringLiteral("Video_Save"));
    MOption::instance()->setOption(QStringLiteral("true"), QStringLiteral("save_enabled"), QStringLiteral("Video_Save"));
    const QByteArray before = readFile(settingFile());
    VyxSetting::setFolderChooser([](const QString &) { return QStringLiteral("/srv/elsewhere"); });
    VyxSettingDialog dialog;
    dialog.show();
    click(part<QPushButton>(&dialog, "browse"));
    // Recording is stored as on, so this click switches it off; together with Browse that makes
    // two unsaved changes for Cancel to drop.
    click(part<QCheckBox>(&dialog, "enable_record"));

    click(part<QPushButton>(&dialog, "cancelBtn"));

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(readFile(settingFile()), before);
}

void TestVyxSetting::okWritesAndCloses()
{
    QTemporaryDir chosen;
    VyxSetting::setFolderChooser([&](const QString &) { return chosen.path(); });
    VyxSettingDialog dialog;
    dialog.show();
    QSignalSpy changed(dialog.page(), &VyxSetting::settingChanged);
    // Recording is switched on first, because Browse is disabled while it is off.
    click(part<QCheckBox>(&dialog, "enable_record"));
    click(part<QPushButton>(&dialog, "browse"));
    auto *devices = part<QComboBox>(&dialog, "audioDevice");
    // A different device can be chosen only when the list has more than one item; Key_Down moves
    // the selection from the first item to the second.
    const bool otherDevice = devices->count() > 1;
    if (otherDevice) {
        devices->setFocus();
        QTest::keyClick(devices, Qt::Key_Down);
    }

    click(part<QPushButton>(&dialog, "OKBtn"));

    QCOMPARE(changed.count(), 1);
    if (otherDevice)
        QCOMPARE(inFile("audio", "dev_id").toInt(), devices->itemData(1).toInt());
    QVERIFY(!inFile("x264", "preset").isValid());  // a hidden page's key stays absent
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(inFile("Video_Save", "save_enabled").toString(), QStringLiteral("true"));
    QCOMPARE(inFile("Video_Save", "save_path").toString(), chosen.path());
}

void TestVyxSetting::onlyTheRecordPageCanBeReached()
{
    VyxSettingDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *list = part<QListView>(&dialog, "listView");
    auto *pages = part<QStackedWidget>(&dialog, "stackedWidget");
    QCOMPARE(list->model()->rowCount(), 1);
    // The single row's text starts with three spaces.
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("   Record"));
    QCOMPARE(list->width(), 130);
    QCOMPARE(pages->currentIndex(), 0);
    // The address field lives on a page that is not shown, so it is not visible.
    QVERIFY(!part<QLineEdit>(&dialog, "address")->isVisible());

    const QRect row = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QCOMPARE(pages->currentIndex(), 0);
    // A click 40 pixels below the only row hits no item, and the page stays where it was.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.center().x(), row.bottom() + 40));
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("page_3"));
}

void TestVyxSetting::languageStoredByFileName()
{
    {
        MOption::instance()->setOption(QStringLiteral("zh.qm"), QStringLiteral("qm"), QStringLiteral("language"));
        CapturedLog log(VyxLog::Trace);
        VyxSettingDialog dialog;
        // The language is stored as a catalogue file name; zh.qm is shown as its language and
        // logged at trace level.
        QCOMPARE(part<QComboBox>(&dialog, "languageCombobox")->currentText(), QStringLiteral("简体中文"));
        QVERIFY(log.text().contains("language set to 简体中文"));
    }
    {
        MOption::instance()->setOption(QStringLiteral("xx.qm"), QStringLiteral("qm"), QStringLiteral("language"));
        CapturedLog log(VyxLog::Trace);
        VyxSettingDialog dialog;
        // An unknown file name falls back to English and logs no language line.
        QCOMPARE(part<QComboBox>(&dialog, "languageCombobox")->currentText(), QStringLiteral("English"));
        QVERIFY(!log.text().contains("language set to"));
    }
}

void TestVyxSetting::unusableRecordFolderIsReportedAndKept_data()
{
    QTest::addColumn<QString>("relativeFolder");   // below a temporary folder holding a file "taken", or absolute
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file") << "taken" << "It is a file, not a folder.";
    // The parent "taken" is a file, so this folder cannot even be created; the expected text is a
    // fragment of the reason.
    QTest::newRow("below a file") << "taken/recordings" << "is a file, not a folder";
    // An absolute folder stays itself. /proc refuses new files with "no such file
    // or directory", which the user must not read of a folder that is there.
    QTest::newRow("a folder that takes no file") << "/proc"
                                                 << "Recordings cannot be saved in \"/proc\". "
                                                    "Files cannot be written into it.";
}

// Recording to a folder that cannot hold files would fail only at the next
// broadcast; Apply says so at once and still keeps what the user chose.
void TestVyxSetting::unusableRecordFolderIsReportedAndKept()
{
    QFETCH(QString, relativeFolder);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("taken")), "not a folder"));
    // Relative rows are joined onto the temporary folder, for example "taken/recordings" becomes
    // <temp>/taken/recordings; /proc is used as it stands.
    const QString folder = QDir::isAbsolutePath(relativeFolder) ? relativeFolder : dir.filePath(relativeFolder);
    VyxSetting::setFolderChooser([&](const QString &) { return folder; });
    VyxSettingDialog dialog;
    dialog.show();
    click(part<QCheckBox>(&dialog, "enable_record"));
    click(part<QPushButton>(&dialog, "browse"));

    QString shown;
    // The answerer is created before the click, because the modal box blocks Apply until something
    // answers it and records its text.
    MessageBoxAnswerer answerer(&shown);
    click(part<QPushButton>(&dialog, "applyBtn"));

    QVERIFY2(shown.contains(folder) && shown.contains(reason), qPrintable(shown));
    QCOMPARE(part<QLineEdit>(&dialog, "save_path")->text(), folder);
    // The folder is stored even though it was reported, and recording stays on.
    QCOMPARE(inFile("Video_Save", "save_path").toString(), folder);
    QCOMPARE(inFile("Video_Save", "save_enabled").toString(), QStringLiteral("true"));
    // Apply does not close the dialog, whether a box was shown or not.
    QVERIFY(dialog.isVisible());
}

void TestVyxSetting::usableRecordFolderIsNotReported()
{
    QTemporaryDir dir;
    // None of the folders along this path exist yet; a folder that can still be made counts as
    // usable.
    const QString folder = dir.filePath(QStringLiteral("not/yet/made"));
    VyxSetting::setFolderChooser([&](const QString &) { return folder; });
    VyxSettingDialog dialog;
    dialog.show();
    click(part<QCheckBox>(&dialog, "enable_record"));
    click(part<QPushButton>(&dialog, "browse"));

    QString shown;
    MessageBoxAnswerer answerer(&shown, 300);
    click(part<QPushButton>(&dialog, "applyBtn"));
    // Waits 400 ms after Apply so that a box shown late would still be recorded before the check.
    QTest::qWait(400);

    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    QCOMPARE(inFile("Video_Save", "save_path").toString(), folder);
    // Checking the folder must not create it; only recording would.
    QVERIFY(!QFileInfo::exists(folder));   // checking creates nothing
}

OSTRO_WIDGET_TEST_MAIN(TestVyxSetting)
#include "tst_VyxSetting.moc"
