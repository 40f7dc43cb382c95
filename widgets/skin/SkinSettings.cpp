// The theme keys the skin changer writes, and the folder of saved backgrounds.
#include "SkinSettings.h"

#include "MOption.h"
#include "MProgramDir.h"

#include <QFile>

namespace SkinSettings {

const char kThemeGroup[] = "theme";
const char kBitmapType[] = "bitmap";
const char kColorType[] = "color";

QString savedFolder()
{
    return MProgramDir::path() + QStringLiteral("/theme/saved");
}

void writeAverageColor(const QColor &color)
{
    MOption::instance()->setOption(color, kAverageColorIndex, kThemeGroupIndex);
}

void removeStoredFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    QFile::remove(MProgramDir::resolve(fileName));
}

}  // namespace SkinSettings
