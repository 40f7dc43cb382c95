#pragma once

#include "MStream.h"
#include "VyxRecordingFault.h"
#include "VyxThread.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>
#include <atomic>
#include <cstdint>

class QFile;

// Writes one recording on a thread of its own, so that neither a slow disk holds
// up the broadcast nor a slow network thins the recording: the publishing thread
// hands over every packet as it leaves the packet queue, before it is sent.
//
// The file is made with the first media tag (a server that drops the publish at
// once leaves no file without pictures or sound) and begins with the metadata and
// the sequence headers; finish() writes what is pending, then puts the true
// duration, file size and key-frame flag into the metadata and closes the file.
// Every tag is flushed as it is written, so a process killed at any moment leaves
// a file that plays up to its last whole tag.
//
// A failure (folder, file or write) turns the recording off and is reported once
// through problem(); publishing goes on.
//
// Threads: the publishing thread calls begin(), append() and finish(); run()
// writes. m_lock guards everything between the marked lines below.
class VyxRecordingWriter : public VyxThread
{
    Q_OBJECT

public:
    // What waits to be written is bounded: a disk that falls this far behind makes
    // append() wait (the broadcast's own queue keeps the packets meanwhile).
    static const int kMaxPendingBytes = 16 * 1024 * 1024;

    explicit VyxRecordingWriter(QObject *parent = nullptr);
    ~VyxRecordingWriter() override;

    // Makes the folder and starts the thread. scriptBody is the file's onMetaData
    // (VyxRtmpMuxer::metaDataScriptBody); the headers may be empty. False, with the
    // problem reported, when the folder cannot be made or written to.
    bool begin(const QString &folder, const MString &scriptBody, const MString &videoHeader,
               const MString &audioHeader);
    // A media tag (8 audio, 9 video) in stream order. Waits while the disk is more
    // than kMaxPendingBytes behind.
    void append(uint8_t tagType, int64_t dtsMs, const MString &body);
    // Writes everything appended, completes the metadata, closes the file and ends
    // the thread. Safe to call twice.
    void finish();

    // The file made (empty until the first media tag); publishing thread, after finish().
    QString fileName() const;

signals:
    // Once per recording, in the program's language and in words the lecturer can
    // act on (VyxRecordingFault), never the system's; emitted on the writer's or the
    // publishing thread.
    void problem(const QString &text);

protected:
    void run() override;

private:
    struct PendingTag
    {
        QByteArray bytes;   // the whole tag
        uint8_t type;
        int64_t dtsMs;
        bool keyFrame;
    };

    bool writeTag(const PendingTag &tag);
    bool openFile();
    bool writeBytes(const QByteArray &bytes);
    void checkFileStillThere();
    void completeMetaData();
    void closeFile();
    void fail(const QString &logLine, const QString &userText);
    QString faultText(VyxRecordingFault::Kind fault) const;

    // --- guarded by m_lock
    mutable QMutex m_lock;
    QWaitCondition m_workArrived;
    QWaitCondition m_roomFreed;
    QList<PendingTag> m_pending;
    qint64 m_pendingBytes = 0;
    bool m_finishing = false;
    QString m_fileName;
    // --- end of m_lock's data

    // Writer thread only (set by begin() before the thread starts).
    QString m_folder;
    QList<QByteArray> m_leadingTags;   // metadata and headers, written first
    int m_scriptBodyOffsetInFile = 0;  // where the metadata's body starts
    QByteArray m_scriptBody;
    QFile *m_file = nullptr;
    bool m_leadingWritten = false;     // the file holds the header, metadata and headers
    std::atomic<bool> m_failed{false}; // read by append() on the publishing thread
    int64_t m_lastDtsMs = 0;
    bool m_lastVideoWasKey = false;
    qint64 m_lastPresenceCheckMs = 0;
};
