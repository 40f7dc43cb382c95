// Holds a scene's layout editor at the output's aspect ratio inside its page.
#include "VyxImageProcessProxy.h"

#include "MOption.h"
#include "VyxImageProcess.h"

#include <QResizeEvent>

namespace {
// The editor sits this far below the holder's top; it fits into the height left
// below that, so its whole canvas shows and every edge can be reached.
const int kEditorTop = 4;
}  // namespace

VyxImageProcessProxy::VyxImageProcessProxy(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VyxImageProcessProxy"));
    resize(400, 300);
    setWindowTitle(tr("Form"));
}

void VyxImageProcessProxy::setImageProcess(VyxImageProcess *process)
{
    editor = process;
}

void VyxImageProcessProxy::onSizeChanged()
{
    fitImageProcess(width(), height());
}

void VyxImageProcessProxy::resizeEvent(QResizeEvent *event)
{
    fitImageProcess(event->size().width(), event->size().height());
}

QSize VyxImageProcessProxy::fittedEditorSize(int w, int h, const QSize &outputSize)
{
    const qint64 outW = outputSize.width();
    const qint64 outH = outputSize.height();
    if (outW <= 0 || outH <= 0)
        return QSize(w, h);
    const qint64 a = qint64(w) * outH;
    const qint64 b = qint64(h) * outW;
    if (a < b)
        return QSize(w, int(a / outW));
    return QSize(int(b / outH), h);
}

void VyxImageProcessProxy::fitImageProcess(int w, int h)
{
    const int below = qMax(0, h - kEditorTop);
    const QSize size = fittedEditorSize(w, below, MOption::instance()->getOption("res", "encoder").toSize());
    if (editor.isNull())
        return;
    const int x = (width() - 1) / 2 - (size.width() - 1) / 2;
    editor->setGeometry(x, kEditorTop, size.width(), size.height());
}
