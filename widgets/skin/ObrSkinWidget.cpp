// The background picture page of the skin changer.
#include "ObrSkinWidget.h"

#include "AverageColor.h"
#include "KytMessageBox.h"
#include "MOption.h"
#include "MProgramDir.h"
#include "ObrSkinPushButton.h"
#include "SkinSettings.h"

#include <QDebug>
#include <QDir>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QSize kPageSize(490, 255);
const int kRecommendedCount = 4;
const int kHistorySize = 15;
const int kHistoryTopRowSize = 8;  // the rest, before the add button, is the third row
const int kRecommendedThumbnail = 120;
const int kHistoryThumbnail = 60;
// On a first run the theme falls back to the first recommended background once
// the window has been connected and shown.
const int kFirstRunDefaultDelayMs = 1000;

const char kAddPicture[] = ":/images/add.png";
const char kEmptyPlacePicture[] = ":/images/skinHistoryImage.png";

// A history row holds eight 60 px places with 1 px between them (487 px) in the
// 490 px page: with the usual 2 px margins on both sides and 2 px before the
// spacer it would need 493, and the layout would lay the last place over the add
// button, which then never gets a press. History rows keep only the left margin
// and no gap before the spacer.
struct RowSpacing
{
    int inner;        // between the thumbnails
    int rightMargin;  // after the last thumbnail
    int beforeSpacer; // between the thumbnails and the row's spacer
};
const RowSpacing kRecommendedRow{2, 2, 2};
const RowSpacing kHistoryRow{1, 0, 0};
const int kRowLeftMargin = 2;

QHBoxLayout *addRow(QVBoxLayout *column, const char *rowName, const char *innerName, const RowSpacing &spacing)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QLatin1String(rowName));
    row->setSpacing(spacing.beforeSpacer);
    auto *inner = new QHBoxLayout;
    inner->setObjectName(QLatin1String(innerName));
    inner->setSpacing(spacing.inner);
    inner->setContentsMargins(kRowLeftMargin, 0, spacing.rightMargin, 0);
    row->addLayout(inner);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(row);
    return inner;
}
}  // namespace

ObrSkinWidget::ObrSkinWidget(QWidget *parent)
    : QWidget(parent), m_defaultRow(nullptr), m_historyRow(nullptr), m_historyBottomRow(nullptr), m_current(-1)
{
    buildForm();
    setFixedSize(kPageSize);
    addRecommended();
    addAddButton();
    addSavedHistory();
    markStoredBackgroundCurrent();
}

ObrSkinWidget::~ObrSkinWidget() = default;

void ObrSkinWidget::buildForm()
{
    setObjectName(QStringLiteral("ObrSkinWidget"));
    setWindowTitle(QStringLiteral("Form"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(2);
    column->setContentsMargins(0, 2, 0, 2);
    m_defaultRow = addRow(column, "horizontalLayout", "horizontalLayoutDefault", kRecommendedRow);
    m_historyRow = addRow(column, "horizontalLayout_2", "horizontalLayoutHistory", kHistoryRow);
    m_historyBottomRow = addRow(column, "horizontalLayout_3", "horizontalLayoutHistoryBotton", kHistoryRow);
}

void ObrSkinWidget::addRecommended()
{
    const QStringList entries = MOption::instance()
                                    ->getOption(SkinSettings::kRecommandIndex, SkinSettings::kThemeGroupIndex)
                                    .toStringList();
    for (int place = 0; place < kRecommendedCount; ++place) {
        auto *button = new ObrSkinPushButton(this);
        connect(button, &ObrSkinPushButton::currentPixmap, this, &ObrSkinWidget::currentPixmap);
        connect(button, &ObrSkinPushButton::clickNum, this, &ObrSkinWidget::onClickNum);
        if (place < entries.size()) {
            const QString file = MProgramDir::resolve(entries.at(place));
            qDebug() << "recommended background" << file;
            const QPixmap picture(file);
            button->setToolTip(QString());
            button->setPicture(file, picture, Qt::white, kRecommendedThumbnail, false);
            if (place == 0) {
                m_defaultFileName = file;
                m_defaultPicture = picture;
                m_defaultColour = averageColor(picture);
                // No background type stored yet: the first recommended one becomes
                // the theme's once the page is connected.
                const QString type =
                    MOption::instance()->getOption("WindowBGPixmapType", SkinSettings::kThemeGroup).toString();
                if (type.isEmpty()) {
                    button->setPicture(file, picture, m_defaultColour, kRecommendedThumbnail, true);
                    QTimer::singleShot(kFirstRunDefaultDelayMs, this, &ObrSkinWidget::getRgb);
                }
            }
            button->setPictureItem(true);
        }
        m_defaultRow->addWidget(button);
    }
}

void ObrSkinWidget::addAddButton()
{
    auto *add = new ObrSkinPushButton(this);
    add->setObjectName(QStringLiteral("addButton"));
    add->setPicture(QString(), QPixmap(QLatin1String(kAddPicture)), Qt::white, kHistoryThumbnail, false);
    connect(add, &ObrSkinPushButton::clickResult, this, &ObrSkinWidget::definePixmapResult);
    m_historyBottomRow->insertWidget(0, add);
}

// The saved backgrounds are named by their time stamps, so sorted names are
// oldest first; the first 15 fill the history, newest of them first.
void ObrSkinWidget::addSavedHistory()
{
    const QString folder = SkinSettings::savedFolder();
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::NoSort);
    std::sort(names.begin(), names.end());
    const int count = qMin(kHistorySize, names.size());
    for (int i = 0; i < kHistorySize - count; ++i)
        addItem(QString(), QPixmap(QLatin1String(kEmptyPlacePicture)), Qt::white, false, false);
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QLatin1Char('/') + names.at(i);
        addItem(path, QPixmap(path), Qt::white, false, true);
    }
}

void ObrSkinWidget::markStoredBackgroundCurrent()
{
    MOption *options = MOption::instance();
    if (options->getOption("WindowBGPixmapType", SkinSettings::kThemeGroup).toString()
        != QLatin1String(SkinSettings::kBitmapType))
        return;
    const QString stored =
        MProgramDir::toStored(options->getOption("WindowBGPixmap", SkinSettings::kThemeGroup).toString());
    for (int i = 0; i < m_history.size(); ++i) {
        const QString name = m_history.at(i)->fileName();
        if (!name.isEmpty() && MProgramDir::toStored(name) == stored)
            m_current = i;
    }
}

void ObrSkinWidget::addItem(QString fileName, QPixmap pix, QColor average, bool isColor, bool isSkin)
{
    if (isSkin)
        emit currentPixmap(fileName, pix, average);
    auto *item = new ObrSkinPushButton(this);
    connect(item, &ObrSkinPushButton::currentPixmap, this, &ObrSkinWidget::currentPixmap);
    connect(item, &ObrSkinPushButton::clickNum, this, &ObrSkinWidget::onClickNum);
    item->setPicture(fileName, pix, average, kHistoryThumbnail, isColor);
    item->setPictureItem(isSkin);
    if (isSkin) {
        item->setDeletable(true);
        m_current = 0;
    }
    connect(item, &ObrSkinPushButton::closeNum, this, &ObrSkinWidget::onCloseNum);

    m_historyRow->insertWidget(0, item);
    m_history.prepend(item);
    if (m_history.size() > kHistoryTopRowSize) {
        ObrSkinPushButton *pushedDown = m_history.at(kHistoryTopRowSize);
        m_historyRow->removeWidget(pushedDown);
        m_historyBottomRow->insertWidget(0, pushedDown);
    }
    if (m_history.size() > kHistorySize) {
        ObrSkinPushButton *oldest = m_history.takeLast();
        m_historyBottomRow->removeWidget(oldest);
        SkinSettings::removeStoredFile(oldest->fileName());
        oldest->hide();
        oldest->deleteLater();
    }
    renumber();
}

void ObrSkinWidget::onSavePix(QString fileName, QPixmap pix, QColor average)
{
    addItem(fileName, pix, average, true, true);
}

void ObrSkinWidget::onClickNum(int num)
{
    m_current = num;
}

void ObrSkinWidget::getRgb()
{
    emit currentPixmap(m_defaultFileName, m_defaultPicture, m_defaultColour);
}

void ObrSkinWidget::onCloseNum(int num, QString fileName)
{
    const int answer = KytMessageBox::warning(nullptr, tr("warning"), tr("sure to delete ?"),
                                              QMessageBox::Ok | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Ok || num < 0 || num >= m_history.size())
        return;

    ObrSkinPushButton *keptCurrent = nullptr;
    if (num == m_current) {
        // The theme falls back to the first recommended background.
        emit currentPixmap(m_defaultFileName, m_defaultPicture, m_defaultColour);
        m_current = -1;
    } else if (m_current >= 0 && m_current < m_history.size()) {
        keptCurrent = m_history.at(m_current);
    }

    removeFromRows(m_history.takeAt(num));
    ObrSkinPushButton *empty = newEmptyPlace();
    m_history.append(empty);
    m_historyBottomRow->insertWidget(kHistorySize - kHistoryTopRowSize - 1, empty);
    renumber();
    if (keptCurrent != nullptr)
        m_current = m_history.indexOf(keptCurrent);
    SkinSettings::removeStoredFile(fileName);
}

// Takes a deleted place off its row; a place of the second row pulls the first
// of the third row up to its end.
void ObrSkinWidget::removeFromRows(ObrSkinPushButton *item)
{
    const bool inTopRow = m_historyRow->indexOf(item) >= 0;
    (inTopRow ? m_historyRow : m_historyBottomRow)->removeWidget(item);
    item->hide();
    item->deleteLater();
    if (inTopRow && m_history.size() >= kHistoryTopRowSize) {
        ObrSkinPushButton *pulledUp = m_history.at(kHistoryTopRowSize - 1);
        m_historyBottomRow->removeWidget(pulledUp);
        m_historyRow->insertWidget(kHistoryTopRowSize - 1, pulledUp);
    }
}

ObrSkinPushButton *ObrSkinWidget::newEmptyPlace()
{
    auto *empty = new ObrSkinPushButton(this);
    empty->setPicture(QString(), QPixmap(QLatin1String(kEmptyPlacePicture)), Qt::white, kHistoryThumbnail, false);
    connect(empty, &ObrSkinPushButton::currentPixmap, this, &ObrSkinWidget::currentPixmap);
    empty->show();
    return empty;
}

void ObrSkinWidget::renumber()
{
    for (int i = 0; i < m_history.size(); ++i)
        m_history.at(i)->setIndex(i);
}
