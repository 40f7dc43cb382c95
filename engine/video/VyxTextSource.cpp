#include "VyxTextSource.h"

#include <QFont>
#include <QPainter>
#include <QPen>

namespace {
const int kWidth = 100;
const int kHeight = 30;
const int kBoldWeight = 75;  // QFont::Bold
}

VyxTextSource::VyxTextSource(QObject *parent)
    : QObject(parent)
    , m_image(kWidth, kHeight, QImage::Format_ARGB32)
{
    m_image.fill(0);  // every byte zero: fully transparent
}

void VyxTextSource::setText(const QString &text)
{
    m_text = text;
    onTimeout();
}

void VyxTextSource::onTimeout()
{
    m_image.fill(0);
    QPainter painter(&m_image);
    QPen pen = painter.pen();
    pen.setColor(Qt::blue);
    painter.setPen(pen);
    QFont font = painter.font();
    font.setWeight(kBoldWeight);
    painter.setFont(font);
    painter.drawText(m_image.rect(), Qt::AlignCenter, m_text);  // clipped to 100 by 30
}

QString VyxTextSource::sourceName() const
{
    return QStringLiteral("VyxTextSource");
}

QImage VyxTextSource::latestImage()
{
    return m_image;
}

void VyxTextSource::stopCapture()
{
    deleteLater();
}
