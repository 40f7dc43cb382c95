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

    // Sends the onMetaData message built from the record and appends, for the
    // recording, the body without its "@setDataFrame" wrapper: that wrapper tells
    // the server to keep the data; inside a file it hides the metadata from readers.
    int setMetaData(const FlvMetaData &metaData, MStream &recordCopy);

    // The whole message body: "@setDataFrame", then the file's script body.
    static MStream metaDataMessageBody(const FlvMetaData &metaData);
    // The script tag body of a file: "onMetaData" and the properties.
    static MStream metaDataScriptBody(const FlvMetaData &metaData);

private:
    VyxRtmpClient *m_client;   // owned; null until connect
    MString m_url;             // UTF-8
};
