// The About box's widget tree, built in code.
#include "VyxAboutForm.h"

#include "KitResources.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The body's starting size before its layouts take over; 400 matches the dialog's width.
const int kFormWidth = 400;
const int kFormHeight = 155;
const int kVerticalMargin = 10;
const int kButtonRowRightMargin = 20;
const int kSpacerWidth = 285;
const int kSpacerHeight = 20;
const int kButtonMinimumHeight = 25;
// Stretch factors of the top row's two columns: spare width goes 1 part to the logo and 3 parts to
// the text.
const int kLogoStretch = 1;   // logo column : text column
const int kTextStretch = 3;

// The vendor's registered name and its support site, as the deployment gives them.
const char kVendorName[] = "Vyx 软件有限公司";
// Read with fromLatin1 in retranslateUi, so only Latin-1 characters belong here.
const char kSupportUrl[] = "https://support.vyx.example";

// The kit's logo sprite is white for the blue title bar; the box's body is white,
// so its first (normal) cell is drawn in the title bar's blue, at twice its size.
const char kLogoSprite[] = ":/images/logo-white.png";
// The sprite's cells are square, 24 px each; the top-left one is copied and scaled by kLogoScale
// to 48 by 48.
const int kLogoCellPixels = 24;
const int kLogoScale = 2;
const QColor kLogoColor(6, 140, 200);

// Every text of the box goes through this one context, so retranslateUi can be run again after a
// language change and pick up all of them.
QString translate(const char *text)
{
    return QCoreApplication::translate("VyxAbout", text);
}

// Returns a null pixmap when the sprite can't be loaded; the logo label then stays empty while the
// rest of the box is built as usual.
QPixmap logoPixmap()
{
    initKitResources();
    const QImage sprite(QString::fromLatin1(kLogoSprite));
    if (sprite.isNull())
        return QPixmap();
    // Copying the top-left 24 by 24 cell and scaling it with KeepAspectRatio keeps it square at 48
    // by 48; the premultiplied format is one QPainter draws on directly.
    QImage cell = sprite.copy(0, 0, kLogoCellPixels, kLogoCellPixels)
                      .scaled(kLogoCellPixels * kLogoScale, kLogoCellPixels * kLogoScale, Qt::KeepAspectRatio,
                              Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&cell);
    // SourceIn keeps each pixel's alpha from the white cell and takes the colour from the fill, so
    // the logo's shape and smooth edges stay while white becomes blue; fully transparent pixels
    // stay transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(cell.rect(), kLogoColor);
    // The painter is ended so the image is no longer being painted on when it is copied into the
    // pixmap.
    painter.end();
    return QPixmap::fromImage(cell);
}

}  // namespace

void VyxAboutForm::setupUi(QWidget *VyxAbout)
{
    VyxAbout->setObjectName(QStringLiteral("VyxAbout"));
    VyxAbout->resize(kFormWidth, kFormHeight);

    verticalLayout_3 = new QVBoxLayout(VyxAbout);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    // No spacing between the top row and the button row; 10 px above and below both.
    verticalLayout_3->setContentsMargins(0, kVerticalMargin, 0, kVerticalMargin);

    horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    const QMargins rowDefaults = horizontalLayout_2->contentsMargins();
    // The row keeps the style's top and bottom margins but drops the side ones, so the two columns
    // reach the body's edges.
    horizontalLayout_2->setContentsMargins(0, rowDefaults.top(), 0, rowDefaults.bottom());

    widget = new QWidget(VyxAbout);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setStyleSheet(QString());
    verticalLayout = new QVBoxLayout(widget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    labelLogo = new QLabel(widget);
    labelLogo->setObjectName(QStringLiteral("labelLogo"));
    labelLogo->setPixmap(logoPixmap());
    // The pixmap keeps its 48 px size and sits centred in the logo column rather than stretching
    // with it.
    labelLogo->setScaledContents(false);
    labelLogo->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(labelLogo);
    // With stretch 1 here and 3 for the text column, spare width is split 1:3, so a 400 px row
    // gives the logo column roughly a quarter.
    horizontalLayout_2->addWidget(widget, kLogoStretch);

    widget_2 = new QWidget(VyxAbout);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    verticalLayout_2 = new QVBoxLayout(widget_2);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    label = new QLabel(widget_2);
    label->setObjectName(QStringLiteral("label"));
    label_2 = new QLabel(widget_2);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_3 = new QLabel(widget_2);
    label_3->setObjectName(QStringLiteral("label_3"));
    label_4 = new QLabel(widget_2);
    label_4->setObjectName(QStringLiteral("label_4"));
    label_4->setTextFormat(Qt::RichText);
    // Rich text with external links enabled lets a click on the support address open it in the
    // system browser, with no signal for the box to handle.
    label_4->setOpenExternalLinks(true);
    // Added in this order, the lines read top to bottom: name, version, vendor, support link.
    for (QLabel *line : {label, label_2, label_3, label_4})
        verticalLayout_2->addWidget(line);
    horizontalLayout_2->addWidget(widget_2, kTextStretch);
    verticalLayout_3->addLayout(horizontalLayout_2);

    horizontalLayout_3 = new QHBoxLayout;
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    const QMargins buttonRowDefaults = horizontalLayout_3->contentsMargins();
    // No top margin, so the OK row sits directly under the text; the style's side and bottom
    // margins stay.
    horizontalLayout_3->setContentsMargins(buttonRowDefaults.left(), 0, buttonRowDefaults.right(),
                                           buttonRowDefaults.bottom());
    widget_3 = new QWidget(VyxAbout);
    widget_3->setObjectName(QStringLiteral("widget_3"));
    horizontalLayout = new QHBoxLayout(widget_3);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    const QMargins buttonDefaults = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(buttonDefaults.left(), buttonDefaults.top(), kButtonRowRightMargin,
                                         buttonDefaults.bottom());
    // The expanding spacer takes all free width and pushes OK to the right; 285 by 20 is only its
    // preferred size.
    horizontalSpacer = new QSpacerItem(kSpacerWidth, kSpacerHeight, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    pushButtonOk = new QPushButton(widget_3);
    pushButtonOk->setObjectName(QStringLiteral("pushButtonOk"));
    // Width 0 leaves the button's width to its text and style; only the height is held to at least
    // 25 px.
    pushButtonOk->setMinimumSize(0, kButtonMinimumHeight);
    horizontalLayout->addWidget(pushButtonOk);
    horizontalLayout_3->addWidget(widget_3);
    verticalLayout_3->addLayout(horizontalLayout_3);

    // Texts are set last, once every label exists; retranslateUi dereferences the members, so it
    // must not run before setupUi.
    retranslateUi(VyxAbout);
}

void VyxAboutForm::retranslateUi(QWidget *VyxAbout)
{
    VyxAbout->setWindowTitle(translate("Form"));
    label->setText(translate("名称：Tamsel财经直播发布端"));
    label_2->setText(translate("版本：v1.0"));
    // The vendor name goes through translate too, so a translation may replace it; with none,
    // translate returns it unchanged.
    label_3->setText(translate("厂商：") + translate(kVendorName));
    // The address is ours, but goes into markup only escaped.
    const QString url = QString::fromLatin1(kSupportUrl).toHtmlEscaped();
    // Both %1 markers take the same escaped address, so the link's target and its shown text are
    // one string.
    label_4->setText(translate("技术支持：") + QStringLiteral("<a href=\"%1\">%1</a>").arg(url));
    pushButtonOk->setText(translate("OK"));
}
