#include "VyxSelectRoom.h"

#include "ApiReply.h"
#include "KytMessageBox.h"
#include "VyxLog.h"
#include "VyxSelectRoomForm.h"
#include "WebApi.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimerEvent>
#include <QUrl>
#include <QVariantMap>

static void initServiceImages()
{
    Q_INIT_RESOURCE(service_images);
}

namespace {

const char kTimeStampEndpoint[] = "GetTimeStamp.aspx";
const char kRoomListEndpoint[] = "roomlist.aspx";
const char kRoomStatusEndpoint[] = "roomstatus.aspx";
const char kRequestTypeProperty[] = "reqType";
const char kTimeStampRequest[] = "timestamp";
const char kRoomListRequest[] = "roomlist";
const char kRoomStatusRequest[] = "roomstatus";
// The user status that means the user holds the room's primary microphone.
const int kHoldsPrimaryMic = 3;
// The white body is drawn inside the frame's 2-pixel outline.
const int kFrameInsetPx = 2;
// The widened chooser keeps this much of the screen free on each side.
const int kScreenMarginPx = 40;
// Room between an entry's icon and its text; the stylesheet's box puts 6 there,
// Qt's own styles 4.
const int kIconTextGapPx = 8;
// A closed list wide enough to measure its text field in (any width above the
// drop-down button and the padding gives the same difference).
const int kProbeWidthPx = 1000;

QString messageBoxTitle()
{
    return QCoreApplication::translate("VyxSelectRoom", "Tamsel财经直播发布端");
}

// The width at which the closed list shows its widest entry whole, icon and all.
// The list's own size hint leaves out what the stylesheet adds (the drop-down's
// width, the icon's gap), so the text field is measured with the style itself.
int widthShowingWidestEntry(const QComboBox *list)
{
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.rect = QRect(0, 0, kProbeWidthPx, list->height());
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    option.iconSize = list->iconSize();
    option.subControls = QStyle::SC_All;
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, list);
    int widestEntry = 0;
    for (int i = 0; i < list->count(); ++i) {
        int entry = list->fontMetrics().horizontalAdvance(list->itemText(i));
        if (!list->itemIcon(i).isNull())
            entry += list->iconSize().width() + kIconTextGapPx;
        widestEntry = qMax(widestEntry, entry);
    }
    return kProbeWidthPx - field.width() + widestEntry;
}

} // namespace

VyxSelectRoom::VyxSelectRoom(QWidget *parent)
    : QWidget(parent)
    , m_form(new VyxSelectRoomForm)
{
    initServiceImages();
    m_form->setupUi(this);
    m_form->comboBoxRoomList->hide();
    m_form->pushButtonOK->hide();
    m_form->labelStatus->show();
    connect(m_form->pushButtonOK, &QPushButton::clicked, this, &VyxSelectRoom::okClicked);
    m_network = new QNetworkAccessManager(this);
    connect(m_network, &QNetworkAccessManager::finished, this, &VyxSelectRoom::netReply);
    sendRequest(apiUrl(QString::fromLatin1(kTimeStampEndpoint)), kTimeStampRequest);
    showStatus(tr("Loading Room List..."));
}

VyxSelectRoom::~VyxSelectRoom()
{
    // A request still in flight is aborted without reaching the reply handlers,
    // which would otherwise run on a half-destroyed form.
    m_network->disconnect(this);
    if (m_pendingReply) {
        m_pendingReply->abort();
        delete m_pendingReply;
    }
}

void VyxSelectRoom::showStatus(const QString &text)
{
    m_form->labelStatus->setText(text);
    m_form->labelStatus->setVisible(!text.isEmpty());
}

void VyxSelectRoom::sendRequest(const QString &url, const char *requestType)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    VYX_INFO("%s request sent to %s", requestType, qUtf8Printable(parsed.host()));
    m_pendingReply = m_network->get(QNetworkRequest(parsed));
    m_pendingReply->setProperty(kRequestTypeProperty, QString::fromLatin1(requestType));
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = startTimer(apiReplyTimeoutMs(), Qt::CoarseTimer);
}

void VyxSelectRoom::stopTimer()
{
    if (m_timerId != -1) {
        killTimer(m_timerId);
        m_timerId = -1;
    }
}

void VyxSelectRoom::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId && m_pendingReply) {
        VYX_WARN("%s request had no answer in %d ms; aborted",
                 qUtf8Printable(m_pendingReply->property(kRequestTypeProperty).toString()), apiReplyTimeoutMs());
        m_pendingReply->abort();
    }
}

void VyxSelectRoom::netReply(QNetworkReply *reply)
{
    if (reply != m_pendingReply) {
        reply->deleteLater();  // a late reply of an earlier request
        return;
    }
    // Forgotten before the handlers run: a handler may wait in a message box or
    // send the next request.
    m_pendingReply = nullptr;
    const QString requestType = reply->property(kRequestTypeProperty).toString();
    if (requestType == QLatin1String(kRoomListRequest)) {
        roomListReply(reply);
    } else if (requestType == QLatin1String(kRoomStatusRequest)) {
        m_form->comboBoxRoomList->setEnabled(true);
        m_form->pushButtonOK->setEnabled(true);
        roomStatusReply(reply);
    } else if (requestType == QLatin1String(kTimeStampRequest)) {
        roomTimeStampReply(reply);
    }
    reply->deleteLater();
}

void VyxSelectRoom::roomTimeStampReply(QNetworkReply *reply)
{
    stopTimer();
    if (reply->error() != QNetworkReply::NoError) {
        VYX_WARN("server time request failed: %s; signing with the local time",
                 ApiReply::networkErrorName(reply->error()));
    } else {
        // Trimmed: a line end would otherwise travel into every later signature.
        const QString text = ApiReply::bodyText(reply->readAll()).trimmed();
        bool isNumber = false;
        const uint seconds = text.toUInt(&isNumber);
        if (isNumber && seconds != 0)
            apiTimestamp = text;
        else
            VYX_WARN("server time reply is no usable time; signing with the local time");
    }
    QMetaObject::invokeMethod(this, "getRoomList", Qt::QueuedConnection);
}

void VyxSelectRoom::getRoomList()
{
    sendRequest(signedApiUrl(QString::fromLatin1(kRoomListEndpoint)), kRoomListRequest);
}

void VyxSelectRoom::roomListReply(QNetworkReply *reply)
{
    stopTimer();
    QString message;
    bool succeeded = false;
    if (reply->error() != QNetworkReply::NoError)
        VYX_WARN("room list request failed: %s", ApiReply::networkErrorName(reply->error()));
    else
        succeeded = parseRoomList(ApiReply::bodyText(reply->readAll()), &message);

    if (!succeeded) {
        showStatus(message.isEmpty() ? tr("Server error...") : message);
        return;
    }
    if (m_form->comboBoxRoomList->count() > 0) {
        showStatus(QString());
        m_form->comboBoxRoomList->setEnabled(true);
        m_form->comboBoxRoomList->show();
        m_form->pushButtonOK->show();
        fitListToEntries();
    } else {
        showStatus(tr("No Room!"));
    }
}

bool VyxSelectRoom::parseRoomList(const QString &body, QString *message)
{
    QJsonObject reply;
    if (!ApiReply::parseEnvelope(body, &reply)) {
        VYX_WARN("room list reply is not the service's JSON answer");
        return false;
    }
    if (ApiReply::memberText(reply, QStringLiteral("error_code")) != QLatin1String("0")) {
        *message = ApiReply::memberText(reply, QStringLiteral("error_info"));
        VYX_WARN("room list refused by the service");
        return false;
    }
    const QJsonValue list = reply.value(QStringLiteral("room_list"));
    if (!list.isArray()) {
        VYX_WARN("room list reply without a room list");
        return false;
    }
    for (const QJsonValue &element : list.toArray()) {
        const QJsonObject room = element.toObject();
        const QString name = ApiReply::memberText(room, QStringLiteral("room_name"));
        const QString publishUrl = ApiReply::memberText(room, QStringLiteral("publish_url"));
        const QString roomId = ApiReply::memberText(room, QStringLiteral("room_id"));
        const qint32 userStatus = ApiReply::memberInt32(room, QStringLiteral("user_status"));
        if (name.isEmpty() || publishUrl.isEmpty())
            continue;
        QVariantMap entry;
        entry.insert(QStringLiteral("roomName"), name);
        entry.insert(QStringLiteral("publishUrl"), publishUrl);
        entry.insert(QStringLiteral("roomId"), roomId);
        entry.insert(QStringLiteral("userStatus"), userStatus);
        if (userStatus == kHoldsPrimaryMic)
            m_form->comboBoxRoomList->addItem(QIcon(QStringLiteral(":/image/enable.png")),
                                              name + tr("(primary mic)"), entry);
        else
            m_form->comboBoxRoomList->addItem(QIcon(QStringLiteral(":/image/disable.png")),
                                              name + tr("(no primary mic)"), entry);
    }
    return true;
}

void VyxSelectRoom::fitListToEntries()
{
    QComboBox *list = m_form->comboBoxRoomList;
    for (int i = 0; i < list->count(); ++i)
        list->setItemData(i, list->itemText(i), Qt::ToolTipRole);
    list->setToolTip(list->currentText());
    connect(list, &QComboBox::currentTextChanged, list, &QWidget::setToolTip);

    QWidget *dialog = window();
    const int frameWidth = dialog->width() - width();
    QRect screenArea(QPoint(0, 0), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    if (const QScreen *screen = dialog->screen())
        screenArea = screen->availableGeometry();
    const int maximumWidth = screenArea.width() - 2 * kScreenMarginPx;
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list->setMinimumWidth(qMax(list->sizeHint().width(), widthShowingWidestEntry(list)));
    layout()->invalidate();
    layout()->activate();  // measured now, with the list's new minimum
    const int wanted = qMin(layout()->minimumSize().width() + frameWidth, maximumWidth);
    list->setMinimumWidth(0);
    const int growth = wanted - dialog->width();
    if (growth <= 0)
        return;
    dialog->setFixedWidth(wanted);
    if (!dialog->isVisible())
        return;  // placed when it is shown, with its new width
    // Widened about the centre it was placed at, so a chooser centred over its
    // window stays so, but never past the screen's edge.
    const QRect placed = m_placed.isValid() ? m_placed : dialog->geometry();
    const int left = qBound(screenArea.left(), placed.center().x() - wanted / 2, screenArea.right() + 1 - wanted);
    dialog->move(left, placed.top());
}

void VyxSelectRoom::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    QWidget *dialog = window();
    if (dialog->testAttribute(Qt::WA_Moved)) {
        m_placed = dialog->geometry();  // as its caller placed it, before the window manager
        return;
    }
    // Unplaced, the dialog centres itself after its children are shown.
    QMetaObject::invokeMethod(this, [this] { m_placed = window()->geometry(); }, Qt::QueuedConnection);
}

void VyxSelectRoom::okClicked()
{
    const QVariantMap entry = m_form->comboBoxRoomList->currentData().toMap();
    if (entry.value(QStringLiteral("userStatus")).toInt() != kHoldsPrimaryMic) {
        showCritical(tr("not primary mic"));
        return;
    }
    m_publishUrl = entry.value(QStringLiteral("publishUrl")).toString();
    sendRequest(signedApiUrl(QString::fromLatin1(kRoomStatusEndpoint),
                             {{QStringLiteral("roomid"), entry.value(QStringLiteral("roomId")).toString()}}),
                kRoomStatusRequest);
    m_form->comboBoxRoomList->setEnabled(false);
    m_form->pushButtonOK->setEnabled(false);
}

void VyxSelectRoom::roomStatusReply(QNetworkReply *reply)
{
    stopTimer();
    QString message;
    bool succeeded = false;
    if (reply->error() != QNetworkReply::NoError)
        VYX_WARN("room status request failed: %s", ApiReply::networkErrorName(reply->error()));
    else
        succeeded = parseRoomStatus(ApiReply::bodyText(reply->readAll()), &message);
    if (!succeeded)
        showCritical(message.isEmpty() ? tr("Server error...") : message);
}

bool VyxSelectRoom::parseRoomStatus(const QString &body, QString *message)
{
    QJsonObject reply;
    if (!ApiReply::parseEnvelope(body, &reply)) {
        VYX_WARN("room status reply is not the service's JSON answer");
        return false;
    }
    if (ApiReply::memberText(reply, QStringLiteral("error_code")) != QLatin1String("0")) {
        *message = ApiReply::memberText(reply, QStringLiteral("error_info"));
        VYX_WARN("room status refused by the service");
        return false;
    }
    const QString status = ApiReply::memberText(reply, QStringLiteral("status"));
    if (status == QLatin1String("0")) {
        if (auto *dialog = qobject_cast<QDialog *>(parentWidget()))
            dialog->accept();
        return true;
    }
    if (status == QLatin1String("1")) {
        showCritical(tr("Room is publishing..."));
        return true;
    }
    VYX_WARN("room status reply with an unknown status");
    return false;
}

// The kit's box, not the window system's: its title bar is ours, so the box is
// made wide enough for the whole title whatever the window manager's font.
void VyxSelectRoom::showCritical(const QString &text)
{
    KytMessageBox::critical(nullptr, messageBoxTitle(), text, QMessageBox::Ok);
}

void VyxSelectRoom::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect().adjusted(kFrameInsetPx, kFrameInsetPx, -kFrameInsetPx, -kFrameInsetPx), Qt::white);
}
