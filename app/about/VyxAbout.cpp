// The About box's body: the product's logo, version, vendor and support site.
#include "VyxAbout.h"

#include "VyxAboutDialog.h"
#include "VyxAboutForm.h"

#include <QPainter>
#include <QPushButton>

namespace {
const int kBodyInset = 2;   // the dialog's frame shows around the white body
}  // namespace

VyxAbout::VyxAbout(QWidget *parent)
    : QWidget(parent), m_form(new VyxAboutForm)
{
    m_form->setupUi(this);
    connect(m_form->pushButtonOk, &QPushButton::clicked, this, &VyxAbout::okClicked);
}

VyxAbout::~VyxAbout() = default;

void VyxAbout::okClicked()
{
    if (auto *dialog = qobject_cast<VyxAboutDialog *>(parentWidget()))
        dialog->accept();
}

void VyxAbout::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect().adjusted(kBodyInset, kBodyInset, -kBodyInset, -kBodyInset), Qt::white);
}
