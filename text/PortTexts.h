#pragma once

// The texts about ports, beside the catalogue: see CInterfaceText's
// PortOffset. nullptr for an offset outside them.
const char16_t* PortText(int nOffset, bool bChinese);
