#pragma once

// The commands the caption menus send to the view.
namespace CommandId {
inline constexpr int kFileOpen = 258;
inline constexpr int kFileSave = 259;
inline constexpr int kExit = 260;
inline constexpr int kUpload = 515;
inline constexpr int kFont = 518;
inline constexpr int kVersion = 530;
inline constexpr int kComPort1 = 532;
inline constexpr int kChinese = 533;
inline constexpr int kKeyParams = 546;
inline constexpr int kEnglish = 549;
inline constexpr int kAbout = 770;
inline constexpr int kComPortStep = 16;

// COMn's item: 532, 548, 564, 580, 596.
constexpr int ComPort(int nPort)
{
    return kComPort1 + kComPortStep * (nPort - 1);
}
} // namespace CommandId
