// The settings page's widget tree, built in code.
#include "VyxSettingForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Only the starting size: setupUi applies it with resize, so it is no minimum and layouts or the
// dialog may change it.
const int kFormWidth = 768;
const int kFormHeight = 460;
const int kOuterMargin = 2;            // the page paints its white body 2 px inside
// Gaps between the recording page's grid columns and rows.
const int kRecordColumnSpacing = 8;
const int kRecordRowSpacing = 15;
// Only the recording page's left margin is set; its other margins keep the style's defaults, read
// back in setupRecordPage.
const int kRecordLeftMargin = 20;
// Range and starting value of the quality slider; the value is what the slider holds right after
// setupUi.
const int kQualityMinimum = 1;
const int kQualityMaximum = 10;
const int kQualityFormValue = 5;
// Range and starting value of the B-frame count; QSpinBox clamps anything outside 1 to 16.
const int kBFrameCountMinimum = 1;
const int kBFrameCountMaximum = 16;
const int kBFrameCountFormValue = 3;
// QStackedWidget takes its minimum from its largest page, so this also keeps the whole stack at
// least this big.
const int kH264PageMinimumWidth = 399;
const int kH264PageMinimumHeight = 412;

// Translation context for every form text, so they share the page's own tr() context.
const char kContext[] = "VyxSetting";
// Set as each widget's whole style sheet by styled.
const char kFormFont[] = "font: 10pt \"微软雅黑\";";
// The menu list's look: flat and grey, the selected row white to match the page body, a lighter
// tint on hover.
const char kListStyle[] =
    "QListView { font: 10pt \"微软雅黑\"; border: none;"
    " background-color: #f0f0f1; }\n"
    "QListView::item { border: none; background-color: #f0f0f1; }\n"
    "QListView::item:selected { background-color: #ffffff; color: black; }\n"
    "QListView::item:hover:!selected { background-color: #e1e6eb; }\n";

// The texts of the lists the form fills itself; they pass through translation
// like its labels. The page fills every other list in code.
const char *const kFpsItems[] = {"6", "8", "10", "12", "15", "18", "20", "25", "30"};
// Numbers only, yet they still pass through translate like the other tables.
const char *const kVideoBitrateItems[] = {"50",  "100", "120", "150",  "180",  "200",  "250",
                                          "300", "350", "400", "450",  "500",  "650",  "800",
                                          "1000", "1200", "1500", "1800", "2000"};
// The first entry is a word, the rest are counts.
const char *const kThreadCountItems[] = {"Auto", "2", "4", "8", "16", "32"};
const char *const kVideoFormatItems[] = {"H264"};
const char *const kSceneItems[] = {"Normal", "Game", "Education", "Anchor"};

// With no translator installed, Qt returns the text unchanged.
QString translate(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

// Gives a new widget the form font and returns the same pointer, so it can wrap a new-expression
// of any widget type.
template <typename T>
T *styled(T *widget)
{
    widget->setStyleSheet(QString::fromUtf8(kFormFont));
    return widget;
}

// makeLabel, makeCombo and makeCheck each create a styled widget parented to its page, so that
// page's tree owns it; the object name is how the page and its tests find it.
QLabel *makeLabel(QWidget *parent, const char *objectName)
{
    QLabel *label = styled(new QLabel(parent));
    label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

QComboBox *makeCombo(QWidget *parent, const char *objectName)
{
    QComboBox *combo = styled(new QComboBox(parent));
    combo->setObjectName(QString::fromLatin1(objectName));
    return combo;
}

QCheckBox *makeCheck(QWidget *parent, const char *objectName)
{
    QCheckBox *check = styled(new QCheckBox(parent));
    check->setObjectName(QString::fromLatin1(objectName));
    return check;
}

// N comes from the array's type, so these tables need no end marker, unlike the null-ended ones in
// VyxSettingOptions.
template <size_t N>
void addFormItems(QComboBox *combo, const char *const (&items)[N])
{
    for (const char *item : items)
        combo->addItem(translate(item));
}

// Rewrites texts by position, assuming the table's items are still the combo's first N. It stops
// at whichever runs out first: a combo holding 3 items against the 9-entry FPS table gets only
// those 3 renamed, and items past N keep their text.
template <size_t N>
void retranslateItems(QComboBox *combo, const char *const (&items)[N])
{
    for (int i = 0; i < int(N) && i < combo->count(); ++i)
        combo->setItemText(i, translate(items[i]));
}

}  // namespace

void VyxSettingForm::setupUi(QWidget *VyxSetting)
{
    VyxSetting->setObjectName(QStringLiteral("VyxSetting"));
    VyxSetting->resize(kFormWidth, kFormHeight);

    // Outer layout: the menu list on the left, then on the right the page stack above the button
    // row.
    horizontalLayout = new QHBoxLayout(VyxSetting);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    const QMargins defaults = horizontalLayout->contentsMargins();
    // Only left and top shrink to kOuterMargin; right and bottom keep the style's defaults read
    // just above.
    horizontalLayout->setContentsMargins(kOuterMargin, kOuterMargin, defaults.right(), defaults.bottom());

    listView = new QListView(VyxSetting);
    listView->setObjectName(QStringLiteral("listView"));
    // Adjust lays the items out again whenever the view is resized.
    listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView->setResizeMode(QListView::Adjust);
    listView->setStyleSheet(QString::fromUtf8(kListStyle));
    horizontalLayout->addWidget(listView);

    // Created without a parent; the addLayout call at the end of this block hands it to
    // horizontalLayout.
    verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    stackedWidget = new QStackedWidget(VyxSetting);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    verticalLayout->addWidget(stackedWidget);

    // The stretch in front pushes the three buttons to the right edge.
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    OKBtn = styled(new QPushButton(VyxSetting));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    cancelBtn = styled(new QPushButton(VyxSetting));
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    applyBtn = styled(new QPushButton(VyxSetting));
    applyBtn->setObjectName(QStringLiteral("applyBtn"));
    buttonRow->addWidget(OKBtn);
    buttonRow->addWidget(cancelBtn);
    buttonRow->addWidget(applyBtn);
    verticalLayout->addLayout(buttonRow);
    horizontalLayout->addLayout(verticalLayout);

    // This call order fixes the stack indices: recording 0, general 1, encoding 2, H.264 3.
    // Anything that switches pages by index relies on it.
    setupRecordPage();
    setupGeneralPage();
    setupEncodingPage();
    setupH264Page();
    // The lists are filled before retranslateUi, which only renames items that already exist; with
    // the order reversed, retranslateItems would find empty combos and do nothing.
    fillFormLists();
    retranslateUi(VyxSetting);

    // Opens on the recording page, with bitrate at its first entry, 50, and fps at 6.
    stackedWidget->setCurrentIndex(0);
    bitrate->setCurrentIndex(0);
    fps->setCurrentIndex(0);
}

void VyxSettingForm::setupRecordPage()
{
    // Created without a parent; addWidget on the stack at the end reparents it, so the stack owns
    // it.
    page_3 = new QWidget;
    page_3->setObjectName(QStringLiteral("page_3"));
    auto *grid = new QGridLayout(page_3);
    grid->setHorizontalSpacing(kRecordColumnSpacing);
    grid->setVerticalSpacing(kRecordRowSpacing);
    const QMargins defaults = grid->contentsMargins();
    // For example, left becomes 20 while top, right and bottom stay at the style's values.
    grid->setContentsMargins(kRecordLeftMargin, defaults.top(), defaults.right(), defaults.bottom());

    // Row 0: the network caption, the address caption, and the address field spanning columns 2
    // and 3.
    labelNetwork = makeLabel(page_3, "labelNetwork");
    labelNetworkAddress = makeLabel(page_3, "labelNetworkAddress");
    address = styled(new QLineEdit(page_3));
    address->setObjectName(QStringLiteral("address"));
    grid->addWidget(labelNetwork, 0, 0);
    grid->addWidget(labelNetworkAddress, 0, 1);
    grid->addWidget(address, 0, 2, 1, 2);

    labelVideoSave = makeLabel(page_3, "labelVideoSave");
    // Row 1: the checkbox spans columns 1 to 3.
    enable_record = makeCheck(page_3, "enable_record");
    grid->addWidget(labelVideoSave, 1, 0);
    grid->addWidget(enable_record, 1, 1, 1, 3);

    labelPath = makeLabel(page_3, "labelPath");
    save_path = styled(new QLineEdit(page_3));
    save_path->setObjectName(QStringLiteral("save_path"));
    // Read-only, so the path changes only through the browse button, never by typing.
    save_path->setReadOnly(true);
    browse = styled(new QPushButton(page_3));
    browse->setObjectName(QStringLiteral("browse"));
    // Row 2: the path field spans columns 1 and 2 and browse sits in column 3, lining up with the
    // address field's right end.
    grid->addWidget(labelPath, 2, 0);
    grid->addWidget(save_path, 2, 1, 1, 2);
    grid->addWidget(browse, 2, 3);

    // The device row keeps the style's own font: device names come in any script.
    labelDevice = new QLabel(page_3);
    labelDevice->setObjectName(QStringLiteral("labelDevice"));
    audioDevice = new QComboBox(page_3);
    audioDevice->setObjectName(QStringLiteral("audioDevice"));
    grid->addWidget(labelDevice, 3, 0);
    grid->addWidget(audioDevice, 3, 1, 1, 3);

    // Column 2 takes all spare width, so fields grow and captions do not; the empty row 4 takes
    // spare height and keeps the rows at the top.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);
    stackedWidget->addWidget(page_3);
}

void VyxSettingForm::setupGeneralPage()
{
    // Same pattern as the recording page: captions in column 0, fields in column 1, with the empty
    // column 2 and row 5 absorbing spare space.
    page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto *grid = new QGridLayout(page);

    labelLanguage = makeLabel(page, "labelLanguage");
    languageCombobox = makeCombo(page, "languageCombobox");
    grid->addWidget(labelLanguage, 0, 0);
    grid->addWidget(languageCombobox, 0, 1);

    labelScene = makeLabel(page, "labelScene");
    comboBox = makeCombo(page, "comboBox");
    grid->addWidget(labelScene, 1, 0);
    grid->addWidget(comboBox, 1, 1);

    labelAction = makeLabel(page, "labelAction");
    checkBox = makeCheck(page, "checkBox");
    checkBox_2 = makeCheck(page, "checkBox_2");
    grid->addWidget(labelAction, 2, 0);
    grid->addWidget(checkBox, 2, 1);
    grid->addWidget(checkBox_2, 3, 1);

    labelMisc = makeLabel(page, "labelMisc");
    checkBox_3 = makeCheck(page, "checkBox_3");
    grid->addWidget(labelMisc, 4, 0);
    grid->addWidget(checkBox_3, 4, 1);

    grid->setColumnStretch(2, 1);
    grid->setRowStretch(5, 1);
    stackedWidget->addWidget(page);
}

void VyxSettingForm::setupEncodingPage()
{
    page_2 = new QWidget;
    page_2->setObjectName(QStringLiteral("page_2"));
    auto *grid = new QGridLayout(page_2);
    int row = 0;
    // Puts a caption in column 1 and its field in column 2, then advances the row counter captured
    // by reference; section headings sit in column 0 on rows of their own.
    auto addRow = [&](QLabel *label, QWidget *field) {
        grid->addWidget(label, row, 1);
        grid->addWidget(field, row, 2);
        ++row;
    };

    labelVideo = makeLabel(page_2, "labelVideo");
    // row++ places the heading on row 0 and starts the fields at row 1.
    grid->addWidget(labelVideo, row++, 0);
    labelFormat = makeLabel(page_2, "labelFormat");
    format = makeCombo(page_2, "format");
    addRow(labelFormat, format);
    labelBitrateMode = makeLabel(page_2, "labelBitrateMode");
    bitrateMode = makeCombo(page_2, "bitrateMode");
    addRow(labelBitrateMode, bitrateMode);
    labelBitrate = makeLabel(page_2, "labelBitrate");
    bitrate = makeCombo(page_2, "bitrate");
    addRow(labelBitrate, bitrate);
    labelFps = makeLabel(page_2, "labelFps");
    fps = makeCombo(page_2, "fps");
    addRow(labelFps, fps);
    labelResolution = makeLabel(page_2, "labelResolution");
    res = makeCombo(page_2, "res");
    addRow(labelResolution, res);

    // The quality row has a third cell, the value label in column 3, so it is laid out by hand
    // instead of through addRow.
    labelQuality = makeLabel(page_2, "labelQuality");
    qualityBar = new QSlider(Qt::Horizontal, page_2);
    qualityBar->setObjectName(QStringLiteral("qualityBar"));
    qualityBar->setRange(kQualityMinimum, kQualityMaximum);
    // A page step of 1 makes a click in the groove move one step, the same as an arrow key.
    qualityBar->setPageStep(1);
    qualityBar->setValue(kQualityFormValue);
    // Unstyled, and this form sets no text on it, so it starts empty.
    qualityLabel = new QLabel(page_2);
    qualityLabel->setObjectName(QStringLiteral("qualityLabel"));
    grid->addWidget(labelQuality, row, 1);
    grid->addWidget(qualityBar, row, 2);
    grid->addWidget(qualityLabel, row, 3);
    ++row;

    labelAudio = makeLabel(page_2, "labelAudio");
    grid->addWidget(labelAudio, row++, 0);
    labelAudioFormat = makeLabel(page_2, "labelAudioFormat");
    audioFormat = makeCombo(page_2, "audioFormat");
    addRow(labelAudioFormat, audioFormat);
    labelSampleRate = makeLabel(page_2, "labelSampleRate");
    audioSampleRate = makeCombo(page_2, "audioSampleRate");
    addRow(labelSampleRate, audioSampleRate);
    labelAudioBitrate = makeLabel(page_2, "labelAudioBitrate");
    audioBitrate = makeCombo(page_2, "audioBitrate");
    addRow(labelAudioBitrate, audioBitrate);
    labelChannels = makeLabel(page_2, "labelChannels");
    audioChannels = makeCombo(page_2, "audioChannels");
    addRow(labelChannels, audioChannels);

    // After the last row the counter is 12. The empty row 12 and empty column 4 take the spare
    // space and keep the grid at the top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(row, 1);
    stackedWidget->addWidget(page_2);
}

void VyxSettingForm::setupH264Page()
{
    // Added last, so it is index 3 in the stack.
    page_4 = new QWidget;
    page_4->setObjectName(QStringLiteral("page_4"));
    page_4->setMinimumSize(kH264PageMinimumWidth, kH264PageMinimumHeight);
    auto *grid = new QGridLayout(page_4);
    int row = 0;
    auto addRow = [&](QLabel *label, QWidget *field) {
        grid->addWidget(label, row, 1);
        grid->addWidget(field, row, 2);
        ++row;
    };

    labelH264 = makeLabel(page_4, "labelH264");
    grid->addWidget(labelH264, row++, 0);
    labelPreset = makeLabel(page_4, "labelPreset");
    x264Preset = makeCombo(page_4, "x264Preset");
    addRow(labelPreset, x264Preset);
    labelTune = makeLabel(page_4, "labelTune");
    x264Tune = makeCombo(page_4, "x264Tune");
    addRow(labelTune, x264Tune);
    labelProfile = makeLabel(page_4, "labelProfile");
    x264Profile = makeCombo(page_4, "x264Profile");
    addRow(labelProfile, x264Profile);
    labelKeyFrame = makeLabel(page_4, "labelKeyFrame");
    keyFrameInterval = makeCombo(page_4, "keyFrameInterval");
    addRow(labelKeyFrame, keyFrameInterval);
    labelThreadCount = makeLabel(page_4, "labelThreadCount");
    threadCount = makeCombo(page_4, "threadCount");
    addRow(labelThreadCount, threadCount);
    labelBFrame = makeLabel(page_4, "labelBFrame");
    enableBFrame = makeCheck(page_4, "enableBFrame");
    // The toggle and the count are separate widgets; nothing in this form enables or disables the
    // count when the toggle changes.
    addRow(labelBFrame, enableBFrame);
    labelBFrameCount = makeLabel(page_4, "labelBFrameCount");
    B_frame_count = styled(new QSpinBox(page_4));
    B_frame_count->setObjectName(QStringLiteral("B_frame_count"));
    B_frame_count->setRange(kBFrameCountMinimum, kBFrameCountMaximum);
    B_frame_count->setValue(kBFrameCountFormValue);
    addRow(labelBFrameCount, B_frame_count);

    // Rows 0 to 7 leave the counter at 8 for the stretch row; the empty column 3 takes the spare
    // width.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);
    stackedWidget->addWidget(page_4);
}

// Fills only the five lists with fixed texts, each passed through translate here and again in
// retranslateUi.
void VyxSettingForm::fillFormLists()
{
    addFormItems(fps, kFpsItems);
    addFormItems(bitrate, kVideoBitrateItems);
    addFormItems(threadCount, kThreadCountItems);
    addFormItems(format, kVideoFormatItems);
    addFormItems(comboBox, kSceneItems);
}

// Sets every caption from its source text, so calling it again after the translator changes
// renames the whole form in place.
void VyxSettingForm::retranslateUi(QWidget *VyxSetting)
{
    VyxSetting->setWindowTitle(translate("Form"));
    OKBtn->setText(translate("&OK"));
    cancelBtn->setText(translate("&Cancle"));
    applyBtn->setText(translate("&Apply"));

    labelNetwork->setText(translate("Network:"));
    labelNetworkAddress->setText(translate("address:"));
    labelVideoSave->setText(translate("Video Save:"));
    enable_record->setText(translate("enable"));
    labelPath->setText(translate("Path:"));
    browse->setText(translate("&Browse"));
    labelDevice->setText(translate("Device:"));

    labelLanguage->setText(translate("Language:"));
    // This caption ends with a full-width colon; a lookup only hits when the source text matches
    // the translation file exactly.
    labelScene->setText(translate("Apply Scene："));
    labelAction->setText(translate("Action:"));
    checkBox->setText(translate("Tray Icon"));
    checkBox_2->setText(translate("minimize to tray"));
    labelMisc->setText(translate("Misc:"));
    checkBox_3->setText(translate("grab pic with mouse icon"));

    labelVideo->setText(translate("Video:"));
    labelFormat->setText(translate("Format:"));
    labelBitrateMode->setText(translate("Bitrate Mode:"));
    labelBitrate->setText(translate("bitrate:"));
    labelFps->setText(translate("FPS:"));
    labelResolution->setText(translate("Resolution:"));
    labelQuality->setText(translate("Quality"));
    labelAudio->setText(translate("Audio:"));
    labelAudioFormat->setText(translate("Format:"));
    labelSampleRate->setText(translate("Sample Rate:"));
    labelAudioBitrate->setText(translate("Bitrate:"));
    labelChannels->setText(translate("Channels:"));

    labelH264->setText(translate("H264 设置："));
    labelPreset->setText(translate("Preset:"));
    labelTune->setText(translate("Tune:"));
    labelProfile->setText(translate("Profile:"));
    labelKeyFrame->setText(translate("KeyFrame:"));
    labelThreadCount->setText(translate("ThreadCount:"));
    labelBFrame->setText(translate("B Frame:"));
    enableBFrame->setText(translate("enable B Frame"));
    labelBFrameCount->setText(translate("B Frame Count:"));

    // setItemText keeps each combo's current index, so a retranslation leaves the selection where
    // it was.
    retranslateItems(fps, kFpsItems);
    retranslateItems(bitrate, kVideoBitrateItems);
    retranslateItems(threadCount, kThreadCountItems);
    retranslateItems(format, kVideoFormatItems);
    retranslateItems(comboBox, kSceneItems);
}
