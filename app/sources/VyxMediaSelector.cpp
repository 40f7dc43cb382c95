// The network-address dialog's form: one address field.
#include "VyxMediaSelector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
const QSize kFormSize(485, 103);
// The label and the field share this 10 pt style so their fonts match.
const char kFieldStyle[] = "font: 10pt \"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91\";";
}

VyxMediaSelector::VyxMediaSelector(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    // A widget that is not yet visible keeps this focus until its window is shown, so the user can
    // type the address at once.
    m_address->setFocus(Qt::OtherFocusReason);
}

void VyxMediaSelector::buildForm()
{
    setObjectName(QStringLiteral("VyxMediaSelector"));
    resize(kFormSize);
    setWindowTitle(tr("Form"));

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // A spacer above the row, matched by one below it, keeps the address row vertically centred
    // when the form grows.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    auto *label = new QLabel(tr("Network addr:"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setStyleSheet(QString::fromUtf8(kFieldStyle));
    horizontalLayout->addWidget(label);
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("addr"));
    m_address->setStyleSheet(QString::fromUtf8(kFieldStyle));
    horizontalLayout->addWidget(m_address);
    verticalLayout->addLayout(horizontalLayout);

    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The "&" gives Alt+O and Alt+C shortcuts.
    auto *okButton = new QPushButton(tr("&OK"), this);
    okButton->setObjectName(QStringLiteral("ok_btn"));
    buttonRow->addWidget(okButton);
    auto *cancelButton = new QPushButton(tr("&Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancel_btn"));
    buttonRow->addWidget(cancelButton);
    // With spacers on both sides the buttons stay centred, not pushed to the right.
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(buttonRow);

    // Clicks are passed on as the form's own signals, so the form does not depend on a dialog. The
    // dialog that holds it decides what OK and Cancel do.
    connect(okButton, &QPushButton::clicked, this, &VyxMediaSelector::ok);
    connect(cancelButton, &QPushButton::clicked, this, &VyxMediaSelector::cancel);
    QMetaObject::connectSlotsByName(this);
}

QString VyxMediaSelector::url() const
{
    // This returns the text untrimmed. A field holding only spaces therefore gives a non-empty
    // string here, and the caller's trimmed() turns it into an empty address.
    return m_address->text();
}
