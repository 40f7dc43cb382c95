#include "EncodedToneCheck.h"

#include "ToneAnalysis.h"
#include "VyxAudioEncoderAbstract.h"

#include <QTemporaryDir>
#include <QtGlobal>

namespace {
// A lossy codec at the offered bitrates keeps the pitch within half a percent
// and the level within a tenth; looser bounds would let a wrong rate or a
// dropped channel through.
const double kFrequencyTolerance = 0.005;
const double kAmplitudeTolerance = 0.1;
// Share of the power at the tone: clicks from rejected or misplaced frames pull it down.
const double kMinimumToneShare = 0.98;
}  // namespace

QString EncodedToneCheck::roundTrip(VyxAudioEncoderAbstract &encoder, const Tone &tone,
                                    const QList<FlvAudioTestFile::Tag> &leadingTags, const QString &fileName)
{
    QList<FlvAudioTestFile::Tag> tags = leadingTags;
    const QString encodeProblem = encode(encoder, tone, &tags);
    if (!encodeProblem.isEmpty())
        return encodeProblem;
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    if (!FlvAudioTestFile::write(path, tags))
        return QStringLiteral("cannot write %1").arg(path);

    const ToneAnalysis::Decoded decoded = ToneAnalysis::decodeToPcm16(path, tone.sampleRate, tone.channels);
    if (!decoded.ok || !decoded.errors.isEmpty())
        return QStringLiteral("ffmpeg did not decode %1 cleanly: %2").arg(fileName, decoded.errors);
    // Nearly all of it: encoder priming and frames held back at the end may cost up to a second.
    if (decoded.pcm.size() <= tone.sampleRate * tone.channels * 2 * (tone.seconds - 1))
        return QStringLiteral("only %1 bytes of PCM came back").arg(decoded.pcm.size());
    return compareChannels(decoded.pcm, tone);
}

// Feeds whole frames; each body the encoder gives back is stamped with the audio
// clock after it, as the capture stamps them.
QString EncodedToneCheck::encode(VyxAudioEncoderAbstract &encoder, const Tone &tone, QList<FlvAudioTestFile::Tag> *tags)
{
    const int framesPerCall = encoder.getFrameSize() / 2 / tone.channels;
    double timeMs = 0.0;
    for (qint64 first = 0; first < qint64(tone.seconds) * tone.sampleRate; first += framesPerCall) {
        QByteArray out;
        if (!encoder.encode(ToneAnalysis::sinePcm16(tone.sampleRate, tone.channels, tone.frequencyHz,
                                                    tone.amplitude, framesPerCall, first), out))
            return QStringLiteral("the encoder refused the frame starting at sample %1").arg(first);
        if (out.isEmpty())
            continue;
        timeMs += encoder.getFrameDuration();
        tags->append({static_cast<qint64>(timeMs), out});
    }
    return QString();
}

QString EncodedToneCheck::compareChannels(const QByteArray &pcm, const Tone &tone)
{
    for (int channel = 0; channel < tone.channels; ++channel) {
        const ToneAnalysis::Tone measured =
            ToneAnalysis::measure(pcm, tone.sampleRate, tone.channels, channel, tone.frequencyHz);
        if (qAbs(measured.frequencyHz - tone.frequencyHz) >= tone.frequencyHz * kFrequencyTolerance)
            return QStringLiteral("channel %1: %2 Hz").arg(channel).arg(measured.frequencyHz);
        if (qAbs(measured.amplitude - tone.amplitude) >= tone.amplitude * kAmplitudeTolerance)
            return QStringLiteral("channel %1: amplitude %2").arg(channel).arg(measured.amplitude);
        if (measured.toneShare <= kMinimumToneShare)
            return QStringLiteral("channel %1: tone share %2").arg(channel).arg(measured.toneShare);
    }
    return QString();
}
