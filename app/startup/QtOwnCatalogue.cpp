// Qt's own catalogue beside the capturer's, so Qt's buttons and dialogs speak the same language.
#include "QtOwnCatalogue.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

QString localeOfCatalogue(const QString &productCatalogue)
{
    const QString name = QFileInfo(productCatalogue).completeBaseName();
    if (name == QLatin1String("zh"))
        return QStringLiteral("zh_CN");
    if (name == QLatin1String("tw"))
        return QStringLiteral("zh_TW");
    if (name.isEmpty() || name == QLatin1String("en"))
        return QString();
    return name;
}

bool loadQtOwnCatalogue(QTranslator &translator, const QString &productCatalogue)
{
    const QString locale = localeOfCatalogue(productCatalogue);
    if (locale.isEmpty())
        return false;
    // "qt_<locale>" gathers qtbase and the other modules' catalogues.
    return translator.load(QStringLiteral("qt_") + locale, QLibraryInfo::location(QLibraryInfo::TranslationsPath));
}
