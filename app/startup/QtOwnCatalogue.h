#pragma once

#include <QString>

class QTranslator;

// Qt's own texts (OK, Cancel, the file dialogs) in the language of the capturer's
// catalogue: "zh.qm" is Simplified Chinese, "tw.qm" Traditional; any other name is
// taken as a locale name. Loads Qt's catalogue for it from Qt's translations
// folder into translator; false when there is none (English needs none).
bool loadQtOwnCatalogue(QTranslator &translator, const QString &productCatalogue);

// The locale name of the capturer's catalogue, empty for English.
QString localeOfCatalogue(const QString &productCatalogue);
