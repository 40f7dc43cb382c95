#pragma once

#include "VyxSourceAbstract.h"
#include "VyxThread.h"

#include <QSharedPointer>

class VyxVLCPlayer;

// A scene source showing a network address such as http, rtmp or rtsp (the add-network-address action) through a VyxVLCPlayer. Its thread starts the
// player, waits while it plays and stops it; the player's sound is mixed into the
// broadcast while it plays.
class VyxNetStreamSource : public VyxThread, public VyxSourceAbstract
{
public:
    explicit VyxNetStreamSource(QObject *parent = nullptr);
    ~VyxNetStreamSource() override;

    // Called before the thread starts.
    void setUrl(const QString &url);

    QString sourceName() const override;
    QImage latestImage() override;
    // Stops the thread, waits for it and deletes the source later on the GUI
    // thread. The caller must not use the source afterwards.
    void stopCapture() override;

protected:
    void run() override;

private:
    // Shared with VyxContext's list while playing; freed when both let go.
    QSharedPointer<VyxVLCPlayer> m_player;
};
