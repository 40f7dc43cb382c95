#include "VyxRtmpMuxer.h"

#include "FlvMetaData.h"
#include "VyxAmf0Writer.h"
#include "VyxFlvTagWriter.h"
#include "VyxRtmpClient.h"

namespace {
const char kEncoderName[] = "ostro live publisher 1.0";
const char kEncoderAuthors[] = "the ostro developers";
}

const char VyxRtmpMuxer::kFileDurationKey[] = "duration";
const char VyxRtmpMuxer::kFileSizeKey[] = "filesize";
const char VyxRtmpMuxer::kFileCanSeekToEndKey[] = "canSeekToEnd";

VyxRtmpMuxer::VyxRtmpMuxer()
    : m_client(nullptr)
{
}

VyxRtmpMuxer::~VyxRtmpMuxer()
{
    delete m_client;
}

void VyxRtmpMuxer::setUrl(const MString &url)
{
    m_url = url;
}

int VyxRtmpMuxer::connect()
{
    VyxRtmpClient *client = new VyxRtmpClient(m_url);
    {
        QMutexLocker locker(&m_clientLock);
        delete m_client;
        m_client = client;
        if (m_abortRequested)
            m_client->abort();   // its connect then gives up at once
    }
    // Outside the lock: abort() must be able to reach a connect that blocks.
    return client->connect();
}

int VyxRtmpMuxer::close()
{
    return m_client != nullptr ? m_client->close() : 0;
}

void VyxRtmpMuxer::abort()
{
    QMutexLocker locker(&m_clientLock);
    m_abortRequested = true;
    if (m_client != nullptr)
        m_client->abort();
}

VyxRtmpClient::Failure VyxRtmpMuxer::failure() const
{
    return m_client != nullptr ? m_client->failure() : VyxRtmpClient::Failure::Other;
}

int VyxRtmpMuxer::sendVideo(const MStream &payload, int64_t dtsMs)
{
    if (m_client == nullptr)
        return 0;
    return m_client->sendPacket(payload, dtsMs, kMessageVideo, kChunkStreamVideo);
}

int VyxRtmpMuxer::sendAudio(const MStream &payload, int64_t dtsMs)
{
    if (m_client == nullptr)
        return 0;
    return m_client->sendPacket(payload, dtsMs, kMessageAudio, kChunkStreamAudio);
}

namespace {

const int kFilePropertyCount = 15;     // the message's, with duration and filesize
const int kMarkerEcmaArray = 0x08;

// The properties both forms share, each a key string and its value, in the order
// servers and players have always seen them.
void writeStreamProperties(MStream &body, const FlvMetaData &metaData)
{
    using namespace VyxAmf0Writer;
    writeStringProperty(body, "encoder", kEncoderName);
    writeStringProperty(body, "encoder_authors", kEncoderAuthors);
    writeNumberProperty(body, "width", metaData.width);
    writeNumberProperty(body, "height", metaData.height);
    writeNumberProperty(body, "framerate", metaData.frameRate);
    writeNumberProperty(body, "videocodecid", metaData.videoCodecId);
    writeNumberProperty(body, "audiodatarate", metaData.audioDataRateKbps);
    writeNumberProperty(body, "audiosamplerate", metaData.audioSampleRate);
    writeNumberProperty(body, "audiosamplesize", metaData.audioSampleSize);
    writeNumberProperty(body, "audiocodecid", metaData.audioCodecId);
    writeNumberProperty(body, "audiochannels", metaData.stereo ? 2 : 1);
    writeStringProperty(body, "creationdate", metaData.creationDate.toUtf8().constData());
}

}  // namespace

MStream VyxRtmpMuxer::metaDataMessageBody(const FlvMetaData &metaData)
{
    using namespace VyxAmf0Writer;
    MStream body;
    writeStringValue(body, "@setDataFrame");                    // tells the server to keep it
    writeStringValue(body, "onMetaData");                       // the script data's name
    writeObjectStart(body);                                     // its properties, as an object
    writeStreamProperties(body, metaData);
    writeStringProperty(body, "canSeekToEnd", "false");         // a string, as servers have always got it
    writeObjectEnd(body);
    return body;
}

MStream VyxRtmpMuxer::metaDataScriptBody(const FlvMetaData &metaData)
{
    using namespace VyxAmf0Writer;
    MStream body;
    writeStringValue(body, "onMetaData");                       // the script data's name
    body.write1Bytes(kMarkerEcmaArray);                         // its properties, as an ECMA array
    body.write4Bytes(kFilePropertyCount);                       // approximate count of properties
    writeStreamProperties(body, metaData);
    // Unknown until the recording closes, which writes the true values over these.
    writeNumberProperty(body, kFileDurationKey, 0);
    writeNumberProperty(body, kFileSizeKey, 0);
    writeBooleanProperty(body, kFileCanSeekToEndKey, false);
    writeObjectEnd(body);                                       // 00 00 09 ends the array too
    return body;
}

int VyxRtmpMuxer::setMetaData(const FlvMetaData &metaData, MStream &recordCopy)
{
    recordCopy.append(metaDataScriptBody(metaData));
    if (m_client == nullptr)
        return 0;
    return m_client->sendPacket(metaDataMessageBody(metaData), 0, kMessageData, kChunkStreamData);
}

namespace {
const int kNalTypeIdr = 5;
const int kNalTypeSps = 7;
const int kNalTypePps = 8;
const int kFrameKeyAvc = 0x17;     // key frame (1) << 4 | AVC (7)
const int kFrameInterAvc = 0x27;   // inter frame (2) << 4 | AVC (7)
const int kAacStereo44kHz16Bit = 0xAF;   // AAC (10) << 4 | 44 kHz (3) << 2 | 16 bit | stereo
}

MStream VyxRtmpMuxer::avcFrameBody(const MString &nal)
{
    const int nalType = nal.isEmpty() ? 0 : (nal[0] & 0x1F);
    MStream body;
    body.write1Bytes(nalType == kNalTypeIdr ? kFrameKeyAvc : kFrameInterAvc);   // frame type and codec
    body.write1Bytes(0x01);                         // AVC packet type: NAL units
    body.write3Bytes(0);                            // composition time
    body.write4Bytes(nal.size());                   // NAL unit length
    body.append(nal);                               // NAL unit
    return body;
}

int VyxRtmpMuxer::sendH264Nal(const MString &nal, int64_t dtsMs)
{
    const int nalType = nal.isEmpty() ? 0 : (nal[0] & 0x1F);
    if (nalType == kNalTypeSps) {
        m_lastSps = nal;
        return 1;
    }
    if (nalType == kNalTypePps) {
        m_lastPps = nal;
        return sendVideo(VyxFlvTagWriter::avcSequenceHeaderBody(m_lastSps, m_lastPps), dtsMs);
    }
    return sendVideo(avcFrameBody(nal), dtsMs);
}

int VyxRtmpMuxer::sendAacFrame(const MString &frame, int64_t dtsMs)
{
    MStream body;
    body.write1Bytes(kAacStereo44kHz16Bit);         // sound format, rate, size, channels
    body.write1Bytes(0x01);                         // AAC packet type: raw frame
    body.append(frame);                             // the frame
    return sendAudio(body, dtsMs);
}
