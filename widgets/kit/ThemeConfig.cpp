// Read access to the theme description file next to the program.
#include "ThemeConfig.h"

#include "MProgramDir.h"

#include <QSettings>

ThemeConfig *ThemeConfig::instance()
{
    // Made on first use, on the GUI thread, and kept until the process ends.
    static ThemeConfig *const config = new ThemeConfig;
    return config;
}

ThemeConfig::ThemeConfig()
    : fileName(QStringLiteral("default.ini")),
      directory(MProgramDir::path() + QStringLiteral("/theme/default/")),
      settings(new QSettings(directory + fileName, QSettings::IniFormat))
{
}

ThemeConfig::~ThemeConfig() = default;

QPixmap ThemeConfig::getPixmap(const QString &key) const
{
    const QString name = settings->value(key).toString();
    if (name.isEmpty())
        return QPixmap();  // the folder alone is no picture
    return QPixmap(directory + name);
}

QColor ThemeConfig::getColor(const QString &key) const
{
    return toColor(settings->value(key));
}

void ThemeConfig::setColor(const QString &key, const QColor &color)
{
    settings->setValue(key, color);
}

void ThemeConfig::setText(const QString &key, const QString &text)
{
    settings->setValue(key, text);
}

QString ThemeConfig::filePath() const
{
    return directory + fileName;
}

QColor ThemeConfig::toColor(const QVariant &value)
{
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    QVariant converted = value;
    if (converted.convert(QMetaType::QColor))
        return converted.value<QColor>();
    return QColor();
}
