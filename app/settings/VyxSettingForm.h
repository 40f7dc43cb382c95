/*
 * Holds raw pointers to every widget of the settings page, all created by setupUi on a widget the
 * caller passes in. Each widget ends up parented into that widget's tree, which owns and deletes
 * it; the form only points at the widgets and has no destructor of its own, so destroying the form
 * leaves them alive. Every pointer starts null, so setupUi must run before any member is read, and
 * retranslateUi only after it. The fields are public so the page can reach each widget directly.
 */
#pragma once

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The widget tree of the settings page, built in code. Every widget carries the
// object name the page and its tests know it by; texts are translated in the
// page's context ("VyxSetting").
class VyxSettingForm
{
public:
    // The widget passed in becomes the parent and owner of everything created; each call builds a
    // complete new set of widgets.
    void setupUi(QWidget *VyxSetting);
    // Dereferences nearly every member, so it must follow setupUi.
    void retranslateUi(QWidget *VyxSetting);

    // The outer layout, installed on the page widget and owned by it.
    QHBoxLayout *horizontalLayout = nullptr;
    QListView *listView = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *cancelBtn = nullptr;
    QPushButton *applyBtn = nullptr;

    // Page 0: network (hidden), recording and the audio input device.
    QWidget *page_3 = nullptr;
    QLabel *labelNetwork = nullptr;
    QLabel *labelNetworkAddress = nullptr;
    QLineEdit *address = nullptr;
    QLabel *labelVideoSave = nullptr;
    QCheckBox *enable_record = nullptr;
    QLabel *labelPath = nullptr;
    QLineEdit *save_path = nullptr;
    QPushButton *browse = nullptr;
    QLabel *labelDevice = nullptr;
    QComboBox *audioDevice = nullptr;

    // Page 1: language and window options.
    QWidget *page = nullptr;
    QLabel *labelLanguage = nullptr;
    QComboBox *languageCombobox = nullptr;
    QLabel *labelScene = nullptr;
    QComboBox *comboBox = nullptr;
    QLabel *labelAction = nullptr;
    QCheckBox *checkBox = nullptr;
    QCheckBox *checkBox_2 = nullptr;
    QLabel *labelMisc = nullptr;
    QCheckBox *checkBox_3 = nullptr;

    // Page 2: audio and video encoding.
    QWidget *page_2 = nullptr;
    QLabel *labelVideo = nullptr;
    QLabel *labelFormat = nullptr;
    QComboBox *format = nullptr;
    QLabel *labelBitrateMode = nullptr;
    QComboBox *bitrateMode = nullptr;
    QLabel *labelBitrate = nullptr;
    QComboBox *bitrate = nullptr;
    QLabel *labelFps = nullptr;
    QComboBox *fps = nullptr;
    QLabel *labelResolution = nullptr;
    QComboBox *res = nullptr;
    QLabel *labelQuality = nullptr;
    QSlider *qualityBar = nullptr;
    QLabel *qualityLabel = nullptr;
    QLabel *labelAudio = nullptr;
    QLabel *labelAudioFormat = nullptr;
    QComboBox *audioFormat = nullptr;
    QLabel *labelSampleRate = nullptr;
    QComboBox *audioSampleRate = nullptr;
    QLabel *labelAudioBitrate = nullptr;
    QComboBox *audioBitrate = nullptr;
    QLabel *labelChannels = nullptr;
    QComboBox *audioChannels = nullptr;

    // Page 3: H.264.
    QWidget *page_4 = nullptr;
    QLabel *labelH264 = nullptr;
    QLabel *labelPreset = nullptr;
    QComboBox *x264Preset = nullptr;
    QLabel *labelTune = nullptr;
    QComboBox *x264Tune = nullptr;
    QLabel *labelProfile = nullptr;
    QComboBox *x264Profile = nullptr;
    QLabel *labelKeyFrame = nullptr;
    QComboBox *keyFrameInterval = nullptr;
    QLabel *labelThreadCount = nullptr;
    QComboBox *threadCount = nullptr;
    QLabel *labelBFrame = nullptr;
    QCheckBox *enableBFrame = nullptr;
    QLabel *labelBFrameCount = nullptr;
    QSpinBox *B_frame_count = nullptr;

private:
    // Each adds one page to stackedWidget; setupUi calls them in stack-index order.
    void setupRecordPage();
    void setupGeneralPage();
    void setupEncodingPage();
    void setupH264Page();
    // Adds the fixed texts of five lists; setupUi runs it before retranslateUi.
    void fillFormLists();
};
