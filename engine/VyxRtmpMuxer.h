#pragma once

#include "MStream.h"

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
    // FLV file format gives onMetaData (file checkers reject an object).
    static MStream metaDataScriptBody(const FlvMetaData &metaData);

private:
    VyxRtmpClient *m_client;   // owned; null until connect
    MString m_url;             // UTF-8
};
