#include "VyxX264Encoder.h"

#include "VyxContext.h"

#include "MOption.h"
#include "VyxAVQueue.h"
#include "VyxFlvTagWriter.h"
#include "VyxH264Level.h"
#include "VyxLog.h"
#include "VyxStreamHeaders.h"
#include "VyxTimestampBulider.h"
#include "VyxVideoPacket.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
// x264's settings that the product fixes (the settings page's choices are not used).
const char *const kPreset = "veryfast";
const char *const kTune = "zerolatency";
const char *const kProfile = "main";
const float kRateFactor = 26.0f;
const float kRateFactorMax = 36.0f;
// VBV maximum rate and buffer size, as a multiple of the bitrate (a 3.6 s buffer).
const double kVbvFactor = 3.6;

// NAL unit types (H.264 Table 7-1) and the length prefix x264 writes in front of
// each NAL unit when Annex B start codes are off.
const int kNalSei = 6;
const int kNalSps = 7;
const int kNalLengthPrefixBytes = 4;

// The first byte of an FLV video tag body: frame type (high nibble: 1 key frame,
// 2 inter frame) and codec id (low nibble: 7 AVC).
const int kFlvAvcKeyFrame = 0x17;
const int kFlvAvcInterFrame = 0x27;
const int kAvcPacketNalu = 0x01;

// x264 messages are cut to this many bytes in the log.
const int kLogMessageBytes = 1024;

void x264Log(void *, int, const char *format, va_list args)
{
    char message[kLogMessageBytes];
    std::vsnprintf(message, sizeof(message), format, args);
    size_t length = std::strlen(message);
    while (length > 0 && (message[length - 1] == '\n' || message[length - 1] == '\r'))
        message[--length] = '\0';
    VYX_TRACE("x264 log, %s", message);
}
}

VyxX264Encoder::VyxX264Encoder() = default;

VyxX264Encoder::~VyxX264Encoder()
{
    fini();
}

QSize VyxX264Encoder::size() const
{
    return m_params != nullptr ? QSize(m_params->i_width, m_params->i_height) : QSize();
}

int VyxX264Encoder::init()
{
    fini();
    m_params = new x264_param_t;
    if (!fillParameters()) {
        fini();
        return kEncodeFailed;
    }
    m_encoder = x264_encoder_open(m_params);
    if (m_encoder == nullptr) {
        VYX_ERROR("x264 encoder open failed (%dx%d); see the x264 lines above", m_params->i_width,
                  m_params->i_height);
        fini();
        return kEncodeFailed;
    }
    storeHeaders();
    m_picture = new x264_picture_t;
    x264_picture_init(m_picture);
    m_frameCounter = 0;
    return 0;
}

bool VyxX264Encoder::fillParameters()
{
    MOption *options = MOption::instance();
    const int fps = options->getOption(QStringLiteral("fps"), QStringLiteral("encoder")).toInt();
    const int bitrateKbps = options->getOption(QStringLiteral("bitrate"), QStringLiteral("encoder")).toInt();
    const QSize size = options->getOption(QStringLiteral("res"), QStringLiteral("encoder")).toSize();
    const int keyFrameSeconds =
        options->getOption(QStringLiteral("KeyFrameInterval"), QStringLiteral("x264")).toInt();

    // x264 refuses odd sizes and the I420 conversion throws on them: refuse here,
    // with a clear reason, before anything is opened.
    if (size.width() <= 0 || size.height() <= 0 || size.width() % 2 != 0 || size.height() % 2 != 0) {
        VYX_ERROR("encoder resolution %dx%d is not usable: width and height must be even and positive",
                  size.width(), size.height());
        return false;
    }
    if (x264_param_default_preset(m_params, kPreset, kTune) < 0)
        return false;
    m_params->rc.f_rf_constant = kRateFactor;
    m_params->rc.f_rf_constant_max = kRateFactorMax;
    m_params->rc.i_rc_method = X264_RC_ABR;
    m_params->rc.i_bitrate = bitrateKbps;
    const int vbvKbps = int(double(bitrateKbps) * 1000.0 * kVbvFactor / 1000.0);
    m_params->rc.i_vbv_max_bitrate = vbvKbps;
    m_params->rc.i_vbv_buffer_size = vbvKbps;
    if (x264_param_apply_profile(m_params, kProfile) < 0)
        return false;
    m_params->i_level_idc = h264LevelFor(size.width(), size.height(), fps, vbvKbps, vbvKbps);
    m_params->b_vfr_input = 1;
    m_params->vui.b_fullrange = 0;
    m_params->i_timebase_num = 1;
    m_params->i_timebase_den = uint32_t(fps);
    m_params->i_keyint_max = fps * keyFrameSeconds;
    m_params->i_fps_num = uint32_t(fps);
    m_params->i_fps_den = 2;
    m_params->b_repeat_headers = 0;
    m_params->i_width = size.width();
    m_params->i_height = size.height();
    m_params->b_annexb = 0;
    m_params->pf_log = x264Log;
    m_params->p_log_private = nullptr;
    m_params->i_log_level = X264_LOG_INFO;
    return true;
}

void VyxX264Encoder::storeHeaders()
{
    x264_nal_t *nals = nullptr;
    int nalCount = 0;
    if (x264_encoder_headers(m_encoder, &nals, &nalCount) < 0) {
        VYX_ERROR("x264 gave no stream headers");
        return;
    }
    for (int i = 0; i < nalCount; ++i) {
        const x264_nal_t &nal = nals[i];
        const uint8_t *unit = nal.p_payload + kNalLengthPrefixBytes;
        const int unitBytes = nal.i_payload - kNalLengthPrefixBytes;
        if (nal.i_type == kNalSps && i + 1 < nalCount) {
            const x264_nal_t &pps = nals[++i];
            const MString sps(reinterpret_cast<const char *>(unit), unitBytes);
            const MString ppsUnit(reinterpret_cast<const char *>(pps.p_payload + kNalLengthPrefixBytes),
                                  pps.i_payload - kNalLengthPrefixBytes);
            VyxVideoPacket *header = new VyxVideoPacket;
            header->payload = VyxFlvTagWriter::avcSequenceHeaderBody(sps, ppsUnit);
            header->dts = 0;
            VyxStreamHeaders::instance()->setVideoSh(header);
        } else if (nal.i_type == kNalSei) {
            m_pendingSei = QByteArray(reinterpret_cast<const char *>(nal.p_payload), nal.i_payload);
        }
    }
}

int VyxX264Encoder::encode(const uint8_t *i420, int64_t pts, void *placeholder)
{
    Q_UNUSED(pts);
    if (m_encoder == nullptr || m_picture == nullptr || i420 == nullptr)
        return kEncodeFailed;
    const int width = m_params->i_width;
    const int height = m_params->i_height;
    x264_picture_init(m_picture);
    m_picture->img.i_csp = X264_CSP_I420;
    m_picture->img.i_plane = 3;
    // The publishing thread asks for a key frame after dropping pictures for the network.
    m_picture->i_type = VyxContext::instance()->keyFrameRequested.exchange(false) ? X264_TYPE_IDR : X264_TYPE_AUTO;
    m_picture->i_qpplus1 = X264_QP_AUTO;
    m_picture->i_pts = ++m_frameCounter;
    uint8_t *bytes = const_cast<uint8_t *>(i420);
    m_picture->img.plane[0] = bytes;
    m_picture->img.i_stride[0] = width;
    m_picture->img.plane[1] = bytes + width * height;
    m_picture->img.i_stride[1] = width / 2;
    m_picture->img.plane[2] = bytes + width * height * 5 / 4;
    m_picture->img.i_stride[2] = width / 2;
    m_picture->opaque = placeholder;

    x264_nal_t *nals = nullptr;
    int nalCount = 0;
    x264_picture_t output;
    x264_picture_init(&output);
    const int frameBytes = x264_encoder_encode(m_encoder, &nals, &nalCount, m_picture, &output);
    if (frameBytes < 0) {
        VYX_ERROR("x264 encode failed");
        return kEncodeFailed;
    }
    if (nalCount == 0 || frameBytes == 0) {
        VYX_WARN("frame delayed in encoder.");
        return kEncodeDelayed;
    }
    VyxAVQueue *queue = VyxAVQueue::instance();
    VyxAVPacket *target = queue->findUnencodedVideo();
    if (target == nullptr)
        return kEncodeFailed;
    writePicture(target, nals, nalCount, output);
    queue->markReady(target);
    return 0;
}

void VyxX264Encoder::writePicture(VyxAVPacket *packet, const x264_nal_t *nals, int nalCount,
                                  const x264_picture_t &output)
{
    const float intervalMs = VyxAVQueue::instance()->timestampBuilder()->videoInterval();
    const int compositionTimeMs = int(float(output.i_pts - output.i_dts) * intervalMs);
    const bool key = output.b_keyframe || IS_X264_TYPE_I(output.i_type);
    MStream &out = packet->payload;
    out.write1Bytes(key ? kFlvAvcKeyFrame : kFlvAvcInterFrame);  // frame type and codec (AVC)
    out.write1Bytes(kAvcPacketNalu);                              // AVC packet type: NAL units
    out.write3Bytes(compositionTimeMs);                           // composition time
    // The first picture starts with the encoder's SEI message (length, then unit).
    if (!m_pendingSei.isEmpty()) {
        out.append(m_pendingSei.constData(), m_pendingSei.size());
        m_pendingSei.clear();
    }
    // Each NAL unit as x264 wrote it: 4-byte big-endian length, then the unit.
    for (int i = 0; i < nalCount; ++i)
        out.append(reinterpret_cast<const char *>(nals[i].p_payload), nals[i].i_payload);
}

void VyxX264Encoder::fini()
{
    delete m_picture;
    m_picture = nullptr;
    if (m_encoder != nullptr)
        x264_encoder_close(m_encoder);
    m_encoder = nullptr;
    delete m_params;
    m_params = nullptr;
    m_pendingSei.clear();
}
