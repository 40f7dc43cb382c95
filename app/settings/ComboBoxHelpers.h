#pragma once

class QComboBox;
class QString;

// Makes current the first item whose text equals text exactly, case included;
// when none does, the box keeps its current item.
void selectComboItem(QComboBox *combo, const QString &text);

// Appends one item per text of a table that ends with a null entry; no data.
void addComboItems(QComboBox *combo, const char *const *texts);
