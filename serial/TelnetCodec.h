#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

// The Telnet stream of a network port (RFC 854) with the COM-PORT-OPTION
// of RFC 2217: data bytes with 0xFF doubled, and commands after 0xFF.
namespace Telnet {

constexpr std::uint8_t kSe = 240;
constexpr std::uint8_t kSb = 250;
constexpr std::uint8_t kWill = 251;
constexpr std::uint8_t kWont = 252;
constexpr std::uint8_t kDo = 253;
constexpr std::uint8_t kDont = 254;
constexpr std::uint8_t kIac = 255;

constexpr std::uint8_t kBinary = 0;
constexpr std::uint8_t kSuppressGoAhead = 3;
constexpr std::uint8_t kComPort = 44;

// COM-PORT-OPTION commands from the client; the server answers each with
// the same command plus kServerOffset.
constexpr std::uint8_t kSetBaudRate = 1;
constexpr std::uint8_t kSetDataSize = 2;
constexpr std::uint8_t kSetParity = 3;
constexpr std::uint8_t kSetStopSize = 4;
constexpr std::uint8_t kSetControl = 5;
constexpr std::uint8_t kPurgeData = 12;
constexpr std::uint8_t kServerOffset = 100;

constexpr std::uint8_t kParityNone = 1;
constexpr std::uint8_t kStopOne = 1;
constexpr std::uint8_t kNoFlowControl = 1;
constexpr std::uint8_t kPurgeBoth = 3;

// A subnegotiation longer than this is no COM-PORT-OPTION: its bytes are
// dropped, so a peer cannot make the decoder hold without bound.
constexpr qsizetype kMaxSubnegotiation = 64;

struct CCommand
{
    // kWill, kWont, kDo, kDont or kSb; any other command after IAC is
    // passed over.
    std::uint8_t m_nVerb = 0;
    std::uint8_t m_nOption = 0;
    // kSb: the bytes between the option and IAC SE, unescaped.
    QByteArray m_payload;

    bool operator==(const CCommand&) const = default;
};

// Splits what a peer sends into data and commands; a command may span any
// number of Feed calls.
class CDecoder
{
public:
    void Feed(const QByteArray& bytes, QByteArray& data, QList<CCommand>& commands);

private:
    enum class State { Data, Iac, Verb, SubOption, Sub, SubIac };

    State m_state = State::Data;
    CCommand m_current;
    bool m_bSubTooLong = false;
};

// Data with every 0xFF doubled.
QByteArray Escaped(const QByteArray& data);
QByteArray Negotiation(std::uint8_t nVerb, std::uint8_t nOption);
QByteArray Subnegotiation(std::uint8_t nOption, const QByteArray& payload);
// COM-PORT-OPTION command nCommand with a value of nValueBytes bytes,
// most significant first.
QByteArray ComPortCommand(std::uint8_t nCommand, std::uint32_t nValue, int nValueBytes);

} // namespace Telnet
