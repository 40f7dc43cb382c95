#pragma once

#include "VyxSourceAbstract.h"
#include "VyxThread.h"

#include <QSharedPointer>

class VyxVLCPlayer;

// A scene source showing a local media file (the add-file action) through a VyxVLCPlayer. Its thread starts the
// player, waits while it plays and stops it; the player's sound is mixed into the
// broadcast while it plays.
class VyxFileSource : public VyxThread, public VyxSourceAbstract
{
public:
    explicit VyxFileSource(QObject *parent = nullptr);
    ~VyxFileSource() override;

    // Called before the thread starts.
    void setMedia(const QString &path);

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
