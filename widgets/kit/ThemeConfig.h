#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// Read access to the theme description file theme/default/default.ini next to the
// program: its top-level keys name sprite files relative to that folder.
class ThemeConfig
{
public:
    static ThemeConfig *instance();
    ~ThemeConfig();

    // The picture named by the key's value; null when the key or the file is missing.
    QPixmap getPixmap(const QString &key) const;
    QColor getColor(const QString &key) const;
    void setColor(const QString &key, const QColor &color);
    void setText(const QString &key, const QString &text);
    QString filePath() const;

    // A stored colour as a colour: the colour itself, else the value converted to
    // a colour when that succeeds, else an invalid colour.
    static QColor toColor(const QVariant &value);

private:
    ThemeConfig();

    const QString fileName;
    const QString directory;
    std::unique_ptr<QSettings> settings;
};
