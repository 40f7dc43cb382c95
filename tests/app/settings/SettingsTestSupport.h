#pragma once

// Shared set-up of the settings tests: setting.ini next to the test program,
// res.ini in the working directory (where the capturer looks for it), what
// reached the file read back without the store, and the kit's message boxes
// answered as a user would.

#include "WidgetTestSupport.h"

#include "KytMessageBox.h"
#include "MOption.h"
#include "MProgramDir.h"
#include "VyxResolutionList.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QtTest>

namespace SettingsTestSupport {

inline QString settingFile()
{
    return MProgramDir::path() + QStringLiteral("/setting.ini");
}

inline QString resolutionFile()
{
    return QDir::currentPath() + QLatin1Char('/') + QLatin1String(VyxResolutionList::kFileName);
}

inline bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(text) == text.size();
    file.close();
    return written;
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// setting.ini with exactly this text, read again by the store.
inline bool useSettings(const QByteArray &text)
{
    const bool written = writeFile(settingFile(), text);
    MOption::instance()->reload();
    return written;
}

inline bool useResolutions(const QByteArray &text)
{
    return writeFile(resolutionFile(), text);
}

inline void removeResolutions()
{
    QFile::remove(resolutionFile());
}

// The value in the file itself, spelled exactly as given.
inline QVariant inFile(const QString &group, const QString &key)
{
    const QSettings file(settingFile(), QSettings::IniFormat);
    return file.value(group + QLatin1Char('/') + key);
}

inline bool fileHas(const QString &group, const QString &key)
{
    const QSettings file(settingFile(), QSettings::IniFormat);
    return file.contains(group + QLatin1Char('/') + key);
}

// The 22 user settings, in the order the page writes them.
struct SettingKey
{
    const char *group;
    const char *key;
};
inline QVector<SettingKey> userSettingKeys()
{
    return {{"language", "qm"},      {"audio", "dev_id"},        {"audio", "format"},
            {"audio", "channels"},   {"audio", "sample_rate"},   {"audio", "bitrate"},
            {"encoder", "format"},   {"encoder", "res"},         {"encoder", "fps"},
            {"encoder", "bitrate"},  {"x264", "preset"},         {"x264", "tune"},
            {"x264", "profile"},     {"x264", "BitrateMode"},    {"x264", "KeyFrameInterval"},
            {"x264", "ThreadCount"}, {"x264", "EnableBFrame"},   {"x264", "b_frame_count"},
            {"x264", "quality"},     {"Video_Save", "save_path"}, {"Video_Save", "save_enabled"},
            {"network", "address"}};
}

// A click where a user aims: a check box's indicator, any other button's middle.
inline void click(QWidget *widget)
{
    QPoint at = widget->rect().center();
    if (auto *check = qobject_cast<QCheckBox *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(check);
        at = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check).center();
    }
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// Answers the next kit message box with OK once it is up, keeping its text in
// *text; *text stays empty when none came within the wait.
class MessageBoxAnswerer : public QObject
{
public:
    explicit MessageBoxAnswerer(QString *text, int waitMs = 5000)
        : m_text(text), m_triesLeft(waitMs / kPollMs)
    {
        QTimer::singleShot(kPollMs, this, [this] { poll(); });
    }

private:
    static const int kPollMs = 20;

    void poll()
    {
        auto *box = qobject_cast<KytMessageBox *>(QApplication::activeModalWidget());
        if (box != nullptr) {
            *m_text = box->messageBox()->text();
            click(box->messageBox()->button(QMessageBox::Ok));
            return;
        }
        if (--m_triesLeft > 0)
            QTimer::singleShot(kPollMs, this, [this] { poll(); });
    }

    QString *m_text;
    int m_triesLeft;
};

}  // namespace SettingsTestSupport
