#include "VyxRecordingWriter.h"

#include "VyxAVPacket.h"
#include "VyxFlvFileName.h"
#include "VyxFlvTagWriter.h"
#include "VyxLog.h"
#include "VyxRtmpMuxer.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>

namespace {

// The writer wakes at least this often to notice a stop or a vanished file.
const unsigned long kIdleWaitMs = 100;
// How often the writer makes sure its file is still in the folder: a folder
// deleted under a recording leaves writes going to a file nobody can reach.
const qint64 kPresenceCheckIntervalMs = 1000;
// "-1" .. "-999" after the time: enough for any number of starts a second.
const int kMaxRecordingAlternatives = 1000;
const int kAmfNumberBytes = 8;
const int kFrameTypeShift = 4;
const int kKeyFrameType = 1;   // FLV video frame type of a key frame

// Where the value of `key` (an AMF0 property written by the muxer) starts in
// body: after the 16-bit length, the key and the one-byte type marker; -1 when
// the body has no such property.
int valueOffset(const QByteArray &body, const char *key)
{
    const int keyLength = static_cast<int>(std::strlen(key));
    QByteArray property;
    property.append(char(keyLength >> 8)).append(char(keyLength & 0xFF)).append(key);
    const int at = body.indexOf(property);
    return at < 0 ? -1 : at + property.size() + 1;
}

QByteArray amfNumber(double value)
{
    QByteArray bytes(kAmfNumberBytes, '\0');
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    qToBigEndian<quint64>(bits, bytes.data());
    return bytes;
}

QByteArray toBytes(const MString &stream)
{
    return QByteArray(stream.data(), stream.size());
}

bool isKeyFrame(uint8_t tagType, const MString &body)
{
    return tagType == VyxFlvTagWriter::kTagVideo && !body.isEmpty()
           && (static_cast<uint8_t>(body[0]) >> kFrameTypeShift) == kKeyFrameType;
}

}  // namespace

VyxRecordingWriter::VyxRecordingWriter(QObject *parent)
    : VyxThread(parent)
{
    setObjectName(QStringLiteral("VyxRecordingWriter"));
}

VyxRecordingWriter::~VyxRecordingWriter()
{
    finish();
}

bool VyxRecordingWriter::begin(const QString &folder, const MString &scriptBody, const MString &videoHeader,
                               const MString &audioHeader)
{
    if (folder.isEmpty()) {
        fail(QStringLiteral("record dir is not set."), tr("no recording folder is set"));
        return false;
    }
    errno = 0;
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("mkdir error, dir=%1 (%2)").arg(folder, VyxRecordingFault::systemText(errno)),
             tr("the recording folder %1 cannot be created").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    m_folder = folder;
    m_scriptBody = toBytes(scriptBody);
    m_leadingTags << toBytes(VyxFlvTagWriter::tag(VyxFlvTagWriter::kTagScript, 0, scriptBody));
    if (!videoHeader.isEmpty())
        m_leadingTags << toBytes(VyxFlvTagWriter::tag(VyxFlvTagWriter::kTagVideo, 0, videoHeader));
    if (!audioHeader.isEmpty())
        m_leadingTags << toBytes(VyxFlvTagWriter::tag(VyxFlvTagWriter::kTagAudio, 0, audioHeader));
    m_scriptBodyOffsetInFile = VyxFlvTagWriter::kFileHeaderBytes + VyxFlvTagWriter::kTagHeaderBytes;
    startThread();
    return true;
}

void VyxRecordingWriter::append(uint8_t tagType, int64_t dtsMs, const MString &body)
{
    PendingTag tag{toBytes(VyxFlvTagWriter::tag(tagType, dtsMs, body)), tagType, dtsMs, isKeyFrame(tagType, body)};
    QMutexLocker locker(&m_lock);
    if (!isRunning() || m_finishing || m_failed)
        return;   // not recording, or no longer
    // Back-pressure: a disk this far behind holds the caller, never memory without bound.
    while (m_pendingBytes > kMaxPendingBytes && isRunning() && !m_finishing)
        m_roomFreed.wait(&m_lock, kIdleWaitMs);
    m_pendingBytes += tag.bytes.size();
    m_pending.append(std::move(tag));
    m_workArrived.wakeOne();
}

void VyxRecordingWriter::finish()
{
    {
        QMutexLocker locker(&m_lock);
        m_finishing = true;
        m_workArrived.wakeOne();
        m_roomFreed.wakeAll();
    }
    if (QThread::currentThread() != this)
        wait();
}

QString VyxRecordingWriter::fileName() const
{
    QMutexLocker locker(&m_lock);
    return m_fileName;
}

void VyxRecordingWriter::run()
{
    QElapsedTimer clock;
    clock.start();
    while (true) {
        QList<PendingTag> batch;
        bool finishing = false;
        {
            QMutexLocker locker(&m_lock);
            if (m_pending.isEmpty() && !m_finishing)
                m_workArrived.wait(&m_lock, kIdleWaitMs);
            batch.swap(m_pending);
            m_pendingBytes = 0;
            finishing = m_finishing;
            m_roomFreed.wakeAll();
        }
        for (const PendingTag &tag : qAsConst(batch)) {
            if (!m_failed && !writeTag(tag))
                break;
        }
        if (!m_failed && m_file != nullptr && clock.elapsed() - m_lastPresenceCheckMs >= kPresenceCheckIntervalMs) {
            m_lastPresenceCheckMs = clock.elapsed();
            checkFileStillThere();
        }
        if (finishing)
            break;
    }
    completeMetaData();
    closeFile();
}

bool VyxRecordingWriter::writeTag(const PendingTag &tag)
{
    if (m_file == nullptr && !openFile())
        return false;
    if (!writeBytes(tag.bytes))
        return false;
    m_lastDtsMs = qMax(m_lastDtsMs, tag.dtsMs);
    if (tag.type == VyxFlvTagWriter::kTagVideo)
        m_lastVideoWasKey = tag.keyFrame;
    return true;
}

// A new file, never one that exists: an earlier recording made within the same
// second keeps its name and the new one takes the next "-n" alternative.
bool VyxRecordingWriter::openFile()
{
    const QDateTime startTime = QDateTime::currentDateTime();
    for (int alternative = 0; alternative < kMaxRecordingAlternatives; ++alternative) {
        auto *file = new QFile(VyxFlvFileName::candidate(m_folder, startTime, alternative));
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            m_file = file;
            {
                QMutexLocker locker(&m_lock);
                m_fileName = file->fileName();
            }
            const MStream header = VyxFlvTagWriter::fileHeader();
            if (!writeBytes(toBytes(header)))
                return false;
            for (const QByteArray &leading : qAsConst(m_leadingTags)) {
                if (!writeBytes(leading))
                    return false;
            }
            m_leadingWritten = true;
            return true;
        }
        const int openError = errno;
        const bool taken = file->exists();
        const QString name = file->fileName();
        delete file;
        if (!taken) {
            fail(QStringLiteral("open flv file error, file=%1 (%2)").arg(name, VyxRecordingFault::systemText(openError)),
                 faultText(VyxRecordingFault::fromErrno(openError, m_folder)));
            return false;
        }
    }
    fail(QStringLiteral("open flv file error, no free name in %1").arg(m_folder),
         tr("the recording file cannot be created in %1").arg(QDir::toNativeSeparators(m_folder)));
    return false;
}

// One whole tag in one write, then flushed: a kill at any moment leaves whole tags.
// A failed write is cut off again, so the file still ends on a whole tag.
bool VyxRecordingWriter::writeBytes(const QByteArray &bytes)
{
    const qint64 endOfLastTag = m_file->pos();
    errno = 0;
    if (m_file->write(bytes) == bytes.size() && m_file->flush())
        return true;
    const int writeError = errno;
    m_file->resize(endOfLastTag);
    fail(QStringLiteral("write flv tag error, disable record. (%1)").arg(VyxRecordingFault::systemText(writeError)),
         faultText(VyxRecordingFault::fromErrno(writeError, m_folder)));
    return false;
}

void VyxRecordingWriter::checkFileStillThere()
{
    if (QFileInfo::exists(m_file->fileName()))
        return;
    fail(QStringLiteral("the recording file %1 was removed, disable record.").arg(m_file->fileName()),
         tr("the recording folder %1 was removed").arg(QDir::toNativeSeparators(m_folder)));
}

// The true values over the metadata's placeholders: the stream's length in
// seconds, the file's size and whether the last picture is a key frame, so that
// players show the length and can seek to the end.
void VyxRecordingWriter::completeMetaData()
{
    if (m_file == nullptr || !m_file->isOpen() || !m_leadingWritten)
        return;
    const qint64 fileSize = m_file->size();
    const int durationAt = valueOffset(m_scriptBody, VyxRtmpMuxer::kFileDurationKey);
    const int sizeAt = valueOffset(m_scriptBody, VyxRtmpMuxer::kFileSizeKey);
    const int seekAt = valueOffset(m_scriptBody, VyxRtmpMuxer::kFileCanSeekToEndKey);
    bool written = true;
    if (durationAt >= 0 && m_file->seek(m_scriptBodyOffsetInFile + durationAt))
        written &= m_file->write(amfNumber(double(m_lastDtsMs) / 1000.0)) == kAmfNumberBytes;
    if (sizeAt >= 0 && m_file->seek(m_scriptBodyOffsetInFile + sizeAt))
        written &= m_file->write(amfNumber(double(fileSize))) == kAmfNumberBytes;
    if (seekAt >= 0 && m_file->seek(m_scriptBodyOffsetInFile + seekAt))
        written &= m_file->putChar(m_lastVideoWasKey ? 1 : 0);
    written &= m_file->flush();
    if (!written)
        VYX_ERROR("cannot complete the metadata of %s", qPrintable(m_file->fileName()));
}

void VyxRecordingWriter::closeFile()
{
    if (m_file == nullptr)
        return;
    const bool onlyHeaders = m_file->size() <= VyxFlvTagWriter::kFileHeaderBytes;
    if (onlyHeaders)
        m_file->remove();   // a file without a tag plays nowhere
    else
        VYX_TRACE("record finished. file save to %s", qPrintable(m_file->fileName()));
    delete m_file;   // closes it
    m_file = nullptr;
}

void VyxRecordingWriter::fail(const QString &logLine, const QString &userText)
{
    VYX_ERROR("%s", qPrintable(logLine));
    m_failed = true;
    emit problem(userText);
}

// What the lecturer reads after "not recording:": the folder named where it is
// the one to change, and no words of the system's, which the log keeps.
QString VyxRecordingWriter::faultText(VyxRecordingFault::Kind fault) const
{
    const QString folder = QDir::toNativeSeparators(m_folder);
    switch (fault) {
    case VyxRecordingFault::FolderNotWritable:
        return tr("the recording folder %1 cannot be written").arg(folder);
    case VyxRecordingFault::FolderMissing:
        return tr("the recording folder %1 does not exist").arg(folder);
    case VyxRecordingFault::DiskFull:
        return tr("the disk is full");
    case VyxRecordingFault::FileTooLarge:
        return tr("the recording file has reached the largest size its disk allows");
    case VyxRecordingFault::WriteFailed:
        break;
    }
    return tr("the recording file cannot be written");
}
