// What the program reads of a server before any login, and the relay's reading of the
// server's packets: whatever the bytes, the readers neither crash nor read outside them, a
// pre-login answer is Answered only with a choice from 0 to 3 that stands inside its
// payload, rewriting the ENCRYPTION choice changes exactly one byte, and a message read from
// a socket is never longer than its limit. The relay's check of the results passes on only
// whole TDS packets of tabular results, each message ended once, however the bytes are split.
//
// Input: one byte choosing the reader, then its bytes: 0 a pre-login payload, 1 a
// certificate (DER), 2 the packets of a stream as a server sends them, 3 the results after the
// login, fed to the relay's check in pieces whose sizes the second byte sets.

#include "data/TdsIo.h"
#include "data/TdsProbe.h"
#include "data/TdsResults.h"

#include <QtEndian>

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

[[noreturn]] void finding(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void prelogin(const QByteArray &payload)
{
    const data::ProbeAnswer answer = data::preloginAnswer(payload);
    const std::optional<quint8> choice = data::tds::preloginOption(payload, data::tds::optionEncryption);
    if (answer.kind == data::ProbeAnswer::Kind::Answered && (!choice || *choice > 3 || int(answer.encryption) != *choice))
        finding("an answer without a choice in its payload was taken");
    const std::optional<QByteArray> rewritten = data::tds::withEncryption(payload, 2);
    if (rewritten.has_value() != choice.has_value())
        finding("the option was found by one reader and not by the other");
    if (rewritten) {
        if (rewritten->size() != payload.size())
            finding("rewriting changed the length");
        int changed = 0;
        for (qsizetype i = 0; i < payload.size(); ++i)
            changed += rewritten->at(i) != payload.at(i);
        if (changed > 1 || data::tds::preloginOption(*rewritten, data::tds::optionEncryption) != quint8(2))
            finding("rewriting changed more than the choice");
    }
}

void packets(const QByteArray &stream)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    // What fits the socket's buffer goes at once; the reader meets the end of it.
    const QByteArray sent = stream.left(64 * 1024);
    if (::send(pair[0], sent.constData(), size_t(sent.size()), MSG_NOSIGNAL) != sent.size())
        finding("the socket pair took less than its buffer");
    ::shutdown(pair[0], SHUT_WR);
    QElapsedTimer clock;
    clock.start();
    const qsizetype limit = 8192;
    for (int message = 0; message < 8; ++message) {
        QByteArray payload;
        const data::tds::ReadResult r
            = data::tds::readMessage(pair[1], data::tds::replyPacket, limit, clock, 1000, &payload);
        if (r == data::tds::ReadResult::Silent)
            finding("a closed stream was taken for a silent one");
        if (r != data::tds::ReadResult::Read)
            break;
        if (payload.size() > limit)
            finding("a message longer than its limit was read");
        prelogin(payload);
    }
    ::close(pair[0]);
    ::close(pair[1]);
}

/// Checks that @p out is whole packets of type 0x04, none longer than 4,096 bytes.
void wholePackets(const QByteArray &out)
{
    qsizetype at = 0;
    while (at < out.size()) {
        if (out.size() - at < 8 || quint8(out.at(at)) != 0x04)
            finding("the relay passed on something that is no result packet");
        const int length = qFromBigEndian<quint16>(out.constData() + at + 2);
        if (length < 8 || length > 4096 || at + length > out.size())
            finding("the relay passed on a packet of a wrong length");
        at += length;
    }
}

void results(const QByteArray &input)
{
    if (input.isEmpty())
        return;
    const qsizetype piece = 1 + quint8(input.at(0)) % 64;
    const QByteArray stream = input.mid(1);
    data::tds::ResultFilter filter;
    for (qsizetype at = 0; at < stream.size() && !filter.failed(); at += piece) {
        filter.feed(stream.constData() + at, std::min(piece, stream.size() - at));
        const QByteArray out = filter.take();
        if (filter.failed() && !out.isEmpty())
            finding("the relay passed on bytes of a stream it refused");
        wholePackets(out);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(bytes + 1), qsizetype(size - 1));
    switch (bytes[0] % 4) {
    case 0:
        prelogin(input);
        break;
    case 1:
        data::tds::certificateNames(input);
        break;
    case 2:
        packets(input);
        break;
    case 3:
        results(input);
        break;
    }
    return 0;
}
