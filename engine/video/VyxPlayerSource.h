#pragma once

#include "VyxNoPictureCause.h"
#include "VyxSourceAbstract.h"
#include "VyxThread.h"

#include <QSharedPointer>
#include <QString>

class VyxVLCPlayer;

// The common body of the two sources that show a VyxVLCPlayer: the media-file
// source and the network-stream source, twins that differ only in the kind of
// media they ask for. The thread starts the player, waits while it plays and
// stops it; the player's sound is mixed into the broadcast while it plays.
class VyxPlayerSource : public VyxThread, public VyxSourceAbstract
{
public:
    ~VyxPlayerSource() override;

    QString sourceName() const override;
    QImage latestImage() override;
    QImage imageAt(int64_t momentUs) override;
    // Stops the thread, waits for it and deletes the source later on the GUI
    // thread. The caller must not use the source afterwards.
    void stopCapture() override;
    // Why the player has shown no picture so far, as far as it has learned; any thread.
    VyxNoPictureCause noPictureCause() const;

protected:
    // exitTrace: the trace line logged when the thread ends (empty for none).
    VyxPlayerSource(const QString &name, const QString &exitTrace, QObject *parent);
    // Called before the thread starts.
    void setPlayerMedia(const QString &mrl, int mediaType);
    void run() override;

private:
    const QString m_name;
    const QString m_exitTrace;
    // Shared with VyxContext's list while playing; freed when both let go.
    QSharedPointer<VyxVLCPlayer> m_player;
};
