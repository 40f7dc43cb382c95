// Paints list items as the standard delegate does, but never a focus frame.
#include "StyleItemDelegate.h"

StyleItemDelegate::StyleItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void StyleItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QStyleOptionViewItem withoutFocus(option);
    withoutFocus.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, withoutFocus, index);
}
