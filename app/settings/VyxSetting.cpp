// The settings page: shows setting.ini in its widgets and writes the user's choices back.
#include "VyxSetting.h"

#include "ComboBoxHelpers.h"
#include "KytMessageBox.h"
#include "LargestFixedDrive.h"
#include "MOption.h"
#include "RecordFolderCheck.h"
#include "StyleItemDelegate.h"
#include "VyxAudioCapture.h"
#include "VyxLog.h"
#include "VyxResolutionList.h"
#include "VyxSettingDialog.h"
#include "VyxSettingForm.h"
#include "VyxSettingOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>

#include <cstdint>
// x264.h uses the fixed-width integer types without including their header.
#include <x264.h>

namespace {

const int kListWidth = 130;
const int kListRowHeight = 37;
const int kBodyInset = 2;   // the white body leaves the frame's outline visible
const char kTrue[] = "true";
const char kFalse[] = "false";

VyxSetting::FolderChooser &folderChooser()
{
    static VyxSetting::FolderChooser chooser;
    return chooser;
}

QString systemFolderChooser(const QString &caption)
{
    return QFileDialog::getExistingDirectory(nullptr, caption, QDir::homePath(), QFileDialog::ShowDirsOnly);
}

QString readText(const char *key, const char *group)
{
    return MOption::instance()->getOption(QLatin1String(key), QLatin1String(group)).toString();
}

void write(const QVariant &value, const char *key, const char *group)
{
    MOption::instance()->setOption(value, QLatin1String(key), QLatin1String(group));
}

QString boolText(bool checked)
{
    return QLatin1String(checked ? kTrue : kFalse);
}

}  // namespace

VyxSetting::VyxSetting(QWidget *parent)
    : QWidget(parent), m_form(new VyxSettingForm)
{
    m_form->setupUi(this);
    VyxSettingForm *f = m_form.get();

    connect(f->audioSampleRate, &QComboBox::currentTextChanged, this, &VyxSetting::onAudioBitrateChanged);
    connect(f->audioChannels, &QComboBox::currentTextChanged, this, &VyxSetting::onAudioBitrateChanged);

    fillLists();

    connect(f->OKBtn, &QPushButton::clicked, this, &VyxSetting::onOKClicked);
    connect(f->cancelBtn, &QPushButton::clicked, this, &VyxSetting::onCancelClicked);
    connect(f->applyBtn, &QPushButton::clicked, this, &VyxSetting::onApplyClicked);
    connect(f->qualityBar, &QSlider::valueChanged, this, &VyxSetting::onQualityValueChanged);
    connect(f->browse, &QPushButton::clicked, this, &VyxSetting::onBrowseClicked);
    connect(f->enable_record, &QCheckBox::stateChanged, this, &VyxSetting::onEnableSaveStateChanged);

    restore();

    // Restore may have changed nothing: bring the label and the enabled states in line.
    onQualityValueChanged(f->qualityBar->value());
    onEnableSaveStateChanged(f->enable_record->checkState());

    connect(f->listView, &QListView::clicked, this, &VyxSetting::onClicked);
    f->listView->setFixedWidth(kListWidth);
    f->listView->setModel(&m_model);
    f->listView->setItemDelegate(new StyleItemDelegate(this));
    auto *row = new QStandardItem(QStringLiteral("   ") + tr("Record"));
    row->setSizeHint(QSize(kListWidth, kListRowHeight));
    row->setEditable(false);
    m_model.appendRow(row);

    f->labelNetwork->hide();
    f->labelNetworkAddress->hide();
    f->address->hide();
}

VyxSetting::~VyxSetting() = default;

void VyxSetting::setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

// Adding the first item to an empty box makes it current and fires its change
// signal: adding "44100" builds the stereo 44100 Hz bitrate list.
void VyxSetting::fillLists()
{
    fillAudioDevices();
    fillLanguages();
    addComboItems(m_form->audioFormat, VyxSettingOptions::kAudioFormats);
    addComboItems(m_form->audioChannels, VyxSettingOptions::kAudioChannels);
    addComboItems(m_form->audioSampleRate, VyxSettingOptions::kAudioSampleRates);
    fillH264Lists();
    fillResolutions();
    addComboItems(m_form->bitrateMode, VyxSettingOptions::kBitrateModes);
    addComboItems(m_form->keyFrameInterval, VyxSettingOptions::kKeyFrameIntervals);
}

void VyxSetting::fillAudioDevices()
{
    const QMap<int, QString> devices = VyxAudioCapture::listInputDevices();
    for (auto it = devices.cbegin(); it != devices.cend(); ++it)
        m_form->audioDevice->addItem(it.value(), it.key());
}

void VyxSetting::fillLanguages()
{
    for (const VyxSettingOptions::LanguageItem &language : VyxSettingOptions::languages())
        m_form->languageCombobox->addItem(language.text, language.fileName);
}

// The encoder's own name tables; "Default" goes on top, while the current item
// stays on the library's first name.
void VyxSetting::fillH264Lists()
{
    addComboItems(m_form->x264Preset, x264_preset_names);
    addComboItems(m_form->x264Tune, x264_tune_names);
    addComboItems(m_form->x264Profile, x264_profile_names);
    m_form->x264Tune->insertItem(0, QLatin1String(VyxSettingOptions::kDefaultEntry));
    m_form->x264Profile->insertItem(0, QLatin1String(VyxSettingOptions::kDefaultEntry));
}

void VyxSetting::fillResolutions()
{
    for (const VyxResolutionList::Item &item : VyxResolutionList::load())
        m_form->res->addItem(item.text, item.size);
}

void VyxSetting::restore()
{
    restoreAudio();
    restoreEncoder();
    restoreH264();
    restoreRecording();
    m_form->address->setText(readText("address", "network"));
    restoreLanguage();
    m_restored = shownValues();
}

// Channels and sample rate go first: each change rebuilds the bitrate list, in
// which the stored bitrate is then looked up.
void VyxSetting::restoreAudio()
{
    MOption *options = MOption::instance();
    const int deviceIndex = options->getOption(QStringLiteral("dev_id"), QStringLiteral("audio")).toInt();
    const QString format = readText("format", "audio");
    const QString channels = readText("channels", "audio");
    const QString sampleRate = readText("sample_rate", "audio");
    const QString bitrate = readText("bitrate", "audio");

    QComboBox *devices = m_form->audioDevice;
    for (int i = 0; i < devices->count(); ++i) {
        if (devices->itemData(i).toInt() == deviceIndex) {
            devices->setCurrentIndex(i);
            break;
        }
    }
    selectComboItem(m_form->audioFormat, format);
    selectComboItem(m_form->audioChannels, channels);
    selectComboItem(m_form->audioSampleRate, sampleRate);
    selectComboItem(m_form->audioBitrate, bitrate);
}

void VyxSetting::restoreEncoder()
{
    const QString format = readText("format", "encoder");
    const QVariant resolution = MOption::instance()->getOption(QStringLiteral("res"), QStringLiteral("encoder"));
    const QString fps = readText("fps", "encoder");
    const QString bitrate = readText("bitrate", "encoder");

    selectComboItem(m_form->format, format);
    // No current item when no entry carries the stored size, so Apply leaves it alone.
    m_form->res->setCurrentIndex(m_form->res->findData(resolution, Qt::UserRole, Qt::MatchExactly));
    selectComboItem(m_form->fps, fps);
    selectComboItem(m_form->bitrate, bitrate);
}

void VyxSetting::restoreH264()
{
    selectComboItem(m_form->x264Preset, readText("preset", "x264"));
    selectComboItem(m_form->x264Tune, readText("tune", "x264"));
    selectComboItem(m_form->x264Profile, readText("profile", "x264"));
    selectComboItem(m_form->bitrateMode, readText("BitrateMode", "x264"));
    selectComboItem(m_form->keyFrameInterval, readText("KeyFrameInterval", "x264"));
    selectComboItem(m_form->threadCount, readText("ThreadCount", "x264"));
    m_form->enableBFrame->setChecked(readText("EnableBFrame", "x264") == QLatin1String(kTrue));
    // A text that is no number reads as 0; the widgets clamp to their ranges.
    m_form->B_frame_count->setValue(readText("b_frame_count", "x264").toInt());
    m_form->qualityBar->setValue(readText("quality", "x264").toInt());
}

void VyxSetting::restoreRecording()
{
    QString folder = readText("save_path", "Video_Save");
    if (folder.isEmpty())
        folder = defaultRecordFolder();
    m_form->save_path->setText(folder);
    m_form->enable_record->setChecked(readText("save_enabled", "Video_Save") == QLatin1String(kTrue));
}

void VyxSetting::restoreLanguage()
{
    const QString fileName = readText("qm", "language");
    if (fileName.isEmpty())
        return;
    QComboBox *languages = m_form->languageCombobox;
    for (int i = 0; i < languages->count(); ++i) {
        if (languages->itemData(i).toString() == fileName) {
            languages->setCurrentIndex(i);
            VYX_TRACE("language set to %s", qPrintable(languages->itemText(i)));
            return;
        }
    }
}

QString VyxSetting::defaultRecordFolder() const
{
    return largestFixedDrive() + tr("/record");
}

void VyxSetting::onOKClicked()
{
    onApplyClicked();
    if (auto *dialog = qobject_cast<VyxSettingDialog *>(parentWidget()))
        dialog->accept();
}

void VyxSetting::onCancelClicked()
{
    if (auto *dialog = qobject_cast<VyxSettingDialog *>(parentWidget()))
        dialog->reject();
}

void VyxSetting::onApplyClicked()
{
    writeSettings();
    reportRecordFolderProblem();
    emit settingChanged();
}

// Only the keys this page shows are written, and only those the user changed: the
// hidden pages' lists cannot hold every stored value (a frame rate of 7, "mono"),
// so writing them back would silently change what the user never saw. The record
// folder shown when none is stored is written once recording is on, since the
// recordings go there.
void VyxSetting::writeSettings()
{
    const ShownValues now = shownValues();
    if (now.audioDevice != m_restored.audioDevice)
        write(now.audioDevice, "dev_id", "audio");
    const bool folderUnstored = readText("save_path", "Video_Save").isEmpty();
    if (now.recordFolder != m_restored.recordFolder || (now.recordingOn && folderUnstored))
        write(now.recordFolder, "save_path", "Video_Save");
    if (now.recordingOn != m_restored.recordingOn)
        write(boolText(now.recordingOn), "save_enabled", "Video_Save");
    m_restored = now;
}

VyxSetting::ShownValues VyxSetting::shownValues() const
{
    ShownValues values;
    values.audioDevice = m_form->audioDevice->currentData().toInt();  // 0 with no device
    values.recordFolder = m_form->save_path->text();
    values.recordingOn = m_form->enable_record->isChecked();
    return values;
}

// The folder stays as chosen; the user learns now, not at the next broadcast,
// that recordings could not be written there.
void VyxSetting::reportRecordFolderProblem()
{
    if (!m_form->enable_record->isChecked())
        return;
    const QString folder = m_form->save_path->text();
    const QString problem = RecordFolderCheck::problem(folder);
    if (problem.isEmpty())
        return;
    VYX_WARN("record folder is not usable: %s (%s)", qPrintable(folder), qPrintable(problem));
    KytMessageBox::warning(this, tr("Record"),
                           tr("Recordings cannot be saved in \"%1\". %2").arg(folder, problem));
}

void VyxSetting::onAudioBitrateChanged(QString text)
{
    Q_UNUSED(text);
    VyxSettingOptions::AudioBitrateList list;
    if (!VyxSettingOptions::audioBitrateList(m_form->audioChannels->currentText(),
                                             m_form->audioSampleRate->currentText(), &list))
        return;
    QComboBox *bitrates = m_form->audioBitrate;
    bitrates->clear();
    bitrates->addItems(list.items);
    selectComboItem(bitrates, list.preselected);
}

void VyxSetting::onQualityValueChanged(int value)
{
    m_form->qualityLabel->setText(QString::number(value));
}

void VyxSetting::onBrowseClicked()
{
    const QString caption = tr("please select a directory");
    const QString folder = folderChooser() ? folderChooser()(caption) : systemFolderChooser(caption);
    if (!folder.isEmpty())
        m_form->save_path->setText(folder);
}

void VyxSetting::onEnableSaveStateChanged(int state)
{
    const bool enabled = state == Qt::Checked;
    m_form->save_path->setEnabled(enabled);
    m_form->browse->setEnabled(enabled);
}

void VyxSetting::onClicked(QModelIndex index)
{
    if (index.row() >= 0)
        m_form->stackedWidget->setCurrentIndex(index.row());
}

void VyxSetting::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect().adjusted(kBodyInset, kBodyInset, -kBodyInset, -kBodyInset), Qt::white);
}
