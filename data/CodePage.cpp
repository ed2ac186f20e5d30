#include "data/CodePage.h"

#include "data/Failure.h"

#include <QCoreApplication>
#include <QtEndian>

#include <cerrno>
#include <iconv.h>

namespace data {

namespace {

// QString's units in host byte order, so that no byte swapping is needed around iconv.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char *kUtf16 = "UTF-16LE";
#else
constexpr const char *kUtf16 = "UTF-16BE";
#endif

bool isAscii(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    }
    return true;
}

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Runs the whole input through cd and leaves cd in its initial state. At an input sequence
// that cannot be converted, substitute(out, in, inLeft) appends the substitute to the output
// and returns how many input bytes to skip.
template<typename Substitute>
QByteArray convert(iconv_t cd, const char *data, size_t size, size_t outGuess, Substitute substitute)
{
    QByteArray out;
    out.resize(qsizetype(outGuess + 16));
    size_t used = 0;
    char *in = const_cast<char *>(data);
    size_t inLeft = size;
    bool flushed = false;
    while (!flushed) {
        char *outPtr = out.data() + used;
        size_t outLeft = size_t(out.size()) - used;
        const bool flushing = inLeft == 0;
        const size_t rc = flushing ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                                   : iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        used = size_t(outPtr - out.data());
        if (rc != size_t(-1)) {
            flushed = flushing;
            continue;
        }
        if (error == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        if (flushing)
            break;
        // EILSEQ: a sequence the other side cannot hold; EINVAL: a sequence cut off at the
        // end of the input. Both become the substitute.
        out.resize(qsizetype(used));
        const size_t skip = substitute(out, in, inLeft);
        in += skip;
        inLeft -= skip;
        used = size_t(out.size());
        out.resize(qsizetype(used + inLeft * 2 + 16));
    }
    out.resize(qsizetype(used));
    return out;
}

} // namespace

// Owns one conversion descriptor.
class CodePage::Converter
{
public:
    Converter(const QString &to, const QString &from)
        : m_cd(iconv_open(to.toLatin1().constData(), from.toLatin1().constData()))
    {
    }
    ~Converter()
    {
        if (isValid())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool isValid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return m_cd; }

private:
    iconv_t m_cd;
};

CodePage::CodePage(QString name)
    : m_name(std::move(name)),
      m_encoder(std::make_shared<Converter>(m_name, QLatin1String(kUtf16))),
      m_decoder(std::make_shared<Converter>(QLatin1String(kUtf16), m_name))
{
    if (m_name.isEmpty() || !m_encoder->isValid() || !m_decoder->isValid())
        throw Failure(QCoreApplication::translate("CodePage", "Unknown code page \"%1\"").arg(m_name));
    // The fast paths below assume the answer to this.
    const QString ascii = QStringLiteral("[=]AZaz09 ?;\r\n");
    const QByteArray bytes = convert(m_encoder->handle(), reinterpret_cast<const char *>(ascii.utf16()),
                                     size_t(ascii.size()) * 2, size_t(ascii.size()) * 4,
                                     [](QByteArray &, const char *, size_t inLeft) { return inLeft; });
    if (bytes != ascii.toLatin1())
        throw Failure(QCoreApplication::translate("CodePage", "Code page \"%1\" does not hold ASCII as ASCII").arg(m_name));
}

bool CodePage::isKnown(const QString &name)
{
    try {
        CodePage probe(name);
        return true;
    } catch (const Failure &) {
        return false;
    }
}

QByteArray CodePage::fromText(const QString &text) const
{
    if (isAscii(text))
        return text.toLatin1();
    return convert(m_encoder->handle(), reinterpret_cast<const char *>(text.utf16()),
                   size_t(text.size()) * 2, size_t(text.size()) * 4,
                   [](QByteArray &out, const char *in, size_t inLeft) -> size_t {
                       out.append('?');
                       // One character is one unit, or two units when it is a surrogate pair.
                       if (inLeft >= 4) {
                           const char16_t first = qFromUnaligned<char16_t>(in);
                           const char16_t second = qFromUnaligned<char16_t>(in + 2);
                           if (QChar::isHighSurrogate(first) && QChar::isLowSurrogate(second))
                               return 4;
                       }
                       return inLeft >= 2 ? 2 : inLeft;
                   });
}

QString CodePage::toText(const QByteArray &bytes) const
{
    if (isAscii(bytes.constData(), bytes.size()))
        return QString::fromLatin1(bytes);
    const QByteArray units = convert(m_decoder->handle(), bytes.constData(), size_t(bytes.size()),
                                     size_t(bytes.size()) * 2,
                                     [](QByteArray &out, const char *, size_t) -> size_t {
                                         const char16_t question = u'?';
                                         out.append(reinterpret_cast<const char *>(&question), 2);
                                         return 1;
                                     });
    return QString(reinterpret_cast<const QChar *>(units.constData()), units.size() / 2);
}

} // namespace data
