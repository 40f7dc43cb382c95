// Small helpers that fill a combo box and choose its item by text.
#include "ComboBoxHelpers.h"

#include <QComboBox>

void selectComboItem(QComboBox *combo, const QString &text)
{
    // Qt's findText with MatchExactly ignores case; the stored texts are exact.
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

void addComboItems(QComboBox *combo, const char *const *texts)
{
    for (; *texts != nullptr; ++texts)
        combo->addItem(QString::fromUtf8(*texts));
}
