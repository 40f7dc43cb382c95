#pragma once

#include <QStyledItemDelegate>

// Paints list items as the standard delegate does, but never a focus frame.
class StyleItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit StyleItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
