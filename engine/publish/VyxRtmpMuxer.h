#pragma once

#include "MStream.h"
#include "VyxRtmpClient.h"

#include <QMutex>
#include <cstdint>

class FlvMetaData;
class VyxRtmpClient;

// The publishing thread's view of one connection: keeps the URL, creates the
// client when connecting, and sends one kind of message per operation. Its owner
// creates, closes and deletes it under the publishing thread's connection lock.
class VyxRtmpMuxer
{
public:
    // RTMP message types and the chunk streams each kind of message travels on.
    static const uint8_t kMessageAudio = 8;
    static const uint8_t kMessageVideo = 9;
    static const uint8_t kMessageData = 18;   // AMF0 data: onMetaData
    static const int kChunkStreamData = 3;
    static const int kChunkStreamVideo = 4;
    static const int kChunkStreamAudio = 5;

    VyxRtmpMuxer();
    ~VyxRtmpMuxer();
    VyxRtmpMuxer(const VyxRtmpMuxer &) = delete;
    VyxRtmpMuxer &operator=(const VyxRtmpMuxer &) = delete;

    void setUrl(const MString &url);
    int connect();
    int close();
    void abort();

    // Why the connection failed (the client's cause); Other without a client.
    VyxRtmpClient::Failure failure() const;

    int sendVideo(const MStream &payload, int64_t dtsMs);
    int sendAudio(const MStream &payload, int64_t dtsMs);

    // Sends the onMetaData message built from the record and appends the form
    // for the recording to recordCopy.
    int setMetaData(const FlvMetaData &metaData, MStream &recordCopy);

    // The message: "@setDataFrame", "onMetaData" and the properties as an AMF0
    // object. The wrapper tells the server to keep the data for later viewers.
    static MStream metaDataMessageBody(const FlvMetaData &metaData);
    // The recording's script tag: the same properties without the wrapper (in a
    // file it hides the metadata from readers) and as an ECMA array, the form the
    // FLV file format gives onMetaData (file checkers reject an object). It adds
    // "duration" and "filesize" (numbers, 0) and "canSeekToEnd" (a boolean, false:
    // whether the last video tag is a key frame), which the recording writes over
    // with the true values when it closes.
    static MStream metaDataScriptBody(const FlvMetaData &metaData);
    static const char kFileDurationKey[];
    static const char kFileSizeKey[];
    static const char kFileCanSeekToEndKey[];

    // For raw encoder output (the pipeline's encoders build whole tag bodies and
    // do not use these). A NAL unit comes without start code: an SPS is kept, a
    // PPS is kept and sends the AVC sequence header, any other unit goes out as
    // one frame. An AAC frame is a raw frame without ADTS header.
    int sendH264Nal(const MString &nal, int64_t dtsMs);
    int sendAacFrame(const MString &frame, int64_t dtsMs);
    static MStream avcFrameBody(const MString &nal);

private:
    // m_clientLock guards the m_client pointer and m_abortRequested: abort() comes
    // from another thread and may meet connect() creating the client.
    QMutex m_clientLock;
    VyxRtmpClient *m_client;   // owned; null until connect
    bool m_abortRequested = false;   // an abort before the client existed reaches it when made
    MString m_url;             // UTF-8
    MString m_lastSps;         // the last sequence parameter set seen by sendH264Nal
    MString m_lastPps;         // the last picture parameter set seen by sendH264Nal
};
