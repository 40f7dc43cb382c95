// A modal message box in the kit's frame.
#include "KytMessageBox.h"

#include "TitleWidget.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLayout>
#include <QPushButton>

namespace {
// Room around the icon, text and buttons: the box's own margins suit a window
// frame, but here it is the dialog's whole body and the text would touch its edge.
const int kBoxMarginX = 20;
const int kBoxMarginTop = 16;
const int kBoxMarginBottom = 14;
}  // namespace

KytMessageBox::KytMessageBox(QWidget *parent)
    : MCustomDialog(parent), box(new QMessageBox(this))
{
    box->setWindowFlags(Qt::WindowFlags());  // an ordinary child, not a window of its own
    box->setAttribute(Qt::WA_TranslucentBackground);  // the dialog's white body shows through
    box->installEventFilter(this);
    setContent(box);
    setResizable(false);
}

KytMessageBox::~KytMessageBox()
{
    // The box dies with the dialog's children, after this part of the dialog.
    box->removeEventFilter(this);
}

int KytMessageBox::showMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                  QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    KytMessageBox dialog(nullptr);
    dialog.box->setText(text);
    dialog.box->setIcon(icon);
    dialog.setTitle(title);
    dialog.box->setStandardButtons(buttons);
    dialog.box->setDefaultButton(defaultButton);
    dialog.exec();
    QAbstractButton *clicked = dialog.box->clickedButton();
    return clicked != nullptr ? int(dialog.box->standardButton(clicked)) : 0;
}

int KytMessageBox::critical(QWidget *, const QString &title, const QString &text,
                            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return showMessageBox(QMessageBox::Critical, title, text, buttons, defaultButton);
}

int KytMessageBox::information(QWidget *, const QString &title, const QString &text,
                               QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return showMessageBox(QMessageBox::Information, title, text, buttons, defaultButton);
}

int KytMessageBox::question(QWidget *, const QString &title, const QString &text,
                            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return showMessageBox(QMessageBox::Question, title, text, buttons, defaultButton);
}

int KytMessageBox::warning(QWidget *, const QString &title, const QString &text,
                           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return showMessageBox(QMessageBox::Warning, title, text, buttons, defaultButton);
}

int KytMessageBox::noIcon(QWidget *, const QString &title, const QString &text,
                          QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return showMessageBox(QMessageBox::NoIcon, title, text, buttons, defaultButton);
}

void KytMessageBox::keepOnlyTheDefaultButton()
{
    // The box is no window of its own, so the dialog's show makes the first
    // auto-default button after the box's default one a second default: both
    // would look like the answer Enter gives. Only the asked-for one stays.
    QPushButton *wanted = box->defaultButton();
    if (wanted == nullptr)
        return;
    for (QAbstractButton *each : box->buttons()) {
        QPushButton *button = qobject_cast<QPushButton *>(each);
        if (button != nullptr && button != wanted)
            button->setDefault(false);
    }
}

void KytMessageBox::fitToBox()
{
    // A short text makes a narrow box, but the title must show whole: the box is
    // widened to the title bar's width (the box fixes its own size when it is
    // shown, so it is widened after that; its buttons stay at its right edge).
    const TitleWidget *bar = titleBar();
    const int titleWidth = bar->minimumSizeHint().width();
    if (box->width() < titleWidth) {
        box->setFixedWidth(titleWidth);  // resizes the box, which comes back here
        return;
    }
    // The title bar's own height, not a guess: a taller bar would otherwise push
    // the box's buttons out of the dialog. This is the height the layout gives it.
    const int titleHeight =
        bar->sizeHint().expandedTo(bar->minimumSize()).boundedTo(bar->maximumSize()).height();
    setFixedSize(box->width(), box->height() + titleHeight);
}

bool KytMessageBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == box) {
        switch (event->type()) {
        case QEvent::Show:
            // Before the box measures itself for showing (its layout is rebuilt
            // when its icon or texts change, so only now are the margins final).
            if (box->layout() != nullptr)
                box->layout()->setContentsMargins(kBoxMarginX, kBoxMarginTop, kBoxMarginX, kBoxMarginBottom);
            // Queued: the dialog picks its extra default after its children are shown.
            QMetaObject::invokeMethod(this, [this] { keepOnlyTheDefaultButton(); }, Qt::QueuedConnection);
            break;
        case QEvent::Resize:
            fitToBox();
            break;
        case QEvent::Hide:
        case QEvent::Close:
            close();  // a click on one of the box's buttons hides the box
            break;
        default:
            break;
        }
    }
    return MCustomDialog::eventFilter(watched, event);
}
