#pragma once

#include <QImage>
#include <QList>
#include <QString>

// One picture of the skin changer and where it goes.
struct SkinPicture
{
    QString folder;
    QString name;
    QImage image;
};

// The skin changer's pictures: the four recommended backgrounds for
// theme/saved/recommand next to THEME_DIR (the default theme folder, made here
// when missing) and the thumbnails' add, empty-place and delete pictures for
// IMAGES_DIR. Empty when the recommended folder cannot be made.
QList<SkinPicture> skinPictures(const QString &themeDir, const QString &imagesDir);
