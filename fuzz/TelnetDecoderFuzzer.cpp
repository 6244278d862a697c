// libFuzzer target for the Telnet / RFC 2217 stream decoder, which reads
// whatever a device server on the network sends. Besides not crashing, the
// stream must decode the same whole or in pieces, never yield more data
// than it was given nor hold an overlong subnegotiation, and data escaped
// for sending must come back unchanged.
#include "TelnetCodec.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

void Decode(const QByteArray& stream, qsizetype nPiece, QByteArray& data, QList<Telnet::CCommand>& commands)
{
    Telnet::CDecoder decoder;
    for (qsizetype nAt = 0; nAt < stream.size(); nAt += nPiece)
        decoder.Feed(stream.mid(nAt, nPiece), data, commands);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const QByteArray stream(reinterpret_cast<const char*>(pData), qsizetype(nSize));
    QByteArray whole;
    QList<Telnet::CCommand> wholeCommands;
    Decode(stream, qMax<qsizetype>(stream.size(), 1), whole, wholeCommands);
    Require(whole.size() <= stream.size());
    for (const Telnet::CCommand& command : wholeCommands)
        Require(command.m_payload.size() <= Telnet::kMaxSubnegotiation);

    const qsizetype nPiece = nSize > 0 ? pData[0] % 7 + 1 : 1;
    QByteArray pieces;
    QList<Telnet::CCommand> pieceCommands;
    Decode(stream, nPiece, pieces, pieceCommands);
    Require(pieces == whole);
    Require(pieceCommands == wholeCommands);

    QByteArray roundTrip;
    QList<Telnet::CCommand> noCommands;
    Decode(Telnet::Escaped(stream), nPiece, roundTrip, noCommands);
    Require(roundTrip == stream);
    Require(noCommands.isEmpty());
    return 0;
}
