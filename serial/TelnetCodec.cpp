/*
 * Decodes a Telnet byte stream one byte at a time and builds the escaped commands to send back.
 * The decoder keeps its state and the half-read command between calls, so a stream may be cut
 * anywhere, even between 0xFF and the byte after it. On the sending side ComPortCommand lays out a
 * value and Subnegotiation escapes and frames it.
 */
#include "TelnetCodec.h"

namespace Telnet {

// Appends to data and commands and clears neither. The two lists do not show where a command stood
// among the data bytes.
void CDecoder::Feed(const QByteArray& bytes, QByteArray& data, QList<CCommand>& commands)
{
    for (const char ch : bytes) {
        const auto nByte = static_cast<std::uint8_t>(ch);
        switch (m_state) {
        case State::Data:
            if (nByte == kIac)
                m_state = State::Iac;
            else
                data += ch;
            break;
        case State::Iac:
            m_current = CCommand();
            m_current.m_nVerb = nByte;
            if (nByte == kIac) {
                data += ch;
                m_state = State::Data;
            } else if (nByte == kSb) {
                m_bSubTooLong = false;
                m_state = State::SubOption;
            } else if (nByte >= kWill && nByte <= kDont) {
                // The four option verbs are the consecutive values 251 to 254, and one option byte
                // follows each. Any other command, 241 for example, ends here and leaves no trace
                // in the data.
                m_state = State::Verb;
            } else {
                m_state = State::Data;
            }
            break;
        case State::Verb:
            m_current.m_nOption = nByte;
            commands << m_current;
            m_state = State::Data;
            break;
        case State::SubOption:
            m_current.m_nOption = nByte;
            m_state = nByte == kIac ? State::SubIac : State::Sub;
            break;
        case State::Sub:
            if (nByte == kIac) {
                m_state = State::SubIac;
            } else if (m_current.m_payload.size() < kMaxSubnegotiation) {
                m_current.m_payload += ch;
            } else {
                m_bSubTooLong = true;
            }
            break;
        case State::SubIac:
            if (nByte == kIac) {
                // A doubled 0xFF counts as one payload byte towards the limit.
                if (m_current.m_payload.size() < kMaxSubnegotiation)
                    m_current.m_payload += ch;
                else
                    m_bSubTooLong = true;
                m_state = State::Sub;
            } else if (nByte == kSe) {
                // An overlong payload is dropped whole, not delivered cut short: 64 bytes still
                // pass, a 65th sets the flag.
                if (!m_bSubTooLong)
                    commands << m_current;
                m_state = State::Data;
            } else {
                // A command inside a subnegotiation ends it unfinished.
                m_state = State::Data;
            }
            break;
        }
    }
}

QByteArray Escaped(const QByteArray& data)
{
    QByteArray escaped;
    escaped.reserve(data.size());
    for (const char ch : data) {
        escaped += ch;
        if (static_cast<std::uint8_t>(ch) == kIac)
            escaped += ch;
    }
    return escaped;
}

QByteArray Negotiation(std::uint8_t nVerb, std::uint8_t nOption)
{
    const char bytes[] = {static_cast<char>(kIac), static_cast<char>(nVerb), static_cast<char>(nOption)};
    return QByteArray(bytes, sizeof bytes);
}

QByteArray Subnegotiation(std::uint8_t nOption, const QByteArray& payload)
{
    const char start[] = {static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(nOption)};
    QByteArray bytes(start, sizeof start);
    // Without the doubling, a 0xFF in the value followed by 240 would read as the end of the
    // subnegotiation.
    bytes += Escaped(payload);
    bytes += static_cast<char>(kIac);
    bytes += static_cast<char>(kSe);
    return bytes;
}

QByteArray ComPortCommand(std::uint8_t nCommand, std::uint32_t nValue, int nValueBytes)
{
    QByteArray payload(1, static_cast<char>(nCommand));
    // Baud rate 9600 is 0x2580: with four value bytes the shifts 24, 16, 8 and 0 give 00 00 25 80
    // after the command byte 01.
    for (int nShift = 8 * (nValueBytes - 1); nShift >= 0; nShift -= 8)
        payload += static_cast<char>((nValue >> nShift) & 0xFF);
    return Subnegotiation(kComPort, payload);
}

} // namespace Telnet
