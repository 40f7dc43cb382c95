#pragma once

#include <QModelIndex>
#include <QStandardItemModel>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class VyxSettingForm;

// The settings page: a one-row list on the left, four pages on the right and OK,
// Cancel and Apply below. It shows setting.ini in its widgets when built. Only the
// first page (the recording switch, the record folder and the audio input device)
// can be reached, and OK and Apply write only those of its values the user changed;
// every other stored key stays as it is.
//
// The main window keeps one as a hidden page; VyxSettingDialog holds the one the
// user works with.
class VyxSetting : public QWidget
{
    Q_OBJECT

public:
    explicit VyxSetting(QWidget *parent);
    ~VyxSetting() override;

    // Asks the user for an existing folder; returns it, or empty when cancelled.
    using FolderChooser = std::function<QString(const QString &caption)>;
    // Replaces the system's folder dialog (tests); an empty chooser restores it.
    static void setFolderChooser(FolderChooser chooser);

signals:
    void settingChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onOKClicked();
    void onCancelClicked();
    void onApplyClicked();
    void onAudioBitrateChanged(QString text);
    void onQualityValueChanged(int value);
    void onBrowseClicked();
    void onEnableSaveStateChanged(int state);
    void onClicked(QModelIndex index);

private:
    void fillLists();
    void fillAudioDevices();
    void fillLanguages();
    void fillH264Lists();
    void fillResolutions();
    void restore();
    void restoreAudio();
    void restoreEncoder();
    void restoreH264();
    void restoreRecording();
    void restoreLanguage();
    // What the reachable page shows: the only values OK and Apply may write.
    struct ShownValues
    {
        int audioDevice = 0;
        QString recordFolder;
        bool recordingOn = false;
    };
    ShownValues shownValues() const;
    void writeSettings();
    void reportRecordFolderProblem();
    QString defaultRecordFolder() const;

    std::unique_ptr<VyxSettingForm> m_form;
    QStandardItemModel m_model;
    ShownValues m_restored;  // as restore showed them, then as last written
};
