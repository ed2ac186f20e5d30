/*
 * Decides whether the bytes of a picture may go on a label, and decodes them. pictureProblem runs
 * the cheap tests first (byte count, then the size in the header, then the pixel count) and calls
 * decodePicture only when asked. decodePicture walks the chunks of a PNG itself and hands the
 * bytes to Qt only if they hold together. While Qt decodes, a message handler for the whole
 * process diverts this thread's messages into a list, through a thread-local pointer, so decodes
 * on several threads don't mix their texts.
 */
#include "labels/LabelLimits.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

#include "data/Quoted.h"

#include <QStringList>

#include <array>
#include <mutex>

namespace labels {

namespace {

// The messages of the decoding on this thread go here while a decode runs; other messages,
// and those of other threads, go on to the handler that was installed before.
thread_local QStringList *t_decoderMessages = nullptr;
QtMessageHandler g_nextHandler = nullptr;

void collectDecoderMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A fatal message is passed on even during a decode, because Qt ends the program after it and
    // the text would be lost with the list.
    if (t_decoderMessages && type != QtFatalMsg) {
        t_decoderMessages->append(message);
        return;
    }
    if (g_nextHandler)
        g_nextHandler(type, context, message);
}

/// Collects the decoder's messages on this thread while it lives.
class DecoderMessages
{
public:
    DecoderMessages()
    {
        static std::once_flag installed;
        // Installed once per process and never removed: a second installation would make the
        // handler its own successor and recurse without end.
        std::call_once(installed, [] { g_nextHandler = qInstallMessageHandler(collectDecoderMessages); });
        // Keeping the outer pointer lets collectors nest on a thread; the destructor hands
        // collecting back to the outer one.
        m_outer = t_decoderMessages;
        t_decoderMessages = &m_messages;
    }
    ~DecoderMessages() { t_decoderMessages = m_outer; }
    DecoderMessages(const DecoderMessages &) = delete;
    DecoderMessages &operator=(const DecoderMessages &) = delete;
    QString text() const { return m_messages.join(u'\n'); }

private:
    QStringList m_messages;
    QStringList *m_outer = nullptr;
};

// Table-driven CRC-32 as PNG uses it, without the final inversion, which the caller applies. The
// result can be passed back as crc to continue over further data.
quint32 crc32(const char *data, qsizetype size, quint32 crc = 0xffffffffu)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    for (qsizetype i = 0; i < size; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xff] ^ (crc >> 8);
    return crc;
}

quint32 bigEndian32(const char *p)
{
    // The quint8 casts keep bytes from 0x80 up from being sign-extended into the higher bits.
    // Bytes 00 00 01 02 give 258.
    return quint32(quint8(p[0])) << 24 | quint32(quint8(p[1])) << 16 | quint32(quint8(p[2])) << 8 | quint8(p[3]);
}

/// What is wrong with the chunks of a PNG file: libpng reports a cut or damaged file on
/// standard error, past any handler of this program, so such a file never reaches it.
/// Empty for a file that is no PNG or whose chunks are whole up to IEND.
QString pngStructureProblem(const QByteArray &bytes)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(signature))
        return QString();
    qsizetype at = signature.size();
    // A chunk takes 12 bytes besides its data: length, type and CRC, 4 each. A first chunk at 8
    // with 13 data bytes puts the next at 33.
    while (at + 12 <= bytes.size()) {
        const quint32 length = bigEndian32(bytes.constData() + at);
        const QByteArray type = bytes.mid(at + 4, 4);
        // The length is compared alone first, so that a huge value can't upset the sum.
        if (length > quint32(bytes.size()) || at + 12 + qsizetype(length) > bytes.size())
            break;
        const quint32 stored = bigEndian32(bytes.constData() + at + 8 + length);
        // The CRC covers type and data, but not the length field.
        if ((crc32(bytes.constData() + at + 4, 4 + qsizetype(length)) ^ 0xffffffffu) != stored)
            return QCoreApplication::translate("labels::LabelLimits", "PNG: the chunk %1 at byte %2 is damaged")
                .arg(data::quoted(QString::fromLatin1(type)))
                .arg(at);
        // Bytes after IEND are not looked at.
        if (type == "IEND")
            return QString();
        at += 12 + qsizetype(length);
    }
    return QCoreApplication::translate("labels::LabelLimits", "PNG: the file ends at byte %1, before its last chunk")
        .arg(bytes.size());
}

} // namespace

QImage decodePicture(const QByteArray &bytes, QString *warnings)
{
    if (const QString problem = pngStructureProblem(bytes); !problem.isEmpty()) {
        if (warnings)
            *warnings = problem;
        return QImage();
    }
    // Must exist before the decode starts, and its text is read before it goes out of scope.
    const DecoderMessages messages;
    QImage image = QImage::fromData(bytes);
    if (warnings)
        *warnings = messages.text();
    return image;
}

QSize pictureSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead() ? reader.size() : QSize();
}

QString pictureProblem(const QByteArray &bytes, bool decode)
{
    if (bytes.size() > maxPictureBytes)
        return QCoreApplication::translate("labels::LabelLimits", "the picture is larger than %1 MB")
            .arg(maxPictureBytes / (1024 * 1024));
    const QSize size = pictureSize(bytes);
    if (!size.isValid() || size.isEmpty())
        return QCoreApplication::translate("labels::LabelLimits", "the picture is in no format that can be read");
    // Widened before multiplying: 50000 × 50000 would overflow an int.
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > maxTemplatePicturePixels)
        return QCoreApplication::translate("labels::LabelLimits",
                                           "the picture has %1 × %2 pixels, more than the %3 million of a label")
            .arg(size.width())
            .arg(size.height())
            .arg(maxTemplatePicturePixels / 1000000);
    if (decode) {
        QString warnings;
        // A decoder may warn and still return an image, so a warning alone also counts as damage.
        if (decodePicture(bytes, &warnings).isNull() || !warnings.isEmpty()) {
            const QString damaged = QCoreApplication::translate("labels::LabelLimits", "the picture is damaged or incomplete");
            return warnings.isEmpty() ? damaged : damaged + QStringLiteral(" (") + data::quoted(warnings, data::quotedLength * 2) + u')';
        }
    }
    return QString();
}

} // namespace labels
